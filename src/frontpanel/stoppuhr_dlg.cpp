// Stopwatch dialog.
#include "frontpanel/stoppuhr_dlg.h"

#include "core/sprachen.h"
#include "frontpanel/fp_stoppuhr.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TStoppuhrDlg::TStoppuhrDlg(bool userEdit, QWidget* parent) : TClockDialog(18200, parent) {
  setObjectName(QStringLiteral("Uhr_Dlg"));
  setWindowTitle(Tr("Stoppuhr", "Stop watch"));
  auto* colourBox = new QGroupBox(Tr("Farbe", "Colour"), this);
  S_Zeichen = new QPushButton(colourBox);
  S_Zeichen->setObjectName(QStringLiteral("S_Zeichen"));
  S_BK = new QPushButton(colourBox);
  S_BK->setObjectName(QStringLiteral("S_BK"));
  auto* colourLayout = new QGridLayout(colourBox);
  colourLayout->addWidget(new QLabel(Tr("Zeit:", "Time:"), colourBox), 0, 0);
  colourLayout->addWidget(S_Zeichen, 0, 1);
  colourLayout->addWidget(new QLabel(Tr("Hintergrund:", "Background:"), colourBox), 1, 0);
  colourLayout->addWidget(S_BK, 1, 1);

  auto* previewBox = new QGroupBox(Tr("Vorschau", "Preview"), this);
  preview_ = new QLabel(TStopUhr::FormatZehntel(0), previewBox);
  preview_->setObjectName(QStringLiteral("S_Vorschau"));
  preview_->setAutoFillBackground(true);
  auto* previewLayout = new QVBoxLayout(previewBox);
  previewLayout->addWidget(preview_);

  auto* hintBox = new QGroupBox(Tr("Hinweis", "Hint"), this);
  HintEdit = new QLineEdit(hintBox);
  HintEdit->setObjectName(QStringLiteral("HintEdit"));
  auto* hintLayout = new QVBoxLayout(hintBox);
  hintLayout->addWidget(HintEdit);
  cb_Editierbar = new QCheckBox(Tr("Eigenschaften zur Laufzeit einstellbar", "&Editable at run-time"), this);
  cb_Editierbar->setObjectName(QStringLiteral("cb_Editierbar"));
  cb_Editierbar->setVisible(userEdit);

  const TOkCancelButtons buttons = MakeOkCancelButtons(*this, Tr("&Abbrechen", "&Cancel"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(colourBox);
  layout->addWidget(previewBox);
  layout->addWidget(hintBox);
  layout->addWidget(cb_Editierbar);
  layout->addLayout(buttons.Row);

  connect(S_Zeichen, &QPushButton::clicked, this, [this] { Pick(zeichenFarbe_); });
  connect(S_BK, &QPushButton::clicked, this, [this] { Pick(bkFarbe_); });
}

void TStoppuhrDlg::Load(const TStopUhr& element) {
  zeichenFarbe_ = element.ZeichenFarbe;
  bkFarbe_ = element.BKFarbe;
  HintEdit->setText(element.Hint);
  cb_Editierbar->setChecked(element.Editierbar);
  ShowColours();
}

void TStoppuhrDlg::Store(TStopUhr& element) const {
  element.Editierbar = cb_Editierbar->isChecked();
  element.Hint = HintEdit->text();
  element.ZeichenFarbe = zeichenFarbe_;
  element.BKFarbe = bkFarbe_;
}

void TStoppuhrDlg::Pick(TColor& colour) {
  if (PickColour(this, colour)) ShowColours();
}

void TStoppuhrDlg::ShowColours() {
  ShowSwatch(S_Zeichen, zeichenFarbe_);
  ShowSwatch(S_BK, bkFarbe_);
  QPalette palette = preview_->palette();
  palette.setColor(QPalette::Window, ToQColor(bkFarbe_));
  palette.setColor(QPalette::WindowText, ToQColor(zeichenFarbe_));
  preview_->setPalette(palette);
}

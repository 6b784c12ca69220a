// Stopwatch dialog.
#include "frontpanel/stoppuhr_dlg.h"

#include "core/sprachen.h"
#include "frontpanel/fp_stoppuhr.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The colour swatches S_Zeichen and S_BK and the HintBox are not made here; the constructor only
// places them, with the colours in row 0, the preview in row 1 and the hint in row 2.
TStoppuhrDlg::TStoppuhrDlg(bool userEdit, QWidget* parent) : TClockDialog(18200, userEdit, parent) {
  setObjectName(QStringLiteral("Uhr_Dlg"));
  setWindowTitle(Tr("Stoppuhr", "Stop watch"));
  auto* colourBox = new QGroupBox(Tr("Farbe", "Colour"), this);
  auto* colourLayout = new QGridLayout(colourBox);
  colourLayout->addWidget(new QLabel(Tr("Zeit:", "Time:"), colourBox), 0, 0);
  colourLayout->addWidget(S_Zeichen, 0, 1);
  colourLayout->addWidget(new QLabel(Tr("Hintergrund:", "Background:"), colourBox), 1, 0);
  colourLayout->addWidget(S_BK, 1, 1);

  auto* previewBox = new QGroupBox(Tr("Vorschau", "Preview"), this);
  // The preview starts with the formatted zero time and keeps that text; only its colours follow
  // the dialog.
  preview_ = new QLabel(TStopUhr::FormatZehntel(0), previewBox);
  preview_->setObjectName(QStringLiteral("S_Vorschau"));
  // Without auto-fill a label paints no background of its own, so a background colour in its
  // palette would not show.
  preview_->setAutoFillBackground(true);
  auto* previewLayout = new QVBoxLayout(previewBox);
  previewLayout->addWidget(preview_);

  auto* grid = new QGridLayout(this);
  grid->addWidget(colourBox, 0, 0);
  grid->addWidget(previewBox, 1, 0);
  grid->addWidget(HintBox, 2, 0);
  FinishLayout(grid, 3);
}

void TStoppuhrDlg::Load(const TStopUhr& element) {
  LoadCommon(element, element.ZeichenFarbe, element.BKFarbe);
  ShowColours();
}

void TStoppuhrDlg::Store(TStopUhr& element) const {
  StoreCommon(element);
  element.ZeichenFarbe = zeichenFarbe_;
  element.BKFarbe = bkFarbe_;
}

// The preview is both the filled widget and the one text that gets the character colour.
void TStoppuhrDlg::ShowColours() { ShowPreview(preview_, {{preview_, zeichenFarbe_}}); }

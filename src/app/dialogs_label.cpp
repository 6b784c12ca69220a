// The text-and-font dialog of text labels.
#include "app/dialogs_label.h"

#include "core/sprachen.h"
#include "platform/codec.h"
#include "platform/dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLabel_Dlg::TLabel_Dlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Beschriftung", "Label"));
  auto* group = new QGroupBox(QStringLiteral("Text"), this);
  Bezeichner = new QLineEdit(group);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(Bezeichner);
  OKBtn = new QPushButton(QStringLiteral("&OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(Tr("&Abbrechen", "&Cancel"), this);
  FontKnopf = new QPushButton(Tr("&Schriftart...", "&Font"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch();
  buttons->addWidget(FontKnopf);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(FontKnopf, &QPushButton::clicked, this, [this] { FontKnopfClick(); });
  // The starting font, which Execute replaces with the caller's.
  Font.Name = QStringLiteral("Arial");
  Font.Height = 36;
  Font.Style = 0;
  Font.Color = clBlack;
}

// The caller's text and font change only on OK.
bool TLabel_Dlg::Execute(QString& text, TFont& font) {
  Bezeichner->setText(text);
  Font = font;
  // A label stores Windows-1252 text: other characters would come back as '?'.
  for (;;) {
    if (ShowModal(*this) != QDialog::Accepted) return false;
    bool storable = true;
    // Only the storable flag is used; the converted text is discarded.
    ToCp1252(Bezeichner->text(), &storable);
    if (storable) break;
    MessageDlg(Tr("Der Text enthält Zeichen, die eine Beschriftung nicht speichern kann.",
                  "The text holds characters that a label can't store."),
               Tr("Beschriftung", "Label"), TMsgIcon::Warning);
  }
  text = Bezeichner->text();
  font = Font;
  return true;
}

void TLabel_Dlg::FontKnopfClick() {
  // The font dialog edits a copy, so a cancelled choice leaves Font unchanged.
  TFont chosen = Font;
  if (FontDialog(chosen, this)) Font = chosen;
}

void TLabel_Dlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus is set after the base showEvent so typing goes straight into the text.
  Bezeichner->setFocus();
}

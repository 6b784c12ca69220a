// Switch dialog.
#include "frontpanel/fp_schalter_dialog.h"

#include "core/sprachen.h"
#include "frontpanel/fp_dialog_tail.h"
#include "frontpanel/fp_schalter.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TSchalterDlg::TSchalterDlg(bool editing, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SchalterDlg"));
  setWindowTitle(Tr("Schalter / Taster", "Switch / Push button"));
  auto* layout = new QVBoxLayout(this);
  auto* properties = new QGroupBox(Tr("Eigenschaften", "Properties"), this);
  auto* p = new QVBoxLayout(properties);
  Typ = new QComboBox(properties);
  Typ->setObjectName(QStringLiteral("Typ"));
  const std::pair<const char*, const char*> types[] = {
      {"Kippschalter I", "Flip switch I"},
      {"Druckschalter", "Button switch"},
      {"Wippschalter", "Bob switch"},
      {"Drehschalter I", "Rotary switch I"},
      {"Kippschalter II", "Flip switch II"},
      {"Wippschalter ein/aus", "Bob switch on/off"},
      {"Wippschalter einfach", "Bob switch simple"},
      {"Wippschalter mit Beleuchtung I", "Bob switch with illumination I"},
      {"Wippschalter mit Beleuchtung II", "Bob switch with illumination II"},
      {"Drehschalter II", "Rotary switch II"},
      {"Drucktaster", "Push button"}};
  for (const auto& [german, english] : types)
    Typ->addItem(Tr(german, english));
  Farbe = new QComboBox(properties);
  Farbe->setObjectName(QStringLiteral("Farbe"));
  const std::pair<const char*, const char*> colours[] = {{"schwarz/weiß", "Black / White"},
                                                         {"grün", "Green"},
                                                         {"gelb", "Yellow"},
                                                         {"rot", "Red"},
                                                         {"blau", "Blue"}};
  for (const auto& [german, english] : colours)
    Farbe->addItem(Tr(german, english));
  p->addWidget(Typ);
  p->addWidget(Farbe);
  auto* turns = new QHBoxLayout;
  auto* left = new QPushButton(QStringLiteral("⟲"), properties);
  left->setObjectName(QStringLiteral("BitBtn1"));
  auto* right = new QPushButton(QStringLiteral("⟳"), properties);
  right->setObjectName(QStringLiteral("BitBtn2"));
  connect(left, &QPushButton::clicked, this, [this] { Turn = (Turn + 3) % 4; });
  connect(right, &QPushButton::clicked, this, [this] { Turn = (Turn + 1) % 4; });
  turns->addWidget(left);
  turns->addWidget(right);
  p->addLayout(turns);
  layout->addWidget(properties);
  auto* start = new QGroupBox(QStringLiteral("Default"), this);
  auto* s = new QHBoxLayout(start);
  RB_DefOn = new QRadioButton(QStringLiteral("O&n"), start);
  RB_DefOff = new QRadioButton(QStringLiteral("O&ff"), start);
  s->addWidget(RB_DefOn);
  s->addWidget(RB_DefOff);
  layout->addWidget(start);
  const TElementDialogTail tail = AddElementDialogTail(*this, *layout, editing, Tr("A&bbrechen", "&Cancel"));
  HintEdit = tail.HintEdit;
  cb_Editierbar = tail.cb_Editierbar;
}

void TSchalterDlg::CopyIn(const TSchalter& element) {
  Typ->setCurrentIndex(element.Typ());
  Farbe->setCurrentIndex(element.Farbe());
  Turn = element.Turn();
  (element.StartState() ? RB_DefOn : RB_DefOff)->setChecked(true);
  HintEdit->setText(element.Hint);
  cb_Editierbar->setChecked(element.Editierbar);
}

void TSchalterDlg::CopyOut(TSchalter& element) const {
  element.SetTurn(Turn);
  element.SetFarbe(Farbe->currentIndex());
  element.SetTyp(Typ->currentIndex());
  element.SetStartState(RB_DefOn->isChecked());
  element.SetEingeschaltet(RB_DefOn->isChecked()); // the element takes its start state at once
  element.Hint = HintEdit->text();
  element.Editierbar = cb_Editierbar->isChecked();
}

// The oscilloscope's element and its property dialog.
#include "instruments/fp_scope.h"

#include "core/sprachen.h"
#include "instruments/osc_window.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The help topic the dialog's Help button opens.
constexpr int HelpContext = 18075;
// SaveState and LoadState pick keys by position in this array, so the order must stay as it is;
// the onlyTest check in LoadState walks all seven.
const char* const StateKeys[] = {"TimebaseIndex", "TriggerSignal", "TriggerPositiv", "RangeAIndex",
                                 "RangeBIndex",   "ToolsVisible",  "Triggervoltage"};

} // namespace

// A margin-free vertical layout lets a docked window fill the whole element; 470 by 310 is the
// size until a stream load sets another.
TFP_Scope::TFP_Scope(QWidget* parent) : TFP_Element(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  resize(470, 310);
}

// The window becomes a child of the element; window_ is a QPointer, so it turns null if the window
// is destroyed, which is why every other method checks it first.
void TFP_Scope::Dock(TOscillograph* window) {
  window_ = window;
  window->setParent(this);
  layout()->addWidget(window);
  window->show();
}

// After the base fields come width and height as two 16-bit values, in the order LoadFromStream
// reads them back.
void TFP_Scope::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  writer.WriteRawInt16(int16_t(width()));
  writer.WriteRawInt16(int16_t(height()));
}

void TFP_Scope::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const int w = reader.ReadRawInt16(), h = reader.ReadRawInt16();
  // A negative stored size becomes zero.
  resize(std::max(w, 0), std::max(h, 0));
}

// The dialog opens on the window's colour style (only when a window is docked) and the edit flag;
// the check box is shown only when UserEdit() allows it, and Cancel leaves both untouched.
void TFP_Scope::EditProperties() {
  TOSC_Dlg dialog(this);
  if (window_) dialog.ColorCombo->setCurrentIndex(window_->FarbStil());
  dialog.cb_Editierbar->setChecked(Editierbar);
  dialog.cb_Editierbar->setVisible(UserEdit());
  if (ShowModal(dialog) != mrOk) return;
  Editierbar = dialog.cb_Editierbar->isChecked();
  if (window_) window_->SetFarbStil(dialog.ColorCombo->currentIndex());
}

// The section is prefix, a dot and the caption; with no window nothing is written, so a later
// onlyTest check on that section returns false.
void TFP_Scope::SaveState(TIniFile& ini, const QString& prefix) {
  if (!window_) return;
  const QString section = prefix + QLatin1Char('.') + Caption();
  ini.WriteInteger(section, QLatin1String(StateKeys[0]), window_->CB_TimeBase->currentIndex());
  ini.WriteInteger(section, QLatin1String(StateKeys[1]), window_->TriggerIndex());
  ini.WriteBool(section, QLatin1String(StateKeys[2]), window_->TriggerPositiv());
  ini.WriteInteger(section, QLatin1String(StateKeys[3]), window_->RangeACombo->currentIndex());
  ini.WriteInteger(section, QLatin1String(StateKeys[4]), window_->RangeBCombo->currentIndex());
  ini.WriteBool(section, QLatin1String(StateKeys[5]), window_->ToolsVisible());
  ini.WriteFloat(section, QLatin1String(StateKeys[6]), window_->Threshold);
}

// With onlyTest, nothing changes and the result is whether all seven keys exist. Otherwise each
// read falls back to the current value, so a missing key keeps that setting, and without a window
// nothing is read and true is returned.
bool TFP_Scope::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  if (onlyTest) {
    for (const char* key : StateKeys)
      if (!ini.ValueExists(section, QLatin1String(key))) return false;
    return true;
  }
  if (!window_) return true;
  TOscillograph& w = *window_;
  w.SetTimeBaseIndex(ini.ReadInteger(section, QLatin1String(StateKeys[0]), w.CB_TimeBase->currentIndex()));
  w.SetTriggerIndex(ini.ReadInteger(section, QLatin1String(StateKeys[1]), w.TriggerIndex()));
  w.SetTriggerPositiv(ini.ReadBool(section, QLatin1String(StateKeys[2]), w.TriggerPositiv()));
  w.RangeACombo->setCurrentIndex(
      ini.ReadInteger(section, QLatin1String(StateKeys[3]), w.RangeACombo->currentIndex()));
  w.RangeBCombo->setCurrentIndex(
      ini.ReadInteger(section, QLatin1String(StateKeys[4]), w.RangeBCombo->currentIndex()));
  w.Threshold = ini.ReadFloat(section, QLatin1String(StateKeys[6]), w.Threshold);
  w.SetToolsVisible(ini.ReadBool(section, QLatin1String(StateKeys[5]), w.ToolsVisible()));
  return true;
}

TOSC_Dlg::TOSC_Dlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("OSC_Dlg"));
  setWindowTitle(Tr("Eigenschaften", "Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(Tr("Farbe", "Colour"), this);
  group->setObjectName(QStringLiteral("ColorGroup"));
  auto* groupLayout = new QVBoxLayout(group);
  ColorCombo = new QComboBox(group);
  ColorCombo->setObjectName(QStringLiteral("ColorCombo"));
  // The item order is the colour style index that EditProperties moves between the combo and the
  // window.
  ColorCombo->addItems({Tr("Blau", "Blue"), Tr("Grün", "Green"), Tr("Gelb", "Yellow")});
  groupLayout->addWidget(ColorCombo);
  layout->addWidget(group);
  cb_Editierbar = new QCheckBox(Tr("Eigenschaften zur Laufzeit einstellbar", "&Editable at run-time"), this);
  cb_Editierbar->setObjectName(QStringLiteral("cb_Editierbar"));
  layout->addWidget(cb_Editierbar);
  // The Help button joins the OK/Cancel row and opens the help topic without closing the dialog.
  const TOkCancelButtons buttons = MakeOkCancelButtons(*this, QStringLiteral("&Cancel"));
  OKBtn = buttons.Ok;
  CancelBtn = buttons.Cancel;
  HelpBtn = new QPushButton(Tr("&Hilfe", "&Help"), this);
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  buttons.Row->addWidget(HelpBtn);
  connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelp(HelpContext); });
  layout->addLayout(buttons.Row);
}
// Null when no window has been docked or the docked one has been destroyed.
TOscillograph* TFP_Scope::Window() const { return window_; }

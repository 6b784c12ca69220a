// The logic analyser's element.
#include "instruments/fp_analyser.h"

#include "instruments/analyser_window.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The keys SaveState writes: eight fixed ones plus a name and a colour for each channel.
// LoadState's test mode needs every one of them to be present.
QStringList StateKeys() {
  QStringList keys = {"TriggerPositiv", "ToolsVisible", "TriggerSignal", "SysClock",
                      "TimeClock",      "ExtClock",     "SysClockIndex", "TimeClockIndex"};
  for (int i = 0; i < TMyAnalyser::Channels; ++i)
    keys << QStringLiteral("ChName%1").arg(i) << QStringLiteral("ChColour%1").arg(i);
  return keys;
}

} // namespace

TFP_Analyser::TFP_Analyser(QWidget* parent) : TFP_Element(parent) {
  // No margins, so the docked window fills the element.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  resize(400, 310);
}

// The window becomes a child in the element's layout. window_ is a QPointer, so it reads null once
// the window is destroyed, and the state methods then skip it.
void TFP_Analyser::Dock(TMyAnalyser* window) {
  window_ = window;
  window->setParent(this);
  layout()->addWidget(window);
  window->show();
}

void TFP_Analyser::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  // Width and height as raw 16-bit values, which LoadFromStream reads back from version 3 on.
  writer.WriteRawInt16(int16_t(width()));
  writer.WriteRawInt16(int16_t(height()));
}

void TFP_Analyser::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  // Records before version 3 hold no size and get a fixed 400 by 300.
  if (fileVersion < 3) {
    resize(400, 300);
    return;
  }
  const int w = reader.ReadRawInt16(), h = reader.ReadRawInt16();
  // Negative stored sizes are raised to zero.
  resize(std::max(w, 0), std::max(h, 0));
}

void TFP_Analyser::SaveState(TIniFile& ini, const QString& prefix) {
  if (!window_) return;
  TMyAnalyser& w = *window_;
  // The section is the prefix, a dot and the element's caption, built the same way in LoadState.
  const QString section = prefix + QLatin1Char('.') + Caption();
  ini.WriteBool(section, QStringLiteral("TriggerPositiv"), w.TriggerPositiv());
  ini.WriteBool(section, QStringLiteral("ToolsVisible"), w.ToolsVisible());
  ini.WriteInteger(section, QStringLiteral("TriggerSignal"), w.TriggerIndex());
  ini.WriteBool(section, QStringLiteral("SysClock"), w.RB_System->isChecked());
  ini.WriteBool(section, QStringLiteral("TimeClock"), w.RB_Time->isChecked());
  ini.WriteBool(section, QStringLiteral("ExtClock"), w.RB_Ext->isChecked());
  ini.WriteInteger(section, QStringLiteral("SysClockIndex"), w.CB_Systemtakt->currentIndex());
  ini.WriteInteger(section, QStringLiteral("TimeClockIndex"), w.CB_TimeBase->currentIndex());
  for (int i = 0; i < TMyAnalyser::Channels; ++i) {
    ini.WriteString(section, QStringLiteral("ChName%1").arg(i), w.Label[i]->text());
    ini.WriteInteger(section, QStringLiteral("ChColour%1").arg(i), w.Display[i]->Colour);
  }
}

bool TFP_Analyser::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  const QString section = prefix + QLatin1Char('.') + Caption();
  // The test only checks that every key exists and leaves the window untouched; a missing key
  // gives false.
  if (onlyTest) {
    for (const QString& key : StateKeys())
      if (!ini.ValueExists(section, key)) return false;
    return true;
  }
  // With no window nothing is read, yet the load still counts as done.
  if (!window_) return true;
  TMyAnalyser& w = *window_;
  // Each value falls back on the window's current one when its key is missing.
  w.SetTriggerPositiv(ini.ReadBool(section, QStringLiteral("TriggerPositiv"), w.TriggerPositiv()));
  w.SetToolsVisible(ini.ReadBool(section, QStringLiteral("ToolsVisible"), w.ToolsVisible()));
  const bool sys = ini.ReadBool(section, QStringLiteral("SysClock"), w.RB_System->isChecked());
  const bool time = ini.ReadBool(section, QStringLiteral("TimeClock"), w.RB_Time->isChecked());
  const bool ext = ini.ReadBool(section, QStringLiteral("ExtClock"), w.RB_Ext->isChecked());
  // Only a true value checks its button; a false one unchecks nothing.
  if (sys) w.RB_System->setChecked(true);
  if (time) w.RB_Time->setChecked(true);
  if (ext) w.RB_Ext->setChecked(true);
  w.CB_Systemtakt->setCurrentIndex(
      ini.ReadInteger(section, QStringLiteral("SysClockIndex"), w.CB_Systemtakt->currentIndex()));
  w.CB_TimeBase->setCurrentIndex(
      ini.ReadInteger(section, QStringLiteral("TimeClockIndex"), w.CB_TimeBase->currentIndex()));
  for (int i = 0; i < TMyAnalyser::Channels; ++i) {
    w.Label[i]->setText(
        ini.ReadString(section, QStringLiteral("ChName%1").arg(i), w.Label[i]->text()).left(30));
    w.Display[i]->Colour =
        ini.ReadInteger(section, QStringLiteral("ChColour%1").arg(i), w.Display[i]->Colour);
    w.Display[i]->update();
  }
  // The trigger list is rebuilt after the channel names change and before the stored trigger index
  // is set, so the index selects from the rebuilt entries.
  w.RebuildTriggerCombo();
  w.SetTriggerIndex(ini.ReadInteger(section, QStringLiteral("TriggerSignal"), w.TriggerIndex()));
  return true;
}
TMyAnalyser* TFP_Analyser::Window() const { return window_; }

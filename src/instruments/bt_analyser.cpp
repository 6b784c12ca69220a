// The logic analyser's component: trigger, sample clock and record.
#include "instruments/bt_analyser.h"

#include "core/sprachen.h"
#include "instruments/analyser_window.h"
#include "instruments/fp_analyser.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

namespace {

// Ten inputs (D0..D7, |Trg and |Ext). WantsTick makes the component receive Tick calls.
constexpr TTypeInfo AnalyserInfo{.ClassName = "TBT_Analyser",
                                 .Prefix = "AN",
                                 .Caption = "8-Kanal-Analyser",
                                 .CaptionEn = "Logic analyser",
                                 .Inputs = 10,
                                 .HelpContext = 18080,
                                 .WantsTick = true};

} // namespace

TBT_Analyser::TBT_Analyser() : TBTFront(AnalyserInfo, "TFP_Analyser") { Describe(); }

void TBT_Analyser::PaintSymbol(TCanvas& canvas) {
  TBTFront::PaintSymbol(canvas);
  PaintCaption(canvas, Tr("Logik-Analyser", "Logic analyser"), NameColour);
}

void TBT_Analyser::SetInputNames() {
  NumberPins(Inputs, 0, 8, "D");
  Inputs[8].Name = QStringLiteral("|Trg");
  Inputs[9].Name = QStringLiteral("|Ext");
}

TAnalyserSettings TBT_Analyser::CurrentSettings() const {
  TMyAnalyser* w = window_;
  // With no window bound, the last loaded or default settings are saved unchanged.
  if (!w) return settings_;
  TAnalyserSettings s = settings_;
  for (int i = 0; i < TAnalyserSettings::Channels; ++i) {
    s.Names[i] = w->Label[i]->text();
    s.Colours[i] = w->Display[i]->Colour;
  }
  s.SysClock = w->RB_System->isChecked();
  s.TimeClock = w->RB_Time->isChecked();
  s.ExtClock = w->RB_Ext->isChecked();
  s.SysIndex = int16_t(w->CB_Systemtakt->currentIndex());
  s.TimeIndex = int16_t(w->CB_TimeBase->currentIndex());
  // The window fills the element, so the element's bounds are the window's.
  const QWidget* frame = Element ? static_cast<const QWidget*>(FrontElement()) : w;
  s.Left = int16_t(frame->x());
  s.Top = int16_t(frame->y());
  // The clamp uses the same 0..32767 range that Read accepts, so the file reloads.
  s.Width = std::clamp(frame->width(), 0, 32767);
  s.Height = std::clamp(frame->height(), 0, 32767);
  s.Trigger = w->TriggerIndex();
  s.Fill = w->cb_Fill->isChecked();
  return s;
}

void TBT_Analyser::SaveToStream(TWriter& writer) {
  TBTFront::SaveToStream(writer);
  CurrentSettings().Write(writer);
}

void TBT_Analyser::LoadFromStream(TReader& reader, int fileVersion) {
  TBTFront::LoadFromStream(reader, fileVersion);
  // Loading only fills settings_; the values reach the widgets through ApplySettings once a window
  // is bound.
  settings_ = TAnalyserSettings::Read(reader, fileVersion);
}

void TBT_Analyser::ElementBound() {
  auto* element = static_cast<TFP_Analyser*>(FrontElement());
  // The window is a child of the front element and is docked into it.
  window_ = new TMyAnalyser(element);
  element->Dock(window_);
  SetWindowCaption();
  ApplySettings();
}

void TBT_Analyser::ApplySettings() {
  TMyAnalyser* w = window_;
  if (!w) return;
  const TAnalyserSettings& s = settings_;
  for (int i = 0; i < TAnalyserSettings::Channels; ++i) {
    w->Label[i]->setText(s.Names[i]);
    w->Display[i]->Colour = s.Colours[i];
  }
  // As stored: the last checked button of the three wins.
  if (s.SysClock) w->RB_System->setChecked(true);
  if (s.TimeClock) w->RB_Time->setChecked(true);
  if (s.ExtClock) w->RB_Ext->setChecked(true);
  w->CB_Systemtakt->setCurrentIndex(s.SysIndex);
  w->CB_TimeBase->setCurrentIndex(s.TimeIndex);
  // The combo is rebuilt before the trigger is selected, so the loaded names appear and index
  // 3..10 exists.
  w->RebuildTriggerCombo();
  w->SetTriggerIndex(s.Trigger);
  w->SetFill(s.Fill);
  // The trigger edge is not part of the record, so it is always reset to rising.
  w->SetTriggerPositiv(true);
  w->LayoutDisplays();
}

void TBT_Analyser::SetWindowCaption() {
  if (TMyAnalyser* w = window_)
    w->setWindowTitle(Tr("8-Kanal-Analyser [", "Logic analyser [") + QString::number(ComponentNumber) +
                      QLatin1Char(']'));
}

void TBT_Analyser::Calculate() {
  TMyAnalyser* w = window_.data();
  if (!w) return;
  const bool trg = GetInputBool(8), ext = GetInputBool(9);
  // Inputs 0..7 form the data byte, with D0 in bit 0.
  const uint8_t data = uint8_t(InputWord(*this, 0, 8));
  const int mode = w->TriggerIndex();
  // In mode 2 the level comes from the |Trg input; in modes 3..10 it is data bit mode − 3.
  const bool level = mode == 2 ? trg : mode >= 3 ? (data >> (mode - 3)) & 1 : false;
  // Loop mode (1) starts a new sweep as soon as the previous one ends.
  bool start = true;
  if (mode == 0)
    start = w->ManualTrigger;
  else if (mode >= 2)
    start = w->TriggerPositiv() ? level && !prevTrigger_ : !level && prevTrigger_;
  // The clock choice is captured only when a sweep starts, so changing it mid-sweep has no effect
  // until the next sweep.
  if (!w->Aufnahme() && start) {
    source_ = w->ClockSource();
    stepsPerSample_ = TMyAnalyser::StepLimit(w->CB_Systemtakt->currentIndex());
    ticksPerSample_ = TMyAnalyser::TickLimit(w->CB_TimeBase->currentIndex());
    w->SetAufnahme(true);
    w->ManualTrigger = false;
    index_ = 0;
  }
  if (w->Aufnahme()) {
    bool take = false;
    switch (source_) {
    case 0:
      // For example, with limit 1 the first call raises the counter from 0 to 1 and the second
      // call takes the sample and resets it, giving a sample every second step.
      if (stepCounter_ == stepsPerSample_) {
        stepCounter_ = 0;
        take = true;
      } else {
        ++stepCounter_;
      }
      break;
    case 1:
      // Tick advances this counter only while recording.
      if (tickCounter_ >= ticksPerSample_) {
        tickCounter_ = 0;
        take = true;
      }
      break;
    default:
      // The external clock samples on a falling edge of |Ext.
      take = prevExt_ && !ext;
      break;
    }
    if (take) {
      w->AddSample(index_, data);
      // After 100 samples the sweep ends and recording stops; a new start condition is needed for
      // the next sweep.
      if (++index_ == TMyAnalyser::Samples) {
        index_ = 0;
        w->EndSweep();
      }
    }
  }
  prevExt_ = ext;
  if (mode >= 2) prevTrigger_ = level;
}

void TBT_Analyser::Tick() {
  // Ticks are counted only during a sweep, so the time clock starts fresh with each recording.
  if (TMyAnalyser* w = window_; w && w->Aufnahme()) ++tickCounter_;
}

// Clears the edge memory and counters and stops any sweep that is running.
void TBT_Analyser::Reset() {
  prevExt_ = prevTrigger_ = 0;
  index_ = stepCounter_ = tickCounter_ = 0;
  if (TMyAnalyser* w = window_) w->SetAufnahme(false);
}
TMyAnalyser* TBT_Analyser::Window() const { return window_; }

// The oscilloscope's component: trigger, sweep pacing and record.
#include "instruments/bt_scope.h"

#include "core/sprachen.h"
#include "instruments/fp_scope.h"
#include "instruments/osc_window.h"
#include "platform/clock.h"
#include "platform/stream.h"

#include <QComboBox>

namespace {

// Three inputs, named A, B and Trg by SetInputNames; Calculate reads them as inputs 0, 1 and 2.
constexpr TTypeInfo ScopeInfo{.ClassName = "TBT_Scope",
                              .Prefix = "SCP",
                              .Caption = "2-Kanal-Scope",
                              .CaptionEn = "2-Channel-Scope",
                              .Inputs = 3,
                              .HelpContext = 18075};
// Time bases from this one on draw each sample as it comes.
constexpr int DrawNowFrom = 21;

} // namespace

TBT_Scope::TBT_Scope() : TBTFront(ScopeInfo, "TFP_Scope") { Describe(); }

void TBT_Scope::PaintSymbol(TCanvas& canvas) {
  TBTFront::PaintSymbol(canvas);
  PaintCaption(canvas, QStringLiteral("Scope"), NameColour);
}

void TBT_Scope::SetInputNames() {
  Inputs[0].Name = QStringLiteral("A");
  Inputs[1].Name = QStringLiteral("B");
  Inputs[2].Name = QStringLiteral("Trg");
}

// With a live window, the window's current geometry and controls are written; without one, the
// settings last loaded are written. The field order (six integers, a boolean, a float, three
// integers) must stay exactly the order LoadFromStream reads.
void TBT_Scope::SaveToStream(TWriter& writer) {
  TBTFront::SaveToStream(writer);
  TScopeSettings s = settings_;
  if (TOscillograph* w = window_) {
    // The window fills the element, so the element's bounds are the window's.
    const QWidget* frame = Element ? static_cast<QWidget*>(FrontElement()) : w;
    s = {.Left = frame->x(),
         .Top = frame->y(),
         .Width = frame->width(),
         .Height = frame->height(),
         .TimeBaseIndex = w->CB_TimeBase->currentIndex(),
         .TriggerIndex = w->TriggerIndex(),
         .TriggerPositiv = w->TriggerPositiv(),
         .Threshold = Extended(w->Threshold),
         .RangeA = w->RangeACombo->currentIndex(),
         .RangeB = w->RangeBCombo->currentIndex(),
         .FarbStil = w->FarbStil()};
  }
  for (int32_t v : {s.Left, s.Top, s.Width, s.Height, s.TimeBaseIndex, s.TriggerIndex})
    writer.WriteInteger(v);
  writer.WriteBoolean(s.TriggerPositiv);
  writer.WriteFloat(s.Threshold);
  for (int32_t v : {s.RangeA, s.RangeB, s.FarbStil})
    writer.WriteInteger(v);
}

// Reads the fields in SaveToStream's order into settings_ only; nothing reaches the window until
// ApplySettings, which ElementBound calls.
void TBT_Scope::LoadFromStream(TReader& reader, int fileVersion) {
  TBTFront::LoadFromStream(reader, fileVersion);
  TScopeSettings s;
  for (int32_t* v : {&s.Left, &s.Top, &s.Width, &s.Height, &s.TimeBaseIndex, &s.TriggerIndex})
    *v = reader.ReadInteger();
  s.TriggerPositiv = reader.ReadBoolean();
  s.Threshold = reader.ReadFloat();
  for (int32_t* v : {&s.RangeA, &s.RangeB, &s.FarbStil})
    *v = reader.ReadInteger();
  // Indices the window has no entry for would index past its tables.
  s.TriggerIndex = std::clamp(s.TriggerIndex, 0, TOscillograph::TriggerModes - 1);
  s.FarbStil = std::clamp(s.FarbStil, 0, TOscillograph::StyleCount - 1);
  settings_ = s;
}

// The window must exist and be docked before SetWindowCaption and ApplySettings, because both do
// nothing while window_ is null.
void TBT_Scope::ElementBound() {
  auto* element = static_cast<TFP_Scope*>(FrontElement());
  window_ = new TOscillograph(element);
  element->Dock(window_);
  SetWindowCaption();
  ApplySettings();
}

void TBT_Scope::ApplySettings() {
  TOscillograph* w = window_;
  if (!w) return;
  w->CB_TimeBase->setCurrentIndex(settings_.TimeBaseIndex);
  w->SetTriggerIndex(settings_.TriggerIndex);
  w->SetTriggerPositiv(settings_.TriggerPositiv);
  w->Threshold = double(settings_.Threshold);
  w->RangeACombo->setCurrentIndex(settings_.RangeA);
  w->RangeBCombo->setCurrentIndex(settings_.RangeB);
  w->SetFarbStil(settings_.FarbStil);
  // UpdateRanges comes last, after both range combos hold their stored indices.
  w->UpdateRanges();
}

void TBT_Scope::SetWindowCaption() {
  if (TOscillograph* w = window_)
    w->setWindowTitle(Tr("2-Kanal-Scope [", "2-Channel-Scope [") + QString::number(ComponentNumber) +
                      QLatin1Char(']'));
}

// A sweep takes 100 samples of A and B and then waits for the next trigger. Trigger index 0, and
// any index of 5 or more, leave start true, so a new sweep begins as soon as the last one ends.
// Index 1 waits for ManualTrigger, and 2, 3 and 4 watch A, B or Trg for a threshold crossing.
void TBT_Scope::Calculate() {
  TOscillograph* w = window_.data();
  if (!w) return;
  const Extended a = GetInputValue(0), b = GetInputValue(1);
  bool start = true;
  if (!w->Aufnahme() && w->TriggerIndex() < 5) {
    const int mode = w->TriggerIndex();
    if (mode == 1) {
      start = w->ManualTrigger;
    } else if (mode >= 2) {
      const Extended source = mode == 2 ? a : mode == 3 ? b : GetInputValue(2);
      const Extended threshold = w->Threshold;
      // Edge test against the previous step's value. A rising trigger with threshold 0.0001 fires
      // when previous_ was 0 and source is 1, since 1 >= 0.0001 and 0 < 0.0001; a level that stays
      // above fires nothing. previous_ only follows the source while no sweep runs.
      start = w->TriggerPositiv() ? source >= threshold && previous_ < threshold
                                  : source <= threshold && previous_ >= threshold;
      previous_ = source;
    }
  }
  if (!w->Aufnahme() && start) {
    // The time base is frozen for the whole sweep, and Shown records which inputs have a cell
    // attached, so unconnected channels get no samples.
    sweepTimeBase_ = w->GetTimeBase();
    w->SetAufnahme(true);
    w->ManualTrigger = false;
    index_ = 0;
    w->Shown[0] = InputCells[0] != nullptr;
    w->Shown[1] = InputCells[1] != nullptr;
  }
  if (!w->Aufnahme()) return;
  const int64_t now = Clock().Counter();
  // Samples are spaced by sweepTimeBase_ / 10000 seconds of the performance counter: a time base
  // of 10 gives 1 ms between samples, so 100 samples take 0.1 s. Steps that arrive sooner are
  // skipped.
  if (double(now - lastReading_) / double(PerfFrequency()) < sweepTimeBase_ / 10000.0) return;
  lastReading_ = now;
  // Below DrawNowFrom the samples are only stored, and the display is repainted once when the
  // sweep ends.
  const bool drawNow = sweepTimeBase_ >= DrawNowFrom;
  if (w->Shown[0]) w->AddSample(index_, 0, drawNow, float(a));
  if (w->Shown[1]) w->AddSample(index_, 1, drawNow, float(b));
  // 100 samples complete a sweep; afterwards the scope waits for a new start.
  if (++index_ < 100) return;
  w->SetAufnahme(false);
  index_ = 0;
  if (!drawNow) w->PB_Display->update();
}

// A new run starts with an empty picture and forgets the last trigger value,
// so it triggers as the first run did.
void TBT_Scope::Reset() {
  index_ = 0;
  lastReading_ = 0;
  previous_ = 0.0L;
  if (TOscillograph* w = window_) {
    w->SetAufnahme(false);
    w->ClearSamples();
    w->PB_Display->update();
  }
}

// The picture stays after a stop, to be looked at and printed.
void TBT_Scope::SimStop() {
  index_ = 0;
  if (TOscillograph* w = window_) w->SetAufnahme(false);
}
TOscillograph* TBT_Scope::Window() const { return window_; }

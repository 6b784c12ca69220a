// Element-bound components: what they exchange with their elements in each step.
#include "frontpanel/bt_front.h"

#include "core/registry.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/fp_schalter.h"

namespace {

constexpr TTypeInfo SchalterInfo{.ClassName = "TBTSchalter",
                                 .Prefix = "S",
                                 .PrefixEn = "SW",
                                 .Caption = "Schalter\rlogisch ein/aus",
                                 .CaptionEn = "Switch",
                                 .Outputs = 1,
                                 .HelpContext = 18100,
                                 .HasDialog = false};
constexpr TTypeInfo TasterInfo{.ClassName = "TBTTaster",
                               .Prefix = "T",
                               .PrefixEn = "PB",
                               .Caption = "Taster\rlogisch ein/aus",
                               .CaptionEn = "Push button",
                               .Outputs = 1,
                               .HelpContext = 18105};
// Both the analog switch and the analog push button have two inputs, and the state picks which
// input goes to the single output.
constexpr TTypeInfo AnalogSchalterInfo{.ClassName = "TBTAnalogSchalter",
                                       .Prefix = "SB",
                                       .PrefixEn = "SWB",
                                       .Caption = "Schalter",
                                       .CaptionEn = "Switch",
                                       .Inputs = 2,
                                       .Outputs = 1,
                                       .HelpContext = 18165};
constexpr TTypeInfo AnalogTasterInfo{.ClassName = "TBTAnalogTaster",
                                     .Prefix = "TB",
                                     .PrefixEn = "PBB",
                                     .Caption = "Taster",
                                     .CaptionEn = "Push button",
                                     .Inputs = 2,
                                     .Outputs = 1,
                                     .HelpContext = 18165};
// Both the changeover switch and the changeover push button have one input and two outputs, and
// the state picks which output carries the input.
constexpr TTypeInfo AnalogSchalter2Info{.ClassName = "TBTAnalogSchalter2",
                                        .Prefix = "SA",
                                        .PrefixEn = "SWA",
                                        .Caption = "Schalter",
                                        .CaptionEn = "Switch",
                                        .Inputs = 1,
                                        .Outputs = 2,
                                        .HelpContext = 18170};
constexpr TTypeInfo AnalogTaster2Info{.ClassName = "TBTAnalogTaster2",
                                      .Prefix = "TA",
                                      .PrefixEn = "PBA",
                                      .Caption = "Taster",
                                      .CaptionEn = "Push button",
                                      .Inputs = 1,
                                      .Outputs = 2,
                                      .HelpContext = 18170};
constexpr TTypeInfo LedInfo{
    .ClassName = "TBTLed", .Prefix = "LED", .Caption = "LED", .Inputs = 1, .HelpContext = 18005};
constexpr TTypeInfo DuoLedInfo{
    .ClassName = "TBTDuoLED", .Prefix = "DLED", .Caption = "Duo-LED", .Inputs = 2, .HelpContext = 18010};

} // namespace

// Only the pointer to the element class name is stored here. Describe copies it into ElementClass,
// and the most-derived constructor calls Describe.
TBTFront::TBTFront(const TTypeInfo& info, const char* elementClass)
    : TBTTyped(info), elementClass_(elementClass) {
  GradientLeft = RGB(234, 234, 234);
  GradientRight = RGB(160, 160, 202);
}

void TBTFront::Describe() {
  ApplyTypeInfo(*this, Info);
  ElementClass = QString::fromLatin1(elementClass_);
}

QString TBTFront::GetInfoText() const {
  const QString text = TBTTyped::GetInfoText();
  // The element's hint is added in quotes on a new line only when an element is bound and the hint
  // is not empty. For example, a hint of Start gives the base text followed by "\r" and "Start" in
  // quotes.
  if (!Element || FrontElement()->Hint.isEmpty()) return text;
  return text + QLatin1Char('\r') + QLatin1Char('"') + FrontElement()->Hint + QLatin1Char('"');
}

// --- Switches -----------------------------------------------------------------

TBTSwitchBase::TBTSwitchBase(const TTypeInfo& info, bool pushButton)
    : TBTFront(info, "TSchalter"), pushButton_(pushButton) {
  // Every switch and push-button type reaches Describe through this constructor, so those six
  // classes do not call it themselves.
  Describe();
}

bool TBTSwitchBase::State() const {
  return Element && static_cast<const TSchalter*>(FrontElement())->Eingeschaltet();
}

void TBTSwitchBase::SetInputNames() {
  ClearLabels(Inputs);
  // Only the two-input selector types name their inputs. All other switch inputs stay unlabelled.
  if (InputCount == 2) NumberPins(Inputs, 0, 2, "E");
}

void TBTSwitchBase::SetOutputNames() {
  ClearLabels(Outputs);
  // Output 0 is "A1" because TBTChangeoverSwitch::Calculate writes the on-value to output 0 and
  // the off-value to output 1.
  if (OutputCount == 2) {
    Outputs[0].Name = QStringLiteral("A1");
    Outputs[1].Name = QStringLiteral("A0");
  }
}

// The symbol follows the element as soon as it is operated, running or not.
void TBTSwitchBase::ElementBound() {
  auto* element = static_cast<TSchalter*>(FrontElement());
  // Push-button behaviour is set on the element before the change callback is connected.
  if (pushButton_) element->SetTaster(true);
  element->OnChange = [this] {
    // The callback compares the element state with drawn_, the state the symbol last painted, and
    // requests a repaint only when they differ. Because drawn_ starts at -1, the first change
    // always repaints.
    if (int8_t(State()) != drawn_ && OnNeuZeichnen) OnNeuZeichnen(*this);
  };
}

// A contact between two circles: closed when on, the lever raised when off.
void TBTSwitchBase::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  // The contact is drawn at the height of the first output pin, or at the body's centre when there
  // are no outputs.
  const int y = Outputs.empty() ? (Body.Top + Body.Bottom) / 2 : Outputs[0].Y;
  const int left = Body.Left + 18, right = Body.Right - 18;
  canvas.Pen = {Selected ? clRed : clBlack, 3, psSolid, pmCopy};
  canvas.Brush = {clWhite, bsSolid};
  canvas.Ellipse(left - 6, y - 6, left + 6, y + 6);
  canvas.Ellipse(right - 6, y - 6, right + 6, y + 6);
  // Recording the painted state here is what lets the OnChange callback skip repaints that would
  // show nothing new.
  drawn_ = State();
  // When on, the lever tip ends 6 pixels above the right circle's centre and touches the contact.
  // When off, it is raised to 24 pixels above.
  const int tipY = drawn_ ? y - 6 : y - 24;
  canvas.MoveTo(left + 4, y - 4);
  canvas.LineTo(right, tipY);
  const int mid = (left + right) / 2;
  canvas.MoveTo(mid, (y - 4 + tipY) / 2);
  canvas.LineTo(mid, (y - 4 + tipY) / 2 - 14);
}

void TBTLogicSwitch::Calculate() {
  const bool s = State();
  // The output is written only when the state changes. Since last_ starts at -1, the first step
  // always writes.
  if (int8_t(s) == last_) return;
  SetOutputBool(0, s);
  last_ = s;
}

void TBTLogicSwitch::Reset() {
  const bool s = State();
  // Reset writes the output unconditionally, so the output matches the element at the start of a
  // run even when the state equals last_.
  SetOutputBool(0, s);
  last_ = s;
}

// This runs in every step: input 1 when on, input 0 when off.
void TBTSelectSwitch::Calculate() { SetOutputValue(0, GetInputValue(State() ? 1 : 0)); }

void TBTChangeoverSwitch::Calculate() {
  const Extended v = GetInputValue(0);
  const bool s = State();
  // For example, an input of 3.3 gives A1 = 3.3 and A0 = 0.0 when on, and the reverse when off.
  SetOutputValue(0, s ? v : 0.0L);
  SetOutputValue(1, s ? 0.0L : v);
}

TBTSchalter::TBTSchalter() : TBTLogicSwitch(SchalterInfo, false) {}
TBTTaster::TBTTaster() : TBTLogicSwitch(TasterInfo, true) {}
TBTAnalogSchalter::TBTAnalogSchalter() : TBTSelectSwitch(AnalogSchalterInfo, false) {}
TBTAnalogTaster::TBTAnalogTaster() : TBTSelectSwitch(AnalogTasterInfo, true) {}
TBTAnalogSchalter2::TBTAnalogSchalter2() : TBTChangeoverSwitch(AnalogSchalter2Info, false) {}
TBTAnalogTaster2::TBTAnalogTaster2() : TBTChangeoverSwitch(AnalogTaster2Info, true) {}

// --- LEDs ----------------------------------------------------------------------

void TBTLedBase::Paint(TCanvas& canvas) {
  TBTTyped::Paint(canvas);
  // The lamp is a circle of radius 22, centred 10 pixels above the body's centre.
  const int cx = (Body.Left + Body.Right) / 2, cy = (Body.Top + Body.Bottom) / 2 - 10;
  canvas.Pen = {Selected ? clRed : clBlack, 3, psSolid, pmCopy};
  canvas.Brush = {RGB(0x80, 0, 0), bsSolid};
  canvas.Ellipse(cx - 22, cy - 22, cx + 22, cy + 22);
}

TBTLed::TBTLed() : TBTLedBase(LedInfo, "TPLed") { Describe(); }

void TBTLed::SetInputNames() { ClearLabels(Inputs); }

void TBTLed::Calculate() {
  const bool on = GetInputBool(0);
  // The element check comes after the comparison and last_ is not updated without an element. A
  // change that arrives while no element is bound is therefore written once an element is present.
  if (int8_t(on) == last_ || !Element) return;
  static_cast<TPLED*>(FrontElement())->SetEingeschaltet(on);
  last_ = on;
}

void TBTLed::Reset() {
  if (Element) static_cast<TPLED*>(FrontElement())->SetEingeschaltet(false);
  // last_ is set to 0 to match the element that was just switched off, so a low input in the first
  // step writes nothing.
  last_ = 0;
}

TBTDuoLED::TBTDuoLED() : TBTLedBase(DuoLedInfo, "TDuoLED") { Describe(); }

void TBTDuoLED::SetInputNames() {
  Inputs[0].Name = QStringLiteral("L1");
  Inputs[1].Name = QStringLiteral("L2");
}

void TBTDuoLED::Calculate() {
  // L1 sets bit 0 and L2 sets bit 1. For example, only L2 high gives 2, and both high give 3.
  const int8_t status = int8_t((GetInputBool(0) ? 1 : 0) + (GetInputBool(1) ? 2 : 0));
  if (status == last_ || !Element) return;
  static_cast<TPLED*>(FrontElement())->SetDuoLEDStatus(status);
  last_ = status;
}

void TBTDuoLED::Reset() {
  // Status 0 sets the duo LED to the same value Calculate produces when both inputs are low.
  if (Element) static_cast<TPLED*>(FrontElement())->SetDuoLEDStatus(0);
  last_ = 0;
}

// Only the switch, push-button and LED types from this file are registered here.
void RegisterFrontComponentClasses() {
  RegisterClass<TBTSchalter>();
  RegisterClass<TBTTaster>();
  RegisterClass<TBTAnalogSchalter>();
  RegisterClass<TBTAnalogTaster>();
  RegisterClass<TBTAnalogSchalter2>();
  RegisterClass<TBTAnalogTaster2>();
  RegisterClass<TBTLed>();
  RegisterClass<TBTDuoLED>();
}

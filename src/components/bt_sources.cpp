// Ground, Vcc and the simulation stop: symbols, start levels and the stop request.
#include "components/bt_sources.h"

#include "components/bt_pattern.h"
#include "core/frontlink.h"
#include "core/globals.h"
#include "core/registry.h"
#include "platform/stream.h"

namespace {

// Ground and Vcc have no prefix, unlike the stop.
constexpr TTypeInfo MasseInfo{.ClassName = "TBTMasse",
                              .Prefix = "",
                              .Caption = "Masse",
                              .CaptionEn = "Ground",
                              .Inputs = 0,
                              .Outputs = 1,
                              .HelpContext = 18525};

constexpr TTypeInfo VccInfo{.ClassName = "TBTVcc",
                            .Prefix = "",
                            .Caption = "Vcc (+5V)",
                            .Inputs = 0,
                            .Outputs = 1,
                            .HelpContext = 18530};

constexpr TTypeInfo StopInfo{.ClassName = "TBTStop",
                             .Prefix = "Stp",
                             .Caption = "Simulation\rStop",
                             .Inputs = 1,
                             .Outputs = 0,
                             .HelpContext = 18570};

} // namespace

TBTMasse::TBTMasse() : TBTTyped(MasseInfo) { ApplyTypeInfo(*this, MasseInfo); }
// The level is driven once at the start of a run. This class overrides no Calculate, so the output
// holds for the whole run.
void TBTMasse::Reset() { SetOutputBool(0, false); }
// The output labels are cleared, so the symbol shows no pin name.
void TBTMasse::SetOutputNames() { ClearLabels(Outputs); }

void TBTMasse::PaintSymbol(TCanvas& canvas) {
  TBTTyped::PaintSymbol(canvas);
  const int cx = Body.Left + Body.Width() / 2, cy = Body.Top + Body.Height() / 2;
  canvas.Brush = {Selected ? clRed : NameColour, bsSolid};
  // The stem is 6 wide, from cy - 24 down to cy + 6. Below it is a bar 50 wide and 16 high.
  canvas.FillRect({cx - 3, cy - 24, cx + 3, cy + 6});
  canvas.FillRect({cx - 25, cy + 6, cx + 25, cy + 22});
}

TBTVcc::TBTVcc() : TBTTyped(VccInfo) { ApplyTypeInfo(*this, VccInfo); }
void TBTVcc::Reset() { SetOutputBool(0, true); }
void TBTVcc::SetOutputNames() { ClearLabels(Outputs); }

void TBTVcc::PaintSymbol(TCanvas& canvas) {
  TBTTyped::PaintSymbol(canvas);
  PaintGlyph(*this, canvas, 80, -22, -38, "+");
}

TBTStop::TBTStop() : TBTTyped(StopInfo) { ApplyTypeInfo(*this, StopInfo); }
void TBTStop::Reset() { prevLevel_ = 0; }
void TBTStop::SetInputNames() {
  // Every input gets the name "|Stp", which replaces the labels from the type record.
  for (TPinRec& pin : Inputs)
    pin.Name = QStringLiteral("|Stp");
}

// The close request goes to the front-panel window first; clearing SimRunning
// then ends the run loop after this step even when no window took it, and
// nothing is torn down inside the step.
void TBTStop::Calculate() {
  // The edge is taken on each step so prevLevel_ tracks the input. Only a HIGH-to-LOW change goes
  // on; Reset clears prevLevel_, so a LOW input at the start stops nothing.
  if (TakeEdge(prevLevel_, GetInputBool(0)) != TEdge::Falling) return;
  // The hook may be unset, so it is tested before the call.
  if (CoreHooks().StopRequested) CoreHooks().StopRequested();
  SimRunning = false;
}

void TBTStop::PaintSymbol(TCanvas& canvas) {
  TBTTyped::PaintSymbol(canvas);
  PaintGlyph(*this, canvas, 35, -40, -34, "STOP");
}

void RegisterSourceClasses() {
  RegisterClass<TBTMasse>();
  RegisterClass<TBTVcc>();
  RegisterClass<TBTStop>();
}

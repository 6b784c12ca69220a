// Ground, Vcc and the simulation stop: symbols, start levels and the stop request.
#include "components/bt_sources.h"

#include "components/bt_pattern.h"
#include "core/frontlink.h"
#include "core/globals.h"
#include "core/registry.h"
#include "platform/stream.h"

namespace {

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

// Reads the base record and refuses pin counts the type can't have.
void LoadChecked(TGrundBT& c, const TTypeInfo& info, TReader& reader, int fileVersion) {
  const int64_t at = reader.Stream().Position();
  c.TGrundBT::LoadFromStream(reader, fileVersion);
  CheckPinCounts(c, info.Inputs, info.Inputs, info.Outputs, at);
}

} // namespace

TBTMasse::TBTMasse() { ApplyTypeInfo(*this, MasseInfo); }
const char* TBTMasse::ClassName() const { return MasseInfo.ClassName; }
void TBTMasse::Reset() { SetOutputBool(0, false); }
void TBTMasse::SetOutputNames() { ClearLabels(Outputs); }

void TBTMasse::Paint(TCanvas& canvas) {
  TGrundBT::Paint(canvas);
  const int cx = Body.Left + Body.Width() / 2, cy = Body.Top + Body.Height() / 2;
  canvas.Brush = {Selected ? clRed : NameColour, bsSolid};
  canvas.FillRect({cx - 3, cy - 24, cx + 3, cy + 6});
  canvas.FillRect({cx - 25, cy + 6, cx + 25, cy + 22});
}

void TBTMasse::LoadFromStream(TReader& reader, int fileVersion) {
  LoadChecked(*this, MasseInfo, reader, fileVersion);
}

TBTVcc::TBTVcc() { ApplyTypeInfo(*this, VccInfo); }
const char* TBTVcc::ClassName() const { return VccInfo.ClassName; }
void TBTVcc::Reset() { SetOutputBool(0, true); }
void TBTVcc::SetOutputNames() { ClearLabels(Outputs); }

void TBTVcc::Paint(TCanvas& canvas) {
  TGrundBT::Paint(canvas);
  PaintGlyph(*this, canvas, 80, -22, -38, "+");
}

void TBTVcc::LoadFromStream(TReader& reader, int fileVersion) {
  LoadChecked(*this, VccInfo, reader, fileVersion);
}

TBTStop::TBTStop() { ApplyTypeInfo(*this, StopInfo); }
const char* TBTStop::ClassName() const { return StopInfo.ClassName; }
void TBTStop::Reset() { prevLevel_ = 0; }
void TBTStop::SetInputNames() {
  for (TPinRec& pin : Inputs)
    pin.Name = QStringLiteral("|Stp");
}

// No front-panel window is needed: clearing SimRunning ends the run loop after
// this step, and nothing is torn down inside the step.
void TBTStop::Calculate() {
  if (TakeEdge(prevLevel_, GetInputBool(0)) != TEdge::Falling) return;
  SimRunning = false;
  if (CoreHooks().StopRequested) CoreHooks().StopRequested();
}

void TBTStop::Paint(TCanvas& canvas) {
  TGrundBT::Paint(canvas);
  PaintGlyph(*this, canvas, 35, -40, -34, "STOP");
}

void TBTStop::LoadFromStream(TReader& reader, int fileVersion) {
  LoadChecked(*this, StopInfo, reader, fileVersion);
}

void RegisterSourceClasses() {
  RegisterClass<TBTMasse>();
  RegisterClass<TBTVcc>();
  RegisterClass<TBTStop>();
}

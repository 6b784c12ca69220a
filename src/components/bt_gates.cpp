// Truth rules, symbols and pin labels of the inverter and the gates.
#include "components/bt_gates.h"

#include "components/bt_pattern.h"
#include "components/dialogs_shared.h"
#include "core/registry.h"
#include "platform/stream.h"

namespace {

// CheckRecord accepts gate records with 2 to 16 inputs.
constexpr int MinGateInputs = 2;
constexpr int MaxGateInputs = 16;

// Returns true for zero inputs, so a gate without inputs reads as an AND that is satisfied.
bool AllHigh(const TIOBauteil& c) {
  for (int i = 0; i < c.InputCount; ++i)
    if (!c.GetInputBool(i)) return false;
  return true;
}

// Returns false for zero inputs.
bool AnyHigh(const TIOBauteil& c) {
  for (int i = 0; i < c.InputCount; ++i)
    if (c.GetInputBool(i)) return true;
  return false;
}

// Gives odd parity, not "exactly one high". For example, inputs 1,0,0 give true, 1,1,0 give false
// and 1,1,1 give true.
bool OddHigh(const TIOBauteil& c) {
  bool odd = false;
  for (int i = 0; i < c.InputCount; ++i)
    odd ^= c.GetInputBool(i);
  return odd;
}

void AndGlyph(const TIOBauteil& c, TCanvas& canvas) { PaintGlyph(c, canvas, 60, -20, -30, "&"); }

// "1" with ">" over "=", which read together as the greater-or-equal sign.
void OrGlyph(const TIOBauteil& c, TCanvas& canvas) {
  PaintGlyph(c, canvas, 60, -5, -30, "1");
  PaintGlyph(c, canvas, 40, -28, -28, ">");
  PaintGlyph(c, canvas, 40, -28, -10, "=");
}

// The stroke at the output side that marks a negated output.
void NegationStroke(const TIOBauteil& c, TCanvas& canvas) {
  // The stroke is drawn red while the component is selected and in the name colour otherwise,
  // three pixels wide.
  canvas.Pen = {c.Selected ? clRed : c.NameColour, 3, psSolid, pmCopy};
  // This is the vertical middle of the body; the stroke rises 16 pixels from it.
  const int cy = c.Body.Top + c.Body.Height() / 2;
  // When mirrored, the output side is on the left, so the stroke runs from 17 pixels left of the
  // body to its left edge.
  if (c.Mirrored) {
    canvas.MoveTo(c.Body.Left - 17, cy);
    canvas.LineTo(c.Body.Left, cy - 16);
  } else {
    canvas.MoveTo(c.Body.Right + 16, cy);
    canvas.LineTo(c.Body.Right, cy - 16);
  }
}

} // namespace

// Without HasDialog the inverter offers no dialog. Its pin counts are fixed by CheckRecord.
constexpr TTypeInfo InverterInfo{.ClassName = "TBTInverter",
                                 .Prefix = "INV",
                                 .Caption = "Inverter",
                                 .Inputs = 1,
                                 .Outputs = 1,
                                 .HelpContext = 18230};

TBTInverter::TBTInverter() {
  ApplyTypeInfo(*this, InverterInfo);
  // Set here because the inverter does not derive from TBTGate, whose constructor sets the same
  // flag for the five gates.
  RecolourLevels = true;
}
const char* TBTInverter::ClassName() const { return InverterInfo.ClassName; }
// The output is written on every step, even when unchanged.
void TBTInverter::Calculate() { SetOutputBool(0, !GetInputBool(0)); }
void TBTInverter::SetInputNames() { ClearLabels(Inputs); }
void TBTInverter::SetOutputNames() { ClearLabels(Outputs); }

void TBTInverter::PaintSymbol(TCanvas& canvas) {
  PaintGlyph(*this, canvas, 48, -10, -34, "1");
  NegationStroke(*this, canvas);
}

void TBTInverter::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  // Accepts only records with exactly one input and one output.
  CheckPinCounts(*this, inputs, outputs, 1, 1, 1, recordAt);
}

void TBTGate::SetInputNames() { ClearLabels(Inputs); }
void TBTGate::SetOutputNames() { ClearLabels(Outputs); }

// An unchanged count leaves the pins and their inversion flags alone; a new
// one rebuilds the inputs with cleared flags.
void TBTGate::EditProperties() {
  int count = InputCount;
  // A cancelled dialog leaves the count and the pins untouched.
  if (EditInputCount(count)) SetInputCount(count);
}

void TBTGate::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  // Accepts records with 2 to 16 inputs and one output.
  CheckPinCounts(*this, inputs, outputs, MinGateInputs, MaxGateInputs, 1, recordAt);
}

// Each gate starts with two inputs. HasDialog provides the shared input-count dialog through
// TBTGate::EditProperties.
constexpr TTypeInfo AndInfo{.ClassName = "TBTAnd",
                            .Prefix = "AND",
                            .Caption = "AND",
                            .Inputs = 2,
                            .Outputs = 1,
                            .HelpContext = 18235,
                            .HasDialog = true};

// Runs after TBTGate's constructor, which has already set RecolourLevels.
TBTAnd::TBTAnd() { ApplyTypeInfo(*this, AndInfo); }
const char* TBTAnd::ClassName() const { return AndInfo.ClassName; }
void TBTAnd::Calculate() { SetOutputBool(0, AllHigh(*this)); }
void TBTAnd::PaintSymbol(TCanvas& canvas) { AndGlyph(*this, canvas); }

constexpr TTypeInfo NandInfo{.ClassName = "TBTNand",
                             .Prefix = "NAND",
                             .Caption = "NAND",
                             .Inputs = 2,
                             .Outputs = 1,
                             .HelpContext = 18240,
                             .HasDialog = true};

TBTNand::TBTNand() { ApplyTypeInfo(*this, NandInfo); }
const char* TBTNand::ClassName() const { return NandInfo.ClassName; }
// This is the negated AND: it is low only when every input is high.
void TBTNand::Calculate() { SetOutputBool(0, !AllHigh(*this)); }
void TBTNand::PaintSymbol(TCanvas& canvas) {
  AndGlyph(*this, canvas);
  NegationStroke(*this, canvas);
}

constexpr TTypeInfo OrInfo{.ClassName = "TBTOr",
                           .Prefix = "OR",
                           .Caption = "OR",
                           .Inputs = 2,
                           .Outputs = 1,
                           .HelpContext = 18245,
                           .HasDialog = true};

TBTOr::TBTOr() { ApplyTypeInfo(*this, OrInfo); }
const char* TBTOr::ClassName() const { return OrInfo.ClassName; }
void TBTOr::Calculate() { SetOutputBool(0, AnyHigh(*this)); }
void TBTOr::PaintSymbol(TCanvas& canvas) { OrGlyph(*this, canvas); }

constexpr TTypeInfo NorInfo{.ClassName = "TBTNor",
                            .Prefix = "NOR",
                            .Caption = "NOR",
                            .Inputs = 2,
                            .Outputs = 1,
                            .HelpContext = 18250,
                            .HasDialog = true};

TBTNor::TBTNor() { ApplyTypeInfo(*this, NorInfo); }
const char* TBTNor::ClassName() const { return NorInfo.ClassName; }
// This is the negated OR: it is high only when no input is high.
void TBTNor::Calculate() { SetOutputBool(0, !AnyHigh(*this)); }
void TBTNor::PaintSymbol(TCanvas& canvas) {
  OrGlyph(*this, canvas);
  NegationStroke(*this, canvas);
}

constexpr TTypeInfo ExorInfo{.ClassName = "TBTExor",
                             .Prefix = "EXOR",
                             .Caption = "EXOR",
                             .Inputs = 2,
                             .Outputs = 1,
                             .HelpContext = 18255,
                             .HasDialog = true};

TBTExor::TBTExor() { ApplyTypeInfo(*this, ExorInfo); }
const char* TBTExor::ClassName() const { return ExorInfo.ClassName; }
// With more than two inputs this is odd parity, as OddHigh computes.
void TBTExor::Calculate() { SetOutputBool(0, OddHigh(*this)); }
void TBTExor::PaintSymbol(TCanvas& canvas) {
  PaintGlyph(*this, canvas, 60, -5, -30, "1");
  PaintGlyph(*this, canvas, 40, -28, -20, "=");
}

// Registers the six types one by one; TBTGate itself has no ClassName and is not registered.
void RegisterGateClasses() {
  RegisterClass<TBTInverter>();
  RegisterClass<TBTAnd>();
  RegisterClass<TBTNand>();
  RegisterClass<TBTOr>();
  RegisterClass<TBTNor>();
  RegisterClass<TBTExor>();
}

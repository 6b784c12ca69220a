// Pins, their geometry and the signal rules shared by every component.
#include "core/iobauteil.h"

#include "core/frontlink.h"
#include "core/globals.h"
#include "core/segment.h"
#include "platform/stream.h"

#include <algorithm>

// With no pins yet, UpdateGeometry lays out an empty body from the default origin: rows = max(0,
// 0, 1) + 1 = 2, so Body is {300, 300, 400, 380}.
TIOBauteil::TIOBauteil() {
  IsComponent = true;
  HelpContext = 1000;
  UpdateGeometry();
}

TIOBauteil::~TIOBauteil() = default;

void TIOBauteil::Calculate() {}
void TIOBauteil::Reset() {}
void TIOBauteil::SetInputNames() {}
void TIOBauteil::SetOutputNames() {}
// Goes through the virtual Reset, so a type that overrides Reset is also reset when a run stops.
void TIOBauteil::SimStop() { Reset(); }

void TIOBauteil::CheckRecord(int, int, int64_t) const {}

// Width comes from the busier side. Up to 4 pins gives 100, 5 to 8 gives 140, and more gives 160.
// For example, 6 inputs and 2 outputs give 140.
int TIOBauteil::GetBodyWidth() const {
  const int m = std::max(InputCount, OutputCount);
  if (m < 5) return 100;
  return m <= 8 ? 140 : 160;
}

// An unconnected input reads as high, or as low when inverted. A connected inverted input is
// folded to an exact logic level. Here a value exactly at LogicThreshold counts as low and so
// inverts to LogicHigh.
Extended TIOBauteil::GetInputLevel(int i) const {
  const Extended* cell = InputCells[i];
  if (!cell) return InputInverted[i] ? LogicLow : LogicHigh;
  if (!InputInverted[i]) return *cell;
  return *cell > LogicThreshold ? LogicLow : LogicHigh;
}

// While running, a pin with a stub shows the stub's level from the last refresh. Otherwise a
// missing cell shows high, and a cell shows high from LogicThreshold up.
bool TIOBauteil::ShownHigh(const TPinRec& pin, const Extended* cell) {
  if (SimRunning && pin.Stub) return pin.Stub->ShownLevel;
  return !cell || *cell >= LogicThreshold;
}

// A shared net carries the wired OR of logic outputs, the sum of analog ones;
// every output cell of the net receives the combined value.
void TIOBauteil::WriteSharedLevel(TPinRec& pin, bool high) {
  // This output's own drive is recorded before the scan, because NetOutputs holds the pin itself.
  // With two outputs driving high and low, any is true and every cell on the net becomes high.
  StoreLevel(pin.Driven, high);
  bool any = false;
  for (const TPinRec* q : pin.NetOutputs)
    if (q->Driven > LogicThreshold) {
      any = true;
      break;
    }
  StoreLevel(*pin.Cell, any);
  for (TPinRec* q : pin.NetOutputs)
    StoreLevel(*q->Cell, any);
}

// Inversion is already applied by SetOutputValue. For example, drives of 1.5 and 2.0 put 3.5 into
// every output cell of the net.
void TIOBauteil::WriteSharedValue(TPinRec& pin, Extended v) {
  pin.Driven = v;
  Extended net = 0.0L;
  for (const TPinRec* q : pin.NetOutputs)
    net += q->Driven;
  *pin.Cell = net;
  for (TPinRec* q : pin.NetOutputs)
    *q->Cell = net;
}

// Only input pointers and drives are dropped. Each output's Cell still points into its own
// OutputCells.
void TIOBauteil::ClearNetLinks() {
  std::fill(InputCells.begin(), InputCells.end(), nullptr);
  for (TPinRec& pin : Outputs) {
    pin.NetOutputs.clear();
    pin.Driven = 0.0L;
  }
}

// The body is 40 units per row, with one row more than the busier side. Pins are spaced 40 apart
// and start round(2·rows/(n+1)) grid units down. For example, 3 inputs and 1 output give rows = 4
// and height 160, with inputs starting 2 grid units down and the output 4. The mirrored layout is
// the plain one turned half round.
void TIOBauteil::UpdateGeometry() {
  Body = {X, Y, X + GetBodyWidth(), 0};
  const int rows = std::max({InputCount, OutputCount, 1}) + 1;
  Body.Bottom = Y + 40 * rows;
  auto step = [&](int n) { return int32_t(Round(Extended(2 * rows) / Extended(n + 1)) * GridUnit); };
  auto place = [&](TPinRec& pin, int position, int step, int32_t x) {
    pin.X = x;
    pin.Y = Y + step + 40 * position;
  };
  const int inStep = InputCount > 0 ? step(InputCount) : 0;
  const int outStep = OutputCount > 0 ? step(OutputCount) : 0;
  for (int i = 0; i < InputCount; ++i) {
    if (Mirrored)
      place(Inputs[i], InputCount - 1 - i, inStep, Body.Right + 40);
    else
      place(Inputs[i], i, inStep, Body.Left - 40);
  }
  for (int j = 0; j < OutputCount; ++j) {
    if (Mirrored)
      place(Outputs[j], j, outStep, Body.Left - 40);
    else
      place(Outputs[j], OutputCount - 1 - j, outStep, Body.Right + 40);
  }
}

void TIOBauteil::SetMirrored(bool mirrored) {
  Mirrored = mirrored;
  UpdateGeometry();
}

// OnPinsChanging fires before the equality test, so even an unchanged count lets the board detach
// selected wires. A real change discards all records, cells and inversion flags, then names the
// pins E0… before the virtual SetInputNames may rename them.
void TIOBauteil::SetInputCount(int n) {
  if (OnPinsChanging) OnPinsChanging(*this);
  if (n == InputCount) return;
  InputCount = n;
  Inputs.assign(n, TPinRec{});
  for (int i = 0; i < n; ++i)
    Inputs[i].Name = QStringLiteral("E%1").arg(i);
  InputCells.assign(n, nullptr);
  InputInverted.assign(n, 0);
  SetInputNames();
  UpdateGeometry();
  if (OnPinsChanged) OnPinsChanged(*this);
}

void TIOBauteil::SetOutputCount(int n) {
  if (OnPinsChanging) OnPinsChanging(*this);
  if (n == OutputCount) return;
  OutputCount = n;
  Outputs.assign(n, TPinRec{});
  // OutputCells is sized before the loop takes its addresses. Each reassignment moves the cells,
  // so every Cell pointer is set again here.
  OutputCells.assign(n, 0.0L);
  OutputInverted.assign(n, 0);
  for (int j = 0; j < n; ++j) {
    Outputs[j].Name = QStringLiteral("A%1").arg(j);
    Outputs[j].Cell = &OutputCells[j];
  }
  SetOutputNames();
  UpdateGeometry();
  if (OnPinsChanged) OnPinsChanged(*this);
}

// The body plus 8 all round, widened by 60 on each side that has pins. For example, unmirrored
// with both inputs and outputs, the bounds reach 68 past each side of the body.
TRect TIOBauteil::GetBounds() const {
  TRect r = Body.Inflated(8);
  const bool inputsLeft = !Mirrored;
  if (InputCount > 0) (inputsLeft ? r.Left : r.Right) += inputsLeft ? -60 : 60;
  if (OutputCount > 0) (inputsLeft ? r.Right : r.Left) += inputsLeft ? 60 : -60;
  if (InputCount == 0 && OutputCount == 0) r.Left -= 60;
  return r;
}

bool TIOBauteil::HitTest(QPoint device, TCanvas& canvas) {
  return DeviceRect(canvas, GetBounds()).contains(device);
}

void TIOBauteil::MoveBy(TPoint delta) {
  X += delta.x;
  Y += delta.y;
  UpdateGeometry();
}

// Selecting also selects each pin stub not yet selected and reports it through StubSelected.
// Deselecting leaves the stubs as they are.
void TIOBauteil::SetSelected(bool selected) {
  TBauteil::SetSelected(selected);
  if (!selected) return;
  auto selectStub = [](TPinRec& pin) {
    if (pin.Stub && !pin.Stub->Selected) {
      pin.Stub->Selected = true;
      if (CoreHooks().StubSelected) CoreHooks().StubSelected(*pin.Stub);
    }
  };
  for (TPinRec& pin : Inputs)
    selectStub(pin);
  for (TPinRec& pin : Outputs)
    selectStub(pin);
}

// LoadFromStream reads back exactly this order.
void TIOBauteil::SaveToStream(TWriter& writer) {
  TBauteil::SaveToStream(writer);
  writer.WriteInteger(X);
  writer.WriteInteger(Y);
  writer.WriteInteger(InputCount);
  writer.WriteInteger(OutputCount);
  writer.WriteBoolean(Mirrored);
  for (uint8_t f : InputInverted)
    writer.WriteBoolean(f != 0);
  for (uint8_t f : OutputInverted)
    writer.WriteBoolean(f != 0);
}

void TIOBauteil::LoadFromStream(TReader& reader, int fileVersion) {
  // The position is taken before the base record, so a CheckRecord error points at the start of
  // this component's record. Counts are checked against 0..MaxPinCount and CheckRecord before any
  // pin is allocated. Records before version 3 carry no inversion flags, so all flags are cleared.
  const int64_t recordAt = reader.Stream().Position();
  TBauteil::LoadFromStream(reader, fileVersion);
  X = ReadCoordinate(reader);
  Y = ReadCoordinate(reader);
  auto readCount = [&](const char* what) {
    const int64_t at = reader.Stream().Position();
    const int32_t n = reader.ReadInteger();
    if (n < 0 || n > MaxPinCount)
      throw EStreamError(QStringLiteral("%1: %2 count %3 out of range").arg(ClassName()).arg(what).arg(n),
                         at);
    return n;
  };
  const int inputs = readCount("input");
  const int outputs = readCount("output");
  CheckRecord(inputs, outputs, recordAt);
  SetInputCount(inputs);
  SetOutputCount(outputs);
  SetMirrored(reader.ReadBoolean());
  if (fileVersion >= 3) {
    for (uint8_t& f : InputInverted)
      f = reader.ReadBoolean();
    for (uint8_t& f : OutputInverted)
      f = reader.ReadBoolean();
  } else {
    std::fill(InputInverted.begin(), InputInverted.end(), 0);
    std::fill(OutputInverted.begin(), OutputInverted.end(), 0);
  }
  UpdateGeometry();
}

// With a prefix the text reads "prefix number", a carriage return, then the caption. Without a
// prefix it is the caption alone.
QString TIOBauteil::GetInfoText() const {
  QString text;
  if (!DesignatorPrefix.isEmpty())
    text = DesignatorPrefix + QLatin1Char(' ') + QString::number(ComponentNumber) + QLatin1Char('\r');
  return text + PaletteCaption;
}

// The whole font is saved and restored, so the caller's font is untouched. Escapement is in tenths
// of a degree, so 90 becomes 900.
void TIOBauteil::TextOutRotated(TCanvas& canvas, int x, const QString& text, int angle, int y) {
  const TFont saved = canvas.Font;
  canvas.Font.Name = QStringLiteral("Arial");
  canvas.Font.Escapement = angle * 10;
  canvas.Font.Style = 0;
  canvas.TextOut(x, y, text);
  canvas.Font = saved;
}

// Starts at height 32 and shrinks until the text fits the body height minus 75, then goes one step
// smaller. If it still doesn't fit, nothing is drawn. The text runs upward, centred, with its
// baseline half a width below the centre. The font change stays on the canvas.
void TIOBauteil::PaintCaption(TCanvas& canvas, const QString& text, TColor colour) {
  canvas.Font.Name = QStringLiteral("ARIAL");
  canvas.Font.Height = 32;
  const int room = Body.Height() - 75;
  while (canvas.TextWidth(text) > room && canvas.Font.Height >= 6)
    --canvas.Font.Height;
  --canvas.Font.Height;
  canvas.Font.Color = Selected ? clRed : colour;
  const int w = canvas.TextWidth(text);
  if (w > room) return;
  const int h = canvas.TextHeight(text);
  const int cx = (Body.Left + Body.Right) / 2;
  const int cy = (Body.Top + Body.Bottom) / 2;
  canvas.Brush.Style = bsClear;
  TextOutRotated(canvas, cx - h / 2, text, 90, cy + w / 2);
}

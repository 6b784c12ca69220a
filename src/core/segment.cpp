// Wire pieces and pin stubs.
#include "core/segment.h"

#include "core/iobauteil.h"
#include "core/levelpaint.h"
#include "platform/stream.h"

#include <utility>

TSegment::TSegment() = default;

// Selection overrides level display, so a selected segment is red even while ShowLevels is on.
// Otherwise LevelColour gets ShownLevel with red and black as the two colours.
TColor TSegment::Colour() const {
  if (Selected) return clRed;
  return ShowLevels ? LevelColour(ShownLevel, clRed, clBlack) : clBlack;
}

bool TSegment::ListLevelColours() const {
  if (!IsStub()) Colour();
  return true;
}

void TSegment::Paint(TCanvas& canvas) {
  // A stub is the zero-length tip that a pin owns, and it is never drawn here.
  if (IsStub()) return;
  const TColor colour = Colour();
  canvas.Pen = {colour, 3, psSolid, pmCopy};
  canvas.MoveTo(P1.x, P1.y);
  canvas.LineTo(P2.x, P2.y);
  canvas.Pen.Width = 1;
  canvas.Brush = {colour, bsSolid};
  // Each dot's box runs from P-r to P+r+1, which is 2r+1 pixels centred on the end point; with the
  // default r = 6 that is 13 pixels.
  const int r = DotRadius;
  if (DotAtP1) canvas.Ellipse(P1.x - r, P1.y - r, P1.x + r + 1, P1.y + r + 1);
  if (DotAtP2) canvas.Ellipse(P2.x - r, P2.y - r, P2.x + r + 1, P2.y + r + 1);
}

TRect TSegment::GetBounds() const {
  // The margin of the dot radius plus 2 keeps the dots inside the bounds. With r = 6, a piece from
  // (0,0) to (0,40) gets (-8,-8,8,48).
  const int d = DotRadius + 2;
  return {std::min(P1.x, P2.x) - d, std::min(P1.y, P2.y) - d, std::max(P1.x, P2.x) + d,
          std::max(P1.y, P2.y) + d};
}

bool TSegment::HitTest(QPoint device, TCanvas& canvas) {
  return DeviceRect(canvas, GetBounds()).contains(device);
}

void TSegment::MoveBy(TPoint delta) {
  P1 = {P1.x + delta.x, P1.y + delta.y};
  P2 = {P2.x + delta.x, P2.y + delta.y};
}

static bool InSquare(TPoint centre, TPoint p) {
  // The square is 20 units wide and half-open. For a centre of (100,50), x from 90 to 109 hits and
  // x = 110 misses.
  return p.x >= centre.x - 10 && p.x < centre.x + 10 && p.y >= centre.y - 10 && p.y < centre.y + 10;
}

bool TSegment::EndpointAt(TPoint p, TPoint* endpoint) const {
  if (!IsStub()) return false;
  // The tip of an input stub is P1; the tip of an output stub is P2.
  const TPoint tip = IsInputStub ? P1 : P2;
  if (!InSquare(tip, p)) return false;
  if (endpoint) *endpoint = tip;
  return true;
}

bool TSegment::JunctionAt(TPoint p) const {
  if (!IsStub() || Owner->IsMacro) return false;
  // Macros have no junction. When not mirrored, inputs meet the body at its left edge and outputs
  // at its right edge; Mirrored swaps the two sides.
  const int32_t x = IsInputStub == Owner->Mirrored ? Owner->Body.Right : Owner->Body.Left;
  return InSquare({x, P1.y}, p);
}

void TSegment::Normalize() {
  // Puts P1 above or left of P2 and swaps the dots with the ends. ContainsPoint depends on this
  // order, because it tests strictly between P1 and P2.
  if ((P1.x == P2.x && P2.y < P1.y) || (P1.y == P2.y && P2.x < P1.x)) {
    std::swap(P1, P2);
    std::swap(DotAtP1, DotAtP2);
  }
}

bool TSegment::ContainsPoint(TPoint p) const {
  // Ends are excluded, so two pieces that share only an end point never contain each other's end.
  if (IsVertical()) return p.x == P1.x && P1.y < p.y && p.y < P2.y;
  return p.y == P1.y && P1.x < p.x && p.x < P2.x;
}

void TSegment::SaveToStream(TWriter& writer) {
  TBauteil::SaveToStream(writer);
  writer.WriteInteger(P1.x);
  writer.WriteInteger(P1.y);
  writer.WriteInteger(P2.x);
  writer.WriteInteger(P2.y);
  writer.WriteBoolean(DotAtP1);
  writer.WriteBoolean(DotAtP2);
}

void TSegment::LoadFromStream(TReader& reader, int fileVersion) {
  TBauteil::LoadFromStream(reader, fileVersion);
  // Fields are read in exactly the order SaveToStream writes them; coordinates go through
  // ReadCoordinate rather than a plain integer read.
  P1.x = ReadCoordinate(reader);
  P1.y = ReadCoordinate(reader);
  P2.x = ReadCoordinate(reader);
  P2.y = ReadCoordinate(reader);
  DotAtP1 = reader.ReadBoolean();
  DotAtP2 = reader.ReadBoolean();
}

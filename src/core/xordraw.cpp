// Overlay figures in XOR: showing, hiding or moving one asks the view to
// repaint the area concerned, and the view's paint draws it over the content.
// State changes come before the request, so a view that repaints at once
// already paints the new state.
#include "core/xordraw.h"

#include <algorithm>

namespace {

// The crosshair's lines run to the canvas's edge; its repaint area reaches past any view.
constexpr int32_t FarEdge = 1 << 24;

TColor PaletteEntry(const TColor* palette, int index) { return palette ? palette[index] : clWhite; }

// The rectangle a GDI figure from corner a to corner b covers, whatever their order.
TRect Span(TPoint a, TPoint b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

} // namespace

bool PointsEqual(TPoint a, TPoint b) { return a == b; }

void TSelector::Start(TPoint p) {
  const TRect shown = Active ? Rect : TRect{-1, -1, -1, -1};
  StartPoint = p;
  Corner1 = Corner2 = p;
  // Nothing is shown until the first move, even when the selector is used again.
  Rect = {-1, -1, -1, -1};
  Active = true;
  Square = false;
  Centred = false;
  Invalidate(shown);
}

void TSelector::MoveTo(TPoint p) {
  if (!Active) return;
  if (Square) {
    const int32_t dx = p.x - StartPoint.x, dy = p.y - StartPoint.y;
    if (dy >= dx)
      p.x += dy - dx;
    else
      p.y += dx - dy;
  }
  Corner2 = p;
  Corner1 = Centred ? TPoint{2 * StartPoint.x - p.x, 2 * StartPoint.y - p.y} : StartPoint;
  const TRect old = Rect;
  Rect = {Corner1.x, Corner1.y, Corner2.x, Corner2.y};
  Invalidate(old);
  Invalidate(Rect);
}

void TSelector::Stop() {
  if (!Active) return;
  Active = false;
  Invalidate(Rect);
}

void TSelector::Paint(TCanvas& canvas) const {
  if (Active) DrawXor(canvas, Rect);
}

void TSelector::DrawXor(TCanvas& canvas, const TRect& r) const {
  if (r.Left == -1) return;
  canvas.Brush.Style = bsClear;
  canvas.Pen = {PaletteEntry(DrawPalette, 1), 1, psDot, pmXor};
  canvas.Rectangle(r.Left - 1, r.Top - 1, r.Right + 2, r.Bottom + 2);
  canvas.Pen.Mode = pmCopy;
}

void TSelector::Invalidate(const TRect& r) const {
  if (r.Left == -1 || !OnInvalidate) return;
  OnInvalidate(Span({r.Left - 1, r.Top - 1}, {r.Right + 2, r.Bottom + 2}));
}

void TTempline::Show() {
  if (Shown) return;
  Shown = true;
  Invalidate();
}

void TTempline::Hide() {
  if (!Shown) return;
  Shown = false;
  Invalidate();
}

void TTempline::SetPoints(TPoint from, TPoint to) {
  if (from == FromPoint && to == ToPoint) return;
  if (!Shown) {
    FromPoint = from;
    ToPoint = to;
    return;
  }
  Hide();
  FromPoint = from;
  ToPoint = to;
  Show();
}

void TTempline::Paint(TCanvas& canvas) const {
  if (Shown) DrawXor(canvas);
}

void TTempline::DrawXor(TCanvas& canvas) const {
  canvas.Brush.Style = bsClear;
  canvas.Pen = {PaletteEntry(DrawPalette, 2), PenWidth, psSolid, pmXor};
  canvas.MoveTo(FromPoint.x, FromPoint.y);
  canvas.LineTo(ToPoint.x, ToPoint.y);
  canvas.Pen.Mode = pmCopy;
}

void TTempline::Invalidate() const {
  if (OnInvalidate) OnInvalidate(Span(FromPoint, ToPoint).Inflated(PenWidth));
}

void TFadenKreuz::Show() {
  if (Shown) return;
  DrawnAt = Position;
  Shown = true;
  Invalidate(DrawnAt);
}

void TFadenKreuz::Hide() {
  if (!Shown) return;
  Shown = false;
  Invalidate(DrawnAt);
}

void TFadenKreuz::Refresh() {
  Hide();
  Show();
}

void TFadenKreuz::Paint(TCanvas& canvas) const {
  if (Shown) DrawXor(canvas, DrawnAt);
}

void TFadenKreuz::DrawXor(TCanvas& canvas, TPoint p) const {
  const TRect clip = canvas.ClipRect();
  canvas.Pen = {PaletteEntry(DrawPalette, 1), 1, psSolid, pmXor};
  canvas.MoveTo(0, p.y);
  canvas.LineTo(clip.Right, p.y);
  canvas.MoveTo(p.x, 0);
  canvas.LineTo(p.x, clip.Bottom);
  canvas.Pen.Mode = pmCopy;
}

void TFadenKreuz::Invalidate(TPoint p) const {
  if (!OnInvalidate) return;
  OnInvalidate({0, p.y - 1, FarEdge, p.y + 2});
  OnInvalidate({p.x - 1, 0, p.x + 2, FarEdge});
}

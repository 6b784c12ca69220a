// Drawing of the standard component symbol.
#include "core/grundbt.h"

#include "core/globals.h"
#include "core/levelpaint.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

// While a circuit runs, nothing of a component's body changes; painted over and
// over by the level display, its gradient and texts come from a picture made
// once at the current zoom. The canvas state the drawing leaves is kept too, so
// that a type drawing on after TGrundBT::Paint finds what it would without it.
struct TGrundBT::TArtworkCache {
  // The mapping extents and pixel ratio the picture was made at. When any of them, or the body,
  // differs, the picture is made again.
  int windowExt = 0, viewportExt = 0;
  double ratio = 1; // made at the screen's pixel ratio, so it stays as sharp as drawing directly
  TRect body;
  QPoint at; // the picture's top-left, device pixels without the origin
  QImage image;
  TPen pen;
  TBrush brush;
  TFont font;
  TPoint penPos;
};

namespace {

// These helpers are shared by drawing and listing, so ListLevelColours asks LevelColour for
// exactly the colours PaintLevels will draw.
TColor PinLineColour(bool red) { return LevelColour(red, clRed, clBlack); }
TColor MarkPenColour(bool high) { return LevelColour(high, clGray, clBlack); }
TColor MarkFillColour(bool high) { return LevelColour(high, clLime, clSilver); }

} // namespace

TGrundBT::TGrundBT() = default;
TGrundBT::~TGrundBT() = default;

void TGrundBT::Paint(TCanvas& canvas) {
  // Pin strokes and labels come first. Level lines then cover those strokes, the cached body
  // artwork goes on top, and the state marks go last.
  canvas.Pen = {clBlack, 3, psSolid, pmCopy};
  canvas.Font.Name = QStringLiteral("ARIAL");
  canvas.Font.Height = 26;
  canvas.Font.Style = fsItalic;
  canvas.Font.Escapement = 0;
  for (const TPinRec& pin : Inputs)
    DrawPin(canvas, pin, true);
  for (const TPinRec& pin : Outputs)
    DrawPin(canvas, pin, false);
  canvas.Font.Style = 0;
  if (ShowLevels) DrawAllPinStates(canvas);
  PaintArtwork(canvas);
  if (ShowStates) DrawPinStates(canvas);
}

// Follows PaintLevels condition for condition and loop for loop, in the same order, so the view
// can match each listed colour to the item it recolours. With neither display on, it returns true
// with nothing listed.
bool TGrundBT::ListLevelColours() const {
  if (!RecolourLevels) return false;
  if (ShowLevels) {
    for (int i = 0; i < InputCount; ++i)
      ListPinLineColours(InputLineHigh(i));
    for (int j = 0; j < OutputCount; ++j)
      ListPinLineColours(OutputHigh(j));
  }
  if (ShowStates) {
    for (int i = 0; i < InputCount; ++i)
      ListPinStateColours(SimRunning && InputHigh(i));
    for (int j = 0; j < OutputCount; ++j)
      ListPinStateColours(SimRunning && OutputHigh(j));
  }
  return true;
}

void TGrundBT::ListPinLineColours(bool red) const { PinLineColour(red); }

void TGrundBT::ListPinStateColours(bool high) const {
  // Pen colour before fill colour, the order DrawPinState sets them in.
  MarkPenColour(high);
  MarkFillColour(high);
}

void TGrundBT::PaintLevels(TCanvas& canvas) {
  if (ShowLevels) DrawAllPinStates(canvas);
  if (ShowStates) DrawPinStates(canvas);
}

void TGrundBT::PaintSymbol(TCanvas&) {}

// Everything drawn here goes into the cached picture during a run, so none of it may change while
// the circuit runs.
void TGrundBT::DrawArtwork(TCanvas& canvas) {
  FillBody(canvas);
  canvas.Pen = {Selected ? clRed : clGray, 3, psSolid, pmCopy};
  canvas.Brush.Style = bsClear;
  canvas.Rectangle(Body);

  if (!DesignatorPrefix.isEmpty()) {
    // For example, prefix "Pin" and number 3 give "Pin3", cut to 20 characters. The text is
    // centred 30 units above the body's bottom edge.
    const QString text = (DesignatorPrefix + QString::number(ComponentNumber)).left(20);
    canvas.Font.Height = 26;
    canvas.Font.Style = fsItalic;
    canvas.Font.Color = PlainDraw ? clBlack : clGray;
    canvas.Brush.Style = bsClear;
    const int x = (Body.Left + Body.Right - canvas.TextWidth(text)) / 2;
    canvas.TextOut(x, Body.Bottom - 30, text);
  }

  for (int i = 0; i < InputCount; ++i)
    MarkPin(canvas, i, true);
  for (int j = 0; j < OutputCount; ++j)
    MarkPin(canvas, j, false);
  PaintSymbol(canvas);
}

void TGrundBT::PaintArtwork(TCanvas& canvas) {
  // Printing, the print preview and the editor draw directly: there the look may change at any time.
  if (!SimRunning || PlainDraw || !ScreenDrawing) {
    artwork_.reset();
    return DrawArtwork(canvas);
  }
  const int w = canvas.WindowExt(), v = canvas.ViewportExt();
  const QPoint origin = canvas.Origin();
  TArtworkCache* cache = artwork_.get();
  const double ratio = canvas.PixelRatio();
  // The picture is rebuilt on the first paint, after a zoom, after a change of screen ratio, or
  // when the body has moved or changed size.
  if (!cache || cache->windowExt != w || cache->viewportExt != v || cache->ratio != ratio ||
      !(cache->body == Body)) {
    artwork_ = std::make_unique<TArtworkCache>();
    cache = artwork_.get();
    cache->windowExt = w;
    cache->viewportExt = v;
    cache->ratio = ratio;
    cache->body = Body;
    // Room for the outline, bubbles, strokes beside the body and a designator wider than it.
    const TRect area{Body.Left - 120, Body.Top - 40, Body.Right + 120, Body.Bottom + 40};
    canvas.SetMapping(w, v, {});
    const QPoint a = canvas.LPtoDP({area.Left, area.Top}), b = canvas.LPtoDP({area.Right, area.Bottom});
    canvas.SetMapping(w, v, origin);
    cache->at = a;
    // At least one pixel each way, so the image is never empty.
    const QSize size(std::max(1, b.x() - a.x()), std::max(1, b.y() - a.y()));
    cache->image = ImageAtRatio(size, ratio, QImage::Format_ARGB32_Premultiplied);
    // A transparent start lets only the drawn parts cover the board.
    cache->image.fill(Qt::transparent);
    QPainter painter(&cache->image);
    painter.setRenderHints(canvas.Painter().renderHints());
    TCanvas picture(painter);
    // Shifting by -a puts the area's top-left at the picture's pixel (0,0).
    picture.SetMapping(w, v, -a);
    // Starts from the canvas's own pen, brush and font, so DrawArtwork begins in the state it
    // would have when drawing directly.
    picture.Pen = canvas.Pen;
    picture.Brush = canvas.Brush;
    picture.Font = canvas.Font;
    DrawArtwork(picture);
    cache->pen = picture.Pen;
    cache->brush = picture.Brush;
    cache->font = picture.Font;
    cache->penPos = picture.PenPos();
  }
  canvas.Painter().drawImage(origin + cache->at, cache->image);
  // Restoring the state the drawing left, pen position included, means code painting after
  // TGrundBT::Paint sees no difference from direct drawing.
  canvas.Pen = cache->pen;
  canvas.Brush = cache->brush;
  canvas.Font = cache->font;
  canvas.MoveTo(cache->penPos.x, cache->penPos.y);
}

void TGrundBT::FillBody(TCanvas& canvas) {
  if (GradientBodies) {
    canvas.GradientFillH(Body, GradientLeft, GradientRight);
  } else {
    canvas.Brush = {clWhite, bsSolid};
    canvas.FillRect(Body);
  }
}

// A component with a front-panel element gets the fourth palette colour; every other component
// gets the third.
TBrush TGrundBT::CreateBodyBrush() const { return {Element ? AppPalette[3] : AppPalette[2], bsSolid}; }

void TGrundBT::DrawPin(TCanvas& canvas, const TPinRec& pin, bool isInput) {
  // For example, a selected but unconnected pin gets a silver stroke, a red label and a gray fill.
  // PlainDraw overrides everything with black.
  TColor pen = Selected ? clRed : clBlack;
  TColor label = pin.Connected ? clMaroon : clSilver;
  if (Selected) label = clRed;
  TColor brush = pin.Connected ? pen : clGray;
  if (!pin.Connected) pen = clSilver;
  if (PlainDraw) pen = brush = label = clBlack;
  canvas.Pen.Color = pen;
  canvas.Brush = {brush, bsSolid};
  const bool left = IsLeftSide(isInput);
  canvas.MoveTo(pin.X, pin.Y);
  // A 40-unit stroke from the pin point; IsLeftSide decides its direction.
  canvas.LineTo(pin.X + (left ? 40 : -40), pin.Y);
  canvas.Font.Color = label;
  // Left labels end 6 units before the body's left edge; right labels start 6 units after its
  // right edge.
  const int x = left ? Body.Left - 6 - canvas.TextWidth(pin.Name) : Body.Right + 6;
  DrawPinLabel(canvas, x, pin.Name, pin.Y - 26);
}

// A leading '/' draws a bar over the rest of the text. A leading '|' then draws a stroke with a
// downward arrowhead. Pen and brush are restored at the end.
void TGrundBT::DrawPinLabel(TCanvas& canvas, int x, const QString& name, int y) {
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const bool leftOfBody = x < Body.Left;
  QString text = name;
  if (text.startsWith(QLatin1Char('/'))) {
    text.remove(0, 1);
    // A left label was placed by its full width including the slash. Moving right by the slash's
    // width keeps the shortened text ending in the same place.
    if (leftOfBody) x += canvas.TextWidth(QStringLiteral("/"));
    canvas.Pen = {canvas.Font.Color, 2, psSolid, pmCopy};
    canvas.MoveTo(x + 3, y - 1);
    canvas.LineTo(x + canvas.TextWidth(text) - 1, y - 1);
  }
  if (text.startsWith(QLatin1Char('|'))) {
    text.remove(0, 1);
    int ax;
    // Left of the body the arrow follows the text, beside the body. Right of the body it comes
    // first, and the text moves 12 units right.
    if (leftOfBody) {
      x = x + canvas.TextWidth(QStringLiteral("/")) - 12;
      ax = x + canvas.TextWidth(text) + 5;
    } else {
      ax = x + 4;
      x += 12;
    }
    // For example, a text height of 30 gives h = 14: the stroke runs from y+7 to y+21 and the
    // arrow tip is at y+23.
    const int h = canvas.TextHeight(text) - 16;
    canvas.Pen = {canvas.Font.Color, 2, psSolid, pmCopy};
    canvas.MoveTo(ax + 3, y + 7);
    canvas.LineTo(ax + 3, y + 7 + h);
    canvas.Pen.Width = 1;
    canvas.Brush = {canvas.Font.Color, bsSolid};
    canvas.Polygon({{ax - 1, y + 5 + h}, {ax + 3, y + 9 + h}, {ax + 7, y + 5 + h}});
  }
  canvas.Brush.Style = bsClear;
  canvas.TextOut(x, y, text);
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
}

void TGrundBT::MarkPin(TCanvas& canvas, int index, bool isInput) {
  // Only inverted pins get the bubble: a white circle of radius 10, outlined in red and centred on
  // the body edge at the pin's height.
  if (!(isInput ? InputInverted[index] : OutputInverted[index])) return;
  const TPinRec& pin = isInput ? Inputs[index] : Outputs[index];
  const int x = IsLeftSide(isInput) ? Body.Left : Body.Right;
  canvas.Pen = {clRed, 2, psSolid, pmCopy};
  canvas.Brush = {clWhite, bsSolid};
  canvas.Ellipse(x - 10, pin.Y - 10, x + 10, pin.Y + 10);
}

void TGrundBT::DrawClockMark(TCanvas& canvas, int inputIndex) {
  canvas.Pen = {Selected ? clRed : clBlack, 3, psSolid, pmCopy};
  // A wedge 20 units into the body from the input's edge, reaching 10 units up and down. Mirroring
  // moves it to the right edge, pointing left.
  const int x = Mirrored ? Body.Right : Body.Left;
  const int d = Mirrored ? -20 : 20;
  const int y = Inputs[inputIndex].Y;
  canvas.MoveTo(x, y - 10);
  canvas.LineTo(x + d, y);
  canvas.LineTo(x, y + 10);
}

void TGrundBT::DrawPinLine(TCanvas& canvas, const TPinRec& pin, bool isInput, bool red) {
  canvas.Pen = {PinLineColour(red), 3, psSolid, pmCopy};
  canvas.MoveTo(pin.X, pin.Y);
  canvas.LineTo(pin.X + (IsLeftSide(isInput) ? 40 : -40), pin.Y);
}

bool TGrundBT::InputHigh(int i) const { return ShownHigh(Inputs[i], InputCells[i]); }

bool TGrundBT::InputLineHigh(int i) const {
  // A macro pin's line shows high only when its input has a cell. Other components leave that to
  // ShownHigh. The line is never high outside a run.
  return SimRunning && (InputCells[i] || !IsMacroPin) && ShownHigh(Inputs[i], InputCells[i]);
}

bool TGrundBT::OutputHigh(int j) const { return ShownHigh(Outputs[j], &OutputCells[j]); }

void TGrundBT::DrawAllPinStates(TCanvas& canvas) {
  for (int i = 0; i < InputCount; ++i)
    DrawPinLine(canvas, Inputs[i], true, InputLineHigh(i));
  for (int j = 0; j < OutputCount; ++j)
    DrawPinLine(canvas, Outputs[j], false, OutputHigh(j));
}

void TGrundBT::DrawPinStates(TCanvas& canvas) {
  for (int i = 0; i < InputCount; ++i)
    DrawPinState(canvas, Inputs[i], true, SimRunning && InputHigh(i));
  for (int j = 0; j < OutputCount; ++j)
    DrawPinState(canvas, Outputs[j], false, SimRunning && OutputHigh(j));
}

void TGrundBT::DrawPinState(TCanvas& canvas, const TPinRec& pin, bool isInput, bool high) {
  // A triangle spanning 7 units each way around the body edge, with its tip pointing right, or
  // left when mirrored.
  const int d = Mirrored ? -7 : 7;
  const int edge = IsLeftSide(isInput) ? Body.Left : Body.Right;
  canvas.Pen = {MarkPenColour(high), 1, psSolid, pmCopy};
  canvas.Brush = {MarkFillColour(high), bsSolid};
  canvas.Polygon({{edge - d, pin.Y - d}, {edge + d, pin.Y}, {edge - d, pin.Y + d}});
}

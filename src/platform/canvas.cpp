// GDI drawing rules on QPainter: every coordinate is mapped to device pixels
// first, so edges, pen widths and XOR areas land on the pixels GDI would touch.
#include "platform/canvas.h"

#include "platform/pascal.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

QPainter::CompositionMode RasterOp(TPenMode mode) {
  switch (mode) {
  case pmNot:
    return QPainter::RasterOp_NotDestination;
  case pmXor:
    return QPainter::RasterOp_SourceXorDestination;
  case pmNotXor:
    return QPainter::RasterOp_NotSourceXorDestination;
  case pmCopy:
    break;
  }
  return QPainter::CompositionMode_SourceOver;
}

Qt::PenStyle QtPenStyle(TPenStyle style) {
  switch (style) {
  case psDash:
    return Qt::DashLine;
  case psDot:
    return Qt::DotLine;
  case psDashDot:
    return Qt::DashDotLine;
  case psDashDotDot:
    return Qt::DashDotDotLine;
  case psClear:
    return Qt::NoPen;
  case psSolid:
  case psInsideFrame:
    break;
  }
  return Qt::SolidLine;
}

Qt::BrushStyle QtBrushStyle(TBrushStyle style) {
  switch (style) {
  case bsClear:
    return Qt::NoBrush;
  case bsHorizontal:
    return Qt::HorPattern;
  case bsVertical:
    return Qt::VerPattern;
  case bsFDiagonal:
    return Qt::FDiagPattern;
  case bsBDiagonal:
    return Qt::BDiagPattern;
  case bsCross:
    return Qt::CrossPattern;
  case bsDiagCross:
    return Qt::DiagCrossPattern;
  case bsSolid:
    break;
  }
  return Qt::SolidPattern;
}

// The device the engine draws on: a widget's window, or the image a widget is rendered into.
const QPaintDevice* EngineDevice(const QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  return engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
}

// A thin pen at a pixel ratio runs through the centres of the painter's pixels.
constexpr QPointF PixelCentre{0.5, 0.5};

bool IsDashed(TPenStyle style) { return style >= psDash && style <= psDashDotDot; }

QRect Normalized(int left, int top, int right, int bottom) {
  return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
               QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

} // namespace

QImage ImageAtRatio(QSize size, double ratio, QImage::Format format) {
  QImage image(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)), format);
  image.setDevicePixelRatio(ratio);
  return image;
}

TRect TRect::United(const TRect& r) const {
  if (r.Width() <= 0 || r.Height() <= 0) return *this;
  if (Width() <= 0 || Height() <= 0) return r;
  return {std::min(Left, r.Left), std::min(Top, r.Top), std::max(Right, r.Right), std::max(Bottom, r.Bottom)};
}

TCanvas::TCanvas(QPainter& painter) : painter_(painter) {
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setBackgroundMode(Qt::TransparentMode); // hatch gaps show what lies below, as on a canvas
  // Qt scales the painter by the ratio of the device it draws on, which for a
  // widget rendered into another device is that device's, not the widget's.
  if (const QPaintDevice* target = EngineDevice(painter_); target && target->devType() != QInternal::Printer)
    ratio_ = std::max(1.0, target->devicePixelRatio());
  hadClip_ = painter_.hasClipping();
  if (hadClip_) initialClip_ = painter_.clipRegion();
}

TCanvas::~TCanvas() { painter_.restore(); }

void TCanvas::SetMapping(int windowExt, int viewportExt, QPoint origin) {
  if (windowExt <= 0 || viewportExt <= 0) {
    ResetMapping();
    return;
  }
  windowExt_ = windowExt;
  viewportExt_ = viewportExt;
  origin_ = origin;
}

void TCanvas::ResetMapping() {
  windowExt_ = viewportExt_ = 1;
  origin_ = {};
}

QPoint TCanvas::LPtoDP(TPoint p) const {
  return {origin_.x() + int(Round(Extended(p.x) * viewportExt_ / windowExt_)),
          origin_.y() + int(Round(Extended(p.y) * viewportExt_ / windowExt_))};
}

TPoint TCanvas::DPtoLP(QPoint p) const {
  return {int32_t(Round(Extended(p.x() - origin_.x()) * windowExt_ / viewportExt_)),
          int32_t(Round(Extended(p.y() - origin_.y()) * windowExt_ / viewportExt_))};
}

int TCanvas::DeviceLength(int logical) const {
  return int(Round(Extended(logical) * viewportExt_ / windowExt_));
}

int TCanvas::LogicalLength(double device) const {
  return int(Round(Extended(device) * windowExt_ / viewportExt_));
}

// Device pixels [left, right) x [top, bottom) of a logical rectangle; empty when inverted.
QRect TCanvas::DeviceRect(int left, int top, int right, int bottom) const {
  const QPoint a = LPtoDP({left, top});
  const QPoint b = LPtoDP({right, bottom});
  return QRect(a, QPoint(b.x() - 1, b.y() - 1));
}

TRect TCanvas::ClipRect() const {
  // The system clip of a widget lies in the pixels of the device the engine draws
  // on (its window, at the window's pixel ratio), as does that device's size.
  const QPaintEngine* engine = painter_.paintEngine();
  const QPaintDevice* target = EngineDevice(painter_);
  QRectF area(0, 0, target->width(), target->height());
  if (engine && !engine->systemClip().isEmpty())
    area = area.intersected(QRectF(engine->systemClip().boundingRect()));
  area = painter_.deviceTransform().inverted().mapRect(area);
  if (painter_.hasClipping()) area = area.intersected(painter_.clipBoundingRect());
  // Rounded outwards: a caller skipping what lies outside must never skip a visible pixel.
  auto toLogical = [this](double device, int origin, bool up) {
    const double v = (device - origin) * windowExt_ / viewportExt_;
    return int32_t(up ? std::ceil(v) : std::floor(v));
  };
  return {toLogical(area.left(), origin_.x(), false), toLogical(area.top(), origin_.y(), false),
          toLogical(area.right(), origin_.x(), true), toLogical(area.bottom(), origin_.y(), true)};
}

void TCanvas::SetClipRect(const TRect& logical) {
  const QRect device = DeviceRect(logical.Left, logical.Top, logical.Right, logical.Bottom);
  if (hadClip_) {
    painter_.setClipRegion(initialClip_);
    painter_.setClipRect(device, Qt::IntersectClip);
  } else {
    painter_.setClipRect(device, Qt::ReplaceClip);
  }
}

void TCanvas::ClearClip() {
  if (hadClip_)
    painter_.setClipRegion(initialClip_);
  else
    painter_.setClipping(false);
}

int TCanvas::PenDeviceWidth() const { return Pen.Width <= 1 ? 1 : std::max(1, DeviceLength(Pen.Width)); }

void TCanvas::ApplyPen() {
  const int width = PenDeviceWidth();
  QPen pen(ToQColor(Pen.Color));
  pen.setStyle(QtPenStyle(Pen.Style));
  if (ThinScaledPen()) {
    // As wide as one pixel of the painter, not of the screen, as the wider pens are.
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
  } else if (width <= 1) {
    // A cosmetic pen with flat caps leaves out the end pixel of a line, as GDI does.
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
  } else {
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  }
  painter_.setPen(pen);
  painter_.setCompositionMode(RasterOp(Pen.Mode));
}

void TCanvas::ApplyBrush() { painter_.setBrush(QBrush(ToQColor(Brush.Color), QtBrushStyle(Brush.Style))); }

void TCanvas::ApplyFont() {
  const int height = std::max(1, DeviceLength(Font.Height));
  if (appliedHeight_ == height && appliedFont_ == Font) {
    painter_.setFont(font_);
    return;
  }
  QFont font(Font.Name);
  font.setBold(Font.Style & fsBold);
  font.setItalic(Font.Style & fsItalic);
  font.setUnderline(Font.Style & fsUnderline);
  font.setStrikeOut(Font.Style & fsStrikeOut);
  // The stored height is the character cell; Qt sizes the em, so scale by the font's own ratio.
  font.setPixelSize(height);
  const double cell = QFontMetricsF(font, painter_.device()).height();
  if (cell > 0) font.setPixelSize(std::max(1, int(Round(Extended(height) * height / cell))));
  font_ = font;
  appliedFont_ = Font;
  appliedHeight_ = height;
  painter_.setFont(font_);
}

void TCanvas::MoveTo(int x, int y) { pos_ = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  if (Pen.Style != psClear) {
    ApplyPen();
    const QPoint a = LPtoDP(pos_), b = LPtoDP({x, y});
    if (!ThinScaledPen()) {
      painter_.drawLine(a, b);
    } else if (a != b && !IsDashed(Pen.Style) && (a.x() == b.x() || a.y() == b.y())) {
      // The pixels a cosmetic pen covers at a ratio of 1, from the lower end up to
      // the higher one, filled as rectangles are: wires meet the outlines of the
      // bodies at any ratio.
      const QRect span(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(1, std::abs(b.x() - a.x())),
                       std::max(1, std::abs(b.y() - a.y())));
      painter_.fillRect(span, QBrush(ToQColor(Pen.Color)));
    } else if (a != b) {
      // Through the pixel centres across the line; along it, between the two ends.
      const QPointF along = QPointF(b - a) / QLineF(a, b).length();
      const QPointF across = PixelCentre - along * QPointF::dotProduct(PixelCentre, along);
      painter_.drawLine(QPointF(a) + across, QPointF(b) + across);
    }
  }
  pos_ = {x, y};
}

// Fills `outer` less `inner` with four bands that never overlap, so XOR touches each pixel once.
void TCanvas::FillBands(const QRect& outer, const QRect& inner, const QBrush& brush) {
  if (inner.isEmpty()) {
    painter_.fillRect(outer, brush);
    return;
  }
  painter_.fillRect(QRect(QPoint(outer.left(), outer.top()), QPoint(outer.right(), inner.top() - 1)), brush);
  painter_.fillRect(QRect(QPoint(outer.left(), inner.bottom() + 1), QPoint(outer.right(), outer.bottom())),
                    brush);
  painter_.fillRect(QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())),
                    brush);
  painter_.fillRect(QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom())),
                    brush);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  const QPoint a = LPtoDP({left, top});
  const QPoint b = LPtoDP({right, bottom});
  const QRect box = Normalized(a.x(), a.y(), b.x(), b.y());
  if (box.isEmpty()) return;
  ApplyPen();
  QRect interior = box;
  if (Pen.Style != psClear && IsDashed(Pen.Style)) {
    painter_.setBrush(Qt::NoBrush);
    if (ThinScaledPen())
      painter_.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    else
      painter_.drawRect(box.adjusted(0, 0, -1, -1));
    interior = box.adjusted(1, 1, -1, -1);
  } else if (Pen.Style != psClear) {
    // A wide pen straddles the outline, except an inside-frame pen, which stays within the box.
    const int width = PenDeviceWidth();
    const int out = Pen.Style == psInsideFrame ? 0 : (width - 1) / 2;
    const QRect outer = box.adjusted(-out, -out, width - 1 - out, width - 1 - out);
    interior = outer.adjusted(width, width, -width, -width);
    FillBands(outer, interior, QBrush(ToQColor(Pen.Color)));
  }
  if (Brush.Style != bsClear && !interior.isEmpty()) {
    ApplyBrush();
    painter_.fillRect(interior, painter_.brush());
  }
}

void TCanvas::FillRect(const TRect& r) {
  const QRect device = DeviceRect(r.Left, r.Top, r.Right, r.Bottom);
  if (Brush.Style == bsClear || device.isEmpty()) return;
  ApplyBrush();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.fillRect(device, painter_.brush());
}

void TCanvas::FrameRect(const TRect& r) {
  const QRect device = DeviceRect(r.Left, r.Top, r.Right, r.Bottom);
  if (Brush.Style == bsClear || device.isEmpty()) return;
  ApplyBrush();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  const int width = std::max(1, DeviceLength(1));
  FillBands(device, device.adjusted(width, width, -width, -width), painter_.brush());
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  const QPoint a = LPtoDP({left, top});
  const QPoint b = LPtoDP({right, bottom});
  const QRect box = Normalized(a.x(), a.y(), b.x(), b.y());
  if (box.isEmpty()) return;
  ApplyPen();
  ApplyBrush();
  // An outline runs through pixel centres, so the last pixels inside the box are the ones it touches.
  if (Pen.Style == psClear)
    painter_.drawEllipse(QRectF(box));
  else
    painter_.drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  QPolygon device;
  device.reserve(qsizetype(points.size()));
  for (const TPoint& p : points)
    device << LPtoDP(p);
  ApplyPen();
  ApplyBrush();
  if (Pen.Style != psClear && ThinScaledPen())
    painter_.drawPolygon(QPolygonF(device).translated(PixelCentre), Qt::OddEvenFill);
  else
    painter_.drawPolygon(device, Qt::OddEvenFill);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.size() < 2 || Pen.Style == psClear) return;
  QPolygon device;
  device.reserve(qsizetype(points.size()));
  for (const TPoint& p : points)
    device << LPtoDP(p);
  ApplyPen();
  painter_.setBrush(Qt::NoBrush);
  if (ThinScaledPen()) {
    // Both end pixels, as a cosmetic pen at a ratio of 1 covers them.
    QPen pen = painter_.pen();
    pen.setCapStyle(Qt::SquareCap);
    painter_.setPen(pen);
    painter_.drawPolyline(QPolygonF(device).translated(PixelCentre));
  } else {
    painter_.drawPolyline(device);
  }
}

void TCanvas::TextOut(int x, int y, const QString& text) {
  ApplyFont();
  const QFontMetricsF metrics(font_, painter_.device());
  painter_.save();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.translate(LPtoDP({x, y}));
  if (Font.Escapement != 0) painter_.rotate(-Font.Escapement / 10.0); // counter-clockwise on screen
  // Only a solid brush makes the text opaque; hatched and clear brushes leave the background.
  if (Brush.Style == bsSolid)
    painter_.fillRect(QRectF(0, 0, metrics.horizontalAdvance(text), metrics.height()), ToQColor(Brush.Color));
  painter_.setPen(ToQColor(Font.Color));
  painter_.drawText(QPointF(0, metrics.ascent()), text);
  painter_.restore();
  pos_ = {x + LogicalLength(metrics.horizontalAdvance(text)), y};
}

int TCanvas::TextWidth(const QString& text) {
  ApplyFont();
  return LogicalLength(QFontMetricsF(font_, painter_.device()).horizontalAdvance(text));
}

// The cell height, whatever the text, as GDI's text extent gives it.
int TCanvas::TextHeight(const QString&) {
  ApplyFont();
  return LogicalLength(QFontMetricsF(font_, painter_.device()).height());
}

namespace {

// Colour `step` of `steps` between the two ends; the last step is `to` exactly.
QColor Blend(TColor from, TColor to, int step, int steps) {
  const TColor a = ColorToRGB(from), b = ColorToRGB(to);
  const Extended t = steps > 1 ? Extended(step) / (steps - 1) : 0;
  auto mix = [t](int x, int y) { return int(Round(x + (y - x) * t)); };
  return QColor(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                mix(GetBValue(a), GetBValue(b)));
}

} // namespace

void TCanvas::GradientFillH(const TRect& r, TColor from, TColor to) {
  const QRect device = DeviceRect(r.Left, r.Top, r.Right, r.Bottom);
  if (device.isEmpty()) return;
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (int i = 0; i < device.width(); ++i)
    painter_.fillRect(QRect(device.left() + i, device.top(), 1, device.height()),
                      Blend(from, to, i, device.width()));
}

void TCanvas::GradientFillV(const TRect& r, TColor from, TColor to) {
  const QRect device = DeviceRect(r.Left, r.Top, r.Right, r.Bottom);
  if (device.isEmpty()) return;
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (int i = 0; i < device.height(); ++i)
    painter_.fillRect(QRect(device.left(), device.top() + i, device.width(), 1),
                      Blend(from, to, i, device.height()));
}

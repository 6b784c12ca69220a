// A canvas with the GDI behaviour the drawing code expects, over QPainter:
// pen, brush and font objects, a current position, rectangles whose right and
// bottom edges are exclusive, XOR pen modes, clipping and isotropic mapping.
// It draws onto a widget, a QImage (tests) or a QPrinter alike.
#pragma once

#include "platform/color.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <vector>

class QBrush;
class QPainter;

struct TPoint {
  int32_t x = 0, y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// GDI rectangle: Right and Bottom are exclusive.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool Contains(TPoint p) const { return p.x >= Left && p.x < Right && p.y >= Top && p.y < Bottom; }
  bool Intersects(const TRect& r) const {
    return Left < r.Right && r.Left < Right && Top < r.Bottom && r.Top < Bottom;
  }
  TRect Inflated(int32_t d) const { return {Left - d, Top - d, Right + d, Bottom + d}; }
  TRect United(const TRect& r) const;
  friend bool operator==(const TRect&, const TRect&) = default;
};

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode : uint8_t { pmCopy, pmNot, pmXor, pmNotXor };
enum TBrushStyle : uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TPen {
  TColor Color = clBlack;
  int Width = 1; // logical units; 1 is one pixel of the painter, however the mapping scales
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TFont {
  QString Name = QStringLiteral("Arial");
  int Height = 13;   // character cell height in logical units
  uint8_t Style = 0; // TFontStyle bits
  TColor Color = clBlack;
  int Escapement = 0; // text angle in tenths of a degree, counter-clockwise
  friend bool operator==(const TFont&, const TFont&) = default;
};

// An image of `size` pixels of a painter at `ratio` screen pixels each, made in
// the screen's pixels so that what is drawn on it is as sharp as on the screen.
QImage ImageAtRatio(QSize size, double ratio, QImage::Format format);

class TCanvas {
public:
  explicit TCanvas(QPainter& painter);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;

  QPainter& Painter() { return painter_; }
  // Screen pixels per pixel of the painter (2 on a screen scaled to 200 %); 1 on a printer.
  double PixelRatio() const { return ratio_; }

  // Isotropic mapping: `windowExt` logical units span `viewportExt` device pixels;
  // logical (0,0) lies at device `origin`.
  void SetMapping(int windowExt, int viewportExt, QPoint origin = {});
  void ResetMapping();
  int WindowExt() const { return windowExt_; }
  int ViewportExt() const { return viewportExt_; }
  QPoint Origin() const { return origin_; }
  QPoint LPtoDP(TPoint p) const;
  TPoint DPtoLP(QPoint p) const;
  // The clip rectangle in logical units (the whole device when nothing clips).
  TRect ClipRect() const;
  void SetClipRect(const TRect& logical);
  void ClearClip();

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  TPoint PenPos() const { return pos_; }
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void FillRect(const TRect& r);  // brush only, no outline
  void FrameRect(const TRect& r); // one-unit frame in the brush colour
  void Ellipse(int left, int top, int right, int bottom);
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  // Text with its top-left at (x, y); the background is filled with the brush
  // unless the brush is clear. Honours the font's escapement.
  void TextOut(int x, int y, const QString& text);
  int TextWidth(const QString& text);
  int TextHeight(const QString& text);
  // Horizontal linear gradient over the rectangle, `from` at the left edge.
  void GradientFillH(const TRect& r, TColor from, TColor to);
  // Vertical linear gradient, `from` at the top edge.
  void GradientFillV(const TRect& r, TColor from, TColor to);

private:
  void ApplyPen();
  void ApplyBrush();
  void ApplyFont();
  QRect DeviceRect(int left, int top, int right, int bottom) const;
  int DeviceLength(int logical) const;
  int LogicalLength(double device) const;
  int PenDeviceWidth() const;
  bool ThinScaledPen() const { return ratio_ != 1 && PenDeviceWidth() <= 1; }
  void FillBands(const QRect& outer, const QRect& inner, const QBrush& brush);
  QPainter& painter_;
  TPoint pos_;
  int windowExt_ = 1, viewportExt_ = 1;
  QPoint origin_;
  double ratio_ = 1;
  bool hadClip_ = false;
  QRegion initialClip_; // the caller's clip, kept under our own
  TFont appliedFont_;   // the font that font_ was made for, at appliedHeight_ device pixels
  int appliedHeight_ = -1;
  QFont font_;
};

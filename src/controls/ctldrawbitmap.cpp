// Bitmap drawing procedures: masks, the disabled looks of glyphs, and the central
// CtlDrawBitmapEx with its centred, stretched, tiled and transparent transfers.
// A masked transfer keeps the target wherever the mask is white.
#include "controls/ctldraw.h"

#include "controls/ctldrawstate.h"
#include "controls/ctlutils.h"

#include <QPainter>

namespace {

// The alpha is forced opaque so the value compares equal to pixels read from RGB32 images.
QRgb Rgb(TColor color) { return ToQColor(color).rgb() | 0xFF000000u; }

// Only the RGB part is compared, so white matches however pixel() reports alpha, including for
// monochrome masks that return colour-table entries.
bool MaskWhite(const QImage& mask, int x, int y) { return (mask.pixel(x, y) & RGB_MASK) == 0xFFFFFF; }

// The image with the white pixels of the mask made see-through.
QImage ApplyMask(const QImage& image, const QImage& mask) {
  // Masked pixels become 0, transparent black in ARGB32; the loops stop at the smaller of the two
  // sizes, so parts the mask does not cover stay opaque.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height() && y < mask.height(); ++y)
    for (int x = 0; x < out.width() && x < mask.width(); ++x)
      if (MaskWhite(mask, x, y)) out.setPixel(x, y, 0);
  return out;
}

QImage MonoImage(int w, int h) {
  QImage mask(w, h, QImage::Format_Mono);
  // Index 0 is black and index 1 white; filling with 0 starts a mask with nothing transparent.
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(0);
  return mask;
}

} // namespace

void CtlClearBitmap(QImage& bitmap, const TRect& rect, TColor color) {
  // Replaces the bitmap with a new one of the rectangle's size; a negative width or height becomes
  // 0 and gives a null image.
  bitmap = QImage(std::max(rect.Width(), 0), std::max(rect.Height(), 0), QImage::Format_RGB32);
  bitmap.fill(ToQColor(color));
}

TColor CtlBitmapTransparentColor(const QImage& bitmap) {
  if (bitmap.isNull()) return clNone;
  return FromQColor(QColor(bitmap.pixel(0, bitmap.height() - 1)));
}

void CtlMakeDisabledGlyph(QImage& dest, const QImage& source) {
  dest = source.convertToFormat(QImage::Format_RGB32);
  if (dest.isNull()) return;
  // The top-left pixel is the background; the average of r + g + b over all other pixels is the
  // reference brightness, and 200 when every pixel is background.
  const QRgb transparent = dest.pixel(0, 0);
  int64_t sum = 0, count = 0;
  for (int y = 0; y < dest.height(); ++y)
    for (int x = 0; x < dest.width(); ++x)
      if (const QRgb c = dest.pixel(x, y); c != transparent) {
        sum += qRed(c) + qGreen(c) + qBlue(c);
        ++count;
      }
  const int64_t m = count ? sum / count : 200;
  const QRgb highlight = Rgb(clBtnHighlight), shadow = Rgb(clBtnShadow);
  for (int y = 0; y < dest.height(); ++y)
    for (int x = 0; x < dest.width(); ++x) {
      const QRgb c = dest.pixel(x, y);
      if (c == transparent) continue;
      const int s = qRed(c) + qGreen(c) + qBlue(c);
      QRgb out = qRgb(0, 0, 0);
      // The thresholds follow that average: with m 300, a sum above 650 turns white, above 350
      // highlight, above 150 shadow, and anything else black.
      if (s > m + 350)
        out = qRgb(255, 255, 255);
      else if (s > m + 50)
        out = highlight;
      else if (s > m - 150)
        out = shadow;
      dest.setPixel(x, y, out);
    }
}

QImage CtlMakeMask(const QImage& source, TColor maskColor) {
  QImage mask = MonoImage(source.width(), source.height());
  // Pixels count as masked only on an exact RGB match; alpha is ignored.
  const QRgb key = Rgb(maskColor) & RGB_MASK;
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x)
      if ((source.pixel(x, y) & RGB_MASK) == key) mask.setPixel(x, y, 1);
  return mask;
}

void CtlMakeMaskAndImage(const QImage& source, TColor transparentColor, QImage& mask, QImage& image) {
  mask = CtlMakeMask(source, transparentColor);
  image = source.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (MaskWhite(mask, x, y)) image.setPixel(x, y, qRgb(0, 0, 0));
}

TRect CtlDrawBitmapEx(TCanvas& canvas, const TRect& target, const QImage& bitmap, const QImage* mask,
                      TColor transparentColor, uint16_t flags, const TRect& source) {
  if (target.Width() <= 0 || target.Height() <= 0 || bitmap.isNull()) return {};
  // An empty source means the whole bitmap; a source is clipped to the bitmap, and one lying
  // wholly outside it leaves an empty part, so nothing is drawn.
  const QRect part =
      source.Width() > 0 && source.Height() > 0
          ? QRect(source.Left, source.Top, source.Width(), source.Height()).intersected(bitmap.rect())
          : bitmap.rect();
  const int bw = part.width(), bh = part.height();
  if (bw <= 0 || bh <= 0) return {};
  const int tw = target.Width(), th = target.Height();

  TRect area{target.Left, target.Top, target.Left + bw, target.Top + bh};
  int columns = 1, rows = 1;
  if (flags & dbCenter) {
    // A bitmap larger than the target is centred too, starting left of or above the target.
    area = {target.Left + (tw - bw) / 2, target.Top + (th - bh) / 2, 0, 0};
    area.Right = area.Left + bw;
    area.Bottom = area.Top + bh;
  } else if (flags & dbStretch) {
    area = target;
    // This branch is taken only when every bit of dbKeepAspect is set; otherwise dbKeepWidth and
    // dbKeepHeight are tested.
    if ((flags & dbKeepAspect) == dbKeepAspect)
      CtlFitRectAspect({0, 0, bw, bh}, target, area);
    else if (flags & dbKeepWidth)
      area.Bottom = area.Top + int(Round(Extended(tw) / bw * bh));
    else if (flags & dbKeepHeight)
      area.Right = area.Left + int(Round(Extended(th) / bh * bw));
  } else if (flags & dbTile) {
    // One tile more than fits in each direction, so the last ones reach past the target; a 50-wide
    // target and a 16-wide bitmap give 4 columns, 64 pixels.
    columns = tw / bw + 1;
    rows = th / bh + 1;
  }

  // The picture to transfer, see-through where the transfer leaves the target.
  QImage picture = bitmap.copy(part);
  // The first match wins: dbSelfDraw keeps the bitmap's own alpha, a given non-null mask comes
  // next, then the colour key, and otherwise the picture is drawn opaque.
  if (flags & dbSelfDraw)
    picture = picture.convertToFormat(QImage::Format_ARGB32);
  else if ((flags & dbTransparentMask) && mask && !mask->isNull())
    picture = ApplyMask(picture, mask->copy(part));
  else if (flags & dbTransparentColor)
    picture = ApplyMask(picture, CtlMakeMask(picture, transparentColor));
  else
    picture = picture.convertToFormat(QImage::Format_RGB32);

  TCtlCanvasState state(canvas);
  QPainter& painter = canvas.Painter();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false); // colour on colour, no blending
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const TRect tile{area.Left + column * bw, area.Top + row * bh, area.Right + column * bw,
                       area.Bottom + row * bh};
      // Each tile is drawn into a rectangle the size of the area, so a stretched picture is scaled
      // to the area once.
      painter.drawImage(CtlDeviceRect(canvas, tile), picture);
    }
  // With tiling the returned area covers every tile, including the parts past the target.
  if (columns > 1 || rows > 1) area = {area.Left, area.Top, area.Left + columns * bw, area.Top + rows * bh};
  return area;
}

TRect CtlDrawBitmapInRect(TCanvas& canvas, const TRect& rect, const QImage& bitmap, TColor transparentColor,
                          uint16_t flags) {
  return CtlDrawBitmapEx(canvas, rect, bitmap, nullptr, transparentColor, flags);
}

TRect CtlDrawBitmapClipped(TCanvas& canvas, const TRect& rect, const QImage& bitmap, TColor transparentColor,
                           uint16_t flags, TPoint offset) {
  TCtlCanvasState state(canvas);
  // The clip is added only with dbClip; the saved state removes it again after drawing.
  if (flags & dbClip)
    CtlIntersectClip(
        canvas, {rect.Left + offset.x, rect.Top + offset.y, rect.Right + offset.x, rect.Bottom + offset.y});
  return CtlDrawBitmapEx(canvas, rect, bitmap, nullptr, transparentColor, flags);
}

void CtlDrawDisabledBitmap(QImage& dest, const QImage& bitmap, int x, int y) {
  if (dest.isNull() || bitmap.isNull()) return;
  // Whatever was in dest is overwritten with the bitmap's transparent colour, but its size stays,
  // so the glyph must fit in it at (x, y).
  if (dest.format() != QImage::Format_RGB32) dest = dest.convertToFormat(QImage::Format_RGB32);
  const TColor transparent = CtlBitmapTransparentColor(bitmap);
  dest.fill(ToQColor(transparent));
  // The ink of the monochrome copy: every pixel that is neither transparent nor white.
  const QRgb key = Rgb(transparent) & RGB_MASK;
  const QRgb highlight = Rgb(clBtnHighlight), shadow = Rgb(clBtnShadow);
  auto stamp = [&](int dx, int dy, QRgb color) {
    for (int sy = 0; sy < bitmap.height(); ++sy)
      for (int sx = 0; sx < bitmap.width(); ++sx) {
        const QRgb c = bitmap.pixel(sx, sy) & RGB_MASK;
        if (c == key || c == 0xFFFFFF) continue;
        if (dest.rect().contains(dx + sx, dy + sy)) dest.setPixel(dx + sx, dy + sy, color);
      }
  };
  // The highlight copy goes one pixel down and right first, with the shadow copy drawn over it;
  // pixels that fall outside dest are skipped.
  stamp(x + 1, y + 1, highlight);
  stamp(x, y, shadow);
}

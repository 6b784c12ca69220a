// Seven-segment glyphs: built once per look, copied into the row when painted.
#include "frontpanel/lcddisplay.h"

#include <QPainter>
#include <QPolygon>

namespace {

// Lit segments per digit, bit 0 = a .. bit 6 = g.
constexpr int DigitPatterns[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

} // namespace

TLcdDisplay::TLcdDisplay(QWidget* parent) : QWidget(parent) {
  // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(168, 36);
  BuildDigitBitmaps();
  free_ = true;
}

void TLcdDisplay::SetNumDigits(int digits) {
  // Counts outside 1 to 20 are clamped, e.g. 0 becomes 1 and 25 becomes 20; only a repaint
  // follows, as glyphs don't depend on the count.
  digits = std::clamp(digits, 1, 20);
  if (digits == numDigits_) return;
  numDigits_ = digits;
  update();
}

void TLcdDisplay::SetValue(int value) {
  if (value == value_) return;
  value_ = value;
  update();
}

void TLcdDisplay::SetDigitSize(int width, int height, int lineWidth) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  lineWidth = std::max(lineWidth, 1);
  // Each value is at least 1; the glyphs are drawn at this size, so any change rebuilds them.
  if (width == digitWidth_ && height == digitHeight_ && lineWidth == lineWidth_) return;
  digitWidth_ = width;
  digitHeight_ = height;
  lineWidth_ = lineWidth;
  BuildDigitBitmaps();
}

void TLcdDisplay::SetBackgroundColor(TColor color) {
  if (color == background_) return;
  background_ = color;
  BuildDigitBitmaps();
}

void TLcdDisplay::SetLightColors(TColor on, TColor off) {
  if (on == onColor_ && off == offColor_) return;
  onColor_ = on;
  offColor_ = off;
  BuildDigitBitmaps();
}

// The switch between the free glyph built from segments_ and the ten digit glyphs; each change
// rebuilds.
void TLcdDisplay::SetBisteSeg7(bool on) {
  if (on == free_) return;
  free_ = on;
  BuildDigitBitmaps();
}

// The rebuild of glyph 0 waits until the next paint asks for it through Glyph.
void TLcdDisplay::MarkGlyphStale() {
  glyphStale_ = true;
  update();
}

const QImage& TLcdDisplay::Glyph(int digit) const {
  // Only glyph 0 is rebuilt lazily, from segments_; this const method clears glyphStale_ and
  // rebuilds through a const_cast.
  if (glyphStale_ && digit == 0) {
    glyphStale_ = false;
    const_cast<TLcdDisplay*>(this)->BuildGlyph(0, segments_);
  }
  return glyphs_[size_t(digit)];
}

void TLcdDisplay::BuildDigitBitmaps() {
  // Rebuilding here covers any pending stale mark.
  glyphStale_ = false;
  if (free_) {
    BuildGlyph(0, segments_);
  } else {
    for (int digit = 0; digit < 10; ++digit)
      BuildGlyph(digit, DigitPatterns[digit]);
  }
  update();
}

void TLcdDisplay::BuildGlyph(int digit, int lit) {
  // For W 20, H 40 and L 4, h is 20 and l is 2, so segment a spans (0,0), (19,0), (16,3), (3,3),
  // and g is a hexagon from (0,20) through (3,18) and (16,18) to (19,20) and back through (16,22)
  // and (3,22).
  const int H = digitHeight_, W = digitWidth_, L = lineWidth_, h = H / 2, l = L / 2;
  const QPoint p[14] = {{0, 0},         {W - 1, 0},     {L - 1, L - 1}, {W - L, L - 1}, {0, h},
                        {L - 1, h - l}, {W - L, h - l}, {W - 1, h},     {L - 1, h + l}, {W - L, h + l},
                        {0, H - 1},     {W - 1, H - 1}, {L - 1, H - L}, {W - L, H - L}};
  // In the order a, b, c, d, e, f, g.
  const QPolygon segments[7] = {QPolygon({p[0], p[1], p[3], p[2]}),
                                QPolygon({p[1], p[7], p[6], p[3]}),
                                QPolygon({p[7], p[11], p[13], p[9]}),
                                QPolygon({p[10], p[12], p[13], p[11]}),
                                QPolygon({p[4], p[8], p[12], p[10]}),
                                QPolygon({p[0], p[2], p[5], p[4]}),
                                QPolygon({p[4], p[5], p[6], p[7], p[9], p[8]})};
  QImage& glyph = glyphs_[size_t(digit)];
  glyph = QImage(W, H, QImage::Format_RGB32);
  const QColor background = ToQColor(background_);
  glyph.fill(background);
  QPainter painter(&glyph);
  // Each segment's one-pixel outline is in the background colour, leaving a visible gap between
  // neighbouring segments.
  painter.setPen(QPen(background, 1));
  for (int s = 0; s < 7; ++s) {
    painter.setBrush(ToQColor(lit & (1 << s) ? onColor_ : offColor_));
    painter.drawPolygon(segments[s]);
  }
}

void TLcdDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(background_));
  // The value is zero-padded to the digit count: 42 in 4 digits gives "0042". A longer value is
  // not cut by arg, and the loop then draws only its first numDigits_ characters.
  const QString text = QStringLiteral("%1").arg(value_, numDigits_, 10, QLatin1Char('0'));
  // Each digit is centred in an equal share of the width: 168 across 4 digits gives cells of 42,
  // and a 20-wide glyph starts 11 pixels in.
  const int cell = width() / numDigits_;
  const int y = (height() - digitHeight_) / 2;
  int x = (cell - digitWidth_) / 2;
  for (int i = 0; i < numDigits_ && i < text.size(); ++i) {
    const int digit = text[i].digitValue();
    // Only glyph 0 exists as the free glyph; a negative sign has no glyph.
    if (digit >= 0 && !Glyph(digit).isNull()) painter.drawImage(x, y, Glyph(digit));
    x += cell;
  }
}

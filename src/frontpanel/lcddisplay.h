// A row of seven-segment digits; glyph 0 can be a free glyph whose segments are
// set one by one.
#pragma once

#include "platform/color.h"

#include <QImage>
#include <QWidget>
#include <array>

class TLcdDisplay final : public QWidget {
public:
  explicit TLcdDisplay(QWidget* parent = nullptr);

  int NumDigits() const { return numDigits_; }
  void SetNumDigits(int digits);
  int Value() const { return value_; }
  void SetValue(int value);
  int DigitHeight() const { return digitHeight_; }
  int DigitWidth() const { return digitWidth_; }
  int DigitLineWidth() const { return lineWidth_; }
  // Glyph size and segment thickness together: one rebuild.
  void SetDigitSize(int width, int height, int lineWidth);
  TColor BackgroundColor() const { return background_; }
  void SetBackgroundColor(TColor color);
  TColor LightOnColor() const { return onColor_; }
  TColor LightOffColor() const { return offColor_; }
  void SetLightColors(TColor on, TColor off);
  bool BisteSeg7() const { return free_; }
  void SetBisteSeg7(bool on);
  // Segments a..g of the free glyph as bits 0..6.
  int Segments() const { return segments_; }
  // The free glyph is drawn again only when painted, however often the code changes.
  void SetSegments(int code) {
    code &= 0x7F;
    if (code == segments_) return;
    segments_ = code;
    if (!glyphStale_ && free_) MarkGlyphStale();
  }
  // The glyph of a digit, as drawn.
  const QImage& Glyph(int digit) const;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void BuildDigitBitmaps();
  void MarkGlyphStale();
  void BuildGlyph(int digit, int lit);

  int numDigits_ = 6;
  int value_ = 0;
  int digitHeight_ = 30;
  int digitWidth_ = 20;
  int lineWidth_ = 5;
  TColor background_ = 0x008080;
  TColor onColor_ = 0x00FF00;
  TColor offColor_ = 0x008000;
  bool free_ = false;
  int segments_ = 0;
  mutable std::array<QImage, 10> glyphs_;
  mutable bool glyphStale_ = false; // the free glyph lags behind the segments
};

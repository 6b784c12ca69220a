// Colour reduction: colour lookups that map a colour to a palette index, the
// error-diffusion ditherers, the octree quantiser and ReduceColors, which turns
// any bitmap into an 8-bit one with one of the fixed or computed palettes.
#pragma once

#include <QImage>
#include <QList>
#include <QRgb>
#include <cstdint>
#include <memory>
#include <vector>

enum TColorReduction : uint8_t {
  rkNone,
  rkSystemPalette,
  rkHalftone,
  rkGray4,
  rkBlackWhite,
  rkGray256,
  rkWebPalette,
  rkQuantize,
  rkQuantizeWithSystemColors,
  rkGivenPalette,
};

enum TDitherMode : uint8_t {
  dkNearest,
  dkFloydSteinberg,
  dkStucki,
  dkSierra,
  dkJarvisJudiceNinke,
  dkStevensonArce,
  dkBurkes,
};

class TColorLookup {
public:
  virtual ~TColorLookup() = default;
  virtual int Lookup(int red, int green, int blue) = 0;
  QRgb Color(int index) const { return palette_[index]; }
  const QList<QRgb>& Palette() const { return palette_; }

protected:
  QList<QRgb> palette_;
};

// Any palette of up to 256 entries; resolved colours are cached by their top 5 bits a channel.
class TFastColorLookup final : public TColorLookup {
public:
  explicit TFastColorLookup(const QList<QRgb>& palette);
  int Lookup(int red, int green, int blue) override;

private:
  std::vector<int16_t> cache_;
};

// The 216-colour web palette, index 36 r + 6 g + b for levels 0..5.
class TNetscapeColorLookup final : public TColorLookup {
public:
  TNetscapeColorLookup();
  int Lookup(int red, int green, int blue) override;
};

class TGrayScaleLookup final : public TColorLookup {
public:
  TGrayScaleLookup();
  int Lookup(int red, int green, int blue) override;
};

class TMonochromeLookup final : public TColorLookup {
public:
  TMonochromeLookup();
  int Lookup(int red, int green, int blue) override;
};

// Maps a row of pixels to palette indices in serpentine order: every new row
// reverses the direction. This base maps each pixel to the nearest colour.
class TDitherEngine {
public:
  TDitherEngine(TColorLookup& lookup, int width) : lookup_(lookup), width_(width) {}
  virtual ~TDitherEngine() = default;
  virtual void NextLine();
  int Column() const { return column_; }
  // The index for the pixel at Column(); moves to the next column.
  virtual int Dither(int red, int green, int blue);
  // Leaves the pixel at Column() alone.
  void Skip() { column_ += direction_; }

protected:
  TColorLookup& lookup_;
  int width_;
  int column_ = 0, direction_ = -1;
};

std::unique_ptr<TDitherEngine> CreateDitherer(int ditherKind, TColorLookup& lookup, int width);

QList<QRgb> WebPalette();

// Reduces a bitmap to 8 bits with the palette of `kind` (rkNone: a 24-bit copy;
// 10 and above: a null image). `bits` is the quantiser's colour bits.
QImage ReduceColors(const QImage& source, int kind, int ditherKind, int bits, const QList<QRgb>& given = {});

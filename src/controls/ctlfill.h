// The fill objects of the library's gradient fill control: a gradient description,
// a caption with font effects, and shape fills by brush, bitmap or gradient.
#pragma once

#include "controls/ctlgraphics.h"

#include <QImage>
#include <QString>
#include <vector>

class TCtlGradient final : public TCtlObject {
public:
  TCtlGradient();
  void Assign(const TCtlGradient& source);

  int ColorCount() const { return colorCount_; }
  void SetColorCount(int value);          // 2 .. 236
  TColor Color() const { return color_; } // the start colour
  void SetColor(TColor value);
  TColor EndColor() const { return endColor_; }
  void SetEndColor(TColor value);
  // Stored for the control's sake; painting is true colour, so no palette is made.
  bool PaletteRealize() const { return paletteRealize_; }
  void SetPaletteRealize(bool value);
  TCtlGradientStyle Style() const { return style_; }
  void SetStyle(TCtlGradientStyle value);
  const std::vector<TColor>& Colors() const { return colors_; }

  void Change() override; // rebuilds the colour list first

private:
  uint16_t colorCount_ = 16;
  TColor color_ = TColor(0xFF0000);
  TColor endColor_ = clBlack;
  bool paletteRealize_ = false;
  TCtlGradientStyle style_ = gstVertical;
  std::vector<TColor> colors_;
};

class TCtlCaption final : public TCtlObject {
public:
  TCtlCaption();

  TCtlAlignment Alignment() const { return alignment_; }
  void SetAlignment(TCtlAlignment value);
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  const TFont& Font() const { return font_; }
  // A turned caption needs an outline font: a font that cannot turn sets the angle to 0.
  void SetFont(const TFont& value);
  // Its changes notify through the caption; a turn of a font that cannot turn makes the font Arial.
  TCtlFxCaption& FontFx() { return fontFx_; }
  const TCtlFxCaption& FontFx() const { return fontFx_; }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool value);

  // Draws `text`, or the caption when `text` is null. Flags as CtlDraw3DText.
  void Draw(TCanvas& canvas, const TRect& rect, uint32_t flags, const QString* text = nullptr) const;

private:
  void FontFxChanged();

  TCtlAlignment alignment_ = agCenter;
  QString caption_;
  TFont font_;
  TCtlFxCaption fontFx_;
  bool multiLine_ = false;
};

class TCtlShapeFill : public TCtlObject {
public:
  TCtlShapeFill();

  const QImage& Bitmap() const { return bitmap_; }
  void SetBitmap(const QImage& value);
  const QImage& ListBitmap() const { return listBitmap_; } // the bitmap of sfBitmapList
  void SetListBitmap(const QImage& value);
  // Its changes notify through the fill.
  TCtlGradient& Gradient() { return gradient_; }
  const TCtlGradient& Gradient() const { return gradient_; }
  TCtlFillStyle Style() const { return style_; }
  void SetStyle(TCtlFillStyle value);
  TCtlTileMode TileMode() const { return tileMode_; }
  void SetTileMode(TCtlTileMode value);
  // Nothing to fill: sfNone, or the bitmap the style draws is empty.
  bool Empty() const;

protected:
  const QImage& StyleBitmap() const { return style_ == sfBitmapList ? listBitmap_ : bitmap_; }

private:
  QImage bitmap_;
  QImage listBitmap_;
  TCtlGradient gradient_;
  TCtlFillStyle style_ = sfBrush;
  TCtlTileMode tileMode_ = tmTile;
};

class TCtlFillObject final : public TCtlShapeFill {
public:
  TCtlAlignment Alignment() const { return alignment_; }
  // Alignment and offsets notify only where they show: a placed bitmap (tmNone).
  void SetAlignment(TCtlAlignment value);
  int OffsetX() const { return offsetX_; }
  int OffsetY() const { return offsetY_; }
  void SetOffsetX(int value);
  void SetOffsetY(int value);
  const TBrush& Brush() const { return brush_; }
  void SetBrush(const TBrush& value);
  TCtlFillOptions Options() const { return options_; }
  void SetOptions(TCtlFillOptions value);

  void Draw(TCanvas& canvas, const TRect& rect) const;

private:
  bool PlacedBitmap() const {
    return (Style() == sfBitmap || Style() == sfBitmapList) && TileMode() == tmNone;
  }
  template <class T> void SetPlacement(T& field, T value);

  TCtlAlignment alignment_ = agTopLeft;
  int offsetX_ = 0;
  int offsetY_ = 0;
  TBrush brush_;
  TCtlFillOptions options_ = CtlOption(foFillInner) | CtlOption(foGrUseBitmap);
};

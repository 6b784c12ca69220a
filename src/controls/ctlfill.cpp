// Gradient, caption and fill objects of the gradient fill control.
#include "controls/ctlfill.h"

#include "controls/ctldraw.h"
#include "controls/ctldrawstate.h"

#include <algorithm>

namespace {

// Converts the value to the field's type before comparing and storing, so a clamped int is
// compared as the stored type. Change runs only when the stored value really differs, and a
// repeated set is silent.
template <class T, class V> void Set(TCtlObject& object, T& field, V value) {
  if (field == T(value)) return;
  field = T(value);
  object.Change();
}

} // namespace

// ---- TCtlGradient

TCtlGradient::TCtlGradient() { colors_ = CtlMakeGradientColors(color_, endColor_, colorCount_); }

// Fields are written directly inside the update bracket, so no setter notifies per field and the
// source's already clamped count is not clamped again. colors_ is not copied here; it is rebuilt
// only when Change runs.
void TCtlGradient::Assign(const TCtlGradient& source) {
  if (&source == this) return;
  BeginUpdate();
  colorCount_ = source.colorCount_;
  color_ = source.color_;
  endColor_ = source.endColor_;
  paletteRealize_ = source.paletteRealize_;
  style_ = source.style_;
  EndUpdate(true);
}

// Out-of-range counts are pulled to the nearest limit before the comparison: 1 becomes 2 and 300
// becomes 236.
void TCtlGradient::SetColorCount(int value) { Set(*this, colorCount_, std::clamp(value, 2, 236)); }
void TCtlGradient::SetColor(TColor value) { Set(*this, color_, value); }
void TCtlGradient::SetEndColor(TColor value) { Set(*this, endColor_, value); }
void TCtlGradient::SetPaletteRealize(bool value) { Set(*this, paletteRealize_, value); }
void TCtlGradient::SetStyle(TCtlGradientStyle value) { Set(*this, style_, value); }

// The colour list is rebuilt before the base notification, so listeners reading Colors() already
// see the new start colour, end colour and count.
void TCtlGradient::Change() {
  colors_ = CtlMakeGradientColors(color_, endColor_, colorCount_);
  TCtlObject::Change();
}

// ---- TCtlCaption

TCtlCaption::TCtlCaption() {
  // Any change of the effect settings is routed into FontFxChanged, which can adjust the font
  // before the caption notifies.
  fontFx_.OnChange = [this](TCtlObject*) { FontFxChanged(); };
}

void TCtlCaption::SetAlignment(TCtlAlignment value) { Set(*this, alignment_, value); }
void TCtlCaption::SetCaption(const QString& value) { Set(*this, caption_, value); }
void TCtlCaption::SetMultiLine(bool value) { Set(*this, multiLine_, value); }

void TCtlCaption::SetFont(const TFont& value) {
  if (value == font_) return;
  font_ = value;
  // A non-zero angle needs a font that can turn. The reset is bracketed and closed with false, so
  // it is not reported to FontFxChanged, which would otherwise rename the font just set. The
  // single Change below reports both edits.
  if (fontFx_.Angle() != 0 && !CtlFontIsTrueType(font_)) {
    fontFx_.BeginUpdate();
    fontFx_.SetAngle(0);
    fontFx_.EndUpdate(false);
  }
  Change();
}

void TCtlCaption::FontFxChanged() {
  // This is the opposite direction: the angle was turned while the font cannot turn, so the font's
  // name is replaced and the angle is kept. font_ is written directly rather than through SetFont,
  // so the angle reset in SetFont does not run.
  if (fontFx_.Angle() != 0 && !CtlFontIsTrueType(font_)) font_.Name = QStringLiteral("Arial");
  Change();
}

void TCtlCaption::Draw(TCanvas& canvas, const TRect& rect, uint32_t flags, const QString* text) const {
  const QString& shown = text ? *text : caption_;
  TCtlCanvasState state(canvas);
  canvas.Font = font_;
  canvas.Brush.Style = bsClear;
  TRect r = rect;
  // The conditional binds looser than the bitwise or. A single line gets the alignment bits, while
  // multi-line text gets only word breaking here.
  uint32_t format = multiLine_ ? DT_WORDBREAK : DT_SINGLELINE | CtlAlignmentFormat(alignment_);
  // A turned or multi-line caption first has its rectangle computed. For multi-line text only the
  // horizontal centre and right bits are then added back.
  if (fontFx_.Angle() != 0 || multiLine_) {
    CtlCalcCaptionRect(canvas, alignment_, shown, &fontFx_, r, 0, multiLine_, true, 0);
    if (multiLine_) format |= CtlAlignmentFormat(alignment_) & (DT_CENTER | DT_RIGHT);
  }
  CtlDraw3DText(canvas, shown, &fontFx_, nullptr, flags, format, r);
}

// ---- TCtlShapeFill

TCtlShapeFill::TCtlShapeFill() {
  // Gradient edits surface as a change of the fill itself.
  gradient_.OnChange = [this](TCtlObject*) { Change(); };
}

void TCtlShapeFill::SetBitmap(const QImage& value) {
  // There is no equality test, so every assignment notifies.
  bitmap_ = value;
  Change();
}

void TCtlShapeFill::SetListBitmap(const QImage& value) {
  listBitmap_ = value;
  Change();
}

void TCtlShapeFill::SetStyle(TCtlFillStyle value) { Set(*this, style_, value); }
void TCtlShapeFill::SetTileMode(TCtlTileMode value) { Set(*this, tileMode_, value); }

// sfBrush and sfGradient are never empty. The bitmap styles are empty when the bitmap they draw is
// null, and that is the list bitmap for sfBitmapList.
bool TCtlShapeFill::Empty() const {
  switch (style_) {
  case sfNone:
    return true;
  case sfBrushBitmap:
  case sfBitmap:
  case sfBitmapList:
    return StyleBitmap().isNull();
  case sfBrush:
  case sfGradient:
    break;
  }
  return false;
}

// ---- TCtlFillObject

template <class T> void TCtlFillObject::SetPlacement(T& field, T value) {
  // The value is always stored, but alignment and offsets are read only by the tmNone bitmap
  // branch of Draw, so only then does a change need repainting.
  if (field == value) return;
  field = value;
  if (PlacedBitmap()) Change();
}

void TCtlFillObject::SetAlignment(TCtlAlignment value) { SetPlacement(alignment_, value); }
void TCtlFillObject::SetOffsetX(int value) { SetPlacement(offsetX_, value); }
void TCtlFillObject::SetOffsetY(int value) { SetPlacement(offsetY_, value); }

void TCtlFillObject::SetBrush(const TBrush& value) {
  // Only colour and style are compared, so a brush that differs in nothing else is not stored.
  if (value.Color == brush_.Color && value.Style == brush_.Style) return;
  brush_ = value;
  Change();
}

void TCtlFillObject::SetOptions(TCtlFillOptions value) { Set(*this, options_, value); }

void TCtlFillObject::Draw(TCanvas& canvas, const TRect& rect) const {
  // Empty fills and zero or negative sized rectangles draw nothing.
  if (Empty() || rect.Width() <= 0 || rect.Height() <= 0) return;
  TCtlCanvasState state(canvas);
  // An offscreen gradient skips the clip intersection, and the same condition selects the extra
  // flag passed to CtlFillGradient.
  const bool offscreenGradient = Style() == sfGradient && (options_ & CtlOption(foGrUseBitmap));
  if (!offscreenGradient) CtlIntersectClip(canvas, rect);
  switch (Style()) {
  case sfNone:
    break;
  case sfBrushBitmap:
    // The texture brush repeats Bitmap() over the whole device rectangle; this style reads
    // Bitmap(), never the list bitmap.
    canvas.Painter().fillRect(CtlDeviceRect(canvas, rect), QBrush(Bitmap()));
    break;
  case sfBrush:
    canvas.Brush = brush_;
    canvas.FillRect(rect);
    break;
  case sfBitmap:
  case sfBitmapList: {
    // The brush is painted first, so areas the centred or placed bitmap leaves uncovered show the
    // brush.
    if (options_ & CtlOption(foFillInner)) {
      canvas.Brush = brush_;
      canvas.FillRect(rect);
    }
    const QImage& bitmap = StyleBitmap();
    switch (TileMode()) {
    case tmNone: {
      TRect placed;
      CtlAlignRect(alignment_, rect, {0, 0, bitmap.width(), bitmap.height()}, placed);
      // The offsets shift the aligned rectangle without resizing it: placed {10,20,30,40} with
      // offsets 3 and -2 becomes {13,18,33,38}.
      placed = {placed.Left + offsetX_, placed.Top + offsetY_, placed.Right + offsetX_,
                placed.Bottom + offsetY_};
      CtlDrawBitmapEx(canvas, placed, bitmap, nullptr, clNone, dbSelfDraw);
      break;
    }
    case tmCenter:
      CtlDrawBitmapEx(canvas, rect, bitmap, nullptr, clNone, dbSelfDraw | dbCenter);
      break;
    case tmStretch:
      CtlDrawBitmapEx(canvas, rect, bitmap, nullptr, clNone, dbSelfDraw | dbStretch);
      break;
    case tmTile:
      CtlDrawBitmapEx(canvas, rect, bitmap, nullptr, clNone, dbSelfDraw | dbTile);
      break;
    }
    break;
  }
  case sfGradient:
    // The gradient's own style and its precomputed colour list are used; the trailing flag is
    // non-zero only for the offscreen case.
    CtlFillGradient(canvas, rect, {}, Gradient().Style(), Gradient().Colors(),
                    offscreenGradient ? 0x0004 : 0);
    break;
  }
}

// Bevel, caption and layout objects: setters, Assign, and the bevel's geometry.
#include "controls/ctlgraphics.h"

#include "controls/ctldraw.h"

#include <algorithm>

namespace {

// Stores a different value and notifies.
template <class T, class V> void Set(TCtlObject& object, T& field, V value) {
  if (field == T(value)) return;
  field = T(value);
  object.Change();
}

// Frame styles take one pixel more than their width in TotalWidth.
bool IsFrame(TCtlBevelStyle style) { return style == bvFrameLowered || style == bvFrameRaised; }

} // namespace

// ---- TCtlBevel

void TCtlBevel::Assign(const TCtlBevel& source) {
  // Fields are copied directly inside one update bracket. The mode goes through SetMode so that
  // switching into or out of bmWindows while systemEdge_ is set still marks recreate_. systemEdge_
  // and recreate_ belong to the owner and are not copied.
  if (&source == this) return;
  BeginUpdate();
  styleInner_ = source.styleInner_;
  styleOuter_ = source.styleOuter_;
  widthInner_ = source.widthInner_;
  widthOuter_ = source.widthOuter_;
  borderColor_ = source.borderColor_;
  borderInnerWidth_ = source.borderInnerWidth_;
  borderWidth_ = source.borderWidth_;
  borderSides_ = source.borderSides_;
  edgeStyle_ = source.edgeStyle_;
  lightColor_ = source.lightColor_;
  shadowColor_ = source.shadowColor_;
  standardStyle_ = source.standardStyle_;
  SetMode(source.mode_); // keeps the recreate rule
  EndUpdate(true);
}

// Keeps both styles shadowed together: choosing bvShadow also shadows the outer style, and leaving
// bvShadow, e.g. for bvFrameRaised, resets the outer style to bvNone. Any other change leaves the
// outer style as it is.
void TCtlBevel::SetStyleInner(TCtlBevelStyle value) {
  if (value == styleInner_) return;
  const bool wasShadow = styleInner_ == bvShadow;
  styleInner_ = value;
  if (value == bvShadow)
    styleOuter_ = bvShadow;
  else if (wasShadow)
    styleOuter_ = bvNone;
  Change();
}

// This mirrors SetStyleInner for the outer style.
void TCtlBevel::SetStyleOuter(TCtlBevelStyle value) {
  if (value == styleOuter_) return;
  const bool wasShadow = styleOuter_ == bvShadow;
  styleOuter_ = value;
  if (value == bvShadow)
    styleInner_ = bvShadow;
  else if (wasShadow)
    styleInner_ = bvNone;
  Change();
}

// Widths are clamped to 0..50 before being stored in a byte.
void TCtlBevel::SetWidthInner(int value) { Set(*this, widthInner_, std::clamp(value, 0, 50)); }
void TCtlBevel::SetWidthOuter(int value) { Set(*this, widthOuter_, std::clamp(value, 0, 50)); }
void TCtlBevel::SetColor(TColor& field, TColor value) { Set(*this, field, value); }
void TCtlBevel::SetBorderInnerWidth(int value) { Set(*this, borderInnerWidth_, std::clamp(value, 0, 255)); }
void TCtlBevel::SetBorderWidth(int value) { Set(*this, borderWidth_, std::clamp(value, 0, 255)); }
// Bits outside CtlAllSides are dropped.
void TCtlBevel::SetBorderSides(TCtlFrameSides value) { Set(*this, borderSides_, value & CtlAllSides); }
void TCtlBevel::SetEdgeStyle(TCtlEdgeStyle value) { Set(*this, edgeStyle_, value); }

void TCtlBevel::SetMode(TCtlBevelMode value) {
  if (value == mode_) return;
  // recreate_ is set only when the system edge is in use and the mode crosses bmWindows. It stays
  // set until NeedsRecreate reads it.
  if (systemEdge_ && (value == bmWindows || mode_ == bmWindows)) recreate_ = true;
  mode_ = value;
  Change();
}

void TCtlBevel::SetStandardStyle(TCtlBorderStyle value) {
  if (value == standardStyle_) return;
  standardStyle_ = value;
  // The value is always stored but only shows in bmStandard, so other modes stay silent.
  if (mode_ == bmStandard) Change();
}

// The flag is consumed on reading. While in bmWindows with a system edge, every call still returns
// true.
bool TCtlBevel::NeedsRecreate() {
  const bool result = recreate_ || (mode_ == bmWindows && systemEdge_);
  recreate_ = false;
  return result;
}

// Worked example for bmCustom: borderWidth 2, borderInnerWidth 1, outer bvFrameRaised of width 1
// and inner bvNone gives 2+1+(1+1)=5. A shadowed bevel counts only the inner width here;
// OuterExtent adds the outer width on the far sides.
int TCtlBevel::TotalWidth() const {
  switch (mode_) {
  case bmCustom: {
    if (Shadowed()) return widthInner_ + borderInnerWidth_;
    int width = borderWidth_ + borderInnerWidth_;
    if (styleOuter_ != bvNone) width += widthOuter_ + (IsFrame(styleOuter_) ? 1 : 0);
    if (styleInner_ != bvNone) width += widthInner_ + (IsFrame(styleInner_) ? 1 : 0);
    return width;
  }
  case bmStandard:
    return CtlStandardBorderWidth(standardStyle_) + borderInnerWidth_;
  case bmEdge:
    return (borderSides_ ? 2 : 0) + borderInnerWidth_;
  case bmWindows:
    return systemEdge_ ? 0 : borderInnerWidth_ + 2;
  }
  // This is reached only for a mode outside the cases above.
  return 0;
}

int TCtlBevel::OuterExtent() const {
  // A shadow is offset toward the right and bottom, so only those sides add widthOuter.
  if (mode_ == bmCustom && Shadowed()) return widthInner_ + widthOuter_ + borderInnerWidth_;
  return TotalWidth();
}

TRect TCtlBevel::InnerRect(const TRect& rect) const {
  // Insets are asymmetric for a shadow. With widthInner 2, widthOuter 3 and borderInnerWidth 1,
  // rect {0,0,100,100} becomes {3,3,94,94}.
  const int lt = TotalWidth(), rb = OuterExtent();
  return {rect.Left + lt, rect.Top + lt, rect.Right - rb, rect.Bottom - rb};
}

void TCtlBevel::DrawRings(TCanvas& canvas, TRect& rect, int count, bool transparent) const {
  // When transparent, nothing is painted, but the rectangle still shrinks by the same count so the
  // layout matches.
  if (transparent) {
    rect = {rect.Left + count, rect.Top + count, rect.Right - count, rect.Bottom - count};
    return;
  }
  const TBrush saved = canvas.Brush;
  canvas.Brush = {borderColor_, bsSolid};
  // Each pass frames a one-pixel ring in borderColor_ and moves inward; the caller's brush is
  // restored afterwards.
  for (int i = 0; i < count; ++i) {
    canvas.FrameRect(rect);
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  }
  canvas.Brush = saved;
}

TRect TCtlBevel::DrawBevel(TCanvas& canvas, const TRect& rect, bool transparent) const {
  TRect r = rect;
  // With nothing to draw the rectangle comes back unchanged. In bmWindows with a system edge this
  // is always the case, since TotalWidth is 0.
  if (TotalWidth() == 0) return r;
  switch (mode_) {
  case bmCustom:
    if (Shadowed()) {
      CtlDrawShadowBevel(canvas, r, lightColor_, transparent, widthInner_, widthOuter_, borderColor_,
                         shadowColor_);
    } else {
      // The drawing order is outer bevel, border rings, then inner bevel, each call shrinking r.
      // Every mode then adds the inner border rings at the end.
      CtlDrawBevel(canvas, r, styleOuter_, widthOuter_, shadowColor_, lightColor_);
      DrawRings(canvas, r, borderWidth_, transparent);
      CtlDrawBevel(canvas, r, styleInner_, widthInner_, shadowColor_, lightColor_);
    }
    break;
  case bmStandard:
    CtlDrawStandardBorder(canvas, r, standardStyle_, 0);
    break;
  case bmEdge:
    if (borderSides_) {
      // edgeStyle_ indexes this table directly, so the enum's order must match these eight
      // entries.
      static constexpr uint32_t kEdges[] = {BDR_RAISEDINNER, BDR_RAISEDOUTER, BDR_SUNKENINNER,
                                            BDR_SUNKENOUTER, EDGE_BUMP,       EDGE_ETCHED,
                                            EDGE_RAISED,     EDGE_SUNKEN};
      uint32_t sides = 0;
      if (borderSides_ & CtlSide(fsBottom)) sides |= BF_BOTTOM;
      if (borderSides_ & CtlSide(fsTop)) sides |= BF_TOP;
      if (borderSides_ & CtlSide(fsRight)) sides |= BF_RIGHT;
      if (borderSides_ & CtlSide(fsLeft)) sides |= BF_LEFT;
      // The edge is drawn on a copy, and r shrinks by the fixed 2 that TotalWidth counts for
      // bmEdge.
      TRect edge = r;
      CtlDrawEdge(canvas, edge, kEdges[edgeStyle_], sides);
      r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    }
    break;
  case bmWindows:
    CtlDrawStandardBorder(canvas, r, lsLoweredExt, 0);
    break;
  }
  DrawRings(canvas, r, borderInnerWidth_, transparent);
  return r;
}

// ---- TCtl3DCaption and TCtlFxCaption

void TCtl3DCaption::CopyFrom(const TCtl3DCaption& source) {
  // This copies values without notifying; each Assign wraps it in its own update bracket.
  disabledStyle_ = source.disabledStyle_;
  lightDepth_ = source.lightDepth_;
  shadowDepth_ = source.shadowDepth_;
  lightColor_ = source.lightColor_;
  shadowColor_ = source.shadowColor_;
  style_ = source.style_;
  tracing_ = source.tracing_;
}

void TCtl3DCaption::Assign(const TCtl3DCaption& source) {
  if (&source == this) return;
  BeginUpdate();
  CopyFrom(source);
  EndUpdate(true);
}

void TCtl3DCaption::SetDisabledStyle(TCtlDisabledStyle value) { Set(*this, disabledStyle_, value); }
void TCtl3DCaption::SetLightDepth(uint8_t value) { Set(*this, lightDepth_, value); }
void TCtl3DCaption::SetShadowDepth(uint8_t value) { Set(*this, shadowDepth_, value); }
void TCtl3DCaption::SetLightColor(TColor value) { Set(*this, lightColor_, value); }
void TCtl3DCaption::SetShadowColor(TColor value) { Set(*this, shadowColor_, value); }
void TCtl3DCaption::SetStyle(TCtlThreeDStyle value) { Set(*this, style_, value); }
void TCtl3DCaption::SetTracing(int value) { Set(*this, tracing_, value); }

// The base settings and the angle and position are copied inside one bracket, so listeners see a
// single change.
void TCtlFxCaption::Assign(const TCtlFxCaption& source) {
  if (&source == this) return;
  BeginUpdate();
  CopyFrom(source);
  angle_ = source.angle_;
  posX_ = source.posX_;
  posY_ = source.posY_;
  EndUpdate(true);
}

// 360 is stored as 0 and other values are clamped: -5 becomes 0 and 400 becomes 359.
void TCtlFxCaption::SetAngle(int value) { Set(*this, angle_, value == 360 ? 0 : std::clamp(value, 0, 359)); }
void TCtlFxCaption::SetPosX(uint16_t value) { Set(*this, posX_, value); }
void TCtlFxCaption::SetPosY(uint16_t value) { Set(*this, posY_, value); }

void TCtlFxCaption::SetPosition(uint16_t x, uint16_t y) {
  // The bracket is closed with false, so neither offset set notifies.
  BeginUpdate();
  SetPosX(x);
  SetPosY(y);
  EndUpdate(false);
}

// ---- TCtlGlyphTextLayout and TCtlButtonLayout

void TCtlGlyphTextLayout::CopyFrom(const TCtlGlyphTextLayout& source) {
  // This copies values without notifying and is shared by both Assign methods.
  alignment_ = source.alignment_;
  alignText2Glyph_ = source.alignText2Glyph_;
  offsetX_ = source.offsetX_;
  offsetY_ = source.offsetY_;
  spacing_ = source.spacing_;
}

void TCtlGlyphTextLayout::Assign(const TCtlGlyphTextLayout& source) {
  if (&source == this) return;
  BeginUpdate();
  CopyFrom(source);
  EndUpdate(true);
}

void TCtlGlyphTextLayout::SetAlignment(TCtlAlignment value) { Set(*this, alignment_, value); }
void TCtlGlyphTextLayout::SetAlignText2Glyph(TCtlTextArrange value) { Set(*this, alignText2Glyph_, value); }
void TCtlGlyphTextLayout::SetOffsetX(int value) { Set(*this, offsetX_, value); }
void TCtlGlyphTextLayout::SetOffsetY(int value) { Set(*this, offsetY_, value); }
void TCtlGlyphTextLayout::SetSpacing(int value) { Set(*this, spacing_, value); }

void TCtlButtonLayout::Assign(const TCtlButtonLayout& source) {
  if (&source == this) return;
  BeginUpdate();
  // The base fields come through CopyFrom within the same bracket as the arrow fields.
  CopyFrom(source);
  arrow_ = source.arrow_;
  arrowColor_ = source.arrowColor_;
  arrowIndent_ = source.arrowIndent_;
  arrowPosition_ = source.arrowPosition_;
  arrowSize_ = source.arrowSize_;
  EndUpdate(true);
}

void TCtlButtonLayout::SetArrow(bool value) { Set(*this, arrow_, value); }
void TCtlButtonLayout::SetArrowColor(TColor value) { Set(*this, arrowColor_, value); }
void TCtlButtonLayout::SetArrowIndent(int value) { Set(*this, arrowIndent_, value); }
void TCtlButtonLayout::SetArrowPosition(TCtlArrowPosition value) { Set(*this, arrowPosition_, value); }
// Clamped to 2..10. ArrowRoom then gives, for size 3 and indent 3, 2*3-1+3=8.
void TCtlButtonLayout::SetArrowSize(int value) { Set(*this, arrowSize_, std::clamp(value, 2, 10)); }

// The graphic property objects that the library's controls own and hand to the
// drawing procedures: a bevel, the 3D and effect settings of a caption, and the
// layout of a glyph with a caption. Setters store a changed value and call Change.
#pragma once

#include "controls/ctlobject.h"
#include "controls/ctltypes.h"
#include "platform/canvas.h"
#include "platform/color.h"

#include <cstdint>

class TCtlBevel final : public TCtlObject {
public:
  void Assign(const TCtlBevel& source);

  TCtlBevelStyle StyleInner() const { return styleInner_; }
  TCtlBevelStyle StyleOuter() const { return styleOuter_; }
  // Both styles are bvShadow or neither is.
  void SetStyleInner(TCtlBevelStyle value);
  void SetStyleOuter(TCtlBevelStyle value);
  int WidthInner() const { return widthInner_; }
  int WidthOuter() const { return widthOuter_; }
  void SetWidthInner(int value); // 0 .. 50
  void SetWidthOuter(int value);
  TColor BorderColor() const { return borderColor_; }
  TColor LightColor() const { return lightColor_; }
  TColor ShadowColor() const { return shadowColor_; }
  void SetBorderColor(TColor value) { SetColor(borderColor_, value); }
  void SetLightColor(TColor value) { SetColor(lightColor_, value); }
  void SetShadowColor(TColor value) { SetColor(shadowColor_, value); }
  int BorderInnerWidth() const { return borderInnerWidth_; }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderInnerWidth(int value); // 0 .. 255
  void SetBorderWidth(int value);
  TCtlFrameSides BorderSides() const { return borderSides_; }
  void SetBorderSides(TCtlFrameSides value);
  TCtlEdgeStyle EdgeStyle() const { return edgeStyle_; }
  void SetEdgeStyle(TCtlEdgeStyle value);
  TCtlBevelMode Mode() const { return mode_; }
  void SetMode(TCtlBevelMode value);
  TCtlBorderStyle StandardStyle() const { return standardStyle_; }
  void SetStandardStyle(TCtlBorderStyle value); // notifies only in bmStandard mode

  // Set by the owning control when its window already draws a sunken client edge.
  bool SystemEdge() const { return systemEdge_; }
  void SetSystemEdge(bool value) { systemEdge_ = value; }
  // True once after a change that needs the owner's window made again.
  bool NeedsRecreate();

  int TotalWidth() const; // the inset on the left and top
  TRect InnerRect(const TRect& rect) const;
  // Draws the bevel and returns the rectangle inside it.
  TRect DrawBevel(TCanvas& canvas, const TRect& rect, bool transparent) const;

private:
  bool Shadowed() const { return styleInner_ == bvShadow; }
  int OuterExtent() const; // the inset on the right and bottom
  void SetColor(TColor& field, TColor value);
  void DrawRings(TCanvas& canvas, TRect& rect, int count, bool transparent) const;

  TCtlBevelStyle styleInner_ = bvNone;
  TCtlBevelStyle styleOuter_ = bvNone;
  uint8_t widthInner_ = 1;
  uint8_t widthOuter_ = 1;
  TColor borderColor_ = clBtnFace;
  uint8_t borderInnerWidth_ = 0;
  uint8_t borderWidth_ = 0;
  TCtlFrameSides borderSides_ = CtlAllSides;
  TCtlEdgeStyle edgeStyle_ = etEtched;
  TColor lightColor_ = clBtnHighlight;
  TCtlBevelMode mode_ = bmCustom;
  TColor shadowColor_ = clBtnShadow;
  TCtlBorderStyle standardStyle_ = lsSingleLowered;
  bool systemEdge_ = false;
  bool recreate_ = false;
};

class TCtl3DCaption : public TCtlObject {
public:
  void Assign(const TCtl3DCaption& source);

  TCtlDisabledStyle DisabledStyle() const { return disabledStyle_; }
  void SetDisabledStyle(TCtlDisabledStyle value);
  int LightDepth() const { return lightDepth_; }
  int ShadowDepth() const { return shadowDepth_; }
  void SetLightDepth(uint8_t value);
  void SetShadowDepth(uint8_t value);
  TColor LightColor() const { return lightColor_; }
  TColor ShadowColor() const { return shadowColor_; }
  void SetLightColor(TColor value);
  void SetShadowColor(TColor value);
  TCtlThreeDStyle Style() const { return style_; }
  void SetStyle(TCtlThreeDStyle value);
  int Tracing() const { return tracing_; } // extra pixels between characters
  void SetTracing(int value);

protected:
  void CopyFrom(const TCtl3DCaption& source);

private:
  TCtlDisabledStyle disabledStyle_ = dsAuto;
  uint8_t lightDepth_ = 1;
  uint8_t shadowDepth_ = 1;
  TColor lightColor_ = clBtnHighlight;
  TColor shadowColor_ = clBtnShadow;
  TCtlThreeDStyle style_ = tdNone;
  int tracing_ = 0;
};

class TCtlFxCaption final : public TCtl3DCaption {
public:
  void Assign(const TCtlFxCaption& source);

  int Angle() const { return angle_; }
  void SetAngle(int value); // 0 .. 360, 360 kept as 0
  int PosX() const { return posX_; }
  int PosY() const { return posY_; }
  void SetPosX(uint16_t value);
  void SetPosY(uint16_t value);
  // Both offsets at once, without a change notification.
  void SetPosition(uint16_t x, uint16_t y);

private:
  uint16_t angle_ = 0;
  uint16_t posX_ = 0;
  uint16_t posY_ = 0;
};

class TCtlGlyphTextLayout : public TCtlObject {
public:
  TCtlGlyphTextLayout() = default;
  void Assign(const TCtlGlyphTextLayout& source);

  TCtlAlignment Alignment() const { return alignment_; }
  void SetAlignment(TCtlAlignment value);
  TCtlTextArrange AlignText2Glyph() const { return alignText2Glyph_; }
  void SetAlignText2Glyph(TCtlTextArrange value);
  int OffsetX() const { return offsetX_; }
  int OffsetY() const { return offsetY_; }
  void SetOffsetX(int value);
  void SetOffsetY(int value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int value);

protected:
  explicit TCtlGlyphTextLayout(TCtlAlignment alignment) : alignment_(alignment) {}
  void CopyFrom(const TCtlGlyphTextLayout& source);

private:
  TCtlAlignment alignment_ = agTopLeft;
  TCtlTextArrange alignText2Glyph_ = taRight;
  int offsetX_ = 0;
  int offsetY_ = 0;
  int spacing_ = 2;
};

class TCtlButtonLayout final : public TCtlGlyphTextLayout {
public:
  TCtlButtonLayout() : TCtlGlyphTextLayout(agCenter) {}
  void Assign(const TCtlButtonLayout& source);

  bool Arrow() const { return arrow_; }
  void SetArrow(bool value);
  TColor ArrowColor() const { return arrowColor_; }
  void SetArrowColor(TColor value);
  int ArrowIndent() const { return arrowIndent_; }
  void SetArrowIndent(int value);
  TCtlArrowPosition ArrowPosition() const { return arrowPosition_; }
  void SetArrowPosition(TCtlArrowPosition value);
  int ArrowSize() const { return arrowSize_; }
  void SetArrowSize(int value); // 2 .. 10
  // The width the drop-down arrow takes beside the text or the glyph.
  int ArrowRoom() const { return arrow_ ? 2 * arrowSize_ - 1 + arrowIndent_ : 0; }

private:
  bool arrow_ = false;
  TColor arrowColor_ = clBlack;
  int arrowIndent_ = 3;
  TCtlArrowPosition arrowPosition_ = apRightText;
  uint8_t arrowSize_ = 3;
};

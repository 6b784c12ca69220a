// The library's drawing procedures, on which its controls paint: edges, bevels and
// frames, arrows, button faces, bitmaps and glyphs, gradients, 3D and rotated text,
// the glyph-and-caption layout, and the placement of dialogs. Each restores the
// pen, brush, font and clip it changes.
#pragma once

#include "controls/ctltypes.h"
#include "platform/canvas.h"
#include "platform/color.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

class QWidget;
class TCtl3DCaption;
class TCtlGlyphTextLayout;

// ---- Edges in the manner of DrawEdge
constexpr uint32_t BDR_RAISEDOUTER = 0x0001, BDR_SUNKENOUTER = 0x0002;
constexpr uint32_t BDR_RAISEDINNER = 0x0004, BDR_SUNKENINNER = 0x0008;
constexpr uint32_t EDGE_RAISED = 0x0005, EDGE_SUNKEN = 0x000A, EDGE_ETCHED = 0x0006, EDGE_BUMP = 0x0009;
constexpr uint32_t BF_LEFT = 0x0001, BF_TOP = 0x0002, BF_RIGHT = 0x0004, BF_BOTTOM = 0x0008;
constexpr uint32_t BF_TOPLEFT = BF_TOP | BF_LEFT, BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT, BF_RECT = 0x000F;
constexpr uint32_t BF_MIDDLE = 0x0800, BF_SOFT = 0x1000, BF_ADJUST = 0x2000;
// The outer and then the inner line of `edge` on the flagged sides, in the system's
// 3D colours; BF_MIDDLE fills the inside with the button face, BF_ADJUST leaves
// `rect` as the rectangle inside the lines drawn.
void CtlDrawEdge(TCanvas& canvas, TRect& rect, uint32_t edge, uint32_t flags);

// ---- Bevels and frames
// One bevel inside `rect`, which shrinks by what was drawn; false (nothing drawn) for
// bvNone and bvShadow.
bool CtlDrawBevel(TCanvas& canvas, TRect& rect, TCtlBevelStyle style, int width, TColor shadowColor,
                  TColor lightColor);
void CtlDrawShadowBevel(TCanvas& canvas, TRect& rect, TColor lightColor, bool transparent, int frameWidth,
                        int shadowWidth, TColor cornerColor, TColor shadowColor);
int CtlStandardBorderWidth(TCtlBorderStyle style);
// `extraFlags` (such as BF_MIDDLE) joins the edge flags of the style's calls.
void CtlDrawStandardBorder(TCanvas& canvas, TRect& rect, TCtlBorderStyle style, uint32_t extraFlags);
// A filled triangle, 2 * size - 1 wide and size high pointing down; sizes outside 2..15 draw nothing.
void CtlDrawArrow(TCanvas& canvas, int x, int y, bool enabled, bool pointsDown, TColor color, int size);
// Face and frame of a button in a state of the speed button (0 up, 1 disabled, 2 hot,
// 3 down, 4 pushed, 6 menu open, 7 disabled and down). Flags: 0x01 corner pixels in
// the face colour (ubsWin31), 0x02 focused, 0x04 the 3D frame of ubsWin40 (without it
// ubsWin40 draws as ubsDelphi, with it ubsDelphi draws a framed face), 0x08 ubsWin40
// sunken when pressed, 0x10 filled outer frame, 0x20 outer frame. The speed button
// passes 0x05. Returns the face inside the frame.
TRect CtlDrawButtonFace(TCanvas& canvas, bool mouseInControl, const TRect& rect, TColor faceColor,
                        uint32_t flags, uint8_t state, TCtlUserButtonStyle style);

// ---- Bitmaps (QImage stands for the platform's bitmap)
void CtlClearBitmap(QImage& bitmap, const TRect& rect, TColor color);
// The colour a bitmap is transparent in unless told otherwise: its bottom-left pixel.
TColor CtlBitmapTransparentColor(const QImage& bitmap);
// A grey, embossed copy of a coloured glyph; pixels of the colour of (0, 0) stay.
void CtlMakeDisabledGlyph(QImage& dest, const QImage& source);
// A monochrome mask, white where the source has `maskColor`, black elsewhere.
QImage CtlMakeMask(const QImage& source, TColor maskColor);
// The mask, and a copy of the image that is black where the mask is white.
void CtlMakeMaskAndImage(const QImage& source, TColor transparentColor, QImage& mask, QImage& image);
// Draws `source` (a part of `bitmap`, all of it when empty) into `target` by the
// db... flags and returns the area covered; tiles may reach past the target.
TRect CtlDrawBitmapEx(TCanvas& canvas, const TRect& target, const QImage& bitmap, const QImage* mask,
                      TColor transparentColor, uint16_t flags, const TRect& source = {});
TRect CtlDrawBitmapInRect(TCanvas& canvas, const TRect& rect, const QImage& bitmap, TColor transparentColor,
                          uint16_t flags);
// As CtlDrawBitmapInRect; with dbClip the drawing is clipped to the rectangle moved by `offset`.
TRect CtlDrawBitmapClipped(TCanvas& canvas, const TRect& rect, const QImage& bitmap, TColor transparentColor,
                           uint16_t flags, TPoint offset = {});
// The classic embossed look of a disabled glyph, drawn into `dest` at (x, y).
void CtlDrawDisabledBitmap(QImage& dest, const QImage& bitmap, int x, int y);

// ---- Gradients
// `count` colours from `startColor` to `endColor` (count 1 gives the start colour).
std::vector<TColor> CtlMakeGradientColors(TColor startColor, TColor endColor, int count);
// Flags: 0x0001 clip to the rectangle moved by `offset`, 0x0004 draw off screen first;
// 0x1000 (palette) is accepted, painting being true colour.
void CtlFillGradient(TCanvas& canvas, const TRect& rect, TPoint offset, TCtlGradientStyle style,
                     const std::vector<TColor>& colors, uint16_t flags);

// ---- Text and layout
constexpr uint32_t DT_LEFT = 0x0000, DT_CENTER = 0x0001, DT_RIGHT = 0x0002, DT_VCENTER = 0x0004;
constexpr uint32_t DT_BOTTOM = 0x0008, DT_WORDBREAK = 0x0010, DT_SINGLELINE = 0x0020, DT_EXPANDTABS = 0x0040;
constexpr uint32_t DT_NOCLIP = 0x0100, DT_CALCRECT = 0x0400, DT_NOPREFIX = 0x0800, DT_EDITCONTROL = 0x2000;
constexpr uint32_t DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000;
// Text in the manner of DrawTextEx with the canvas font and brush; with DT_CALCRECT
// only measures, setting rect's right and bottom. `extraSpacing` pixels follow every
// character. Returns the text height.
int CtlDrawText(TCanvas& canvas, const QString& text, TRect& rect, uint32_t format, int extraSpacing = 0);
// The DT_ alignment bits of an alignment.
uint32_t CtlAlignmentFormat(TCtlAlignment alignment);
void CtlAlignRect(TCtlAlignment alignment, const TRect& outer, const TRect& inner, TRect& result);
// Flags: 0x02 enabled, 0x04 disabled text sunken, 0x08 clip to clipRect (or rect).
void CtlDraw3DText(TCanvas& canvas, const QString& text, const TCtl3DCaption* caption, const TRect* clipRect,
                   uint32_t flags, uint32_t format, const TRect& rect);
// The rectangle the text needs from rect's top-left, with the room of its 3D effect and margin.
void CtlCalcTextRect(TCanvas& canvas, const QString& text, const TCtl3DCaption* caption, TRect& rect,
                     uint32_t format, bool multiLine, bool showAccel, int margin);
void CtlCalcTextRect(const TFont& font, const QString& text, const TCtl3DCaption* caption, TRect& rect,
                     uint32_t format, bool multiLine, bool showAccel, int margin);
// The measured text placed inside `rect` by `alignment`.
void CtlCalcCaptionRect(TCanvas& canvas, TCtlAlignment alignment, const QString& text,
                        const TCtl3DCaption* caption, TRect& rect, uint32_t format, bool multiLine,
                        bool showAccel, int margin);
// A button's glyph and caption laid out by `layout` (a TCtlButtonLayout adds the
// drop-down arrow). Flags: 0x02 enabled, 0x20 no placement by alignment, 0x40 / 0x80
// / 0x100 focus on text / glyph / both, 0x200 text not drawn. `alignFormat` adds the
// layout's alignment to `format`. Returns the focus rectangle.
TRect CtlDrawGlyphAndText(TCanvas& canvas, uint32_t format, uint32_t flags, bool transparent,
                          bool alignFormat, const TCtlGlyphTextLayout& layout, const QImage* glyph,
                          const QImage* mask, TColor glyphTransparentColor, const TCtl3DCaption* caption,
                          const QString& text, const TRect& rect);
// Outline fonts scale and turn; fonts that are not do neither.
bool CtlFontIsTrueType(const TFont& font);
bool CtlCanvasFontIsTrueType(TCanvas& canvas);
int CtlFontCharWidth(const TFont& font); // the width of "W"

// ---- Dialog placement
TRect CtlGetReferenceRect(TCtlDlgPosRel relation);
// Moves the window inside the reference rectangle, keeping its size and stacking.
void CtlPositionWindow(QWidget& window, const TRect& referenceRect, TCtlDlgPosition position);

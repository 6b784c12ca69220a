// Colours stay the stored 32-bit values (0x00BBGGRR, system colours as
// 0x80000000 | index) and become QColor only when painted.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>
#include <initializer_list>

class QIcon;
class QImage;

using TColor = int32_t;

constexpr TColor RGB(int r, int g, int b) {
  return TColor(uint32_t(r & 255) | uint32_t(g & 255) << 8 | uint32_t(b & 255) << 16);
}

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clMaroon = RGB(128, 0, 0);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clOlive = RGB(128, 128, 0);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clPurple = RGB(128, 0, 128);
constexpr TColor clTeal = RGB(0, 128, 128);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clLime = RGB(0, 255, 0);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clFuchsia = RGB(255, 0, 255);
constexpr TColor clAqua = RGB(0, 255, 255);
constexpr TColor clWhite = RGB(255, 255, 255);

// System colours, by the Windows colour index.
constexpr TColor clSystemColor = TColor(0x80000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clNone = TColor(0x1FFFFFFF);
constexpr TColor clDefault = TColor(0x20000000);

inline int GetRValue(TColor c) { return c & 255; }
inline int GetGValue(TColor c) { return (c >> 8) & 255; }
inline int GetBValue(TColor c) { return (c >> 16) & 255; }

// Plain colours map directly; system colours through the application palette.
QColor ToQColor(TColor color);
// The plain RGB value of a colour, system colours resolved.
TColor ColorToRGB(TColor color);
TColor FromQColor(const QColor& color);

// The contrast of two colours as the accessibility guidelines weigh it: 1 (none) to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// What text and what a symbol need against what lies under them to read.
constexpr double TextContrast = 4.5, SymbolContrast = 3.0;

// The colour in which text or a symbol stored as `ink` is drawn on `surface`.
// System colours follow the desktop's palette, fixed colours do not, and the
// program's own colours were made for a light desktop. Where only one of the two
// follows, a dark desktop would make the pair dark on dark or light on light:
// black on a system colour then stands for the palette's text colour on that
// surface, and a system text colour (not the grey of disabled text) on a fixed
// surface for its classic value. Either is taken only where it reads better than
// the ink; everything else is drawn as stored. The choice is made in the active
// colours; `group` gives the colour the chosen role has there.
QColor InkOn(TColor ink, TColor surface, QPalette::ColorGroup group = QPalette::Active);
// InkOn for a colour that the program gives for a light face, such as the alarm
// line's dark red: where the desktop turned the surface dark and the colour falls
// short of `contrast` there, it is drawn lighter in its own hue.
QColor ReadableInkOn(TColor ink, TColor surface, double contrast);

// A glyph drawn for a light button face, as the icon of a button on `surface`,
// in the palette of the moment. What lies on the face (not what the glyph draws
// on its own fills) follows the face: its black is drawn as InkOn(clBlack,
// surface), and a colour that a dark face leaves under 3:1 is drawn lighter in
// its own hue. Where the black is the palette's text colour, a disabled button
// shows it in the palette's disabled text colour, so that the two states stay apart.
QIcon GlyphIcon(const QImage& glyph, TColor surface);
// `symbols` are colours of the glyph's own fills that are its sign (a start
// triangle's green): they are held to the 3:1 like what lies on the face.
QIcon GlyphIcon(const QImage& glyph, TColor surface, std::initializer_list<QRgb> symbols);

// Text procedures: DrawTextEx-style text (lines, word breaks, tabs, '&' prefixes,
// ellipses), 3D and rotated captions, text measuring and the glyph-and-caption
// layout of buttons. All text goes through the canvas, so fonts map as it maps them.
#include "controls/ctldraw.h"

#include "controls/ctldrawstate.h"
#include "controls/ctlgraphics.h"
#include "controls/ctlutils.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

namespace {

// One display line after prefix handling: underline is -1 when no character is marked, otherwise
// an index into text.
struct TextLine {
  QString text;
  int underline = -1; // index of the character the prefix '&' marks
};

// Adds extraSpacing once per character, which is how TextOutSpaced advances; for example a
// 30-pixel "abc" with extra 2 measures 36. Empty text is 0, so no spacing is added to it.
int Width(TCanvas& canvas, const QString& text, int extra) {
  return text.isEmpty() ? 0 : canvas.TextWidth(text) + extra * int(text.size());
}

QString ExpandTabs(const QString& text) {
  QString out;
  for (QChar c : text) {
    // Tab stops fall every 8 characters of the output so far. At column 3 a tab adds 5 blanks; at
    // column 8 it adds a full 8, because 8 - 0 = 8.
    if (c == u'\t')
      out += QString(8 - out.size() % 8, u' ');
    else
      out += c;
  }
  return out;
}

// "&x" marks x, "&&" stands for '&'.
TextLine StripPrefix(const QString& text) {
  // Only the first marked character is recorded. A lone '&' at the very end stays literal because
  // nothing follows it. For example, "&&&Save" becomes "&Save" with underline 1.
  TextLine line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      // The index is taken before the character is appended, so it points into the stripped text.
      if (text[i] != u'&' && line.underline < 0) line.underline = int(line.text.size());
    }
    line.text += text[i];
  }
  return line;
}

// Breaks a paragraph at blanks so that each line fits `width`; a word wider than
// that stands alone on its line.
void Wrap(TCanvas& canvas, const TextLine& paragraph, int width, int extra, std::vector<TextLine>& lines) {
  // The line is built from the paragraph's stripped text, so the underline index must be moved
  // into each line's own coordinates.
  const QString& text = paragraph.text;
  qsizetype start = 0;
  while (true) {
    // lastFit is the end (exclusive) of the longest run of words from start that fits; it stays -1
    // until the first word is taken.
    qsizetype end = start, lastFit = -1;
    while (end < text.size()) {
      qsizetype next = text.indexOf(u' ', end);
      if (next < 0) next = text.size();
      // The first word is accepted without a width test, so a word wider than width still fills a
      // line by itself. The measured run includes the blanks between words.
      if (lastFit >= 0 && Width(canvas, text.mid(start, next - start), extra) > width) break;
      lastFit = next;
      // end steps past the blank so the next search finds the following word.
      end = next < text.size() ? next + 1 : next;
    }
    // This is only reached with an empty remainder, so an empty paragraph still produces one empty
    // line and keeps its height.
    if (lastFit < 0) lastFit = text.size();
    TextLine line{text.mid(start, lastFit - start), -1};
    // The underline goes only to the line that contains it, rebased to that line's start. A mark
    // on a blank that is skipped between lines is dropped.
    if (paragraph.underline >= start && paragraph.underline < lastFit)
      line.underline = int(paragraph.underline - start);
    lines.push_back(line);
    // The blanks that ended this line are skipped, so no line begins with a blank.
    start = lastFit;
    while (start < text.size() && text[start] == u' ')
      ++start;
    if (start >= text.size()) break;
  }
}

// Lines that already fit are left alone. Otherwise characters are chopped one at a time until the
// text plus "..." fits.
void Ellipsis(TCanvas& canvas, TextLine& line, int width, int extra, bool path) {
  if (Width(canvas, line.text, extra) <= width) return;
  const QString dots = QStringLiteral("...");
  if (path) {
    // Keep the last part of a path and as much of its start as fits.
    const qsizetype slash = line.text.lastIndexOf(u'/');
    // The tail keeps its leading '/'. Without a slash the tail is empty, and the result is the
    // same as an end ellipsis.
    const QString tail = slash >= 0 ? line.text.mid(slash) : QString();
    QString head = slash >= 0 ? line.text.left(slash) : line.text;
    // If "..." plus the tail alone is wider than width, head empties and the result stays wider
    // than width.
    while (!head.isEmpty() && Width(canvas, head + dots + tail, extra) > width)
      head.chop(1);
    line.text = head + dots + tail;
  } else {
    QString head = line.text;
    while (!head.isEmpty() && Width(canvas, head + dots, extra) > width)
      head.chop(1);
    line.text = head + dots;
  }
  // For an end ellipsis the last three characters are the dots, so an underline on them or on
  // chopped text is cleared.
  if (line.underline >= line.text.size() - 3) line.underline = -1;
}

// With spacing, each character is drawn separately and advanced by its own width plus extra.
void TextOutSpaced(TCanvas& canvas, int x, int y, const QString& text, int extra) {
  if (extra == 0) {
    canvas.TextOut(x, y, text);
    return;
  }
  for (QChar c : text) {
    canvas.TextOut(x, y, QString(c));
    x += canvas.TextWidth(QString(c)) + extra;
  }
}

// The line is drawn in three runs so that only the marked character gets fsUnderline. x advances
// by the same Width measure that CtlDrawText used to align the line.
void DrawLine(TCanvas& canvas, int x, int y, const TextLine& line, int extra) {
  if (line.underline < 0) {
    TextOutSpaced(canvas, x, y, line.text, extra);
    return;
  }
  const QString before = line.text.left(line.underline), marked = line.text.mid(line.underline, 1);
  TextOutSpaced(canvas, x, y, before, extra);
  x += Width(canvas, before, extra);
  // The style is saved so the underline does not leak into the rest of the line.
  const uint8_t style = canvas.Font.Style;
  canvas.Font.Style |= fsUnderline;
  TextOutSpaced(canvas, x, y, marked, extra);
  canvas.Font.Style = style;
  x += Width(canvas, marked, extra);
  TextOutSpaced(canvas, x, y, line.text.mid(line.underline + 1), extra);
}

// The vertical offset of each pass and the room the passes need.
struct Pass {
  // The offset is added to both x and y, so each pass is shifted diagonally.
  int offset;
  TColor color;
};

// The extra pixels the passes need beyond the plain text. The styles with both effects need the
// sum; for example light 1 and shadow 2 give 3.
int EffectDepth(TCtlThreeDStyle style, int light, int shadow) {
  switch (style) {
  case tdNone:
    return 0;
  case tdSunken:
  case tdRaised:
    return light;
  case tdShadow:
    return shadow;
  default:
    return light + shadow;
  }
}

// Font database queries need a GUI application. Callers without one return 0 or false instead.
bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

// Steps run in this order: expand tabs, split into paragraphs, strip prefixes, wrap, add ellipses,
// then either measure or draw. The result is the total height, one line height per line.
int CtlDrawText(TCanvas& canvas, const QString& text, TRect& rect, uint32_t format, int extraSpacing) {
  const int width = rect.Width();
  QString source = format & DT_EXPANDTABS ? ExpandTabs(text) : text;
  QStringList paragraphs;
  // In single-line mode, line breaks become blanks. Otherwise CR LF, a lone CR and a lone LF each
  // end a paragraph; "a\r\nb\rc" gives three.
  if (format & DT_SINGLELINE)
    paragraphs << QString(source).replace(u'\r', u' ').replace(u'\n', u' ');
  else
    paragraphs = QString(source)
                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                     .replace(u'\r', u'\n')
                     .split(u'\n');

  std::vector<TextLine> lines;
  for (const QString& paragraph : paragraphs) {
    const TextLine line = format & DT_NOPREFIX ? TextLine{paragraph, -1} : StripPrefix(paragraph);
    // Word breaking applies only to multi-line text. Single-line text may run past the rectangle
    // unless an ellipsis shortens it.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
      Wrap(canvas, line, width, extraSpacing, lines);
    else
      lines.push_back(line);
  }
  // Ellipses are applied per line after wrapping. The bool picks path mode when DT_PATH_ELLIPSIS
  // is set.
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS))
    for (TextLine& line : lines)
      Ellipsis(canvas, line, width, extraSpacing, format & DT_PATH_ELLIPSIS);

  // Every line gets one height, measured on "Wg" so that both ascender and descender are included.
  const int lineHeight = canvas.TextHeight(QStringLiteral("Wg"));
  // Splitting always yields at least one paragraph, so even empty text is one line high.
  const int height = lineHeight * int(lines.size());
  // Measuring keeps Left and Top, sets Right to the widest line and Bottom to the total height,
  // and draws nothing.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& line : lines)
      widest = std::max(widest, Width(canvas, line.text, extraSpacing));
    rect.Right = rect.Left + widest;
    rect.Bottom = rect.Top + height;
    return height;
  }

  // The canvas state saved here undoes the clip and any font or brush changes when the function
  // returns.
  TCtlCanvasState state(canvas);
  if (!(format & DT_NOCLIP)) CtlIntersectClip(canvas, rect);
  int y = rect.Top;
  // Only single-line text is centred or bottom-aligned vertically; multi-line text always starts
  // at the top. For example, height 30 and line height 16 put y at Top + 7.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect.Top + (rect.Height() - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect.Bottom - lineHeight;
  }
  for (const TextLine& line : lines) {
    const int w = Width(canvas, line.text, extraSpacing);
    int x = rect.Left;
    // Each line is aligned on its own. Width 100 and a 40-pixel line give x = Left + 30. A line
    // wider than the rectangle starts left of it and is clipped.
    if (format & DT_CENTER)
      x = rect.Left + (width - w) / 2;
    else if (format & DT_RIGHT)
      x = rect.Right - w;
    DrawLine(canvas, x, y, line, extraSpacing);
    y += lineHeight;
  }
  return height;
}

// The alignment is read as a 3 by 3 grid in row order: the remainder picks the column, the
// quotient picks the row. For example, 5 gives DT_RIGHT | DT_VCENTER. The value must lie in 0..8.
uint32_t CtlAlignmentFormat(TCtlAlignment alignment) {
  static constexpr uint32_t kColumns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  static constexpr uint32_t kRows[] = {0, DT_VCENTER, DT_BOTTOM};
  return kColumns[alignment % 3] | kRows[alignment / 3];
}

// inner keeps its size and is placed on the same grid inside outer; a negative difference makes it
// overhang equally. result is written only at the end, so it may be the same object as outer.
void CtlAlignRect(TCtlAlignment alignment, const TRect& outer, const TRect& inner, TRect& result) {
  const int dw = outer.Width() - inner.Width(), dh = outer.Height() - inner.Height();
  const int column = alignment % 3, row = alignment / 3;
  // For example, outer 0..100, inner width 40 and the middle column give dx = 30 and a result from
  // 30 to 70.
  const int dx = column == 0 ? 0 : column == 1 ? dw / 2 : dw;
  const int dy = row == 0 ? 0 : row == 1 ? dh / 2 : dh;
  result = {outer.Left + dx, outer.Top + dy, outer.Left + dx + inner.Width(),
            outer.Top + dy + inner.Height()};
}

void CtlDraw3DText(TCanvas& canvas, const QString& text, const TCtl3DCaption* caption, const TRect* clipRect,
                   uint32_t flags, uint32_t format, const TRect& rect) {
  // An empty or inverted rectangle draws nothing.
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  TCtlCanvasState state(canvas);
  // Without a caption the text is drawn once in the canvas font colour, with no effects and no
  // tracing.
  if (!caption) {
    TRect r = rect;
    CtlDrawText(canvas, text, r, format);
    return;
  }
  // Only an fx caption supplies a rotation angle and a position offset; other captions draw
  // unrotated at rect.
  const auto* fx = dynamic_cast<const TCtlFxCaption*>(caption);
  const int angle = fx ? fx->Angle() : 0;
  TRect base = rect;
  if (fx)
    base = {rect.Left + fx->PosX(), rect.Top + fx->PosY(), rect.Right + fx->PosX(), rect.Bottom + fx->PosY()};
  // Bit 0x08 clips to clipRect, or to rect when none is given. The clip is undone with the saved
  // state.
  if (flags & 0x08) CtlIntersectClip(canvas, clipRect ? *clipRect : rect);

  TCtlThreeDStyle style = caption->Style();
  // The "PColor" styles draw their face in the brush colour; all others use the font colour.
  TColor face = (style == tdPColorSunken || style == tdPColorRaised) ? canvas.Brush.Color : canvas.Font.Color;
  // Bit 0x02 marks an enabled control, as the edit's DrawText sets it. When the bit is clear, the
  // face turns gray, and ds3d (or dsAuto with bit 0x04) also forces the sunken look.
  if (!(flags & 0x02) && caption->DisabledStyle() != dsNone) {
    face = clGrayText;
    if (caption->DisabledStyle() == ds3d || (caption->DisabledStyle() == dsAuto && (flags & 0x04)))
      style = tdSunken;
  }
  const int l = caption->LightDepth(), s = caption->ShadowDepth();
  const TColor light = caption->LightColor(), shadow = caption->ShadowColor();
  // Passes are drawn in order, each over the ones before, so the face is always last. For example,
  // tdSunken with light depth 1 puts the light copy 1 pixel down-right, under the face.
  std::vector<Pass> passes;
  switch (style) {
  case tdNone:
    passes = {{0, face}};
    break;
  case tdSunken:
    passes = {{l, light}, {0, face}};
    break;
  case tdRaised:
    passes = {{0, light}, {l, face}};
    break;
  case tdSunkenShadow:
  case tdPColorSunken:
    passes = {{0, shadow}, {l + s, light}, {s, face}};
    break;
  case tdRaisedShadow:
  case tdPColorRaised:
    passes = {{l + s, shadow}, {0, light}, {l, face}};
    break;
  case tdShadow:
    passes = {{s, shadow}, {0, face}};
    break;
  }
  // The bottom is raised by the effect depth so that the most shifted pass's box ends at
  // rect.Bottom. With bottom 20 and depth 3, base ends at 17 and the offset-3 pass at 20.
  base.Bottom -= EffectDepth(style, l, s);
  // A clear brush keeps each pass from painting a background over the passes already drawn.
  canvas.Brush.Style = bsClear;
  // Escapement is given in tenths of a degree, so 90 becomes 900. Rotated text is drawn as one run
  // at a point, without format, wrapping or tracing.
  if (angle) canvas.Font.Escapement = angle * 10;
  for (const Pass& pass : passes) {
    canvas.Font.Color = pass.color;
    if (angle) {
      canvas.TextOut(base.Left + pass.offset, base.Top + pass.offset, text);
    } else {
      TRect r{base.Left + pass.offset, base.Top + pass.offset, base.Right + pass.offset,
              base.Bottom + pass.offset};
      CtlDrawText(canvas, text, r, format, caption->Tracing());
    }
  }
}

void CtlCalcTextRect(TCanvas& canvas, const QString& text, const TCtl3DCaption* caption, TRect& rect,
                     uint32_t format, bool multiLine, bool showAccel, int margin) {
  // Tabs are always expanded when measuring. multiLine adds word breaking, and showAccel decides
  // whether '&' marks a prefix or stays literal.
  uint32_t f = format | DT_CALCRECT | DT_EXPANDTABS;
  if (multiLine) f |= DT_WORDBREAK;
  if (!showAccel) f |= DT_NOPREFIX;
  // An empty caption, or one that is only "&" with prefixes on, is measured as a blank so it still
  // gets one line's height.
  const QString measured = text.isEmpty() || (showAccel && text == u"&") ? QStringLiteral(" ") : text;
  const int depth =
      caption ? EffectDepth(caption->Style(), caption->LightDepth(), caption->ShadowDepth()) : 0;
  const int tracing = caption ? caption->Tracing() : 0;
  const auto* fx = dynamic_cast<const TCtlFxCaption*>(caption);
  TRect r = rect;
  // For rotated captions, the unrotated box (text plus effect depth) is turned by CtlRotatedBounds
  // and centred on the unrotated box's centre. The incoming Right and Bottom play no part.
  if (fx && fx->Angle() != 0) {
    const int w = Width(canvas, measured, tracing) + depth, h = canvas.TextHeight(measured) + depth;
    TRect turned{0, 0, w, h};
    CtlRotatedBounds(turned, fx->Angle());
    const int cx = rect.Left + w / 2, cy = rect.Top + h / 2;
    r = {cx - turned.Width() / 2, cy - turned.Height() / 2, 0, 0};
    r.Right = r.Left + turned.Width();
    r.Bottom = r.Top + turned.Height();
  } else {
    // r keeps the incoming width as the wrap width; measuring replaces its Right and Bottom.
    CtlDrawText(canvas, measured, r, f, tracing);
    r.Right += depth;
    r.Bottom += depth;
  }
  // The margin is added on each side plus one pixel per side, so margin 2 adds 6 to both width and
  // height.
  r.Right += (margin + 1) * 2;
  r.Bottom += (margin + 1) * 2;
  rect = r;
}

void CtlCalcTextRect(const TFont& font, const QString& text, const TCtl3DCaption* caption, TRect& rect,
                     uint32_t format, bool multiLine, bool showAccel, int margin) {
  // A 1 by 1 image gives a painter to measure with when no widget canvas is at hand.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  TCanvas canvas(painter);
  canvas.Font = font;
  CtlCalcTextRect(canvas, text, caption, rect, format, multiLine, showAccel, margin);
}

void CtlCalcCaptionRect(TCanvas& canvas, TCtlAlignment alignment, const QString& text,
                        const TCtl3DCaption* caption, TRect& rect, uint32_t format, bool multiLine,
                        bool showAccel, int margin) {
  // The caption is measured with rect's width as the wrap width. The measured box is then aligned
  // inside rect and may overhang it when larger.
  TRect measured{0, 0, rect.Width(), 0};
  CtlCalcTextRect(canvas, text, caption, measured, format, multiLine, showAccel, margin);
  CtlAlignRect(alignment, rect, measured, rect);
}

// Measures the text and glyph, adds the arrow's room, arranges the two boxes beside or above each
// other, aligns the block in rect, then draws text, glyph and arrow. The result is the focus
// rectangle.
TRect CtlDrawGlyphAndText(TCanvas& canvas, uint32_t format, uint32_t flags, bool transparent,
                          bool alignFormat, const TCtlGlyphTextLayout& layout, const QImage* glyph,
                          const QImage* mask, TColor glyphTransparentColor, const TCtl3DCaption* caption,
                          const QString& text, const TRect& rect) {
  const bool hasGlyph = glyph && !glyph->isNull();
  const bool hasText = !text.isEmpty();
  int tw = 0, th = 0;
  if (hasText) {
    TRect measured{0, 0, rect.Width(), 0};
    // Measuring with margin 0 still adds 2 pixels to each size, one per side.
    CtlCalcTextRect(canvas, text, caption, measured, format, format & DT_WORDBREAK, !(format & DT_NOPREFIX),
                    0);
    tw = measured.Width();
    th = measured.Height();
  }
  int gw = hasGlyph ? glyph->width() : 0, gh = hasGlyph ? glyph->height() : 0;
  // Spacing counts only when both a glyph and text are present.
  const int spacing = hasGlyph && hasText ? layout.Spacing() : 0;

  const auto* button = dynamic_cast<const TCtlButtonLayout*>(&layout);
  const int room = button ? button->ArrowRoom() : 0;
  const TCtlArrowPosition arrowAt = button ? button->ArrowPosition() : apRightText;
  const bool arrowByText = arrowAt == apRightText || arrowAt == apLeftText;
  // The arrow's room widens whichever box the arrow sits next to.
  if (arrowByText)
    tw += room;
  else
    gw += room;

  // The two boxes inside their common block, from the block's top-left corner.
  TRect textBox{0, 0, tw, th}, glyphBox{0, 0, gw, gh};
  const TCtlTextArrange arrange = layout.AlignText2Glyph();
  // Arrangements up to taRightTop place text and glyph side by side; the rest stack them
  // vertically.
  const bool beside = arrange <= taRightTop;
  const bool pinned =
      arrange == taLeftTop || arrange == taRightTop || arrange == taTopLeft || arrange == taBottomLeft;
  // The smaller box is centred across the layout direction, except that a pinned arrangement
  // leaves a smaller glyph at 0. For example, text 16 high beside a 32-high glyph gives textAt 8;
  // text 40 beside glyph 16 gives glyphAt 12, or 0 when pinned.
  auto across = [&](int textSize, int glyphSize, int& textAt, int& glyphAt) {
    textAt = glyphAt = 0;
    if (glyphSize > textSize)
      textAt = (glyphSize - textSize) / 2;
    else if (!pinned)
      glyphAt = (textSize - glyphSize) / 2;
  };
  int textAt = 0, glyphAt = 0;
  if (beside) {
    across(th, gh, textAt, glyphAt);
    const bool textFirst = arrange == taLeft || arrange == taLeftTop;
    // The box that comes second starts after the first plus spacing. For example, text first, tw
    // 50 and spacing 4 put the glyph at x 54.
    textBox = {textFirst ? 0 : gw + spacing, textAt, 0, 0};
    glyphBox = {textFirst ? tw + spacing : 0, glyphAt, 0, 0};
  } else {
    across(tw, gw, textAt, glyphAt);
    const bool textFirst = arrange == taTop || arrange == taTopLeft;
    textBox = {textAt, textFirst ? 0 : gh + spacing, 0, 0};
    glyphBox = {glyphAt, textFirst ? th + spacing : 0, 0, 0};
  }
  textBox.Right = textBox.Left + tw;
  textBox.Bottom = textBox.Top + th;
  glyphBox.Right = glyphBox.Left + gw;
  glyphBox.Bottom = glyphBox.Top + gh;

  TPoint origin{rect.Left, rect.Top};
  int textShift = 0;
  // Unless bit 0x20 is set, the block is aligned inside rect and the text moves 1 pixel right and
  // down. With the bit set, the block starts at rect's top-left corner.
  if (!(flags & 0x20)) {
    const TRect block = textBox.United(glyphBox);
    TRect placed;
    CtlAlignRect(layout.Alignment(), rect, {0, 0, block.Width(), block.Height()}, placed);
    origin = {placed.Left - block.Left, placed.Top - block.Top};
    textShift = 1;
  }
  auto move = [](const TRect& r, int dx, int dy) {
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  };
  textBox = move(textBox, origin.x + textShift + layout.OffsetX(), origin.y + textShift + layout.OffsetY());
  glyphBox = move(glyphBox, origin.x + layout.OffsetX(), origin.y + layout.OffsetY());

  // The arrow's room at the outer side of the box it belongs to.
  const bool arrowLeft = arrowAt == apLeftText || arrowAt == apLeftGlyph;
  // The arrow's strip is cut off the owning box so text or glyph is not drawn under it. For
  // example, text 10..70 with room 12 on the right gives an arrow at 58..70 and text at 10..58.
  TRect textArea = textBox, glyphArea = glyphBox, arrowArea{};
  if (room) {
    TRect& owner = arrowByText ? textArea : glyphArea;
    arrowArea = arrowLeft ? TRect{owner.Left, owner.Top, owner.Left + room, owner.Bottom}
                          : TRect{owner.Right - room, owner.Top, owner.Right, owner.Bottom};
    (arrowLeft ? owner.Left : owner.Right) += arrowLeft ? room : -room;
  }

  const bool enabled = flags & 0x02;
  // Drawing always wraps and expands tabs, matching how the text was measured.
  format |= DT_WORDBREAK | DT_EXPANDTABS;
  if (alignFormat) format |= CtlAlignmentFormat(layout.Alignment());
  // Bit 0x200 skips the text but still widens the focus rectangle.
  if (hasText && !(flags & 0x200)) CtlDraw3DText(canvas, text, caption, nullptr, flags, format, textArea);
  if (hasGlyph) {
    // An opaque glyph uses mode 0. A transparent one uses the mask when a usable mask exists,
    // otherwise the transparent colour.
    const uint16_t how = !transparent                ? 0
                         : (mask && !mask->isNull()) ? dbTransparentMask
                                                     : dbTransparentColor;
    CtlDrawBitmapEx(canvas, glyphArea, *glyph, mask, glyphTransparentColor, how);
  }
  if (room) {
    const int size = button->ArrowSize();
    // A right-side arrow starts 2 * size - 1 pixels before the strip's right edge and is centred
    // vertically in the strip.
    const int x = arrowLeft ? arrowArea.Left : arrowArea.Right - (2 * size - 1);
    CtlDrawArrow(canvas, x, arrowArea.Top + (arrowArea.Height() - size) / 2, enabled, true,
                 button->ArrowColor(), size);
  }

  // Later focus bits override earlier ones; with none set the focus rectangle is rect inset by 1.
  TRect focus = rect.Inflated(-1);
  if (flags & 0x40) focus = textBox.Inflated(1);
  if (flags & 0x80) focus = glyphBox;
  if (flags & 0x100) focus = textBox.United(glyphBox).Inflated(1);
  if (flags & 0x200) focus = focus.Inflated(1);
  return focus;
}

bool CtlFontIsTrueType(const TFont& font) {
  if (!HasGui()) return false;
  // The family that the font name resolves to counts as TrueType when it scales smoothly; without
  // a GUI the answer is false.
  return QFontDatabase::isSmoothlyScalable(QFontInfo(QFont(font.Name)).family());
}

bool CtlCanvasFontIsTrueType(TCanvas& canvas) { return CtlFontIsTrueType(canvas.Font); }

// The result is the pixel width of "W" in the font, or 0 without a GUI application.
int CtlFontCharWidth(const TFont& font) {
  if (!HasGui()) return 0;
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  TCanvas canvas(painter);
  canvas.Font = font;
  return canvas.TextWidth(QStringLiteral("W"));
}

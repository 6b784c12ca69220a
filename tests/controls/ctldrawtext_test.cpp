// Text procedures: alignment, DrawText-style measuring and drawing, 3D and rotated
// captions, and the glyph-and-caption layout of buttons.
#include "controls/ctldraw.h"
#include "controls/ctlgraphics.h"
#include "ctldraw_fixture.h"

namespace {

using TextTest = DrawTest;

// The outer rectangle is 100 by 50 at (10, 20) and the inner one is 20 by 10. Centring gives x 10
// + 80 / 2 = 50 and y 20 + 40 / 2 = 40, and right and bottom give 110 - 20 = 90 and 70 - 10 = 60.
// Only the inner size counts, not its own position. The left column and the top row add no
// horizontal or vertical flag beyond DT_LEFT.
TEST_F(TextTest, AlignRectPlacesByColumnAndRow) {
  const TRect outer{10, 20, 110, 70}, inner{0, 0, 20, 10};
  struct Case {
    TCtlAlignment alignment;
    int x, y;
    uint32_t format;
  };
  const Case cases[] = {
      {agTopLeft, 10, 20, DT_LEFT},
      {agTopCenter, 50, 20, DT_CENTER},
      {agTopRight, 90, 20, DT_RIGHT},
      {agCenterLeft, 10, 40, DT_VCENTER},
      {agCenter, 50, 40, DT_CENTER | DT_VCENTER},
      {agCenterRight, 90, 40, DT_RIGHT | DT_VCENTER},
      {agBottomLeft, 10, 60, DT_BOTTOM},
      {agBottomCenter, 50, 60, DT_CENTER | DT_BOTTOM},
      {agBottomRight, 90, 60, DT_RIGHT | DT_BOTTOM},
  };
  for (const Case& c : cases) {
    TRect result;
    CtlAlignRect(c.alignment, outer, inner, result);
    EXPECT_EQ(result, (TRect{c.x, c.y, c.x + 20, c.y + 10})) << int(c.alignment);
    EXPECT_EQ(CtlAlignmentFormat(c.alignment), c.format) << int(c.alignment);
  }
}

TEST_F(TextTest, MeasuringHandlesPrefixesLinesAndWordBreaks) {
  auto measure = [&](const QString& text, uint32_t format, int width = 1000) {
    // The rectangle starts with zero height at the given width, and with DT_CALCRECT the measured
    // size comes back in it.
    TRect r{0, 0, width, 0};
    CtlDrawText(*canvas, text, r, format | DT_CALCRECT);
    return r;
  };
  const int line = canvas->TextHeight("W");
  // A single & marks the next letter and is not measured, && measures as one &, and DT_NOPREFIX
  // measures the & itself.
  EXPECT_EQ(measure("&File", 0).Width(), canvas->TextWidth("File"));
  EXPECT_EQ(measure("&File", DT_NOPREFIX).Width(), canvas->TextWidth("&File"));
  EXPECT_EQ(measure("a&&b", 0).Width(), canvas->TextWidth("a&b"));
  EXPECT_EQ(measure("one", 0).Height(), line);
  EXPECT_EQ(measure("one\ntwo", 0).Height(), 2 * line);
  EXPECT_EQ(measure("one\r\ntwo", DT_SINGLELINE).Height(), line);
  // Two pixels wider than the longest word, so any one word fits but no two share a line.
  const int narrow = canvas->TextWidth("three") + 2;
  EXPECT_EQ(measure("one two three", DT_WORDBREAK, narrow).Height(), 3 * line);
  EXPECT_LE(measure("one two three", DT_WORDBREAK, narrow).Width(), narrow);
  EXPECT_EQ(measure("one two three", 0, narrow).Height(), line);
  // The tab widens the text to the same width as 'a', seven blanks and 'b'.
  EXPECT_EQ(measure("a\tb", DT_EXPANDTABS).Width(), canvas->TextWidth("a       b"));
  EXPECT_LE(measure("a long line of text", DT_END_ELLIPSIS, 40).Width(), 40);
  EXPECT_EQ(measure("", 0).Width(), 0);
}

TEST_F(TextTest, DrawingAlignsAndClips) {
  canvas->Font.Color = clBlack;
  // A clear brush leaves the background white, so Ink sees only the glyphs.
  canvas->Brush.Style = bsClear;
  TRect centred{0, 0, 60, 20};
  // The ink of 'ii' must centre within two pixels of x 30. 'WWWW' in a 4-pixel-wide box must leave
  // no ink at x 4 or beyond.
  CtlDrawText(*canvas, "ii", centred, DT_CENTER);
  TRect clipped{0, 25, 4, 40};
  CtlDrawText(*canvas, "WWWW", clipped, 0);
  Finish();
  const QRect top = Ink(QRect(0, 0, 60, 20));
  EXPECT_NEAR(top.center().x(), 30, 2);
  EXPECT_LT(Ink(QRect(0, 25, 60, 15)).right(), 4);
}

TEST_F(TextTest, PrefixUnderlinesItsLetter) {
  canvas->Font.Color = clBlack;
  canvas->Brush.Style = bsClear;
  TRect plain{0, 0, 30, 20}, marked{30, 0, 60, 20};
  CtlDrawText(*canvas, "A", plain, 0);
  CtlDrawText(*canvas, "&A", marked, 0);
  Finish();
  // The underline under the marked letter reaches below the plain letter's ink.
  EXPECT_GT(Ink(QRect(30, 0, 30, 20)).bottom(), Ink(QRect(0, 0, 30, 20)).bottom());
}

TEST_F(TextTest, ThreeDStylesDrawTheirPasses) {
  struct Case {
    TCtlThreeDStyle style;
    TCtlDisabledStyle disabled;
    uint32_t flags;
    bool face, light, shadow, grey;
  };
  // Red light and blue shadow against a black face show which passes ran. tdSunken draws only the
  // light pass, tdShadow only the shadow, and tdRaisedShadow both. The rows with flags 0x00 or
  // 0x04 draw grey with no black face unless the style is dsNone, and ds3d or the 0x04 flag add
  // the light pass.
  const Case cases[] = {
      {tdNone, dsAuto, 0x02, true, false, false, false},
      {tdSunken, dsAuto, 0x02, true, true, false, false},
      {tdRaisedShadow, dsAuto, 0x02, true, true, true, false},
      {tdShadow, dsAuto, 0x02, true, false, true, false},
      {tdNone, dsAuto, 0x00, false, false, false, true}, // disabled: grey face
      {tdNone, dsAuto, 0x04, false, true, false, true},  // disabled and sunken
      {tdNone, ds3d, 0x00, false, true, false, true},
      {tdNone, dsNone, 0x00, true, false, false, false},
  };
  for (const Case& c : cases) {
    Restart();
    canvas->Font.Color = clBlack;
    canvas->Font.Height = 20;
    TCtl3DCaption caption;
    caption.SetStyle(c.style);
    caption.SetDisabledStyle(c.disabled);
    caption.SetLightColor(clRed);
    caption.SetShadowColor(clBlue);
    caption.SetLightDepth(2);
    caption.SetShadowDepth(3);
    CtlDraw3DText(*canvas, "HH", &caption, nullptr, c.flags, 0, {2, 2, 58, 38});
    Finish();
    const int line = __LINE__;
    EXPECT_EQ(Count(clBlack) > 0, c.face) << int(c.style) << " " << line;
    EXPECT_EQ(Count(clRed) > 0, c.light) << int(c.style) << "/" << int(c.disabled);
    EXPECT_EQ(Count(clBlue) > 0, c.shadow) << int(c.style);
    EXPECT_EQ(Count(clGrayText) > 0, c.grey) << int(c.style) << "/" << int(c.disabled);
  }
}

TEST_F(TextTest, RotatedCaptionsStandUp) {
  canvas->Font.Color = clBlack;
  canvas->Font.Height = 16;
  TCtlFxCaption caption;
  caption.SetAngle(90);
  // Turned by 90 degrees, four W's give ink taller than it is wide, although the given rectangle
  // is only 2 pixels high.
  CtlDraw3DText(*canvas, "WWWW", &caption, nullptr, 0x02, 0, {20, 38, 60, 40});
  const TFont after = canvas->Font;
  Finish();
  EXPECT_GT(Ink().height(), Ink().width());
  EXPECT_EQ(after.Escapement, 0); // the canvas font is not left turned
}

TEST_F(TextTest, CalcTextRectAddsEffectsAndMargins) {
  auto measure = [&](const QString& text, const TCtl3DCaption* caption, int margin) {
    TRect r{5, 5, 200, 5};
    CtlCalcTextRect(*canvas, text, caption, r, 0, false, true, margin);
    return r;
  };
  const TRect plain = measure("Hello", nullptr, 0);
  EXPECT_EQ(plain.Left, 5);
  // Plain text is measured two pixels larger than its width and its height. A margin of 2 adds 2
  // on each side, so 4 in all.
  EXPECT_EQ(plain.Width(), canvas->TextWidth("Hello") + 2);
  EXPECT_EQ(plain.Height(), canvas->TextHeight("Hello") + 2);
  EXPECT_EQ(measure("Hello", nullptr, 2).Width(), plain.Width() + 4);
  TCtl3DCaption caption;
  caption.SetStyle(tdRaisedShadow);
  caption.SetLightDepth(2);
  caption.SetShadowDepth(3);
  // The light depth 2 and the shadow depth 3 add 2 + 3 = 5 to the height.
  EXPECT_EQ(measure("Hello", &caption, 0).Height(), plain.Height() + 5);
  // Empty text and a lone & measure like one blank, so the rectangle never collapses to nothing.
  EXPECT_EQ(measure("", nullptr, 0), measure(" ", nullptr, 0));
  EXPECT_EQ(measure("&", nullptr, 0), measure(" ", nullptr, 0));
  TCtlFxCaption turned;
  turned.SetAngle(90);
  const TRect standing = measure("Hello", &turned, 0);
  // plain.Width() - 2 is the text width. The standing height is the text width plus 2, less one
  // when the text width is odd.
  EXPECT_EQ(standing.Height(), plain.Width() - (plain.Width() - 2) % 2);
  TRect viaFont{0, 0, 200, 0};
  CtlCalcTextRect(canvas->Font, "Hello", nullptr, viaFont, 0, false, true, 0);
  EXPECT_EQ(viaFont.Width(), plain.Width());
  EXPECT_GT(CtlFontCharWidth(canvas->Font), 0);
  EXPECT_TRUE(CtlFontIsTrueType(canvas->Font));
}

class GlyphTextTest : public DrawTest {
protected:
  // clLime is passed as the transparent colour, so the lime pixel must vanish. The blue ink still
  // spans the full 10 by 10 box.
  QImage glyph = [] {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    image.setPixel(0, 9, qRgb(0, 255, 0)); // the transparent colour
    return image;
  }();
};

TEST_F(GlyphTextTest, GlyphAloneIsPlacedByAlignment) {
  struct Case {
    TCtlAlignment alignment;
    uint32_t flags;
    TRect glyphBox;
  };
  // With no caption, the returned rectangle is the glyph's box placed in the 60 by 40 area.
  // Centred, it goes to (60 - 10) / 2 = 25 and (40 - 10) / 2 = 15; bottom-right, to 50 and 30.
  // With 0x20 added, the centred row stays at (0, 0).
  const Case cases[] = {{agTopLeft, 0x82, {0, 0, 10, 10}},
                        {agCenter, 0x82, {25, 15, 35, 25}},
                        {agBottomRight, 0x82, {50, 30, 60, 40}},
                        {agCenter, 0xA2, {0, 0, 10, 10}}}; // 0x20: no placement
  for (const Case& c : cases) {
    Restart();
    TCtlGlyphTextLayout layout;
    layout.SetAlignment(c.alignment);
    const TRect focus = CtlDrawGlyphAndText(*canvas, 0, c.flags, true, false, layout, &glyph, nullptr, clLime,
                                            nullptr, "", {0, 0, 60, 40});
    Finish();
    EXPECT_EQ(focus, c.glyphBox) << int(c.alignment);
    EXPECT_EQ(Ink(), QRect(c.glyphBox.Left, c.glyphBox.Top, 10, 10)) << int(c.alignment);
    EXPECT_EQ(Count(clLime), 0); // drawn transparently
  }
}

TEST_F(GlyphTextTest, CaptionStandsBesideTheGlyph) {
  TCtlGlyphTextLayout layout; // top left, text right of the glyph, spacing 2
  const TRect focus = CtlDrawGlyphAndText(*canvas, 0, 0x42, true, false, layout, &glyph, nullptr, clLime,
                                          nullptr, "Hi", {0, 0, 60, 40});
  EXPECT_EQ(focus.Left, 10 + 2 + 1 - 1); // after glyph and spacing, one pixel on, grown by one
  layout.SetAlignText2Glyph(taLeft);
  TRect r{0, 0, 60, 40};
  const TRect left =
      CtlDrawGlyphAndText(*canvas, 0, 0x82, true, false, layout, &glyph, nullptr, clLime, nullptr, "Hi", r);
  // With the text set left of the glyph and flags 0x82, the returned rectangle still starts right
  // of the glyph's x 10.
  EXPECT_GT(left.Left, 10);
  const TRect none =
      CtlDrawGlyphAndText(*canvas, 0, 0x02, true, false, layout, &glyph, nullptr, clLime, nullptr, "Hi", r);
  // Flags 0x02 alone give the area shrunk by one pixel on each side. With 0x200 added, the area
  // comes back whole.
  EXPECT_EQ(none, (TRect{1, 1, 59, 39}));
  const TRect hidden =
      CtlDrawGlyphAndText(*canvas, 0, 0x202, true, false, layout, &glyph, nullptr, clLime, nullptr, "Hi", r);
  EXPECT_EQ(hidden, r);
}

TEST_F(GlyphTextTest, DropDownArrowTakesItsRoom) {
  TCtlButtonLayout layout;
  EXPECT_EQ(layout.Alignment(), agCenter);
  layout.SetArrow(true);
  layout.SetArrowPosition(apRightGlyph);
  layout.SetArrowColor(clRed);
  const TRect box = CtlDrawGlyphAndText(*canvas, 0, 0xA2, true, false, layout, &glyph, nullptr, clLime,
                                        nullptr, "", {0, 0, 60, 40});
  Finish();
  EXPECT_EQ(box, (TRect{0, 0, 10 + 8, 10})); // room 2 * 3 - 1 + 3
  // The red arrow has 5 + 3 + 1 pixels, the shape of size 3, which gives the 2 * 3 - 1 width in
  // the room. Its first column at x 13 leaves x 10 to 12 empty after the glyph's last column.
  EXPECT_EQ(Count(clRed), 5 + 3 + 1);
  EXPECT_EQ(Ink(QRect(10, 0, 50, 40)).left(), 13);
}

} // namespace

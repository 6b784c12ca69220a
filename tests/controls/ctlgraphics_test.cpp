// The graphic property objects: change notification, the bevel's linked styles,
// widths and drawing, caption and layout defaults, and the fill objects.
#include "controls/ctlfill.h"
#include "controls/ctlgraphics.h"
#include "ctldraw_fixture.h"

namespace {

// Counts the change notifications of an object.
struct Changes {
  // Replaces whatever OnChange held; the lambda captures this, so a Changes must stay where it was
  // built and outlive every notification the object sends.
  explicit Changes(TCtlObject& object) {
    object.OnChange = [this](TCtlObject*) { ++count; };
  }
  int count = 0;
};

// Setting a width to its current value sends nothing; changes made between BeginUpdate and
// EndUpdate are held back, EndUpdate(false) drops them, and EndUpdate(true) notifies once even
// when nothing changed in between.
TEST(CtlObject, UpdatesHoldBackNotifications) {
  TCtlBevel bevel;
  Changes changes(bevel);
  bevel.SetWidthInner(3);
  bevel.SetWidthInner(3); // unchanged
  EXPECT_EQ(changes.count, 1);
  bevel.BeginUpdate();
  bevel.SetWidthInner(4);
  bevel.SetBorderColor(clRed);
  EXPECT_EQ(changes.count, 1);
  bevel.EndUpdate(false);
  EXPECT_EQ(changes.count, 1);
  bevel.BeginUpdate();
  bevel.EndUpdate(true);
  EXPECT_EQ(changes.count, 2);
}

// Choosing bvShadow on one side forces it on the other, and leaving shadow on one side resets the
// other to bvNone; styles without a shadow never touch each other.
TEST(CtlBevel, ShadowStylesGoTogether) {
  TCtlBevel bevel;
  bevel.SetStyleInner(bvRaised);
  bevel.SetStyleOuter(bvShadow);
  EXPECT_EQ(bevel.StyleInner(), bvShadow);
  bevel.SetStyleInner(bvLowered);
  EXPECT_EQ(bevel.StyleOuter(), bvNone);
  bevel.SetStyleOuter(bvRaised);
  EXPECT_EQ(bevel.StyleInner(), bvLowered); // no shadow involved: left alone
}

TEST(CtlBevel, TotalWidthByMode) {
  struct Case {
    const char* name;
    std::function<void(TCtlBevel&)> set;
    int total;
  };
  // Only the expected totals are given per mode; widths that a mode does not use add nothing, so
  // the shadow case totals 3 although its widths are 2 and 4.
  const Case cases[] = {
      {"default", [](TCtlBevel&) {}, 0},
      {"custom with frame",
       [](TCtlBevel& b) {
         b.SetStyleOuter(bvRaised);
         b.SetStyleInner(bvFrameLowered);
         b.SetWidthInner(2);
         b.SetBorderWidth(1);
       },
       5},
      {"custom shadow",
       [](TCtlBevel& b) {
         b.SetStyleInner(bvShadow);
         b.SetWidthInner(2);
         b.SetWidthOuter(4);
         b.SetBorderInnerWidth(1);
       },
       3},
      {"standard", [](TCtlBevel& b) { b.SetMode(bmStandard); }, 1},
      {"edge",
       [](TCtlBevel& b) {
         b.SetMode(bmEdge);
         b.SetBorderInnerWidth(2);
       },
       4},
      {"edge without sides",
       [](TCtlBevel& b) {
         b.SetMode(bmEdge);
         b.SetBorderSides(0);
       },
       0},
      {"windows", [](TCtlBevel& b) { b.SetMode(bmWindows); }, 2},
      {"windows with client edge",
       [](TCtlBevel& b) {
         // The system edge is set before switching to windows mode, and with it that mode adds no
         // width of its own, against 2 without it.
         b.SetSystemEdge(true);
         b.SetMode(bmWindows);
       },
       0},
  };
  // Each case starts from a fresh bevel so settings never carry over from the previous one.
  for (const Case& c : cases) {
    TCtlBevel bevel;
    c.set(bevel);
    EXPECT_EQ(bevel.TotalWidth(), c.total) << c.name;
  }
}

// Left and top shrink by the inner width 2, right and bottom by 2 + 4 = 6 to leave room for the
// shadow, giving 50 - 6 = 44 and 30 - 6 = 24.
TEST(CtlBevel, InnerRectOfAShadowBevelKeepsRoomForTheShadow) {
  TCtlBevel bevel;
  bevel.SetStyleInner(bvShadow);
  bevel.SetWidthInner(2);
  bevel.SetWidthOuter(4);
  EXPECT_EQ(bevel.InnerRect({0, 0, 50, 30}), (TRect{2, 2, 44, 24}));
}

// SetStandardStyle outside standard mode only stores the style; SetMode(bmStandard) and the
// following SetStandardStyle each notify, hence 2. Entering or leaving windows mode with the
// system edge sets NeedsRecreate, and reading it clears the flag.
TEST(CtlBevel, ModeAndStandardStyleNotifications) {
  TCtlBevel bevel;
  Changes changes(bevel);
  bevel.SetStandardStyle(lsRaised); // not in standard mode: stored silently
  EXPECT_EQ(changes.count, 0);
  EXPECT_EQ(bevel.StandardStyle(), lsRaised);
  bevel.SetMode(bmStandard);
  bevel.SetStandardStyle(lsLowered);
  EXPECT_EQ(changes.count, 2);
  EXPECT_FALSE(bevel.NeedsRecreate());
  bevel.SetSystemEdge(true);
  bevel.SetMode(bmWindows);
  EXPECT_TRUE(bevel.NeedsRecreate());
  bevel.SetMode(bmCustom);
  EXPECT_TRUE(bevel.NeedsRecreate());
  EXPECT_FALSE(bevel.NeedsRecreate()); // answered once
}

// The counter is attached to the target after the source is set up, so only Assign's notifications
// are counted: one for the whole copy.
TEST(CtlBevel, AssignCopiesWithOneNotification) {
  TCtlBevel source, target;
  source.SetStyleOuter(bvRaised);
  source.SetWidthOuter(3);
  source.SetLightColor(clYellow);
  source.SetMode(bmEdge);
  source.SetEdgeStyle(etBump);
  Changes changes(target);
  target.Assign(source);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(target.StyleOuter(), bvRaised);
  EXPECT_EQ(target.WidthOuter(), 3);
  EXPECT_EQ(target.LightColor(), clYellow);
  EXPECT_EQ(target.Mode(), bmEdge);
  EXPECT_EQ(target.EdgeStyle(), etBump);
}

using BevelDrawTest = DrawTest;

TEST_F(BevelDrawTest, DrawBevelReturnsTheInnerRectangle) {
  struct Case {
    const char* name;
    std::function<void(TCtlBevel&)> set;
  };
  const Case cases[] = {
      {"default draws nothing", [](TCtlBevel&) {}},
      {"custom",
       [](TCtlBevel& b) {
         b.SetStyleOuter(bvRaised);
         b.SetStyleInner(bvFrameLowered);
         b.SetWidthInner(2);
         b.SetBorderWidth(1);
         b.SetBorderInnerWidth(1);
       }},
      {"shadow",
       [](TCtlBevel& b) {
         b.SetStyleInner(bvShadow);
         b.SetWidthOuter(3);
       }},
      {"standard", [](TCtlBevel& b) { b.SetMode(bmStandard); }},
      {"edge", [](TCtlBevel& b) { b.SetMode(bmEdge); }},
      {"windows", [](TCtlBevel& b) { b.SetMode(bmWindows); }},
  };
  for (const Case& c : cases) {
    Restart();
    TCtlBevel bevel;
    c.set(bevel);
    const TRect outer{5, 5, 55, 35};
    // DrawBevel must return the same rectangle InnerRect computes for that outer rectangle.
    EXPECT_EQ(bevel.DrawBevel(*canvas, outer, false), bevel.InnerRect(outer)) << c.name;
    Finish();
    // Ink appears exactly when the bevel has a nonzero total width, so the default case must draw
    // nothing at all.
    EXPECT_EQ(Ink().isEmpty(), bevel.TotalWidth() == 0) << c.name;
    // QRect(5, 5, 50, 30) is the TRect {5, 5, 55, 35} in Qt's left, top, width, height form; any
    // ink must stay inside it.
    EXPECT_TRUE(Ink(QRect(0, 0, 60, 40)).isEmpty() || QRect(5, 5, 50, 30).contains(Ink())) << c.name;
  }
}

TEST(CtlCaptions, DefaultsAndAngle) {
  TCtl3DCaption plain;
  EXPECT_EQ(plain.Style(), tdNone);
  EXPECT_EQ(plain.DisabledStyle(), dsAuto);
  EXPECT_EQ(plain.LightDepth(), 1);
  EXPECT_EQ(plain.LightColor(), clBtnHighlight);
  TCtlFxCaption fx;
  Changes changes(fx);
  // 360 wraps to 0, which is already the angle, so no notification follows.
  fx.SetAngle(360);
  EXPECT_EQ(fx.Angle(), 0);
  EXPECT_EQ(changes.count, 0);
  fx.SetAngle(45);
  fx.SetPosition(3, 4);
  // Only SetAngle(45) notified; SetPosition stores PosX and PosY without a notification, yet
  // Assign still copies them.
  EXPECT_EQ(changes.count, 1); // SetPosition stays silent
  EXPECT_EQ(fx.PosX(), 3);
  EXPECT_EQ(fx.PosY(), 4);
  TCtlFxCaption copy;
  copy.Assign(fx);
  EXPECT_EQ(copy.Angle(), 45);
  EXPECT_EQ(copy.PosY(), 4);
}

TEST(CtlLayouts, DefaultsOfGlyphAndButtonLayouts) {
  TCtlGlyphTextLayout glyph;
  TCtlButtonLayout button;
  EXPECT_EQ(glyph.Alignment(), agTopLeft);
  EXPECT_EQ(button.Alignment(), agCenter);
  EXPECT_EQ(glyph.AlignText2Glyph(), taRight);
  EXPECT_EQ(glyph.Spacing(), 2);
  EXPECT_FALSE(button.Arrow());
  EXPECT_EQ(button.ArrowSize(), 3);
  EXPECT_EQ(button.ArrowIndent(), 3);
  EXPECT_EQ(button.ArrowColor(), clBlack);
  EXPECT_EQ(button.ArrowRoom(), 0);
  button.SetArrowSize(20);
  // Sizes above the limit are capped, 20 becoming 10.
  EXPECT_EQ(button.ArrowSize(), 10);
  button.SetArrow(true);
  // ArrowRoom is 0 while the arrow is off; with it on it is 2 * size - 1 + indent, here 2 * 10 - 1
  // + 3 = 22.
  EXPECT_EQ(button.ArrowRoom(), 2 * 10 - 1 + 3);
}

TEST(CtlFill, GradientRebuildsItsColoursOnEveryChange) {
  TCtlGradient gradient;
  // The default list holds 16 colours running from 0xFF0000 to clBlack.
  EXPECT_EQ(gradient.Colors().size(), 16u);
  EXPECT_EQ(gradient.Colors().front(), TColor(0xFF0000));
  EXPECT_EQ(gradient.Colors().back(), clBlack);
  // A count below 2 is raised to 2, since a gradient needs a start and an end colour.
  gradient.SetColorCount(1);
  EXPECT_EQ(gradient.ColorCount(), 2);
  gradient.SetEndColor(clWhite);
  // Changing the end colour rebuilds the list at once: with two colours it is just start and end.
  EXPECT_EQ(gradient.Colors(), (std::vector<TColor>{TColor(0xFF0000), clWhite}));
}

TEST(CtlFill, FillObjectSignalsPlacementOnlyWhereItShows) {
  TCtlFillObject fill;
  Changes changes(fill);
  // The offset matters only where a bitmap is placed, so in the default style it changes nothing
  // visible and sends no notification.
  fill.SetOffsetX(5);
  EXPECT_EQ(changes.count, 0);
  fill.SetStyle(sfBitmap);
  fill.SetTileMode(tmNone);
  // The count is reset so the notifications of SetStyle and SetTileMode are not counted.
  changes.count = 0;
  fill.SetOffsetY(2);
  fill.SetAlignment(agCenter);
  EXPECT_EQ(changes.count, 2);
  EXPECT_TRUE(fill.Empty()); // no bitmap yet
  // A change of the owned gradient reaches the fill object's own OnChange.
  fill.Gradient().SetStyle(gstHorizontal);
  EXPECT_EQ(changes.count, 3);
}

using FillDrawTest = DrawTest;

TEST_F(FillDrawTest, FillsStayInsideTheirRectangle) {
  QImage tile(16, 16, QImage::Format_RGB32);
  tile.fill(qRgb(0, 0, 255));
  struct Case {
    TCtlFillStyle style;
    TCtlTileMode mode;
  };
  // Every style and tile mode must cover exactly the target rectangle, neither spilling past its
  // edges nor leaving it partly empty.
  const Case cases[] = {{sfBrush, tmTile},   {sfBrushBitmap, tmTile}, {sfBitmap, tmTile},
                        {sfBitmap, tmNone},  {sfBitmap, tmStretch},   {sfBitmapList, tmCenter},
                        {sfGradient, tmTile}};
  for (const Case& c : cases) {
    Restart();
    TCtlFillObject fill;
    fill.SetBitmap(tile);
    fill.SetListBitmap(tile);
    fill.SetBrush({clRed, bsSolid});
    fill.SetStyle(c.style);
    fill.SetTileMode(c.mode);
    fill.Draw(*canvas, {10, 5, 50, 25});
    Finish();
    // QRect(10, 5, 40, 20) is the TRect {10, 5, 50, 25} in Qt's width and height form.
    EXPECT_EQ(Ink(), QRect(10, 5, 40, 20)) << int(c.style) << "/" << int(c.mode);
  }
}

TEST_F(FillDrawTest, CaptionDrawsItsTextOrTheGivenOne) {
  TCtlCaption caption;
  TFont font;
  font.Color = clBlack;
  font.Height = 16;
  caption.SetFont(font);
  caption.SetCaption("Kestra");
  caption.Draw(*canvas, {0, 0, 60, 20}, 0x02);
  const QString other = "ii";
  // Passing a text makes Draw use it instead of the caption, so the second line shows "ii",
  // narrower than "Kestra".
  caption.Draw(*canvas, {0, 20, 60, 40}, 0x02, &other);
  Finish();
  EXPECT_GT(Ink(QRect(0, 0, 60, 20)).width(), Ink(QRect(0, 20, 60, 20)).width());
  // The ink centre of the second line must lie within 2 pixels of x = 30, the middle of the 0..60
  // rectangle.
  EXPECT_NEAR(Ink(QRect(0, 20, 60, 20)).center().x(), 30, 2); // centred by default
}

} // namespace

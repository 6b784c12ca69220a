// Edges, bevels, standard borders, arrows, button faces and gradients, checked
// pixel by pixel on an image; every routine leaves the canvas state as it found it.
#include "controls/ctldraw.h"
#include "ctldraw_fixture.h"

#include <vector>

namespace {

using EdgeTest = DrawTest;

// TRect is left, top, right, bottom with right and bottom exclusive, so the last column is 11 and
// the last row 9. A sunken edge is two one-pixel rings: the outer ring sits on row and column 2
// and on 11 and 9, and the inner ring on 3 and on 10 and 8.
TEST_F(EdgeTest, SunkenEdgeColoursAndAdjust) {
  TRect r{2, 2, 12, 10};
  CtlDrawEdge(*canvas, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE);
  // Two rings of one pixel each move every side in by two: 2 + 2 = 4 on the left and top, 12 - 2 =
  // 10 on the right and 10 - 2 = 8 at the bottom.
  EXPECT_EQ(r, (TRect{4, 4, 10, 8}));
  Finish();
  EXPECT_TRUE(Is(2, 2, clBtnShadow));     // outer left-top
  EXPECT_TRUE(Is(11, 9, clBtnHighlight)); // outer right-bottom
  EXPECT_TRUE(Is(11, 2, clBtnHighlight)); // the far corners take the right-bottom colour
  EXPECT_TRUE(Is(3, 3, cl3DDkShadow));    // inner left-top
  EXPECT_TRUE(Is(10, 8, cl3DLight));      // inner right-bottom
  EXPECT_TRUE(Is(5, 5, clBtnFace));       // middle
  // Right is exclusive, so column 12 lies just outside the edge and stays white.
  EXPECT_EQ(At(12, 5), 0xFFFFFFu);
}

// BDR_RAISEDINNER is a single ring, so adjusting only the drawn bottom and right sides takes one
// pixel off Right and Bottom and leaves Left and Top at 0. The second call draws two rings without
// BF_ADJUST, and its rectangle comes back unchanged.
TEST_F(EdgeTest, AdjustShrinksOnlyTheSidesDrawn) {
  TRect r{0, 0, 10, 10};
  CtlDrawEdge(*canvas, r, BDR_RAISEDINNER, BF_ADJUST | BF_BOTTOMRIGHT);
  EXPECT_EQ(r, (TRect{0, 0, 9, 9}));
  TRect s{0, 0, 10, 10};
  CtlDrawEdge(*canvas, s, EDGE_RAISED, BF_RECT);
  EXPECT_EQ(s, (TRect{0, 0, 10, 10}));
}

// Each row pairs a style's reported width with how far each side moves in. The split styles show
// that the move is per side: lsRaisedspb reports 2 but moves left and top by 1 and right and
// bottom by 2, and lsSingle moves only the left and top.
TEST_F(EdgeTest, StandardBordersShrinkByTheirWidth) {
  struct Case {
    TCtlBorderStyle style;
    int width, left, top, right, bottom;
  };
  const Case cases[] = {
      {lsNone, 0, 0, 0, 0, 0},          {lsSingle, 1, 1, 1, 0, 0},       {lsLowered, 2, 2, 2, 2, 2},
      {lsRaised, 2, 2, 2, 2, 2},        {lsRaisedspb, 2, 1, 1, 2, 2},    {lsLoweredspb, 2, 2, 2, 1, 1},
      {lsRaisedExt, 2, 2, 2, 2, 2},     {lsLoweredExt, 2, 2, 2, 2, 2},   {lsFrameInset, 2, 2, 2, 2, 2},
      {lsFrameOffset, 2, 2, 2, 2, 2},   {lsWindowBorder, 2, 2, 2, 2, 2}, {lsSingleRaised, 1, 1, 1, 1, 1},
      {lsSingleLowered, 1, 1, 1, 1, 1}, {lsDoubleRaised, 2, 2, 2, 2, 2}, {lsDoubleLowered, 2, 2, 2, 2, 2},
  };
  // One canvas serves every row, because only the returned rectangle is checked and not the
  // pixels.
  for (const Case& c : cases) {
    EXPECT_EQ(CtlStandardBorderWidth(c.style), c.width) << int(c.style);
    TRect r{10, 10, 30, 30};
    CtlDrawStandardBorder(*canvas, r, c.style, 0);
    EXPECT_EQ(r, (TRect{10 + c.left, 10 + c.top, 30 - c.right, 30 - c.bottom})) << int(c.style);
  }
}

// The last argument is passed on to the edge drawing, so BF_MIDDLE fills the inside of a single
// lowered border with clBtnFace.
TEST_F(EdgeTest, StandardBorderPassesExtraFlags) {
  TRect r{0, 0, 10, 10};
  CtlDrawStandardBorder(*canvas, r, lsSingleLowered, BF_MIDDLE);
  Finish();
  EXPECT_TRUE(Is(5, 5, clBtnFace));
}

using BevelTest = DrawTest;

// A frame bevel draws two rings of the given width, so width 1 moves each side in by 2: {0, 0, 20,
// 20} becomes {2, 2, 18, 18}.
TEST_F(BevelTest, FrameBevelOfWidthOneShrinksByTwo) {
  TRect r{0, 0, 20, 20};
  EXPECT_TRUE(CtlDrawBevel(*canvas, r, bvFrameLowered, 1, clBlue, clRed));
  EXPECT_EQ(r, (TRect{2, 2, 18, 18}));
  Finish();
  EXPECT_TRUE(Is(0, 0, clBlue)); // the shadow frame lies over the light one
  EXPECT_TRUE(Is(1, 1, clRed));
  EXPECT_TRUE(Is(19, 19, clRed));
}

// Both styles return false, leave the rectangle as given even with width 3, and put no ink
// anywhere.
TEST_F(BevelTest, NoneAndShadowDrawNothing) {
  for (TCtlBevelStyle style : {bvNone, bvShadow}) {
    TRect r{0, 0, 20, 20};
    EXPECT_FALSE(CtlDrawBevel(*canvas, r, style, 3, clBlue, clRed));
    EXPECT_EQ(r, (TRect{0, 0, 20, 20}));
  }
  Finish();
  EXPECT_TRUE(Ink().isEmpty());
}

// The sample points lie on the outermost row or column of each side, away from the corners: (20,
// 10) on the top, (10, 20) on the left, (39, 20) on the right and (20, 29) on the bottom. The
// first colour passed (clBlue) lands top-left for bvLowered and the second for bvRaised, and
// bvNormal draws black on all sides. The inside point (20, 20) stays white.
TEST_F(BevelTest, ThinAndWideBevelsPutShadowAndLightOnTheirSides) {
  struct Case {
    TCtlBevelStyle style;
    int width;
    TColor topLeft, bottomRight;
  };
  const Case cases[] = {
      {bvLowered, 1, clBlue, clRed}, {bvRaised, 1, clRed, clBlue}, {bvNormal, 1, clBlack, clBlack},
      {bvLowered, 4, clBlue, clRed}, {bvRaised, 4, clRed, clBlue},
  };
  for (const Case& c : cases) {
    // Each row needs a white image, because its points are compared against that row's colours
    // only.
    Restart();
    TRect r{10, 10, 40, 30};
    CtlDrawBevel(*canvas, r, c.style, c.width, clBlue, clRed);
    EXPECT_EQ(r, (TRect{10 + c.width, 10 + c.width, 40 - c.width, 30 - c.width}));
    Finish();
    EXPECT_TRUE(Is(20, 10, c.topLeft)) << int(c.style) << "/" << c.width;
    EXPECT_TRUE(Is(10, 20, c.topLeft)) << int(c.style) << "/" << c.width;
    EXPECT_TRUE(Is(39, 20, c.bottomRight)) << int(c.style) << "/" << c.width;
    EXPECT_TRUE(Is(20, 29, c.bottomRight)) << int(c.style) << "/" << c.width;
    EXPECT_EQ(At(20, 20), 0xFFFFFFu);
  }
}

// With frame width 2 and shadow depth 3, the right and bottom each lose 3 + 2 = 5 (30 to 25 and 20
// to 15), while the left and top lose only the frame's 2. The strips lie in columns 27 to 29 and
// rows 17 to 19. Their far ends at the top-right and bottom-left take the seventh argument,
// clGreen, and the rest of each strip takes the eighth, clBlue.
TEST_F(BevelTest, ShadowBevelStripsCornersAndFrames) {
  TRect r{0, 0, 30, 20};
  CtlDrawShadowBevel(*canvas, r, clRed, false, 2, 3, clGreen, clBlue);
  EXPECT_EQ(r, (TRect{2, 2, 25, 15}));
  Finish();
  EXPECT_TRUE(Is(28, 10, clBlue)); // right strip
  EXPECT_TRUE(Is(10, 18, clBlue)); // bottom strip
  EXPECT_TRUE(Is(28, 1, clGreen)); // top-right corner
  EXPECT_TRUE(Is(1, 18, clGreen)); // bottom-left corner
  EXPECT_TRUE(Is(0, 0, clRed));
  EXPECT_TRUE(Is(1, 1, clRed));
  EXPECT_EQ(At(2, 2), 0xFFFFFFu);
}

using ArrowTest = DrawTest;

// Size 1 and size 16 lie just outside the accepted range, so neither call draws a pixel.
TEST_F(ArrowTest, SizesOutsideTwoToFifteenDrawNothing) {
  CtlDrawArrow(*canvas, 5, 5, true, true, clBlack, 1);
  CtlDrawArrow(*canvas, 5, 5, true, true, clBlack, 16);
  Finish();
  EXPECT_TRUE(Ink().isEmpty());
}

// An arrow of size n has n rows whose widths fall by two from 2n - 1. Size 2 gives 3 + 1 = 4
// pixels, and size 5 gives 9 + 7 + 5 + 3 + 1 = 25 pixels in a 9 by 5 box. The three counting
// regions are disjoint column bands, so each count sees one arrow only.
TEST_F(ArrowTest, ShapesOfDownAndUpArrows) {
  CtlDrawArrow(*canvas, 5, 5, true, true, clBlack, 2);
  CtlDrawArrow(*canvas, 20, 5, true, true, clBlack, 5);
  CtlDrawArrow(*canvas, 40, 5, true, false, clBlack, 3);
  Finish();
  EXPECT_EQ(Count(clBlack, QRect(0, 0, 15, 40)), 4); // a row of three and the tip
  EXPECT_TRUE(Is(5, 5, clBlack) && Is(7, 5, clBlack) && Is(6, 6, clBlack));
  EXPECT_EQ(Count(clBlack, QRect(15, 0, 20, 40)), 9 + 7 + 5 + 3 + 1);
  // Counting again inside the 9 by 5 box from (20, 5) shows that every pixel of the size-5 arrow
  // starts at the given x and y.
  EXPECT_EQ(Count(clBlack, QRect(15, 0, 20, 40)), Count(clBlack, QRect(20, 5, 9, 5)));
  EXPECT_EQ(Count(clBlack, QRect(35, 0, 25, 40)), 1 + 3 + 5); // up: the point on top
  EXPECT_TRUE(Is(41, 5, clBlack));
}

// With the enabled argument false, no black is drawn and the arrow's first pixel is clGrayText.
// The light pixel is checked at (10, 6), one column past the grey top row's end at x 9 and one row
// down. The check is waived when clHighlightText is white, since it could not be told from the
// background.
TEST_F(ArrowTest, DisabledArrowsAreGreyWithALightCopyBelow) {
  CtlDrawArrow(*canvas, 5, 5, false, true, clBlack, 3);
  Finish();
  EXPECT_EQ(Count(clBlack), 0);
  EXPECT_TRUE(Is(5, 5, clGrayText));
  EXPECT_TRUE(Is(10, 6, clHighlightText) || Rgb(clHighlightText) == 0xFFFFFF);
}

using FaceTest = DrawTest;

// Each row gives the face left inside {0, 0, 30, 20}. The frame takes 3 pixels a side for
// ubsWin31, 1 for ubsFlat and 2 for the other styles, in the states listed.
TEST_F(FaceTest, EachStyleReturnsTheFaceInsideItsFrame) {
  struct Case {
    TCtlUserButtonStyle style;
    uint8_t state;
    uint32_t flags;
    TRect face;
  };
  const Case cases[] = {
      {ubsWin40, 0, 0x04, {2, 2, 28, 18}},      {ubsWin40, 4, 0x04, {2, 2, 28, 18}},
      {ubsWin31, 0, 0, {3, 3, 27, 17}},         {ubsFlat, 0, 0, {1, 1, 29, 19}},
      {ubsFlat, 2, 0, {1, 1, 29, 19}},          {ubsDelphiFlat, 4, 0, {2, 2, 28, 18}},
      {ubsIntegrated, 0, 0, {2, 2, 28, 18}},    {ubsDelphi, 4, 0, {2, 2, 28, 18}},
      {ubsAutoDetect, 0, 0x04, {2, 2, 28, 18}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CtlDrawButtonFace(*canvas, false, {0, 0, 30, 20}, clBtnFace, c.flags, c.state, c.style), c.face)
        << int(c.style) << " state " << int(c.state);
}

// Neighbouring pixels differ, and one of them is the red face colour, which is what a checkerboard
// over the face looks like.
TEST_F(FaceTest, LatchedFaceIsCheckered) {
  CtlDrawButtonFace(*canvas, false, {0, 0, 30, 20}, clRed, 0, 3, ubsFlat);
  Finish();
  EXPECT_NE(At(10, 10), At(11, 10));
  EXPECT_TRUE(Is(10, 10, clRed) || Is(11, 10, clRed));
}

// The first argument true together with state 2 gives a raised frame: clBtnHighlight at the
// top-left and clBtnShadow at the last pixel (29, 19). The second button starts at x 30.
TEST_F(FaceTest, HotFlatButtonGetsARaisedFrame) {
  CtlDrawButtonFace(*canvas, true, {0, 0, 30, 20}, clSilver, 0, 2, ubsFlat);
  CtlDrawButtonFace(*canvas, false, {30, 0, 60, 20}, clSilver, 0, 0, ubsFlat);
  Finish();
  EXPECT_TRUE(Is(0, 0, clBtnHighlight));
  EXPECT_TRUE(Is(29, 19, clBtnShadow));
  EXPECT_TRUE(Is(30, 0, clSilver)); // an idle flat button is only its face
}

using GradientTest = DrawTest;

TEST_F(GradientTest, GradientColoursRunFromStartToEnd) {
  // The count is the number of colours including both ends: 2 gives just the two ends, 1 only the
  // start colour and 0 none.
  EXPECT_EQ(CtlMakeGradientColors(clRed, clBlue, 2), (std::vector<TColor>{clRed, clBlue}));
  EXPECT_EQ(CtlMakeGradientColors(clRed, clBlue, 1), (std::vector<TColor>{clRed}));
  EXPECT_TRUE(CtlMakeGradientColors(clRed, clBlue, 0).empty());
  EXPECT_EQ(CtlMakeGradientColors(clBlack, clWhite, 3),
            (std::vector<TColor>{clBlack, RGB(128, 128, 128), clWhite})); // MulDiv rounds 127.5 up
  // The red channel falls by 200 over 15 intervals, which is not a whole number per step, yet the
  // first and last entries must still be exact.
  const auto steps = CtlMakeGradientColors(RGB(200, 10, 0), RGB(0, 250, 0), 16);
  EXPECT_EQ(steps.front(), RGB(200, 10, 0));
  EXPECT_EQ(steps.back(), RGB(0, 250, 0));
}

// The 5 by 2 rectangle is split into two bands along x. Red takes 3 columns and blue 2, so x 12 is
// the last red column and x 13 the first blue one.
TEST_F(GradientTest, HorizontalBandsFollowMulDiv) {
  CtlFillGradient(*canvas, {10, 10, 15, 12}, {}, gstHorizontal, {clRed, clBlue}, 0);
  Finish();
  EXPECT_EQ(Count(clRed), 3 * 2);
  EXPECT_EQ(Count(clBlue), 2 * 2);
  EXPECT_TRUE(Is(12, 11, clRed));
  EXPECT_TRUE(Is(13, 10, clBlue));
}

// The rectangles are 1 by 1, 1 by 10, 20 by 1 and two of zero size, each filled with 236 colours,
// far more than they have pixels. The union of the ink must be exactly the box spanned by the two
// strips, so the empty rectangles add nothing.
TEST_F(GradientTest, TinyRectanglesFillWithoutFault) {
  const TRect rects[] = {{5, 5, 6, 6}, {5, 5, 6, 15}, {5, 5, 25, 6}, {5, 5, 5, 15}, {5, 5, 25, 5}};
  for (int style = gstHorizontal; style <= gstBottomRight; ++style)
    for (const TRect& r : rects)
      for (uint16_t flags : {uint16_t(0), uint16_t(0x0004)})
        CtlFillGradient(*canvas, r, {}, TCtlGradientStyle(style), CtlMakeGradientColors(clRed, clBlue, 236),
                        flags);
  Finish();
  EXPECT_EQ(Ink(), QRect(5, 5, 20, 10));
}

// Every pixel of the 20 by 14 rectangle must take one of the three colours, and none may lie
// outside it. A band lost to rounding, or a pixel past Right or Bottom, changes one of the two
// checks.
TEST_F(GradientTest, EveryStyleCoversExactlyItsRectangle) {
  for (int style = gstHorizontal; style <= gstBottomRight; ++style) {
    for (uint16_t flags : {uint16_t(0), uint16_t(0x0004)}) {
      Restart();
      CtlFillGradient(*canvas, {10, 10, 30, 24}, {}, TCtlGradientStyle(style), {clRed, clGreen, clBlue},
                      flags);
      Finish();
      EXPECT_EQ(Ink(), QRect(10, 10, 20, 14)) << style << " flags " << flags;
      EXPECT_EQ(Count(clRed) + Count(clGreen) + Count(clBlue), 20 * 14) << style << " flags " << flags;
    }
  }
}

// In a 20 by 14 rectangle, colour zero of four is expected on the left edge for horizontal and on
// the top edge for vertical. It is expected at the middle (10, 7) for square and elliptic, and at
// the named corner for the corner styles, where 19 and 13 are the last column and row.
TEST_F(GradientTest, ColourZeroSitsWhereTheStyleSays) {
  struct Case {
    TCtlGradientStyle style;
    int x, y;
  };
  const Case cases[] = {{gstHorizontal, 0, 7},  {gstVertical, 10, 0},    {gstSquare, 10, 7},
                        {gstElliptic, 10, 7},   {gstTopLeft, 0, 0},      {gstTopRight, 19, 0},
                        {gstBottomLeft, 0, 13}, {gstBottomRight, 19, 13}};
  for (const Case& c : cases) {
    Restart();
    CtlFillGradient(*canvas, {0, 0, 20, 14}, {}, c.style, {clRed, clGreen, clBlue, clYellow}, 0);
    Finish();
    EXPECT_TRUE(Is(c.x, c.y, clRed)) << int(c.style);
  }
}

TEST_F(GradientTest, ClipFlagLimitsTheFillToTheMovedRectangle) {
  // With flag 0x0001 and the offset (10, 10), ink appears only from 10 to 19 on both axes. That is
  // where the rectangle overlaps its copy moved by the offset.
  CtlFillGradient(*canvas, {0, 0, 20, 20}, {10, 10}, gstVertical, {clRed, clBlue}, 0x0001);
  Finish();
  EXPECT_EQ(Ink(), QRect(10, 10, 10, 10));
}

// Every routine restores what it changes.
TEST_F(DrawTest, CanvasStateIsRestored) {
  // Unusual starting values (a 3-pixel dashed xor pen, a diagonal-cross brush, an olive font and a
  // clip) make any routine that leaves its own pen, brush, font or clip behind show up as a
  // difference.
  canvas->Pen = {clMaroon, 3, psDash, pmXor};
  canvas->Brush = {clTeal, bsDiagCross};
  canvas->Font.Color = clOlive;
  canvas->Font.Escapement = 0;
  canvas->SetClipRect({1, 1, 50, 30});
  const TPen pen = canvas->Pen;
  const TBrush brush = canvas->Brush;
  const TFont font = canvas->Font;
  const TRect clip = canvas->ClipRect();
  // The check runs after each call and is labelled with that call's name, so a failure names the
  // routine that changed the state.
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(canvas->Pen.Color, pen.Color) << what;
    EXPECT_EQ(canvas->Pen.Style, pen.Style) << what;
    EXPECT_EQ(canvas->Pen.Mode, pen.Mode) << what;
    EXPECT_EQ(canvas->Brush.Color, brush.Color) << what;
    EXPECT_EQ(canvas->Brush.Style, brush.Style) << what;
    EXPECT_TRUE(canvas->Font == font) << what;
    EXPECT_EQ(canvas->ClipRect(), clip) << what;
  };
  TRect r{2, 2, 40, 30};
  CtlDrawEdge(*canvas, r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  unchanged("edge");
  CtlDrawBevel(*canvas, r, bvRaised, 3, clBlue, clRed);
  unchanged("bevel");
  CtlDrawShadowBevel(*canvas, r, clRed, false, 1, 2, clGreen, clBlue);
  unchanged("shadow bevel");
  CtlDrawArrow(*canvas, 5, 5, false, true, clBlack, 4);
  unchanged("arrow");
  CtlDrawButtonFace(*canvas, false, {0, 0, 30, 20}, clBtnFace, 0x02, 3, ubsWin40);
  unchanged("button face");
  CtlFillGradient(*canvas, {0, 0, 30, 20}, {5, 5}, gstElliptic, {clRed, clBlue}, 0x0001);
  unchanged("gradient");
  // The gradient runs a second time with flag 0x0004 and no offset, so both flag settings are
  // checked for putting the state back.
  CtlFillGradient(*canvas, {0, 0, 30, 20}, {}, gstSquare, {clRed, clBlue}, 0x0004);
  unchanged("off-screen gradient");
}

} // namespace

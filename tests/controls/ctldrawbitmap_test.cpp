// Bitmap procedures: placement by the db... flags, the transparent and masked
// transfers, masks, the disabled looks of glyphs, and the placement of dialogs.
#include "controls/ctldraw.h"
#include "ctldraw_fixture.h"

#include <QWidget>

namespace {

// Format_RGB32 has no alpha channel, so the whole image draws opaque in the one colour.
QImage Solid(int w, int h, QRgb rgb) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(rgb);
  return image;
}

using BitmapTest = DrawTest;

// Each row gives the area the bitmap covers, as returned. Centring splits the spare room: (30 -
// 10) / 2 = 10 and (20 - 6) / 2 = 7, and the split goes negative (-5) when the bitmap is larger
// than the target.
TEST_F(BitmapTest, PlacementByFlags) {
  struct Case {
    const char* name;
    int w, h;
    TRect target;
    uint16_t flags;
    TRect area;
  };
  // dbKeepAspect scales 20 by 10 by the smaller factor, 30 / 20 = 1.5, to get 30 by 15.
  // dbKeepWidth scales by 40 / 20 = 2, and dbKeepHeight by 30 / 10 = 3, which makes it 60 wide
  // although the target is 100. Tiles are whole: 3 by 2 tiles of 16 cover 48 by 32.
  const Case cases[] = {
      {"natural size", 10, 6, {5, 5, 30, 20}, 0, {5, 5, 15, 11}},
      {"centred", 10, 6, {0, 0, 30, 20}, dbCenter, {10, 7, 20, 13}},
      {"centred, larger than the target", 40, 30, {0, 0, 30, 20}, dbCenter, {-5, -5, 35, 25}},
      {"stretched", 10, 6, {0, 0, 30, 20}, dbStretch, {0, 0, 30, 20}},
      {"aspect kept", 20, 10, {0, 0, 30, 30}, dbStretch | dbKeepAspect, {0, 0, 30, 15}},
      {"width kept", 20, 10, {0, 0, 40, 100}, dbStretch | dbKeepWidth, {0, 0, 40, 20}},
      {"height kept", 20, 10, {0, 0, 100, 30}, dbStretch | dbKeepHeight, {0, 0, 60, 30}},
      {"tiled", 16, 16, {0, 0, 40, 20}, dbTile, {0, 0, 48, 32}},
      {"empty target", 10, 6, {0, 0, 0, 20}, dbTile, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CtlDrawBitmapEx(*canvas, c.target, Solid(c.w, c.h, qRgb(0, 0, 255)), nullptr, clNone, c.flags),
              c.area)
        << c.name;
  // A null image gives an empty rectangle.
  EXPECT_EQ(CtlDrawBitmapEx(*canvas, {0, 0, 10, 10}, QImage(), nullptr, clNone, 0), TRect{});
}

// Without dbClip the whole tiles spill past the 40 by 20 target. With CtlDrawBitmapClipped and
// dbClip, the ink stops at the target's edges.
TEST_F(BitmapTest, TilesReachPastTheTargetUnlessClipped) {
  CtlDrawBitmapEx(*canvas, {0, 0, 40, 20}, Solid(16, 16, qRgb(0, 0, 255)), nullptr, clNone, dbTile);
  Finish();
  EXPECT_EQ(Ink(), QRect(0, 0, 48, 32));
  Restart();
  CtlDrawBitmapClipped(*canvas, {0, 0, 40, 20}, Solid(16, 16, qRgb(0, 0, 255)), clNone, dbTile | dbClip);
  Finish();
  EXPECT_EQ(Ink(), QRect(0, 0, 40, 20));
}

TEST_F(BitmapTest, TransfersByTransparentColourMaskOrAlpha) {
  // A red square with a blue centre; red is the transparent colour, the mask keeps the left half.
  QImage picture = Solid(8, 8, qRgb(255, 0, 0));
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x)
      picture.setPixel(x, y, qRgb(0, 0, 255));
  QImage mask(8, 8, QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(0);
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x)
      mask.setPixel(x, y, 1);
  QImage alpha(8, 8, QImage::Format_ARGB32);
  alpha.fill(Qt::transparent);
  alpha.setPixel(3, 3, qRgba(0, 0, 255, 255));

  // With dbTransparentColor every red pixel is skipped, so only the 16 blue centre pixels reach
  // the image.
  CtlDrawBitmapEx(*canvas, {0, 0, 8, 8}, picture, nullptr, clRed, dbTransparentColor);
  CtlDrawBitmapEx(*canvas, {10, 0, 18, 8}, picture, &mask, clRed, dbTransparentMask);
  CtlDrawBitmapEx(*canvas, {20, 0, 28, 8}, alpha, nullptr, clNone, dbSelfDraw);
  // clRed is passed here with no transparency flag.
  CtlDrawBitmapEx(*canvas, {30, 0, 38, 8}, picture, nullptr, clRed, 0);
  Finish();
  EXPECT_EQ(Count(clRed, QRect(0, 0, 8, 8)), 0);
  EXPECT_EQ(Count(clBlue, QRect(0, 0, 8, 8)), 16);
  // In the left half, x 10 to 13, the 32 pixels lose the 8 blue centre pixels of columns 2 and 3,
  // leaving 24 red. The mask's white right half, x 14 to 17, draws nothing, so black mask pixels
  // keep and white ones drop.
  EXPECT_EQ(Count(clRed, QRect(10, 0, 8, 8)), 32 - 8);
  EXPECT_EQ(Ink(QRect(14, 0, 4, 8)), QRect());
  EXPECT_EQ(Count(clBlue, QRect(20, 0, 8, 8)), 1);
  // That is 64 pixels less the 16 blue ones: without a flag the transparent colour is ignored.
  EXPECT_EQ(Count(clRed, QRect(30, 0, 8, 8)), 48); // opaque
}

TEST_F(BitmapTest, ASourceRectangleDrawsPartOfTheBitmap) {
  QImage strip = Solid(20, 10, qRgb(255, 0, 0));
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 20; ++x)
      strip.setPixel(x, y, qRgb(0, 0, 255));
  // The source rectangle {10, 0, 20, 10} picks the blue right half of the strip. It is drawn at
  // its natural 10 by 10 size at the target's top-left, so no red reaches the image.
  EXPECT_EQ(CtlDrawBitmapEx(*canvas, {0, 0, 30, 30}, strip, nullptr, clNone, 0, {10, 0, 20, 10}),
            (TRect{0, 0, 10, 10}));
  Finish();
  EXPECT_EQ(Count(clBlue), 100);
  EXPECT_EQ(Count(clRed), 0);
}

TEST_F(BitmapTest, MasksAndMaskedImages) {
  QImage picture = Solid(4, 2, qRgb(0, 255, 0));
  picture.setPixel(1, 0, qRgb(255, 0, 255));
  picture.setPixel(3, 1, qRgb(255, 0, 255));
  const QImage mask = CtlMakeMask(picture, clFuchsia);
  ASSERT_EQ(mask.format(), QImage::Format_Mono);
  QImage copy;
  QImage mask2;
  // Both outputs are filled: a mask equal to CtlMakeMask's, and a copy in which the transparent
  // pixels are black and the others keep their colour.
  CtlMakeMaskAndImage(picture, clFuchsia, mask2, copy);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool transparent = (x == 1 && y == 0) || (x == 3 && y == 1);
      // Fuchsia pixels are white in the mask, and all others are black.
      EXPECT_EQ(mask.pixel(x, y) & 0xFFFFFF, transparent ? 0xFFFFFFu : 0u) << x << "," << y;
      EXPECT_EQ(mask2.pixel(x, y), mask.pixel(x, y));
      EXPECT_EQ(copy.pixel(x, y) & 0xFFFFFF, transparent ? 0u : 0x00FF00u) << x << "," << y;
    }
  EXPECT_EQ(CtlBitmapTransparentColor(picture), clLime); // the bottom-left pixel
  QImage cleared;
  // The rectangle's size, 13 - 3 by 8 - 3, sets the image size. The fill colour is checked at the
  // last pixel, (9, 4).
  CtlClearBitmap(cleared, {3, 3, 13, 8}, clNavy);
  EXPECT_EQ(cleared.size(), QSize(10, 5));
  EXPECT_EQ(cleared.pixel(9, 4) & 0xFFFFFF, 0x000080u);
}

TEST_F(BitmapTest, DisabledGlyphGreysByBrightness) {
  QImage glyph(5, 1, QImage::Format_RGB32);
  const QRgb pixels[] = {qRgb(255, 0, 255), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255),
                         qRgb(128, 128, 128)};
  for (int x = 0; x < 5; ++x)
    glyph.setPixel(x, 0, pixels[x]);
  QImage grey;
  // In this one-row image the bottom-left pixel (0, 0) is the transparent fuchsia, and it is left
  // out of the mean. White, above the mean, becomes clBtnHighlight, the grey at 384 becomes
  // clBtnShadow and black stays black.
  CtlMakeDisabledGlyph(grey, glyph);                 // mean brightness (0 + 765 + 765 + 384) / 4 = 478
  EXPECT_EQ(grey.pixel(0, 0) & 0xFFFFFF, 0xFF00FFu); // transparent colour kept
  EXPECT_EQ(grey.pixel(1, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(grey.pixel(2, 0) & 0xFFFFFF, Rgb(clBtnHighlight));
  EXPECT_EQ(grey.pixel(4, 0) & 0xFFFFFF, Rgb(clBtnShadow));
  QImage blank = Solid(3, 3, qRgb(1, 2, 3)), same;
  // An image of one colour has nothing but its transparent colour, so the result equals the input.
  CtlMakeDisabledGlyph(same, blank); // nothing but the transparent colour
  EXPECT_EQ(same, blank);
}

TEST_F(BitmapTest, DisabledBitmapIsEmbossed) {
  QImage glyph = Solid(6, 6, qRgb(192, 192, 192));
  glyph.setPixel(2, 2, qRgb(0, 0, 0));
  glyph.setPixel(4, 4, qRgb(255, 255, 255)); // white stays out of the ink
  QImage dest = Solid(8, 8, qRgb(0, 0, 0));
  // The glyph's black pixel (2, 2) lands at (3, 3) in clBtnShadow, with clBtnHighlight one pixel
  // further down and right. The white glyph pixel, drawn at (5, 5), leaves no mark, and the whole
  // destination, even (0, 0) outside the glyph, ends up 0xC0C0C0.
  CtlDrawDisabledBitmap(dest, glyph, 1, 1);
  EXPECT_EQ(dest.pixel(3, 3) & 0xFFFFFF, Rgb(clBtnShadow));
  EXPECT_EQ(dest.pixel(4, 4) & 0xFFFFFF, Rgb(clBtnHighlight));
  EXPECT_EQ(dest.pixel(5, 5) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(dest.pixel(0, 0) & 0xFFFFFF, 0xC0C0C0u);
}

// A clipped tile fill and a transparent-colour transfer each change clipping internally. After
// both, the clip set before them must still be in place.
TEST_F(DrawTest, BitmapRoutinesRestoreTheCanvas) {
  canvas->SetClipRect({2, 2, 50, 30});
  const TRect clip = canvas->ClipRect();
  CtlDrawBitmapClipped(*canvas, {0, 0, 40, 20}, Solid(16, 16, qRgb(0, 0, 255)), clNone, dbTile | dbClip,
                       {3, 3});
  CtlDrawBitmapEx(*canvas, {0, 0, 40, 20}, Solid(16, 16, qRgb(0, 0, 255)), nullptr, clBlue,
                  dbTransparentColor);
  EXPECT_EQ(canvas->ClipRect(), clip);
}

using PlacementTest = DrawTest;

TEST_F(PlacementTest, WindowsMoveInsideTheReferenceAndStayOnTheScreen) {
  const TRect screen = CtlGetReferenceRect(brScreen);
  // The screen must exceed 400 by 300 so the rows built on the {100, 100, 500, 400} reference fit
  // without being pushed back.
  ASSERT_GT(screen.Width(), 400);
  ASSERT_GT(screen.Height(), 300);
  QWidget window;
  window.resize(200, 100);
  struct Case {
    TRect reference;
    TCtlDlgPosition position;
    int x, y;
  };
  // The 200 by 100 window sits in a 400 by 300 reference at (100, 100). Centred, it goes to x 100
  // + (400 - 200) / 2 = 200 and y 100 + (300 - 100) / 2 = 200; bottom-right, it goes to 500 - 200
  // and 400 - 100. A reference reaching off the top-left pulls the window back to (0, 0), and one
  // past the screen puts the window's right and bottom on the screen's.
  const Case cases[] = {
      {{100, 100, 500, 400}, bpTopLeft, 100, 100},
      {{100, 100, 500, 400}, bpCustom, 100, 100},
      {{100, 100, 500, 400}, bpTopCenter, 200, 100},
      {{100, 100, 500, 400}, bpCenter, 200, 200},
      {{100, 100, 500, 400}, bpBottomRight, 300, 300},
      {{100, 100, 500, 400}, bpCenterLeft, 100, 200},
      {{-50, -50, 100, 100}, bpTopLeft, 0, 0},
      {{0, 0, screen.Right + 500, screen.Bottom + 500},
       bpBottomRight,
       screen.Right - 200,
       screen.Bottom - 100},
  };
  for (const Case& c : cases) {
    CtlPositionWindow(window, c.reference, c.position);
    EXPECT_EQ(window.pos(), QPoint(c.x, c.y)) << int(c.position);
  }
  // None of the placements changed the window's size.
  EXPECT_EQ(window.size(), QSize(200, 100));
}

} // namespace

// The canvas draws into a QImage here and the pixels are checked against GDI's rules.
#include "platform/canvas.h"
#include "test_support.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

class CanvasTest : public ApplicationTest {
protected:
  explicit CanvasTest(QImage::Format format = QImage::Format_RGB32) : image(40, 30, format) {
    image.fill(Qt::white);
  }

  QRgb At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
  bool IsWhite(int x, int y) const { return At(x, y) == 0xFFFFFF; }

  QImage image;
};

TEST_F(CanvasTest, RectangleLeavesRightAndBottomEdgesOut) {
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clRed;
    // Rectangle follows GDI's half-open box: the right and bottom coordinates lie outside, so the
    // outline runs along columns 2 and 9 and rows 3 and 7, and the brush fills what lies between.
    canvas.Rectangle(2, 3, 10, 8);
  }
  struct Case {
    int x, y;
    QRgb rgb;
  };
  const Case cases[] = {
      {2, 3, 0x000000},  {9, 3, 0x000000}, {2, 7, 0x000000},
      {9, 7, 0x000000},                                       // outline on the last pixels inside
      {10, 3, 0xFFFFFF}, {2, 8, 0xFFFFFF}, {10, 8, 0xFFFFFF}, // right and bottom edges are outside
      {1, 3, 0xFFFFFF},  {2, 2, 0xFFFFFF},                    // nothing before the left and top
      {3, 4, 0xFF0000},  {8, 6, 0xFF0000},                    // brush inside
  };
  for (const Case& c : cases)
    EXPECT_EQ(At(c.x, c.y), c.rgb) << c.x << "," << c.y;
}

TEST_F(CanvasTest, FillRectCoversExactlyTheHalfOpenArea) {
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.Brush.Color = clBlue;
    canvas.FillRect({5, 5, 8, 7});
    canvas.FillRect({20, 20, 20, 25}); // empty: nothing at all
  }
  // Every blue pixel anywhere in the image is counted. A stray pixel fails the bounds check, and a
  // missing one fails the total: columns 5..7 by rows 5..6 give 3 * 2 = 6.
  int painted = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (At(x, y) == 0x0000FF) {
        ++painted;
        EXPECT_TRUE(x >= 5 && x < 8 && y >= 5 && y < 7) << x << "," << y;
      }
  EXPECT_EQ(painted, 3 * 2);
}

TEST_F(CanvasTest, LineToLeavesOutTheEndPixelAndMovesThePen) {
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    // The default pen is black. The line covers x = 2..11 and leaves out its end pixel, x = 12,
    // yet the pen position still moves to the end point.
    canvas.MoveTo(2, 5);
    canvas.LineTo(12, 5);
    EXPECT_EQ(canvas.PenPos(), (TPoint{12, 5}));
  }
  EXPECT_EQ(At(2, 5), 0x000000u);
  EXPECT_EQ(At(11, 5), 0x000000u);
  EXPECT_TRUE(IsWhite(12, 5));
}

TEST_F(CanvasTest, EllipseStaysInsideItsHalfOpenBox) {
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.Brush.Color = clRed;
    canvas.Ellipse(2, 2, 22, 12);
  }
  // The sentinels 99 and -1 lie beyond every coordinate of the 40 x 30 image, so the first pixel
  // that is not white sets all four bounds.
  int left = 99, right = -1, top = 99, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!IsWhite(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // A half-open box of (2, 2, 22, 12) gives columns 2..21 and rows 2..11. Its centre, (12, 7),
  // must carry the brush colour.
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 21);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(bottom, 11);
  EXPECT_EQ(At(12, 7), 0xFF0000u);
}

TEST_F(CanvasTest, WidePenScalesWithTheMapping) {
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    // One logical unit is two pixels here. The rectangle spans device x = 10..30 and y = 10..24,
    // and the pen width of 2 becomes 4 pixels.
    canvas.SetMapping(1, 2);
    canvas.Pen.Width = 2; // 4 pixels at this zoom
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(5, 5, 15, 12);
  }
  // The band straddles the outline at x = 10: pixels 9..12 from the left edge.
  for (int x : {9, 10, 11, 12})
    EXPECT_EQ(At(x, 16), 0x000000u) << x;
  // Row 16 lies midway down the sides, away from both horizontal edges. The white pixels at 8 and
  // 13 show that the band is no wider than four pixels.
  EXPECT_TRUE(IsWhite(8, 16));
  EXPECT_TRUE(IsWhite(13, 16));
}

// The XOR tests run on an opaque-only format and on a premultiplied alpha format. The raster modes
// must work on both.
class CanvasXorTest : public CanvasTest, public ::testing::WithParamInterface<QImage::Format> {
protected:
  CanvasXorTest() : CanvasTest(GetParam()) {}
};

TEST_P(CanvasXorTest, DrawingTwiceRestoresTheImage) {
  {
    QPainter painter(&image);
    // The left half is filled with a dark colour, so the outlines cross both a coloured area and a
    // white one.
    painter.fillRect(0, 0, 20, 30, QColor(0x12, 0x34, 0x56));
  }
  const QImage before = image.copy();
  // With pmNotXor a black pen inverts (a white one would change nothing).
  const struct {
    TPenMode mode;
    TColor color;
  } modes[] = {{pmXor, clWhite}, {pmNot, clBlack}, {pmNotXor, clBlack}};
  // Each mode draws the same figures twice. The first pass must change the image and invert the
  // outline corner at (4, 4). The second pass must restore `before` exactly, so the next mode also
  // starts from `before`.
  for (const auto& m : modes) {
    for (int pass = 0; pass < 2; ++pass) {
      {
        QPainter painter(&image);
        TCanvas canvas(painter);
        canvas.Pen.Mode = m.mode;
        canvas.Pen.Color = m.color;
        canvas.Brush.Style = bsClear;
        canvas.Rectangle(4, 4, 30, 20);
        canvas.MoveTo(0, 25);
        canvas.LineTo(39, 25);
        canvas.Polyline({{1, 1}, {15, 10}, {35, 2}});
      }
      if (pass == 0) {
        EXPECT_NE(image, before) << "mode " << int(m.mode) << " drew nothing";
        EXPECT_EQ(image.pixel(4, 4) & 0xFF000000u, 0xFF000000u) << "inverting must keep the pixel opaque";
        EXPECT_EQ(image.pixel(4, 4) & 0xFFFFFF, ~before.pixel(4, 4) & 0xFFFFFF) << "mode " << int(m.mode);
      }
    }
    EXPECT_EQ(image, before) << "mode " << int(m.mode);
  }
}

TEST_P(CanvasXorTest, XorWithWhiteInvertsThePixel) {
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.Pen.Mode = pmXor;
    canvas.Pen.Color = clWhite;
    canvas.Brush.Color = clWhite;
    // The outline and the brush are both drawn with XOR white, so on white paper every pixel
    // inside the half-open 10 x 10 box turns black, and (10, 10) stays white.
    canvas.Rectangle(0, 0, 10, 10);
  }
  EXPECT_EQ(At(0, 0), 0x000000u);
  EXPECT_EQ(At(5, 5), 0x000000u);
  EXPECT_TRUE(IsWhite(10, 10));
}

INSTANTIATE_TEST_SUITE_P(Formats, CanvasXorTest,
                         ::testing::Values(QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied));

TEST_F(CanvasTest, MappingConvertsBothWaysAndScalesDrawing) {
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    // 254 logical units map to 16 pixels, and the device origin is (3, 2). For example, (254, 508)
    // becomes (16 + 3, 32 + 2) = (19, 34), and (-254, 254) becomes (-16 + 3, 16 + 2) = (-13, 18).
    // Each chosen point maps to whole pixels, so DPtoLP returns it exactly.
    canvas.SetMapping(254, 16, QPoint(3, 2));
    struct Case {
      TPoint logical;
      QPoint device;
    };
    const Case cases[] = {
        {{0, 0}, {3, 2}}, {{254, 508}, {19, 34}}, {{127, 0}, {11, 2}}, {{-254, 254}, {-13, 18}}};
    for (const Case& c : cases) {
      EXPECT_EQ(canvas.LPtoDP(c.logical), c.device);
      EXPECT_EQ(canvas.DPtoLP(c.device), c.logical);
    }
    canvas.Brush.Color = clGreen;
    canvas.FillRect({0, 0, 254, 254}); // 16 x 16 pixels from (3, 2)
  }
  // The fill covers device columns 3..18 and rows 2..17. The checks test a pixel just inside each
  // corner and a pixel just past each edge.
  EXPECT_EQ(At(3, 2), 0x008000u);
  EXPECT_EQ(At(18, 17), 0x008000u);
  EXPECT_TRUE(IsWhite(19, 17));
  EXPECT_TRUE(IsWhite(18, 18));
  EXPECT_TRUE(IsWhite(2, 2));
}

TEST_F(CanvasTest, ClipRectIsLogicalAndClipsDrawing) {
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    // With two logical units to a pixel, the whole 40 x 30 image is 80 x 60 logical units, and the
    // clip of 20 x 20 units keeps only pixels 0..9.
    canvas.SetMapping(2, 1);
    EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 80, 60}));
    canvas.SetClipRect({0, 0, 20, 20});
    EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 20, 20}));
    canvas.Brush.Color = clBlack;
    canvas.FillRect({0, 0, 80, 60});
    canvas.ClearClip();
    EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 80, 60}));
  }
  EXPECT_EQ(At(9, 9), 0x000000u);
  EXPECT_TRUE(IsWhite(10, 9));
  EXPECT_TRUE(IsWhite(9, 10));
}

// The canvas changes the painter's composition mode for pmXor and sets its own clip. Its
// destruction must hand back the caller's SourceOver mode and the caller's 10 x 10 clip.
TEST_F(CanvasTest, DestructorRestoresThePainter) {
  QPainter painter(&image);
  painter.setClipRect(0, 0, 10, 10);
  {
    TCanvas canvas(painter);
    canvas.Pen.Mode = pmXor;
    canvas.Rectangle(0, 0, 5, 5);
    canvas.SetClipRect({20, 20, 30, 30});
  }
  EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
  EXPECT_EQ(painter.clipBoundingRect(), QRectF(0, 0, 10, 10));
}

TEST_F(CanvasTest, SetClipRectStaysWithinTheCallersClip) {
  QPainter painter(&image);
  painter.setClipRect(0, 0, 10, 10);
  TCanvas canvas(painter);
  // The new clip is intersected with the caller's: (5, 5, 20, 20) and (0, 0, 10, 10) give (5, 5,
  // 10, 10). ClearClip then returns to the caller's clip, not to the whole image.
  canvas.SetClipRect({5, 5, 20, 20});
  EXPECT_EQ(canvas.ClipRect(), (TRect{5, 5, 10, 10}));
  canvas.ClearClip();
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 10, 10}));
}

TEST_F(CanvasTest, GradientEndsWithTheGivenColours) {
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.GradientFillH({0, 0, 20, 10}, clBlack, clWhite);
    canvas.GradientFillV({20, 0, 30, 30}, clRed, clBlue);
  }
  // Both given colours land on the last pixels inside the rectangle, at column 0 and column 19.
  // Halfway along, the red channel must be near 128, within 100..160.
  EXPECT_EQ(At(0, 5), 0x000000u);
  EXPECT_EQ(At(19, 5), 0xFFFFFFu);
  const int middle = qRed(image.pixel(10, 5));
  EXPECT_GT(middle, 100);
  EXPECT_LT(middle, 160);
  EXPECT_EQ(At(25, 0), 0xFF0000u);
  EXPECT_EQ(At(25, 29), 0x0000FFu);
}

TEST_F(CanvasTest, GradientOverEmptyOrOnePixelRectsDoesNotFail) {
  {
    QPainter painter(&image);
    TCanvas canvas(painter);
    // The first two rectangles have zero width or height and must draw nothing. A gradient one
    // pixel across the run of its colours shows only its start colour, red.
    canvas.GradientFillH({5, 5, 5, 10}, clBlack, clWhite);
    canvas.GradientFillV({5, 5, 10, 5}, clBlack, clWhite);
    canvas.GradientFillH({1, 1, 2, 3}, clRed, clBlue);
    canvas.GradientFillV({3, 1, 5, 2}, clRed, clBlue);
  }
  EXPECT_EQ(At(1, 1), 0xFF0000u);
  EXPECT_EQ(At(3, 1), 0xFF0000u);
  EXPECT_TRUE(IsWhite(5, 5));
}

TEST_F(CanvasTest, TextOutWithClearBrushLeavesTheBackground) {
  QImage clear = image.copy(), solid = image.copy();
  int width = 0, height = 0;
  // Each style draws on its own copy of the white image. The painter and the canvas end with each
  // pass, so both copies are finished before the pixels are read.
  for (TBrushStyle style : {bsClear, bsSolid}) {
    QImage& target = style == bsClear ? clear : solid;
    QPainter painter(&target);
    TCanvas canvas(painter);
    canvas.Font.Height = 14;
    canvas.Font.Color = clBlack;
    canvas.Brush.Style = style;
    canvas.Brush.Color = clYellow;
    canvas.TextOut(2, 2, QStringLiteral("IIII"));
    width = canvas.TextWidth(QStringLiteral("IIII"));
    height = canvas.TextHeight(QStringLiteral("IIII"));
    // TextOut moves the pen position to the end of the text, one text width to the right on the
    // same baseline row.
    EXPECT_EQ(canvas.PenPos(), (TPoint{2 + width, 2}));
  }
  EXPECT_GT(width, 0);
  EXPECT_GE(height, 13);
  EXPECT_LE(height, 15);
  int yellow = 0, black = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = clear.pixel(x, y) & 0xFFFFFF;
      // A clear brush must leave no yellow anywhere. The solid brush must paint yellow behind the
      // text, starting at its origin (2, 2).
      EXPECT_NE(c, 0xFFFF00u) << x << "," << y;
      if (qGray(c) < 100) ++black;
      if ((solid.pixel(x, y) & 0xFFFFFF) == 0xFFFF00u) ++yellow;
    }
  EXPECT_GT(black, 0);  // the glyphs themselves
  EXPECT_GT(yellow, 0); // the opaque background of the solid brush
  EXPECT_EQ(solid.pixel(2, 2) & 0xFFFFFF, 0xFFFF00u);
  EXPECT_TRUE((clear.pixel(1, 1) & 0xFFFFFF) == 0xFFFFFFu);
}

TEST_F(CanvasTest, EscapementTurnsTextCounterClockwise) {
  QImage turned(40, 40, QImage::Format_RGB32);
  turned.fill(Qt::white);
  {
    QPainter painter(&turned);
    TCanvas canvas(painter);
    canvas.Font.Height = 12;
    canvas.Font.Escapement = 900;
    canvas.Brush.Color = clBlack;
    canvas.TextOut(20, 38, QStringLiteral("MMMM"));
  }
  // Turned up by 90 degrees, the text runs upwards from (20, 38) and its cell lies right of x = 20.
  int above = 0, left = 0;
  // Black pixels above row 30 show the text runs upwards. Column 19 is tolerated, so that a glyph
  // touching x = 20 does not count as lying to the left.
  for (int y = 0; y < turned.height(); ++y)
    for (int x = 0; x < turned.width(); ++x)
      if ((turned.pixel(x, y) & 0xFFFFFF) == 0) {
        if (y < 30) ++above;
        if (x < 19) ++left;
      }
  EXPECT_GT(above, 0);
  EXPECT_EQ(left, 0);
}

// On a scaled screen every shape covers the pixels it covers at a ratio of 1,
// scaled: lines of the one-pixel pen are as much wider as those of wider pens.
// Dots, rasterised finer, cover as many.
TEST_F(CanvasTest, AtAPixelRatioShapesCoverTheScaledPixelsOfRatioOne) {
  // A shape marked exact must match the ratio-one image enlarged pixel by pixel. The dotted
  // rectangle is compared only by the number of inked pixels.
  const struct {
    const char* name;
    bool exact;
    std::function<void(TCanvas&)> draw;
  } shapes[] = {
      {"lines", true, [](TCanvas& c) { c.MoveTo(2, 5), c.LineTo(30, 5), c.LineTo(30, 25), c.LineTo(2, 25); }},
      {"rectangle", true, [](TCanvas& c) { c.Brush.Color = clYellow, c.Rectangle(3, 4, 20, 15); }},
      {"wide rectangle", true,
       [](TCanvas& c) { c.Pen.Width = 3, c.Brush.Style = bsClear, c.Rectangle(5, 5, 30, 20); }},
      {"polyline", true,
       [](TCanvas& c) {
         c.Polyline({{5, 2}, {5, 20}, {25, 20}, {25, 8}});
       }},
      {"polygon", true,
       [](TCanvas& c) {
         c.Brush.Color = clRed, c.Polygon({{4, 4}, {30, 4}, {30, 22}, {4, 22}});
       }},
      {"frame", true,
       [](TCanvas& c) {
         c.Brush.Color = clBlue, c.FrameRect({6, 6, 33, 24});
       }},
      {"xor", true,
       [](TCanvas& c) {
         c.Pen.Mode = pmXor, c.Pen.Color = clWhite, c.Brush.Style = bsClear;
         c.Rectangle(2, 2, 30, 20), c.MoveTo(10, 0), c.LineTo(10, 30);
       }},
      {"dotted rectangle", false,
       [](TCanvas& c) { c.Pen.Style = psDot, c.Brush.Style = bsClear, c.Rectangle(3, 4, 37, 27); }},
  };
  auto draw = [](const std::function<void(TCanvas&)>& shape, double ratio) {
    // The image always measures 40 x 30 in device-independent units. At ratio 1.25 its pixel size
    // is 50 x 37, since int() truncates.
    QImage image(int(40 * ratio), int(30 * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(painter);
    EXPECT_EQ(canvas.PixelRatio(), ratio);
    shape(canvas);
    return image;
  };
  auto ink = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  };
  // Between whole ratios too, an XOR overlay drawn twice leaves nothing behind.
  for (const double ratio : {1.25, 1.5}) {
    // The reference is a blank image at the same ratio. Two identical XOR passes, dotted and
    // solid, must cancel to it pixel for pixel.
    const QImage before = draw([](TCanvas&) {}, ratio);
    QImage twice = before.copy();
    for (int pass = 0; pass < 2; ++pass) {
      QPainter painter(&twice);
      TCanvas canvas(painter);
      canvas.Pen = {clWhite, 1, psDot, pmXor};
      canvas.Brush.Style = bsClear;
      canvas.Rectangle(3, 3, 31, 21);
      canvas.Pen.Style = psSolid;
      canvas.MoveTo(0, 25), canvas.LineTo(39, 25), canvas.LineTo(39, 2);
      canvas.MoveTo(1, 1), canvas.LineTo(20, 28);
      canvas.Polyline({{1, 1}, {15, 10}, {35, 2}, {35, 20}});
    }
    EXPECT_TRUE(twice == before) << ratio;
  }
  for (const auto& shape : shapes) {
    const QImage one = draw(shape.draw, 1);
    for (const int ratio : {2, 3}) {
      QImage drawn = draw(shape.draw, ratio);
      // The ratio is reset to 1, so the image compares as plain pixels with the ratio-one image
      // enlarged to the same size.
      drawn.setDevicePixelRatio(1);
      if (shape.exact) {
        EXPECT_TRUE(drawn == one.scaled(one.size() * ratio)) << shape.name << " at " << ratio;
      } else {
        // The allowed error is an eighth of the scaled ink. For example, 100 inked pixels at ratio
        // 2 allow 400 ± 50.
        EXPECT_NEAR(ink(drawn), ink(one) * ratio * ratio, ink(one) * ratio * ratio / 8)
            << shape.name << " at " << ratio;
      }
    }
  }
}

// A widget painted on a scaled screen: Qt gives the engine a clip in the
// screen's pixels, while the widget measures itself in its own.
class TClipProbe final : public QWidget {
public:
  using QWidget::QWidget;
  // Clip holds the clip seen by the last paint. The test clears it before each render, so a render
  // that never paints leaves it empty and fails.
  TRect Clip;
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    TCanvas canvas(painter);
    // There are two logical units to a pixel, so the full 400 x 300 probe gives (0, 0, 800, 600).
    canvas.SetMapping(2, 1);
    Clip = canvas.ClipRect();
  }
};

TEST_F(CanvasTest, ClipRectOfAWidgetIsItsOwnAtAnyPixelRatio) {
  QWidget window;
  window.resize(600, 420);
  TClipProbe probe(&window);
  probe.setGeometry(80, 40, 400, 300);
  const struct {
    QRegion area; // of the probe
    TRect clip;   // in logical units, two to a pixel
  } cases[] = {{QRegion(0, 0, 400, 300), {0, 0, 800, 600}},
               {QRegion(300, 200, 100, 100), {600, 400, 800, 600}}};
  // Every ratio and every area is rendered twice: once through the probe alone, and once through
  // its window with the area moved by the probe's position (80, 40). Both times the clip must come
  // out in the probe's own logical units, for example (300, 200, 100, 100) gives (600, 400, 800,
  // 600).
  for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
    for (const auto& c : cases)
      for (QWidget* rendered : {static_cast<QWidget*>(&probe), &window}) {
        // The target is sized in pixels. For example, the 600 x 420 window at ratio 1.25 gives 750
        // x 525.
        QImage image((QSizeF(rendered->size()) * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        probe.Clip = {};
        const QRegion area = rendered == &probe ? c.area : c.area.translated(probe.pos());
        rendered->render(&image, {}, area);
        EXPECT_EQ(probe.Clip, c.clip) << ratio << (rendered == &probe ? " alone" : " in its window");
      }
}

TEST(Rect, UnitedIgnoresEmptyRects) {
  struct Case {
    TRect a, b, united;
  };
  // A rectangle with equal left and right, or equal top and bottom, is empty. The union then is
  // the other rectangle unchanged, whichever side the empty one is on.
  const Case cases[] = {
      {{0, 0, 2, 2}, {5, 5, 6, 7}, {0, 0, 6, 7}},
      {{0, 0, 2, 2}, {5, 5, 5, 9}, {0, 0, 2, 2}},
      {{3, 3, 3, 3}, {1, 1, 2, 2}, {1, 1, 2, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.a.United(c.b), c.united);
}

} // namespace

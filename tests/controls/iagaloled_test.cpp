// The lamp control: settings and their limits, outlines and turning, resizing,
// the two looks and what switching costs, the glow, and reference renders.
#include "controls/iagaloled.h"

#include "reference_image.h"
#include "test_support.h"

#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Front-panel records store these numbers.
static_assert(ialcRect == 0 && ialcRound == 1 && ialcRomb == 2 && ialcHalfCircle == 3 && ialcTriangle == 4 &&
              ialcTrapezium == 5);
static_assert(iablsUp == 0 && iablsDown == 1 && iablsNone == 2);

class LampTest : public ApplicationTest {
protected:
  // A shown window, black unless told otherwise, for lamps to sit in.
  QWidget& Host(int w = 120, int h = 90, QColor background = Qt::black) {
    host_ = std::make_unique<QWidget>();
    QPalette palette;
    palette.setColor(QPalette::Window, background);
    host_->setPalette(palette);
    host_->setAutoFillBackground(true);
    host_->resize(w, h);
    host_->show();
    return *host_;
  }

  // A shown lamp in a host, with every band off unless a test sets it.
  TIAgaloLED& Lamp(int w = 120, int h = 90, QColor background = Qt::black) {
    auto* lamp = new TIAgaloLED(&Host(w, h, background));
    lamp->show();
    return *lamp;
  }

  static void Flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

  // What the window shows, composed afresh.
  QImage Render() { return host_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // What the window's backing store holds after the pending repaints.
  QImage Screen() {
    Flush();
    auto* image = dynamic_cast<QImage*>(host_->backingStore()->paintDevice());
    EXPECT_NE(image, nullptr);
    return image ? image->convertToFormat(QImage::Format_RGB32) : QImage();
  }

  std::unique_ptr<QWidget> host_;
};

QRgb Rgb(TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

TEST_F(LampTest, AngleIsKeptWithinOneTurn) {
  struct Case {
    int set, stored;
  } cases[] = {{3600, 0},  {-1800, 1800}, {1801, -1799}, {1800, 1800}, {-1799, -1799},
               {900, 900}, {-5400, 1800}, {7205, 5},     {-3601, -1}};
  for (const Case& c : cases) {
    TIAgaloLED lamp;
    lamp.SetAngle(c.set);
    EXPECT_EQ(lamp.Angle(), c.stored) << c.set;
  }
}

TEST_F(LampTest, ValuesOutsideTheirRangeLeaveTheOldValue) {
  struct Case {
    void (TIAgaloLED::*set)(int);
    int (TIAgaloLED::*get)() const;
    int value;
  } cases[] = {
      {&TIAgaloLED::SetLedPlasticDepth, &TIAgaloLED::LedPlasticDepth, 0},
      {&TIAgaloLED::SetLedPlasticDepth, &TIAgaloLED::LedPlasticDepth, 11},
      {&TIAgaloLED::SetGaloIntensity, &TIAgaloLED::GaloIntensity, 0},
      {&TIAgaloLED::SetGaloIntensity, &TIAgaloLED::GaloIntensity, 11},
      {&TIAgaloLED::SetGaloSize, &TIAgaloLED::GaloSize, 50},
      {&TIAgaloLED::SetGaloSize, &TIAgaloLED::GaloSize, -1},
      {&TIAgaloLED::SetGap, &TIAgaloLED::Gap, -1},
      {&TIAgaloLED::SetInnerBorderDepth, &TIAgaloLED::InnerBorderDepth, -1},
      {&TIAgaloLED::SetOuterBorderDepth, &TIAgaloLED::OuterBorderDepth, -1},
      {&TIAgaloLED::SetLedWidth, &TIAgaloLED::LedWidth, -1},
      {&TIAgaloLED::SetLedHeight, &TIAgaloLED::LedHeight, -1},
  };
  for (const Case& c : cases) {
    TIAgaloLED lamp;
    const int before = (lamp.*c.get)();
    (lamp.*c.set)(c.value);
    EXPECT_EQ((lamp.*c.get)(), before) << c.value;
  }
  TIAgaloLED lamp; // numbers no shape, border or texture mode has (a damaged record)
  lamp.SetLedClass(TIALedClass(6));
  lamp.SetOuterBorderStyle(TIABorderLedStyle(3));
  lamp.SetBorderSubsMode(TIAglSubstanceMode(2));
  EXPECT_EQ(lamp.LedClass(), ialcRect);
  EXPECT_EQ(lamp.OuterBorderStyle(), iablsDown);
  EXPECT_EQ(lamp.BorderSubsMode(), iasmTile);
  lamp.SetGaloSize(49); // the edges of the ranges are taken
  lamp.SetGaloIntensity(10);
  lamp.SetLedPlasticDepth(1);
  EXPECT_EQ(lamp.GaloSize(), 49);
  EXPECT_EQ(lamp.GaloIntensity(), 10);
  EXPECT_EQ(lamp.LedPlasticDepth(), 1);
}

TEST_F(LampTest, EachShapeHasItsPointCount) {
  struct Case {
    TIALedClass shape;
    size_t points;
  } cases[] = {{ialcRect, 4},        {ialcRound, 44},   {ialcRomb, 4},
               {ialcHalfCircle, 46}, {ialcTriangle, 3}, {ialcTrapezium, 4}};
  for (const Case& c : cases) {
    TIAgaloLED lamp;
    lamp.SetLedClass(c.shape);
    lamp.SetLedWidth(22);
    lamp.SetLedHeight(12);
    EXPECT_EQ(lamp.PlasticPoints().size(), c.points) << int(c.shape);
    EXPECT_EQ(lamp.OuterPoints().size(), c.points) << int(c.shape);
  }
}

std::vector<TPoint> Points(std::initializer_list<TPoint> list) { return list; }

TEST_F(LampTest, BandsGrowOutwardFromThePlastic) {
  TIAgaloLED lamp;
  lamp.SetLedWidth(22);
  lamp.SetLedHeight(12);
  lamp.SetGap(1);
  lamp.SetInnerBorderStyle(iablsUp);
  lamp.SetInnerBorderDepth(2);
  lamp.SetOuterBorderDepth(3); // o = 6
  EXPECT_EQ(lamp.size(), QSize(34, 24));
  EXPECT_EQ(lamp.PlasticPoints(), Points({{6, 6}, {28, 6}, {28, 18}, {6, 18}}));
  EXPECT_EQ(lamp.GapPoints(), Points({{5, 5}, {29, 5}, {29, 19}, {5, 19}}));
  EXPECT_EQ(lamp.InnerPoints(), Points({{3, 3}, {31, 3}, {31, 21}, {3, 21}}));
  EXPECT_EQ(lamp.OuterPoints(), Points({{0, 0}, {34, 0}, {34, 24}, {0, 24}}));

  lamp.SetLedClass(ialcTrapezium); // top corners move in x by half the depth only
  EXPECT_EQ(lamp.PlasticPoints(), Points({{11, 6}, {22, 6}, {28, 18}, {6, 18}}));
  EXPECT_EQ(lamp.OuterPoints(), Points({{9, 0}, {24, 0}, {34, 24}, {0, 24}}));
}

TEST_F(LampTest, WithoutBandsAllOutlinesAreThePlasticAndSoIsTheWindow) {
  TIAgaloLED lamp;
  lamp.SetOuterBorderStyle(iablsNone);
  lamp.SetLedClass(ialcTriangle);
  lamp.SetLedWidth(20);
  lamp.SetLedHeight(10);
  EXPECT_EQ(lamp.size(), QSize(20, 10));
  EXPECT_EQ(lamp.PlasticPoints(), Points({{10, 0}, {20, 10}, {0, 10}}));
  EXPECT_EQ(lamp.GapPoints(), lamp.PlasticPoints());
  EXPECT_EQ(lamp.InnerPoints(), lamp.PlasticPoints());
  EXPECT_EQ(lamp.OuterPoints(), lamp.PlasticPoints());
  EXPECT_EQ(lamp.mask(), QRegion(QPolygon({QPoint(10, 0), QPoint(20, 10), QPoint(0, 10)}), Qt::OddEvenFill));
}

TEST_F(LampTest, TurningCounterClockwiseAndRecentring) {
  TIAgaloLED lamp; // 22 x 12 with a 2-pixel outer border
  lamp.SetLedWidth(22);
  lamp.SetLedHeight(12);
  lamp.SetAngle(900);
  EXPECT_EQ(lamp.size(), QSize(16, 26));
  EXPECT_EQ(lamp.OuterPoints(), Points({{0, 26}, {0, 0}, {16, 0}, {16, 26}}));
  lamp.SetAngle(1800);
  EXPECT_EQ(lamp.size(), QSize(26, 16));
  EXPECT_EQ(lamp.OuterPoints(), Points({{26, 16}, {0, 16}, {0, 0}, {26, 0}}));
  lamp.SetAngle(450); // 26 x 16 turned by 45 degrees needs round(42 / sqrt 2) = 30 square
  EXPECT_EQ(lamp.size(), QSize(30, 30));
}

TEST_F(LampTest, ResizingSetsThePlasticSize) {
  TIAgaloLED& lamp = Lamp();
  lamp.SetAngle(900);
  lamp.resize(40, 20); // o = 2, a quarter turn swaps the sides
  EXPECT_EQ(lamp.LedWidth(), 16);
  EXPECT_EQ(lamp.LedHeight(), 36);
  EXPECT_EQ(lamp.size(), QSize(40, 20));

  lamp.SetAngle(0);
  lamp.SetWidth(3); // narrower than the two borders: no plastic, not a negative one
  EXPECT_EQ(lamp.LedWidth(), 0);
  EXPECT_EQ(lamp.width(), 4);
  lamp.SetHeight(30);
  EXPECT_EQ(lamp.LedHeight(), 26);
}

TEST_F(LampTest, HiddenLampTakesItsSizeAsWell) {
  TIAgaloLED lamp;
  lamp.SetWidth(40);
  lamp.SetHeight(20);
  EXPECT_EQ(lamp.LedWidth(), 36);
  EXPECT_EQ(lamp.LedHeight(), 16);
}

TEST_F(LampTest, TurnedLampKeepsTheSizeItsTurnNeeds) {
  TIAgaloLED& lamp = Lamp();
  lamp.SetAngle(450);
  const QSize turned = lamp.size();
  lamp.SetWidth(60);
  lamp.SetHeight(60);
  EXPECT_EQ(lamp.size(), turned);
  lamp.resize(70, 50); // from outside: undone
  EXPECT_EQ(lamp.size(), turned);
  EXPECT_EQ(lamp.LedWidth(), 20); // as the shown 24 x 14 lamp had it
}

TEST_F(LampTest, LitAndUnlitLooks) {
  TIAgaloLED& lamp = Lamp();
  lamp.SetLedWidth(22);
  lamp.SetLedHeight(12);
  lamp.SetLedPlasticDepth(1); // grain 0..2 cannot pull the middle below full brightness
  lamp.move(10, 10);
  const QPoint middle(10 + 13, 10 + 8);
  lamp.SetLedOn(true);
  EXPECT_EQ(Render().pixel(middle), qRgb(255, 0, 0));
  lamp.SetLedOn(false);
  EXPECT_EQ(Render().pixel(middle), qRgb(127, 0, 0));
}

TEST_F(LampTest, GapAndBevelColours) {
  struct Case {
    TIABorderLedStyle style;
    TColor top, bottom;
  } cases[] = {{iablsUp, RGB(132, 132, 132), RGB(68, 68, 68)},
               {iablsDown, RGB(68, 68, 68), RGB(132, 132, 132)}};
  for (const Case& c : cases) {
    TIAgaloLED& lamp = Lamp();
    lamp.SetBorderColor(RGB(100, 100, 100));
    lamp.SetGapColor(clBlue);
    lamp.SetGap(2);
    lamp.SetOuterBorderDepth(3);
    lamp.SetOuterBorderStyle(c.style);
    lamp.SetLedWidth(30);
    lamp.SetLedHeight(20);
    lamp.move(0, 0);
    const QImage image = Render();
    EXPECT_EQ(image.pixel(18, 1), Rgb(c.top)) << int(c.style);
    EXPECT_EQ(image.pixel(1, 12), Rgb(c.top)) << int(c.style);
    EXPECT_EQ(image.pixel(18, 28), Rgb(c.bottom)) << int(c.style);
    EXPECT_EQ(image.pixel(38, 12), Rgb(c.bottom)) << int(c.style);
    EXPECT_EQ(image.pixel(18, 4), qRgb(0, 0, 255)) << int(c.style);
  }
}

// Textures: the gap band takes the border texture as it is, the bevel a lighter
// and a darker copy; tiled from the image origin or stretched over the image.
TEST_F(LampTest, Textures) {
  QImage stripes(2, 1, QImage::Format_RGB32);
  stripes.setPixel(0, 0, qRgb(100, 100, 100));
  stripes.setPixel(1, 0, qRgb(220, 30, 0));
  struct Case {
    TIAglSubstanceMode mode;
    QRgb gapAt10, gapAt11, gapAt30;
  } cases[] = {{iasmTile, qRgb(100, 100, 100), qRgb(220, 30, 0), qRgb(100, 100, 100)},
               {iasmStretch, qRgb(100, 100, 100), qRgb(100, 100, 100), qRgb(220, 30, 0)}};
  for (const Case& c : cases) {
    TIAgaloLED& lamp = Lamp();
    lamp.SetBorderSubstance(stripes);
    lamp.SetBorderSubsMode(c.mode);
    lamp.SetGap(2);
    lamp.SetOuterBorderStyle(iablsUp);
    lamp.SetLedWidth(30);
    lamp.SetLedHeight(20); // 38 x 28: gap band rows 2 and 3, outer band rows 0 and 1
    const QImage image = Render();
    EXPECT_EQ(image.pixel(10, 3), c.gapAt10) << int(c.mode);
    EXPECT_EQ(image.pixel(11, 3), c.gapAt11) << int(c.mode);
    EXPECT_EQ(image.pixel(30, 3), c.gapAt30) << int(c.mode);
    if (c.mode == iasmTile) {
      EXPECT_EQ(image.pixel(10, 0), qRgb(164, 164, 164)); // light copy, top edge of a raised border
      EXPECT_EQ(image.pixel(11, 0), qRgb(255, 94, 64));
      EXPECT_EQ(image.pixel(10, 27), qRgb(36, 36, 36)); // dark copy, bottom edge
      EXPECT_EQ(image.pixel(11, 27), qRgb(156, 0, 0));
    }
  }
  TIAgaloLED lamp;
  lamp.SetBorderSubstance(stripes);
  lamp.SetBorderSubstance(QImage());
  EXPECT_TRUE(lamp.BorderSubstance().isNull());
}

TEST_F(LampTest, PlasticTextureGivesTheSourceColours) {
  QImage plain(3, 3, QImage::Format_RGB32);
  plain.fill(qRgb(0, 200, 60));
  TIAgaloLED& lamp = Lamp();
  lamp.SetLedPlasticSubstance(plain);
  lamp.SetLedPlasticDepth(1);
  lamp.SetLedWidth(22);
  lamp.SetLedHeight(12);
  lamp.SetLedOn(true);
  EXPECT_EQ(Render().pixel(13, 8), qRgb(0, 200, 60)); // the middle, at full brightness
}

TEST_F(LampTest, OutsideTheOutlineTheParentShows) {
  TIAgaloLED& lamp = Lamp();
  lamp.SetLedClass(ialcRound);
  lamp.SetLedWidth(30);
  lamp.SetLedHeight(30);
  lamp.SetLedOn(true);
  lamp.move(0, 0);
  const QImage image = Render();
  EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
  EXPECT_NE(image.pixel(17, 17), qRgb(0, 0, 0));
}

class PaintCounter : public QObject {
public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

TEST_F(LampTest, SwitchingRepaintsOnlyOnChangeAndKeepsTheLooks) {
  TIAgaloLED& lamp = Lamp();
  Flush();
  PaintCounter counter;
  lamp.installEventFilter(&counter);
  const QImage off = Render();
  counter.paints = 0;

  lamp.SetLedOn(false); // unchanged
  Flush();
  EXPECT_EQ(counter.paints, 0);

  for (int k = 0; k < 5; ++k)
    lamp.SetLedOn(k % 2 == 0); // ends on: one repaint for all five
  Flush();
  EXPECT_EQ(counter.paints, 1);
  const QImage on = Render();
  EXPECT_NE(on, off);

  lamp.SetLedOn(false);
  EXPECT_EQ(Render(), off); // the same grain: nothing was rendered again
  lamp.SetLedOn(true);
  EXPECT_EQ(Render(), on);

  lamp.SetLedPlasticColor(clLime); // a new look is rendered
  EXPECT_NE(Render(), on);
}

// A lamp switched while hidden shows its state once shown, and switches on from there.
TEST_F(LampTest, SwitchingWhileHidden) {
  TIAgaloLED& lamp = Lamp();
  lamp.SetLedPlasticDepth(1);
  lamp.move(10, 10);
  const QPoint middle(10 + 12, 10 + 7);
  lamp.hide();
  lamp.SetLedOn(true);
  lamp.show();
  EXPECT_EQ(Screen().pixel(middle), qRgb(255, 0, 0));
  host_->setUpdatesEnabled(false);
  lamp.SetLedOn(false);
  host_->setUpdatesEnabled(true);
  EXPECT_EQ(Screen().pixel(middle), qRgb(127, 0, 0));
  lamp.SetLedOn(true);
  EXPECT_EQ(Screen().pixel(middle), qRgb(255, 0, 0));
}

TEST_F(LampTest, GlowAddsThePlasticColourAroundTheLamp) {
  const QRgb blue = qRgb(0, 0, 100);
  TIAgaloLED& lamp = Lamp(100, 80, QColor(blue));
  lamp.SetLedWidth(20);
  lamp.SetLedHeight(10); // 24 x 14 with the border
  lamp.move(38, 33);
  lamp.SetGaloSize(10);
  lamp.SetGaloIntensity(10);
  lamp.SetGaloON(true);
  lamp.SetLedOn(true);
  // The glow rectangle is (28, 23) to (72, 57), 44 x 34; (34, 40) lies 6 right of its left edge, mid-height.
  const double u = 2.0 * 6 / 44 - 1;
  const int g = int(std::nearbyint(255 - 255 * std::fabs(u)));
  const QRgb glowing = qRgb(g, 0, 100);
  for (const QImage& image : {Render(), Screen()}) {
    EXPECT_EQ(image.pixel(34, 40), glowing);
    EXPECT_EQ(image.pixel(29, 24), blue); // beyond the ellipse
    EXPECT_EQ(image.pixel(10, 40), blue); // beyond the rectangle
  }
  for (int k = 0; k < 3; ++k) { // repainting the glow alone never adds up
    lamp.SetGaloIntensity(9);
    EXPECT_LT(qRed(Screen().pixel(34, 40)), g);
    lamp.SetGaloIntensity(10);
    EXPECT_EQ(Screen().pixel(34, 40), glowing);
  }

  lamp.SetLedOn(false);
  EXPECT_EQ(Screen().pixel(34, 40), blue);
  lamp.SetLedOn(true);
  EXPECT_EQ(Screen().pixel(34, 40), glowing);
  lamp.SetGaloON(false); // wiped
  EXPECT_EQ(Screen().pixel(34, 40), blue);
  EXPECT_EQ(Render().pixel(34, 40), blue);
  lamp.SetGaloON(true);
  lamp.SetGaloSize(0); // no glow at all
  EXPECT_EQ(Screen().pixel(34, 40), blue);
}

TEST_F(LampTest, GlowFollowsTheLampWhenItsContainerMoves) {
  QWidget& host = Host(140, 100);
  auto* panel = new QWidget(&host);
  panel->setGeometry(10, 10, 40, 30);
  auto* lamp = new TIAgaloLED(panel); // fills the panel, as in a front-panel element
  lamp->SetGaloON(true);
  lamp->SetLedOn(true);
  lamp->setGeometry(0, 0, 40, 30);
  panel->show();
  lamp->show();
  const QPoint outside(5, 25); // left of the panel, within the glow
  EXPECT_NE(Screen().pixel(outside), qRgb(0, 0, 0));
  panel->move(80, 60);
  const QImage moved = Screen();
  EXPECT_EQ(moved.pixel(outside), qRgb(0, 0, 0));
  EXPECT_NE(moved.pixel(QPoint(75, 75)), qRgb(0, 0, 0));
  panel->hide();
  EXPECT_EQ(Screen().pixel(QPoint(75, 75)), qRgb(0, 0, 0));
}

// Six shapes in rows, turned by 0, 45, 90 and 180 degrees in columns.
TEST_F(LampTest, ShapesAndAnglesMatchTheirReference) {
  constexpr int cell = 56;
  QWidget& host = Host(4 * cell, 6 * cell);
  const TIALedClass shapes[] = {ialcRect, ialcRound, ialcRomb, ialcHalfCircle, ialcTriangle, ialcTrapezium};
  const int angles[] = {0, 450, 900, 1800};
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 4; ++column) {
      auto* lamp = new TIAgaloLED(&host);
      lamp->SetLedClass(shapes[row]);
      lamp->SetLedWidth(30);
      lamp->SetLedHeight(18);
      lamp->SetGap(1);
      lamp->SetGapColor(clBlack);
      lamp->SetInnerBorderStyle(iablsDown);
      lamp->SetInnerBorderDepth(1);
      lamp->SetOuterBorderStyle(iablsUp);
      lamp->SetOuterBorderDepth(2);
      lamp->SetLedPlasticColor(row % 2 ? clLime : clRed);
      lamp->SetAngle(angles[column]);
      lamp->SetLedOn(column != 3);
      lamp->move(column * cell + (cell - lamp->width()) / 2, row * cell + (cell - lamp->height()) / 2);
      lamp->show();
    }
  ExpectMatchesReference(Render(), "lamp_shapes.png");
}

} // namespace

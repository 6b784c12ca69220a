// The board view: the mapping between board units and pixels, zoom limits, and
// what it paints for an idle and for a running board.
#include "app/boardview.h"

#include "core/circuit_fixture.h"
#include "core/globals.h"
#include "platform/canvas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

class BoardViewTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "boardview_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override { view.resize(400, 300); }

  // The board as the view paints it at the current zoom and scroll.
  QImage Paint() {
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    TCanvas canvas(painter);
    view.SetMapping(canvas);
    view.PaintBoard(canvas);
    return image;
  }

  TPlatine board;
  TPlatineView view{board};
};

TEST_F(BoardViewTest, MappingIsIsotropicAndFollowsScroll) {
  view.SetZoom(5);
  EXPECT_EQ(view.PixelsPerUnit254(), 80);
  EXPECT_EQ(view.BoardToDeviceRaw({254, 508}), QPoint(80, 160));
  view.SetScroll(100, 40);
  EXPECT_EQ(view.ScrollX(), 100);
  EXPECT_EQ(view.BoardToDevice({254, 508}), QPoint(-20, 120));
  EXPECT_EQ(view.DeviceToBoard(QPoint(-20, 120)).x, 254);
  EXPECT_EQ(view.DeviceToBoard(QPoint(-20, 120)).y, 508);
  view.SetZoom(1.0);
  EXPECT_EQ(view.PixelsPerUnit254(), 16);
  view.SetZoom(0.53); // 8.48 pixels round to 8
  EXPECT_EQ(view.PixelsPerUnit254(), 8);
}

TEST_F(BoardViewTest, ZoomStaysWithinItsLimits) {
  const std::pair<double, double> cases[] = {{100, 20}, {20, 20}, {0.1, 0.5}, {0.5, 0.5}, {3, 3}};
  for (auto [set, got] : cases) {
    view.SetZoom(set);
    EXPECT_DOUBLE_EQ(view.Zoom(), got) << set;
  }
  view.SetZoom(5);
  for (int i = 0; i < 20; ++i)
    view.ZoomIn(QPoint(10, 10));
  EXPECT_DOUBLE_EQ(view.Zoom(), 20);
  for (int i = 0; i < 20; ++i)
    view.ZoomOut(QPoint(10, 10));
  EXPECT_DOUBLE_EQ(view.Zoom(), 0.5);
}

TEST_F(BoardViewTest, ZoomInKeepsThePointUnderTheMouseInTheMiddle) {
  view.SetZoom(5);
  view.SetScroll(2000, 2000);
  const TPoint p = view.DeviceToBoard(QPoint(100, 100));
  view.ZoomIn(QPoint(100, 100));
  EXPECT_DOUBLE_EQ(view.Zoom(), 7.0);
  const QPoint centre = view.BoardToDevice(p);
  const QPoint middle = view.viewport()->rect().center();
  EXPECT_LE(std::abs(centre.x() - middle.x()), 2);
  EXPECT_LE(std::abs(centre.y() - middle.y()), 2);
}

TEST_F(BoardViewTest, ZoomToObjectsFramesThem) {
  Place<TTestNot>(board, 2000, 2000);
  Place<TTestNot>(board, 3000, 2600);
  view.ZoomToObjects(false);
  for (const auto& o : board.Objects) {
    const TRect r = o->GetBounds();
    for (TPoint corner : {TPoint{r.Left, r.Top}, TPoint{r.Right, r.Bottom}})
      EXPECT_TRUE(view.viewport()->rect().contains(view.BoardToDevice(corner)))
          << corner.x << "," << corner.y;
  }
}

TEST_F(BoardViewTest, GridIsDrawnOnlyWhileIdleAndAtLeastTenPixelsApart) {
  board.ShowGrid = true;
  const QColor background = ToQColor(AppPalette[1]), grid = ToQColor(AppPalette[2]);
  struct Case {
    double zoom;
    int line, gap; // pixel of the first line after 0, and of a place between lines
  };
  // Zoom 5: 20 units are 6 pixels, so lines are 40 units (13 pixels) apart; zoom 20: 20 units (25
  // pixels); zoom 1: 160 units (10 pixels).
  for (Case c : {Case{5, 13, 6}, Case{20, 25, 12}, Case{1, 10, 5}}) {
    view.SetZoom(c.zoom);
    const QImage image = Paint();
    EXPECT_EQ(image.pixelColor(c.line, c.gap), grid) << c.zoom;
    EXPECT_EQ(image.pixelColor(c.gap, c.line), grid) << c.zoom;
    EXPECT_EQ(image.pixelColor(c.gap, c.gap), background) << c.zoom;
  }
  board.RunLook = true;
  view.SetZoom(5);
  const QImage running = Paint();
  EXPECT_EQ(running.pixelColor(13, 6), QColor(234, 236, 239));
  EXPECT_EQ(running.pixelColor(6, 6), QColor(234, 236, 239));
}

TEST_F(BoardViewTest, ObjectsArePaintedOverTheBackground) {
  board.ShowGrid = false;
  auto& gate = Place<TTestNot>(board, 600, 600);
  view.SetZoom(5);
  const QImage image = Paint();
  const QPoint inside = view.BoardToDevice({(gate.Body.Left + gate.Body.Right) / 2, gate.Body.Top + 5});
  EXPECT_NE(image.pixelColor(inside), ToQColor(AppPalette[1]));
  EXPECT_EQ(image.pixelColor(2, 2), ToQColor(AppPalette[1]));
  board.NoPaint = true;
  EXPECT_EQ(Paint().pixelColor(2, 2), QColor(Qt::black));
}

TEST_F(BoardViewTest, CursorsComeFromTheProgramsPictures) {
  RegisterCursors();
  for (int id : {1, 2, 3, -255, 14, 15, 16})
    EXPECT_EQ(BoardCursor(id).shape(), Qt::BitmapCursor) << id;
  EXPECT_EQ(BoardCursor(0).shape(), Qt::ArrowCursor);
  view.SetMode(0, 1);
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(BoardViewTest, ViewIsTheBoardsWhileItLives) {
  EXPECT_EQ(board.View, &view);
  {
    TPlatine other;
    { TPlatineView temporary(other); }
    EXPECT_EQ(other.View, nullptr);
  }
}

} // namespace

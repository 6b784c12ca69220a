// The board view: the mapping between board units and pixels, zoom limits, what
// it paints for an idle and for a running board, and the mouse where it zooms.
#include "app/boardview.h"
#include "app/registration.h"

#include "components/bt_counters.h"
#include "components/bt_flipflops.h"
#include "components/bt_gates.h"
#include "core/circuit_fixture.h"
#include "core/frontlink.h"
#include "core/globals.h"
#include "core/segment.h"
#include "core/text.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_schalter.h"
#include "hardware/bt_hardware.h"
#include "hardware/portio.h"
#include "platform/canvas.h"
#include "platform/stream.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class BoardViewTest : public ApplicationTest {
protected:
  void SetUp() override { view.resize(400, 300); }

  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QCoreApplication::sendEvent(view.viewport(), &event);
  }
  // Drags the left button from `from` to `to`.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, from);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseButtonRelease, to);
  }

  // The board as the view paints it at the current zoom and scroll, on a
  // screen of the given pixel ratio.
  QImage Paint(double ratio = 1) {
    QImage image((QSizeF(view.viewport()->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    TCanvas canvas(painter);
    view.SetMapping(canvas);
    view.PaintBoard(canvas);
    return image;
  }
  // What the view shows on a screen of the given pixel ratio: its own paint,
  // which Qt clips in the screen's pixels.
  QImage Rendered(double ratio) {
    QImage image((QSizeF(view.viewport()->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    view.viewport()->render(&image);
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
  // Rounded half to even: 8.48 -> 8, 8.8 -> 9, 8.5 -> 8, 9.5 -> 10.
  for (auto [zoom, pixels] : {std::pair{0.53, 8}, {0.55, 9}, {0.53125, 8}, {0.59375, 10}}) {
    view.SetZoom(zoom);
    EXPECT_EQ(view.PixelsPerUnit254(), pixels) << zoom;
  }
}

TEST_F(BoardViewTest, ZoomStaysWithinItsLimits) {
  const std::pair<double, double> cases[] = {{100, 20}, {20, 20}, {0.1, 0.5}, {0.5, 0.5}, {3, 3}};
  for (auto [set, got] : cases) {
    view.SetZoom(set);
    EXPECT_DOUBLE_EQ(view.Zoom(), got) << set;
  }
  view.SetZoom(5);
  for (double expected : {7.0, 9.8, 13.72, 19.208, 20.0}) {
    view.ZoomIn(QPoint(10, 10));
    EXPECT_NEAR(view.Zoom(), expected, 1e-9);
  }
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

TEST_F(BoardViewTest, AnOpeningFitFollowsResizesUntilTheUserActs) {
  Place<TTestNot>(board, 600, 600);
  Place<TTestNot>(board, 8000, 6000);
  view.show();
  view.ZoomToObjectsUntilUsed();
  const double small = view.Zoom();
  view.resize(800, 600);
  EXPECT_GT(view.Zoom(), small * 1.5);
  // A click on the board is the user's: the zoom stays.
  Mouse(QEvent::MouseButtonPress, {5, 5});
  Mouse(QEvent::MouseButtonRelease, {5, 5});
  const double chosen = view.Zoom();
  view.resize(400, 300);
  EXPECT_DOUBLE_EQ(view.Zoom(), chosen);
}

// A project is fitted as it opens, before its first paint: its texts, which
// learn their sizes only when drawn, are framed as they are drawn.
TEST_F(BoardViewTest, AFitBeforeTheFirstPaintFramesTextsAsDrawn) {
  Place<TTestNot>(board, 600, 600);
  auto label = std::make_unique<TText>();
  label->X = 600;
  label->Y = 1200;
  board.AddObject(std::move(label));
  view.ZoomToObjects(false);
  const double opened = view.Zoom();
  Paint();
  view.ZoomToObjects(false);
  EXPECT_NEAR(view.Zoom(), opened, opened * 0.02);
}

TEST_F(BoardViewTest, ZoomToObjectsWithoutExtentStaysFinite) {
  // A junction's wire at the smallest zoom spans no whole pixel.
  auto wire = std::make_unique<TSegment>();
  wire->P1 = wire->P2 = {5080, 5080};
  board.AddObject(std::move(wire));
  view.SetZoom(0.5);
  view.ZoomToObjects(false);
  EXPECT_DOUBLE_EQ(view.Zoom(), 20);
  board.DeselectAll();
  view.SetZoom(3);
  view.ZoomToObjects(true); // nothing selected: nothing happens
  EXPECT_DOUBLE_EQ(view.Zoom(), 3);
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
  // Zoom 0.5: 320 units (10 pixels).
  for (Case c : {Case{5, 13, 6}, Case{20, 25, 12}, Case{1, 10, 5}, Case{0.5, 10, 5}}) {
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

TEST_F(BoardViewTest, AViewInsideAParentPaintsUpToItsFarEdges) {
  // The viewport lies at an offset in its window: the clip must not mix the two.
  QWidget parent;
  parent.resize(600, 420);
  TPlatine inner;
  inner.ShowGrid = true;
  TPlatineView placed(inner, &parent);
  placed.setGeometry(80, 40, 400, 300);
  placed.SetZoom(5);
  auto& gate = Place<TTestNot>(inner, 0, 0);
  parent.show();
  // A gate just inside the lower right corner.
  const QSize area = placed.viewport()->size();
  const TPoint corner = placed.DeviceToBoard({area.width() - 30, area.height() - 30});
  gate.MoveBy({corner.x - gate.Body.Right, corner.y - gate.Body.Bottom});
  const QImage image =
      parent.grab().toImage().copy(QRect(placed.viewport()->mapTo(&parent, QPoint(0, 0)), area));
  const QColor grid = ToQColor(AppPalette[2]);
  auto gridPixelsIn = [&](QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        n += image.pixelColor(x, y) == grid;
    return n;
  };
  EXPECT_GT(gridPixelsIn(QRect(area.width() - 60, 0, 60, area.height())), 100);
  EXPECT_GT(gridPixelsIn(QRect(0, area.height() - 60, area.width(), 60)), 100);
  const QPoint body = placed.BoardToDevice({gate.Body.Right - 10, gate.Body.Bottom - 10});
  EXPECT_NE(image.pixelColor(body), ToQColor(AppPalette[1]));
  EXPECT_NE(image.pixelColor(body), grid);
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

// On a scaled screen the view shows what it shows at a ratio of 1, in the same
// places and with lines as much wider as the ratio: the screen pixel at the
// middle of each pixel of the view has that pixel's colour, but where text,
// drawn finer, differs a little.
TEST_F(BoardViewTest, AScaledScreenShowsTheWholeBoardInItsPlaces) {
  board.ShowGrid = true;
  std::vector<TTestNot*> gates;
  for (int k = 0; k < 8; ++k)
    gates.push_back(&Place<TTestNot>(board, 300 + 900 * (k % 4), 300 + 700 * (k / 4)));
  for (int k = 0; k + 1 < 8; ++k)
    Wire(board, gates[size_t(k)]->Outputs[0], gates[size_t(k + 1)]->Inputs[0], k % 2);
  Place<TText>(board, 2600, 1400);
  view.show();
  view.ZoomToObjects(false);
  const QImage one = Rendered(1);
  const QRgb background = ToQColor(AppPalette[1]).rgb();
  const QRgb wire = QColor(Qt::black).rgb();
  for (const double ratio : {1.25, 1.5, 2.0, 3.0}) {
    const QImage scaled = Rendered(ratio);
    int drawn = 0, differing = 0;
    for (int y = 0; y < one.height(); ++y)
      for (int x = 0; x < one.width(); ++x) {
        const QRgb at1 = one.pixel(x, y);
        const QRgb atRatio = scaled.pixel(int((x + 0.5) * ratio), int((y + 0.5) * ratio));
        if (at1 == background && atRatio == background) continue;
        ++drawn;
        differing += at1 != atRatio;
      }
    EXPECT_LT(differing, drawn / 50) << ratio << ": " << differing << " of " << drawn;
    // Between whole ratios a pixel of the view is one or two of the screen's, by where it lies.
    if (ratio != std::floor(ratio)) continue;
    auto count = [](const QImage& image, QRgb colour) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          n += image.pixel(x, y) == colour;
      return n;
    };
    const double wires = count(scaled, wire) / (count(one, wire) * ratio * ratio);
    EXPECT_GT(wires, 0.9) << ratio;
    EXPECT_LT(wires, 1.1) << ratio;
  }
}

TEST_F(BoardViewTest, CursorsComeFromTheProgramsPictures) {
  RegisterCursors();
  for (int id : {1, 2, 3, -255, 14, 15, 16})
    EXPECT_EQ(BoardCursor(id).shape(), Qt::BitmapCursor) << id;
  EXPECT_EQ(BoardCursor(0).shape(), Qt::ArrowCursor);
  view.SetMode(0, 1);
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BitmapCursor);
  // A locked editor shows the magnifier whatever the mode, and the mode's cursor after.
  view.SetMode(1, 0);
  view.SetEditorLocked(true);
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BitmapCursor);
  view.SetEditorLocked(false);
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(BoardViewTest, TheMouseZoomsBesideTheBoardInZoomModeAndWhileLocked) {
  view.resize(900, 900); // the board is 629 pixels wide and high at zoom 0.5, 866 at 0.7
  int popups = 0;
  view.OnPopupRequest = [&](QPoint) { ++popups; };
  struct Case {
    const char* name;
    int mode;
    bool locked;
    QPoint at;
    bool zooms;
  };
  const Case cases[] = {{"standard, on the board", 1, false, {100, 100}, false},
                        {"standard, beside the board", 1, false, {880, 100}, true},
                        {"standard, below the board", 1, false, {100, 880}, true},
                        {"zoom mode, on the board", 0, false, {100, 100}, true},
                        {"locked, on the board", 1, true, {100, 100}, true}};
  for (const Case& c : cases) {
    view.SetMode(c.mode, 0);
    view.SetEditorLocked(c.locked);
    view.SetZoom(0.5);
    view.SetScroll(0, 0);
    EXPECT_EQ(view.OutsideBoard(c.at), c.at.x() > 629 || c.at.y() > 629) << c.name;
    // A band starts either way: on the board in standard mode it selects.
    Mouse(QEvent::MouseButtonPress, c.at);
    EXPECT_NE(board.RubberBand, nullptr) << c.name;
    Mouse(QEvent::MouseButtonRelease, c.at);
    EXPECT_EQ(board.RubberBand, nullptr) << c.name;
    // A click without a drag zooms in.
    EXPECT_DOUBLE_EQ(view.Zoom(), c.zooms ? 0.7 : 0.5) << c.name;
    view.SetZoom(0.7);
    view.SetScroll(0, 0);
    Mouse(QEvent::MouseButtonPress, c.at, Qt::RightButton);
    EXPECT_DOUBLE_EQ(view.Zoom(), c.zooms ? 0.5 : 0.7) << c.name;
    Mouse(QEvent::MouseButtonRelease, c.at, Qt::RightButton);
  }
  // Only the right click on the board in standard mode asks for the context menu.
  EXPECT_EQ(popups, 1);
}

TEST_F(BoardViewTest, ABandDraggedWhileLockedFramesTheViewOnItsRectangle) {
  view.SetEditorLocked(true);
  view.SetZoom(5);
  view.SetScroll(1000, 1000);
  const QPoint from(50, 60), to(250, 200);
  const TPoint centre = view.DeviceToBoard((from + to) / 2);
  // The band shows over the board while it is dragged.
  auto blackPixels = [&] {
    const QImage image = view.viewport()->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += image.pixelColor(x, y) == QColor(Qt::black);
    return n;
  };
  EXPECT_EQ(blackPixels(), 0);
  const double expected = 5 * std::min(view.viewport()->width() / 200.0, view.viewport()->height() / 140.0);
  Mouse(QEvent::MouseButtonPress, from);
  Mouse(QEvent::MouseMove, to);
  EXPECT_GT(blackPixels(), 200);
  Mouse(QEvent::MouseButtonRelease, to);
  EXPECT_EQ(board.RubberBand, nullptr);
  EXPECT_NEAR(view.Zoom(), expected, 0.05);
  const QPoint shown = view.BoardToDevice(centre);
  EXPECT_LE(std::abs(shown.x() - view.viewport()->width() / 2), 3);
  EXPECT_LE(std::abs(shown.y() - view.viewport()->height() / 2), 3);

  // Under 5 pixels in either direction counts as a click: zoom in around the release point.
  view.SetZoom(5);
  Drag(from, from + QPoint(100, 4));
  EXPECT_DOUBLE_EQ(view.Zoom(), 7.0);
}

TEST_F(BoardViewTest, ShiftMakesTheBandSquareAndCtrlCentresIt) {
  view.SetEditorLocked(true);
  view.SetZoom(5);
  struct Case {
    Qt::KeyboardModifiers modifiers;
    TRect band; // relative to the start, in board units
  };
  // From (80, 80), 30 by 10 pixels are 95 by 32 board units at zoom 5.
  const Case cases[] = {{Qt::NoModifier, {0, 0, 95, 32}},
                        {Qt::ShiftModifier, {0, 0, 95, 95}},
                        {Qt::ControlModifier, {-95, -32, 95, 32}},
                        {Qt::ShiftModifier | Qt::ControlModifier, {-95, -95, 95, 95}}};
  for (const Case& c : cases) {
    const QPoint from(80, 80);
    const TPoint start = view.DeviceToBoard(from);
    Mouse(QEvent::MouseButtonPress, from);
    Mouse(QEvent::MouseMove, from + QPoint(30, 10), Qt::LeftButton, c.modifiers);
    ASSERT_NE(board.RubberBand, nullptr);
    const TRect r = board.RubberBand->Rect;
    EXPECT_EQ(TRect({r.Left - start.x, r.Top - start.y, r.Right - start.x, r.Bottom - start.y}), c.band)
        << int(c.modifiers);
    view.HideRubberBand();
    Mouse(QEvent::MouseButtonRelease, from);
  }
}

TEST_F(BoardViewTest, ScrollingByTheUserEndsBandAndHoverHint) {
  QStringList hints;
  CoreHooks().ShowHint = [&](const QString& text) { hints.push_back(text); };
  view.SetEditorLocked(true);
  view.SetZoom(5);
  Mouse(QEvent::MouseButtonPress, {100, 100});
  ASSERT_NE(board.RubberBand, nullptr);
  hints.clear();
  view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(board.RubberBand, nullptr);
  EXPECT_EQ(hints, QStringList{QString()});
  // Scrolling by the program leaves the hint alone.
  hints.clear();
  view.SetScroll(300, 300);
  EXPECT_TRUE(hints.isEmpty());
  CoreHooks().ShowHint = nullptr;
}

// Counts how often the view paints it.
class TPaintCounter final : public TGrundBT {
public:
  TPaintCounter() {
    SetInputCount(1);
    SetOutputCount(1);
  }
  const char* ClassName() const override { return "TPaintCounter"; }
  void Paint(TCanvas& canvas) override {
    ++Paints;
    TGrundBT::Paint(canvas);
  }
  int Paints = 0;
};

// While running, the level refresh asks for many scattered areas at once: only
// the objects inside them are painted again, not those in their bounding box.
TEST_F(BoardViewTest, ARunRepaintsOnlyTheObjectsOfTheChangedAreas) {
  view.resize(700, 500);
  view.SetZoom(1);
  view.SetScroll(0, 0);
  std::vector<TPaintCounter*> grid;
  for (int k = 0; k < 30; ++k)
    grid.push_back(&Place<TPaintCounter>(board, 300 + (k % 6) * 1400, 300 + (k / 6) * 1400));
  view.show();
  const bool wasRunning = SimRunning;
  SimRunning = true;
  for (const int every : {29, 3}) { // two areas, then ten
    QCoreApplication::processEvents();
    for (TPaintCounter* c : grid)
      c->Paints = 0;
    for (size_t k = 0; k < grid.size(); k += every)
      view.RepaintObject(*grid[k]);
    for (int round = 0; round < 50 && grid[0]->Paints == 0; ++round) {
      QCoreApplication::processEvents();
      QTest::qWait(5);
    }
    for (size_t k = 0; k < grid.size(); ++k)
      EXPECT_EQ(grid[k]->Paints, k % every == 0 ? 1 : 0) << "every " << every << ", object " << k;
  }
  SimRunning = wasRunning;
}

// Pixels that differ by more than a rounding step of text smoothing.
int Differences(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      n += std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
           std::abs(qBlue(p) - qBlue(q)) > 2;
    }
  return n;
}

// While running, bodies, designators, bubbles and glyphs come from a cache made
// at the current zoom: the board looks as drawn directly, at any scroll and zoom.
TEST_F(BoardViewTest, ArtworkFromTheCacheLooksAsDrawnDirectly) {
  auto& nand = Place<TBTNand>(board, 300, 300);
  nand.InputInverted[1] = 1;
  nand.OutputInverted[0] = 1;
  Place<TBTExor>(board, 900, 300).SetInputCount(5);
  Place<TBTInverter>(board, 300, 900).SetMirrored(true);
  Place<TBTOr>(board, 900, 900);
  board.StartSimulation();
  board.SetShowLevels(true);
  board.SetDisplayFlag(true);
  const bool wasRunning = SimRunning;
  SimRunning = true;
  board.SimulationStep();
  const struct {
    double zoom;
    int x, y;
  } views[] = {{5, 0, 0}, {5, 37, 11}, {2.3, 0, 0}, {11, 300, 250}};
  for (const auto& v : views) {
    view.SetZoom(v.zoom);
    view.SetScroll(v.x, v.y);
    ScreenDrawing = 0; // as for the printer: no cache
    const QImage direct = Paint();
    ScreenDrawing = 1;
    const QImage made = Paint();
    const QImage reused = Paint();
    EXPECT_EQ(Differences(made, direct), 0) << v.zoom << " " << v.x;
    EXPECT_EQ(Differences(reused, direct), 0) << v.zoom << " " << v.x;
  }
  SimRunning = wasRunning;
  board.StopSimulation();
}

// An inverter counting its paints, whose level display the view may recolour in place.
class TCountingNot final : public TGrundBT {
public:
  TCountingNot() {
    SetInputCount(1);
    SetOutputCount(1);
    DesignatorPrefix = QStringLiteral("N");
    RecolourLevels = true;
  }
  const char* ClassName() const override { return "TCountingNot"; }
  void Calculate() override { SetOutputBool(0, !GetInputBool(0)); }
  void Paint(TCanvas& canvas) override {
    ++Paints;
    TGrundBT::Paint(canvas);
  }
  int Paints = 0;
};

// A run with the level display on, stepped and refreshed by hand.
class LevelRunTest : public BoardViewTest {
protected:
  // A ring of three inverters in a row, which flips every level in every step.
  std::vector<TCountingNot*> PlaceRing(int pitch = 500) {
    std::vector<TCountingNot*> ring;
    for (int k = 0; k < 3; ++k)
      ring.push_back(&Place<TCountingNot>(board, 300 + pitch * k, 300));
    for (int k = 0; k < 3; ++k)
      Wire(board, ring[size_t(k)]->Outputs[0], ring[size_t(k + 1) % 3]->Inputs[0], k == 2);
    return ring;
  }
  void StartRun(bool states = false) {
    board.DeselectAll();
    view.show();
    wasRunning_ = SimRunning;
    board.StartSimulation();
    board.SetShowLevels(true);
    board.SetDisplayFlag(states);
    SimRunning = true;
    board.RunLook = true;
  }
  void StopRun() {
    SimRunning = wasRunning_;
    board.RunLook = false;
    board.SetShowLevels(false);
    board.SetDisplayFlag(false);
    board.StopSimulation();
  }
  // One step, and the refresh the run loop makes at the display's pace.
  void Step() {
    board.SimulationStep();
    board.RefreshNets();
    board.RefreshComponents();
  }
  QImage Shown() { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Starts a run, with the pin states shown or not, and makes four steps with
  // the whole board in view: each changes the picture, shows what a whole
  // repaint shows and paints `beside` no more. The last picture shown.
  QImage RecolouredSteps(bool states, TCountingNot& beside) {
    StartRun(states);
    view.ZoomToObjects(false);
    Shown();
    QImage before = Shown();
    for (int step = 0; step < 4; ++step) {
      beside.Paints = 0;
      Step();
      const QImage after = Shown();
      EXPECT_EQ(beside.Paints, 0) << states << " " << step;
      EXPECT_NE(after, before) << states << " " << step;
      EXPECT_EQ(Differences(after, Paint()), 0) << states << " " << step;
      before = after;
    }
    return before;
  }

private:
  bool wasRunning_ = false;
};

// While running with the level display on, a refresh recolours the wires and pin
// marks of the picture the view keeps: nothing is painted again, and the next
// paint shows what a whole repaint of the new levels paints, at the usual zoom
// and with the whole circuit in view. After the stop the view paints as usual.
TEST_F(LevelRunTest, ALevelRefreshRecoloursInPlaceWhatAWholeRepaintPaints) {
  view.resize(700, 500);
  // The ring, and a fourth inverter lower down on a slanting wire that crosses the ring's wires.
  std::vector<TCountingNot*> gates = PlaceRing(700);
  gates.push_back(&Place<TCountingNot>(board, 2400, 800));
  board.AddSegment(Tip(gates[1]->Outputs[0]), Tip(gates[3]->Inputs[0]));
  StartRun(true);
  for (const bool whole : {false, true}) {
    if (whole) {
      view.ZoomToObjects(false);
    } else {
      view.SetZoom(5);
      view.SetScroll(0, 0);
    }
    // The view keeps a picture once it has stood still for a paint.
    Shown();
    Step();
    QImage before = Shown();
    EXPECT_TRUE(before == Paint()) << whole;
    for (int step = 0; step < 3; ++step) {
      for (TCountingNot* gate : gates)
        gate->Paints = 0;
      Step();
      const QImage after = Shown();
      for (TCountingNot* gate : gates)
        EXPECT_EQ(gate->Paints, 0) << whole << " " << step;
      EXPECT_NE(after, before) << whole << " " << step;
      EXPECT_TRUE(after == Paint()) << whole << " " << step;
      before = after;
    }
  }
  StopRun();
  EXPECT_EQ(Differences(Shown(), Paint()), 0);
}

// On a scaled screen the view keeps its picture too, in the screen's pixels:
// a refresh recolours it and shows what a whole repaint at that ratio shows.
TEST_F(LevelRunTest, AScaledScreenRecoloursInPlaceWhatAWholeRepaintPaints) {
  view.resize(700, 500);
  const std::vector<TCountingNot*> ring = PlaceRing();
  TBTLed& led = Place<TBTLed>(board, 1700, 900);
  Wire(board, ring[0]->Outputs[0], led.Inputs[0]);
  StartRun(true);
  view.ZoomToObjects(false);
  for (const double ratio : {2.0, 1.5}) {
    Rendered(ratio); // the picture is made once the view stands still for a paint
    QImage before = Rendered(ratio);
    for (int step = 0; step < 4; ++step) {
      for (TCountingNot* gate : ring)
        gate->Paints = 0;
      Step();
      const QImage after = Rendered(ratio);
      for (TCountingNot* gate : ring)
        EXPECT_EQ(gate->Paints, 0) << ratio << " " << step;
      EXPECT_NE(after, before) << ratio << " " << step;
      EXPECT_EQ(Differences(after, Paint(ratio)), 0) << ratio << " " << step;
      before = after;
    }
  }
  StopRun();
}

// Flip-flops, counters and LEDs take part in the recolouring, so a run of them
// costs no repaint of their areas, and each refresh shows what a whole repaint shows.
TEST_F(LevelRunTest, CountersFlipFlopsAndLedsShowWhatAWholeRepaintShows) {
  view.resize(700, 500);
  const std::vector<TCountingNot*> ring = PlaceRing();
  TBTJKFF& flipFlop = Place<TBTJKFF>(board, 400, 900);
  TBTCNT4& counter = Place<TBTCNT4>(board, 1100, 900);
  TBTLed& led = Place<TBTLed>(board, 1700, 900);
  // The flip-flop's clock and the counter's clock input from the ring.
  Wire(board, ring[0]->Outputs[0], flipFlop.Inputs[1]);
  Wire(board, ring[0]->Outputs[0], counter.Inputs[0]);
  Wire(board, counter.Outputs[0], led.Inputs[0]);
  EXPECT_TRUE(flipFlop.ListLevelColours());
  EXPECT_TRUE(counter.ListLevelColours());
  EXPECT_TRUE(led.ListLevelColours());
  StartRun(true);
  view.ZoomToObjects(false);
  Shown();
  QImage before = Shown();
  for (int step = 0; step < 8; ++step) {
    for (TCountingNot* gate : ring)
      gate->Paints = 0;
    Step();
    const QImage after = Shown();
    // The ring is recoloured, not painted: the picture the view keeps is whole.
    for (TCountingNot* gate : ring)
      EXPECT_EQ(gate->Paints, 0) << step;
    EXPECT_NE(after, before) << step;
    EXPECT_TRUE(after == Paint()) << step;
    before = after;
  }
  StopRun();
}

// Panel components draw symbols that stand still while their levels change: the
// view recolours their pin lines and marks in place, so LEDs changing in every
// step cost no repaint of their areas (a gate beside them is not painted again).
// A switch operated during the run asks for its new symbol, which the next
// paint shows. Each refresh shows what a whole repaint shows.
TEST_F(LevelRunTest, PanelComponentsAreRecolouredInPlace) {
  RegisterStreamClasses();
  TDesign design;
  auto bind = [&](TIOBauteil& component) {
    TMemoryStream flag;
    TWriter(flag).WriteBoolean(false);
    flag.SetPosition(0);
    TReader reader(flag);
    AddComponentElement(design, board, component, 3, reader);
  };
  view.resize(700, 500);
  for (const bool states : {false, true}) {
    board.Clear();
    const std::vector<TCountingNot*> ring = PlaceRing();
    TBTLed& led = Place<TBTLed>(board, 400, 900);
    TBTDuoLED& duo = Place<TBTDuoLED>(board, 1000, 900);
    TBTSchalter& sw = Place<TBTSchalter>(board, 1600, 900);
    for (TIOBauteil* component : std::initializer_list<TIOBauteil*>{&led, &duo, &sw})
      bind(*component);
    Wire(board, ring[0]->Outputs[0], led.Inputs[0], true);
    Wire(board, ring[1]->Outputs[0], duo.Inputs[0], true);
    Wire(board, ring[2]->Outputs[0], duo.Inputs[1], true);
    const TRect bounds = led.GetBounds();
    TCountingNot& beside = Place<TCountingNot>(board, bounds.Left, bounds.Bottom + 40);
    const QImage before = RecolouredSteps(states, beside);
    static_cast<TSchalter*>(static_cast<TFP_Element*>(sw.Element))->SetEingeschaltet(true);
    Step();
    const QImage operated = Shown();
    EXPECT_EQ(Differences(operated, Paint()), 0) << states;
    const QRect body(view.BoardToDevice({sw.Body.Left, sw.Body.Top}),
                     view.BoardToDevice({sw.Body.Right, sw.Body.Bottom}));
    EXPECT_NE(operated.copy(body), before.copy(body)) << states << " the switch shows its new state";
    StopRun();
  }
  board.Clear();
}

// A hardware component's pin lines and their marks are recoloured too, so a run
// of a device, whose pins may change in every step, costs no repaint of its
// area: a gate beside it is not painted again. Each refresh shows what a whole
// repaint shows, with the level display alone and with the pin states.
TEST_F(LevelRunTest, ADevicesPinsAreRecolouredInPlace) {
  RegisterStreamClasses();
  TSimulatedPorts ports;
  SetPortBackend(&ports);
  view.resize(700, 500);
  for (const bool states : {false, true}) {
    board.Clear();
    const std::vector<TCountingNot*> ring = PlaceRing();
    TBTHardware& port = Place<TBTHardware>(board, 1900, 500, QStringLiteral("TBTLPT"));
    port.Device()->Address = 0x378;
    port.Device()->AddressChanged();
    // Down from each output, then across to the port: no wire ends on another.
    for (int i = 0; i < 3; ++i)
      Wire(board, ring[size_t(i)]->Outputs[0], port.Inputs[size_t(i)], true);
    const TRect bounds = port.GetBounds();
    TCountingNot& beside = Place<TCountingNot>(board, bounds.Right + 60, bounds.Top);
    RecolouredSteps(states, beside);
    StopRun();
  }
  board.Clear();
  ResetPortAccess();
  SetPortBackend(nullptr);
}

// The level a picture shows around a device point: 1 where the level display's
// red is there, 0 where its black is, -1 for neither or both.
int LevelShownAt(const QImage& image, QPoint at) {
  bool red = false, black = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint p = at + QPoint(dx, dy);
      if (!image.rect().contains(p)) continue;
      const QRgb colour = image.pixel(p) & 0xFFFFFF;
      red = red || colour == 0xFF0000;
      black = black || colour == 0;
    }
  return red == black ? -1 : int(red);
}

// One refresh shows one moment. The run loop steps on after a refresh before the
// view paints, and every level of the ring has turned by then: each pin end
// still shows the level of its wire, on gates and an LED the view recolours in
// place, a device, a macro and a gate it paints anew, with and without the pin
// states.
TEST_F(LevelRunTest, PinEndsShowTheLevelOfTheirWireAtTheRefresh) {
  RegisterStreamClasses();
  TSimulatedPorts ports;
  SetPortBackend(&ports);
  view.resize(900, 600);
  for (const bool states : {false, true}) {
    board.Clear();
    // The ring in a row, its wire back running below it: no wire lies over another.
    std::vector<TCountingNot*> ring;
    for (int k = 0; k < 3; ++k)
      ring.push_back(&Place<TCountingNot>(board, 300 + 500 * k, 300));
    Wire(board, ring[0]->Outputs[0], ring[1]->Inputs[0]);
    Wire(board, ring[1]->Outputs[0], ring[2]->Inputs[0]);
    const TPoint back = Tip(ring[2]->Outputs[0]), front = Tip(ring[0]->Inputs[0]);
    board.AddSegment(back, {back.x, 600});
    board.AddSegment({back.x, 600}, {front.x - 60, 600});
    board.AddSegment({front.x - 60, 600}, {front.x - 60, front.y});
    board.AddSegment({front.x - 60, front.y}, front);
    TTestNot& painted = Place<TTestNot>(board, 600, 900);
    Wire(board, ring[0]->Outputs[0], painted.Inputs[0], true);
    TMakro& macro = PlaceMacro(board, 1100, 900, 2);
    TPlatine& inner = *macro.InnerBoard;
    TTestNot& gate = Place<TTestNot>(inner, 800, 300);
    Wire(inner, inner.FindMacroPin(1)->Inputs[0], gate.Inputs[0]);
    Wire(inner, gate.Outputs[0], inner.FindMacroPin(2)->Inputs[0], true);
    Wire(board, ring[1]->Outputs[0], macro.Inputs[0], true);
    TBTHardware& port = Place<TBTHardware>(board, 2100, 600, QStringLiteral("TBTLPT"));
    port.Device()->Address = 0x378;
    port.Device()->AddressChanged();
    Wire(board, macro.Outputs[0], port.Inputs[0], true);
    TBTLed& led = Place<TBTLed>(board, 800, 1400);
    Wire(board, painted.Outputs[0], led.Inputs[0], true);
    const TPoint to = Tip(port.Inputs[1]);
    board.AddSegment(back, {back.x + 160, back.y});
    board.AddSegment({back.x + 160, back.y}, {back.x + 160, to.y});
    board.AddSegment({back.x + 160, to.y}, to);
    board.DeselectAll();
    StartRun(states);
    view.ZoomToObjects(false);
    Shown();
    for (int step = 0; step < 3; ++step) {
      Step();
      board.SimulationStep();
      const QImage shown = Shown();
      int pinEnds = 0;
      for (const auto& object : board.Objects) {
        const auto* component = dynamic_cast<const TIOBauteil*>(object.get());
        if (!component) continue;
        const int centre = (component->Body.Left + component->Body.Right) / 2;
        for (const std::vector<TPinRec>* pins : {&component->Inputs, &component->Outputs})
          for (const TPinRec& pin : *pins) {
            const TSegment* wire = nullptr;
            for (const auto& other : board.Objects)
              if (const auto* s = dynamic_cast<const TSegment*>(other.get());
                  s && !s->IsStub() && (s->P1 == Tip(pin) || s->P2 == Tip(pin)))
                wire = s;
            if (!wire) continue;
            const QPoint end = view.BoardToDevice({pin.X + (pin.X < centre ? 12 : -12), pin.Y});
            const QPoint middle =
                view.BoardToDevice({(wire->P1.x + wire->P2.x) / 2, (wire->P1.y + wire->P2.y) / 2});
            const int level = LevelShownAt(shown, middle);
            EXPECT_NE(level, -1) << states << " " << step << " " << component->ClassName();
            EXPECT_EQ(LevelShownAt(shown, end), level)
                << states << " " << step << " " << component->ClassName() << " " << pin.Name.toStdString();
            ++pinEnds;
          }
      }
      EXPECT_EQ(pinEnds, 13);
      EXPECT_EQ(Differences(shown, Paint()), 0) << states << " " << step;
    }
    StopRun();
  }
  board.Clear();
  ResetPortAccess();
  SetPortBackend(nullptr);
}

// Collects the areas of the paint events a widget gets.
class TPaintedAreas final : public QObject {
public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion Painted;
};

// A refresh paints where the level display changes colour, not the whole view:
// a gate whose levels stand still is not painted over, nor the view around it.
TEST_F(LevelRunTest, ARefreshPaintsWhereTheLevelsChange) {
  view.resize(700, 500);
  PlaceRing();
  TCountingNot& still = Place<TCountingNot>(board, 1600, 1200);
  StartRun(true);
  view.SetZoom(5);
  view.SetScroll(0, 0);
  // The view stands still for a paint, then keeps its picture.
  for (int k = 0; k < 3; ++k) {
    Step();
    Shown();
  }
  QCoreApplication::processEvents(); // what the start and the zoom asked for
  TPaintedAreas areas;
  view.viewport()->installEventFilter(&areas);
  for (int step = 0; step < 3; ++step) {
    areas.Painted = QRegion();
    Step();
    for (int k = 0; k < 3; ++k)
      QCoreApplication::processEvents();
    const QRect stillArea(view.BoardToDevice({still.Body.Left - 40, still.Body.Top}),
                          view.BoardToDevice({still.Body.Right + 40, still.Body.Bottom}));
    EXPECT_FALSE(areas.Painted.isEmpty()) << step;
    EXPECT_FALSE(areas.Painted.intersects(stillArea)) << step;
    EXPECT_LT(areas.Painted.boundingRect().height(), view.viewport()->height() / 2) << step;
    EXPECT_EQ(Differences(Shown(), Paint()), 0) << step;
  }
  view.viewport()->removeEventFilter(&areas);
  StopRun();
}

// What the screen shows of the view, without asking the view to paint.
QImage OnScreen(const QWidget& widget) {
  const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(widget.window()->winId(), at.x(), at.y(), widget.width(), widget.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// Any paint recolours the whole picture the view keeps: a paint of some other
// area between a refresh and the update it asks for must not leave the levels
// that changed elsewhere off the screen.
TEST_F(LevelRunTest, APaintBeforeARefreshsUpdateLeavesNoLevelOffTheScreen) {
  view.resize(700, 500);
  PlaceRing();
  StartRun(true);
  view.SetZoom(5);
  view.SetScroll(0, 0);
  for (int k = 0; k < 3; ++k) {
    Step();
    Shown();
  }
  QCoreApplication::processEvents();
  for (int step = 0; step < 3; ++step) {
    Step();
    view.viewport()->repaint(QRect(view.viewport()->width() - 4, view.viewport()->height() - 4, 4, 4));
    for (int k = 0; k < 3; ++k)
      QCoreApplication::processEvents();
    EXPECT_EQ(Differences(OnScreen(*view.viewport()), Paint()), 0) << step;
  }
  StopRun();
}

// A refresh of many levels at once (sixty inverters, each feeding itself back,
// every level turning in every step) takes to the screen what a whole repaint
// shows too, and paints no gate again.
TEST_F(LevelRunTest, ARefreshOfManyLevelsShowsWhatAWholeRepaintShows) {
  view.resize(700, 500);
  std::vector<TCountingNot*> gates;
  for (int k = 0; k < 60; ++k) {
    TCountingNot& gate = Place<TCountingNot>(board, 300 + 400 * (k % 10), 300 + 400 * (k / 10));
    const TPoint out = Tip(gate.Outputs[0]), in = Tip(gate.Inputs[0]);
    const int above = gate.Body.Top - 40;
    board.AddSegment(out, {out.x + 40, out.y});
    board.AddSegment({out.x + 40, out.y}, {out.x + 40, above});
    board.AddSegment({out.x + 40, above}, {in.x - 40, above});
    board.AddSegment({in.x - 40, above}, {in.x - 40, in.y});
    board.AddSegment({in.x - 40, in.y}, in);
    gates.push_back(&gate);
  }
  StartRun(true);
  view.ZoomToObjects(false);
  for (int k = 0; k < 3; ++k) {
    Step();
    Shown();
  }
  QCoreApplication::processEvents();
  for (int step = 0; step < 3; ++step) {
    for (TCountingNot* gate : gates)
      gate->Paints = 0;
    Step();
    for (int k = 0; k < 3; ++k)
      QCoreApplication::processEvents();
    for (TCountingNot* gate : gates)
      EXPECT_EQ(gate->Paints, 0) << step;
    EXPECT_EQ(Differences(OnScreen(*view.viewport()), Paint()), 0) << step;
  }
  StopRun();
}

// Making the picture costs three paints: while the user scrolls during a run,
// every paint draws the board once, as without the picture.
TEST_F(LevelRunTest, ScrollingDuringARunPaintsOnceAPaint) {
  view.resize(700, 500);
  const std::vector<TCountingNot*> ring = PlaceRing();
  StartRun();
  view.SetZoom(5);
  auto paintsOfAStep = [&] {
    Step();
    ring[0]->Paints = 0;
    view.viewport()->grab();
    return ring[0]->Paints;
  };
  for (int x = 0; x < 60; x += 10) {
    view.SetScroll(x, 0);
    EXPECT_EQ(paintsOfAStep(), 1) << x;
  }
  // Standing still, the picture is made once and then only recoloured.
  EXPECT_GT(paintsOfAStep(), 1);
  EXPECT_EQ(paintsOfAStep(), 0);
  StopRun();
}

// Zoomed out until the board is smaller than the view, the view shows its
// background beyond the board's edge, also from the picture it keeps for the levels.
TEST_F(LevelRunTest, ALevelRefreshShowsTheBackgroundBeyondTheBoard) {
  view.resize(700, 500);
  PlaceRing();
  StartRun();
  view.SetZoom(0.5); // the whole board, smaller than the view
  const QRgb background = view.viewport()->palette().color(view.viewport()->backgroundRole()).rgb();
  auto painted = [&] {
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    TCanvas canvas(painter);
    view.SetMapping(canvas);
    view.PaintBoard(canvas);
    return image;
  };
  for (int step = 0; step < 3; ++step) {
    Step();
    const QImage expected = painted();
    ASSERT_EQ(expected.pixel(expected.width() - 1, expected.height() - 1), background)
        << "the view must reach beyond the board";
    EXPECT_TRUE(Shown() == expected) << step;
  }
  StopRun();
}

// What else changes during a run is painted anew, also when a level refresh
// comes with it; where a label's smoothed text lies over a wire, its pixels
// can't be recoloured and the view paints as usual.
TEST_F(LevelRunTest, ARunShowsChangesBesideTheLevelsAndTextOverWires) {
  view.resize(700, 500);
  for (const bool overWire : {false, true}) {
    board.Clear();
    PlaceRing(700);
    // The first wire runs at y = 340; a label's text is 13 units high.
    TText& label = Place<TText>(board, overWire ? 500 : 300, overWire ? 332 : 1000);
    view.SetZoom(5);
    view.SetScroll(0, 0);
    StartRun();
    Shown(); // the view stands still for a paint, then keeps its picture
    Step();
    Shown();
    label.Text = QStringLiteral("Wxyz");
    view.RepaintObject(label);
    Step();
    EXPECT_EQ(Differences(Shown(), Paint()), 0) << overWire;
    StopRun();
  }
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

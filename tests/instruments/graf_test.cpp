// The recorder graph: view limits and widening, mapping, axis steps and texts,
// edge scrolling, zoom, traces clipped on screen and the drawing for print.
#include "instruments/graf.h"
#include "instruments/kommentardlg.h"
#include "locale_scope.h"
#include "platform/dialogs.h"
#include "test_support.h"

#include <QLineEdit>

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Fixture for each test: a 400 x 300 graph, laid out, with every OnZoomChanged call counted in
// zoomEvents. Tests use the count to check that an accepted view is reported exactly once and a
// refused one not at all.
class Graph : public ApplicationTest {
protected:
  void SetUp() override {
    graf.resize(400, 300);
    // Layout runs after resize so the raster and the scales have their pixel sizes before any
    // SetRange. The mapping and step checks below rest on width() - 1 and height() - 1.
    graf.Layout();
    graf.OnZoomChanged = [this] { ++zoomEvents; };
  }
  struct View {
    double x0, x1, yl, yh;
  };
  // Reads the view back from the raster, the part that draws, not from the values passed in. Each
  // end is converted with double() so EXPECT_DOUBLE_EQ can compare it.
  View Shown() const {
    const TRaster& r = *graf.Raster();
    return {double(r.x0), double(r.x1), double(r.yLow), double(r.yHigh)};
  }
  TGraf graf;
  int zoomEvents = 0;
};

TEST(RecorderTexts, TimeTextOfSeconds) {
  struct Case {
    double v;
    const char* text;
  };
  // Up to 59 s the text is the plain number. From 60 s it is m:ss, and from 3600 s h:mm:ss. A
  // negative value keeps three decimals: -65.25 gives "-1:05.250", and -2.5, under a minute, gives
  // "-2.500".
  for (const Case& c : {Case{65, "1:05"}, Case{3605, "1:00:05"}, Case{-2.5, "-2.500"}, Case{0, "0"},
                        Case{59, "59"}, Case{60, "1:00"}, Case{1000, "16:40"}, Case{3600, "1:00:00"},
                        Case{-65.25, "-1:05.250"}, Case{36000, "10:00:00"}})
    EXPECT_EQ(TimeText(c.v), QLatin1String(c.text)) << c.v;
  // 1e300 seconds is beyond any integer count of seconds. Only a non-empty text is required here,
  // not a particular value.
  EXPECT_FALSE(TimeText(1e300).isEmpty()) << "no overflow of the seconds count";
}

TEST(RecorderTexts, LabelNumbersHaveFourDigits) {
  // The C locale fixes the decimal sign to '.'. Labels keep four significant digits, so 1234.6
  // becomes "1235". From 12345 up, and below 0.0001, the exponent form with a four-digit exponent
  // is used.
  const LocaleScope c(QLocale::c());
  struct Case {
    double v;
    const char* text;
  };
  for (const Case& c :
       {Case{0, "0"}, Case{2.5, "2.5"}, Case{-10, "-10"}, Case{1234.6, "1235"}, Case{12345, "1.235E0004"},
        Case{0.001, "0.001"}, Case{0.00012, "0.00012"}, Case{0.000012, "1.2E-0005"}, Case{1e-17, "1E-0017"}})
    EXPECT_EQ(LabelText(c.v), QLatin1String(c.text)) << c.v;
}

TEST_F(Graph, SetRangeCases) {
  struct Case {
    const char* what;
    double yh, yl, xh, xl;
    bool taken;
    View expected;
  };
  // The span 5 - 4.9999 = 0.0001 is too small, so the upper end is widened by a ten-thousandth of
  // the lower end: 4.9999 + 0.00049999 = 5.00039989. This lands above the 5 that was asked for.
  const double ten4 = 4.9999 + 4.9999 / 10000;
  // "taken" false means SetRange must return false and leave the view as it was. A span of exactly
  // 1e15 passes while 2e15 fails. A zero y span and an x span of 1e-16 fail. Ends of ±1e30 and a
  // NaN end also fail.
  const Case cases[] = {
      {"plain", 5, -5, 10, 0, true, {0, 10, -5, 5}},
      {"x ends swapped", 5, -5, 10, 20, true, {10, 20, -5, 5}},
      {"y ends swapped", -5, 5, 10, 0, true, {0, 10, -5, 5}},
      {"span of exactly 1e15", 5, -5, 1e15, 0, true, {0, 1e15, -5, 5}},
      {"span of 2e15", 5, -5, 2e15, 0, false, {}},
      {"zero y span", 5, 5, 10, 0, false, {}},
      {"span below 1e-15", 5, -5, 1 + 1e-16, 1, false, {}},
      {"tiny span widened by a ten-thousandth", 5, 4.9999, 10, 0, true, {0, 10, 4.9999, ten4}},
      {"limits clamp", 1e30, -1e30, 10, 0, false, {}},
      {"no number", std::nan(""), -5, 10, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same known view, so a refused case can be compared against it.
    graf.SetRange(1, -1, 1, -1);
    const View before = Shown();
    zoomEvents = 0;
    EXPECT_EQ(graf.SetRange(c.yh, c.yl, c.xh, c.xl), c.taken);
    const View now = Shown();
    // A refused range must leave all four ends as before and fire no zoom event.
    const View want = c.taken ? c.expected : before;
    EXPECT_DOUBLE_EQ(now.x0, want.x0);
    EXPECT_DOUBLE_EQ(now.x1, want.x1);
    EXPECT_DOUBLE_EQ(now.yl, want.yl);
    EXPECT_DOUBLE_EQ(now.yh, want.yh);
    EXPECT_EQ(zoomEvents, c.taken ? 1 : 0);
    if (c.taken) {
      // Scales and traces show the same view.
      EXPECT_DOUBLE_EQ(graf.XScale()->x0, want.x0);
      EXPECT_DOUBLE_EQ(graf.YScale()->yHigh, want.yh);
    }
  }
  // The widened upper end reaches the traces too: a curve added before SetRange gets the same y1
  // as the raster.
  graf.AddCurve();
  graf.SetRange(5, 4.9999, 10, 0);
  EXPECT_DOUBLE_EQ(graf.Curves()[0]->y1, ten4);
  // A view inside the limits that grows beyond them is cut at the limits.
  graf.YHighLimit = 100;
  // The range is still accepted; only its upper end is cut from 500 down to YHighLimit.
  EXPECT_TRUE(graf.SetRange(500, 0, 10, 0));
  EXPECT_DOUBLE_EQ(Shown().yh, 100);
}

TEST_F(Graph, MappingAndOffRangeMarker) {
  // With x 0..10 and y -10..10, the ends land on the first and last pixel. Rows count downwards,
  // so y = 10 maps to row 0. Values far beyond the plot map to the OffRange marker, not to a huge
  // pixel number.
  graf.SetRange(10, -10, 10, 0);
  const TRaster& r = *graf.Raster();
  EXPECT_EQ(r.XToPixel(0), 0);
  EXPECT_EQ(r.XToPixel(10), r.width() - 1);
  EXPECT_EQ(r.YToPixel(10), 0);
  EXPECT_EQ(r.YToPixel(-10), r.height() - 1);
  EXPECT_EQ(r.YToPixel(1e300), OffRange);
  EXPECT_EQ(r.YToPixel(-1e300), OffRange);
  EXPECT_DOUBLE_EQ(r.PixelToX(0), 0);
  EXPECT_DOUBLE_EQ(r.PixelToY(0), 10);
}

TEST_F(Graph, AxisSteps) {
  // 0..7200 s: decimal grid steps with time texts; -100..50: steps of the 60 system.
  EXPECT_FALSE(UsesTimeSteps(true, 0, 7200));
  EXPECT_TRUE(UsesTimeText(true, 0, 7200));
  // -100..50 takes steps of the 60 system. With false as the first argument, no time texts are
  // used even for 0..7200.
  EXPECT_TRUE(UsesTimeSteps(true, -100, 50));
  EXPECT_FALSE(UsesTimeText(true, -10, 50));
  EXPECT_FALSE(UsesTimeText(false, 0, 7200));
  graf.SetRange(10, -10, 7200, 0);
  const double xs = double(graf.Raster()->xStep);
  // For 0..7200 the step is a power of ten: its log10 is a whole number.
  EXPECT_DOUBLE_EQ(std::log10(xs), std::round(std::log10(xs))) << xs;
  graf.SetRange(10, -10, 50, -100);
  const double ts = double(graf.Raster()->xStep);
  // A step of the 60 system must equal one of these values or be a whole multiple of one of them.
  const double ratios[] = {1, 60, 3600, 0.5, 20, 6, 10, 30, 2};
  bool sixty = false;
  for (double f : ratios)
    sixty = sixty || std::abs(ts - f) < 1e-9 || std::abs(ts / f - std::round(ts / f)) < 1e-9;
  EXPECT_TRUE(sixty) << ts;
  // Grid steps are 10..500 pixels apart.
  for (double span : {1.0, 3.7, 0.02, 123456.0}) {
    graf.SetRange(1, -1, span, 0);
    const double d = double(graf.Raster()->xStep) * (graf.Raster()->width() - 1) / span;
    EXPECT_GE(d, 10) << span;
    EXPECT_LE(d, 500) << span;
  }
}

TEST_F(Graph, ScaleLabels) {
  // A y label at about 1e-17 in a view of -1..1 is written "0".
  graf.SetRange(1 + 1e-17, -1 + 1e-17, 10, 0);
  QStringList y;
  for (const TScaleLabel& l : graf.YScale()->Labels(false))
    y << l.Text;
  EXPECT_TRUE(y.contains(QLatin1String("0"))) << y.join(' ').toStdString();
  // An x label that would start left of the strip is not drawn; time texts
  // when the view reaches 60 s.
  graf.SetRange(1, -1, 7200, 0);
  // With 0..7200 the first label may not be "0", and every label that is drawn must be a time text
  // containing ':'.
  const auto x = graf.XScale()->Labels();
  ASSERT_FALSE(x.empty());
  EXPECT_NE(x.front().Text, QLatin1String("0")) << "0 would start left of the strip";
  for (const TScaleLabel& l : x) {
    EXPECT_GE(l.Pixel, 0);
    EXPECT_TRUE(l.Text.contains(QLatin1Char(':'))) << l.Text.toStdString();
  }
}

TEST_F(Graph, EdgeScrollingMovesByOneStepAndStopsAtTheLimit) {
  // Edge boxes as used here: 2 moves x up by one xStep, 4 moves y up by one yStep, 1 is the left
  // box and 0 releases. Each ScrollStep does one step, as one timer tick would.
  graf.SetRange(10, -10, 10, 0);
  const double step = double(graf.Raster()->xStep);
  graf.PressEdge(2);
  graf.ScrollStep();
  EXPECT_DOUBLE_EQ(Shown().x0, step);
  graf.PressEdge(4);
  const double ys = double(graf.Raster()->yStep);
  graf.ScrollStep();
  EXPECT_DOUBLE_EQ(Shown().yh, 10 + ys);
  graf.PressEdge(0);
  graf.ScrollStep();
  EXPECT_DOUBLE_EQ(Shown().yh, 10 + ys) << "released";
  // At the x lower limit the left box does nothing.
  graf.XLowLimit = 0;
  graf.SetRange(10, -10, 10, 0);
  graf.PressEdge(1);
  zoomEvents = 0;
  graf.ScrollStep();
  EXPECT_DOUBLE_EQ(Shown().x0, 0);
  EXPECT_EQ(zoomEvents, 0);
  // While running the boxes are hidden and a press is ignored.
  graf.SetRunning(true);
  EXPECT_TRUE(graf.EdgeBox(1)->isHidden());
  graf.PressEdge(2);
  graf.ScrollStep();
  EXPECT_DOUBLE_EQ(Shown().x0, 0);
}

TEST_F(Graph, HoldingAnEdgeBoxRunsTheScrollTimer) {
  // The graph is shown so the mouse press reaches the right-hand box widget. Pressing starts the
  // scroll timer and releasing stops it.
  graf.show();
  QWidget* right = graf.EdgeBox(2);
  QTest::mousePress(right, Qt::LeftButton);
  EXPECT_TRUE(graf.EdgeScrolling());
  QTest::mouseRelease(right, Qt::LeftButton);
  EXPECT_FALSE(graf.EdgeScrolling());
  graf.SetRunning(true);
  graf.PressEdge(2);
  EXPECT_FALSE(graf.EdgeScrolling()) << "not while running";
}

// Records the region of each paint of a widget.
class PaintSpy final : public QObject {
public:
  explicit PaintSpy(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning false lets the paint go ahead. The spy only collects the union of all painted
    // regions.
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

TEST_F(Graph, SoftScrollRepaintsOnlyTheNewColumns) {
  graf.show();
  // The window must be exposed, and a full repaint flushed, before the spy is installed. Otherwise
  // the first paint of the whole plot would count.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&graf));
  graf.SetRange(10, -10, 300, 0);
  graf.Redraw();
  QCoreApplication::processEvents();
  PaintSpy spy(graf.Raster());
  // 300 units over width - 1 pixels. Moving the view by 4 * perPixel and soft-scrolling 4 columns
  // should repaint only a strip about 4 pixels wide, with up to 3 pixels of slack.
  const double perPixel = 300.0 / (graf.Raster()->width() - 1);
  graf.SetRange(10, -10, 300 + 4 * perPixel, 4 * perPixel);
  graf.SoftScroll(4);
  QCoreApplication::processEvents();
  EXPECT_FALSE(spy.painted.isEmpty());
  EXPECT_LE(spy.painted.boundingRect().width(), 4 + 3) << "not the whole plot";
}

TEST_F(Graph, ZoomHalvesAndGrowsTheYSpanAboutItsCentre) {
  // y -2..10 has centre 4 and span 12. ZoomIn halves the span to 6, giving 1..7. ZoomOut then
  // grows the span by half to 9 about the same centre, giving -0.5..8.5. The x range is left at
  // 0..5.
  graf.SetRange(10, -2, 5, 0);
  graf.ZoomIn();
  EXPECT_DOUBLE_EQ(Shown().yl, 1);
  EXPECT_DOUBLE_EQ(Shown().yh, 7);
  graf.ZoomOut();
  EXPECT_DOUBLE_EQ(Shown().yl, -0.5);
  EXPECT_DOUBLE_EQ(Shown().yh, 8.5);
  EXPECT_DOUBLE_EQ(Shown().x1, 5);
}

// What the plot shows, as an image.
QImage Grab(QWidget& w) {
  // Renders into an RGB32 image, so pixels can be read without grabbing the screen.
  QImage image(w.size(), QImage::Format_RGB32);
  w.render(&image);
  return image;
}

int CountColour(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

TEST_F(Graph, TracesAreClippedWhereTheyLie) {
  TKurve& curve = graf.AddCurve();
  curve.Color = clBlue;
  graf.SetRange(10, -10, 10, 0);
  // From the middle straight up to a point far above: the line runs to the top
  // edge, never below the middle.
  const TSample points[] = {{5, 0}, {5, 1e300}, {6, std::nan("")}, {7, 0}, {8, 5}};
  for (const TSample& p : points)
    curve.Points.push_back(&p);
  const QImage image = Grab(*graf.Raster());
  const int h = image.height(), mid = graf.Raster()->XToPixel(5), zero = graf.Raster()->YToPixel(0);
  int blueAbove = 0, blueBelow = 0;
  // Three columns around x = 5 are scanned. Blue above the zero row counts as the clipped line;
  // blue more than one row below it would be a wrapped one.
  for (int y = 0; y < h; ++y)
    for (int x = mid - 1; x <= mid + 1; ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == 0x0000FF) {
        if (y < zero) ++blueAbove;
        if (y > zero + 1) ++blueBelow;
      }
  // The line runs from the middle row to the top, about half the height, so more than a third is
  // required.
  EXPECT_GT(blueAbove, h / 3);
  EXPECT_EQ(blueBelow, 0);
  // The NaN breaks the line: nothing joins x=5 and x=7; 7..8 is drawn.
  const int x6 = graf.Raster()->XToPixel(6);
  int blueAt6 = 0;
  for (int y = 0; y < h; ++y)
    blueAt6 += (image.pixel(x6, y) & 0xFFFFFF) == 0x0000FF;
  EXPECT_EQ(blueAt6, 0);
  // The total must exceed that vertical stretch by more than 10 pixels, which shows that the 7..8
  // segment was drawn.
  EXPECT_GT(CountColour(image, 0x0000FF), h / 3 + 10);
  // One point alone draws nothing.
  curve.Points.resize(1);
  EXPECT_EQ(CountColour(Grab(*graf.Raster()), 0x0000FF), 0);
}

TEST_F(Graph, InscriptionsAddDeleteOnTheNextTick) {
  graf.SetRange(10, -10, 100, 0);
  // Pressing at pixel (50, 60) gives a point at column 50 and a label at row 70, ten rows below
  // the press. The default text has the form "x=... ; y=...".
  TKommentar& k = graf.Raster()->AddInscription(50, 60);
  EXPECT_DOUBLE_EQ(k.PointX, graf.Raster()->PixelToX(50));
  EXPECT_DOUBLE_EQ(k.LabelY, graf.Raster()->PixelToY(70));
  EXPECT_TRUE(k.text().startsWith(QLatin1String("x="))) << k.text().toStdString();
  EXPECT_TRUE(k.text().contains(QLatin1String(" ; y=")));
  // A double click on the label opens its dialog and adds no second inscription.
  int dialogs = 0;
  // The handler stands in for the modal dialog: it counts calls and answers Cancel. The previous
  // handler is put back afterwards.
  const TShowModalFn previous = SetShowModalHandler([&](QDialog&) { return ++dialogs, int(mrCancel); });
  QTest::mouseDClick(&k, Qt::LeftButton, {}, QPoint(2, 2));
  SetShowModalHandler(previous);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(graf.Raster()->Inscriptions.size(), 1u);
  QTest::mouseDClick(graf.Raster(), Qt::LeftButton, {}, QPoint(200, 100));
  ASSERT_EQ(graf.Raster()->Inscriptions.size(), 2u) << "a double click on the plot adds one";
  // Delete only marks the inscriptions. Both stay in the list until the event loop runs, and the
  // qWait gives those ticks time to free them.
  graf.Raster()->Inscriptions.back()->Delete();
  k.Delete();
  ASSERT_EQ(graf.Raster()->Inscriptions.size(), 2u) << "not freed inside their own event";
  QTest::qWait(300);
  EXPECT_TRUE(graf.Raster()->Inscriptions.empty()) << "both, on the ticks after";
}

// The inscription dialog edits the text and the commented point, or deletes the inscription.
TEST_F(Graph, InscriptionDialogEditsOrDeletes) {
  graf.SetRange(10, -10, 100, 0);
  TKommentar& k = graf.Raster()->AddInscription(50, 60);
  // The handler edits the text and x in the current locale's number format, then closes with OK.
  // The second handler answers mrIgnore, which marks the inscription Deleted.
  const TShowModalFn previous = SetShowModalHandler([](QDialog& dialog) {
    auto& edit = dynamic_cast<TKommentarDlg&>(dialog);
    edit.KommentarEdit->setText(QStringLiteral("peak"));
    edit.xEdit->setText(QLocale().toString(42.5));
    edit.done(mrOk);
    return dialog.result();
  });
  QTest::mouseDClick(&k, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(k.text(), QStringLiteral("peak"));
  EXPECT_DOUBLE_EQ(k.PointX, 42.5);
  EXPECT_FALSE(k.Deleted);
  SetShowModalHandler([](QDialog&) { return int(mrIgnore); });
  QTest::mouseDClick(&k, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_TRUE(k.Deleted);
  SetShowModalHandler(previous);
}

TEST_F(Graph, PrintDrawingInBlackAndWhiteHasNoColour) {
  TKurve& curve = graf.AddCurve();
  curve.Color = clRed;
  graf.SetRange(10, -10, 10, 0);
  // All samples are pushed before any pointer to them is taken, so vector growth cannot move a
  // sample that a trace already points at.
  std::vector<TSample> samples;
  for (int i = 0; i <= 100; ++i)
    samples.push_back({i / 10.0, 8 * std::sin(i / 10.0)});
  for (const TSample& s : samples)
    curve.Points.push_back(&s);
  graf.Headline = QStringLiteral("Messung");
  graf.Comments = QStringList{QStringLiteral("erste Zeile")};
  for (bool bw : {false, true}) {
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      QPainter painter(&page);
      // The fit scale and the centring offset for the page are both passed to DrawTo in the print
      // view.
      const double s = graf.PrintFitScale(page.size(), TPrintTarget::Preview);
      graf.DrawTo(painter, {TPrintTarget::Preview, s, graf.PrintCentreOffset(page.size(), s), bw});
    }
    int coloured = 0, dark = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        // A pixel counts as coloured when two of its channels differ by more than 40. In black and
        // white none may be coloured, while the dark text and lines must remain in both modes.
        coloured += std::abs(c.red() - c.green()) > 40 || std::abs(c.green() - c.blue()) > 40;
        dark += c.lightness() < 100;
      }
    if (bw)
      EXPECT_EQ(coloured, 0);
    else
      EXPECT_GT(coloured, 100) << "the red trace";
    EXPECT_GT(dark, 200);
  }
  // Fitting: a page twice the graph's size gives about twice the scale; a wide
  // page is fitted by its height with room for headline and comments.
  EXPECT_NEAR(graf.PrintFitScale(QSizeF(800, 10000), TPrintTarget::Printer), 2.0, 1e-9);
  EXPECT_LT(graf.PrintFitScale(QSizeF(10000, 600), TPrintTarget::Printer), 2.0);
  EXPECT_DOUBLE_EQ(graf.PrintFitScale(QSizeF(800, 600), TPrintTarget::Bitmap), 1.0);
  // The printout stays inside the page's printable area, labels whole and centred.
  graf.SetRange(12345, -12345, 10, 0);
  for (const TPrintTarget target : {TPrintTarget::Preview, TPrintTarget::Printer})
    for (const QSize area : {QSize(595, 842), QSize(842, 595)}) {
      const int margin = 40;
      // The page has a 40-pixel margin around the area, so any ink drawn outside the area lands in
      // the margin and is caught.
      QImage page(area + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
      page.fill(Qt::white);
      {
        QPainter painter(&page);
        painter.translate(margin, margin);
        const double s = graf.PrintFitScale(area, target);
        graf.DrawTo(painter, {target, s, graf.PrintCentreOffset(area, s), true});
      }
      QRect ink;
      for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
          if (page.pixelColor(x, y).lightness() < 200) ink |= QRect(x, y, 1, 1);
      // The printable area, with one pixel of tolerance on each side.
      const QRect printable(QPoint(margin - 1, margin - 1), area + QSize(2, 2));
      EXPECT_TRUE(printable.contains(ink)) << area.width() << " " << ink.left() << "," << ink.top();
      const int left = ink.left() - margin, right = margin + area.width() - 1 - ink.right();
      // Centring is checked only for portrait areas: the left and right gaps may differ by at most
      // 12 pixels.
      if (area.width() < area.height()) {
        EXPECT_NEAR(left, right, 12) << "centred, the graph's panel with it";
      }
    }
}

} // namespace

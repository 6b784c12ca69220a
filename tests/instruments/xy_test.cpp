// The XY recorder: columns, edges of its inputs, pen marker, record, settings
// and dialog.
#include "component_fixture.h"

#include "frontpanel/design.h"
#include "instruments/bt_xy.h"
#include "instruments/fp_graf.h"
#include "instruments/fp_xy.h"
#include "instruments/registration.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Fixture: all four inputs point at the cells. The two edge inputs start high, so a Step that sets
// one low is a falling edge, and Add is a full pulse on the add input with reset kept high.
class XYRecorder : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterInstrumentClasses();
  }
  void SetUp() override {
    xy.Element = design.AddElement(xy.ElementClass);
    ASSERT_NE(xy.Element, nullptr);
    xy.ElementBound();
    for (int i = 0; i < 4; ++i)
      xy.InputCells[size_t(i)] = &cells[i];
    cells[2] = cells[3] = LogicHigh;
    xy.Reset();
    Element().Reset();
  }
  TFPXY& Element() { return *static_cast<TFPXY*>(static_cast<TFP_Element*>(xy.Element)); }
  // Raster width in pixels; the recorder keeps one column per pixel.
  int W() { return Element().Graf().Raster()->width(); }
  // One step; then the edges fall when `add` or `rst` are false.
  void Step(double x, double y, bool add, bool rst) {
    cells[0] = x;
    cells[1] = y;
    cells[2] = add ? LogicHigh : LogicLow;
    cells[3] = rst ? LogicHigh : LogicLow;
    xy.Calculate();
  }
  void Add(double x, double y) {
    Step(x, y, true, true);
    Step(x, y, false, true);
  }
  // Copies the points of curve 0, so a test can hold them while the recorder changes its own list.
  std::vector<TSample> Points() {
    std::vector<TSample> p;
    for (const TSample* s : Element().Graf().Curves()[0]->Points)
      p.push_back(*s);
    return p;
  }

  TDesign design;
  TBTXY xy;
  Extended cells[4] = {};
};

// The default X range is -10 to 10. Values outside it and NaN give -1, and x = 10 gives the width,
// a column that does not exist.
TEST_F(XYRecorder, ColumnsOfTheXRange) {
  TFPXY& e = Element();
  EXPECT_DOUBLE_EQ(e.ColumnToX(0), -10);
  EXPECT_EQ(e.XToColumn(-10), 0);
  EXPECT_EQ(e.XToColumn(-10.5), -1);
  EXPECT_EQ(e.XToColumn(10.5), -1);
  EXPECT_EQ(e.XToColumn(10), W()) << "x high lands one past the last column";
  EXPECT_EQ(e.XToColumn(std::nan("")), -1);
  EXPECT_EQ(int(e.Columns().size()), W());
}

// Points are added on the falling edge of the add input and kept in column order. 1.0001 shares a
// column with 1, so it overwrites y. -5 adds a point, while 11, and 10, which maps to column W(),
// are dropped.
TEST_F(XYRecorder, OnePointPerColumnOnFallingEdges) {
  Step(1, 2, true, true);
  EXPECT_TRUE(Points().empty()) << "rising edge";
  Step(1, 2, false, true);
  ASSERT_EQ(Points().size(), 1u);
  EXPECT_DOUBLE_EQ(Points()[0].t, 1) << "x as given";
  Add(1.0001, 3);
  ASSERT_EQ(Points().size(), 1u) << "same column: the later replaces the earlier";
  EXPECT_DOUBLE_EQ(Points()[0].y, 3);
  Add(-5, 1);
  Add(11, 1);
  Add(10, 1);
  ASSERT_EQ(Points().size(), 2u) << "outside the range and x high are ignored";
  EXPECT_DOUBLE_EQ(Points()[0].t, -5) << "in column order";
  // Reset and add in the same step: cleared first, then added.
  Step(4, 4, true, true);
  Step(4, 4, false, false);
  ASSERT_EQ(Points().size(), 1u);
  EXPECT_DOUBLE_EQ(Points()[0].t, 4);
}

// Tick moves the marker to the current inputs' raster pixel with an offset of -4 + 2 on each axis.
// For 1e300, the y position is limited, so the widget coordinate does not run past 30000.
TEST_F(XYRecorder, PenMarkerFollowsTheInputsOnTicks) {
  cells[0] = 0;
  cells[1] = 0;
  xy.Tick();
  const TRaster& r = *Element().Graf().Raster();
  const QWidget* marker = Element().PenMarker();
  EXPECT_EQ(marker->x(), r.XToPixel(0) - 4 + 2);
  EXPECT_EQ(marker->y(), r.YToPixel(0) - 4 + 2);
  cells[1] = 1e300;
  xy.Tick();
  EXPECT_LE(std::abs(marker->y()), 30000) << "far values keep the marker off the plot";
}

// The element's own part is the last 50 bytes, the sum of its field lengths. The test compares two
// 6-byte fields and the length-prefixed "mA" unit with fixed bytes, then reloads a changed record
// into another design by class name.
TEST_F(XYRecorder, DefaultRecordAndReopen) {
  TMemoryStream stream;
  TWriter writer(stream);
  Element().SaveToStream(writer);
  const QByteArray own = stream.Data().right(4 + 6 + 6 + 11 + 6 + 6 + 11);
  EXPECT_EQ(own.mid(4, 6).toHex(' '), "84 00 00 00 00 a0");
  EXPECT_EQ(own.mid(10, 6).toHex(' '), "84 00 00 00 00 20");
  EXPECT_EQ(own.mid(16, 3), QByteArray("\x02mA"));
  Element().XLow = 0;
  Element().XUnit = QStringLiteral("s");
  TMemoryStream second;
  TWriter w2(second);
  Element().SaveToStream(w2);
  TDesign other;
  auto* copy = static_cast<TFPXY*>(other.AddElement(QStringLiteral("TFPXY")));
  second.SetPosition(0);
  TReader reader(second);
  copy->LoadFromStream(reader, 3);
  EXPECT_EQ(second.Remaining(), 0);
  EXPECT_DOUBLE_EQ(copy->XLow, 0);
  EXPECT_EQ(copy->Graf().XCaption()->text(), "s");
  EXPECT_DOUBLE_EQ(double(copy->Graf().Raster()->x0), 0);
}

// A board record stored with 3 inputs is read as a 4-input recorder, with "|RST" as the added
// input, while 5 inputs make loading throw.
TEST_F(XYRecorder, StoredWithThreeInputsLoadsWithFour) {
  TPlatine board;
  LoadBoard(board, BaseRecord("TBTXY", 3, 0));
  const TIOBauteil* xy3 = nullptr;
  for (int i = 0; i < board.Count(); ++i)
    if (QLatin1String(board.Object(i)->ClassName()) == QLatin1String("TBTXY"))
      xy3 = static_cast<const TIOBauteil*>(board.Object(i));
  ASSERT_NE(xy3, nullptr);
  const TIOBauteil& c = *xy3;
  EXPECT_EQ(c.InputCount, 4);
  EXPECT_EQ(c.Inputs[3].Name, "|RST");
  EXPECT_THROW(LoadBoard(board, BaseRecord("TBTXY", 5, 0)), EStreamError);
}

// LoadState with true only checks the section: it succeeds without changing XHigh, and fails once
// a key is missing. With false it applies the stored 20.
TEST_F(XYRecorder, SettingsAndDialog) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("s.ini"));
  Element().SetCaption(QStringLiteral("XY1"));
  Element().XHigh = 20;
  Element().SaveState(ini, QStringLiteral("MainModul"));
  EXPECT_EQ(ini.ReadString("MainModul.XY1", "xRangeUnit", ""), "mV");
  Element().XHigh = 5;
  EXPECT_TRUE(Element().LoadState(ini, QStringLiteral("MainModul"), true));
  EXPECT_DOUBLE_EQ(Element().XHigh, 5);
  Element().LoadState(ini, QStringLiteral("MainModul"), false);
  EXPECT_DOUBLE_EQ(Element().XHigh, 20);
  ini.DeleteKey("MainModul.XY1", "yRangeLow");
  EXPECT_FALSE(Element().LoadState(ini, QStringLiteral("MainModul"), true));

  Add(1, 1);
  TXYDlg dialog(Element());
  QStringList messages;
  const TMessageDlgFn saved = SetMessageDlgHandler([&](const TMessageRequest& r) {
    messages << r.Text;
    return int(mrOk);
  });
  // A non-numeric bound and a unit outside Windows-1252 are each refused with one message, and
  // neither is applied. The valid entry then sets XHigh, the raster's right edge and the unit
  // label, and keeps the recorded point.
  dialog.XBis->setText(QStringLiteral("zehn"));
  dialog.done(QDialog::Accepted);
  EXPECT_EQ(messages.size(), 1);
  dialog.XBis->setText(QStringLiteral("50"));
  dialog.yEinheit->setText(QStringLiteral("Ω"));
  dialog.done(QDialog::Accepted);
  EXPECT_NE(Element().YUnit, QStringLiteral("Ω")) << "refused: the record holds Windows-1252 only";
  EXPECT_EQ(messages.size(), 2);
  dialog.yEinheit->setText(QStringLiteral("Ohm"));
  dialog.done(QDialog::Accepted);
  SetMessageDlgHandler(saved);
  EXPECT_DOUBLE_EQ(Element().XHigh, 50);
  EXPECT_EQ(Element().Graf().UnitLabel()->text(), "Ohm");
  EXPECT_DOUBLE_EQ(double(Element().Graf().Raster()->x1), 50);
  EXPECT_EQ(Points().size(), 1u) << "the points stay";
}

} // namespace

namespace {

// Ranges from damaged files or settings: each is drawn, takes points and
// places its marker without an undefined conversion.
TEST_F(XYRecorder, ExtremeRangesFromFilesAndSettings) {
  // 2^31 lies just past the int range. The pairs also include equal bounds, a tiny span and
  // inverted bounds. Nothing is asserted: each range is round-tripped through the record, fed edge
  // and NaN points, rendered and copied, and the test passes if all of that runs through.
  const double big = 2147483648.0;
  const std::vector<std::pair<double, double>> ranges = {{-big, big}, {big - 1, big},    {-1e38, 1e38},
                                                         {5, 5},      {-1e-300, 1e-300}, {1e38, -1e38}};
  for (const auto& [low, high] : ranges) {
    TFPXY& e = Element();
    e.XLow = e.YLow = low;
    e.XHigh = e.YHigh = high;
    TMemoryStream stream;
    TWriter writer(stream);
    e.SaveToStream(writer);
    stream.SetPosition(0);
    TReader reader(stream);
    e.LoadFromStream(reader, 3);
    e.ClearPoints();
    for (const double v : {low, high, (low + high) / 2, big, -big, 1e308, std::nan("")}) {
      e.AddPoint(v, v);
      e.SetPenMarker(v, v);
    }
    QImage image(e.size(), QImage::Format_RGB32);
    e.render(&image);
    e.Graf().CopyToClipboard();
  }
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("x.ini"));
  // Every round writes the same extreme text, including inf and nan, to all four range keys before
  // loading and drawing again.
  for (const char* value : {"1e308", "-1e308", "inf", "nan", "2147483648"}) {
    for (const char* key : {"yRangeLow", "yRangeHigh", "xRangeLow", "xRangeHigh"})
      ini.WriteString("P." + Element().Caption(), QLatin1String(key), QLatin1String(value));
    Element().LoadState(ini, QStringLiteral("P"), false);
    Element().ClearPoints();
    Element().AddPoint(1, 1);
    Element().SetPenMarker(1e300, -1e300);
    QImage image(Element().size(), QImage::Format_RGB32);
    Element().render(&image);
  }
}

} // namespace

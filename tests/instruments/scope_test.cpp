// The oscilloscope: record, trigger, sweeps on a fake performance counter,
// ranges, the picture across stop and start, element record and settings,
// painting and printout.
#include "component_fixture.h"
#include "fake_clock.h"

#include "frontpanel/design.h"
#include "instruments/analyser_window.h"
#include "instruments/bt_scope.h"
#include "instruments/fp_scope.h"
#include "instruments/osc_window.h"
#include "instruments/previewdlg.h"
#include "instruments/registration.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Fixture: the instrument classes are registered once per suite, before any test asks the design
// for an element. Each test then gets a fresh design, a scope with its front-panel element bound,
// and a fake clock that only Step moves.
class Scope : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterInstrumentClasses();
  }
  // The element is added and bound before Reset, so W() has a window to reach from the first line
  // of each test; the ASSERT ends the test if AddElement returns null.
  void SetUp() override {
    design.SetisEditing(false); // instruments are operated in the run look
    scope.Element = design.AddElement(scope.ElementClass);
    ASSERT_NE(scope.Element, nullptr);
    scope.ElementBound();
    scope.Reset();
  }
  // Dereferenced without a check, so W() is usable only after ElementBound has run.
  TOscillograph& W() { return *scope.Window(); }
  // One step 0.1 ms after the last, with these values on A, B and "Trg"
  // (a NaN leaves the input open).
  void Step(Extended a, Extended b = 0.0L, Extended trg = 0.0L) {
    // The three cells are fixture members, so the pointers handed to InputCells stay valid across
    // steps; a NaN puts nullptr in the slot instead of a cell.
    const Extended values[] = {a, b, trg};
    for (int i = 0; i < 3; ++i) {
      cells[i] = values[i];
      scope.InputCells[size_t(i)] = std::isnan(double(values[i])) ? nullptr : &cells[i];
    }
    // The clock moves before Calculate, so each calculation sees 0.1 ms since the previous one; at
    // the 1 ms time base that is one sample per step and 100 steps per sweep.
    clock.Advance(1e-4);
    scope.Calculate();
  }

  FakeClock clock;
  TDesign design;
  TBT_Scope scope;
  Extended cells[3] = {};
};

// The record's own part: what follows the component's base record.
QByteArray OwnRecord(TBT_Scope& scope) {
  // Both records come from the same object, so the whole record starts with exactly the bytes of
  // the base record; cutting at the base size leaves the scope's own part.
  TMemoryStream base, whole;
  TWriter b(base), w(whole);
  scope.TIOBauteil::SaveToStream(b);
  scope.SaveToStream(w);
  return whole.Data().mid(base.Data().size());
}

// The print buttons of the oscilloscope and the logic analyser open the print
// preview of their own window.
TEST_F(Scope, PrintButtonsOpenThePreview) {
  std::vector<QString> previewed;
  // While installed, every modal dialog goes to this handler instead of the screen: previews are
  // noted by their parent's object name and all return cancel. The previous handler is put back
  // before the check, so later tests see the usual one.
  const TShowModalFn previous = SetShowModalHandler([&](QDialog& dialog) {
    if (dynamic_cast<TPreviewDlg*>(&dialog)) previewed.push_back(dialog.parent()->objectName());
    return int(mrCancel);
  });
  TOscillograph scope;
  scope.setObjectName(QStringLiteral("scope"));
  TMyAnalyser analyser;
  analyser.setObjectName(QStringLiteral("analyser"));
  scope.PrintBtn->click();
  analyser.PrintBtn->click();
  SetShowModalHandler(previous);
  EXPECT_EQ(previewed, (std::vector<QString>{QStringLiteral("scope"), QStringLiteral("analyser")}));
}

// The own part of a scope without a window is read field by field: six integers, a boolean, a
// float and three integers, after which nothing may remain in the stream.
TEST_F(Scope, RecordWithoutWindowHoldsTheDefaultsAndReloads) {
  TBT_Scope alone;
  TMemoryStream stream(OwnRecord(alone));
  TReader r(stream);
  std::vector<int> ints;
  for (int k = 0; k < 6; ++k)
    ints.push_back(r.ReadInteger());
  EXPECT_EQ(ints, (std::vector<int>{10, 10, 100, 100, 5, 5}));
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadFloat(), 0.0001L);
  EXPECT_EQ(r.ReadInteger(), 21);
  EXPECT_EQ(r.ReadInteger(), 21);
  EXPECT_EQ(r.ReadInteger(), 0);
  EXPECT_EQ(stream.Remaining(), 0);

  // The window's settings go into the record and come back into a new window.
  W().CB_TimeBase->setCurrentIndex(2);
  W().SetTriggerIndex(3);
  W().SetTriggerPositiv(false);
  W().Threshold = 1.25;
  W().RangeACombo->setCurrentIndex(0);
  W().RangeBCombo->setCurrentIndex(33);
  W().SetFarbStil(2);
  TMemoryStream saved;
  TWriter writer(saved);
  scope.SaveToStream(writer);
  saved.SetPosition(0);
  TReader reader(saved);
  TBT_Scope copy;
  // Loading happens before the copy has an element, so the settings must be held by the component
  // and handed to the window when ElementBound creates it.
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(saved.Remaining(), 0);
  copy.Element = design.AddElement(copy.ElementClass);
  copy.ElementBound();
  TOscillograph& c = *copy.Window();
  EXPECT_EQ(c.CB_TimeBase->currentIndex(), 2);
  // Index 2 of the time-base table (1, 2, 5, 10, ... ms) is 5 ms.
  EXPECT_EQ(c.GetTimeBase(), 5);
  EXPECT_EQ(c.TriggerIndex(), 3);
  EXPECT_FALSE(c.TriggerPositiv());
  EXPECT_EQ(c.Threshold, 1.25);
  // Range index 0 is 1 µV and index 33 is 100 kV, the two ends of the 34-entry table checked in
  // RangesAndTimeBases.
  EXPECT_DOUBLE_EQ(c.Range(0), 1e-6);
  EXPECT_DOUBLE_EQ(c.Range(1), 1e5);
  EXPECT_EQ(c.FarbStil(), 2);
}

// The record is written by hand with values the window would never store; after loading, the
// trigger index and colour style read back as 5 and 2, and the window itself turns a negative
// style into 0.
TEST_F(Scope, IndicesFromAFileAreClamped) {
  TBT_Scope source;
  TMemoryStream stream;
  TWriter w(stream);
  source.TIOBauteil::SaveToStream(w);
  for (int v : {10, 10, 100, 100, 5, 99})
    w.WriteInteger(v);
  w.WriteBoolean(true);
  w.WriteFloat(2.5L);
  for (int v : {21, 21, 7})
    w.WriteInteger(v);
  stream.SetPosition(0);
  TReader r(stream);
  TBT_Scope read;
  read.LoadFromStream(r, 3);
  EXPECT_EQ(read.Settings().TriggerIndex, 5);
  EXPECT_EQ(read.Settings().FarbStil, 2);
  W().SetFarbStil(-4);
  EXPECT_EQ(W().FarbStil(), 0);
}

// The volt ranges run in 1-2-5 steps: index 0 is 1 µV, index 18 is 1 V, index 33 is 100 kV. An
// index outside the table gives 5 V, and an outside time-base index gives 1 ms.
TEST_F(Scope, RangesAndTimeBases) {
  const struct {
    int index;
    double volts;
    QString item;
  } ranges[] = {{0, 1e-6, "1 µV"},  {1, 2e-6, "2 µV"},    {5, 5e-5, "50 µV"}, {9, 1e-3, "1 mV"},
                {21, 10.0, "10 V"}, {26, 500.0, "500 V"}, {33, 1e5, "100 kV"}};
  for (const auto& c : ranges) {
    EXPECT_DOUBLE_EQ(TOscillograph::RangeValue(c.index), c.volts) << c.index;
    EXPECT_EQ(W().RangeACombo->itemText(c.index), c.item);
  }
  EXPECT_EQ(W().RangeACombo->count(), 34);
  EXPECT_EQ(TOscillograph::RangeValue(-1), 5.0);
  const int bases[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};
  for (int i = 0; i < 13; ++i)
    EXPECT_EQ(TOscillograph::TimeBaseMs(i), bases[i]);
  EXPECT_EQ(TOscillograph::TimeBaseMs(13), 1);
  EXPECT_EQ(TOscillograph::TimeBaseMs(-1), 1);
}

// Trigger index 2 triggers on A against Threshold. Trace: 1.0 and 2.4 stay below 2.5; 2.5 counts
// as reaching it and becomes sample 0. The 99 following steps fill samples 1 to 99, and the sweep
// ends at 100.
TEST_F(Scope, RisingTriggerStartsOnlyOnRisingCrossings) {
  W().SetTriggerIndex(2);
  W().Threshold = 2.5;
  W().CB_TimeBase->setCurrentIndex(0); // 1 ms: a sample every 0.1 ms
  // Below the threshold nothing starts; reaching it from below does.
  const struct {
    Extended a;
    bool recording;
  } steps[] = {{1.0L, false}, {2.4L, false}, {2.5L, true}};
  for (const auto& s : steps) {
    Step(s.a);
    EXPECT_EQ(W().Aufnahme(), s.recording) << double(s.a);
  }
  for (int k = 0; k < 99; ++k)
    Step(3.0L);
  EXPECT_FALSE(W().Aufnahme()) << "100 samples make a sweep";
  EXPECT_EQ(W().Sample(0, 0), 2.5f);
  EXPECT_EQ(W().Sample(0, 99), 3.0f);
  Step(3.0L);
  EXPECT_FALSE(W().Aufnahme()) << "staying above is no crossing";
  Step(1.0L);
  EXPECT_FALSE(W().Aufnahme()) << "a falling crossing";
  // After 1.0 the value is below the threshold again, so 2.6 is a new rising crossing.
  Step(2.6L);
  EXPECT_TRUE(W().Aufnahme());

  // Falling: the same value on both sides of the threshold starts a sweep.
  scope.Reset();
  W().SetTriggerPositiv(false);
  W().Threshold = 0.0;
  Step(0.0L);
  EXPECT_TRUE(W().Aufnahme());
  scope.Reset();
  W().SetTriggerPositiv(true);
  // Two steps at exactly the threshold: neither has a previous value below it, so no rising sweep
  // starts.
  Step(0.0L);
  Step(0.0L);
  EXPECT_FALSE(W().Aufnahme()) << "rising needs the previous value below";
}

TEST_F(Scope, EveryStartTriggersAsTheFirstOne) {
  W().SetTriggerIndex(4);
  W().Threshold = 2.5;
  // "Trg" high from the first step: a new scope starts a sweep, and so does a
  // new run after one that ended with "Trg" high.
  Step(0, 0, 5.0L);
  EXPECT_TRUE(W().Aufnahme());
  // Stop and restart: the last Trg value of the first run was already high, yet the second run
  // must start a sweep on its first step just as a new scope does.
  scope.SimStop();
  scope.Reset();
  Step(0, 0, 5.0L);
  EXPECT_TRUE(W().Aufnahme());
}

// Mode 1 shows the Start button and records nothing until it is clicked. The click arms only the
// next step, and ManualTrigger is cleared once that sweep starts. Modes 0 and 5 hide the button
// and restart at once: 100 steps fill a sweep and the 101st begins the next.
TEST_F(Scope, TriggerModesOffManualAndFree) {
  W().CB_TimeBase->setCurrentIndex(0);
  W().SetTriggerIndex(1);
  EXPECT_FALSE(W().SB_Start->isHidden());
  Step(1.0L);
  EXPECT_FALSE(W().Aufnahme());
  W().SB_Start->click();
  Step(1.0L);
  EXPECT_TRUE(W().Aufnahme());
  EXPECT_FALSE(W().ManualTrigger);
  for (int mode : {0, 5}) {
    scope.Reset();
    W().SetTriggerIndex(mode);
    EXPECT_TRUE(W().SB_Start->isHidden());
    for (int k = 0; k < 100; ++k)
      Step(1.0L);
    EXPECT_FALSE(W().Aufnahme());
    Step(1.0L);
    EXPECT_TRUE(W().Aufnahme()) << "mode " << mode << ": the next sweep starts in the very next step";
  }
}

// Trace at one sample per ms: step k=0 at 0.1 ms writes sample 0. Steps k=1..9 reach 1.0 ms, only
// 0.9 ms after that sample, so the cursor stays at 0. The eleventh step at 1.1 ms writes 7.0 as
// sample 1.
TEST_F(Scope, SweepsArePacedByThePerformanceCounter) {
  W().SetTriggerIndex(0);
  W().CB_TimeBase->setCurrentIndex(3); // 10 ms: one sample per millisecond
  for (int k = 0; k < 10; ++k)
    Step(Extended(k));
  // 1 ms of steps: the first sample at once, the next after 1 ms.
  EXPECT_EQ(W().WriteCursor(), 0);
  EXPECT_EQ(W().Sample(0, 0), 0.0f);
  Step(7.0L);
  EXPECT_EQ(W().WriteCursor(), 1);
  EXPECT_EQ(W().Sample(0, 1), 7.0f);
}

// B is open in the sweep's first step, so its trace is switched off for that whole sweep, and its
// samples stay at 0 even though B gets 4.0 later.
TEST_F(Scope, OpenInputsGiveNoTraceForTheWholeSweep) {
  W().SetTriggerIndex(0);
  W().CB_TimeBase->setCurrentIndex(0);
  Step(1.0L, NAN);
  EXPECT_TRUE(W().Shown[0]);
  EXPECT_FALSE(W().Shown[1]);
  for (int k = 0; k < 50; ++k)
    Step(1.0L, 4.0L);
  EXPECT_FALSE(W().Shown[1]) << "connecting B during the sweep changes nothing";
  EXPECT_EQ(W().Sample(1, 10), 0.0f);
}

// Thirty steps at 0.1 ms per sample leave the cursor on the last written sample, 29. Stopping
// keeps it there; Reset zeroes the samples and moves the cursor to 100, the length of a sweep at
// this time base.
TEST_F(Scope, StopKeepsThePictureAndTheNextStartClearsIt) {
  W().SetTriggerIndex(0);
  W().CB_TimeBase->setCurrentIndex(0);
  for (int k = 0; k < 30; ++k)
    Step(2.0L);
  scope.SimStop();
  EXPECT_FALSE(W().Aufnahme());
  EXPECT_EQ(W().Sample(0, 20), 2.0f);
  EXPECT_EQ(W().WriteCursor(), 29);
  scope.Reset();
  EXPECT_EQ(W().Sample(0, 20), 0.0f);
  EXPECT_EQ(W().WriteCursor(), 100);
}

// The window lives inside the front-panel element, and its caption joins the language's instrument
// name with the component number. close() is refused, so the window stays visible; the tool button
// toggles the tool panel between 27 and 112 pixels wide.
TEST_F(Scope, WindowIsDockedCaptionedAndCannotBeClosed) {
  auto& element = *static_cast<TFP_Scope*>(static_cast<TFP_Element*>(scope.Element));
  EXPECT_EQ(W().parentWidget(), &element);
  scope.ComponentNumber = 4;
  scope.SetWindowCaption();
  {
    LanguageScope german(0);
    scope.SetWindowCaption();
    EXPECT_EQ(W().windowTitle(), "2-Kanal-Scope [4]");
  }
  element.resize(300, 200);
  element.show();
  EXPECT_FALSE(W().close());
  EXPECT_FALSE(W().isHidden());
  W().ToolBtn->click();
  EXPECT_EQ(W().ToolPanel->width(), 27);
  EXPECT_FALSE(W().ToolsVisible());
  W().ToolBtn->click();
  EXPECT_EQ(W().ToolPanel->width(), 112);
}

// The element record carries the size but not the position: the copy keeps its own (5, 6) and
// takes 420×260.
TEST_F(Scope, ElementRecordAndSettingsKeys) {
  auto& element = *static_cast<TFP_Scope*>(static_cast<TFP_Element*>(scope.Element));
  element.setGeometry(30, 40, 420, 260);
  TMemoryStream stream;
  TWriter w(stream);
  element.SaveToStream(w);
  stream.SetPosition(0);
  TReader r(stream);
  TFP_Scope copy;
  copy.move(5, 6);
  copy.LoadFromStream(r, 3);
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_EQ(copy.geometry(), QRect(5, 6, 420, 260));

  QTemporaryDir dir;
  TIniFile ini(dir.filePath("panel.set"));
  element.SetCaption("SCP1");
  // With true the call only reports whether the section can be loaded; nothing has been saved
  // under "MainModul.SCP1" yet, so it fails.
  EXPECT_FALSE(element.LoadState(ini, "MainModul", true));
  W().CB_TimeBase->setCurrentIndex(7);
  W().SetTriggerIndex(2);
  W().SetTriggerPositiv(false);
  W().RangeACombo->setCurrentIndex(3);
  W().RangeBCombo->setCurrentIndex(4);
  W().SetToolsVisible(false);
  W().Threshold = -1.5;
  element.SaveState(ini, "MainModul");
  EXPECT_EQ(ini.ReadSection("MainModul.SCP1"),
            QStringList({"TimebaseIndex", "TriggerSignal", "TriggerPositiv", "RangeAIndex", "RangeBIndex",
                         "ToolsVisible", "Triggervoltage"}));
  EXPECT_TRUE(element.LoadState(ini, "MainModul", true));
  // An out-of-range trigger signal in the file: the other scope loads it as 5, while the remaining
  // keys load as saved, e.g. time-base index 7 as 200 ms and range indices 3 and 4 as 10 µV and 20
  // µV.
  ini.WriteInteger("MainModul.SCP1", "TriggerSignal", 40);
  TBT_Scope other;
  other.Element = design.AddElement(other.ElementClass);
  other.ElementBound();
  auto& otherElement = *static_cast<TFP_Scope*>(static_cast<TFP_Element*>(other.Element));
  otherElement.SetCaption("SCP1");
  EXPECT_TRUE(otherElement.LoadState(ini, "MainModul", false));
  TOscillograph& o = *other.Window();
  EXPECT_EQ(o.GetTimeBase(), 200);
  EXPECT_EQ(o.TriggerIndex(), 5) << "clamped";
  EXPECT_FALSE(o.TriggerPositiv());
  EXPECT_DOUBLE_EQ(o.Range(0), 1e-5);
  EXPECT_DOUBLE_EQ(o.Range(1), 2e-5);
  EXPECT_FALSE(o.ToolsVisible());
  EXPECT_EQ(o.Threshold, -1.5);
}

// A settings file loaded during a sweep: its own time base leaves the sweep
// alone; another ends it, as choosing one in the combo does, since the sweep
// is paced by the old one. The picture and the other settings load either way.
TEST_F(Scope, SettingsFileDuringASweepEndsItOnlyForAnotherTimeBase) {
  // Each case saves the state at time base 3, then rewrites the time base in the file to the
  // case's value and the A range to index 3.
  auto& element = *static_cast<TFP_Scope*>(static_cast<TFP_Element*>(scope.Element));
  element.SetCaption("SCP1");
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("panel.set"));
  struct Case {
    int timeBase;
    bool sweeping;
  };
  for (const Case c : {Case{3, true}, Case{5, false}}) {
    scope.Reset();
    W().SetTriggerIndex(0);
    W().CB_TimeBase->setCurrentIndex(3); // 10 ms: one sample per millisecond
    W().RangeACombo->setCurrentIndex(21);
    element.SaveState(ini, "MainModul");
    ini.WriteInteger("MainModul.SCP1", "TimebaseIndex", c.timeBase);
    ini.WriteInteger("MainModul.SCP1", "RangeAIndex", 3);
    for (int k = 0; k < 31; ++k)
      Step(2.0L);
    // Thirty-one steps at one sample per ms: samples are written at 0.1, 1.1, 2.1 and 3.1 ms, so
    // the cursor stands at 3.
    ASSERT_EQ(W().WriteCursor(), 3);
    ASSERT_TRUE(W().Aufnahme());
    EXPECT_TRUE(element.LoadState(ini, "MainModul", false));
    EXPECT_EQ(W().Aufnahme(), c.sweeping) << c.timeBase;
    EXPECT_EQ(W().CB_TimeBase->currentIndex(), c.timeBase);
    EXPECT_DOUBLE_EQ(W().Range(0), 1e-5);
    EXPECT_EQ(W().WriteCursor(), 3);
    EXPECT_EQ(W().Sample(0, 3), 2.0f);
  }
}

TEST_F(Scope, DialogSetsTheColourStyle) {
  auto& element = *static_cast<TFP_Scope*>(static_cast<TFP_Element*>(scope.Element));
  // The static_cast relies on EditProperties opening a TOSC_Dlg as its only modal dialog. The
  // handler picks style 1, sets the edit box and returns OK, so the element applies both.
  const auto saved = SetShowModalHandler([](QDialog& dialog) {
    auto& d = static_cast<TOSC_Dlg&>(dialog);
    EXPECT_EQ(d.ColorCombo->currentIndex(), 0) << "shown at the current style";
    d.ColorCombo->setCurrentIndex(1);
    d.cb_Editierbar->setChecked(true);
    return int(mrOk);
  });
  element.EditProperties();
  SetShowModalHandler(saved);
  EXPECT_EQ(W().FarbStil(), 1);
  EXPECT_TRUE(element.Editierbar);
}

// Renders the display of a scope that recorded one sweep of a sine-like ramp on A.
QImage RenderDisplay(TOscillograph& w) {
  // The display widget gets the image's size first, because PaintDisplay lays out the graticule
  // from the widget and not from the painter.
  w.PB_Display->resize(200, 100);
  QImage image(200, 100, QImage::Format_RGB32);
  QPainter p(&image);
  w.PaintDisplay(p);
  return image;
}

// B stays open for the sweep, so only the A trace is drawn. The 100-pixel height has 10 pixels per
// division: the centre line lies at y=50 and a grid line at y=20.
TEST_F(Scope, DisplayShowsGraticuleAndTraceInTheStyle) {
  W().SetTriggerIndex(0);
  W().CB_TimeBase->setCurrentIndex(0);
  W().RangeACombo->setCurrentIndex(18); // 1 V/div
  W().UpdateRanges();
  for (int k = 0; k < 100; ++k)
    Step(2.5L, NAN);
  W().SetFarbStil(1);
  const QImage image = RenderDisplay(W());
  EXPECT_EQ(image.pixel(3, 3), QColor(0x00, 0x64, 0x64).rgb()) << "green style background";
  EXPECT_EQ(image.pixel(3, 50), QColor(0xC0, 0xC0, 0xC0).rgb()) << "centre line";
  EXPECT_EQ(image.pixel(3, 20), QColor(0x80, 0x80, 0x80).rgb());
  // 2.5 V at 1 V/div: two and a half divisions above the centre, 25 pixels.
  EXPECT_EQ(image.pixel(50, 25), QColor(0x00, 0xFF, 0x00).rgb());
}

TEST_F(Scope, PrintoutInColourAndBlackAndWhite) {
  W().SetTriggerIndex(0);
  W().CB_TimeBase->setCurrentIndex(0);
  // The time base is changed to index 2 (5 ms/div) after both ranges are set to index 19, 2 V/div;
  // ScaleLine reports all three in the order T, A, B.
  W().RangeACombo->setCurrentIndex(19); // 2 V/div
  W().RangeBCombo->setCurrentIndex(19);
  W().CB_TimeBase->setCurrentIndex(2);
  W().UpdateRanges();
  for (int k = 0; k < 100; ++k) {
    clock.Advance(1e-3);
    Step(2.0L, NAN);
  }
  W().PB_Display->resize(200, 100);
  EXPECT_EQ(W().ScaleLine(), "T: 5 ms/div    A: 2 V/div    B: 2 V/div    ");
  W().setWindowTitle("2-Channel-Scope [1]");
  EXPECT_EQ(W().PrintHeadline(), "2-Channel-Scope [1]");
  W().SetPrintText("Messung", {"eins"});
  EXPECT_EQ(W().PrintHeadline(), "Messung");
  // Fitting: a wide page is limited by its height, with room for the comment.
  EXPECT_DOUBLE_EQ(W().PrintFitScale(QSizeF(1000, 220), TPrintTarget::Printer), 220.0 / 110.0);
  EXPECT_DOUBLE_EQ(W().PrintFitScale(QSizeF(400, 1000), TPrintTarget::Printer), 2.0);
  EXPECT_DOUBLE_EQ(W().PrintFitScale(QSizeF(1000, 244), TPrintTarget::Preview), 244.0 / 122.0);
  const auto render = [&](bool bw) {
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    // Drawn at scale 1 with its origin at (20, 30) on a white page.
    W().DrawTo(p, {TPrintTarget::Bitmap, 1.0, QPoint(20, 30), bw});
    return page;
  };
  // Counts pixels whose three channels differ, i.e. any pixel that is not a shade of grey.
  const auto coloured = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += c.red() != c.green() || c.green() != c.blue();
      }
    return n;
  };
  const QImage colour = render(false), bw = render(true);
  // 2 V at 2 V/div is one division, 10 pixels above the centre at y=50, so the trace crosses (50,
  // 40) of the drawing, which is (70, 70) on the page.
  EXPECT_EQ(colour.pixel(20 + 50, 30 + 40), QColor(0x00, 0x00, 0xFF).rgb()) << "printed trace of style 0";
  EXPECT_GT(coloured(colour), 50);
  EXPECT_EQ(coloured(bw), 0);
  EXPECT_EQ(bw.pixel(20 + 50, 30 + 40), qRgb(0, 0, 0));
}

} // namespace

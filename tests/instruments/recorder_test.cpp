// The y(t) recorder: edges and sample clock of the component, the view while
// recording, decimation, zoom all, GRF files, record, settings and dialog.
#include "component_fixture.h"
#include "fake_clock.h"
#include "fake_timer_service.h"
#include "locale_scope.h"

#include "frontpanel/design.h"
#include "frontpanel/frontplatte.h"
#include "instruments/bt_graf.h"
#include "instruments/fp_graf.h"
#include "instruments/fp_xy.h"
#include "instruments/grf.h"
#include "instruments/previewdlg.h"
#include "instruments/registration.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <vector>

namespace {

// Ticks by hand.
class HandClock final : public TSampleClock {
public:
  void Start(int periodMs, std::function<void()> tick) override {
    period = periodMs;
    tick_ = std::move(tick);
    active = true;
  }
  void Stop() override { active = false; }
  bool Active() const override { return active; }
  void Tick(int n = 1) {
    for (int i = 0; i < n && active; ++i)
      tick_();
  }
  int period = 0;
  bool active = false;

private:
  std::function<void()> tick_;
};

// Captures message boxes.
class Messages {
public:
  Messages() {
    saved_ = SetMessageDlgHandler([this](const TMessageRequest& r) {
      texts << r.Text;
      return int(mrOk);
    });
  }
  ~Messages() { SetMessageDlgHandler(saved_); }
  QStringList texts;

private:
  TMessageDlgFn saved_;
};

class Recorder : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterInstrumentClasses();
  }
  void SetUp() override {
    design.SetisEditing(false); // instruments are operated in the run look
    rec.Element = design.AddElement(rec.ElementClass);
    ASSERT_NE(rec.Element, nullptr);
    rec.ElementBound();
    auto fake = std::make_unique<HandClock>();
    clock = fake.get();
    Graf().SetSampleClock(std::move(fake));
    Connect("111111");
    rec.Reset();
  }
  TFPGraf& Graf() { return *static_cast<TFPGraf*>(static_cast<TFP_Element*>(rec.Element)); }
  // '-' leaves an input open; '1'/'0' drive a level; analog inputs get `values`.
  void Connect(const std::string& pins) {
    for (size_t i = 0; i < pins.size(); ++i) {
      cells[i] = pins[i] == '1' ? LogicHigh : LogicLow;
      rec.InputCells[i] = pins[i] == '-' ? nullptr : &cells[i];
    }
  }
  void Levels(bool run, bool stp) {
    cells[0] = run ? LogicHigh : LogicLow;
    cells[1] = stp ? LogicHigh : LogicLow;
    rec.Calculate();
  }
  void Start() {
    Levels(true, true);
    Levels(false, true);
  }

  TFrontplatte panel;
  TDesign& design = panel.RootDesign();
  TBTGraf rec;
  HandClock* clock = nullptr;
  Extended cells[6] = {};
};

// The print button and the menu items of both recorders open the print preview
// of their graph; the y(t) menu offers printing only while stopped.
TEST_F(Recorder, PrintOpensThePreviewOfTheGraph) {
  int previews = 0;
  const TShowModalFn previous = SetShowModalHandler([&](QDialog& dialog) {
    if (dynamic_cast<TPreviewDlg*>(&dialog)) ++previews;
    return int(mrCancel);
  });
  Graf().Button(6)->click();
  EXPECT_EQ(previews, 1);
  QAction* print = nullptr;
  for (QAction* action : Graf().Menu()->actions())
    if (action->text() == QLatin1String("Drucken...")) print = action;
  ASSERT_NE(print, nullptr);
  print->trigger();
  EXPECT_EQ(previews, 2);
  Start();
  emit Graf().Menu()->aboutToShow();
  EXPECT_FALSE(print->isEnabled());
  TFPXY xy;
  for (QAction* action : xy.Menu()->actions())
    if (action->text() == QLatin1String("Drucken")) action->trigger();
  EXPECT_EQ(previews, 3);
  SetShowModalHandler(previous);
}

TEST_F(Recorder, EdgesStartAndStop) {
  Connect("11111-");
  rec.Reset();
  Levels(true, true);
  EXPECT_FALSE(rec.Recording()) << "a rising edge of |RUN does nothing";
  Levels(false, true);
  EXPECT_TRUE(rec.Recording());
  EXPECT_TRUE(clock->active);
  EXPECT_EQ(clock->period, 1) << "a new element records at 1 ms";
  EXPECT_TRUE(Graf().Running());
  Levels(false, false);
  EXPECT_FALSE(rec.Recording());
  EXPECT_FALSE(clock->active);
  Levels(false, true);
  Levels(false, false);
  EXPECT_FALSE(rec.Recording()) << "|STP falling while stopped does nothing";
}

TEST_F(Recorder, SamplesConnectedChannelsAtIntervalTimesTicks) {
  Connect("1111-1");
  rec.Reset();
  cells[2] = 1.5L;
  cells[3] = -2.0L;
  Start();
  clock->Tick(3);
  EXPECT_EQ(Graf().Channel(0).size(), 3u);
  EXPECT_EQ(Graf().Channel(2).size(), 0u) << "E3 is open";
  EXPECT_EQ(Graf().Channel(3).size(), 3u);
  EXPECT_DOUBLE_EQ(Graf().Channel(0)[0].t, 0.0);
  EXPECT_DOUBLE_EQ(Graf().Channel(0)[2].t, 0.002);
  EXPECT_DOUBLE_EQ(Graf().Channel(1)[1].y, -2.0);
}

// The timer service and the performance counter of a test, put back at the end.
struct TimerScope {
  TimerScope() { SetTimerService(&service); }
  ~TimerScope() { SetTimerService(nullptr); }
  FakeClock counter;
  FakeTimerService service;
};

TEST(SampleClock, MakesUpHeldBackIntervalsAndDropsOnlyWakeUpsDuringATick) {
  TimerScope timers;
  TTimerSampleClock clock;
  int ticks = 0;
  clock.Start(2, [&] {
    ++ticks;
    if (ticks == 1) {
      // The tick lets events through: a wake-up now is not handled inside it.
      timers.counter.Advance(0.004);
      timers.service.Fire();
      EXPECT_EQ(ticks, 1);
    }
  });
  EXPECT_EQ(timers.service.periods[timers.service.Current()], 2u);
  timers.service.Fire();
  EXPECT_EQ(ticks, 0) << "no interval has passed";
  timers.counter.Advance(0.002);
  timers.service.Fire();
  EXPECT_EQ(ticks, 1);
  timers.counter.Advance(0.001);
  timers.service.Fire();
  EXPECT_EQ(ticks, 3) << "7 ms: the intervals that passed meanwhile are made up";
  const uint32_t id = timers.service.Current();
  clock.Stop();
  EXPECT_FALSE(clock.Active());
  timers.counter.Advance(1);
  timers.service.Fire(id);
  EXPECT_EQ(ticks, 3) << "a wake-up posted before the stop";
  // A tick that stops the clock ends the making up.
  clock.Start(1, [&] {
    if (++ticks == 5) clock.Stop();
  });
  timers.counter.Advance(0.1);
  timers.service.Fire();
  EXPECT_EQ(ticks, 5);
  // A pause of the circuit: the interval it began in, then nothing, and the
  // paused time is not made up afterwards.
  clock.Start(2, [&] { ++ticks; });
  ticks = 0;
  {
    const TCircuitPause pause;
    timers.counter.Advance(1);
    timers.service.Fire();
    EXPECT_EQ(ticks, 1);
  }
  timers.service.Fire();
  EXPECT_EQ(ticks, 1);
  timers.counter.Advance(0.004);
  timers.service.Fire();
  EXPECT_EQ(ticks, 3);
  // A clock started while the circuit pauses waits for it as well.
  {
    const TCircuitPause pause;
    clock.Start(2, [&] { ++ticks; });
    timers.counter.Advance(1);
    timers.service.Fire();
  }
  timers.service.Fire();
  EXPECT_EQ(ticks, 4);
}

// Time in which the whole program stood still is no interval: the clock takes
// its time from the hold watch. A wake-up before the watch has seen the hold's
// end makes up no more than the watch's gap of it, and what it fired stays: the
// time goes on once the watch's time has passed it. A clock started then counts
// from the watch's time at its start.
TEST(SampleClock, TimeTheWholeProgramStoodStillIsNoInterval) {
  WatchedClock watched;
  SetClock(&watched);
  FakeTimerService service;
  SetTimerService(&service);
  TTimerSampleClock clock;
  int ticks = 0;
  clock.Start(1, [&] { ++ticks; });
  watched.Run(10);
  service.Fire();
  EXPECT_EQ(ticks, 10);
  watched.Stop(2000);
  watched.Beat();
  service.Fire();
  EXPECT_EQ(ticks, 10) << "a hold the watch has seen";
  watched.Run(3);
  service.Fire();
  EXPECT_EQ(ticks, 13);

  watched.Stop(2000);
  service.Fire();
  EXPECT_EQ(ticks, 33) << "woken first: the watch's 20 ms gap";
  watched.Run(21);
  service.Fire();
  EXPECT_EQ(ticks, 33) << "until the watch's time has passed what was fired";
  watched.Run(2);
  service.Fire();
  EXPECT_EQ(ticks, 35);

  watched.Stop(1000);
  clock.Start(1, [&] { ++ticks; });
  ticks = 0;
  watched.Run(1);
  service.Fire();
  EXPECT_EQ(ticks, 0) << "started after a hold the watch had not yet seen end: nothing of it";
  watched.Run(22);
  service.Fire();
  EXPECT_EQ(ticks, 2);
  SetTimerService(nullptr);
  SetClock(nullptr);
}

// Wakes as Qt's precise timers do: an event takes its phase when it is set and
// wakes at the end of each of its periods as the clock passes it; a wake-up the
// program held back comes once, late, and the next a period after it. Setting an
// event takes a moment of the clock, as starting a real timer does.
class PhasedTimers final : public TTimerService {
public:
  explicit PhasedTimers(WatchedClock& clock) : clock_(clock) {}
  uint32_t MinPeriod() const override { return 1; }
  uint32_t MaxPeriod() const override { return 1'800'000; }
  uint32_t SetEvent(uint32_t periodMs, TickFn tick) override {
    events_[++lastId_] = {periodMs, clock_.now + periodMs, std::move(tick)};
    clock_.Run(1);
    return lastId_;
  }
  void KillEvent(uint32_t id) override { events_.erase(id); }
  // Lets `ms` pass with a beat of the hold watch and the due wake-ups every millisecond.
  void Run(int64_t ms) {
    for (int64_t k = 0; k < ms; ++k) {
      clock_.Run(1);
      std::vector<uint32_t> due;
      for (const auto& [id, event] : events_)
        if (event.next <= clock_.now) due.push_back(id);
      for (const uint32_t id : due) {
        const auto it = events_.find(id);
        if (it == events_.end()) continue; // a tick before stopped it
        Event& event = it->second;
        event.next += event.period;
        if (event.next < clock_.now) event.next = clock_.now + event.period;
        const TickFn tick = event.tick; // the tick may stop its event
        tick(id);
      }
    }
  }

private:
  struct Event {
    int64_t period, next;
    TickFn tick;
  };
  WatchedClock& clock_;
  uint32_t lastId_ = 0;
  std::map<uint32_t, Event> events_;
};

// Each record is taken at the end of its own interval, the first one interval
// after the start, as a real timer wakes the clock: none comes a whole interval
// late, two at one moment or not at all. A stop of the whole program puts the
// timer out of phase; the intervals go on from where they stood.
TEST(SampleClock, EachRecordIsTakenAtTheEndOfItsInterval) {
  for (const int64_t periodMs : {1000, 200, 50}) {
    SCOPED_TRACE(periodMs);
    WatchedClock watched;
    SetClock(&watched);
    PhasedTimers timers(watched);
    SetTimerService(&timers);
    const int64_t tolerance = std::max<int64_t>(periodMs / 10, 10);
    std::vector<int64_t> moments;
    {
      TTimerSampleClock clock;
      const int64_t start = watched.Unheld();
      clock.Start(int(periodMs), [&] { moments.push_back(watched.Unheld()); });
      timers.Run(10 * periodMs + periodMs / 2);
      EXPECT_EQ(moments.size(), 10u);
      watched.Stop(2 * periodMs + periodMs / 2 + 3);
      watched.Beat();
      timers.Run(10 * periodMs);
      ASSERT_EQ(moments.size(), 20u);
      for (size_t k = 0; k < moments.size(); ++k) {
        EXPECT_NEAR(double(moments[k] - start), double(int64_t(k + 1) * periodMs), double(tolerance)) << k;
        if (k > 0) {
          EXPECT_GT(moments[k], moments[k - 1]) << k;
        }
      }
    }
    SetTimerService(nullptr);
    SetClock(nullptr);
  }
}

TEST_F(Recorder, ABusyUserInterfaceKeepsTheTimeAxisTrue) {
  TimerScope timers;
  Graf().SetSampleClock(std::make_unique<TTimerSampleClock>());
  Graf().TimebaseIndex = 0; // 1 ms
  Start();
  ASSERT_NE(timers.service.Current(), 0u);
  // The panel lets a wake-up through only every 3 to 11 ms: 30 s of wall time.
  double wall = 0;
  for (int k = 0; wall < 30; ++k) {
    const double busy = 0.003 + 0.004 * (k % 3);
    timers.counter.Advance(busy);
    wall += busy;
    cells[2] = Extended(std::sin(2 * M_PI * 2 * wall)); // 2 Hz
    timers.service.Fire();
  }
  const auto& samples = Graf().Channel(0);
  ASSERT_FALSE(samples.empty());
  EXPECT_NEAR(samples.back().t, wall, 0.02 * wall);
  // The sine's zero crossings upwards come every 0.5 s of recorded time.
  int crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i)
    crossings += samples[i - 1].y < 0 && samples[i].y >= 0;
  EXPECT_NEAR(crossings, 2 * wall, 2);
  Levels(false, false);
  Levels(true, true);
  Levels(true, false);
  EXPECT_FALSE(timers.service.Current()) << "stopped";
}

// A window held open over the run for 16 s, or a handler as slow, while the
// clock goes on waking up every millisecond as the real timer does in the
// window's own event loop: the recording takes the interval the pause began in
// and no copies, and its time stands still over the pause.
TEST_F(Recorder, AModalWindowOverTheRunAddsNoCopies) {
  TimerScope timers;
  Graf().SetSampleClock(std::make_unique<TTimerSampleClock>());
  Graf().TimebaseIndex = 0; // 1 ms
  const auto run = [&](int ms, bool wake) {
    for (int i = 0; i < ms; ++i) {
      timers.counter.Advance(0.001);
      if (wake) timers.service.Fire();
    }
  };
  const auto held = [&] { run(16000, true); };
  QTemporaryDir dir;
  const HandlerScope modal(&SetShowModalHandler, [&](QDialog&) { return held(), int(mrCancel); });
  const HandlerScope files(&SetFileDlgHandler, [&](const TFileDialogRequest&, bool) {
    held();
    return dir.filePath("held.GRF");
  });
  const HandlerScope boxes(&SetMessageDlgHandler, [&](const TMessageRequest&) { return held(), int(mrOk); });
  struct Case {
    const char* what;
    std::function<void()> during;
  };
  const Case cases[] = {
      {"print preview", [&] { Graf().Button(6)->click(); }},
      {"save dialog", [&] { Graf().Button(7)->click(); }},
      {"range dialog", [&] { Graf().Button(9)->click(); }},
      {"message", [&] { Graf().Button(8)->click(); }},
      {"slow handler", [&] { run(16000, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    run(5, true);
    {
      const TCircuitPause pause;
      c.during();
    }
    run(5, true);
    EXPECT_TRUE(rec.Recording());
    const auto& records = Graf().Channel(0);
    ASSERT_EQ(records.size(), 11u);
    for (size_t i = 0; i < records.size(); ++i)
      EXPECT_DOUBLE_EQ(records[i].t, 0.001 * double(i));
    Levels(false, false);
  }
  EXPECT_TRUE(QFile::exists(dir.filePath("held.GRF")));
}

TEST_F(Recorder, ViewDividerFollowsTheInterval) {
  struct Case {
    int index;
    int divider, period;
  };
  for (const Case& c :
       {Case{6, 1, 100}, Case{5, 2, 50}, Case{0, 100, 1}, Case{9, 1, 1000}, Case{19, 1, 1800000}}) {
    Graf().TimebaseIndex = c.index;
    Start();
    EXPECT_EQ(rec.Divider(), c.divider) << c.index;
    EXPECT_EQ(clock->period, c.period) << c.index;
    Levels(false, false);
  }
  // 1800 s: records at 0, 1800, 3600.
  Start();
  clock->Tick(3);
  ASSERT_EQ(Graf().Channel(0).size(), 3u);
  EXPECT_DOUBLE_EQ(Graf().Channel(0)[2].t, 3600);
}

TEST_F(Recorder, StopsByItselfAt72000Records) {
  Start();
  clock->Tick(MaxRecords + 5);
  EXPECT_FALSE(rec.Recording());
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(Graf().Channel(c).size(), size_t(MaxRecords)) << "every channel of the last tick";
}

TEST_F(Recorder, ViewScrollsOneSamplePerPixel) {
  Graf().TimebaseIndex = 6; // 0.1 s
  Start();
  clock->Tick(500);
  const TRaster& r = *Graf().Graf().Raster();
  EXPECT_NEAR(double(r.x1), 49.9, 1e-9);
  EXPECT_NEAR(double(r.x0), 50 - r.width() * 0.1, 1e-9);
  EXPECT_TRUE(Graf().Graf().XCaption()->isHidden()) << "hidden while recording";
}

TEST_F(Recorder, DecimationGivesAboutOnePointPerPixel) {
  panel.show();
  Graf().resize(281 + 48 + 4, 200);
  ASSERT_EQ(Graf().Graf().Raster()->width(), 281);
  Start();
  clock->Tick(2000);
  Levels(false, false);
  Graf().Graf().SetRange(10, -10, 0.28, 0);
  const auto& points = Graf().Graf().Curves()[0]->Points;
  EXPECT_GE(points.size(), 281u);
  EXPECT_LE(points.size(), 284u);
  EXPECT_DOUBLE_EQ(points.front()->t, 0);
  EXPECT_GT(points.back()->t, 0.28);
  // Later in the recording one point before the view is taken too.
  Graf().Graf().SetRange(10, -10, 1.28, 1.0);
  EXPECT_LT(Graf().Graf().Curves()[0]->Points.front()->t, 1.0);
}

TEST_F(Recorder, ZoomAllTakesTheRecordedExtent) {
  const TRaster& r = *Graf().Graf().Raster();
  const double before = double(r.x0);
  Graf().ZoomAll();
  EXPECT_DOUBLE_EQ(double(r.x0), before) << "no records: refused";
  for (int i = 2; i < 6; ++i)
    cells[i] = 3.0L;
  Start();
  clock->Tick(10);
  Levels(false, false);
  Graf().ZoomAll();
  EXPECT_DOUBLE_EQ(double(r.x0), 0);
  EXPECT_DOUBLE_EQ(double(r.x1), 0.009);
  EXPECT_DOUBLE_EQ(double(r.yLow), -99997) << "equal values 100000 apart";
  Start();
  Graf().Graf().SetRange(1, 0, 1, 0);
  Messages messages;
  Graf().ZoomAll();
  EXPECT_DOUBLE_EQ(double(r.yHigh), 1) << "no zoom while recording";
  EXPECT_EQ(messages.texts.size(), 1u) << "and a word why not";
}

TEST_F(Recorder, RecordingTimeOfEachTimeBase) {
  EXPECT_EQ(RecordingTimeText(3), "0 Tage, 0 Std., 12 Min.");
  EXPECT_EQ(RecordingTimeText(19), "1500 Tage, 0 Std., 0 Min.");
  EXPECT_EQ(RecordingTimeText(9), "0 Tage, 20 Std., 0 Min.");
  LanguageScope english(1);
  EXPECT_EQ(RecordingTimeText(3), "0 days, 0 h, 12 m");
  EXPECT_EQ(TimebaseLabel(3), "10ms");
}

TEST_F(Recorder, DialogConvertsOnOkAndStopsOnANewTimeBase) {
  Start();
  {
    TYRangeDlg dialog(Graf());
    EXPECT_EQ(dialog.TimeLabel->text(), RecordingTimeText(0));
    dialog.CB_Timebase->setCurrentIndex(3);
    EXPECT_EQ(dialog.TimeLabel->text(), "0 Tage, 0 Std., 12 Min.");
    dialog.von->setText(QStringLiteral("abc"));
    Messages messages;
    dialog.done(QDialog::Accepted);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QLatin1String("abc")));
    EXPECT_TRUE(rec.Recording()) << "nothing taken";
    dialog.von->setText(QStringLiteral("-2,5"));
    dialog.bis->setText(QStringLiteral("7.5"));
    dialog.Einheit->setText(QStringLiteral("Volt"));
    dialog.done(QDialog::Accepted);
  }
  EXPECT_FALSE(rec.Recording());
  EXPECT_EQ(Graf().TimebaseIndex, 3);
  EXPECT_DOUBLE_EQ(Graf().YLow, -2.5);
  EXPECT_EQ(Graf().Graf().UnitLabel()->text(), "Volt");
  EXPECT_DOUBLE_EQ(double(Graf().Graf().Raster()->yHigh), 7.5);
}

TEST_F(Recorder, MenuFollowsTheState) {
  QMenu* menu = Graf().Menu();
  const auto enabled = [menu](const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a->isEnabled();
    ADD_FAILURE() << text.toStdString();
    return false;
  };
  emit menu->aboutToShow();
  EXPECT_TRUE(enabled("Start"));
  EXPECT_FALSE(enabled("Stop"));
  Graf().CommandClick(1);
  EXPECT_TRUE(rec.Recording()) << "Start command";
  emit menu->aboutToShow();
  EXPECT_FALSE(enabled("Start"));
  EXPECT_FALSE(enabled(QStringLiteral("Laden...")));
  EXPECT_TRUE(enabled("Stop"));
  EXPECT_TRUE(enabled(QStringLiteral("Messbereich...")));
  Graf().Button(2)->click();
  EXPECT_FALSE(rec.Recording()) << "Stop button";
}

TEST_F(Recorder, SimulationStopEndsTheRecordingAndKeepsIt) {
  Start();
  clock->Tick(5);
  rec.SimStop();
  EXPECT_FALSE(rec.Recording());
  EXPECT_FALSE(clock->active);
  EXPECT_EQ(Graf().Channel(0).size(), 5u);
}

// --- GRF files -----------------------------------------------------------------------------

TEST(GrfFile, RealsTakeTwentyThreeCharacters) {
  EXPECT_EQ(GrfReal(1.0), " 1.00000000000000E+0000");
  EXPECT_EQ(GrfReal(-0.0025), "-2.50000000000000E-0003");
  EXPECT_EQ(GrfReal(1e300).size(), 23);
  EXPECT_EQ(GrfReal(std::nan("")), "Nan");
  EXPECT_EQ(GrfReal(-INFINITY), "-Inf");
}

TEST(GrfFile, RefusesWhatIsNotAWholeFile) {
  TGrfData d;
  d.Channels.resize(2);
  d.Channels[0].Samples = {{0, 1}, {0.1, 2}};
  const QByteArray good = WriteGrf(d);
  const auto replaceLine = [&](int line, const QByteArray& text) {
    QList<QByteArray> lines = good.split('\n');
    lines[line - 1] = text + "\r";
    return lines.join('\n');
  };
  struct Case {
    QByteArray bytes;
    const char* message;
  };
  const Case cases[] = {
      {replaceLine(1, "20"), "Line 1:"},
      {replaceLine(1, "x"), "Line 1:"},
      {replaceLine(14, "5"), "Line 14:"},
      {replaceLine(18, "999999999"), "Line 18:"},
      {replaceLine(17, "99999999999"), "Line 17:"},
      {replaceLine(19, "1.0x"), "Line 19:"},
      {replaceLine(4, "1E+5000"), "Line 4:"},
      {replaceLine(4, "1.79769313486233E+0308"), "Line 4:"},
      {good.left(good.size() - 10), "Line"},
  };
  for (const Case& c : cases) {
    try {
      ReadGrf(c.bytes);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const EGrfError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QLatin1String(c.message))) << e.what();
    }
  }
  EXPECT_NO_THROW(ReadGrf(good));
}

// Every value a record can hold comes back from the 15 digits the file keeps:
// the largest doubles, written rounded up past the range, as the largest one.
TEST(GrfFile, EveryValueARecordCanHoldLoadsBack) {
  constexpr double max = std::numeric_limits<double>::max(), tiny = std::numeric_limits<double>::denorm_min();
  const double values[] = {max,
                           -max,
                           std::nextafter(max, 0.0),
                           std::numeric_limits<double>::min(),
                           tiny,
                           -tiny,
                           1e-310,
                           -0.0,
                           INFINITY,
                           -INFINITY,
                           std::nan("")};
  TGrfData d;
  d.Channels.resize(1);
  for (const double v : values)
    d.Channels[0].Samples.push_back({v, v});
  d.X0 = -max;
  d.X1 = max;
  const TGrfData back = ReadGrf(WriteGrf(d));
  EXPECT_EQ(back.X0, -max);
  EXPECT_EQ(back.X1, max);
  ASSERT_EQ(back.Channels[0].Samples.size(), std::size(values));
  for (size_t i = 0; i < std::size(values); ++i) {
    const double v = values[i], y = back.Channels[0].Samples[i].y;
    SCOPED_TRACE(GrfReal(v).toStdString());
    EXPECT_EQ(GrfReal(y), GrfReal(v));
    if (std::isnan(v))
      EXPECT_TRUE(std::isnan(y));
    else
      EXPECT_TRUE(y == v || std::fabs(y - v) <= std::fabs(v) * 1e-14) << y;
    EXPECT_EQ(std::signbit(y), std::signbit(v));
  }
  EXPECT_EQ(back.Channels[0].Samples[0].y, max);
  EXPECT_EQ(back.Channels[0].Samples[4].y, tiny);
}

TEST_F(Recorder, GrfSaveLoadSaveIsByteIdentical) {
  cells[2] = 2.25L;
  cells[3] = std::nanl("");
  cells[4] = 1e300L;
  cells[5] = -INFINITY;
  Start();
  clock->Tick(7);
  Levels(false, false);
  Graf().Graf().Headline = QStringLiteral("Versuch 1");
  Graf().Graf().Comments = QStringList{QStringLiteral("a"), QStringLiteral("b c")};
  Graf().Graf().Curves()[1]->Name = QStringLiteral("Strom");
  Graf().Graf().Raster()->AddInscription(30, 40).SetText(QStringLiteral("Spitze"));
  QTemporaryDir dir;
  const QString a = dir.filePath("a.GRF"), b = dir.filePath("b.GRF");
  ASSERT_TRUE(Graf().SaveToFile(a));

  TDesign other;
  auto* copy = static_cast<TFPGraf*>(other.AddElement(QStringLiteral("TFPGraf")));
  ASSERT_TRUE(copy->LoadFromFile(a));
  ASSERT_TRUE(copy->SaveToFile(b));
  QFile fa(a), fb(b);
  ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
  const QByteArray bytes = fa.readAll();
  EXPECT_EQ(bytes, fb.readAll());
  EXPECT_TRUE(bytes.contains("\r\nNan\r\n"));
  EXPECT_TRUE(bytes.contains("\r\n-Inf\r\n"));
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
  EXPECT_EQ(copy->Channel(0).size(), 7u);
  EXPECT_TRUE(std::isnan(copy->Channel(1)[3].y));
  EXPECT_EQ(copy->Channel(2)[0].y, 1e300);
  EXPECT_EQ(copy->Graf().Curves()[1]->Name, "Strom");
  EXPECT_EQ(copy->Graf().Comments, Graf().Graf().Comments);
  ASSERT_EQ(copy->Graf().Raster()->Inscriptions.size(), 1u);
  EXPECT_EQ(copy->Graf().Raster()->Inscriptions[0]->text(), "Spitze");
}

// Qt takes the C library's locale from the desktop: a German one must not put
// its decimal comma into the file, which then would not load.
TEST_F(Recorder, ARecordingSavedOnAGermanDesktopLoads) {
  cells[2] = 1.5L;
  cells[3] = -0.0025L;
  Start();
  clock->Tick(3);
  Levels(false, false);
  QTemporaryDir dir;
  const QString plain = dir.filePath("c.GRF"), german = dir.filePath("de.GRF");
  ASSERT_TRUE(Graf().SaveToFile(plain));
  Messages messages;
  {
    const DesktopLocaleScope locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.Set()) << "scripts/install-deps.sh generates the locale de_DE.UTF-8";
    ASSERT_TRUE(Graf().SaveToFile(german));
    TDesign other;
    auto* copy = static_cast<TFPGraf*>(other.AddElement(QStringLiteral("TFPGraf")));
    ASSERT_TRUE(copy->LoadFromFile(german)) << messages.texts.join('\n').toStdString();
    ASSERT_EQ(copy->Channel(0).size(), 3u);
    EXPECT_EQ(copy->Channel(0)[1].y, 1.5);
    EXPECT_EQ(copy->Channel(1)[2].y, -0.0025);
  }
  const QByteArray bytes = ReadFileContents(german);
  EXPECT_TRUE(bytes.contains("\r\n 1.50000000000000E+0000\r\n"));
  EXPECT_EQ(bytes, ReadFileContents(plain));
}

TEST_F(Recorder, FailedLoadLeavesTheRecordingAndRecordingRefusesFiles) {
  Start();
  clock->Tick(4);
  QTemporaryDir dir;
  const QString bad = dir.filePath("bad.GRF"), good = dir.filePath("good.GRF");
  Levels(false, false);
  ASSERT_TRUE(Graf().SaveToFile(good));
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("3\r\nt\r\nmV\r\nzwei\r\n");
  file.close();
  Messages messages;
  EXPECT_FALSE(Graf().LoadFromFile(bad));
  ASSERT_EQ(messages.texts.size(), 1);
  EXPECT_TRUE(messages.texts[0].contains(QLatin1String("Line 4:"))) << messages.texts[0].toStdString();
  EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("Die Datei \"%1\" ist beschädigt").arg(bad)))
      << messages.texts[0].toStdString();
  EXPECT_EQ(Graf().Channel(0).size(), 4u);
  EXPECT_EQ(Graf().TimebaseIndex, 0);
  Start();
  EXPECT_FALSE(Graf().LoadFromFile(good)) << "no load while recording";
  EXPECT_EQ(messages.texts.size(), 2u) << "and a word why not";
}

// The control bar's buttons are never disabled: while recording each one does
// what it says or tells why not.
TEST_F(Recorder, ControlBarButtonsWhileRecordingDoOrSayWhyNot) {
  QTemporaryDir dir;
  const QString saved = dir.filePath("now.GRF");
  const TFileDlgFn previous = SetFileDlgHandler(
      [&](const TFileDialogRequest&, bool save) { return save ? saved : dir.filePath("other.GRF"); });
  Graf().TimebaseIndex = 6;
  Start();
  clock->Tick(3);
  Messages messages;
  Graf().Button(7)->click();
  ASSERT_TRUE(QFile::exists(saved)) << "Save takes what has been recorded so far";
  Levels(false, false);
  TFPGraf other;
  ASSERT_TRUE(other.LoadFromFile(saved));
  EXPECT_EQ(other.Channel(0).size(), 3u);
  EXPECT_TRUE(messages.texts.isEmpty());
  Start();
  clock->Tick(3);
  const double low = double(Graf().Graf().Raster()->yLow);
  for (int tag : {5, 8, 11, 12}) {
    Graf().Button(tag)->click();
    EXPECT_EQ(messages.texts.size(), 1u) << tag;
    EXPECT_TRUE(messages.texts.value(0).contains(QLatin1String("Aufzeichnung"))) << tag;
    messages.texts.clear();
  }
  EXPECT_DOUBLE_EQ(double(Graf().Graf().Raster()->yLow), low);
  EXPECT_TRUE(rec.Recording());
  SetFileDlgHandler(previous);
}

// The control bar lies on the panel: between its buttons it shows the panel
// colour of the moment, as the panel shows it, not the desktop's window colour.
TEST_F(Recorder, TheControlBarShowsThePanelColour) {
  TColor& colour = FrontPanelColor();
  const TColor before = colour;
  Graf().resize(300, 200);
  panel.resize(600, 500);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  const QPoint between = Graf().mapTo(&panel, QPoint(280, 190)); // right of the last button
  for (const TColor shown : {RGB(0xFF, 0xFF, 0x80), RGB(0x20, 0x60, 0x20)}) {
    colour = shown;
    panel.update();
    EXPECT_EQ(panel.grab().toImage().pixelColor(between), ToQColor(shown));
  }
  colour = before;
}

// Views, limits, records and inscriptions from damaged files: drawn, decimated,
// zoomed and printed without an undefined conversion.
TEST_F(Recorder, ExtremeValuesFromFiles) {
  const double big = 2147483648.0, nan = std::nan(""), inf = HUGE_VAL;
  for (const double v : {big, -big, 1e308, -1e308, inf, -inf, nan, 0.0}) {
    TGrfData d = Graf().ToGrf();
    d.X0 = -v;
    d.X1 = v;
    d.YLow = v;
    d.YHigh = 2 * v;
    d.XLowLimit = v;
    d.YHighLimit = -v;
    d.Channels[0].Samples = {{0, v}, {v, 1}, {-v, v}, {1, 2}};
    d.Inscriptions = {{QStringLiteral("k"), v, -v, v, v}};
    Graf().TakeGrf(d);
    Graf().ZoomAll();
    Graf().Graf().ScrollStep();
    QImage image(Graf().size(), QImage::Format_RGB32);
    Graf().render(&image);
    QPainter painter(&image);
    const double s = Graf().Graf().PrintFitScale(image.size(), TPrintTarget::Preview);
    Graf().Graf().DrawTo(painter,
                         {TPrintTarget::Preview, s, Graf().Graf().PrintCentreOffset(image.size(), s), false});
  }
  // The same as input values, kept through a GRF file.
  Connect("111111");
  Start();
  for (const Extended v : {Extended(nan), Extended(inf), Extended(-inf), 1e308L, -1e308L, 1.0L}) {
    cells[2] = v;
    clock->Tick();
  }
  Levels(false, false);
  Graf().ZoomAll();
  QImage shown(Graf().size(), QImage::Format_RGB32);
  Graf().render(&shown);
  QTemporaryDir files;
  ASSERT_TRUE(Graf().SaveToFile(files.filePath("v.GRF")));
  TFPGraf copy;
  ASSERT_TRUE(copy.LoadFromFile(files.filePath("v.GRF")));
  ASSERT_EQ(copy.Channel(0).size(), 6u);
  EXPECT_TRUE(std::isnan(copy.Channel(0)[0].y));
  EXPECT_EQ(copy.Channel(0)[1].y, inf);
  EXPECT_EQ(copy.Channel(0)[3].y, 1e308);
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("x.ini"));
  for (const char* value : {"1e308", "-inf", "nan", "2147483648", "-2147483649"}) {
    for (const char* key : {"yRangeLow", "yRangeHigh", "TimebaseIndex"})
      ini.WriteString("P." + Graf().Caption(), QLatin1String(key), QLatin1String(value));
    ini.WriteString("P." + Graf().Caption(), QStringLiteral("yRangeUnit"), QStringLiteral("V"));
    ini.WriteString("P." + Graf().Caption(), QStringLiteral("Softscroll"), QStringLiteral("1"));
    ASSERT_TRUE(Graf().LoadState(ini, QStringLiteral("P"), false));
    EXPECT_GE(Graf().TimebaseIndex, 0);
    Start();
    clock->Tick(3);
    Levels(false, false);
    QImage image(Graf().size(), QImage::Format_RGB32);
    Graf().render(&image);
  }
}

// --- Record and settings ----------------------------------------------------------------------

QByteArray Record(TFP_Element& e) {
  TMemoryStream stream;
  TWriter writer(stream);
  e.SaveToStream(writer);
  return stream.Data();
}

// The unit is stored as Windows-1252 bytes, the GRF file holds only such text:
// what they can't hold is refused with a word, what they can is stored as before.
TEST_F(Recorder, TextOutsideWindows1252IsRefusedWhenEnteredOrSaved) {
  Messages messages;
  {
    TYRangeDlg dialog(Graf());
    dialog.Einheit->setText(QStringLiteral("kΩ"));
    dialog.done(QDialog::Accepted);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("kΩ")));
    EXPECT_EQ(Graf().Unit, "mV") << "nothing taken";
    dialog.Einheit->setText(QStringLiteral("µV"));
    dialog.done(QDialog::Accepted);
  }
  EXPECT_EQ(Graf().Unit, QStringLiteral("µV"));
  EXPECT_TRUE(Record(Graf()).contains(QByteArray("\x02\xB5V", 3)));
  QTemporaryDir dir;
  const QString path = dir.filePath("a.GRF");
  Graf().Graf().Headline = QStringLiteral("Messung in Ω");
  EXPECT_FALSE(Graf().SaveToFile(path));
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_EQ(messages.texts.size(), 2u);
  EXPECT_TRUE(messages.texts[1].contains(QStringLiteral("Messung in Ω")));
  Graf().Graf().Headline = QStringLiteral("Messung in µV");
  EXPECT_TRUE(Graf().SaveToFile(path));
  EXPECT_TRUE(ReadFileContents(path).contains("Messung in \xB5V"));
}

TEST_F(Recorder, RecordReopensIdentically) {
  Graf().TimebaseIndex = 4;
  Graf().YLow = -3;
  Graf().Unit = QStringLiteral("A");
  Graf().Graf().SoftScrollOn = false;
  const QByteArray bytes = Record(Graf());
  TDesign other;
  auto* copy = static_cast<TFPGraf*>(other.AddElement(QStringLiteral("TFPGraf")));
  TMemoryStream stream(bytes);
  TReader reader(stream);
  copy->LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_EQ(Record(*copy), bytes);
  EXPECT_EQ(copy->TimebaseIndex, 4);
  EXPECT_DOUBLE_EQ(copy->Dt, 0.02);
  EXPECT_FALSE(copy->Graf().SoftScrollOn);
  EXPECT_EQ(copy->Graf().UnitLabel()->text(), "A");
  // A version-2 record counts its time base from 100 ms.
  Graf().TimebaseIndex = 1;
  TMemoryStream old;
  {
    TWriter w(old);
    w.WriteInteger(1);
    w.WriteBoolean(false);
    const QByteArray own = Record(Graf()).mid(Record(Graf()).size() - 36);
    w.Write(own.constData(), own.size());
  }
  old.SetPosition(0);
  TReader oldReader(old);
  copy->LoadFromStream(oldReader, 2);
  EXPECT_EQ(copy->TimebaseIndex, 7);
}

TEST_F(Recorder, SettingsKeys) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("s.ini"));
  Graf().SetCaption(QStringLiteral("YT1"));
  Graf().TimebaseIndex = 12;
  Graf().Unit = QStringLiteral("bar");
  Graf().SaveState(ini, QStringLiteral("MainModul"));
  EXPECT_EQ(ini.ReadInteger("MainModul.YT1", "TimebaseIndex", -1), 12);
  EXPECT_EQ(ini.ReadString("MainModul.YT1", "yRangeUnit", ""), "bar");
  TDesign other;
  auto* copy = static_cast<TFPGraf*>(other.AddElement(QStringLiteral("TFPGraf")));
  copy->SetCaption(QStringLiteral("YT1"));
  EXPECT_TRUE(copy->LoadState(ini, QStringLiteral("MainModul"), true));
  EXPECT_EQ(copy->TimebaseIndex, 0) << "the test changes nothing";
  EXPECT_TRUE(copy->LoadState(ini, QStringLiteral("MainModul"), false));
  EXPECT_EQ(copy->TimebaseIndex, 12);
  EXPECT_DOUBLE_EQ(copy->Dt, 10);
  ini.DeleteKey("MainModul.YT1", "Softscroll");
  EXPECT_FALSE(copy->LoadState(ini, QStringLiteral("MainModul"), true));
  ini.WriteInteger("MainModul.YT1", "TimebaseIndex", 99);
  copy->LoadState(ini, QStringLiteral("MainModul"), false);
  EXPECT_EQ(copy->TimebaseIndex, TimebaseCount - 1);
}

// What the view shows: the x and y range of the plot area.
std::array<double, 4> View(const TFPGraf& graf) {
  const TRaster& r = *graf.Graf().Raster();
  return {double(r.x0), double(r.x1), double(r.yLow), double(r.yHigh)};
}

// A settings file with the time base the records were taken at changes neither
// the records nor the view, and a recording goes on. That holds too when the
// dialog has chosen another time base for the next start.
TEST_F(Recorder, SettingsFileWithTheRecordsTimeBaseKeepsThem) {
  QTemporaryDir dir;
  const QString path = dir.filePath("own.EST");
  Graf().SetCaption(QStringLiteral("YT1"));
  Graf().TimebaseIndex = 6; // 0.1 s
  struct Case {
    bool recording;
    int chosen; // in the dialog after the recording
  };
  for (const Case c : {Case{true, 6}, Case{false, 6}, Case{false, 3}}) {
    Start();
    clock->Tick(500);
    panel.SaveSettings(path, QStringLiteral("/lab/motor.prj"));
    if (!c.recording) {
      Levels(false, false);
      TYRangeDlg dialog(Graf());
      dialog.CB_Timebase->setCurrentIndex(c.chosen);
      dialog.done(QDialog::Accepted);
    }
    const std::array<double, 4> view = View(Graf());
    Messages messages;
    ASSERT_TRUE(panel.LoadSettings(path));
    EXPECT_TRUE(messages.texts.isEmpty()) << c.chosen;
    EXPECT_EQ(rec.Recording(), c.recording);
    EXPECT_EQ(Graf().TimebaseIndex, 6);
    EXPECT_EQ(Graf().Channel(0).size(), 500u) << c.chosen;
    EXPECT_EQ(View(Graf()), view) << c.chosen;
    clock->Tick();
    ASSERT_EQ(Graf().Channel(0).size(), c.recording ? 501u : 500u);
    EXPECT_DOUBLE_EQ(Graf().Channel(0).back().t, c.recording ? 50.0 : 49.9) << "the time axis runs on";
    Levels(false, false);
  }
}

// Another time base would end the recording: that part of the file is refused
// with the word the recorder gives for what it can't do while recording; the
// range, unit and soft scrolling and the other elements still load.
TEST_F(Recorder, SettingsFileWithAnotherTimeBaseIsRefusedWhileRecording) {
  QTemporaryDir dir;
  const QString path = dir.filePath("other.EST");
  Graf().SetCaption(QStringLiteral("YT1"));
  auto* stopped = static_cast<TFPGraf*>(design.AddElement(QStringLiteral("TFPGraf")));
  stopped->SetCaption(QStringLiteral("YT2"));
  panel.SaveSettings(path, QStringLiteral("/lab/motor.prj"));
  {
    TIniFile ini(path);
    ini.WriteInteger("MainModul.YT1", "TimebaseIndex", 3);
    ini.WriteFloat("MainModul.YT1", "yRangeHigh", 5);
    ini.WriteString("MainModul.YT1", "yRangeUnit", "V");
    ini.WriteBool("MainModul.YT1", "Softscroll", false);
    ini.WriteInteger("MainModul.YT2", "TimebaseIndex", 9);
    ini.UpdateFile();
  }
  Graf().TimebaseIndex = 6;
  Start();
  clock->Tick(50);
  Messages messages;
  Graf().ZoomAll();
  ASSERT_EQ(messages.texts.size(), 1);
  const QString refusal = messages.texts.takeFirst();
  const TRaster& r = *Graf().Graf().Raster();
  const double x0 = double(r.x0), x1 = double(r.x1);

  ASSERT_TRUE(panel.LoadSettings(path));
  EXPECT_EQ(messages.texts, QStringList{refusal});
  EXPECT_TRUE(rec.Recording());
  EXPECT_EQ(Graf().TimebaseIndex, 6);
  EXPECT_EQ(clock->period, 100);
  EXPECT_EQ(Graf().Channel(0).size(), 50u);
  EXPECT_DOUBLE_EQ(double(r.x0), x0);
  EXPECT_DOUBLE_EQ(double(r.x1), x1);
  EXPECT_DOUBLE_EQ(double(r.yHigh), 5);
  EXPECT_EQ(Graf().Graf().UnitLabel()->text(), "V");
  EXPECT_FALSE(Graf().Graf().SoftScrollOn);
  EXPECT_EQ(stopped->TimebaseIndex, 9);
  EXPECT_DOUBLE_EQ(stopped->Dt, 1);
  clock->Tick();
  ASSERT_EQ(Graf().Channel(0).size(), 51u);
  EXPECT_DOUBLE_EQ(Graf().Channel(0).back().t, 5.0);
}

// A time base chosen after recording is for the next start: the file names the
// one the records were taken with, and the recording shows after loading as it
// did before saving.
TEST_F(Recorder, ATimeBaseChosenAfterRecordingLeavesTheSavedRecordingAsShown) {
  Start(); // 1 ms
  clock->Tick(5000);
  Levels(false, false);
  Graf().ZoomAll();
  {
    TYRangeDlg dialog(Graf());
    dialog.CB_Timebase->setCurrentIndex(9); // 1 s
    dialog.done(QDialog::Accepted);
  }
  ASSERT_EQ(Graf().TimebaseIndex, 9);
  const size_t shown = Graf().Graf().Curves()[0]->Points.size();
  ASSERT_GT(shown, 100u);
  QTemporaryDir dir;
  const QString path = dir.filePath("a.GRF");
  ASSERT_TRUE(Graf().SaveToFile(path));
  TDesign other;
  auto* copy = static_cast<TFPGraf*>(other.AddElement(QStringLiteral("TFPGraf")));
  ASSERT_TRUE(copy->LoadFromFile(path));
  EXPECT_EQ(copy->TimebaseIndex, 0);
  EXPECT_DOUBLE_EQ(copy->Dt, 0.001);
  EXPECT_EQ(View(*copy), View(Graf()));
  EXPECT_EQ(copy->Graf().Curves()[0]->Points.size(), shown);
}

} // namespace

// The run loop through the main window: starting, the step rate in the status
// line, ticks derived from the clock, stop and close requests that end the run
// once, and the editor locked while it runs.
#include "app/mainwindow.h"

#include "app/boardview.h"
#include "app/registration.h"
#include "components/bt_gates.h"
#include "controls/ctlspeedbtn.h"
#include "controls/ctltimerpool.h"
#include "controls/hintbox.h"
#include "core/circuit_fixture.h"
#include "core/frontlink.h"
#include "core/globals.h"
#include "core/sprachen.h"
#include "fake_clock.h"
#include "fake_timer_service.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/frontplatte.h"
#include "hardware/bt_hardware.h"
#include "hardware/iointerface.h"
#include "instruments/fp_graf.h"
#include "instruments/grf.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "run_during.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

// Counts what the run does to it; its tick may fail.
class TRunProbe final : public TGrundBT {
public:
  TRunProbe() {
    SetInputCount(1);
    SetOutputCount(1);
    WantsTick = true;
  }
  const char* ClassName() const override { return "TRunProbe"; }
  void Calculate() override { SetOutputBool(0, !GetInputBool(0)); }
  void Tick() override {
    ++Ticks;
    if (FailTick) throw std::runtime_error("probe tick failed");
  }
  void SimStop() override { ++Stops; }
  int Ticks = 0, Stops = 0;
  bool FailTick = false;
};

// Lets the clock's time pass in every step, as the circuit's own work or what
// it waits for takes it: StepMs with the program running on, and once, asked for,
// a stop of the whole program (StopMs) or a busy machine's wait for a processor
// (BusyMs) that kept the hold watch's thread from beating.
class TTimedStep final : public TGrundBT {
public:
  explicit TTimedStep(WatchedClock& clock) : clock_(clock) {}
  const char* ClassName() const override { return "TTimedStep"; }
  void Calculate() override {
    clock_.Run(StepMs);
    const int64_t busy = std::exchange(BusyMs, 0);
    clock_.Stop(std::exchange(StopMs, 0) + busy);
    clock_.waited += busy;
    clock_.Beat(); // the watch's thread, first as the program goes on
  }
  int64_t StepMs = 0, StopMs = 0, BusyMs = 0;

private:
  WatchedClock& clock_;
};

// A device group that waits in every step, as a power supply's status query
// does, or `waits` times, as a shift module does for its bits: the circuit steps
// on through each wait. Counts the waits that ended before their time. The
// manual clock's waits take no real time, but a real device's step does, at
// least its waits' time: the millisecond it takes here is more than the run
// loop lets pass between two looks at the events, however fast the machine.
class TWaitingGroup final : public TIOPort {
public:
  TWaitingGroup(double ms, int waits) : ms_(ms), waits_(waits) {}
  void MachEsJetzt() override {
    for (int k = 0; k < waits_; ++k) {
      const int64_t at = Clock().Counter();
      WaitMs(*this, ms_);
      cutShort += double(Clock().Counter() - at) * 1000 < ms_ * double(Clock().Frequency());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int cutShort = 0;

private:
  double ms_;
  int waits_;
};

class TWaitingDevice final : public TIOInterface {
public:
  explicit TWaitingDevice(double ms, int waits = 1) {
    Ports.push_back(std::make_unique<TWaitingGroup>(ms, waits));
  }
  const char* ClassName() const override { return "TWaitingDevice"; }
  TWaitingGroup& Group() { return static_cast<TWaitingGroup&>(*Ports.front()); }
};

class RunLoopTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    Language = 0;
    QLocale::setDefault(QLocale::c());
    previousMessage_ = SetMessageDlgHandler([this](const TMessageRequest& r) {
      messages.push_back(r.Text);
      return answer;
    });
  }
  void TearDown() override {
    window.reset();
    SetClock(nullptr);
    SetTimerService(nullptr);
    SetMessageDlgHandler(previousMessage_);
  }

  TForm1& Start(QStringList arguments = {}) {
    window = std::make_unique<TForm1>(TStartOptions{dir.filePath("tessovar30"), arguments, false});
    EXPECT_TRUE(window->ShowAndStart());
    return *window;
  }
  // The window with a manual clock and timer.
  TForm1& StartWithManualTime() {
    SetClock(&clock);
    SetTimerService(&service);
    return Start();
  }

  const GlobalsScope globals;
  QTemporaryDir dir;
  WatchedClock clock;
  FakeTimerService service;
  std::unique_ptr<TForm1> window;
  QStringList messages;
  int answer = mrNo; // to every message box

private:
  TMessageDlgFn previousMessage_;
};

// kHz with the locale's decimal separator and never a group separator.
TEST(RateText, HzBelowTenThousandElseKilohertz) {
  const QLocale previous;
  struct Case {
    int steps;
    const char* english;
    const char* german;
  };
  const Case cases[] = {{0, "0 Hz", "0 Hz"},
                        {57, "57 Hz", "57 Hz"},
                        {9999, "9999 Hz", "9999 Hz"},
                        {10000, "10.0 kHz", "10,0 kHz"},
                        {12345, "12.3 kHz", "12,3 kHz"},
                        {7131400, "7131.4 kHz", "7131,4 kHz"},
                        {1234567, "1234.6 kHz", "1234,6 kHz"}};
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(RateText(c.steps), QLatin1String(c.english)) << c.steps;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(RateText(c.steps), QLatin1String(c.german)) << c.steps;
  }
  QLocale::setDefault(previous);
}

TEST_F(RunLoopTest, TenGateProjectRunsShowsItsRateStopsAndCloses) {
  RegisterStreamClasses();
  {
    TPlatine board;
    TIOBauteil* previous = nullptr;
    for (int i = 0; i < 10; ++i) {
      TIOBauteil& gate = i % 2 ? static_cast<TIOBauteil&>(Place<TBTAnd>(board, 300 + 400 * i, 300))
                               : static_cast<TIOBauteil&>(Place<TBTInverter>(board, 300 + 400 * i, 300));
      if (previous) Wire(board, previous->Outputs[0], gate.Inputs[0]);
      previous = &gate;
    }
    SaveProjectFile(dir.filePath("gates.prj"), board, TFrontPanelRecord());
  }
  TForm1& form = Start({dir.filePath("gates.prj")});
  int gates = 0;
  for (const auto& o : form.RootBoard().Objects)
    gates += dynamic_cast<TIOBauteil*>(o.get()) != nullptr;
  ASSERT_EQ(gates, 10);

  QString seen;
  QTimer poll;
  QDeadlineTimer deadline(20000);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (form.StatusText().endsWith("Hz") || deadline.hasExpired()) {
      seen = form.StatusText();
      form.SB_StopClick();
    }
  });
  poll.start(10);
  form.StartSimulation();
  poll.stop();
  EXPECT_TRUE(seen.endsWith(" Hz") || seen.endsWith(" kHz")) << seen.toStdString();
  EXPECT_FALSE(SimRunning);
  EXPECT_TRUE(form.StatusText().isEmpty());
  EXPECT_TRUE(form.close());
  EXPECT_EQ(messages.size(), 1); // the save question
}

TEST_F(RunLoopTest, TwentyTicksFollowOneSecondOfTheClockHoweverLateTheyArrive) {
  TForm1& form = StartWithManualTime();
  auto& probe = Place<TRunProbe>(form.RootBoard(), 300, 300);
  QString status;
  int stepsAtTick = -1;
  DuringRun(&form, [&] {
    // One late timer message a whole second after the start: twenty ticks are due.
    stepsAtTick = form.RootBoard().StepCounter;
    clock.now += 1000;
    service.Fire(service.lastId);
    status = form.StatusText();
    form.SB_StopClick();
  });
  form.StartSimulation();
  EXPECT_EQ(probe.Ticks, 20);
  EXPECT_EQ(status, RateText(stepsAtTick));
  EXPECT_EQ(form.RootBoard().StepRate, stepsAtTick);
}

// Events come in at the 17-step cadence; a call soon after the last one may be
// skipped, so the loop may let a few 17-step marks pass.
TEST_F(RunLoopTest, EventsComeInAtTheSeventeenStepCadence) {
  TForm1& form = StartWithManualTime(); // no tick resets the step count meanwhile
  Place<TRunProbe>(form.RootBoard(), 300, 300);
  std::vector<int> seenAt;
  std::function<void()> look = [&] {
    seenAt.push_back(form.RootBoard().StepCounter);
    if (seenAt.size() < 3)
      DuringRun(&form, look);
    else
      form.SB_StopClick();
  };
  DuringRun(&form, look);
  form.StartSimulation();
  ASSERT_EQ(seenAt.size(), 3u);
  EXPECT_EQ(seenAt[0], 17) << "the first mark lets events in";
  for (size_t k = 0; k < seenAt.size(); ++k)
    EXPECT_EQ(seenAt[k] % 17, 0) << seenAt[k];
  EXPECT_TRUE(std::adjacent_find(seenAt.begin(), seenAt.end(), std::greater_equal<>()) == seenAt.end());
}

// The Schreiber example records its sine every 20 ms. Its Save dialog is held
// open for 16 s over the run, with the recorder's timer waking up inside the
// dialog's own event loop as the real one does: the recording gets the one
// sample the pause began in, and its time goes on from there. So also where a
// timer opens the dialog inside a device's wait, through which the circuit
// otherwise steps on.
TEST_F(RunLoopTest, AWindowHeldOpenOverTheRunAddsNoCopiesToTheRecording) {
  for (const bool insideWait : {false, true}) {
    SCOPED_TRACE(insideWait ? "opened inside a device's wait" : "opened where the run loop lets events in");
    TForm1& form = StartWithManualTime();
    ASSERT_TRUE(form.OpenProject(QStringLiteral(KESTRA_EXAMPLES_DIR "/Schreiber.prj")));
    auto& recorder = *static_cast<TFPGraf*>(TFrontplatte::Instance()->RootDesign().Elements().front());
    // Its waits end as the samples let the clock's time pass.
    if (insideWait)
      Place<TBTHardware>(form.RootBoard(), 9500, 9500).SetDevice(std::make_unique<TWaitingDevice>(50));
    const auto sampleEvent = [&]() -> uint32_t {
      for (uint32_t id : service.live)
        if (service.periods[id] == uint32_t(SampleWakeMs(20))) return id;
      return 0;
    };
    const auto sample = [&] {
      clock.Run(20);
      service.Fire(sampleEvent());
    };
    const QString saved = dir.filePath("held.GRF");
    const TFileDlgFn previous = SetFileDlgHandler([&](const TFileDialogRequest&, bool) {
      for (int k = 0; k < 800; ++k)
        sample();
      return saved;
    });
    const std::function<void()> pump = CoreHooks().ProcessMessages;
    int waiting = 0;
    CoreHooks().ProcessMessages = [&] {
      ++waiting;
      pump();
      --waiting;
    };
    int samples = 0;
    int32_t steppedTo = -1;
    std::function<void()> body = [&] {
      // The power-on reset starts the recording a few steps in; a wait lets events
      // in more than once a step; the dialog waits for a timer inside a wait.
      const int32_t step = form.RootBoard().StepCounter;
      if (sampleEvent() == 0 || step == steppedTo || (samples == 10 && insideWait && waiting == 0)) {
        DuringRun(&form, body);
        return;
      }
      steppedTo = step;
      if (samples == 10) {
        recorder.Button(7)->click();
      } else if (samples == 20) {
        form.SB_StopClick();
        clock.Run(50); // the wait at hand ends in its time
      } else {
        sample();
      }
      ++samples;
      if (SimRunning) DuringRun(&form, body);
    };
    DuringRun(&form, body);
    form.StartSimulation();
    CoreHooks().ProcessMessages = pump;
    SetFileDlgHandler(previous);
    const auto& records = recorder.Channel(0);
    ASSERT_EQ(records.size(), 20u);
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_DOUBLE_EQ(records[i].t, 0.02 * double(i));
      if (i > 0) {
        EXPECT_NE(records[i].y, records[i - 1].y) << i;
      }
    }
    EXPECT_EQ(ReadGrf(ReadFileContents(saved)).Channels[0].Samples.size(), 11u) << "as far as it went";
    window.reset();
  }
}

// The Schreiber example recorded at 1 ms, the whole program stopped for 2 s four
// times (kill -STOP, a debugger): the stops take no time of the recording and
// add no copies, and the time axis goes on from there. Slow steps, and a busy
// machine that kept the hold watch's thread waiting for a processor, are no hold.
TEST_F(RunLoopTest, AStopOfTheWholeProgramAddsNoCopiesToTheRecording) {
  TForm1& form = StartWithManualTime();
  ASSERT_TRUE(form.OpenProject(QStringLiteral(KESTRA_EXAMPLES_DIR "/Schreiber.prj")));
  auto& recorder = *static_cast<TFPGraf*>(TFrontplatte::Instance()->RootDesign().Elements().front());
  recorder.TimebaseIndex = 0; // 1 ms
  auto& timed = Place<TTimedStep>(form.RootBoard(), 9000, 9000, clock);
  const auto sampleEvent = [&]() -> uint32_t {
    for (uint32_t id : service.live)
      if (service.periods[id] == 1) return id;
    return 0;
  };
  // Each call from inside the run lets 1 ms pass and wakes the recorder; the
  // first that finds it recording calls `first`, then each calls `next`.
  const auto record = [&](std::function<void()> first, std::function<void(int)> next) {
    int samples = 0;
    std::function<void()> body = [&] {
      if (sampleEvent() != 0) {
        clock.Run(1);
        service.Fire(sampleEvent());
        if (samples++ == 0)
          first();
        else
          next(samples);
      }
      if (SimRunning) DuringRun(&form, body);
    };
    DuringRun(&form, body);
    form.StartSimulation();
  };
  constexpr int Stops = 4, Between = 50;
  int stops = 0;
  record([] {},
         [&](int samples) {
           if (samples % Between != 0) return;
           if (stops == Stops) {
             form.SB_StopClick();
           } else {
             timed.StopMs = 2000;
             ++stops;
           }
         });
  const auto& records = recorder.Channel(0);
  ASSERT_EQ(records.size(), size_t((Stops + 1) * Between));
  int copies = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_DOUBLE_EQ(records[i].t, 0.001 * double(i));
    copies += i > 0 && records[i].y == records[i - 1].y;
  }
  EXPECT_EQ(copies, 0);

  struct NoHold {
    const char* what;
    int64_t stepMs, busyMs;
  };
  for (const NoHold& c : {NoHold{"2 ms steps", 2, 0}, NoHold{"busy machine", 0, 500}}) {
    SCOPED_TRACE(c.what);
    timed.StepMs = c.stepMs;
    int64_t firstAt = 0;
    size_t firstRecords = 0;
    record(
        [&] {
          firstAt = clock.now;
          firstRecords = records.size();
        },
        [&](int samples) {
          if (clock.now - firstAt >= 2000)
            form.SB_StopClick();
          else if (samples % 10 == 0)
            timed.BusyMs = c.busyMs;
        });
    const double recorded = 0.001 * double(records.size() - firstRecords),
                 passed = 0.001 * double(clock.now - firstAt);
    EXPECT_NEAR(recorded, passed, 0.02 * passed);
  }
}

// The Schreiber example recorded beside a device group that waits in every step,
// the circuit stepping on through each wait, and with steps that compute or are
// blocked in a transfer: all of it is the recording's time, as the clock tells it.
TEST_F(RunLoopTest, ARecordingKeepsTheClocksTimeThroughADevicesWaitsAndSlowSteps) {
  struct Case {
    const char* what;
    double waitMs;
    int64_t stepMs;
    int timebase; // 10 ms, 100 ms, 1 ms
  };
  const Case cases[] = {{"150 ms waits, recorded at 10 ms", 150, 1, 3},
                        {"150 ms waits, recorded at 100 ms", 150, 1, 6},
                        {"30 ms waits, recorded at 1 ms", 30, 1, 0},
                        {"every step computing, or blocked in a transfer, for 30 ms, at 10 ms", 0, 30, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm1& form = StartWithManualTime();
    ASSERT_TRUE(form.OpenProject(QStringLiteral(KESTRA_EXAMPLES_DIR "/Schreiber.prj")));
    auto& recorder = *static_cast<TFPGraf*>(TFrontplatte::Instance()->RootDesign().Elements().front());
    recorder.TimebaseIndex = c.timebase;
    const uint32_t periodMs = uint32_t(RecorderTimebase(c.timebase) * 1000 + 0.5);
    Place<TTimedStep>(form.RootBoard(), 9000, 9000, clock).StepMs = c.stepMs;
    if (c.waitMs > 0)
      Place<TBTHardware>(form.RootBoard(), 9500, 9500).SetDevice(std::make_unique<TWaitingDevice>(c.waitMs));
    const auto& records = recorder.Channel(0);
    // The recorder wakes whenever events come in, in the run loop or inside a
    // device's wait; from its first record on, 200 intervals of the clock's time.
    int64_t firstAt = -1, lastAt = 0;
    size_t firstRecords = 0, lastRecords = 0;
    std::function<void()> body = [&] {
      for (uint32_t id : service.live)
        if (service.periods[id] == uint32_t(SampleWakeMs(int(periodMs)))) service.Fire(id);
      if (firstAt < 0 && !records.empty()) {
        firstAt = clock.now;
        firstRecords = records.size();
      } else if (firstAt >= 0 && clock.now - firstAt >= 200 * int64_t(periodMs)) {
        lastAt = clock.now;
        lastRecords = records.size();
        form.SB_StopClick();
        return;
      }
      DuringRun(&form, body);
    };
    DuringRun(&form, body);
    form.StartSimulation();
    ASSERT_GT(lastAt, firstAt);
    const double recorded = double(lastRecords - firstRecords) * periodMs, passed = double(lastAt - firstAt);
    EXPECT_NEAR(recorded, passed, 0.02 * passed);
    window.reset();
  }
}

// Beside a device that waits in every step, the circuit stepping on through each
// wait, every way the user stops ends the run (or the recording) after the step
// at hand, as without the device, and each of the device's waits runs to its end. The user's
// input comes in only where the run loop lets it in: a device's wait lets events
// in without it.
TEST_F(RunLoopTest, TheUserStopsARunBesideADeviceThatWaitsInEveryStep) {
  struct Device {
    const char* what;
    double waitMs;
    int waits;
  };
  const Device devices[] = {
      {"power supply, 150 ms", 150, 1}, {"meter, 75 ms", 75, 1}, {"shift module, 1 ms bits", 1, 12}};
  struct Stop {
    const char* what;
    std::function<void(TForm1&, TFPGraf&)> give;
    bool endsTheRun;
  };
  const Stop stops[] = {
      {"Escape",
       [](TForm1& form, TFPGraf&) {
         QApplication::setActiveWindow(&form);
         QTest::keyClick(&form, Qt::Key_Escape);
       },
       true},
      {"Escape on the front panel",
       [](TForm1&, TFPGraf&) { QTest::keyClick(TFrontplatte::Instance(), Qt::Key_Escape); }, true},
      {"the Stop button",
       [](TForm1& form, TFPGraf&) {
         QTest::mouseClick(form.findChild<TCtlSpeedButton*>("SB_Stop"), Qt::LeftButton, {}, QPoint(3, 3));
       },
       true},
      {"closing the window", [](TForm1& form, TFPGraf&) { form.close(); }, true},
      {"closing the front panel", [](TForm1&, TFPGraf&) { TFrontplatte::Instance()->close(); }, true},
      {"the recorder's Stop", [](TForm1&, TFPGraf& recorder) { recorder.Button(2)->click(); }, false},
  };
  for (const Device& d : devices)
    for (const Stop& stop : stops) {
      SCOPED_TRACE(std::string(d.what) + ", " + stop.what);
      TForm1& form = StartWithManualTime();
      ASSERT_TRUE(form.OpenProject(QStringLiteral(KESTRA_EXAMPLES_DIR "/Schreiber.prj")));
      auto& recorder = *static_cast<TFPGraf*>(TFrontplatte::Instance()->RootDesign().Elements().front());
      Place<TTimedStep>(form.RootBoard(), 9000, 9000, clock).StepMs = 1;
      auto device = std::make_unique<TWaitingDevice>(d.waitMs, d.waits);
      TWaitingGroup& group = device->Group();
      Place<TBTHardware>(form.RootBoard(), 9500, 9500).SetDevice(std::move(device));
      int insideWait = 0;
      const std::function<void()> pump = CoreHooks().ProcessMessages;
      CoreHooks().ProcessMessages = [&] {
        ++insideWait;
        pump();
        --insideWait;
      };
      // The user's input waits for the run loop to let it in.
      std::function<void()> user = [&] {
        if (insideWait > 0)
          QTimer::singleShot(0, &form, user);
        else if (SimRunning)
          stop.give(form, recorder);
      };
      // Two seconds into the recording the user stops; what goes on 20 s more is ended here.
      int64_t startAt = -1, givenAt = -1, doneAt = -1;
      std::function<void()> watch = [&] {
        if (startAt < 0) startAt = clock.now;
        if (givenAt < 0 && clock.now - startAt >= 2000 && recorder.Running()) {
          givenAt = clock.now;
          QTimer::singleShot(0, &form, user);
        }
        if (givenAt >= 0 && doneAt < 0 && !recorder.Running()) doneAt = clock.now;
        if (doneAt >= 0 || (givenAt >= 0 && clock.now - givenAt > 20000)) {
          form.SB_StopClick();
          return;
        }
        DuringRun(&form, watch);
      };
      DuringRun(&form, watch);
      form.StartSimulation();
      if (stop.endsTheRun) doneAt = clock.now;
      EXPECT_GE(givenAt, 0);
      // The step at hand, its waits and the circuit's step, and at most the next:
      // the real time between two looks at the events may not have passed yet,
      // as the manual clock runs much faster than it.
      EXPECT_LE(doneAt - givenAt, 2 * (d.waitMs * d.waits + 1));
      EXPECT_EQ(group.cutShort, 0);
      window.reset();
    }
}

TEST_F(RunLoopTest, StopAndCloseOnlyRequestTheEndAndTheTeardownRunsOnce) {
  TForm1& form = StartWithManualTime();
  auto& probe = Place<TRunProbe>(form.RootBoard(), 300, 300);
  int stopsWhenRequested = -1;
  bool runningAfterClose = true;
  DuringRun(&form, [&] {
    form.SB_StopClick();
    form.FrontPanelStopRequest();
    runningAfterClose = form.close(); // refused while the loop is still inside its step
    stopsWhenRequested = probe.Stops;
  });
  form.StartSimulation();
  EXPECT_FALSE(runningAfterClose);
  EXPECT_EQ(stopsWhenRequested, 0);
  EXPECT_EQ(probe.Stops, 1);
  EXPECT_EQ(messages.size(), 1) << "the save question came before the run ended";
  // The close that was asked for follows from the event loop, without a second question.
  QDeadlineTimer deadline(5000);
  while (form.isVisible() && !deadline.hasExpired())
    QCoreApplication::processEvents();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(messages.size(), 1);
}

// Closing while running asks first: Cancel keeps the run going; Yes or No ends
// it, and Yes saves the circuit once it has stopped.
TEST_F(RunLoopTest, ClosingWhileRunningAsksBeforeTheRunEndsAndCancelKeepsIt) {
  for (const int closeAnswer : {mrNo, mrYes}) {
    TForm1& form = StartWithManualTime();
    auto& probe = Place<TRunProbe>(form.RootBoard(), 300, 300);
    const QString project = dir.filePath("p.prj");
    ASSERT_TRUE(form.SaveProject(project));
    QFile::remove(project);
    messages.clear();
    bool closedOnCancel = true, runningAfterCancel = false;
    int stopsAfterCancel = -1;
    DuringRun(&form, [&] {
      answer = mrCancel;
      closedOnCancel = form.close();
      runningAfterCancel = SimRunning;
      stopsAfterCancel = probe.Stops;
      DuringRun(&form, [&] {
        answer = closeAnswer;
        form.close();
      });
    });
    form.StartSimulation();
    EXPECT_FALSE(closedOnCancel);
    EXPECT_TRUE(runningAfterCancel);
    EXPECT_EQ(stopsAfterCancel, 0);
    EXPECT_EQ(probe.Stops, 1);
    QDeadlineTimer deadline(5000);
    while (form.isVisible() && !deadline.hasExpired())
      QCoreApplication::processEvents();
    EXPECT_FALSE(form.isVisible()) << closeAnswer;
    EXPECT_EQ(messages.size(), 2) << "one question per close";
    EXPECT_EQ(QFile::exists(project), closeAnswer == mrYes);
    window.reset();
    answer = mrNo;
  }
}

TEST_F(RunLoopTest, EditingKeysActOnlyWhileNotRunning) {
  RegisterClass<TRunProbe>();
  TForm1& form = StartWithManualTime();
  QApplication::setActiveWindow(&form);
  Place<TRunProbe>(form.RootBoard(), 300, 300);
  Place<TRunProbe>(form.RootBoard(), 900, 300);
  const int objects = form.RootBoard().Count();
  QTest::keyClick(&form, Qt::Key_A, Qt::ControlModifier); // select all
  QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier); // so that paste has something
  ASSERT_EQ(form.RootBoard().Count(), objects);

  int during = -1;
  DuringRun(&form, [&] {
    for (auto& o : form.RootBoard().Objects)
      o->SetSelected(true); // the start deselected them
    for (auto [key, modifiers] : {std::pair{Qt::Key_Delete, Qt::NoModifier},
                                  {Qt::Key_X, Qt::ControlModifier},
                                  {Qt::Key_V, Qt::ControlModifier},
                                  {Qt::Key_D, Qt::ControlModifier}})
      QTest::keyClick(&form, key, modifiers);
    during = form.RootBoard().Count();
    form.SB_StopClick();
  });
  form.StartSimulation();
  EXPECT_EQ(during, objects);

  // The front panel came up with the run; the user goes back to the board.
  form.activateWindow();
  QApplication::setActiveWindow(&form);
  // The start deselected everything.
  QTest::keyClick(&form, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier); // duplicate
  EXPECT_EQ(form.RootBoard().Count(), 2 * objects);
  QTest::keyClick(&form, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&form, Qt::Key_Delete);
  EXPECT_EQ(form.RootBoard().Count(), 0);
}

// The main menu's shortcuts that act from the panel's window are locked with
// the menus during a run, as in the editor, and act again after it.
TEST_F(RunLoopTest, TheMenusShortcutsOfThePanelAreLockedDuringARun) {
  RegisterClass<TRunProbe>();
  TForm1& form = StartWithManualTime();
  Place<TRunProbe>(form.RootBoard(), 300, 300);
  const QString project = dir.filePath("panel.prj");
  ASSERT_TRUE(form.SaveProject(project));
  ASSERT_TRUE(QFile::remove(project));
  TFrontplatte& panel = *TFrontplatte::Instance();
  panel.show();
  const int pages = panel.Tabs().count();
  const auto type = [&](QKeyCombination key) {
    QApplication::setActiveWindow(&panel);
    QTest::keyClick(&panel, key.key(), key.keyboardModifiers());
  };

  int pagesDuring = -1;
  bool savedDuring = true;
  DuringRun(&form, [&] {
    type(Qt::CTRL | Qt::Key_O);
    type(Qt::CTRL | Qt::Key_S);
    pagesDuring = panel.Tabs().count();
    savedDuring = QFile::exists(project);
    form.SB_StopClick();
  });
  form.StartSimulation();
  EXPECT_EQ(pagesDuring, pages) << "a page was added during the run";
  EXPECT_FALSE(savedDuring) << "the project was saved during the run";

  type(Qt::CTRL | Qt::Key_O);
  EXPECT_EQ(panel.Tabs().count(), pages + 1);
  type(Qt::CTRL | Qt::Key_S);
  EXPECT_TRUE(QFile::exists(project));
}

TEST_F(RunLoopTest, ClickingStartOnlyArmsAndTheNextMoveStarts) {
  TForm1& form = StartWithManualTime();
  auto* button = form.findChild<TCtlSpeedButton*>("SB_Start");
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, 3));
  QCoreApplication::processEvents();
  EXPECT_FALSE(SimRunning);
  EXPECT_TRUE(button->Pressed());

  bool ran = false;
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), button->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &move);
  DuringRun(&form, [&] {
    ran = SimRunning;
    form.SB_StopClick();
  });
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(SimRunning);
}

TEST_F(RunLoopTest, TheRunPanelShowsTheRunAndItsStopButtonEndsIt) {
  TForm1& form = StartWithManualTime();
  auto button = [&](const char* name) { return form.findChild<TCtlSpeedButton*>(name); };
  bool startDown = false, stopDown = true, modesEnabled = true, stoppedByButton = false;
  DuringRun(&form, [&] {
    startDown = button("SB_Start")->Pressed();
    stopDown = button("SB_Stop")->Pressed();
    modesEnabled = button("StandardBtn")->isEnabled() || button("LineBtn")->isEnabled() ||
                   button("ZoomBtn")->isEnabled();
    QTest::mouseClick(button("SB_Stop"), Qt::LeftButton, {}, QPoint(3, 3));
    stoppedByButton = !SimRunning;
    form.SB_StopClick();
  });
  form.StartSimulation();
  EXPECT_TRUE(startDown);
  EXPECT_FALSE(stopDown);
  EXPECT_FALSE(modesEnabled);
  EXPECT_TRUE(stoppedByButton);
  EXPECT_FALSE(button("SB_Start")->Pressed());
  EXPECT_TRUE(button("SB_Stop")->Pressed());
  EXPECT_TRUE(button("StandardBtn")->isEnabled());
}

TEST_F(RunLoopTest, AFailingControlTimerIsShownOnceWhileTheWindowLives) {
  StartWithManualTime();
  TCtlTimerPool pool(nullptr, 100);
  pool.Add(1, 100, [](TCtlTimerPool*) { throw std::runtime_error("leave check failed"); });
  service.Fire(service.lastId);
  service.Fire(service.lastId);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("leave check failed"));
  window.reset();
  service.Fire(service.lastId); // the window's handler went with it
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(RunLoopTest, AFailingTickEndsTheRunAndIsReportedOnce) {
  TForm1& form = StartWithManualTime();
  auto& probe = Place<TRunProbe>(form.RootBoard(), 300, 300);
  probe.FailTick = true;
  DuringRun(&form, [&] {
    clock.now += 1000;
    service.Fire(service.lastId);
    service.Fire(service.lastId); // a message that was already on its way
  });
  form.StartSimulation();
  EXPECT_FALSE(SimRunning);
  EXPECT_EQ(probe.Ticks, 1);
  EXPECT_EQ(probe.Stops, 1);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("probe tick failed"));
}

TEST_F(RunLoopTest, WhileRunningTheMouseOnTheBoardOnlyZoomsAndLeavingKeepsHintAndBand) {
  TForm1& form = StartWithManualTime();
  Place<TRunProbe>(form.RootBoard(), 300, 300);
  auto* hint = form.findChild<QWidget*>("HintBox");
  auto* boards = form.findChild<QStackedWidget*>("PlatineScrollbox");
  auto* menu = form.findChild<QMenu*>("BauteilMenu");
  ASSERT_TRUE(hint && boards && menu);
  auto press = [&](Qt::MouseButton button) {
    QWidget* viewport = form.CurrentView().viewport();
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)),
                      button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
  };
  QEvent leave(QEvent::Leave);
  bool band = false, hintShown = false, menuShown = true;
  double zoomBefore = 0, zoomAfter = 0;
  DuringRun(&form, [&] {
    zoomBefore = form.CurrentView().Zoom();
    press(Qt::RightButton); // no context menu while running: zoom out
    zoomAfter = form.CurrentView().Zoom();
    menuShown = menu->isVisible();
    press(Qt::LeftButton);
    CoreHooks().ShowHint(QStringLiteral("E0"));
    QCoreApplication::sendEvent(boards, &leave);
    band = form.CurrentBoard().RubberBand != nullptr;
    hintShown = hint->isVisible();
    form.SB_StopClick();
  });
  form.StartSimulation();
  EXPECT_FALSE(menuShown);
  EXPECT_DOUBLE_EQ(zoomAfter, std::max(0.5, zoomBefore / 1.4));
  EXPECT_TRUE(band);
  EXPECT_TRUE(hintShown);
  // After the run, leaving the board area ends both.
  QCoreApplication::sendEvent(boards, &leave);
  EXPECT_EQ(form.CurrentBoard().RubberBand, nullptr);
  EXPECT_FALSE(hint->isVisible());
}

} // namespace

// Esc right after F9 arrives before the queued start has run: it cancels that start.
TEST_F(RunLoopTest, AStopRightAfterTheStartKeyCancelsTheQueuedStart) {
  TForm1& form = StartWithManualTime();
  QApplication::setActiveWindow(&form);
  auto& probe = Place<TRunProbe>(form.RootBoard(), 300, 300);
  bool ran = false;
  QTest::keyClick(&form, Qt::Key_F9);
  QTest::keyClick(&form, Qt::Key_Escape);
  // Ends a run that should not have begun, so that a failure cannot hang the test.
  DuringRun(&form, [&] {
    ran = SimRunning;
    form.SB_StopClick();
  });
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(SimRunning);
  EXPECT_EQ(probe.Stops, 0);
  EXPECT_TRUE(form.findChild<QAction*>("SB_Stop")->isChecked());

  // A later start runs as usual.
  QTest::keyClick(&form, Qt::Key_F9);
  DuringRun(&form, [&] {
    ran = SimRunning;
    form.SB_StopClick();
  });
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran);
  EXPECT_EQ(probe.Stops, 1);
}

TEST_F(RunLoopTest, AStopKeepsWhatTheRunLeftOnThePanel) {
  TForm1& form = StartWithManualTime();
  TPlatine& board = form.RootBoard();
  auto& component = Place<TBTSchalter>(board, 300, 300);
  TMemoryStream noRecord;
  TWriter(noRecord).WriteBoolean(false);
  noRecord.SetPosition(0);
  TReader reader(noRecord);
  board.OnNeuesBauteil(board, component, 3, reader); // as the palette places it
  auto* element = static_cast<TSchalter*>(component.Element);
  ASSERT_NE(element, nullptr);
  element->SetEingeschaltet(true);
  bool atStart = true;
  DuringRun(&form, [&] {
    atStart = element->Eingeschaltet();
    element->SetEingeschaltet(true); // the operator switches on
    form.SB_StopClick();
  });
  form.StartSimulation();
  EXPECT_FALSE(atStart) << "the start applies the start state";
  EXPECT_TRUE(element->Eingeschaltet()) << "the stop leaves the switch as it was";
}

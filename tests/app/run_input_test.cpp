// The user's keys and clicks during a run beside a power supply whose driver
// waits in every step, given through a real X server as a keyboard and a mouse
// give them, to the program as an X client and as a Wayland client of a
// compositor nested in that server, with Qt's default event dispatcher: the
// user's stop or click takes effect after the step at hand, as without the device.
#include "app/boardview.h"
#include "app/mainwindow.h"
#include "controls/ctlspeedbtn.h"
#include "controls/windowplace.h"
#include "core/globals.h"
#include "free_spot.h"
#include "frontpanel/design.h"
#include "frontpanel/frontplatte.h"
#include "hardware/bt_hardware.h"
#include "hardware/cate.h"
#include "hardware/serialinterface.h"
#include "instruments/fp_graf.h"
#include "kwin_windows.h"
#include "modal_watch.h"
#include "window_fixture.h"
#include "x_display.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int SupplyCom = 3;

// The far end of the supply's COM port: a MOTECH LPS-300, on a thread of its own
// as the instrument works while the program steps. It takes each setting without
// a word and answers each query 2 ms after its CR. Counts the settings it took
// and the queries it answered.
class TSupplyOnTheLine {
public:
  TSupplyOnTheLine() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    SetComDevicePath(SupplyCom, QString::fromLocal8Bit(ptsname(master_)));
    thread_ = std::thread([this] { Serve(); });
  }
  ~TSupplyOnTheLine() {
    stop_ = true;
    thread_.join();
    SetComDevicePath(SupplyCom, QString());
    close(master_);
  }
  int Queries() const { return queries_; }
  int Settings() const { return settings_; }

private:
  static bool IsSetting(const QByteArray& command) {
    static const QRegularExpression settings(
        QStringLiteral("^(VSET[12] \\S*|ISET[12] \\S*|OUT[01]|TRACK[012]|VDD[035]|BEEP[01]|LOWA[01])$"));
    return settings.match(QString::fromLatin1(command)).hasMatch();
  }

  void Serve() {
    QByteArray pending;
    while (!stop_) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) continue;
      char bytes[256];
      const ssize_t n = read(master_, bytes, sizeof bytes);
      if (n <= 0) { // no program on the line between runs
        std::this_thread::sleep_for(5ms);
        continue;
      }
      pending.append(bytes, n);
      for (qsizetype end; (end = pending.indexOf('\r')) >= 0;) {
        const QByteArray command = pending.left(end).trimmed();
        pending.remove(0, end + 1);
        if (IsSetting(command)) ++settings_;
        const QByteArray reply = command == "VOUT1"    ? "12.500\r\n"
                                 : command == "VOUT2"  ? "3.000\r\n"
                                 : command == "STATUS" ? "72\r\n"
                                                       : QByteArray();
        if (reply.isEmpty()) continue;
        std::this_thread::sleep_for(2ms);
        EXPECT_EQ(write(master_, reply.constData(), size_t(reply.size())), reply.size());
        ++queries_;
      }
    }
  }

  int master_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> queries_{0}, settings_{0};
  std::thread thread_;
};

// A run beside the supply, with Qt's default event dispatcher, and a desktop
// that gives a window the keyboard.
class DeviceRun : public WindowTest {
protected:
  virtual void Activate(QWidget& window) = 0;

  // The Schreiber example, its recorder on the panel, with the supply on COM3;
  // the line to it is laid after the start, which takes the ports from the settings.
  TFPGraf& OpenWithSupply() {
    TForm1& form = Start();
    EXPECT_TRUE(form.OpenProject(QDir(QStringLiteral(KESTRA_EXAMPLES_DIR)).filePath("Schreiber.prj")));
    std::unique_ptr<TBTHardware> supply = CreateHardware(QStringLiteral("TBTMotech300"));
    SetComPort(static_cast<TSerialInterface&>(*supply->Device()), SupplyCom);
    supply->MoveBy({9000 - supply->X, 9000 - supply->Y});
    form.RootBoard().AddObject(std::move(supply));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(TFrontplatte::Instance()));
    return *static_cast<TFPGraf*>(TFrontplatte::Instance()->RootDesign().Elements().front());
  }

  // xdotool's arguments for a click at the middle of a widget.
  static QStringList ClickOn(const QWidget& widget) {
    const QPoint at = widget.mapToGlobal(widget.rect().center());
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
            QStringLiteral("click"), QStringLiteral("1")};
  }

  // Runs, and once the supply has answered its first queries gives the input
  // xdotool's arguments make, from a thread of its own while the program steps.
  // Returns the queries the supply answered from the moment xdotool ended, when
  // the input had reached the X server, until `done` held. A run that `done`
  // does not end in 30 s after that is ended here, and fails the test.
  int RunAndGive(
      TSupplyOnTheLine& supply, std::function<QStringList()> input,
      std::function<bool()> done = [] { return !SimRunning; }) {
    const int first = supply.Queries();
    std::atomic<int> givenAt{-1};
    std::thread user;
    int doneAt = -1;
    const auto fail = [&](const char* what) {
      ADD_FAILURE() << what << "; the program said: " << messages.join(QStringLiteral(" | ")).toStdString();
      doneAt = supply.Queries();
      window->SB_StopClick();
    };
    QElapsedTimer since;
    since.start();
    // A timer comes in inside the supply's waits too, where the user's input does not.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!SimRunning || doneAt >= 0) return;
      if (!user.joinable()) {
        if (supply.Queries() >= first + 3) {
          user = std::thread([&, arguments = input()] {
            RunOnXDisplay(QStringLiteral("xdotool"), arguments);
            givenAt = supply.Queries();
          });
          since.restart();
        } else if (since.elapsed() > 30000) {
          fail("the supply was not asked in 30 s");
        }
      } else if (givenAt >= 0 && done()) {
        doneAt = supply.Queries();
        window->SB_StopClick();
      } else if (since.elapsed() > 30000) {
        fail("the input was not taken in 30 s");
      }
    });
    watch.start(5);
    window->StartSimulation();
    if (user.joinable()) user.join();
    if (doneAt < 0 && done()) doneAt = supply.Queries();
    EXPECT_GE(givenAt, 0) << "no input given";
    EXPECT_GE(doneAt, 0) << "the run ended before the input was taken";
    return doneAt - givenAt;
  }

  // A way of stopping: the window that has the keyboard, and the user's input.
  struct Stop {
    const char* what;
    std::function<QWidget&(TFPGraf&)> focus;
    std::function<QStringList(TFPGraf&)> input;
    bool endsTheRun;
  };
  std::function<QWidget&(TFPGraf&)> Editor() {
    return [this](TFPGraf&) -> QWidget& { return window->CurrentView(); };
  }
  static QWidget& Panel(TFPGraf&) { return *TFrontplatte::Instance(); }
  static std::function<QStringList(TFPGraf&)> Key(const char* name) {
    return [name](TFPGraf&) { return QStringList{QStringLiteral("key"), QLatin1String(name)}; };
  }
  // The keys stop a run on any desktop: the compositor sends alt+F4 as a request to close.
  std::vector<Stop> KeyStops() {
    return {{"Escape on the editor", Editor(), Key("Escape"), true},
            {"Escape on the front panel", Panel, Key("Escape"), true},
            {"closing the front panel", Panel, Key("alt+F4"), true},
            {"closing the editor", Editor(), Key("alt+F4"), true}};
  }
  void ExpectEachStopsAfterTheStepAtHand(const std::vector<Stop>& stops, int tries);

  // xdotool's arguments for a click on the panel's close button, at the right
  // end of its title bar, whoever draws that.
  QStringList ClickOnCloseButton() {
    std::optional<TKWinWindows> kwin;
    if (TKWinWindows::Runs()) kwin.emplace();
    const QPoint at = CloseButtonOnXScreen(*TFrontplatte::Instance(), kwin ? &*kwin : nullptr);
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
            QStringLiteral("click"), QStringLiteral("1")};
  }
  // A way of stopping a run at its start: the window that has the keys when F9
  // is typed, and the input that comes 0.2 s after it; a click on the panel's
  // close button closes the panel too.
  struct AtTheStart {
    const char* what;
    std::function<QWidget&(TFPGraf&)> focus;
    std::function<QStringList(TFPGraf&)> input;
    bool closesThePanel;
  };
  // On any desktop: a compositor raises no window for the program, so F9 is
  // typed on the panel whose close button is clicked.
  std::vector<AtTheStart> StopsAtTheStart() {
    return {{"the panel's close button, F9 typed on the panel", Panel, CloseButton(), true},
            {"Escape on the panel", Panel, Key("Escape"), false},
            {"Escape on the editor", Editor(), Key("Escape"), false}};
  }
  std::function<QStringList(TFPGraf&)> CloseButton() {
    return [this](TFPGraf&) { return ClickOnCloseButton(); };
  }
  void ExpectEachEndsTheRunAtItsStart(const std::vector<AtTheStart>& cases);

  TModalWatch modals;
};

// Under an X server with a window manager.
class X11DeviceRun : public DeviceRun {
protected:
  void SetUp() override {
    DeviceRun::SetUp();
    if (XDisplay().isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server with a window manager (tests/x11_run.sh)";
  }
  void Activate(QWidget& window) override {
    RunOnXDisplay(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                              QString::number(window.window()->winId())});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 30000)) << "not given the keyboard";
  }
};

// As a Wayland client of a compositor nested in an X server, which gives the
// keyboard to the window the user clicks into.
class NestedDeviceRun : public DeviceRun {
protected:
  void SetUp() override {
    DeviceRun::SetUp();
    if (XDisplay().isEmpty() || ScreenPositionsKnown())
      GTEST_SKIP() << "needs a Wayland compositor nested in an X server (tests/mutter_run.sh)";
  }
  void Activate(QWidget& window) override {
    // The compositor gives a new window the keys itself, and may give them to the
    // panel and then to the editor as it shows them: the click leaves no doubt.
    PointAt(OnXScreen(*window.window(), FreeSpot(*window.window())), true);
    EXPECT_TRUE(AwaitKeys(window)) << "not given the keyboard";
  }
};

// Each query is a step that waits 150 ms: the step at hand and the next, and
// what a loaded machine adds, are well within the second the user may wait.
constexpr int StepsTheUserWaits = 6;

// Every way of stopping ends the run, or the recording, after the step at hand
// or the next, in every try: the keys and clicks came in during the supply's
// wait, where the program lets in every event but the user's.
void DeviceRun::ExpectEachStopsAfterTheStepAtHand(const std::vector<Stop>& stops, int tries) {
  for (const Stop& stop : stops)
    for (int attempt = 0; attempt < tries; ++attempt) {
      SCOPED_TRACE(std::string(stop.what) + ", try " + std::to_string(attempt + 1));
      TFPGraf& recorder = OpenWithSupply();
      TSupplyOnTheLine supply;
      Activate(stop.focus(recorder));
      messages.clear();
      const int steps = RunAndGive(
          supply, [&] { return stop.input(recorder); },
          [&] { return stop.endsTheRun ? !SimRunning : !recorder.Running(); });
      EXPECT_LE(steps, StepsTheUserWaits);
      window.reset();
    }
}

TEST_F(X11DeviceRun, EveryWayOfStoppingTakesEffectAfterTheStepAtHand) {
  std::vector<Stop> stops = KeyStops();
  stops.push_back({"the Stop button", Editor(),
                   [this](TFPGraf&) { return ClickOn(*window->findChild<TCtlSpeedButton*>("SB_Stop")); },
                   true});
  stops.push_back(
      {"the recorder's Stop", Panel, [](TFPGraf& recorder) { return ClickOn(*recorder.Button(2)); }, false});
  ExpectEachStopsAfterTheStepAtHand(stops, 3);
}

// As a Wayland client the same keys. Qt's Wayland platform keeps no input aside
// where a later wait could miss it, as its X platform does: a try each tells.
TEST_F(NestedDeviceRun, EveryKeyThatStopsTakesEffectAfterTheStepAtHand) {
  ExpectEachStopsAfterTheStepAtHand(KeyStops(), 1);
}

// The supply's nine settings at the start, 0.8 s of pauses, are its longest
// wait: what the user does in it takes effect after the setting at hand, and
// within the 0.2 s of the two after it at most, as each step's wait of the run.
constexpr int SettingsTheUserWaits = 2;

// F9 is typed, and 0.2 s after it, once the settings go out and the start has
// put the panel in front as the user expects, the input comes: the run ends
// without having stepped, the rest of the settings unsent; the panel closes if
// its close button was clicked, and the editor's view stays where it was.
void DeviceRun::ExpectEachEndsTheRunAtItsStart(const std::vector<AtTheStart>& cases) {
  for (const AtTheStart& c : cases) {
    SCOPED_TRACE(c.what);
    TFPGraf& recorder = OpenWithSupply();
    TFrontplatte& panel = *TFrontplatte::Instance();
    TSupplyOnTheLine supply;
    Activate(c.focus(recorder));
    const TPlatineView& view = window->CurrentView();
    const int zoom = view.PixelsPerUnit254();
    const QPoint scroll(view.ScrollX(), view.ScrollY());
    const QStringList input = c.input(recorder);
    const WId panelId = OnXServer() ? panel.winId() : 0, editorId = OnXServer() ? window->winId() : 0;
    messages.clear();
    std::atomic<int> givenAt{-1};
    std::atomic<bool> given{false};
    std::thread user([&] {
      PressOnXScreen("F9");
      const auto typed = std::chrono::steady_clock::now();
      const auto waited = [&](const std::function<bool()>& done) {
        while (!done()) {
          if (std::chrono::steady_clock::now() - typed > 30s) return false;
          std::this_thread::sleep_for(1ms);
        }
        return true;
      };
      if (!waited([&] { return supply.Settings() > 0; }))
        ADD_FAILURE() << "the supply took no setting in 30 s";
      else if (c.closesThePanel && OnXServer() && !waited([&] { return StackedAboveOnX(panelId, editorId); }))
        ADD_FAILURE() << "the panel did not come in front of the editor";
      else {
        std::this_thread::sleep_until(typed + 200ms);
        RunOnXDisplay(QStringLiteral("xdotool"), input);
        givenAt = supply.Settings();
      }
      given = true;
    });
    // Comes in inside the start and the run too, where it ends a run that goes on.
    QElapsedTimer steppedSince;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (givenAt < 0 || !SimRunning) return;
      if (!steppedSince.isValid()) steppedSince.start();
      if (steppedSince.elapsed() < 30000) return;
      ADD_FAILURE() << "the run went on; the program said: "
                    << messages.join(QStringLiteral(" | ")).toStdString();
      window->SB_StopClick();
    });
    watch.start(5);
    // F9 starts the run from the event loop, which the run's end gives back.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return given && !SimRunning && window->StatusText().isEmpty(); }, 90000));
    user.join();
    watch.stop();
    ASSERT_GE(givenAt, 0) << "no input given";
    EXPECT_LE(supply.Settings() - givenAt, SettingsTheUserWaits) << "settings sent after the input";
    EXPECT_FALSE(steppedSince.isValid()) << "the run stepped after the input";
    AwaitDesktop();
    EXPECT_EQ(panel.isVisible(), !c.closesThePanel);
    EXPECT_EQ(view.PixelsPerUnit254(), zoom);
    EXPECT_EQ(QPoint(view.ScrollX(), view.ScrollY()), scroll);
    window.reset();
  }
}

// Under X also F9 typed on the editor, which the window manager keeps over the
// panel until the start puts the panel in front, and the Stop button.
TEST_F(X11DeviceRun, EveryWayOfStoppingAtTheStartTakesEffectAfterTheSettingAtHand) {
  std::vector<AtTheStart> stops = StopsAtTheStart();
  stops.push_back(
      {"the panel's close button, F9 typed on the editor over it", Editor(), CloseButton(), true});
  stops.push_back({"the Stop button", Editor(),
                   [this](TFPGraf&) { return ClickOn(*window->findChild<TCtlSpeedButton*>("SB_Stop")); },
                   false});
  ExpectEachEndsTheRunAtItsStart(stops);
}

TEST_F(NestedDeviceRun, EveryWayOfStoppingAtTheStartTakesEffectAfterTheSettingAtHand) {
  ExpectEachEndsTheRunAtItsStart(StopsAtTheStart());
}

// Clicks on the recorder's buttons reach it in the order given, none lost: a
// stop and a start leave it recording; its Save, clicked while it records, asks
// for the file and writes it.
TEST_F(X11DeviceRun, ClicksOnThePanelComeInOrderAndNoneIsLost) {
  TFPGraf& recorder = OpenWithSupply();
  TSupplyOnTheLine supply;
  Activate(*TFrontplatte::Instance());
  int stops = 0;
  recorder.OnStop = [&, stop = recorder.OnStop] {
    ++stops;
    stop();
  };
  const int steps = RunAndGive(
      supply,
      [&] {
        QStringList clicks = ClickOn(*recorder.Button(2));
        clicks << ClickOn(*recorder.Button(1));
        return clicks;
      },
      [&] { return stops == 1 && recorder.Running(); });
  EXPECT_LE(steps, StepsTheUserWaits);
  EXPECT_EQ(stops, 1);

  chosenFile = Path("recorded.GRF");
  const int saveSteps = RunAndGive(
      supply, [&] { return ClickOn(*recorder.Button(7)); }, [&] { return QFileInfo::exists(chosenFile); });
  EXPECT_LE(saveSteps, StepsTheUserWaits);
  EXPECT_GT(QFileInfo(chosenFile).size(), 0);
}

} // namespace

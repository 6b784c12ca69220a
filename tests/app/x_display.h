// The X server a window test's runner started, and its X tools (xdotool, xprop),
// through which a test gives input as a user's devices give it; and the wait for
// the desktop's answers.
#pragma once

#include "controls/windowplace.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>

// The X server the test's desktop shows on, that its runner names; empty without one.
inline QString XDisplay() { return qEnvironmentVariable("KESTRA_TEST_X_DISPLAY"); }

// Runs an X tool on that X server and gives its output. It needs no event loop,
// so it may run on a thread of its own while the program's thread is busy.
inline QString RunOnXDisplay(const QString& program, const QStringList& arguments) {
  QProcess tool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), XDisplay());
  tool.setProcessEnvironment(environment);
  tool.start(program, arguments);
  EXPECT_TRUE(tool.waitForFinished(30000)) << program.toStdString() << " did not end";
  EXPECT_EQ(tool.exitCode(), 0) << program.toStdString() << ": " << tool.readAllStandardError().toStdString();
  return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// Counts the events of one type a window gets: its updates on screen, which a
// compositor lets it make once it has shown the window's frame before, or its
// hidings, after which it comes back as a new window the desktop may place afresh.
class TEventCount final : public QObject {
public:
  TEventCount(QWidget& window, QEvent::Type type) : type_(type) { window.installEventFilter(this); }
  int Count = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++Count;
    return false;
  }

private:
  QEvent::Type type_;
};

// Counts how often a shown window is shown anew: its native window hidden and
// shown again, which makes it a new window to the desktop, placed afresh.
class TShownAnew final {
public:
  explicit TShownAnew(const QWidget& window)
      : shown_(QObject::connect(window.windowHandle(), &QWindow::visibleChanged,
                                [this](bool shown) { Count += shown; })) {}
  ~TShownAnew() { QObject::disconnect(shown_); }
  TShownAnew(const TShownAnew&) = delete;
  TShownAnew& operator=(const TShownAnew&) = delete;
  int Count = 0;

private:
  QMetaObject::Connection shown_;
};

// What the desktop answers to the requests made so far has arrived: a compositor
// answers some of them on its next frame, which every shown window has seen once
// it is updated twice. A popup just shown takes the keys once the compositor
// shows it, and one just closed gives them back to its window a moment after:
// keys sent in between are lost, as the compositor sends them to a surface that
// is not or no longer there.
inline void AwaitDesktop() {
  QGuiApplication::sync();
  // A window may hide or go while the test waits for another, as a tip does.
  QList<QPointer<QWidget>> windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    windows << window;
  const auto gone = [](const QPointer<QWidget>& window) { return !window || !window->isVisible(); };
  for (const QPointer<QWidget>& window : windows) {
    if (!gone(window) && window->windowType() == Qt::Popup) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return gone(window) || window->windowHandle()->isExposed(); }, 10000))
          << "a popup was not shown";
    }
  }
  for (const QPointer<QWidget>& window : windows) {
    if (gone(window) || !window->windowHandle() || !window->windowHandle()->isExposed()) continue;
    const TEventCount updates(*window, QEvent::UpdateRequest);
    const std::string name = window->objectName().toStdString();
    for (int frame = 1; frame <= 2 && !gone(window); ++frame) {
      window->update();
      EXPECT_TRUE(QTest::qWaitFor([&] { return gone(window) || updates.Count >= frame; }, 10000))
          << name << " was not updated";
    }
  }
  QGuiApplication::sync();
  QCoreApplication::processEvents();
}

// Whether the program is a client of the X server itself, whose window manager
// tells where the windows are and how they are stacked.
inline bool OnXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Moves the X server's pointer there, and clicks there if asked.
inline void PointAt(QPoint at, bool click) {
  QStringList arguments{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
  if (click) arguments << QStringLiteral("click") << QStringLiteral("1");
  RunOnXDisplay(QStringLiteral("xdotool"), arguments);
}

// Where a widget of a Wayland client shows on the X screen of a compositor nested
// in the X server, at that screen's corner: the compositor keeps its window's
// place from the program, so the pointer finds it, stepping less than its size.
inline QPoint FindOnScreen(const QWidget& widget) {
  const QRect screen = widget.screen()->geometry();
  const int step = std::min({widget.width() * 3 / 4, widget.height() * 3 / 4, 200});
  // A window shown under the pointer learns of it only once the pointer has left
  // it and come back: the second pass finds it then.
  for (int pass = 0; pass < 2; ++pass)
    for (int y = screen.top() + step / 2; y < screen.bottom(); y += step)
      for (int x = screen.left() + step / 2; x < screen.right(); x += step) {
        PointAt({x, y}, false);
        AwaitDesktop();
        if (widget.underMouse()) return {x, y};
      }
  ADD_FAILURE() << "the pointer found no " << widget.objectName().toStdString();
  return {};
}

// Where a widget's inner area shows on the X screen: Wayland tells no other. The
// pointer finds it, then moves by a pixel, and the place in the widget's window
// that the window hears it moved to tells. A window hears of every move, whether
// its widgets track the pointer or not. Qt may tell a widget under the pointer
// that no longer is, where the compositor's word of a move comes late (mutter):
// the move by a pixel then lands elsewhere, and the search goes on.
inline QPoint InnerOnScreen(QWidget& widget) {
  class TPointed final : public QObject {
  public:
    explicit TPointed(QWidget& widget) : widget_(widget) { qApp->installEventFilter(this); }
    ~TPointed() override { qApp->removeEventFilter(this); }
    bool Heard = false;
    std::optional<QPoint> At; // where in the widget, if the pointer is over it

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      const QEvent::Type type = event->type();
      if (!qobject_cast<QWindow*>(watched) ||
          (type != QEvent::Enter && type != QEvent::MouseMove && type != QEvent::Leave))
        return false;
      Heard = true;
      At.reset();
      if (watched != widget_.window()->windowHandle() || type == QEvent::Leave) return false;
      const QPoint at =
          widget_.mapFrom(widget_.window(), static_cast<QSinglePointEvent*>(event)->position().toPoint());
      if (widget_.rect().contains(at)) At = at;
      return false;
    }

  private:
    QWidget& widget_;
  };
  TPointed pointed(widget);
  for (int search = 0; search < 3; ++search) {
    const QPoint moved = FindOnScreen(widget) + QPoint(1, 1);
    pointed.Heard = false;
    PointAt(moved, false);
    // Over a window of another program, none of the program's may hear of it.
    if (QTest::qWaitFor([&] { return pointed.Heard; }, 5000)) AwaitDesktop();
    if (pointed.At) return moved - *pointed.At;
  }
  ADD_FAILURE() << "the pointer found " << widget.objectName().toStdString()
                << " only where its window did not hear of it";
  return {};
}

// Where a point of a widget, in its own coordinates, shows on the X screen: where
// the platform tells, else as the pointer finds the widget.
inline QPoint OnXScreen(QWidget& widget, QPoint at) {
  return ScreenPositionsKnown() ? widget.mapToGlobal(at) : InnerOnScreen(widget) + at;
}

// Drags from one point to another as a hand does: the button pressed, which the
// program takes before the pointer moves, as it must where Qt draws the border,
// then moved in steps with the button held, each seen by the program on its way.
inline void DragOnScreen(QPoint from, QPoint to) {
  const auto button = [](const char* action) {
    RunOnXDisplay(QStringLiteral("xdotool"), {QLatin1String(action), QStringLiteral("1")});
    AwaitDesktop();
  };
  PointAt(from, false);
  AwaitDesktop();
  button("mousedown");
  constexpr int steps = 4;
  for (int step = 1; step <= steps; ++step) {
    PointAt(from + (to - from) * step / steps, false);
    AwaitDesktop();
  }
  button("mouseup");
}

// Presses a key, or keys together ("ctrl+l"), as the keyboard does.
inline void PressOnXScreen(const char* key) {
  RunOnXDisplay(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(key)});
}

// Types a text as a hand does on the keyboard, key after key.
inline void TypeOnXScreen(const QString& text) {
  RunOnXDisplay(QStringLiteral("xdotool"), {QStringLiteral("type"), text});
}

// Whether the window manager stacks `window` above `below`, as it tells the X
// server's clients the stacking from the bottom up. Needs no event loop, like
// the X tools it asks.
inline bool StackedAboveOnX(WId window, WId below) {
  const QString property = RunOnXDisplay(
      QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  QList<WId> stacked;
  for (const QString& id : property.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
    stacked << id.trimmed().toULongLong(nullptr, 0);
  return stacked.indexOf(window) > stacked.indexOf(below);
}
inline bool StackedAboveOnX(const QWidget& window, const QWidget& below) {
  return StackedAboveOnX(window.winId(), below.winId());
}

// Whether a window has the keyboard: under X as the X server tells, which Qt
// does not follow where it passes the keys of a blocked window on to a modal
// dialog; under a compositor once the program has taken in what it told. Qt
// takes that in a round trip after the compositor tells it, and where the keys
// move on in between, it may keep the keys on the window they left (Qt 6.4): a
// click that follows the keys too soon is lost on the program.
inline bool HasKeys(const QWidget& widget) {
  const QWidget& window = *widget.window();
  if (!OnXServer()) return window.isActiveWindow() && QGuiApplication::focusWindow() == window.windowHandle();
  return RunOnXDisplay(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")})
             .trimmed()
             .toULongLong() == window.winId();
}

// Waits until `window` has the keys and the desktop has answered what came
// before, so that a key sent now reaches it.
inline bool AwaitKeys(const QWidget& window) {
  const bool has = QTest::qWaitFor([&] { return HasKeys(window); }, 20000);
  AwaitDesktop();
  return has;
}

// Clicks `window` at `at`, beside the modal `dialog`, and waits for the click to
// arrive: the window manager or the compositor gives the keys to a window the
// dialog blocks, the one clicked or, where an X window manager chooses, its
// owner, before the dialog takes them back. Qt passes them on to the dialog at
// once under X, and only the X server's event tells.
inline void ClickBesideDialog(const QWidget& dialog, const QWidget& window, QPoint at) {
  class TKeysTaken final : public QAbstractNativeEventFilter {
  public:
    explicit TKeysTaken(WId dialog) : dialog_(dialog) { qApp->installNativeEventFilter(this); }
    ~TKeysTaken() override { qApp->removeNativeEventFilter(this); }
    bool Taken = false;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
      // An X event's type is its first byte: FocusIn is 9, with the top bit set
      // when another client sent it. Its detail, in the second byte, is 5 where
      // only the pointer is over the window; the window is the word at byte 4.
      const auto* event = static_cast<const unsigned char*>(message);
      if (type != "xcb_generic_event_t" || (event[0] & 0x7f) != 9 || event[1] == 5) return false;
      quint32 to = 0;
      std::memcpy(&to, event + 4, sizeof to);
      Taken = Taken || to != dialog_;
      return false;
    }

  private:
    WId dialog_;
  };
  bool keys = false;
  if (OnXServer()) {
    ASSERT_TRUE(window.frameGeometry().contains(at) && !dialog.frameGeometry().contains(at))
        << at.x() << "," << at.y() << " is not beside the dialog";
  }
  const TKeysTaken taken(dialog.winId());
  const QMetaObject::Connection seen =
      QObject::connect(qApp, &QGuiApplication::focusWindowChanged,
                       [&](const QWindow* focused) { keys = keys || focused == window.windowHandle(); });
  PointAt(at, true);
  const bool arrived = QTest::qWaitFor([&] { return keys || taken.Taken; }, 20000);
  QObject::disconnect(seen);
  ASSERT_TRUE(arrived) << "the click at " << at.x() << "," << at.y() << " missed the window";
}

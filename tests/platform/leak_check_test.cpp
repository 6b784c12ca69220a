// The leak check at exit still reports what the program's own code leaks while
// the event loop runs it: in a timer's slot, in a posted event's handler and in a
// paint that the window system's expose starts, all under GLib's dispatcher and
// the paint under Qt's window-system events too. The list of system libraries'
// leaks must not cover these stacks, neither the usual fast-unwound ones nor the
// full ones of fast_unwind_on_malloc=0. Only a build with the leak check has it.
#include "test_support.h"

#if defined(__SANITIZE_ADDRESS__)

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Each leaks a block of its own size, which nothing points to once it returns.
__attribute__((noinline)) void LeakFromTimer() { std::memset(new char[301], 0, 301); }
__attribute__((noinline)) void LeakFromPostedEvent() { std::memset(new char[302], 0, 302); }
__attribute__((noinline)) void LeakFromPaint() { std::memset(new char[303], 0, 303); }

class TLeakingWidget final : public QWidget {
public:
  bool handled = false;
  bool painted = false;

protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QWidget::event(e);
    LeakFromPostedEvent();
    handled = true;
    return true;
  }
  void paintEvent(QPaintEvent*) override {
    if (!painted) LeakFromPaint();
    painted = true;
  }
};

// What the test program says when it runs the leaks below as a child, with fast
// or with full unwinding.
QString ChildLeakReport(bool fullStacks) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
  env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
  env.remove(QStringLiteral("LSAN_OPTIONS"));
  env.insert(QStringLiteral("ASAN_OPTIONS"), fullStacks
                                                 ? QStringLiteral("detect_leaks=1:fast_unwind_on_malloc=0")
                                                 : QStringLiteral("detect_leaks=1:fast_unwind_on_malloc=1"));
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=LeakCheck.DISABLED_LeaksWhileTheEventLoopRuns")});
  EXPECT_TRUE(child.waitForFinished(-1)) << child.errorString().toStdString();
  EXPECT_NE(child.exitCode(), 0) << "the leak check failed the run";
  return QString::fromLocal8Bit(child.readAll());
}

} // namespace

// Run only as the child of the test below.
TEST(LeakCheck, DISABLED_LeaksWhileTheEventLoopRuns) {
  EnsureApplication();
  bool timed = false;
  QTimer::singleShot(0, [&] {
    LeakFromTimer();
    timed = true;
  });
  TLeakingWidget widget;
  QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
  widget.resize(40, 40);
  widget.show();
  while (!(timed && widget.handled && widget.painted))
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(LeakCheck, ReportsTheProgramsOwnLeaksUnderTheEventLoop) {
  EnsureApplication();
  ASSERT_TRUE(QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"))
      << "Qt runs its events through GLib's main loop, as on every desktop";
  for (const bool fullStacks : {false, true}) {
    SCOPED_TRACE(fullStacks ? "full stacks" : "fast unwinding");
    const QString report = ChildLeakReport(fullStacks);
    EXPECT_TRUE(report.contains(QStringLiteral("ERROR: LeakSanitizer: detected memory leaks")))
        << report.toStdString();
    for (const char* leak : {"LeakFromTimer", "LeakFromPostedEvent", "LeakFromPaint"})
      EXPECT_TRUE(report.contains(QLatin1String(leak))) << leak << " not reported:\n" << report.toStdString();
  }
}

#endif

// The X server a window test's runner started, and its X tools (xdotool, xprop),
// through which a test gives input as a user's devices give it.
#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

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
  for (int y = screen.top() + step / 2; y < screen.bottom(); y += step)
    for (int x = screen.left() + step / 2; x < screen.right(); x += step) {
      PointAt({x, y}, false);
      QGuiApplication::sync();
      if (QTest::qWaitFor([&] { return widget.underMouse(); }, 20)) return {x, y};
    }
  ADD_FAILURE() << "the pointer found no " << widget.objectName().toStdString();
  return {};
}

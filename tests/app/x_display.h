// The X server a window test's runner started, and its X tools (xdotool, xprop),
// through which a test gives input as a user's devices give it.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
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

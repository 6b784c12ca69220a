// A serial line whose far end holds the program's output, as a stalled USB
// adapter does: the terminal's output is stopped through a handle of its own,
// so that a write waits until its time-out, whatever the program purges.
#pragma once

#include <QString>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

class StalledLine {
public:
  explicit StalledLine(const QString& path)
      : fd_(open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
    EXPECT_GE(fd_, 0) << path.toStdString();
    EXPECT_EQ(tcflow(fd_, TCOOFF), 0);
  }
  ~StalledLine() {
    Release();
    close(fd_);
  }
  StalledLine(const StalledLine&) = delete;
  StalledLine& operator=(const StalledLine&) = delete;

  // The adapter takes bytes again.
  void Release() { tcflow(fd_, TCOON); }

private:
  int fd_;
};

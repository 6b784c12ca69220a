// Keeps a test that opens a FIFO from hanging: should the test still be busy
// after a grace time, the FIFO's other end is opened, again and again, so that
// a reader waiting in open() or read() goes on; the test then fails instead.
#pragma once

#include <QFile>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

class TFifoGuard {
public:
  explicit TFifoGuard(const QString& fifo, std::chrono::seconds grace = std::chrono::seconds(30))
      : name_(QFile::encodeName(fifo)), thread_([this, grace] { Watch(grace); }) {}
  ~TFifoGuard() { Done(); }
  TFifoGuard(const TFifoGuard&) = delete;
  TFifoGuard& operator=(const TFifoGuard&) = delete;

  // Ends the watch; true when a reader had to be let go.
  bool Done() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    return released_;
  }

private:
  void Watch(std::chrono::seconds grace) {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, grace, [this] { return done_; })) return;
    do {
      // Opens only while a reader has the FIFO open: its open returns, its read finds the end.
      const int writer = ::open(name_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) {
        ::close(writer);
        released_ = true;
      }
    } while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; }));
  }

  const QByteArray name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool released_ = false;
  std::thread thread_;
};

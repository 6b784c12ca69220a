// Shared by the device tests: a multimedia-timer clock whose waits end at once,
// a pseudo-terminal that plays the meter as COM3, and waiting for a condition.
#pragma once

#include "fake_timer_service.h"
#include "hardware/cate.h"
#include "hardware/mmtimer.h"
#include "platform/dialogs.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

// Time moves on by itself to wherever a timer thread waits for: a started
// timer ticks at once, without a test waiting for real periods.
class SelfAdvancingClock final : public TMMTimeSource {
public:
  SelfAdvancingClock() { SetMMTimeSource(this); }
  ~SelfAdvancingClock() override { SetMMTimeSource(nullptr); }
  TimePoint Now() override {
    std::lock_guard guard(lock_);
    return now_;
  }
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable&, TimePoint deadline,
                 const std::function<bool()>& stopped) override {
    if (stopped()) return true;
    {
      std::lock_guard guard(lock_);
      now_ = std::max(now_, deadline);
    }
    // Lets a thread that stops the timer in first.
    lock.unlock();
    std::this_thread::yield();
    lock.lock();
    return stopped();
  }

private:
  std::mutex lock_;
  TimePoint now_{};
};

constexpr int MeterCom = 3;

// A pseudo-terminal installed as COM3; its master side is the meter.
class MeterLine {
public:
  MeterLine() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    SetComDevicePath(MeterCom, QString::fromLocal8Bit(ptsname(master_)));
  }
  ~MeterLine() {
    SetComDevicePath(MeterCom, QString());
    if (master_ >= 0) close(master_);
  }
  void Send(const QByteArray& bytes) {
    ASSERT_EQ(write(master_, bytes.constData(), size_t(bytes.size())), bytes.size());
  }
  // What the program sent so far, without waiting.
  QByteArray Take() {
    QByteArray bytes;
    char buffer[512];
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) > 0)
      bytes.append(buffer, n);
    return bytes;
  }
  void HangUp() {
    close(master_);
    master_ = -1;
  }
  int Master() const { return master_; }

private:
  int master_ = -1;
};

// Processes events until the condition holds; false after ten seconds.
inline bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 10'000) return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The watchdog's service and the gap timer's clock, installed for one test.
class MeterTest : public ApplicationTest {
protected:
  MeterTest() {
    SetTimerService(&watchdogs);
    saved_ = SetMessageDlgHandler([this](const TMessageRequest& request) {
      messages << request.Text;
      return 1;
    });
  }
  ~MeterTest() override {
    SetMessageDlgHandler(saved_);
    SetTimerService(nullptr);
  }
  QStringList messages; // what the meters told, such as line settings a pseudo-terminal refuses
  FakeTimerService watchdogs;
  SelfAdvancingClock clock;

private:
  TMessageDlgFn saved_;
};

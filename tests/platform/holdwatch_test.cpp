// The hold watch: its beats by hand on a fake clock, and on its own thread
// against a real stop of this process, a busy thread and a blocked one.
#include "platform/holdwatch.h"

#include "fake_clock.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Stands for a recorder: while it listens, the system clock watches for holds.
class TListening final : public TPauseListener {
public:
  TListening() { ListenToCircuitPauses(this, true); }
  ~TListening() override { ListenToCircuitPauses(this, false); }
  void CircuitPaused(bool) override {}
};

int64_t HeldMs() { return (Clock().Counter() - Clock().Unheld()) * 1000 / Clock().Frequency(); }

// This whole process stopped with SIGSTOP for 300 ms by a child, as a user's
// kill -STOP does, and continued.
void StopThisProgram() {
  const pid_t self = getpid();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const timespec held{0, 300'000'000};
    kill(self, SIGSTOP);
    nanosleep(&held, nullptr);
    kill(self, SIGCONT);
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

} // namespace

// A stretch between two beats over the 20 ms gap is a hold, less the time the
// watch's thread waited for a processor meanwhile.
TEST(HoldWatch, AStretchWithoutABeatIsAHoldUnlessItsThreadWaitedForAProcessor) {
  struct Case {
    const char* what;
    int64_t stillMs, waitedMs, heldMs;
  };
  const Case cases[] = {{"15 ms without a beat", 15, 0, 0},
                        {"2 s without a beat", 2000, 0, 2000},
                        {"2 s, all but 15 ms of it waiting for a processor", 2000, 1985, 0},
                        {"2 s, 1 s of it waiting for a processor", 2000, 1000, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchedClock clock;
    clock.Run(5);
    clock.Stop(c.stillMs);
    clock.waited += c.waitedMs;
    clock.Beat();
    clock.Run(5);
    EXPECT_EQ(clock.now - clock.Unheld(), c.heldMs);
  }

  WatchedClock clock;
  clock.waited = 500;
  clock.Run(5);
  clock.waited = 0; // the count failed to come
  clock.Run(5);
  EXPECT_EQ(clock.Unheld(), clock.now) << "a failed count is no hold";
}

// Until the watch beats after a hold, its time runs no more than the gap past
// the last beat; after it, its time stands until the held time has passed.
TEST(HoldWatch, ItsTimeNeverGoesBackNorRunsMoreThanTheGapPastTheLastBeat) {
  WatchedClock clock;
  clock.Run(10);
  const int64_t lastBeat = clock.now;
  EXPECT_EQ(clock.Unheld(), lastBeat);
  clock.Stop(2000);
  EXPECT_EQ(clock.Unheld(), lastBeat + 20) << "the watch has not seen the hold end";
  clock.Run(1);
  EXPECT_EQ(clock.Unheld(), lastBeat + 20) << "never back";
  clock.Run(20);
  EXPECT_EQ(clock.Unheld(), lastBeat + 20);
  clock.Run(1);
  EXPECT_EQ(clock.Unheld(), lastBeat + 21);
}

// The system clock's watch beats on a thread of its own while something listens.
// The kernel stops it with the whole program, but not while only this thread
// computes or sleeps in a read: those 300 ms are no hold.
TEST(HoldWatch, OnItsOwnThreadFindsAStopOfTheProgramButNotABusyOrBlockedThread) {
  using namespace std::chrono;
  const TListening listening;
  struct Case {
    const char* what;
    std::function<void()> spend;
    bool hold;
  };
  const Case cases[] = {{"computing",
                         [] {
                           const auto end = steady_clock::now() + 300ms;
                           while (steady_clock::now() < end) {
                           }
                         },
                         false},
                        {"blocked in a read",
                         [] {
                           int ends[2];
                           ASSERT_EQ(pipe(ends), 0);
                           pollfd read{ends[0], POLLIN, 0};
                           EXPECT_EQ(poll(&read, 1, 300), 0) << "nothing came";
                           close(ends[0]);
                           close(ends[1]);
                         },
                         false},
                        {"the whole program stopped", StopThisProgram, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t before = HeldMs();
    c.spend();
    const int64_t held = HeldMs() - before;
    if (c.hold)
      EXPECT_GE(held, 250);
    else
      EXPECT_LT(held, 150);
  }
}

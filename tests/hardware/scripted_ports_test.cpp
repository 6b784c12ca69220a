// The register model the card tests rely on: scripted reads, the write log,
// and a clock that lets a busy wait end.
#include "hardware/iointerface.h"
#include "scripted_ports.h"

#include <gtest/gtest.h>

TEST(ScriptedPorts, ScriptsReadsAndLogsEveryAccessInOrder) {
  ScriptedPorts ports;
  // As the reads below show, ReadyAfter makes port 0x301 answer 0x00 for its first two reads and
  // 0x80 on every read after that.
  ports.ReadyAfter(0x301, 2, 0x00, 0x80);
  // Sequence makes each read of 0x302 take the next value, so 7 and then 8; once the list runs
  // out, the last value repeats.
  ports.Sequence(0x302, {7, 8});
  // Constructing the ScriptedPorts object is what makes it the backend that PortBackend() returns,
  // so every In and Out call below reaches it.
  ASSERT_EQ(&PortBackend(), &ports);
  EXPECT_EQ(PortBackend().InByte(0x301), 0x00);
  EXPECT_EQ(PortBackend().InByte(0x301), 0x00);
  EXPECT_EQ(PortBackend().InByte(0x301), 0x80);
  EXPECT_EQ(PortBackend().InByte(0x301), 0x80);
  EXPECT_EQ(PortBackend().InByte(0x302), 7);
  EXPECT_EQ(PortBackend().InByte(0x302), 8);
  EXPECT_EQ(PortBackend().InByte(0x302), 8);
  PortBackend().OutByte(0x303, 0x9B);
  PortBackend().OutWord(0x300, 0x1234);
  EXPECT_EQ(PortBackend().InByte(0x303), 0x9B) << "an unscripted port keeps what was written";
  EXPECT_EQ(PortBackend().InWord(0x300), 0x1234);
  // Writes lists only the writes, in call order; the third field is true for a word access and
  // false for a byte access.
  EXPECT_EQ(ports.Writes, (std::vector<ScriptedPorts::Access>{{0x303, 0x9B, false}, {0x300, 0x1234, true}}));
  // All four reads of 0x301 are counted, including the two that came after it turned ready.
  EXPECT_EQ(ports.ReadsOf(0x301), 4);
}

TEST(ScriptedPorts, ABusyWaitEndsOnTheSteppingClock) {
  SteppingClock clock;
  TIOPort group;
  group.Running = true;
  const int64_t before = clock.now;
  // WaitMs can only end once the clock has advanced, so the SteppingClock has to move forward by
  // at least 3 ms worth of ticks.
  WaitMs(group, 3.0);
  EXPECT_GE(clock.now - before, int64_t(0.003 * clock.Frequency()));
  EXPECT_FALSE(group.Busy);
}

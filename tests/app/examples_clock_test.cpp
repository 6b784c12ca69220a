// The clock example: a 1 Hz pulse generator on ticks drives a decade counter,
// a 1 kHz one on the performance counter a 16-bit counter, and a power-on
// reset clears both at the start. Run on a fake clock at 10,000 steps per second.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "fake_clock.h"

#include <gtest/gtest.h>

namespace {

// The count of the first counter of `type`: output 0 is "/RCO", then the
// count, most significant bit first.
int Count(TPlatine& board, const char* type) {
  for (const auto& object : board.Objects)
    if (QLatin1String(object->ClassName()) == QLatin1String(type)) {
      const auto& cells = static_cast<TIOBauteil&>(*object).OutputCells;
      int count = 0;
      for (size_t k = 1; k < cells.size(); ++k)
        count = count * 2 + (cells[k] >= LogicThreshold);
      return count;
    }
  ADD_FAILURE() << "no " << type;
  return -1;
}

TEST(Examples, ClocksDriveTheirCounters) {
  EnsureApplication();
  RegisterStreamClasses();
  FakeClock clock;
  TPlatine board;
  OpenProjectFile(QStringLiteral(KESTRA_EXAMPLES_DIR "/Taktgeber.prj"), board);
  board.StartSimulation();
  // The fast clock's falling edges come every 10 steps; those up to step 39
  // are cleared by the reset, so 3 s bring 3000 - 3 counts. The slow clock
  // falls once per second, every 20 ticks.
  struct Check {
    int seconds, decade, binary;
  };
  int step = 0;
  for (const Check& c : {Check{1, 1, 997}, Check{3, 3, 2997}, Check{12, 2, 11997}}) {
    for (; step < c.seconds * 10000; ++step) {
      clock.Advance(1e-4);
      if (step % 500 == 0) board.TimerTick(); // at the start of every 50 ms
      board.SimulationStep();
    }
    EXPECT_EQ(Count(board, "TBTCNT4D"), c.decade) << c.seconds << " s";
    EXPECT_EQ(Count(board, "TBTCNT16"), c.binary) << c.seconds << " s";
  }
  board.StopSimulation();
}

} // namespace

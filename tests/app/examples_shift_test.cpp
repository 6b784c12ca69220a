// The relay example: an 8-bit counter drives relays R1..R8 of a VModul-I/O
// whose port is left to the user, so it runs without a board and touches no line.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "devices/vmodul.h"
#include "fake_modem_lines.h"
#include "hardware/bt_hardware.h"

#include <gtest/gtest.h>

TEST(Examples, RelayModuleFollowsTheCounterWithoutAPort) {
  EnsureApplication();
  RegisterStreamClasses();
  FakeModemLines lines;
  TPlatine board;
  OpenProjectFile(QStringLiteral(KESTRA_EXAMPLES_DIR "/Relaismodul.prj"), board);
  TVModul* relays = nullptr;
  TIOBauteil* counter = nullptr;
  for (const auto& object : board.Objects) {
    if (auto* hw = dynamic_cast<TBTHardware*>(object.get())) relays = dynamic_cast<TVModul*>(hw->Device());
    if (QLatin1String(object->ClassName()) == QLatin1String("TBTCNT8"))
      counter = static_cast<TIOBauteil*>(object.get());
  }
  ASSERT_TRUE(relays && counter);
  EXPECT_EQ(relays->Address, 0) << "no port chosen";
  board.StartSimulation();
  int last = -1;
  for (int step = 1; step <= 600; ++step) {
    board.SimulationStep();
    int count = 0; // outputs: /RCO, then Q7..Q0
    for (int bit = 0; bit < 8; ++bit)
      count |= (counter->OutputCells[size_t(8 - bit)] >= LogicThreshold) << bit;
    if (step % 100 == 0) {
      // R9..R16 are left open, and an open input is HIGH.
      EXPECT_EQ(GetMaskFromPins(*relays->Ports[0]), 0xFF00 | count) << "after " << step << " steps";
      EXPECT_NE(count, last) << "the counter goes on";
      last = count;
    }
  }
  board.StopSimulation();
  EXPECT_TRUE(lines.Changes.empty());
  EXPECT_EQ(lines.StatusReads, 0);
  relays->Describe();
  EXPECT_EQ(relays->Description.join(QString()), QStringLiteral("VModul-I/O: keine"));
}

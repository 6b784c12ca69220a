// The relay card example: a counter clocked by an inverter fed back on itself
// switches the relays of card 1; the M232 beside it reads its inputs. Both
// stand on no port; put on a line, the card receives every new count.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "devices/line_boxes.h"
#include "devices/m232.h"
#include "devices/serrelais.h"
#include "hardware/bt_hardware.h"

#include <gtest/gtest.h>

namespace {

// Folder from the KESTRA_EXAMPLES_DIR macro.
const QString ExamplesDir = QStringLiteral(KESTRA_EXAMPLES_DIR);

// Returns the hardware component whose device reports the given class name; with none, throws a
// runtime_error carrying that name, which fails the test.
TBTHardware& Hardware(TPlatine& board, const char* deviceClass) {
  for (const auto& object : board.Objects)
    if (auto* hw = dynamic_cast<TBTHardware*>(object.get()))
      if (QLatin1String(hw->Device()->ClassName()) == QLatin1String(deviceClass)) return *hw;
  throw std::runtime_error(deviceClass);
}

// Reads the first TBTCNT8's data outputs as a number. Cell 0 is /RCO and cells 1..8 are Q7..Q0, so
// bit b comes from cell 8 - b: cells 7 and 8 HIGH give 3.
int Count(TPlatine& board) {
  for (const auto& object : board.Objects)
    if (QLatin1String(object->ClassName()) == QLatin1String("TBTCNT8")) {
      const auto& counter = static_cast<TIOBauteil&>(*object);
      int count = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (counter.OutputCells[size_t(8 - bit)] >= LogicThreshold) count |= 1 << bit; // /RCO, Q7..Q0
      return count;
    }
  throw std::runtime_error("no counter");
}

} // namespace

TEST(Examples, RelayCardReceivesEveryNewCount) {
  EnsureApplication();
  RegisterStreamClasses();
  RelayBox box;
  TPlatine board;
  OpenProjectFile(ExamplesDir + QStringLiteral("/Relaiskarte.prj"), board);
  auto& relay = static_cast<TSerRelais&>(*Hardware(board, "TSerRelais").Device());
  auto& m232 = static_cast<TM232&>(*Hardware(board, "TM232").Device());
  EXPECT_EQ(relay.ComNumber, 0);
  EXPECT_EQ(m232.ComNumber, 0);
  SetComPort(relay, box.Com());
  board.StartSimulation();
  // The frame the card receives before any count.
  QStringList expected{QStringLiteral("01 01 00 00")};
  int last = 0;
  for (int step = 1; step <= 24; ++step) {
    board.SimulationStep();
    const int count = Count(board);
    // Each change of count adds one frame: 03, 01, the count, and the XOR of those three, as
    // two-digit lowercase hex; count 5 gives "03 01 05 07", count 10 gives "03 01 0a 08".
    if (count != last)
      expected << QStringLiteral("03 01 %1 %2")
                      .arg(count, 2, 16, QLatin1Char('0'))
                      .arg(0x03 ^ 0x01 ^ count, 2, 16, QLatin1Char('0'));
    last = count;
  }
  EXPECT_GE(last, 8) << "the counter went on";
  // Waits for as many frames as were expected and compares them in order.
  EXPECT_EQ(box.AwaitFrames(int(expected.size())), expected);
  // Relay card 1 ends holding the last count read.
  EXPECT_EQ(box.relays[1], last);
  for (const auto& port : m232.Ports)
    for (const auto& pin : port->Pins)
      EXPECT_EQ(pin->Value, 0.0L) << "the M232 on no port reads nothing";
  board.StopSimulation();
}

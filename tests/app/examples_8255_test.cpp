// The 8255 example: an inverter fed back on itself clocks an 8-bit counter
// whose count goes out on port A of an 8255 at 0x300. The test builds the
// project through the program's writer and checks that the shipped file is
// exactly that; with KESTRA_UPDATE_EXAMPLES set it writes the file instead.
#include "app/projectfile.h"
#include "app/registration.h"
#include "components/bt_counters.h"
#include "components/bt_gates.h"
#include "core/circuit_fixture.h"
#include "devices/chip8255.h"
#include "hardware/bt_hardware.h"
#include "scripted_ports.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString ExampleFile = QStringLiteral(KESTRA_EXAMPLES_DIR "/PIO8255.prj");

void BuildExample(TPlatine& board) {
  auto& clock = Place<TBTInverter>(board, 300, 300);
  auto& counter = Place<TBTCNT8>(board, 900, 300);
  auto hw = CreateHardware(QStringLiteral("TBTChip8255"));
  auto& chip = static_cast<T8255Interface&>(*hw->Device());
  chip.Address = 0x300;
  chip.AddressChanged();
  TBTHardware& card = *hw;
  card.MoveBy({1800 - card.X, 300 - card.Y});
  board.AddObject(std::move(hw));
  // The inverter's output runs back to its input below it.
  const TPoint out = Tip(clock.Outputs[0]), in = Tip(clock.Inputs[0]);
  board.AddSegment(out, {out.x, out.y + 150});
  board.AddSegment({out.x, out.y + 150}, {in.x, out.y + 150});
  board.AddSegment({in.x, out.y + 150}, in);
  board.DeselectAll();
  Wire(board, clock.Outputs[0], counter.Inputs[0]);
  // The counter's outputs run Q7..Q0 from output 1; each faces its port A input.
  for (int bit = 0; bit < 8; ++bit)
    Wire(board, counter.Outputs[8 - bit], card.Inputs[bit]);
}

class Pio8255Example : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    EnsureApplication();
    RegisterStreamClasses();
  }
  GlobalsScope globals;
};

TEST_F(Pio8255Example, ShippedFileIsWhatTheWriterWrites) {
  Language = 0;
  TPlatine board;
  BuildExample(board);
  QTemporaryDir dir;
  const QString written = dir.filePath(QStringLiteral("PIO8255.prj"));
  SaveProjectFile(written, board, TFrontPanelRecord{});
  board.Clear();
  if (qEnvironmentVariableIsSet("KESTRA_UPDATE_EXAMPLES")) {
    QFile::remove(ExampleFile);
    ASSERT_TRUE(QFile::copy(written, ExampleFile));
  }
  QFile a(written), b(ExampleFile);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly)) << "missing: " << ExampleFile.toStdString();
  EXPECT_EQ(a.readAll(), b.readAll());
}

// The start programs the chip (A and C low out, B and C high in); then every
// step writes the count to port A and the four bit commands of C low, whose
// open inputs are HIGH.
TEST_F(Pio8255Example, CounterGoesOutOnPortA) {
  ScriptedPorts ports;
  TPlatine board;
  OpenProjectFile(ExampleFile, board);
  board.StartSimulation();
  ASSERT_EQ(ports.WritesTo(0x303).size(), 1u);
  EXPECT_EQ(ports.WritesTo(0x303)[0], 0x8A);
  std::vector<uint16_t> counts;
  for (int step = 0; step < 40; ++step) {
    ports.Writes.clear();
    board.SimulationStep();
    const std::vector<uint16_t> a = ports.WritesTo(0x300);
    ASSERT_EQ(a.size(), 1u) << "step " << step;
    counts.push_back(a[0]);
    EXPECT_EQ(ports.WritesTo(0x303), (std::vector<uint16_t>{1, 3, 5, 7})) << "step " << step;
  }
  EXPECT_EQ(ports.ReadsOf(0x301), 40);
  // The inverter toggles every step and the counter counts its falling edges.
  for (size_t k = 2; k < counts.size(); ++k)
    EXPECT_EQ(counts[k], uint16_t(counts[k - 2] + 1)) << k;
  EXPECT_GE(counts.back(), 18);
  board.StopSimulation();
  board.Clear();
  ResetPortAccess();
}

} // namespace

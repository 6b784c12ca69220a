// The parallel port's one-pass step against the same port stepped pin by pin
// through the device's flat list, as every other device steps.
#include "hardware/portio.h"
#include "hardware_fixture.h"
#include "scripted_ports.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

namespace {

// A value's ten bytes: 0.0 and -0.0 differ.
struct Bits {
  std::array<uint8_t, 10> bytes;
  bool operator==(const Bits&) const = default;
};

Bits BitsOf(const Extended& value) {
  Bits bits;
  std::memcpy(bits.bytes.data(), &value, bits.bytes.size());
  return bits;
}

void PrintTo(const Bits& bits, std::ostream* os) {
  Extended value;
  std::memcpy(&value, bits.bytes.data(), bits.bytes.size());
  *os << double(value) << (std::signbit(value) ? " (negative)" : "");
}

// What a step leaves behind: every port access in order, every group pin's
// value and stamp, every output cell and the cell of a second output on a
// shared net.
struct Trace {
  std::vector<ScriptedPorts::Access> writes, reads;
  std::vector<Bits> pins, outputs;
  std::vector<int64_t> stamps;
  Bits netPartner{};
  bool operator==(const Trace&) const = default;
};

struct Case {
  const char* name;
  // Per input: '1' 5.0, '0' 0.0, 'h' exactly 2.5, 'a' 2.6, 'n' -0.0, 'x' 7.5,
  // 'q' NaN, 'i' infinity, 'm' minus infinity, '-' open.
  const char* levels;
  const char* invertedInputs; // '1' per inverted input
  const char* invertedOutputs;
  uint8_t status, control;
  uint16_t written, read; // the groups' bases
  int sharedOutput;       // -1: none
};

class ParallelPortStep : public ApplicationTest {
protected:
  void SetUp() override { RegisterHardwareForTests(); }

  // Steps a fresh port twice with the case's levels (the second time with the
  // first input flipped), by the component or pin by pin.
  Trace Run(const Case& c, bool onePass) {
    HandClockScope clock;
    ScriptedPorts ports;
    ports.Registers[0x379] = c.status;
    ports.Registers[0x37A] = c.control;
    TBTHardware hw(QStringLiteral("TBTLPT"));
    TIOInterface& device = *hw.Device();
    device.Address = c.written;
    device.AddressChanged();
    device.Ports[1]->Address = c.read;
    for (const auto& group : device.Ports)
      for (const auto& pin : group->Pins) {
        pin->Value = 3.0L; // kept where the step stores nothing
        pin->TimeStamp = 7;
      }
    Extended cells[11];
    for (int i = 0; i < 11; ++i) {
      const char l = c.levels[i];
      cells[i] = l == '1'   ? 5.0L
                 : l == 'h' ? 2.5L
                 : l == 'a' ? 2.6L
                 : l == 'n' ? -0.0L
                 : l == 'x' ? 7.5L
                 : l == 'q' ? std::numeric_limits<Extended>::quiet_NaN()
                 : l == 'i' ? std::numeric_limits<Extended>::infinity()
                 : l == 'm' ? -std::numeric_limits<Extended>::infinity()
                            : 0.0L;
      hw.InputCells[i] = l == '-' ? nullptr : &cells[i];
      hw.InputInverted[i] = c.invertedInputs[i] == '1';
    }
    for (int j = 0; j < 5; ++j)
      hw.OutputInverted[j] = c.invertedOutputs[j] == '1';
    Extended partnerCell = 0.0L;
    TPinRec partner;
    partner.Cell = &partnerCell;
    partner.Driven = 1.0L;
    if (c.sharedOutput >= 0)
      hw.Outputs[size_t(c.sharedOutput)].NetOutputs = {&hw.Outputs[size_t(c.sharedOutput)], &partner};
    hw.Reset();
    for (int step = 0; step < 2; ++step) {
      clock.clock.now = 1000 + step;
      if (step == 1) cells[0] = cells[0] > 2.5L ? 0.0L : 5.0L;
      if (onePass)
        hw.Calculate();
      else
        StepPinByPin(hw);
    }
    Trace trace{ports.Writes, ports.Reads, {}, {}, {}, BitsOf(partnerCell)};
    for (const auto& group : device.Ports)
      for (const auto& pin : group->Pins) {
        trace.pins.push_back(BitsOf(pin->Value));
        trace.stamps.push_back(pin->TimeStamp);
      }
    for (const Extended& cell : hw.OutputCells)
      trace.outputs.push_back(BitsOf(cell));
    hw.SimStop();
    ResetPortAccess();
    return trace;
  }

  // The component's step as it goes for a device that is no register bits.
  static void StepPinByPin(TBTHardware& hw) {
    TIOInterface& device = *hw.Device();
    const TStepStamp stamp;
    for (int i = 0; i < hw.InputCount; ++i)
      device.SetValue(i, hw.GetInputLevel(i));
    device.MachEsJetzt();
    for (int j = 0; j < hw.OutputCount; ++j)
      hw.SetOutputValue(j, device.GetOutputValue(hw.OutputCount - 1 - j));
  }
};

} // namespace

TEST_F(ParallelPortStep, OnePassWritesReadsAndStoresWhatThePinsWould) {
  const Case cases[] = {
      {"plain levels", "10110100101", "00000000000", "00000", 0x00, 0xA5, 0x378, 0x378, -1},
      {"odd levels", "hanx-1-0hax", "00000000000", "00000", 0xF8, 0x5F, 0x378, 0x378, -1},
      {"values beyond levels", "qim1qimx0qi", "00100000010", "00000", 0xA8, 0x3C, 0x378, 0x378, -1},
      {"inverted pins", "1h-0a1n-x01", "10110010011", "10101", 0x58, 0x00, 0x278, 0x278, -1},
      {"a shared net", "01010101010", "00000000000", "00000", 0x30, 0xFF, 0x378, 0x378, 2},
      {"an unusable base", "11111111111", "00000000000", "00000", 0x08, 0x00, 0x00FE, 0x00FE, -1},
      {"status group without a base", "10101010101", "00000000000", "00000", 0x40, 0x0F, 0x378, 0x0010, -1},
      {"data group without a base", "10101010101", "00000000000", "01000", 0x40, 0x0F, 0x0010, 0x378, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Trace pinByPin = Run(c, false), onePass = Run(c, true);
    EXPECT_EQ(onePass.writes, pinByPin.writes);
    EXPECT_EQ(onePass.reads, pinByPin.reads);
    EXPECT_EQ(onePass.pins, pinByPin.pins);
    EXPECT_EQ(onePass.stamps, pinByPin.stamps);
    EXPECT_EQ(onePass.outputs, pinByPin.outputs);
    EXPECT_EQ(onePass.netPartner, pinByPin.netPartner);
  }
}

// Each status line on its own, by either step: BSY reads inverted, the outputs run BSY, ACK, PE, SLT, ERR.
TEST_F(ParallelPortStep, EachStatusLineReachesItsOutput) {
  const struct {
    uint8_t status;
    const char* outputs;
  } lines[] = {{0x00, "10000"}, {0x08, "10001"}, {0x10, "10010"}, {0x20, "10100"},
               {0x40, "11000"}, {0x80, "00000"}, {0x07, "10000"}};
  for (const auto& line : lines)
    for (const bool onePass : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << std::hex << int(line.status) << (onePass ? " one pass" : " pin by pin"));
      const Case c{"", "00000000000", "00000000000", "00000", line.status, 0x00, 0x378, 0x378, -1};
      const Trace trace = Run(c, onePass);
      for (int j = 0; j < 5; ++j)
        EXPECT_EQ(trace.outputs[size_t(j)], BitsOf(line.outputs[j] == '1' ? 5.0L : 0.0L)) << "output " << j;
    }
}

// The SERAI 8/12 USB's firmware image run on a model of the board (an 8051 with
// the EZ-USB's port registers, a MAX 186 on port A), with the device reading and
// writing the board's memory through the same requests as on the bus.
#include "devices/usbdrivers.h"
#include "port_devices.h"
#include "seraiusb_board.h"

#include <cmath>
#include <set>

namespace {

class SeraiFirmware : public PortDeviceTest {
protected:
  // A board as it powers up: the 8051 in reset, its RAM holding leftovers, the
  // host's port C byte a stale one.
  static SeraiBoard PoweredUp() {
    SeraiBoard board;
    std::fill(board.Memory.begin(), board.Memory.begin() + 0x2000, 0xA5);
    board.Memory[SeraiBoard::PortCByte] = 0x5A;
    return board;
  }

  // The device started on `board` with the port C variant given.
  void Start(SeraiBoard& on, bool portCOutput) {
    usb.Board = &on;
    device = std::make_unique<TSerai812_USB>();
    device->SetPortCOutput(portCOutput);
    device->Address = 1;
    device->SimStart();
  }
  // One step of the circuit in the next clock tick.
  void HostStep() {
    ++hand.clock.now;
    device->MachEsJetzt();
  }
  // The code an analogue pin shows (1 mV per step).
  int Shown(int channel) const {
    return int(std::lround(double(device->Ports[0]->Pins[channel]->Value) * 1000));
  }

  // Everything the board and the converter must keep to, whatever the test did.
  static void ExpectClean(const SeraiBoard& board) {
    EXPECT_EQ(board.Fault, "") << "the program stays in the image and touches only its own memory";
    EXPECT_EQ(board.Adc.Fault, "");
    std::map<int, int> selections = board.Adc.Selections; // clocks -> how often
    selections.erase(24);
    EXPECT_EQ(selections, (std::map<int, int>{})) << "every selection carries one conversion of 24 clocks";
    EXPECT_LT(board.Cpu.Deepest, 0x20) << "the stack stays below the bit-addressable RAM";
    const auto [fewest, most] =
        std::minmax_element(board.Adc.Conversions.begin(), board.Adc.Conversions.end());
    EXPECT_GT(*fewest, 0);
    EXPECT_LE(*most - *fewest, 1) << "the channels take turns";
  }

  static constexpr std::array<int, 8> channels{0, 1, 2, 3, 4, 5, 6, 7};
  HandClockScope hand;
  SeraiUsb usb;
  std::unique_ptr<TSerai812_USB> device;
};

} // namespace

// Each channel's code lands at 0x0200 + 2 x channel (high 8 bits, then the low
// 4 bits) and the host shows it, in both variants, and follows the converter's
// inputs when they change. A shifted read would show 0x123 as 0x246 and 0x800 as 0.
TEST_F(SeraiFirmware, ChannelsLandWhereTheHostReadsThem) {
  const std::array<uint16_t, 8> inputs[] = {
      {0x123, 0xABC, 0x800, 0x000, 0xFFF, 0x7FF, 0x001, 0x555},
      {0x124, 0x0FF, 0x100, 0xFFE, 0x001, 0x800, 0x7FF, 0xAAA},
  };
  for (bool output : {false, true}) {
    SCOPED_TRACE(output ? "port C output" : "port C input");
    SeraiBoard board = PoweredUp();
    const std::array<uint16_t, 8>* now = &inputs[0];
    board.Adc.Input = [&now](int channel, int64_t) { return (*now)[size_t(channel)]; };
    Start(board, output);
    for (const auto& set : inputs) {
      now = &set;
      board.RunMs(3); // two sweeps at least
      HostStep();
      for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(board.Memory[size_t(0x200 + 2 * c)], set[size_t(c)] >> 4);
        EXPECT_EQ(board.Memory[size_t(0x201 + 2 * c)], set[size_t(c)] & 0x0F);
        EXPECT_EQ(Shown(c), set[size_t(c)]);
      }
    }
    EXPECT_LE(board.WidestPair, SeraiBoard::CyclesPerMicrosecond) << "a channel's two bytes within 1 us";
    ExpectClean(board);
    device->SimStop();
    EXPECT_TRUE(board.Memory[SeraiBoard::CpuControl] & 1);
  }
}

// An input that changes at every conversion, in its high byte and its low nibble,
// is followed however long a transfer takes. The host steps once whenever the
// tick has moved (the board runs on during the transfers of a step), and then
// each channel shows a code the results held in the step's tick or the one
// before. A read between a channel's two writes shows the new high byte with
// the old low nibble; that stays rare.
TEST_F(SeraiFirmware, AChangingInputIsFollowedWhateverATransferTakes) {
  constexpr int64_t cyclesPerMs = 1000 * SeraiBoard::CyclesPerMicrosecond;
  int readings = 0, mixed = 0;
  for (int transferMs : {1, 2}) {
    for (bool output : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << transferMs << " ms transfers, port C " << (output ? "output" : "input"));
      usb.TransferCycles = transferMs * cyclesPerMs;
      SeraiBoard board = PoweredUp();
      board.Adc.Input = [](int channel, int64_t conversion) {
        return uint16_t((channel * 512 + conversion * 0x11) & 0xFFF);
      };
      Start(board, output);
      board.RunMs(3); // every channel converted
      int stale = 0;
      while (board.Cycles < 100 * cyclesPerMs) {
        const int64_t tick = board.Cycles / cyclesPerMs;
        if (tick == hand.clock.now) {
          board.Run(cyclesPerMs - board.Cycles % cyclesPerMs);
          continue;
        }
        hand.clock.now = tick;
        device->MachEsJetzt();
        // A code stands in the results from its low nibble's write to the next one's.
        const int64_t from = (tick - 1) * cyclesPerMs, to = (tick + 1) * cyclesPerMs;
        for (int c : channels) {
          const auto& whole = board.Whole[size_t(c)];
          bool held = false;
          for (size_t k = 0; k < whole.size() && !held; ++k) {
            const bool last = k + 1 == whole.size();
            if (whole[k].first >= to || (!last && whole[k + 1].first <= from)) continue;
            const bool mix = !last && Shown(c) == ((whole[k + 1].second & 0xFF0) | (whole[k].second & 0x0F));
            held = mix || Shown(c) == whole[k].second;
            mixed += mix;
          }
          ++readings;
          if (!held && stale++ == 0)
            ADD_FAILURE() << "channel " << c << " shows " << Shown(c) << " in tick " << tick;
        }
      }
      EXPECT_EQ(stale, 0) << "readings older than the tick before";
      ExpectClean(board);
    }
  }
  EXPECT_LE(mixed * 100, readings) << "a mixed read is rare";
}

// Every conversion differs from the one before in both the high byte and the
// low nibble. The host's step is tried from every instruction boundary of a
// whole sweep, each on a copy of the running board: only a read between a
// channel's two writes (the high byte at 0079, the low nibble at 007C) mixes
// two conversions, and the mix is off in the low nibble only.
TEST_F(SeraiFirmware, OnlyAReadBetweenAChannelsTwoWritesMixesTwoConversions) {
  const auto code = [](int channel, int64_t conversion) {
    return uint16_t(conversion % 2 ? (channel + 1) << 8 : channel << 8 | 0xFF);
  };
  const auto converted = [&](int channel) {
    const int shown = Shown(channel);
    return shown == code(channel, 0) || shown == code(channel, 1);
  };
  for (bool output : {false, true}) {
    SCOPED_TRACE(output ? "port C output" : "port C input");
    SeraiBoard board = PoweredUp();
    board.Adc.Input = code;
    Start(board, output);
    for (int step = 0; step < 10 && !std::all_of(channels.begin(), channels.end(), converted); ++step) {
      board.RunMs(1);
      HostStep();
    }
    ASSERT_TRUE(std::all_of(channels.begin(), channels.end(), converted))
        << "every channel shows a conversion";
    // From one conversion of channel 0 to the next: every boundary of one sweep,
    // in which each channel's conversion `sweep` replaces the one before.
    const int64_t sweep = board.Adc.Conversions[0];
    while (board.Adc.Conversions[0] == sweep)
      board.Run(1);
    std::array<std::set<int>, 8> shown;
    while (board.Adc.Conversions[0] == sweep + 1) {
      SeraiBoard trial = board;
      usb.Board = &trial;
      HostStep();
      usb.Board = &board;
      for (int c : channels) {
        shown[size_t(c)].insert(Shown(c));
        if (Shown(c) != code(c, sweep - 1) && Shown(c) != code(c, sweep)) {
          EXPECT_TRUE(board.Cpu.PC > 0x0079 && board.Cpu.PC <= 0x007C)
              << "channel " << c << " mixed when read from " << std::hex << board.Cpu.PC;
        }
      }
      board.Run(1); // one instruction
    }
    for (int c : channels) {
      const int older = code(c, sweep - 1), newer = code(c, sweep);
      EXPECT_EQ(shown[size_t(c)], (std::set<int>{older, newer, (newer & 0xFF0) | (older & 0x0F)}))
          << "channel " << c;
    }
    ExpectClean(board);
  }
}

// Port C follows the host's byte at 0x0210 only in the output variant, from 0
// until the host writes it, never the byte the memory held before; in the input
// variant the host reads the port's own levels. Ports A and B reach the host's pins too.
TEST_F(SeraiFirmware, PortCFollowsTheHostOnlyInTheOutputVariant) {
  for (bool output : {false, true}) {
    SCOPED_TRACE(output ? "port C output" : "port C input");
    SeraiBoard board = PoweredUp();
    board.Adc.Input = [](int, int64_t) { return uint16_t(0x400); };
    board.SetOutside(0, 0xEF); // PA4 low, PA5 high
    board.SetOutside(1, 0x5F); // PB5 low, PB6 high, PB7 low
    board.SetOutside(2, output ? 0xFF : 0x3C);
    board.PortC.clear(); // from the power-up on
    Start(board, output);
    board.RunMs(0.5);
    if (output) {
      for (uint8_t levels : {0xA6, 0x19}) {
        SetPinsFromMask(*device->Ports[3], levels);
        HostStep();
        board.RunMs(2);
        EXPECT_EQ(board.PinLevels(2), levels);
      }
      EXPECT_EQ(board.PortC, (std::vector<uint8_t>{0xFF, 0x00, 0xA6, 0x19}));
    } else {
      HostStep();
      EXPECT_EQ(GetMaskFromPins(*device->Ports[3]), 0x3C);
      const uint8_t written = 0x77;
      board.HostWrite(SeraiBoard::PortCByte, &written, 1);
      board.RunMs(2);
      board.SetOutside(2, 0xC3);
      HostStep();
      EXPECT_EQ(GetMaskFromPins(*device->Ports[3]), 0xC3);
      EXPECT_EQ(board.PortC, (std::vector<uint8_t>{0x3C, 0xC3}));
    }
    EXPECT_EQ(GetMaskFromPins(*device->Ports[1]), 0x2);
    EXPECT_EQ(GetMaskFromPins(*device->Ports[2]), 0x2);
    ExpectClean(board);
  }
}

// The checks above see a broken image: a jump into the unused bytes, a runaway
// call, a result written elsewhere, a control byte the converter is not wired for.
TEST_F(SeraiFirmware, ABrokenImageIsCaught) {
  struct Case {
    std::vector<std::pair<uint16_t, uint8_t>> patch;
    const char* boardFault;
    const char* converterFault; // empty: not looked at
  };
  const Case cases[] = {
      {{{0x0082, 0x15}}, "opcode 00 is not modelled at 0098", ""},
      {{{0x0097, 0x11}, {0x0098, 0x83}}, "stack overflow at 0097", ""},
      {{{0x0077, 0x7F}}, "firmware writes 7F00", ""},
      {{{0x00F2, 0x87}}, "", "control byte 87 is not unipolar, single-ended, external clock"},
  };
  TFirmwareImage image;
  ASSERT_FALSE(AssembleFirmware(TSerai812_USB().Firmware, image));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boardFault);
    SeraiBoard board = PoweredUp();
    board.Adc.Input = [](int, int64_t) { return uint16_t(0x400); };
    TFirmwareImage patched = image;
    for (const auto& [address, value] : c.patch)
      patched.Bytes[address] = value;
    board.HostWrite(0, patched.Bytes.data(), patched.Highest + 1);
    const uint8_t run = 0;
    board.HostWrite(SeraiBoard::CpuControl, &run, 1);
    board.RunMs(3);
    EXPECT_EQ(board.Fault, c.boardFault);
    if (*c.converterFault) {
      EXPECT_EQ(board.Adc.Fault.substr(0, board.Adc.Fault.find(" at ")), c.converterFault);
    }
  }
}

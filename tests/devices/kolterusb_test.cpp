// The Kolter mini modules on the model of their shift register, and the
// records and layouts of both Kolter families as hardware components.
#include "../hardware/hardware_fixture.h"
#include "devices/kolterusb.h"
#include "platform/stream.h"
#include "shift_models.h"

#include <QCoreApplication>

namespace {

using Frames = std::vector<ShiftRegisterModel::Frame>;

class KolterMini : public ShiftTest {
protected:
  // Sets the shift-register port, applies it through AddressChanged and only then starts, in that
  // order, so that SimStart opens the line the board model listens on.
  template <class T> std::unique_ptr<T> Started() {
    auto device = std::make_unique<T>();
    SetComPort(*device, ShiftCom);
    device->AddressChanged();
    device->SimStart();
    EXPECT_TRUE(GetComm(*device)->IsOpen());
    return device;
  }
};

class KolterRecords : public ApplicationTest {
protected:
  void SetUp() override {
    RegisterHardwareForTests();
    RegisterShiftModuleDevices();
  }
  // Port assignments made by a record test are removed so that the next test starts with none.
  void TearDown() override { ClearComPorts(); }
};

// The twelve Kolter hardware type names, covering both families, that the record tests loop over.
const char* const Types[] = {"TBTVModul",      "TBTVModulUSB",   "TBTxcomUSB",       "TBTVModulAD",
                             "TBTVModulADUSB", "TBTUSB_Counter", "TBT_USB_DAC",      "TBT_USB_IO",
                             "TBT_USB_Proto",  "TBT_USB_AD",     "TBT_USB_Opto4_In", "TBT_USB_Opto4_Out"};

} // namespace

TEST_F(KolterRecords, EveryDeviceHasItsGroupsAndPins) {
  // Names and group labels are compared against the German strings below, so language 0 is held
  // for the whole test.
  LanguageScope german(0);
  struct Case {
    const char* type;
    const char* name;
    const char* prefix;
    int inputs, outputs;
    const char* groups; // name:pins:first short name, in group order
  };
  const Case cases[] = {
      {"TBTVModul", "VModul-I/O", "VModul", 16, 16,
       "Relais des VModul-I/O:16:R1 Opto-Eingänge des VModul-I/O:16:I1"},
      {"TBTVModulUSB", "VModul-I/O-USB", "VM", 16, 16,
       "Relais des VModul-I/O:16:R1 Opto-Eingänge des VModul-I/O:16:I1"},
      {"TBTxcomUSB", "Kolter USB-PROTO", "Proto", 16, 16, "TTL -Ausgänge:16:O1 TTL-Eingänge:16:I1"},
      {"TBTVModulAD", "Kolter VModul A/D", "VM-AD", 0, 16, "Analogeingänge:16:A0"},
      {"TBTVModulADUSB", "VModul A/D-USB", "VM-AD", 0, 16, "Analogeingänge:16:A0"},
      {"TBTUSB_Counter", "Kolter USB-Counter", "CNT", 1, 1, "Zähler:1:Z Reset:1:RST"},
      {"TBT_USB_DAC", "Kolter USB-DAC1", "DAC", 1, 0, "DAC-Ausgang:1:DAC"},
      {"TBT_USB_IO", "Kolter USB-IO", "I/O", 2, 2, "Relaisausgänge:2:R1 Optoeingänge:2:O1"},
      {"TBT_USB_Proto", "Kolter USB-Proto", "I/O", 16, 16, "TTL-Ausgänge:16:O0 TTL-Eingänge:16:I0"},
      {"TBT_USB_AD", "VModul A/D-USB -mini-", "VAD", 0, 1, "Analogeingang:1:A"},
      {"TBT_USB_Opto4_In", "Kolter USB Opto-4 In", "INP", 0, 4, "Eingänge:4:O1"},
      {"TBT_USB_Opto4_Out", "Kolter USB Opto-4 Out", "OUT", 4, 0, "Ausgänge:4:O1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto hw = CreateHardware(QLatin1String(c.type));
    ASSERT_NE(hw, nullptr);
    TIOInterface& device = *hw->Device();
    EXPECT_EQ(device.Name, QString::fromUtf8(c.name));
    EXPECT_EQ(device.Praefix(), QLatin1String(c.prefix));
    EXPECT_EQ(device.HelpContext, 38000);
    EXPECT_EQ(hw->InputCount, c.inputs);
    EXPECT_EQ(hw->OutputCount, c.outputs);
    QStringList groups;
    for (const auto& port : device.Ports) {
      // The layout must describe as many pins as the group holds.
      EXPECT_EQ(port->LayoutPinCount(), port->PinCount()) << port->Name.toStdString();
      groups
          << QStringLiteral("%1:%2:%3").arg(port->Name).arg(port->PinCount()).arg(port->Pins[0]->ShortName);
    }
    EXPECT_EQ(groups.join(QLatin1Char(' ')), QString::fromUtf8(c.groups));
  }
}

// Each record is given non-default state before saving: port or address 7, A/D range 3, and a
// renamed last pin. Saving the reopened board must then reproduce the bytes exactly.
TEST_F(KolterRecords, EveryDeviceRecordSavesAndReopensByteIdentical) {
  for (const char* type : Types) {
    SCOPED_TRACE(type);
    auto hw = CreateHardware(QLatin1String(type));
    ASSERT_NE(hw, nullptr);
    TIOInterface& device = *hw->Device();
    if (auto* serial = dynamic_cast<TSerialInterface*>(&device))
      SetComPort(*serial, 7);
    else
      device.Address = 7;
    device.AddressChanged();
    if (auto* ad = dynamic_cast<TVModulAD*>(&device)) ad->ChooseRange(3);
    device.Ports.back()->Pins.back()->LongName = QStringLiteral("renamed");
    // The renamed pin only enters the saved record after the pin list is rebuilt.
    RebuildPinList(device);
    TPlatine board;
    board.AddObject(std::move(hw));
    const QByteArray saved = SaveBoard(board);
    TPlatine reopened;
    LoadBoard(reopened, saved);
    const QByteArray again = SaveBoard(reopened);
    // Finds the first differing byte, so that a failure prints the bytes around it.
    int at = 0;
    while (at < saved.size() && at < again.size() && saved[at] == again[at])
      ++at;
    EXPECT_EQ(again, saved) << "first difference at " << at << " of " << saved.size() << ": "
                            << saved.mid(at - 8, 24).toHex().toStdString() << " / "
                            << again.mid(at - 8, 24).toHex().toStdString();
  }
}

// Every group of every type is given one pin too many or too few. A single-pin group gets an extra
// pin, and larger groups lose their last one. Loading that record must throw EStreamError.
TEST_F(KolterRecords, ARecordWhoseGroupHoldsAnotherPinCountIsRefused) {
  for (const char* type : Types) {
    // A fresh hardware object is built only to count the groups, because each pass below changes
    // its own copy.
    for (size_t g = 0; g < CreateHardware(QLatin1String(type))->Device()->Ports.size(); ++g) {
      SCOPED_TRACE(testing::Message() << type << " group " << g);
      auto hw = CreateHardware(QLatin1String(type));
      TIOPort& group = *hw->Device()->Ports[g];
      if (group.PinCount() == 1)
        AddPin(group, QStringLiteral("extra"), QStringLiteral("X"), 0.0L, 5.0L, false);
      else
        group.Pins.pop_back();
      TPlatine board;
      board.AddObject(std::move(hw));
      TPlatine reopened;
      EXPECT_TRUE(Thrown<EStreamError>([&] { LoadBoard(reopened, SaveBoard(board)); }));
    }
  }
}

// A VModul saved with port 21 and an A/D module saved with range 6 both write without complaint. A
// device of the same class then refuses to load either record.
TEST_F(KolterRecords, ARecordWithAVModulPortOrRangeOutOfReachIsRefused) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TIOInterface>()> make;
  };
  const Case cases[] = {
      {"VModul on COM21",
       [] {
         auto device = std::make_unique<TVModul>();
         device->Address = 21;
         return device;
       }},
      {"A/D range 6",
       [] {
         auto device = std::make_unique<TVModulAD>();
         device->Range = 6;
         return device;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto device = c.make();
    TMemoryStream stream;
    TWriter writer(stream);
    device->SaveToStream(writer);
    auto reopened = CreateDevice(QLatin1String(device->ClassName()));
    TMemoryStream in(stream.Data());
    TReader reader(in);
    EXPECT_TRUE(Thrown<EStreamError>([&] { reopened->LoadFromStream(reader); }));
  }
}

// A DAC word is the complement of its raw code: -10 V gives raw 0 and word 65535, +10 V gives
// 65535 and 0, 0 V gives 32768 and 65535 - 32768 = 32767, each sent as one 16-bit frame.
TEST_F(KolterMini, TheDacShiftsTheComplementOfItsRawCode) {
  ShiftRegisterModel board(slot);
  auto device = Started<TMini_DAC>();
  board.Clear();
  TPin& pin = *device->Ports[0]->Pins[0];
  struct Case {
    Extended volts;
    uint16_t raw, word;
  };
  const Case cases[] = {{-10.0L, 0, 65535}, {10.0L, 65535, 0}, {0.0L, 32768, 32767}};
  Frames expected;
  for (const Case& c : cases) {
    pin.Value = c.volts;
    device->MachEsJetzt();
    EXPECT_EQ(pin.GetRaw(), c.raw);
    expected.push_back({c.word, 16});
  }
  // Repeating the step with the pin still at 0 V must move nothing, so the frame list holds
  // exactly the three values.
  EXPECT_EQ(ChangesDuring([&] { device->MachEsJetzt(); }), 0u) << "an unchanged value";
  EXPECT_EQ(board.Words(), expected);
}

// The reply depends on the last frame sent: a frame with bit 0x8000 set is answered with 1, any
// other frame with 4464. The count is then 1 * 65536 + 4464 = 70000.
TEST_F(KolterMini, ACountArrivesAsLowAndHighWord) {
  ShiftRegisterModel board(slot);
  board.Reply = [&board] { return uint16_t(board.LastFrame().Word & 0x8000 ? 1 : 4464); };
  auto device = Started<TMini_Counter>();
  board.Clear();
  device->MachEsJetzt(); // the first step serves the reset group
  EXPECT_TRUE(board.Words().empty());
  device->MachEsJetzt();
  // The low-word request (0) goes out before the high-word request (0x8000), each as a 16-bit
  // frame.
  EXPECT_EQ(board.Words(), (Frames{{0, 16}, {0x8000, 16}}));
  EXPECT_EQ(device->Ports[0]->Pins[0]->Value, 70000.0L);
}

// Only a drop of the reset pin sends the two reset words. 5.0 to 0.0 and 5.0 to 2.5 each count,
// but a level that stays put, even a low one, sends nothing.
TEST_F(KolterMini, TheResetWordsGoOutOnceWhenResetFalls) {
  ShiftRegisterModel board(slot);
  auto device = Started<TMini_Counter>();
  TPin& reset = *device->Ports[1]->Pins[0];
  const Extended levels[] = {5.0L, 5.0L, 5.0L, 0.0L, 0.0L, 5.0L, 2.5L, 2.5L};
  const bool resets[] = {false, false, false, true, false, false, true, false};
  for (size_t i = 0; i < std::size(levels); ++i) {
    SCOPED_TRACE(i);
    reset.Value = levels[i];
    board.Clear();
    device->MachEsJetzt(); // the reset group
    EXPECT_EQ(board.Words(), resets[i] ? (Frames{{0x6000, 16}, {0, 16}}) : Frames{});
    // The counter group is stepped too, so that the next turn serves the reset group again.
    device->MachEsJetzt(); // the counter group
  }
}

// Each module gets four steps. Output bits go out on the first step only and are not repeated
// while the pins stay unchanged. An input group is read on every step that serves it.
TEST_F(KolterMini, OutputsGoOutOnChangeAndInputsComeInEveryTurn) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TKolterUSBInterface>()> make;
    std::vector<Extended> outputs; // pin values of the output group
    ShiftRegisterModel::Frame sent;
    uint16_t reply, inputs; // what the board answers, what the input group shows
  };
  const Case cases[] = {
      {"I/O", [] { return std::make_unique<TMini_IO>(); }, {5.0L, 2.5L}, {1, 2}, 0xFFFE, 2},
      {"Proto",
       [] { return std::make_unique<TMini_Proto>(); },
       {2.5L, 0, 0, 5.0L, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {9, 16},
       0xBEEF,
       0xBEEF},
      {"Opto-4 out", [] { return std::make_unique<TOpto4Out>(); }, {0, 5.0L, 0, 3.0L}, {10, 4}, 0, 0},
      {"Opto-4 in", [] { return std::make_unique<TOpto4In>(); }, {}, {}, 0xFFF5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShiftRegisterModel board(slot);
    board.Reply = [&c] { return c.reply; };
    auto device = c.make();
    SetComPort(*device, ShiftCom);
    device->AddressChanged();
    device->SimStart();
    board.Clear();
    TIOPort* out = nullptr;
    TIOPort* in = nullptr;
    for (const auto& port : device->Ports)
      (port->Direction ? in : out) = port.get();
    if (out)
      for (size_t i = 0; i < c.outputs.size(); ++i)
        out->Pins[i]->Value = c.outputs[i];
    for (int step = 0; step < 4; ++step)
      device->MachEsJetzt();
    EXPECT_EQ(board.Words(), out ? Frames{c.sent} : Frames{})
        << "the first turn sends, the second repeats nothing";
    if (in) {
      EXPECT_EQ(GetMaskFromPins(*in), c.inputs);
      // A module with both groups alternates between them, so four steps give two reads. An
      // input-only module reads on all four.
      EXPECT_EQ(board.Loads, out ? 2 : 4);
    }
    device->SimStop();
  }
}

// Every module step moves one register at most, except a counter step. That one moves at most
// four: two frames and two loads for the low and high words.
TEST_F(KolterMini, EachStepOfEachModuleMovesOneRegister) {
  ShiftRegisterModel board(slot);
  auto io = Started<TMini_IO>();
  auto proto = Started<TMini_Proto>();
  auto counter = Started<TMini_Counter>();
  TIOInterface* const modules[] = {io.get(), proto.get(), counter.get()};
  for (TIOInterface* module : modules)
    for (const auto& port : module->Ports)
      if (!port->Direction) port->Pins[0]->Value = 5.0L;
  board.Clear();
  int transfers = 0;
  for (int round = 0; round < 2; ++round)
    for (TIOInterface* module : modules) {
      const size_t frames = board.Words().size();
      const int loads = board.Loads;
      module->MachEsJetzt();
      const int moved = int(board.Words().size() - frames) + (board.Loads - loads);
      EXPECT_LE(moved, module == counter.get() ? 4 : 1);
      // The counter's first-round step serves its reset group, which may move nothing. Every other
      // step must move at least one register.
      EXPECT_GE(moved, module == counter.get() && round == 0 ? 0 : 1);
      transfers += moved;
    }
  // Two rounds give I/O out then in, Proto out then in, and one counter read of four transfers: 1
  // + 1 + 1 + 1 + 4 = 8.
  EXPECT_EQ(transfers, 1 + 1 + 1 + 1 + 4) << "I/O out and in, Proto out and in, the count";
}

// The port is made to vanish during a counter read. The device must close its line, leave the pin
// untouched and report exactly one message.
TEST_F(KolterMini, APortThatVanishesEndsTheTransferAndSetsNothing) {
  ShiftRegisterModel board(slot);
  board.Reply = [] { return uint16_t(7); };
  auto device = Started<TMini_Counter>();
  device->MachEsJetzt();
  // Messages queued by opening the line are delivered and dropped, so that only the failure's
  // message is counted later.
  QCoreApplication::processEvents(); // what the terminal said about the line settings
  messages.clear();
  device->Ports[0]->Pins[0]->Value = 123.0L;
  VanishAfter(lines, 10);
  device->MachEsJetzt();
  EXPECT_FALSE(GetComm(*device)->IsOpen());
  EXPECT_EQ(device->Ports[0]->Pins[0]->Value, 123.0L) << "nothing set from a broken read";
  // With the line closed, further steps must move nothing.
  EXPECT_EQ(ChangesDuring([&] {
              for (int step = 0; step < 4; ++step)
                device->MachEsJetzt();
            }),
            0u);
  QCoreApplication::processEvents();
  EXPECT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
  device->Describe();
  EXPECT_EQ(device->Description.join(QString()), QStringLiteral("Kolter USB-Counter: Com 5 (geschlossen)"));
  device->SimStop();
  // Clears the error left on the line model by the vanished port.
  lines.Error = 0;
}

// The A/D board is answered with CTS inverted, and the clock moves 0.011 between turns.
TEST_F(KolterMini, TheMiniADReadsItsOneChannelAgainAndAgain) {
  ShiftRegisterModel board(slot, &pty);
  board.InvertCts = true;
  board.Reply = [&board] { return uint16_t(board.LastFrame().Word == 1 ? 49152 : 0); };
  auto device = std::make_unique<TMini_AD>();
  device->Address = ShiftCom;
  device->SimStart();
  board.Clear();
  for (int turn = 0; turn < 4; ++turn) {
    clock.Advance(0.011);
    device->MachEsJetzt();
  }
  // Of four turns only every second one sends the one-channel request (word 1 over 8 bits), so two
  // frames go out.
  EXPECT_EQ(board.Words(), (Frames{{1, 8}, {1, 8}}));
  // The reply to word 1 is 49152, which becomes the pin's raw value.
  EXPECT_EQ(device->Ports[0]->Pins[0]->GetRaw(), 49152);
  device->SimStop();
}

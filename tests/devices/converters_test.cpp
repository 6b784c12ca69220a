// The A/D converter boxes on a COM port's modem lines, on the UART registers
// and through the serial port object, against models of their chips.
#include "../hardware/hardware_fixture.h"
#include "converter_models.h"
#include "devices/apiconverters.h"
#include "devices/con8kdlg.h"
#include "devices/registration.h"
#include "devices/uartconverters.h"
#include "fake_clock.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "meter_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

struct Converter {
  const char* Class;
  const char* Type;
  TConverter Kind;
  bool Api;
};

constexpr Converter AllConverters[] = {
    {"TSerai18", "TBTSERAI18", TConverter::Serai18, false},
    {"TSerai610", "TBTSERAI610", TConverter::Serai610, false},
    {"TSerai812", "TBTSERAI812", TConverter::Serai812, false},
    {"T8KanalInterface", "TBTConrad8", TConverter::Conrad8, false},
    {"TADS12", "TBTADS12", TConverter::Ads12, false},
    {"TSerai18_API", "TBTSERAI18API", TConverter::Serai18, true},
    {"TSerai610_API", "TBTSERAI610API", TConverter::Serai610, true},
    {"TSerai812_API", "TBTSERAI812API", TConverter::Serai812, true},
    {"T8KanalInterface_API", "TBTConrad8_API", TConverter::Conrad8, true},
    {"TADS12_API", "TBTADS12_API", TConverter::Ads12, true},
};

int PinCount(TConverter kind) {
  return kind == TConverter::Serai18 ? 1 : kind == TConverter::Serai610 ? 6 : 8;
}

// Steps until every pin holds a reading: one channel per step, one more for the boxes that answer a step
// late.
int StepsForAllPins(TConverter kind) {
  switch (kind) {
  case TConverter::Serai18:
  case TConverter::Ads12:
    return 1;
  case TConverter::Serai610:
    return 7;
  case TConverter::Serai812:
    return 8;
  case TConverter::Conrad8:
    return 9;
  }
  return 0;
}

// A chip with a distinct reading on every channel.
std::unique_ptr<ConverterBox> MakeChip(TConverter kind) {
  switch (kind) {
  case TConverter::Serai18: {
    auto chip = std::make_unique<Serai18Chip>();
    chip->Value = 0xA5;
    return chip;
  }
  case TConverter::Serai610: {
    auto chip = std::make_unique<Serai610Chip>();
    for (int c = 0; c < 6; ++c)
      chip->Values[c] = uint16_t(100 + 150 * c);
    chip->PowerOn = 1000;
    return chip;
  }
  case TConverter::Serai812: {
    auto chip = std::make_unique<Serai812Chip>();
    for (int s = 0; s < 8; ++s)
      chip->Values[s] = uint16_t(123 + 500 * s);
    return chip;
  }
  case TConverter::Conrad8: {
    auto chip = std::make_unique<ConradChip>();
    for (int c = 0; c < 8; ++c)
      chip->Values[c] = uint16_t(77 + 500 * c);
    chip->PowerOn = 4000;
    return chip;
  }
  case TConverter::Ads12: {
    auto chip = std::make_unique<Ads12Chip>();
    for (int c = 0; c < 8; ++c)
      chip->Values[c] = uint16_t(33 + 480 * c);
    return chip;
  }
  }
  return nullptr;
}

// What MakeChip's chip shows on the pin.
uint16_t Expected(TConverter kind, int pin) {
  static constexpr int selectCodes[8] = {7, 3, 6, 2, 5, 1, 4, 0}; // the box's wiring of CH1..CH8
  switch (kind) {
  case TConverter::Serai18:
    return 0xA5;
  case TConverter::Serai610:
    return uint16_t(100 + 150 * pin);
  case TConverter::Serai812:
    return uint16_t(123 + 500 * selectCodes[pin]);
  case TConverter::Conrad8:
    return uint16_t(77 + 500 * pin);
  case TConverter::Ads12:
    return uint16_t(33 + 480 * pin);
  }
  return 0;
}

// The value a raw code gives on the pin, past its raw range too.
Extended ValueOf(const TPin& pin, uint16_t raw) {
  TPin reference;
  reference.Assign(pin);
  reference.SetRaw(raw);
  return reference.Value;
}

// A box whose data line never moves.
class StuckBox final : public ConverterBox {
public:
  explicit StuckBox(bool cts) : cts_(cts) {}
  bool Cts() const override { return cts_; }

private:
  bool cts_;
};

// The device of a converter wired to a box: on the UART registers at 0x3F8, or on COM3.
class Rig {
public:
  Rig(const Converter& converter, ConverterBox& box) : device(CreateDevice(QLatin1String(converter.Class))) {
    if (converter.Api) {
      modem.emplace(box);
      SetComPort(static_cast<TSerialInterface&>(*device), MeterCom);
    } else {
      ports.emplace();
      uart.emplace(*ports, box);
    }
  }
  ~Rig() {
    if (device->Running) device->SimStop();
  }
  TIOPort& Group() { return *device->Ports[0]; }
  uint16_t Raw(int pin) { return Group().Pins[pin]->GetRaw(); }
  // The transfers the box saw to their end.
  int Transfers(const ConverterBox& box) {
    if (uart) uart->Play();
    return box.Transfers;
  }
  // Line activity seen so far: register writes or line changes.
  size_t Activity() const { return ports ? ports->Writes.size() : modem->lines.Changes.size(); }

  std::unique_ptr<TIOInterface> device;
  std::optional<ScriptedPorts> ports;
  std::optional<UartWiring> uart;
  std::optional<ModemWiring> modem;
};

class Converters : public MeterTest {
protected:
  static void SetUpTestSuite() {
    MeterTest::SetUpTestSuite();
    RegisterHardwareForTests();
    RegisterDeviceClasses();
  }
  void TearDown() override { ClearComPorts(); }

  MeterLine line; // COM3
};

std::string Label(const Converter& c) { return c.Class; }

} // namespace

// Every converter, on both ways of driving it, puts each channel's reading on
// its pin: the boxes that answer a transfer late land each value on the pin of
// the channel addressed one transfer earlier, and SERAI 8-12's first pin reads
// select code 7.
TEST_F(Converters, EveryChannelReachesItsPin) {
  SteppingClock clock;
  for (const Converter& c : AllConverters) {
    SCOPED_TRACE(Label(c));
    auto chip = MakeChip(c.Kind);
    Rig rig(c, *chip);
    rig.device->SimStart();
    for (int step = 0; step < StepsForAllPins(c.Kind); ++step) {
      rig.device->MachEsJetzt();
      clock.Advance(0.003);
    }
    for (int pin = 0; pin < PinCount(c.Kind); ++pin)
      EXPECT_EQ(int(rig.Raw(pin)), int(Expected(c.Kind, pin))) << "pin " << pin;
  }
}

TEST_F(Converters, TheFirstValueAfterStartLandsOnTheLastPin) {
  SteppingClock clock;
  for (const Converter& c : AllConverters) {
    if (c.Kind != TConverter::Serai610 && c.Kind != TConverter::Conrad8) continue;
    SCOPED_TRACE(Label(c));
    auto chip = MakeChip(c.Kind);
    Rig rig(c, *chip);
    rig.device->SimStart();
    for (int pin = 0; pin < PinCount(c.Kind); ++pin)
      rig.Group().Pins[pin]->SetRaw(7);
    rig.device->MachEsJetzt();
    const int last = PinCount(c.Kind) - 1;
    EXPECT_NE(int(rig.Raw(last)), 7);
    for (int pin = 0; pin < last; ++pin)
      EXPECT_EQ(int(rig.Raw(pin)), 7) << "pin " << pin;
  }
}

// A box that never answers reads as all zeros or all ones and ends the step:
// the Conrad and ADS12 data lines are inverted, so a CTS stuck high reads 0 there.
TEST_F(Converters, ABoxThatNeverAnswersReadsAllZerosOrAllOnes) {
  struct Case {
    TConverter Kind;
    uint16_t CtsLow, CtsHigh;
  };
  const Case cases[] = {
      {TConverter::Serai18, 0, 255},  {TConverter::Serai610, 0, 1023}, {TConverter::Serai812, 0, 4095},
      {TConverter::Conrad8, 4095, 0}, {TConverter::Ads12, 10000, 0},
  };
  SteppingClock clock;
  for (const Converter& c : AllConverters)
    for (const Case& k : cases)
      for (const bool cts : {false, true}) {
        if (k.Kind != c.Kind) continue;
        SCOPED_TRACE(Label(c) + (cts ? " CTS high" : " CTS low"));
        StuckBox box(cts);
        Rig rig(c, box);
        rig.device->SimStart();
        for (int pin = 0; pin < PinCount(c.Kind); ++pin)
          rig.Group().Pins[pin]->SetRaw(77);
        for (int step = 0; step < StepsForAllPins(c.Kind); ++step) {
          rig.device->MachEsJetzt();
          clock.Advance(0.003);
        }
        for (int pin = 0; pin < PinCount(c.Kind); ++pin)
          EXPECT_EQ(rig.Group().Pins[pin]->Value, ValueOf(*rig.Group().Pins[pin], cts ? k.CtsHigh : k.CtsLow))
              << "pin " << pin;
      }
}

TEST_F(Converters, ConradFullScaleIsExactlyFiveVolts) {
  for (const char* name : {"T8KanalInterface", "T8KanalInterface_API"}) {
    auto device = CreateDevice(QLatin1String(name));
    TPin& pin = *device->Ports[0]->Pins[3];
    pin.SetRaw(4096);
    EXPECT_EQ(pin.Value, 5.0L) << name;
    pin.SetRaw(2048);
    EXPECT_EQ(pin.Value, 2.5L) << name;
  }
}

// A 1 in any of the four clocks after the data marks an overrange: raw 10000, shown as 10 V.
TEST_F(Converters, Ads12OverrangeBitsGiveTenVolts) {
  SteppingClock clock;
  for (const Converter& c : AllConverters) {
    if (c.Kind != TConverter::Ads12) continue;
    for (const uint8_t trailing : {8, 4, 2, 1, 0}) {
      SCOPED_TRACE(Label(c) + " trailing " + std::to_string(trailing));
      Ads12Chip chip;
      chip.Values = {1, 2, 3, 4, 5, 6, 7, 4095};
      chip.Trailing = trailing;
      Rig rig(c, chip);
      rig.device->SimStart();
      rig.device->MachEsJetzt();
      for (int pin = 0; pin < 8; ++pin)
        if (trailing)
          EXPECT_DOUBLE_EQ(double(rig.Group().Pins[pin]->Value), 10.0) << "pin " << pin;
        else
          EXPECT_EQ(rig.Raw(pin), chip.Values[pin]) << "pin " << pin;
    }
  }
}

// While DSR is low SERAI 6-10 touches no line, but the interval starts again.
TEST_F(Converters, Serai610WaitsForDsrAndRestartsItsInterval) {
  SteppingClock clock(0);
  for (const Converter& c : AllConverters) {
    if (c.Kind != TConverter::Serai610) continue;
    SCOPED_TRACE(Label(c));
    Serai610Chip chip;
    chip.Ready = false;
    Rig rig(c, chip);
    rig.device->SimStart();
    const size_t started = rig.Activity();
    rig.device->MachEsJetzt();
    EXPECT_EQ(rig.Activity(), started);
    chip.Ready = true;
    if (rig.modem) rig.modem->Answer();
    clock.Advance(0.002);
    rig.device->MachEsJetzt();
    EXPECT_EQ(rig.Activity(), started) << "within 3 ms of the refused transfer";
    clock.Advance(0.001);
    rig.device->MachEsJetzt();
    EXPECT_EQ(rig.Transfers(chip), 1);
  }
}

// The Conrad box on the serial port object may transfer every 2 ms, on the registers every 3 ms.
TEST_F(Converters, ConradTransferIntervals) {
  SteppingClock clock(0);
  for (const Converter& c : AllConverters) {
    if (c.Kind != TConverter::Conrad8) continue;
    SCOPED_TRACE(Label(c));
    ConradChip chip;
    Rig rig(c, chip);
    rig.device->SimStart();
    for (int step = 0; step < 6; ++step) {
      rig.device->MachEsJetzt();
      clock.Advance(0.001);
    }
    EXPECT_EQ(rig.Transfers(chip), c.Api ? 3 : 2);
  }
}

// A base below 255, or one whose registers would run past 0xFFFF, is no UART: nothing touches a port there.
TEST_F(Converters, ABaseThatIsNoUartTouchesNoPort) {
  SteppingClock clock;
  for (const Converter& c : AllConverters) {
    if (c.Api) continue;
    for (const uint16_t base : {0x000, 0x0F8, 0xFFFC}) {
      SCOPED_TRACE(Label(c) + " base " + std::to_string(base));
      auto chip = MakeChip(c.Kind);
      Rig rig(c, *chip);
      rig.device->Address = base;
      rig.device->AddressChanged();
      rig.device->SimStart();
      for (int step = 0; step < 3; ++step) {
        rig.device->MachEsJetzt();
        clock.Advance(0.003);
      }
      EXPECT_TRUE(rig.ports->Writes.empty());
      EXPECT_TRUE(rig.ports->Reads.empty());
    }
  }
}

// With no COM port or one that can't be opened the steps touch nothing.
TEST_F(Converters, NoPortOrAnUnopenablePortLeavesThePinsAlone) {
  SteppingClock clock;
  SetComDevicePath(5, QStringLiteral("/nonexistent/tty"));
  for (const Converter& c : AllConverters) {
    if (!c.Api) continue;
    for (const int com : {0, 5}) {
      SCOPED_TRACE(Label(c) + " COM " + std::to_string(com));
      auto chip = MakeChip(c.Kind);
      Rig rig(c, *chip);
      SetComPort(static_cast<TSerialInterface&>(*rig.device), com);
      rig.device->SimStart();
      for (int pin = 0; pin < PinCount(c.Kind); ++pin)
        rig.Group().Pins[pin]->SetRaw(uint16_t(pin + 1));
      for (int step = 0; step < 3; ++step) {
        rig.device->MachEsJetzt();
        clock.Advance(0.003);
      }
      for (int pin = 0; pin < PinCount(c.Kind); ++pin)
        EXPECT_EQ(rig.Raw(pin), pin + 1) << "pin " << pin;
      EXPECT_EQ(rig.Activity(), 0u);
    }
  }
  SetComDevicePath(5, QString());
}

// An adapter unplugged in the middle of a transfer closes the port: the
// transfer ends there, the pins keep their values, the run goes on and the
// loss is told once.
TEST_F(Converters, APortThatVanishesEndsTheTransferAtOnce) {
  SteppingClock clock;
  for (const Converter& c : AllConverters) {
    if (!c.Api) continue;
    SCOPED_TRACE(Label(c));
    messages.clear();
    auto chip = MakeChip(c.Kind);
    Rig rig(c, *chip);
    rig.device->SimStart();
    QCoreApplication::processEvents();
    messages.clear(); // line settings a pseudo-terminal refuses
    for (int pin = 0; pin < PinCount(c.Kind); ++pin)
      rig.Group().Pins[pin]->SetRaw(uint16_t(pin + 1));
    rig.modem->FailAfter = rig.modem->changes + 6;
    for (int step = 0; step < 3; ++step) {
      rig.device->MachEsJetzt();
      clock.Advance(0.003);
    }
    EXPECT_EQ(rig.modem->lines.Changes.size(), size_t(rig.modem->FailAfter)) << "nothing after the loss";
    for (int pin = 0; pin < PinCount(c.Kind); ++pin)
      EXPECT_EQ(rig.Raw(pin), pin + 1) << "pin " << pin;
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), 1);
  }
}

// Closing the port while ADS12 converts ends the step before the next channel.
TEST_F(Converters, ClosingThePortEndsAnAds12StepBeforeTheNextChannel) {
  SteppingClock clock;
  auto chip = MakeChip(TConverter::Ads12);
  Rig rig(AllConverters[9], *chip);
  rig.device->SimStart();
  auto& group = rig.Group();
  TCate* comm = static_cast<TSerialPort&>(group).Comm.get();
  group.OnWait = [&] {
    if (chip->Transfers == 3) comm->Close(); // in the third channel's conversion time
  };
  rig.device->MachEsJetzt();
  EXPECT_EQ(chip->Transfers, 3);
  for (int pin = 0; pin < 8; ++pin)
    EXPECT_EQ(rig.Raw(pin), pin < 2 ? Expected(TConverter::Ads12, pin) : 0) << "pin " << pin;
}

// Through the serial port object every control byte begins with the break set,
// RTS and DTR off and the break released twice, then clocks its bits out.
TEST_F(Converters, TheAds12ControlByteOnTheSerialPortObject) {
  SteppingClock clock;
  auto chip = MakeChip(TConverter::Ads12);
  Rig rig(AllConverters[9], *chip);
  rig.device->SimStart();
  using Change = FakeModemLines::Change;
  constexpr int Break = 0;
  const std::vector<Change> start = {
      {Break, true}, {TIOCM_RTS, false}, {TIOCM_DTR, false}, {Break, false}, {Break, false}};
  std::vector<Change> send = start;
  for (int bit = 7; bit >= 0; --bit) // channel 0: 0x8E
    send.insert(send.end(), {{TIOCM_DTR, bool((0x8E >> bit) & 1)}, {TIOCM_RTS, true}, {TIOCM_RTS, false}});
  send.insert(send.end(), {{TIOCM_DTR, false}, {Break, true}});
  auto& changes = rig.modem->lines.Changes;
  changes.clear();
  rig.device->MachEsJetzt();
  ASSERT_GE(changes.size(), send.size());
  EXPECT_TRUE(std::equal(send.begin(), send.end(), changes.begin()));
  int starts = 0;
  for (auto at = changes.begin();
       (at = std::search(at, changes.end(), start.begin(), start.end())) != changes.end(); ++at)
    ++starts;
  EXPECT_EQ(starts, 8) << "one control byte per channel";
  for (int pin = 0; pin < 8; ++pin)
    EXPECT_EQ(rig.Raw(pin), Expected(TConverter::Ads12, pin)) << "pin " << pin;
}

// Every device record saves and reopens byte-identical; the serial port twins
// keep their COM number in the byte after the device record; a record with
// another pin count is refused.
TEST_F(Converters, RecordsRoundTripAndKeepTheComNumber) {
  for (const Converter& c : AllConverters) {
    SCOPED_TRACE(Label(c));
    auto hw = CreateHardware(QLatin1String(c.Type));
    ASSERT_TRUE(hw && hw->Device());
    TIOInterface& device = *hw->Device();
    EXPECT_STREQ(device.ClassName(), c.Class);
    EXPECT_EQ(device.Ports[0]->LayoutPinCount(), PinCount(c.Kind));
    if (c.Api) {
      auto& serial = static_cast<TSerialInterface&>(device);
      SetComPort(serial, 3);
      TMemoryStream whole, base;
      TWriter wholeWriter(whole), baseWriter(base);
      device.SaveToStream(wholeWriter);
      serial.TSerialInterface::SaveToStream(baseWriter);
      EXPECT_EQ(whole.Data(), base.Data() + QByteArray(1, 3));
    } else {
      device.Address = 0x2E8;
      device.AddressChanged();
    }
    device.Ports[0]->Pins[0]->LongName = QStringLiteral("user text");
    RebuildPinList(device); // as the settings dialog's OK does
    TPlatine board;
    board.AddObject(std::move(hw));
    const QByteArray first = SaveBoard(board);
    TPlatine reopened;
    LoadBoard(reopened, first);
    EXPECT_EQ(SaveBoard(reopened), first);
    auto* loaded = dynamic_cast<TBTHardware*>(reopened.Objects.back().get());
    ASSERT_TRUE(loaded);
    if (c.Api)
      EXPECT_EQ(static_cast<TSerialInterface*>(loaded->Device())->ComNumber, 3);
    else
      EXPECT_EQ(loaded->Device()->Ports[0]->Address, 0x2E8);

    loaded->Device()->Ports[0]->Pins.pop_back();
    RebuildPinList(*loaded->Device());
    TPlatine damaged;
    EXPECT_TRUE(Thrown<EStreamError>([&] { LoadBoard(damaged, SaveBoard(reopened)); }).has_value());
  }
}

TEST_F(Converters, RegisterDialogChoosesTheBaseAndShowsTheBox) {
  LanguageScope english(1);
  TADS12 device;
  struct Case {
    uint16_t Base;
    const char* Button;
    const char* Edit;
    bool Editable;
  };
  for (const Case& k : {Case{0x3F8, "Com1", "3F8", false}, Case{0x2F8, "Com2", "2F8", false},
                        Case{0x2E8, "User defined:", "2E8", true}}) {
    device.Address = k.Base;
    std::unique_ptr<QDialog> form(device.CreateDialog());
    device.Dialog = form.get();
    device.getKonfigData();
    auto& dlg = static_cast<TCon8kDlg&>(*form);
    for (QRadioButton* button : {dlg.Com1Btn, dlg.Com2Btn, dlg.AndereBtn})
      EXPECT_EQ(button->isChecked(), button->text().startsWith(QLatin1String(k.Button))) << k.Base;
    EXPECT_EQ(dlg.PortEdit->text(), QLatin1String(k.Edit));
    EXPECT_EQ(dlg.PortEdit->isEnabled(), k.Editable);
    EXPECT_EQ(dlg.Memo1->toPlainText(),
              QStringLiteral("The ADS12 AD-converter is\nconnected to a COM port and\n"
                             "is equipped with:\n- 8 analogue inputs\n- 0 to 4.095 Volt"));
    dlg.Com2Btn->click();
    device.setKonfigData();
    EXPECT_EQ(device.Ports[0]->Address, 0x2F8);
    device.Dialog = nullptr;
  }
}

TEST_F(Converters, SerialDialogShowsTheComNumberAndTheBox) {
  LanguageScope german(0);
  TSerai610_API device;
  SetComPort(device, 3);
  std::unique_ptr<QDialog> form(device.CreateDialog());
  device.Dialog = form.get();
  device.getKonfigData();
  auto& dlg = static_cast<TCLabDlg&>(*form);
  EXPECT_EQ(dlg.ComListe->currentIndex(), 3);
  EXPECT_EQ(dlg.Memo1->toPlainText(),
            QStringLiteral("Das SERAI 6-10 wird\nüber eine COM-Schnittstelle\nangeschlossen."));
  dlg.ComListe->setCurrentIndex(7);
  device.setKonfigData();
  EXPECT_EQ(device.ComNumber, 7);
  device.Dialog = nullptr;
}

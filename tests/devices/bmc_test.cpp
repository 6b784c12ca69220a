// BMC devices through their controls: the meM-PIO ports and port C, the PC20
// groups, the meM-ADfo outputs, the devices without their control, the
// dialogs and the records.
#include "../fake_clock.h"
#include "devices/bmc.h"
#include "devices/dlg8255.h"
#include "hardware/clabdlg.h"
#include "port_devices.h"
#include "vendor_fakes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <limits>

namespace {

// The FakeClock sets the time the devices see, so refresh intervals can be stepped exactly.
class Bmc : public PortDeviceTest {
protected:
  FakeClock clock;
};

// Character i of the pattern drives pin i: '1' gives 5 V and anything else 0 V; the pattern needs
// at least PinCount characters.
void Drive(TIOPort& group, const char* pattern) {
  for (int i = 0; i < group.PinCount(); ++i)
    group.Pins[i]->SetValue(pattern[i] == '1' ? 5.0L : 0.0L);
}

// Builds a generic TBTHardware holding a device created from its class name.
std::unique_ptr<TBTHardware> ByClass(const char* className) {
  auto hw = std::make_unique<TBTHardware>(QStringLiteral("TBTHardware"));
  hw->SetDevice(CreateDevice(QLatin1String(className)));
  return hw;
}

} // namespace

// Ports run A, B, C low, C high, and Direction false marks an output. Construction only selects
// card 0 and disables errors; directions are sent only once an ID is set.
TEST_F(Bmc, MemPioStartsWithPortsAAndCLowAsOutputs) {
  FakeBmcScope fakes;
  TBMCMEMPIO pio;
  EXPECT_EQ(pio.ControlWord, 0x8A);
  EXPECT_EQ((std::vector{pio.Ports[0]->Direction, pio.Ports[1]->Direction, pio.Ports[2]->Direction,
                         pio.Ports[3]->Direction}),
            (std::vector{false, true, false, true}));
  EXPECT_EQ(pio.Ports[2]->Name, QStringLiteral("meM-PIO Port C als Ausgang (Bit 0..3)"));
  EXPECT_EQ(pio.Ports[3]->Pins[0]->LongName, QStringLiteral("Port C - Bit 4"));
  EXPECT_EQ(fakes.memPio->calls, (QStringList{"CardId 0", "DisableErrors 1"}))
      << "no directions without an ID";
}

// Port C goes out once per step from both halves, only when it changes; the
// module is refreshed every 51 ms.
TEST_F(Bmc, MemPioWritesPortCOncePerChange) {
  FakeBmcScope fakes;
  TBMCMEMPIO pio;
  // With ID 1, starting sends the directions numbered from 1, with 1 meaning output: A and C low,
  // the outputs, get Dir 1 1 and Dir 3 1.
  pio.Address = 1;
  pio.SimStart();
  FakeMemPio& control = *fakes.memPio;
  EXPECT_EQ(control.calls.mid(2), (QStringList{"CardId 1", "Dir 1 1", "Dir 2 0", "Dir 3 1", "Dir 4 0"}));
  // The fake's port 2 is read into port B and port 3 into C; C high takes bits 4..7, so 0xF0 reads
  // as 0xF.
  control.ports[2] = 0xA7;
  control.ports[3] = 0xF0;
  // Port A 11000000 is mask 3 and C low 1010 is mask 5, hence Put 1 3 and Put 3 5 on the first
  // step. Every step reads B and C, a refresh comes only once 51 ms have passed, and only what
  // changed is written: C low 0110 becomes Put 3 6, while A is not written again.
  Drive(*pio.Ports[0], "11000000");
  Drive(*pio.Ports[2], "1010");
  const struct {
    double advance;
    const char* low;
    QStringList calls;
  } steps[] = {
      {0.0, "1010", {"Put 1 3", "Get 2", "Get 3", "Put 3 5"}},
      {0.050, "1010", {"Get 2", "Get 3"}},
      {0.001, "1010", {"Refresh", "Get 2", "Get 3"}},
      {0.0, "0110", {"Get 2", "Get 3", "Put 3 6"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.low);
    clock.Advance(step.advance);
    Drive(*pio.Ports[2], step.low);
    control.calls.clear();
    pio.MachEsJetzt();
    EXPECT_EQ(control.calls, step.calls);
  }
  EXPECT_EQ(GetMaskFromPins(*pio.Ports[1]), 0xA7);
  EXPECT_EQ(GetMaskFromPins(*pio.Ports[3]), 0xF) << "port C high reads bits 4..7";
  pio.SimStop();
}

// Both USB modules refresh once 51 ms have passed, on a machine up for 200 days
// too; a clock that went back starts the wait anew.
TEST_F(Bmc, ModulesRefreshEvery51Ms) {
  FakeBmcScope fakes;
  // At 51 ms the module refreshes. After a further 50 ms the clock goes back a second, which
  // restarts the wait, so the next refresh comes only 51 ms after that.
  for (const int64_t start : {NanosecondsPerSecond, Uptime200Days}) {
    for (const char* className : {"TBMCMEMPIO", "TBMCMEMADFO"}) {
      SCOPED_TRACE(testing::Message() << className << " at " << start << " ns");
      FakeClock uptime(NanosecondsPerSecond, start);
      auto hw = ByClass(className);
      TIOInterface& device = *hw->Device();
      device.SimStart();
      // Each class talks to its own fake, so the call list to watch depends on the device.
      QStringList& calls =
          hw->Device()->ClassName() == std::string("TBMCMEMPIO") ? fakes.memPio->calls : fakes.memAdfo->calls;
      const struct {
        double advance;
        bool refresh;
      } steps[] = {{0.050, false}, {0.001, true},  {0.050, false},
                   {-1.0, false},  {0.050, false}, {0.001, true}};
      for (const auto& step : steps) {
        uptime.Advance(step.advance);
        calls.clear();
        device.MachEsJetzt();
        EXPECT_EQ(calls.contains(QStringLiteral("Refresh")), step.refresh) << step.advance;
      }
      device.SimStop();
    }
  }
}

TEST_F(Bmc, PC20DigitalOutputsAreHighAboveHalfTheSupply) {
  FakeBmcScope fakes;
  TBMC_PC20 card;
  card.Ports[TBMC_PC20::Digital9]->Direction = false;
  RebuildPinList(card);
  card.SimStart();
  EXPECT_TRUE(fakes.pc20->calls.isEmpty()) << "a card without a number is not started";
  card.MachEsJetzt();
  EXPECT_TRUE(fakes.pc20->calls.isEmpty());
  card.Address = 2;
  card.AnalogRange = 3;
  SteppingClock waits;
  // With card 2 and range 3, starting sends each group's direction as 0 for input and 1 for
  // output; only Digital9, group 1, is an output.
  card.SimStart();
  EXPECT_EQ(fakes.pc20->calls,
            (QStringList{"CardId 2", "AnalogInRange 3", "Dir 0 0", "Dir 1 1", "Dir 2 0", "Dir 3 0"}));
  // Outputs are high only above 2.5 V: 0, 2.5, 2.6, 5, 2.4, 0, 0, 5 give PutDigital 9..16 as 0 0 1
  // 1 0 0 0 1, so exactly 2.5 stays low.
  const Extended levels[8] = {0.0L, 2.5L, 2.6L, 5.0L, 2.4L, 0.0L, 0.0L, 5.0L};
  for (int i = 0; i < 8; ++i)
    card.Ports[TBMC_PC20::Digital9]->Pins[i]->SetValue(levels[i]);
  // Both analogue outputs are written with channels numbered from 1, so the unset pin 0 goes out
  // as PutAnalog 1 0 and pin 1 as PutAnalog 2 7.5.
  card.Ports[TBMC_PC20::AOut]->Pins[1]->SetValue(7.5L);
  fakes.pc20->ports[0] = 0b101;
  // Fake analogue input 3 lands on AIn pin 2, and fake port 0 lands on the Digital1 group.
  fakes.pc20->analog[3] = 4.25;
  fakes.pc20->calls.clear();
  card.MachEsJetzt();
  EXPECT_EQ(fakes.pc20->calls,
            (QStringList{"PutAnalog 1 0", "PutAnalog 2 7.5", "PutDigital 9 0", "PutDigital 10 0",
                         "PutDigital 11 1", "PutDigital 12 1", "PutDigital 13 0", "PutDigital 14 0",
                         "PutDigital 15 0", "PutDigital 16 1"}));
  EXPECT_EQ(card.Ports[TBMC_PC20::AIn]->Pins[2]->Value, 4.25L);
  EXPECT_EQ(GetMaskFromPins(*card.Ports[TBMC_PC20::Digital1]), 0b101);
  card.SimStop();
}

TEST_F(Bmc, MemAdfoAnalogueOutputIsLimitedAndWrittenOnce) {
  FakeBmcScope fakes;
  auto hw = ByClass("TBMCMEMADFO");
  auto& adfo = static_cast<TBMCMEMADFO&>(*hw->Device());
  adfo.SimStart();
  FakeMemAdfo& control = *fakes.memAdfo;
  // Fake port 1 feeds the Opto group and analogue input 5 feeds AIn pin 4; relays 10000001 form
  // mask 129, which is written only on the first step.
  control.ports[1] = 0x81;
  control.analog[5] = -4.5;
  Drive(*adfo.Ports[TBMCMEMADFO::Relays], "10000001");
  // The output is limited to ±5 V and written only when the limited value changes: 7.5 goes out as
  // 5, a repeat sends nothing, -9 becomes -5, NaN sends nothing and infinity goes out as 5.
  const struct {
    Extended ao;
    QStringList calls;
  } steps[] = {
      {7.5L, {"Put 2 129", "PutAnalog 1 5"}},
      {7.5L, {}},
      {-1.25L, {"PutAnalog 1 -1.25"}},
      {-9.0L, {"PutAnalog 1 -5"}},
      {std::numeric_limits<Extended>::quiet_NaN(), {}},
      {std::numeric_limits<Extended>::infinity(), {"PutAnalog 1 5"}},
  };
  for (const auto& step : steps) {
    adfo.Ports[TBMCMEMADFO::AOut]->Pins[0]->SetValue(step.ao);
    control.calls.clear();
    adfo.MachEsJetzt();
    EXPECT_EQ(control.calls, step.calls) << double(step.ao);
  }
  EXPECT_EQ(GetMaskFromPins(*adfo.Ports[TBMCMEMADFO::Opto]), 0x81);
  EXPECT_EQ(adfo.Ports[TBMCMEMADFO::AIn]->Pins[4]->Value, -4.5L);
  adfo.SimStop();
}

// No control: the pins keep their values through runs, the dialog only warns.
TEST_F(Bmc, WithoutTheirControlsTheDevicesKeepTheirPinsAndExplain) {
  // No FakeBmcScope here, so the devices run without their controls; pins set to 3 V must stay
  // unchanged through two start, step and stop runs.
  LanguageScope english(1);
  const struct {
    const char* className;
    const char* caption;
    const char* component;
  } cases[] = {{"TBMCMEMPIO", "BMC meM-PIO", "str-mem"},
               {"TBMC_PC20", "BMC PC20TR", "str-pc"},
               {"TBMCMEMADFO", "BMC meM-ADfo", "str-mem"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    auto hw = ByClass(c.className);
    TIOInterface& device = *hw->Device();
    device.Address = 1;
    for (const auto& port : device.Ports)
      for (const auto& pin : port->Pins)
        pin->SetValue(3.0L);
    for (int run = 0; run < 2; ++run) {
      device.SimStart();
      clock.Advance(1.0);
      device.MachEsJetzt();
      device.SimStop();
    }
    for (const auto& port : device.Ports)
      for (const auto& pin : port->Pins)
        EXPECT_EQ(pin->Value, 3.0L) << pin->LongName.toStdString();
    std::vector<TMessageRequest> messages;
    // The handler captures the local list, so it is restored before the ASSERT that can return
    // early.
    const TMessageDlgFn saved = SetMessageDlgHandler([&](const TMessageRequest& r) {
      messages.push_back(r);
      return int(mrOk);
    });
    SetShowModalHandler([](QDialog&) -> int {
      ADD_FAILURE() << "no dialog without the control";
      return QDialog::Accepted;
    });
    hw->EditProperties();
    SetMessageDlgHandler(saved);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text,
              QStringLiteral("This component requires the Active-X control \"%1\", Close Tessovar, "
                             "install the component from CD-ROM of the hardware device, and restart "
                             "Tessovar after installation.")
                  .arg(QLatin1String(c.component)));
    EXPECT_EQ(messages[0].Caption, QLatin1String(c.caption));
    EXPECT_EQ(messages[0].Icon, TMsgIcon::Warning);
  }
}

TEST_F(Bmc, DialogsSetIdentifierAndDirections) {
  FakeBmcScope fakes;
  LanguageScope german(0);
  {
    auto [hw, pio] = MakeHardware<TBMCMEMPIO>("TBTMemPIO");
    SetShowModalHandler([](QDialog& dialog) {
      auto& form = static_cast<TDlg8255&>(dialog);
      EXPECT_EQ(form.PortEdit->text(), QStringLiteral("000"));
      EXPECT_EQ(form.FeldTitel->title(), QStringLiteral("Gerät-ID [HEX]"));
      EXPECT_TRUE(form.B_alsEingang->isChecked());
      // Starting from 0x8A, A as input adds 0x10 and C high as output clears 0x08, leaving
      // 0x80|0x10|0x02 with B still an input; the ID is hex, so 1f gives 0x1F.
      form.A_alsEingang->click();
      form.CH_alsAusgang->click();
      form.PortEdit->setText(QStringLiteral("1f"));
      return int(QDialog::Accepted);
    });
    hw->EditProperties();
    EXPECT_EQ(pio->ControlWord, 0x80 | 0x10 | 0x02);
    EXPECT_EQ(pio->Address, 0x1F);
    EXPECT_EQ(pio->Ports[0]->Name, QStringLiteral("meM-PIO Port A als Eingang"));
  }
  {
    auto [hw, card] = MakeHardware<TBMC_PC20>("TBTBMC_PC20");
    card->Address = 7;
    SetShowModalHandler([](QDialog& dialog) {
      auto& form = static_cast<TDlg_PC20&>(dialog);
      EXPECT_EQ(form.PortEdit->text(), QStringLiteral("7"));
      EXPECT_EQ(form.cb_EA2->itemText(1), QStringLiteral("Digital 17..24 : AUSGANG"));
      // 70000 does not fit in 16 bits, so the address falls back to 0; range index 2 is stored as
      // AnalogRange 2, and EA3 index 1 turns Digital25 into an output.
      form.PortEdit->setText(QStringLiteral("70000"));
      form.cb_ADSpannung->setCurrentIndex(2);
      form.cb_EA3->setCurrentIndex(1);
      return int(QDialog::Accepted);
    });
    hw->EditProperties();
    EXPECT_EQ(card->Address, 0) << "beyond 16 bits";
    EXPECT_EQ(card->AnalogRange, 2);
    EXPECT_FALSE(card->Ports[TBMC_PC20::Digital25]->Direction);
    EXPECT_EQ(card->InputCount, 10);
  }
  {
    auto hw = ByClass("TBMCMEMADFO");
    SetShowModalHandler([](QDialog& dialog) {
      auto& form = static_cast<TCLabDlg&>(dialog);
      EXPECT_EQ(form.FeldTitel->title(), QStringLiteral("Gerät-ID [HEX]"));
      // The ID field is hex, so a gives 10.
      form.PortEdit->setText(QStringLiteral("a"));
      return int(QDialog::Accepted);
    });
    hw->EditProperties();
    EXPECT_EQ(hw->Device()->Address, 0xA);
  }
}

TEST_F(Bmc, RecordsReopenByteIdenticalAndStrangeOnesAreRefused) {
  FakeBmcScope fakes;
  std::vector<std::unique_ptr<TBTHardware>> boards;
  boards.push_back(CreateHardware(QStringLiteral("TBTMemPIO")));
  boards.push_back(CreateHardware(QStringLiteral("TBTBMC_PC20")));
  boards.push_back(ByClass("TBMCMEMADFO"));
  // The PC20 gets range 2, so the range field goes through the record with a value the test set.
  static_cast<TBMC_PC20&>(*boards[1]->Device()).AnalogRange = 2;
  for (auto& hw : boards) {
    SCOPED_TRACE(hw->Device()->ClassName());
    // Each board is saved with address 0x12, reloaded and saved again; the second save must match
    // the first byte for byte.
    hw->Device()->Address = 0x12;
    hw->Device()->AddressChanged();
    const QByteArray first = BoardWith(std::move(hw));
    TPlatine reopened;
    LoadBoard(reopened, first);
    EXPECT_EQ(SaveBoard(reopened), first);
  }
  auto pio = CreateHardware(QStringLiteral("TBTMemPIO"));
  // Records the devices cannot take are refused with a message naming the device or the cause: a
  // PIO control word of 0x9B, a PC20 analogue range of 4, and an ADfo whose AIn group holds one
  // pin fewer.
  static_cast<TBMCMEMPIO&>(*pio->Device()).ControlWord = 0x9B;
  EXPECT_TRUE(Refusal(BoardWith(std::move(pio))).contains(QStringLiteral("TBMCMEMPIO")));
  auto pc20 = CreateHardware(QStringLiteral("TBTBMC_PC20"));
  static_cast<TBMC_PC20&>(*pc20->Device()).AnalogRange = 4;
  EXPECT_TRUE(Refusal(BoardWith(std::move(pc20))).contains(QStringLiteral("analogue range 4")));
  auto adfo = ByClass("TBMCMEMADFO");
  adfo->Device()->Ports[TBMCMEMADFO::AIn]->Pins.pop_back();
  RebuildPinList(*adfo->Device());
  EXPECT_TRUE(Refusal(BoardWith(std::move(adfo))).contains(QStringLiteral("TBMCMEMADFO")));
}

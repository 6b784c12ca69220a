// The USB driver devices: the CompuLAB box's multiplexer round, the SERAI 8/12
// USB's firmware download and exchange against a model of the board, the
// firmware reader, dialogs and records.
#include "../fake_clock.h"
#include "../fake_usb.h"
#include "core/sprachen.h"
#include "devices/usbdrivers.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/ini.h"
#include "port_devices.h"

#include <QTemporaryDir>

namespace {

// The CompuLAB box as its driver answers: a fixed reply, every multiplexer request logged.
class FakeCompulab final : public TCompulabDriver {
public:
  // The state a test shares with every fake driver it opens: the reply and whether the box answers
  // go in, while the output bytes, the multiplexer settings and the device numbers asked for are
  // logged here. Because the fixture owns it, it outlasts each driver and each device of a case.
  struct Box {
    std::array<uint8_t, 8> Reply{};
    bool Answers = true;
    std::vector<uint8_t> Requests, Outputs;
    std::vector<int> Opened;
  };
  explicit FakeCompulab(Box& box) : box_(box) {}
  // The output byte is logged even when the box doesn't answer. On failure `reply` is left as the
  // caller passed it, so a test can check that the device keeps its old values.
  bool Exchange(uint8_t outputs, std::array<uint8_t, 8>& reply) override {
    box_.Outputs.push_back(outputs);
    if (box_.Answers) reply = box_.Reply;
    return box_.Answers;
  }
  void SetMultiplexer(uint8_t setting) override { box_.Requests.push_back(setting); }

private:
  // A reference into the fixture's `Box`, so a driver must not outlive the fixture.
  Box& box_;
};

class UsbDrivers : public PortDeviceTest {
protected:
  // Every device opened in a test gets a driver writing into the one `box`, and every message is
  // collected in `told` and answered with OK, so no dialog blocks.
  void SetUp() override {
    PortDeviceTest::SetUp();
    SetCompulabOpener([this](int number) {
      box.Opened.push_back(number);
      return std::make_unique<FakeCompulab>(box);
    });
    SetMessageDlgHandler([this](const TMessageRequest& request) {
      told << request.Text;
      return int(mrOk);
    });
  }
  // Both hooks capture `this`, so they are cleared before the base teardown; otherwise a later
  // call could reach a destroyed fixture.
  void TearDown() override {
    SetCompulabOpener({});
    SetMessageDlgHandler({});
    PortDeviceTest::TearDown();
  }

  SteppingClock clock;
  FakeCompulab::Box box;
  QStringList told;
  // These are the ids the SERAI device looks for by default, as the settings test below shows, so
  // a SERAI device started with a nonzero number finds this board.
  FakeUsbBoard board{0x0547, 0x2131};
};

} // namespace

// The multiplexer requested at start and after each step, and the pins each
// step's four values land on: both boxes off stay on A..C; both on take three
// steps for A..C, D0..D3, D4..D7.
TEST_F(UsbDrivers, CompulabMultiplexerRound) {
  // `low` and `high` become `AD0to3` and `AD4to7`. With both off, only the start request is
  // expected, since the multiplexer never moves.
  struct Case {
    bool low, high;
    std::vector<uint8_t> requests; // at start, then after steps 1..3
  };
  const Case cases[] = {
      {false, false, {0x80}},
      {true, true, {0x80, 0x00, 0x40, 0x80}},
      {true, false, {0x80, 0x00, 0x80, 0x00}},
      {false, true, {0x80, 0x40, 0x80, 0x40}},
  };
  // w1 = 100·4 + 1, w2 = 200·4 + 2, w3 = 50·4 + 3, w4 = 60·4 + 4; digital bits 0xA5.
  box.Reply = {0, 0xA5, 100, 200, 0x21, 50, 60, 0x43};
  // Each 10-bit count maps to 0..5 V. Example: 401 / 1023 · 5 ≈ 1.960 V.
  const Extended w[4] = {401 / 1023.0L * 5.0L, 802 / 1023.0L * 5.0L, 203 / 1023.0L * 5.0L,
                         244 / 1023.0L * 5.0L};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << c.high);
    // The box outlives the cases, so the previous case's requests are cleared.
    box.Requests.clear();
    TCompulab_USB device;
    device.Address = 2;
    device.AD0to3 = c.low;
    device.AD4to7 = c.high;
    device.SimStart();
    EXPECT_EQ(box.Opened.back(), 2);
    TIOPort &digital = *device.Ports[1], &analogue = *device.Ports[2];
    for (int step = 0; step < 3; ++step) {
      // The setting is taken before the step: the values a step reads belong to the multiplexer
      // requested before it, not to the one the step then requests.
      const uint8_t mux = device.Mux;
      device.MachEsJetzt();
      // Runs only on the 0x80 setting, where the first three values go to the analogue port's
      // three pins; the fourth value isn't placed there.
      for (int k = 0; k < 3 && mux == 0x80; ++k)
        EXPECT_EQ(analogue.Pins[k]->Value, w[k]);
      for (int i = 0; i < 8; ++i) {
        const bool analogueInput = i < 4 ? c.low : c.high;
        // Pins left digital show the bits of reply byte 1. For 0xA5, pin 0 is 5 V, pin 1 is 0 V
        // and pin 7 is 5 V.
        if (!analogueInput) {
          EXPECT_EQ(digital.Pins[i]->Value, (0xA5 >> i) & 1 ? 5.0L : 0.0L) << i;
        }
      }
      // On 0x00 the four values land on digital pins 0..3, on 0x40 on pins 4..7.
      for (int k = 0; k < 4 && mux != 0x80; ++k)
        EXPECT_EQ(digital.Pins[(mux == 0x40 ? 4 : 0) + k]->Value, w[k]) << "step " << step;
    }
    std::vector<uint8_t> expected = c.requests;
    if (c.low || c.high) expected.resize(4);
    EXPECT_EQ(box.Requests, expected);
    device.SimStop();
  }
}

// Outputs go out as one byte; a failed exchange keeps every pin and the multiplexer.
TEST_F(UsbDrivers, CompulabFailedExchangeKeepsPins) {
  TCompulab_USB device;
  device.Address = 1;
  device.AD0to3 = true;
  device.SimStart();
  // Pins 0 and 7 set give the output byte 0x81 checked below.
  device.SetValue(0, 5.0L);
  device.SetValue(7, 5.0L);
  box.Answers = false;
  // Values are planted after start so that, had the failed reply been copied in, they would have
  // been overwritten.
  device.Ports[2]->Pins[1]->Value = 1.5L;
  device.Ports[1]->Pins[6]->Value = 5.0L;
  device.MachEsJetzt();
  EXPECT_EQ(box.Outputs, (std::vector<uint8_t>{0x81}));
  EXPECT_EQ(device.Ports[2]->Pins[1]->Value, 1.5L);
  EXPECT_EQ(device.Ports[1]->Pins[6]->Value, 5.0L);
  // After a failed exchange the multiplexer neither advances nor is requested again: only the
  // start request is logged.
  EXPECT_EQ(device.Mux, 0x80);
  EXPECT_EQ(box.Requests, (std::vector<uint8_t>{0x80}));
}

// Without a driver the box opens nothing: told once at the start, then the steps do nothing.
// Device number 0 doesn't even look for one.
TEST_F(UsbDrivers, CompulabWithoutDriverIsToldOnce) {
  // Replaces the fixture's recording opener with none, so no driver can be found.
  SetCompulabOpener({});
  for (uint16_t number : {0, 5}) {
    SCOPED_TRACE(number);
    told.clear();
    TCompulab_USB device;
    device.Address = number;
    device.SimStart();
    // The clock advances only when something waits, so an unchanged `now` proves that no step
    // slept.
    const int64_t before = clock.now;
    for (int step = 0; step < 5; ++step)
      device.MachEsJetzt();
    EXPECT_EQ(clock.now, before) << "no step waits";
    device.SimStop();
    EXPECT_FALSE(device.Running);
    // Number 0 is told nothing; number 5 is told once, and the message names the box.
    EXPECT_EQ(told.size(), number ? 1 : 0);
    if (number) {
      EXPECT_TRUE(told[0].contains(QStringLiteral("CompuLAB USB #5")));
    }
  }
  EXPECT_TRUE(box.Opened.empty());
}

// The firmware goes down in one transfer of its 250 bytes while the 8051 is
// held in reset, which is released afterwards; port C's direction picks the variant.
TEST_F(UsbDrivers, SeraiDownloadsTheFirmwareInReset) {
  for (bool output : {false, true}) {
    SCOPED_TRACE(output);
    board.Transfers.clear();
    // 0xEE marks untouched memory, so a byte written past the firmware would show.
    board.Memory.fill(0xEE);
    TSerai812_USB device;
    device.SetPortCOutput(output);
    device.Address = 1;
    device.SimStart();
    // The expected order is: hold the 8051 in reset (1 to 0x7F92), load the image while held, then
    // release it (0 to 0x7F92).
    ASSERT_EQ(board.Transfers.size(), 3u);
    const auto& reset = board.Transfers[0];
    const auto& load = board.Transfers[1];
    EXPECT_EQ(reset.Value, 0x7F92);
    EXPECT_EQ(reset.Data, (std::vector<uint8_t>{1}));
    EXPECT_EQ(load.Value, 0);
    EXPECT_EQ(load.Data.size(), 250u);
    EXPECT_TRUE(load.InReset);
    EXPECT_EQ(board.Transfers[2].Value, 0x7F92);
    EXPECT_EQ(board.Transfers[2].Data, (std::vector<uint8_t>{0}));
    EXPECT_FALSE(board.InReset());
    EXPECT_EQ(board.Memory[250], 0xEE) << "nothing beyond the firmware";
    EXPECT_EQ(board.Memory[0x0D], output ? 0xFF : 0x00) << "port C output enable";
    // Bytes 0xF0 and 0xF1 are read as one big-endian word that differs between the two variants.
    EXPECT_EQ(board.Memory[0xF0] * 256 + board.Memory[0xF1], output ? 0x7F98 : 0x0211);
    device.SimStop();
    EXPECT_TRUE(board.InReset()) << "held again at the stop";
  }
}

// Firmware lines that don't assemble download nothing and leave the 8051 in reset.
TEST_F(UsbDrivers, SeraiRefusedFirmwareStaysInReset) {
  TSerai812_USB device;
  // Replacing one built-in line makes the whole image refuse, so only the reset transfer goes out
  // and the release never follows.
  device.Firmware[2] = QStringLiteral(":18019000000000000000000000000000000000000000000000000000");
  device.Address = 1;
  device.SimStart();
  ASSERT_EQ(board.Transfers.size(), 1u);
  EXPECT_TRUE(board.InReset());
}

// Intel HEX lines are read with bounds and checksum: a record outside the
// 401-byte image or a malformed line refuses all of it.
TEST_F(UsbDrivers, FirmwareLinesAreChecked) {
  struct Case {
    QStringList lines;
    // `highest` is checked only for cases that assemble; -1 means nothing was written.
    const char* refusal; // empty: assembles
    int highest;
  };
  const QString end = QStringLiteral(":00000001FF");
  // In the first case the checksum is 0x5D because 0x01 + 0x01 + 0x90 + 0x00 + 0x11 = 0xA3, and
  // 0x100 − 0xA3 = 0x5D. The single byte lands at 0x190, that is 400, the last of the 401.
  // Changing the checksum to 5E refuses the line. Two bytes at 0x190 reach 401, outside the image.
  // Lowercase hex is refused. In the last case reading stops at the end record before the garbage
  // line, and Highest stays -1.
  const Case cases[] = {
      {{QStringLiteral(":01019000115D"), end}, "", 400},
      {{QStringLiteral(":01019000115E"), end}, "line 1: checksum", -1},
      {{QStringLiteral(":0201900011"), end}, "line 1: length disagrees with the count", -1},
      {{QStringLiteral(":0201900011223A"), end}, "line 1: outside the image", -1},
      {{QStringLiteral(":03FFFF00010203F9"), end}, "line 1: outside the image", -1},
      {{QStringLiteral(":020000001122cb"), end}, "line 1: no hexadecimal digits", -1},
      {{QStringLiteral("020000001122CB"), end}, "line 1: no record", -1},
      {{QStringLiteral(":020000001122C"), end}, "line 1: no record", -1},
      {{QStringLiteral(":020000001122CB")}, "no end record", -1},
      {{end, QStringLiteral("garbage")}, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.join(QLatin1Char(' ')).toStdString());
    TFirmwareImage image;
    const auto refusal = AssembleFirmware(c.lines, image);
    // An absent refusal compares as an empty string, matching the cases that assemble.
    EXPECT_EQ(refusal.value_or(QString()), QLatin1String(c.refusal));
    if (!refusal) {
      EXPECT_EQ(image.Highest, c.highest);
    }
  }
  // The device's own firmware, in both variants, is twelve lines that reach address 249, which
  // gives the 250 bytes of the download transfer.
  TSerai812_USB device;
  for (bool output : {false, true}) {
    device.SetPortCOutput(output);
    TFirmwareImage image;
    EXPECT_FALSE(AssembleFirmware(device.Firmware, image));
    EXPECT_EQ(image.Highest, 249);
    EXPECT_EQ(device.Firmware.size(), 12);
  }
}

// One exchange per clock tick: results, port pins and port C written only when changed.
TEST_F(UsbDrivers, SeraiExchangesAtMostOncePerTick) {
  // With the hand clock, time moves only when the test sets `now`, so all five steps below fall in
  // one tick.
  HandClockScope hand;
  TSerai812_USB device;
  device.SetPortCOutput(true);
  device.Address = 1;
  device.SimStart();
  // Each result is the first byte shifted up four bits plus the low nibble of the second, at 1 mV
  // per count. Example: 0x12, 0x34 gives 0x124 = 292, which is 0.292 V.
  const uint8_t results[16] = {0xFF, 0x0F, 0x80, 0x00, 0x00, 0x01, 0x12, 0x34, 0, 0, 0, 0, 0, 0, 0, 0};
  std::copy(std::begin(results), std::end(results), board.Memory.begin() + 0x200);
  board.Memory[0x7F99] = 0x30;
  board.Memory[0x7F9A] = 0xA0;
  // Setting PC2 is why port C is written once with 0x04.
  device.SetValue(2, 5.0L); // PC2
  for (int step = 0; step < 5; ++step)
    device.MachEsJetzt();
  EXPECT_EQ(board.ReadsOf(0x0200), 1);
  EXPECT_EQ(board.ReadsOf(0x7F99), 1);
  const Extended volts[4] = {4.095L, 2.048L, 0.001L, 0.292L}; // 4095, 2048, 1, 0x124 & low nibble
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(double(device.Ports[0]->Pins[i]->Value), double(volts[i]), 1e-9) << i;
  EXPECT_EQ(GetMaskFromPins(*device.Ports[1]), 0x3);
  EXPECT_EQ(GetMaskFromPins(*device.Ports[2]), 0x5);
  EXPECT_EQ(board.WritesTo(0x0210), (std::vector<std::vector<uint8_t>>{{0x04}}));
  // One tick later there is one more read, but port C keeps its value and is not written again.
  hand.clock.now += 1;
  device.MachEsJetzt();
  device.MachEsJetzt();
  EXPECT_EQ(board.ReadsOf(0x0200), 2);
  EXPECT_EQ(board.WritesTo(0x0210).size(), 1u) << "unchanged port C isn't written again";
}

TEST_F(UsbDrivers, SeraiExchangesOncePerTickOnAMachineUpFor200Days) {
  // Starts the clock at a large uptime, so ticks must still be told apart when the raw count is
  // big; a 1 ms advance must already count as a new tick.
  FakeClock uptime(NanosecondsPerSecond, Uptime200Days);
  TSerai812_USB device;
  device.Address = 1;
  device.SimStart();
  for (int step = 0; step < 5; ++step)
    device.MachEsJetzt();
  EXPECT_EQ(board.ReadsOf(0x0200), 1);
  uptime.Advance(0.001);
  device.MachEsJetzt();
  EXPECT_EQ(board.ReadsOf(0x0200), 2);
}

// A board pulled out while running fails one read; the pins keep their values
// and no later step tries again.
TEST_F(UsbDrivers, SeraiPulledOutIsLetGo) {
  HandClockScope hand;
  TSerai812_USB device;
  device.Address = 1;
  device.SimStart();
  board.Memory[0x200] = 0x80;
  device.MachEsJetzt();
  const Extended reading = device.Ports[0]->Pins[0]->Value;
  // 0x80 with a zero second byte is 0x800 = 2048 counts, which is 2.048 V.
  EXPECT_NEAR(double(reading), 2.048, 1e-9);
  board.Unplugged = true;
  const size_t before = board.Transfers.size();
  for (int tick = 1; tick <= 5; ++tick) {
    hand.clock.now = tick;
    device.MachEsJetzt();
  }
  // Exactly one transfer follows the unplugging, the failed read; the later ticks send nothing.
  EXPECT_EQ(board.Transfers.size(), before + 1);
  EXPECT_EQ(device.Ports[0]->Pins[0]->Value, reading);
}

// Device number 0 opens nothing; a board that isn't there leaves the pins alone.
TEST_F(UsbDrivers, SeraiWithoutBoardDoesNothing) {
  for (uint16_t number : {0, 3}) {
    SCOPED_TRACE(number);
    board.Opens.clear();
    TSerai812_USB device;
    device.Address = number;
    device.Ports[0]->Pins[0]->Value = 1.0L;
    device.SimStart();
    device.MachEsJetzt();
    device.SimStop();
    EXPECT_FALSE(device.Running);
    // Number 0 makes no attempt to open; number 3 makes one, which the board model logs as 2, and
    // finds no board.
    EXPECT_EQ(board.Opens, number ? std::vector<int>{2} : std::vector<int>{});
    EXPECT_TRUE(board.Transfers.empty());
    EXPECT_EQ(device.Ports[0]->Pins[0]->Value, 1.0L);
  }
}

// The board's ids come from the local settings; a malformed key keeps the development board's.
TEST_F(UsbDrivers, EzUsbIdsFromTheLocalSettings) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath(QStringLiteral("KESTRA.INI")));
  // Lowercase hex is accepted here, unlike in the firmware lines. The malformed product key leaves
  // the default 0x2131 in place.
  ini.WriteString(QStringLiteral("EzUsb"), QStringLiteral("Vendor"), QStringLiteral("04b4"));
  ini.WriteString(QStringLiteral("EzUsb"), QStringLiteral("Product"), QStringLiteral("zz"));
  LoadEzUsbIds(ini);
  EXPECT_EQ(EzUsbIds().Vendor, 0x04B4);
  EXPECT_EQ(EzUsbIds().Product, 0x2131);
  FakeUsbBoard other(0x04B4, 0x2131);
  TSerai812_USB device;
  device.Address = 1;
  device.SimStart();
  EXPECT_EQ(other.Transfers.size(), 3u);
  device.SimStop();
  // The ids are global: loading from a missing file puts back the defaults, so later tests see
  // 0x0547 again.
  LoadEzUsbIds(TIniFile(dir.filePath(QStringLiteral("none.ini"))));
  EXPECT_EQ(EzUsbIds().Vendor, 0x0547);
}

// The dialog lists the boxes; switching port C to output makes its pins component inputs.
TEST_F(UsbDrivers, DialogsListTheBoxes) {
  struct Case {
    uint8_t language;
    const char *device, *none, *portC;
  };
  const Case cases[] = {{0, "Gerät", "KEIN", "Port C auf Ausgang setzen"},
                        {1, "Device", "NONE", "Use Port C for output"}};
  for (const Case& c : cases) {
    LanguageScope language(c.language);
    auto [hw, serai] = MakeHardware<TSerai812_USB>("TBTSerai812USB");
    // With port C not an output, the SERAI device gives the component no inputs.
    EXPECT_EQ(hw->InputCount, 0);
    SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TCLabDlg&>(dialog);
      EXPECT_EQ(form.FeldTitel->title(), QString::fromUtf8(c.device));
      // Item 0 is "none" and items 1..9 are the device numbers, so the selected index becomes the
      // Address.
      EXPECT_EQ(form.ComListe->count(), 10);
      EXPECT_EQ(form.ComListe->itemText(0), QLatin1String(c.none));
      EXPECT_EQ(form.ComListe->itemText(9), QStringLiteral("SERAI USB #9"));
      EXPECT_EQ(form.cb_AD0bis3->text(), QString::fromUtf8(c.portC));
      form.cb_AD0bis3->setChecked(true);
      form.ComListe->setCurrentIndex(4);
      return QDialog::Accepted;
    });
    hw->EditProperties();
    EXPECT_EQ(serai->Address, 4);
    EXPECT_TRUE(serai->PortCOutput);
    // Port C as output turns its eight pins into the component's inputs.
    EXPECT_EQ(hw->InputCount, 8);
    EXPECT_EQ(serai->GetInputShortName(0), QStringLiteral("PC0"));

    auto [hw2, clab] = MakeHardware<TCompulab_USB>("TBTCompuLabUSB");
    SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TCLabDlg&>(dialog);
      EXPECT_EQ(form.ComListe->itemText(1), QStringLiteral("CompuLAB USB #1"));
      EXPECT_TRUE(form.cb_AD4bis7->isVisibleTo(&form));
      form.cb_AD4bis7->setChecked(true);
      form.ComListe->setCurrentIndex(9);
      return QDialog::Accepted;
    });
    hw2->EditProperties();
    EXPECT_EQ(clab->Address, 9);
    EXPECT_TRUE(clab->AD4to7);
    EXPECT_FALSE(clab->AD0to3);
    // Only the upper box is checked, which still gives eight inputs.
    EXPECT_EQ(hw2->InputCount, 8);
    EXPECT_EQ(hw2->HelpContext, 18705);
  }
}

// The settings file keeps the device number as four hex digits; one beyond the list selects none.
TEST_F(UsbDrivers, SettingsKeepTheDeviceNumber) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath(QStringLiteral("HARDWARE.INI")));
  const QString section = QStringLiteral("HW1");
  struct Case {
    const char* stored;
    uint16_t number;
  };
  // "000A" is 10, one past the list, and reads as 0; unreadable text also reads as 0.
  for (const Case& c : {Case{"0007", 7}, Case{"000A", 0}, Case{"zz", 0}}) {
    SCOPED_TRACE(c.stored);
    TSerai812_USB serai;
    TCompulab_USB clab;
    // Both device types share one section, which is rewritten before each read.
    for (TIOInterface* device : {static_cast<TIOInterface*>(&serai), static_cast<TIOInterface*>(&clab)}) {
      ini.WriteString(section, QStringLiteral("Device"), QLatin1String(c.stored));
      device->ReadIni(ini, section);
      EXPECT_EQ(device->Address, c.number);
      device->Address = 9;
      device->WriteIni(ini, section);
      EXPECT_EQ(ini.ReadString(section, QStringLiteral("Device"), {}), QStringLiteral("0009"));
      EXPECT_EQ(ini.ReadString(section, QStringLiteral("Name"), {}), device->Name);
    }
  }
}

TEST_F(UsbDrivers, RecordsReopenByteIdenticalAndHostileOnesAreRefused) {
  struct Case {
    const char* type;
    std::function<void(TIOInterface&)> set;
    const char* refusal;
  };
  const Case cases[] = {
      {"TBTCompuLabUSB",
       [](TIOInterface& d) {
         d.Address = 4;
         static_cast<TCompulab_USB&>(d).AD0to3 = true;
       },
       ""},
      {"TBTSerai812USB",
       [](TIOInterface& d) {
         d.Address = 9;
         static_cast<TSerai812_USB&>(d).SetPortCOutput(true);
       },
       ""},
      {"TBTSerai812USB", [](TIOInterface& d) { d.Address = 10; }, "device number 10 is none of 0..9"},
      {"TBTCompuLabUSB", [](TIOInterface& d) { d.Address = 0x300; }, "device number 768 is none of 0..9"},
      {"TBTCompuLabUSB", [](TIOInterface& d) { d.Ports[2]->Pins.pop_back(); },
       "holds 2 pins, the device has 3"},
      {"TBTSerai812USB", [](TIOInterface& d) { d.Ports[3]->Pins.pop_back(); },
       "holds 7 pins, the device has 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto hw = CreateHardware(QLatin1String(c.type));
    // A fresh device of the same class lets a case change it before it is attached.
    auto device = CreateDevice(QLatin1String(hw->Device()->ClassName()));
    c.set(*device);
    // Pins are rebuilt after the change, so the record reflects the altered ports.
    RebuildPinList(*device);
    hw->SetDevice(std::move(device));
    const QByteArray saved = BoardWith(std::move(hw));
    // A nonempty refusal expects the saved board to be rejected with that text; the others must
    // save again byte for byte after loading.
    if (*c.refusal) {
      EXPECT_TRUE(Refusal(saved).contains(QLatin1String(c.refusal))) << Refusal(saved).toStdString();
      continue;
    }
    TPlatine reopened;
    LoadBoard(reopened, saved);
    EXPECT_EQ(SaveBoard(reopened), saved);
  }
}

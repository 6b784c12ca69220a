// The LabJack U12: the 100 ms cycle, the words of the update call, the
// analogue reads, the device without its control, the dialog and the record.
#include "../fake_clock.h"
#include "devices/labjacku12.h"
#include "hardware/clabdlg.h"
#include "platform/ini.h"
#include "port_devices.h"
#include "vendor_fakes.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <limits>

namespace {

class LabJackU12 : public PortDeviceTest {
protected:
  // The tests set and advance this clock to decide when the device's 100 ms cycle is due.
  FakeClock clock;
};

// Drives the group's pins high where the pattern has a '1'.
void Drive(TIOPort& group, const char* pattern) {
  // Pattern character i drives pin i: '1' gives 5.0 and anything else 0.0. The pattern needs at
  // least as many characters as the group has pins.
  for (int i = 0; i < group.PinCount(); ++i)
    group.Pins[i]->SetValue(pattern[i] == '1' ? 5.0L : 0.0L);
}

std::vector<Extended> Values(const TIOInterface& device) {
  // All pins of all groups in port order, so a whole device can be compared before and after.
  std::vector<Extended> values;
  for (const auto& port : device.Ports)
    for (const auto& pin : port->Pins)
      values.push_back(pin->Value);
  return values;
}

} // namespace

TEST_F(LabJackU12, CyclesOnlyWhenMoreThan100MsHavePassed) {
  FakeU12Scope fakes;
  TLabJack_U12 lj;
  lj.SimStart();
  // The object fakes.last refers to records the update and read calls this device makes.
  FakeU12& fake = *fakes.last;
  // All digital inputs report high, so a cycle shows at once on DIn pin 15.
  fake.readD = 0xFFFF;
  const std::vector<Extended> before = Values(lj);
  for (const double ms : {0.0, 50.0, 100.0}) {
    // Raw ticks, 10,000 per millisecond as written here: 50 ms gives 1,000,500,000. None of the
    // steps at 0, 50 or exactly 100 ms runs a cycle.
    clock.now = 1'000'000'000 + int64_t(ms * 10'000);
    lj.MachEsJetzt();
  }
  EXPECT_TRUE(fake.updates.empty());
  EXPECT_TRUE(fake.reads.empty());
  EXPECT_EQ(Values(lj), before) << "every pin unchanged";
  // 101 ms is past 100 ms, so this step runs one cycle: one update call and two reads.
  clock.Advance(0.001); // 101 ms
  lj.MachEsJetzt();
  EXPECT_EQ(fake.updates.size(), 1u);
  EXPECT_EQ(fake.reads.size(), 2u);
  EXPECT_EQ(lj.Ports[TLabJack_U12::DIn]->Pins[15]->Value, 5.0L);
  clock.Advance(0.1);
  lj.MachEsJetzt();
  // 100 ms after that cycle is again not more than 100 ms, so nothing runs.
  EXPECT_EQ(fake.updates.size(), 1u) << "100 ms after the last cycle";
  lj.SimStop();
}

TEST_F(LabJackU12, CyclesEvery100MsOnAMachineUpFor200Days) {
  FakeClock uptime(NanosecondsPerSecond, Uptime200Days);
  FakeU12Scope fakes;
  TLabJack_U12 lj;
  lj.SimStart();
  // Nanosecond ticks starting at 200 days: exactly 100 ms runs no cycle and 101 ms runs one, so
  // the elapsed time comes out right even at that tick count.
  uptime.Advance(0.1);
  lj.MachEsJetzt();
  EXPECT_TRUE(fakes.last->updates.empty());
  uptime.Advance(0.001);
  lj.MachEsJetzt();
  EXPECT_EQ(fakes.last->updates.size(), 1u);
  lj.SimStop();
}

// The direction, output and control pins become the words of one update call;
// what it returns reaches the input pins and the counter.
TEST_F(LabJackU12, OneCallWritesAllOutputsAndReadsTheStatesBack) {
  struct Case {
    const char *dirIO, *dirD, *outIO, *outD, *control;
    Extended ao0, ao1;
    FakeU12::UpdateCall update;
    int32_t ledOn;
  };
  constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
  // Directions, outputs and control pins as patterns; the analogue outputs beyond their range are limited.
  const Case cases[] = {
      {"0000",
       "0000000000000000",
       "0000",
       "0000000000000000",
       "00",
       0.0L,
       0.0L,
       {0x12, 0xFFFF, 15, 0, 0, 1, 0, 0},
       0},
      {"1010",
       "1000000000000001",
       "0110",
       "0100000000000010",
       "11",
       1.25L,
       4.5L,
       {0x12, 0x7FFE, 0b1010, 0x4002, 0b0110, 0, 1.25f, 4.5f},
       1},
      {"1111",
       "1111111111111111",
       "1111",
       "1111111111111111",
       "10",
       1e308L,
       -1.0L,
       {0x12, 0, 0, 0xFFFF, 15, 0, 5.0f, 0.0f},
       0},
      {"0000",
       "0000000000000000",
       "0000",
       "0000000000000000",
       "10",
       NaN,
       5.0L,
       {0x12, 0xFFFF, 15, 0, 0, 0, 0.0f, 5.0f},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dirIO);
    FakeU12Scope fakes;
    TLabJack_U12 lj;
    lj.Address = 0x12;
    // A new device has LedOn 1 and ResetCounter 0; after the cycles, LedOn follows control pin 1.
    EXPECT_EQ(lj.LedOn, 1) << "on after creation";
    EXPECT_EQ(lj.ResetCounter, 0);
    lj.SimStart();
    Drive(*lj.Ports[TLabJack_U12::DirIO], c.dirIO);
    Drive(*lj.Ports[TLabJack_U12::DirD], c.dirD);
    Drive(*lj.Ports[TLabJack_U12::IOOut], c.outIO);
    Drive(*lj.Ports[TLabJack_U12::DOut], c.outD);
    Drive(*lj.Ports[TLabJack_U12::Control], c.control);
    lj.Ports[TLabJack_U12::AOut]->Pins[0]->SetValue(c.ao0);
    lj.Ports[TLabJack_U12::AOut]->Pins[1]->SetValue(c.ao1);
    FakeU12& fake = *fakes.last;
    // IO 0b1001 and D 0x8001 should set IO pins 0 and 3 and D pins 0 and 15 high. The count 4e9
    // lies above the largest signed 32-bit value.
    fake.readIO = 0b1001;
    fake.readD = 0x8001;
    fake.counted = 4'000'000'000.0;
    // Two cycles of 101 ms each, both past the limit.
    for (int cycle = 0; cycle < 2; ++cycle) {
      clock.Advance(0.101);
      lj.MachEsJetzt();
    }
    ASSERT_EQ(fake.updates.size(), 2u);
    EXPECT_EQ(fake.updates[0], c.update);
    EXPECT_EQ(fake.updates[1], c.update) << "/RES held low resets on every cycle";
    EXPECT_EQ(lj.LedOn, c.ledOn);
    // The eight analogue inputs are read in two calls of four channels each, with the channel
    // numbers in the words 0x3210 and 0x7654.
    EXPECT_EQ(fake.reads[0], (FakeU12::ReadCall{0x3210, c.ledOn}));
    EXPECT_EQ(fake.reads[1], (FakeU12::ReadCall{0x7654, c.ledOn}));
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(lj.Ports[TLabJack_U12::AIn]->Pins[i]->Value, Extended(fake.volts[i]));
    const TIOPort& ioIn = *lj.Ports[TLabJack_U12::IOIn];
    EXPECT_EQ((std::vector{ioIn.Pins[0]->Value, ioIn.Pins[1]->Value, ioIn.Pins[3]->Value}),
              (std::vector<Extended>{5.0L, 0.0L, 5.0L}));
    const TIOPort& dIn = *lj.Ports[TLabJack_U12::DIn];
    EXPECT_EQ((std::vector{dIn.Pins[0]->Value, dIn.Pins[1]->Value, dIn.Pins[15]->Value}),
              (std::vector<Extended>{5.0L, 0.0L, 5.0L}));
    // The count arrives whole, though it is above the signed 32-bit range.
    EXPECT_EQ(lj.Ports[TLabJack_U12::Counter]->Pins[0]->Value, 4'000'000'000.0L);
    lj.SimStop();
  }
}

// No control: the pins stay, the dialog only explains why; a library under the
// configured name that lacks a function is named in that message.
TEST_F(LabJackU12, WithoutItsControlTheDeviceKeepsItsPinsAndExplains) {
  Dl_info info{};
  // dladdr on dlopen names the shared library that provides dlopen. That library loads but has no
  // AISample, which brings up the missing-function message.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&dlopen), &info), 0);
  const QString withoutFunctions = QString::fromLocal8Bit(info.dli_fname);
  struct Case {
    QString path, message;
  };
  const Case cases[] = {
      {QString(),
       QStringLiteral("This device requires the manufacturer's Linux library for the LabJack U12, "
                      "named in KESTRA.INI:\r[Libraries]\rLabJackU12=/usr/local/lib/liblabjack.so")},
      {QStringLiteral("/nonexistent/liblabjack.so"),
       QStringLiteral("This device requires the manufacturer's Linux library")},
      {withoutFunctions, QStringLiteral("lacks the function \"AISample\"")},
  };
  LanguageScope english(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    SetU12LibraryPath(c.path);
    auto [hw, lj] = MakeHardware<TLabJack_U12>("TBTLabJack_U12");
    EXPECT_FALSE(lj->HasControl());
    lj->SimStart();
    // Control pins and an analogue input are set before the snapshot; three cycles of 200 ms then
    // change no pin.
    Drive(*lj->Ports[TLabJack_U12::Control], "11");
    lj->Ports[TLabJack_U12::AIn]->Pins[2]->SetValue(3.0L);
    const std::vector<Extended> before = Values(*lj);
    for (int cycle = 0; cycle < 3; ++cycle) {
      clock.Advance(0.2);
      lj->MachEsJetzt();
    }
    EXPECT_EQ(Values(*lj), before);
    lj->SimStop();
    std::vector<TMessageRequest> messages;
    // Messages are collected instead of shown, and the previous handler is put back after
    // EditProperties.
    const TMessageDlgFn saved = SetMessageDlgHandler([&](const TMessageRequest& r) {
      messages.push_back(r);
      return int(mrOk);
    });
    // Showing any dialog fails the test: without the control, only the message may appear.
    SetShowModalHandler([](QDialog&) -> int {
      ADD_FAILURE() << "no dialog without the control";
      return QDialog::Accepted;
    });
    hw->EditProperties();
    SetMessageDlgHandler(saved);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Text.contains(c.message)) << messages[0].Text.toStdString();
    EXPECT_EQ(messages[0].Caption, QStringLiteral("LabJack U12"));
    EXPECT_EQ(messages[0].Icon, TMsgIcon::Warning);
  }
  // Set back to empty so the last case's library does not stay configured.
  SetU12LibraryPath(QString());
}

TEST_F(LabJackU12, DialogShowsTheLocalIdAndTakesItInHex) {
  FakeU12Scope fakes;
  LanguageScope german(0);
  auto [hw, lj] = MakeHardware<TLabJack_U12>("TBTLabJack_U12");
  lj->Address = 0x2A;
  SetShowModalHandler([](QDialog& dialog) {
    auto& form = static_cast<TCLabDlg&>(dialog);
    // Local ID 0x2A shows as four upper-case hex digits under the German caption.
    EXPECT_EQ(form.PortEdit->text(), QStringLiteral("002A"));
    EXPECT_EQ(form.FeldTitel->title(), QStringLiteral("Lokale ID [HEX]"));
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith(QStringLiteral("LabJack (TM) U12\n\n")));
    // Lower-case "1b" is read as hex, giving 0x1B, and the new ID also reaches the Counter group's
    // address.
    form.PortEdit->setText(QStringLiteral("1b"));
    return int(QDialog::Accepted);
  });
  hw->EditProperties();
  EXPECT_EQ(lj->Address, 0x1B);
  EXPECT_EQ(lj->Ports[TLabJack_U12::Counter]->Address, 0x1B);
}

TEST_F(LabJackU12, RecordAndSettingsKeepTheLocalId) {
  FakeU12Scope fakes;
  auto [hw, lj] = MakeHardware<TLabJack_U12>("TBTLabJack_U12");
  lj->Address = 0x1234;
  lj->Ports[TLabJack_U12::AIn]->Pins[0]->SetValue(2.5L);
  // AddressChanged hands the new ID to the groups; the reloaded DirD group shows it.
  lj->AddressChanged();
  TPlatine board;
  board.AddObject(std::move(hw));
  const QByteArray first = SaveBoard(board);
  TPlatine reopened;
  LoadBoard(reopened, first);
  EXPECT_EQ(SaveBoard(reopened), first);
  EXPECT_EQ(DeviceOn<TLabJack_U12>(reopened)->Ports[TLabJack_U12::DirD]->Address, 0x1234);
  // Groups stored without the device's ID get it on reading.
  auto [stale, staleDevice] = MakeHardware<TLabJack_U12>("TBTLabJack_U12");
  // Set without AddressChanged, so the groups are saved without this ID and get it only on
  // reading.
  staleDevice->Address = 0x55;
  TPlatine reread;
  LoadBoard(reread, BoardWith(std::move(stale)));
  EXPECT_EQ(DeviceOn<TLabJack_U12>(reread)->Ports[TLabJack_U12::DirD]->Address, 0x55);

  QTemporaryDir dir;
  TIniFile ini(dir.filePath(QStringLiteral("u12.ini")));
  // WriteIni stores the ID under the key Device as hex without a prefix, so 0x1234 becomes "1234",
  // and ReadIni reads it back.
  lj->WriteIni(ini, QStringLiteral("HW1"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("HW1"), QStringLiteral("Device"), QString()),
            QStringLiteral("1234"));
  TLabJack_U12 other;
  other.ReadIni(ini, QStringLiteral("HW1"));
  EXPECT_EQ(other.Address, 0x1234);
  TLabJack_U12 unset;
  unset.Address = 7;
  // A section without the key sets the ID to 0 rather than keeping 7.
  unset.ReadIni(ini, QStringLiteral("none"));
  EXPECT_EQ(unset.Address, 0);
}

TEST_F(LabJackU12, ARecordWithAnotherPinCountIsRefused) {
  FakeU12Scope fakes;
  for (const int group : {int(TLabJack_U12::AIn), int(TLabJack_U12::DirD), int(TLabJack_U12::Counter)}) {
    auto [hw, lj] = MakeHardware<TLabJack_U12>("TBTLabJack_U12");
    // One pin fewer in an analogue, direction or counter group gives a record whose pin count
    // differs; loading refuses it and names the class.
    lj->Ports[group]->Pins.pop_back();
    RebuildPinList(*lj);
    EXPECT_TRUE(Refusal(BoardWith(std::move(hw))).contains(QStringLiteral("TLabJack_U12"))) << group;
  }
}

// The PMD-1008: the library calls of a step in their order, the analogue
// channel count, the line directions, the counter, the device without its
// library, the dialog and the record.
#include "devices/pmd1008.h"
#include "hardware/clabdlg.h"
#include "platform/ini.h"
#include "port_devices.h"
#include "vendor_fakes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <dlfcn.h>

namespace {

// Each test here also holds a SteppingClock built with 0.001 for its whole run, on top of the
// class registration and scripted ports of PortDeviceTest.
class Pmd1008 : public PortDeviceTest {
protected:
  SteppingClock clock{0.001};
};

// '1' drives a pin with 5.0, 't' with the threshold 2.5, anything else with 0.0.
void Drive(TIOPort& group, const char* pattern) {
  // The group's pin count decides how many characters are read, so the pattern needs one character
  // per pin: Control takes one, DOut and Dir four, PortA and PortC eight.
  for (int i = 0; i < group.PinCount(); ++i)
    group.Pins[i]->SetValue(pattern[i] == '1' ? 5.0L : pattern[i] == 't' ? 2.5L : 0.0L);
}

// Substitutes each index from 0 to count - 1 for %1 in turn, so Repeat("cbAIn 3 %1 1", 8) yields
// cbAIn 3 0 1 up to cbAIn 3 7 1, in that order.
QStringList Repeat(const QString& pattern, int count) {
  QStringList calls;
  for (int i = 0; i < count; ++i)
    calls << pattern.arg(i);
  return calls;
}

// Keeps pin order, so a comparison checks both how many channels there are and how they are named.
QStringList ShortNames(const TIOPort& group) {
  QStringList names;
  for (const auto& pin : group.Pins)
    names << pin->ShortName;
  return names;
}

} // namespace

// Differential inputs leave four channels and tell the library; the pins the
// user named survive a start while their count stays.
TEST_F(Pmd1008, TheChannelCountFollowsTheInputMode) {
  // The fake must exist before the device: the expectation below holds the calls the constructor
  // alone makes, which are cbSetConfig with 8 channels and ports 10 to 13 configured with 2.
  FakeUniversalLibrary ul;
  TPMD1008 pmd;
  EXPECT_EQ(ul.calls, (QStringList{"cbSetConfig 2 0 0 7 8", "cbDConfigPort 0 10 2", "cbDConfigPort 0 11 2",
                                   "cbDConfigPort 0 12 2", "cbDConfigPort 0 13 2"}));
  EXPECT_EQ(pmd.InputCount, 11);
  // Going true, false, true checks the switch in both directions, including a return to four
  // channels after eight.
  for (const bool differential : {true, false, true}) {
    SCOPED_TRACE(differential);
    // Cleared on each pass so only the calls of this ApplySettings are compared; only the last
    // number of cbSetConfig follows the mode, 4 or 8.
    ul.calls.clear();
    pmd.Differential = differential;
    pmd.ApplySettings();
    EXPECT_EQ(ShortNames(*pmd.Ports[TPMD1008::AIn]),
              differential ? QStringList({"CH0", "CH1", "CH2", "CH3"})
                           : QStringList({"CH0", "CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7"}));
    EXPECT_EQ(ul.Of("cbSetConfig"),
              QStringList{QStringLiteral("cbSetConfig 2 0 0 7 %1").arg(differential ? 4 : 8)});
  }
  // Channel 1 exists in both modes; a SimStart that leaves the channel count unchanged must keep
  // the user's name on it.
  pmd.Ports[TPMD1008::AIn]->Pins[1]->LongName = QStringLiteral("pressure");
  pmd.SimStart();
  EXPECT_EQ(pmd.Ports[TPMD1008::AIn]->Pins[1]->LongName, QStringLiteral("pressure"));
  pmd.SimStop();
}

// Every group in its turn; outputs that stay are not written again, lines,
// analogue outputs, counter and inputs are every step.
TEST_F(Pmd1008, AStepCallsTheLibraryGroupByGroup) {
  FakeUniversalLibrary ul;
  TPMD1008 pmd;
  // Address 3 becomes the first argument of every library call below.
  pmd.Address = 3;
  // Clearing Direction on PortA and PortC makes the step write them, and their pins join the
  // component inputs: 11 + 8 + 8 = 27.
  pmd.Ports[TPMD1008::PortA]->Direction = false;
  pmd.Ports[TPMD1008::PortC]->Direction = false;
  pmd.ApplySettings();
  EXPECT_EQ(pmd.InputCount, 27);
  pmd.SimStart();
  Drive(*pmd.Ports[TPMD1008::Control], "1");
  // Pins 0, 2, 5 and 7 high give 1 + 4 + 32 + 128 = 165, the value in cbDOut 3 10 165.
  Drive(*pmd.Ports[TPMD1008::PortA], "10100101");
  // PortC goes out in two halves: pins 0 to 3 "0101" give 2 + 8 = 10 for port 12, pins 4 to 7
  // "1010" give 1 + 4 = 5 for port 13, and port 13 is sent before port 12.
  Drive(*pmd.Ports[TPMD1008::PortC], "01011010");
  // DOut goes line by line as cbDBitOut 3 1 <line> <level>, with levels 1, 0, 1, 0; analogue
  // output 0 at 5.0 appears as 1023 in cbAOut, the untouched output 1 as 0.
  Drive(*pmd.Ports[TPMD1008::DOut], "1010");
  pmd.Ports[TPMD1008::AOut]->Pins[0]->SetValue(5.0L);
  ul.ports[1] = 0x3C;
  ul.lines = 0b0110;
  ul.counted = 0x80000001u;
  const QStringList everyStep =
      QStringList{"cbDBitOut 3 1 0 1",   "cbDBitOut 3 1 1 0", "cbDBitOut 3 1 2 1", "cbDBitOut 3 1 3 0",
                  "cbAOut 3 0 101 1023", "cbAOut 3 1 101 0",  "cbCIn32 3 1"} +
      Repeat(QStringLiteral("cbAIn 3 %1 1"), 8) + Repeat(QStringLiteral("cbDBitIn 3 1 %1"), 4);
  ul.calls.clear();
  pmd.MachEsJetzt();
  // Only the first step configures the four line directions and writes PortA and PortC; the PortB
  // read with cbDIn 3 11 comes in every step.
  const QStringList firstStep =
      Repeat(QStringLiteral("cbDConfigBit 3 1 %1 1"), 4) +
      QStringList{"cbDOut 3 10 165", "cbDIn 3 11", "cbDOut 3 13 5", "cbDOut 3 12 10"};
  EXPECT_EQ(ul.calls, firstStep + everyStep);
  ul.calls.clear();
  // A second step with the same levels writes no output port again, only the PortB read and the
  // calls every step makes.
  pmd.MachEsJetzt();
  EXPECT_EQ(ul.calls, QStringList{"cbDIn 3 11"} + everyStep);
  EXPECT_EQ(GetMaskFromPins(*pmd.Ports[TPMD1008::PortB]), 0x3C);
  const TIOPort& ain = *pmd.Ports[TPMD1008::AIn];
  EXPECT_EQ((std::vector{ain.Pins[0]->Value, ain.Pins[3]->Value}), (std::vector<Extended>{-10.0L, 10.0L}));
  EXPECT_EQ(GetMaskFromPins(*pmd.Ports[TPMD1008::DIn]), 0b0110);
  EXPECT_EQ(pmd.Ports[TPMD1008::Counter]->Pins[0]->Value, 2147483649.0L) << "a count above 2^31 is positive";
  pmd.SimStop();
}

// Dir pins above 2.5 ask for 2 on their line, the others for 1; the first step sends all four
// lines, and later steps send only lines whose pin crossed, as the table traces.
TEST_F(Pmd1008, LineDirectionsAreSentWhenTheirPinsChange) {
  FakeUniversalLibrary ul;
  TPMD1008 pmd;
  pmd.SimStart();
  const struct {
    const char* pins;
    QStringList sent;
  } steps[] = {
      {"0000", Repeat(QStringLiteral("cbDConfigBit 0 1 %1 1"), 4)},
      {"0100", {"cbDConfigBit 0 1 1 2"}},
      {"0100", {}},
      {"1000", {"cbDConfigBit 0 1 0 2", "cbDConfigBit 0 1 1 1"}},
      {"t000", {"cbDConfigBit 0 1 0 1"}}, // 2.5 is not above the threshold
      {"1000", {"cbDConfigBit 0 1 0 2"}},
  };
  // Levels are set before the calls are cleared, so each entry holds exactly what the following
  // MachEsJetzt sends.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.pins);
    Drive(*pmd.Ports[TPMD1008::Dir], step.pins);
    ul.calls.clear();
    pmd.MachEsJetzt();
    // Only the cbDConfigBit calls are compared; the step makes other calls too.
    EXPECT_EQ(ul.Of("cbDConfigBit"), step.sent);
  }
  pmd.SimStop();
}

// Only a falling /RES clears the counter; one held low from the start does not.
TEST_F(Pmd1008, TheCounterIsClearedWhenResetFalls) {
  FakeUniversalLibrary ul;
  TPMD1008 pmd;
  pmd.SimStart();
  int resets = 0;
  // Falls lie between the third and fourth levels and between the sixth and seventh; the two
  // leading lows are held from the start and load nothing, so the count is 2.
  for (const char* level : {"0", "0", "1", "0", "0", "1", "0"}) {
    Drive(*pmd.Ports[TPMD1008::Control], level);
    ul.calls.clear();
    pmd.MachEsJetzt();
    resets += int(ul.Of("cbCLoad32").size());
  }
  EXPECT_EQ(resets, 2);
  // The calls were cleared before the last step, so only the final fall remains: cbCLoad32 on
  // board 0, counter 1, with 0.
  EXPECT_EQ(ul.Of("cbCLoad32").size(), 1u);
  EXPECT_EQ(ul.Of("cbCLoad32")[0], QStringLiteral("cbCLoad32 0 1 0"));
  pmd.SimStop();
}

// No library: pins stay, the message comes once per start and with the dialog;
// a library that lacks a function is named and never called.
TEST_F(Pmd1008, WithoutTheLibraryTheDeviceKeepsItsPinsAndSaysSoOncePerRun) {
  // dladdr on dlopen gives the file of a real system library, one that loads but lacks
  // cbSetConfig, for the third case.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&dlopen), &info), 0);
  // Each path with the text its warning must contain: no path set, a file that does not exist, and
  // a library without the needed function.
  const struct {
    QString path, message;
  } cases[] = {
      {QString(),
       QStringLiteral("This device requires the manufacturer's \"Universal Library\" as a Linux "
                      "library, named in KESTRA.INI:\r[Libraries]\rUniversalLibrary=<path of the library>")},
      {QStringLiteral("/nonexistent/libcbw.so"), QStringLiteral("This device requires the manufacturer's")},
      {QString::fromLocal8Bit(info.dli_fname), QStringLiteral("lacks the function \"cbSetConfig\"")},
  };
  // The messages are checked in English.
  LanguageScope english(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    SetUniversalLibraryPath(c.path);
    std::vector<TMessageRequest> messages;
    // Collects every message and answers OK; the previous handler is put back after the dialog.
    const TMessageDlgFn saved = SetMessageDlgHandler([&](const TMessageRequest& r) {
      messages.push_back(r);
      return int(mrOk);
    });
    auto hw = std::make_unique<TBTHardware>(QStringLiteral("TBTHardware"));
    hw->SetDevice(CreateDevice(QStringLiteral("TPMD1008")));
    auto& pmd = static_cast<TPMD1008&>(*hw->Device());
    // A value set by hand on channel 2 must survive both runs, so steps without the library leave
    // the pins alone.
    pmd.Ports[TPMD1008::AIn]->Pins[2]->SetValue(3.0L);
    // Two starts with three steps each must give one message per start, not one per step.
    for (int run = 0; run < 2; ++run) {
      pmd.SimStart();
      for (int step = 0; step < 3; ++step)
        pmd.MachEsJetzt();
      pmd.SimStop();
    }
    EXPECT_EQ(pmd.Ports[TPMD1008::AIn]->Pins[2]->Value, 3.0L);
    // Any dialog fails the test: editing without the library shows the warning instead, which is
    // the third message.
    SetShowModalHandler([](QDialog&) -> int {
      ADD_FAILURE() << "no dialog without the library";
      return QDialog::Accepted;
    });
    hw->EditProperties();
    SetMessageDlgHandler(saved);
    ASSERT_EQ(messages.size(), 3u) << "two runs and the dialog";
    for (const TMessageRequest& m : messages) {
      EXPECT_TRUE(m.Text.contains(c.message)) << m.Text.toStdString();
      EXPECT_EQ(m.Caption, QStringLiteral("PMD1008 / miniLab1008(TM)"));
      EXPECT_EQ(m.Icon, TMsgIcon::Warning);
    }
  }
  // Clears the path the last case set.
  SetUniversalLibraryPath(QString());
}

TEST_F(Pmd1008, DialogSetsBoardPortsAndInputMode) {
  FakeUniversalLibrary ul;
  LanguageScope german(0);
  auto hw = std::make_unique<TBTHardware>(QStringLiteral("TBTHardware"));
  hw->SetDevice(CreateDevice(QStringLiteral("TPMD1008")));
  auto& pmd = static_cast<TPMD1008&>(*hw->Device());
  // 0x1A must show in the edit as four hex digits, 001A.
  pmd.Address = 0x1A;
  SetShowModalHandler([](QDialog& dialog) {
    auto& form = static_cast<TCLabDlg&>(dialog);
    EXPECT_EQ(form.PortEdit->text(), QStringLiteral("001A"));
    EXPECT_EQ(form.FeldTitel->title(), QStringLiteral("Gerät-Nr. [HEX]"));
    EXPECT_EQ(form.cb_0->text(), QStringLiteral("Analoge D&ifferenzeingänge"));
    EXPECT_EQ(form.cb_AD4bis7->text(), QStringLiteral("Port &B als Ausgang"));
    EXPECT_FALSE(form.cb_PortC->isChecked());
    // The user's answer: board 2, differential inputs and Port B as output; Port C starts
    // unchecked and stays so.
    form.PortEdit->setText(QStringLiteral("2"));
    form.cb_0->setChecked(true);
    form.cb_AD4bis7->setChecked(true);
    return int(QDialog::Accepted);
  });
  // Cleared so only the calls after OK are compared: cbSetConfig with board 2 and 4 channels, and
  // port 11 configured with 1 while the other ports keep 2.
  ul.calls.clear();
  hw->EditProperties();
  EXPECT_EQ(pmd.Address, 2);
  EXPECT_TRUE(pmd.Differential);
  EXPECT_EQ(pmd.Ports[TPMD1008::AIn]->PinCount(), 4);
  EXPECT_EQ((std::vector{pmd.Ports[TPMD1008::PortA]->Direction, pmd.Ports[TPMD1008::PortB]->Direction}),
            (std::vector{true, false}));
  EXPECT_EQ(ul.calls, (QStringList{"cbSetConfig 2 2 0 7 4", "cbDConfigPort 2 10 2", "cbDConfigPort 2 11 1",
                                   "cbDConfigPort 2 12 2", "cbDConfigPort 2 13 2"}));
}

TEST_F(Pmd1008, RecordsReopenByteIdenticalAndAWrongChannelCountIsRefused) {
  FakeUniversalLibrary ul;
  // Both input modes, each with address 5 and PortB's Direction cleared, must save and reopen to
  // the same bytes.
  for (const bool differential : {false, true}) {
    auto device = std::make_unique<TPMD1008>();
    device->Differential = differential;
    device->Address = 5;
    device->Ports[TPMD1008::PortB]->Direction = false;
    device->ApplySettings();
    auto hw = std::make_unique<TBTHardware>(QStringLiteral("TBTHardware"));
    hw->SetDevice(std::move(device));
    const QByteArray first = BoardWith(std::move(hw));
    TPlatine reopened;
    LoadBoard(reopened, first);
    EXPECT_EQ(SaveBoard(reopened), first);
    const TPMD1008& loaded = *DeviceOn<TPMD1008>(reopened);
    EXPECT_EQ(loaded.Differential, differential);
    EXPECT_EQ(loaded.Ports[TPMD1008::AIn]->PinCount(), differential ? 4 : 8);
    EXPECT_FALSE(loaded.Ports[TPMD1008::PortB]->Direction);
    // The flag in front of the record names the other channel count.
    QByteArray flipped = first;
    // The byte right after the eight-letter class name; the ASSERT shows 0x08 there for
    // single-ended and 0x09 for differential.
    const int at = int(flipped.indexOf("TPMD1008")) + 8;
    ASSERT_EQ(flipped[at], differential ? '\x09' : '\x08');
    // After the swap the flag no longer matches the pins the record holds, and loading must refuse
    // with a message naming TPMD1008.
    flipped[at] = differential ? '\x08' : '\x09';
    EXPECT_TRUE(Refusal(flipped).contains(QStringLiteral("TPMD1008"))) << Refusal(flipped).toStdString();
  }
}

// The board number goes under the key Device of the section as hex with no prefix, so 0xBEEF
// becomes BEEF.
TEST_F(Pmd1008, SettingsKeepTheBoardNumber) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath(QStringLiteral("pmd.ini")));
  TPMD1008 pmd;
  pmd.Address = 0xBEEF;
  pmd.WriteIni(ini, QStringLiteral("HW2"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("HW2"), QStringLiteral("Device"), QString()),
            QStringLiteral("BEEF"));
  TPMD1008 other;
  // Reading it back passes the number on to the groups too, as the Counter group's address shows.
  other.ReadIni(ini, QStringLiteral("HW2"));
  EXPECT_EQ(other.Ports[TPMD1008::Counter]->Address, 0xBEEF);
  // A section that does not exist sets the address to 0.
  other.ReadIni(ini, QStringLiteral("none"));
  EXPECT_EQ(other.Address, 0);
}

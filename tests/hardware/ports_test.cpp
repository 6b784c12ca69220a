// Register devices on the simulated port backend, the port access guard, and
// the modem-line device on fake lines.
#include "hardware/comd.h"
#include "hardware/lptinterface.h"
#include "hardware/portio.h"
#include "hardware/portregisters.h"
#include "hardware_fixture.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

#include <QTemporaryDir>

namespace {

// Stands for the Linux backend: asks before granting, touches nothing.
class FakeRealPorts final : public TPortBackend {
public:
  // An empty string means the range was granted; with allow set, a non-empty refusal is passed
  // back as the system's reason.
  QString Grant(uint16_t, uint16_t, bool allow) override { return allow ? refusal : QString(); }
  // Reporting real hardware makes the access guard ask the user before a range opens, unlike the
  // simulated backend.
  bool TouchesHardware() const override { return true; }
  QString refusal; // the system's word when it won't open a range
  uint8_t InByte(uint16_t) override { return 0; }
  void OutByte(uint16_t, uint8_t) override {}
  uint16_t InWord(uint16_t) override { return 0; }
  void OutWord(uint16_t, uint16_t) override {}
};

class SimulatedPorts : public ApplicationTest {
protected:
  void SetUp() override {
    RegisterHardwareForTests();
    SetPortBackend(&ports);
  }
  void TearDown() override {
    ResetPortAccess();
    SetPortBackend(nullptr);
  }

  // Runs the component with the levels ('1' 5.0, '0' 0.0, 'h' exactly 2.5, '-' open).
  void Step(TBTHardware& hw, const std::string& levels) {
    // InputCells keep pointers into cells_, so the vector lives in the fixture and every pointer
    // is set again after assign.
    cells_.assign(levels.size(), 0.0L);
    for (size_t i = 0; i < levels.size(); ++i) {
      // '-' still stores 0.0, but its input gets a null cell, so the component sees an open pin.
      cells_[i] = levels[i] == '1' ? 5.0L : levels[i] == 'h' ? 2.5L : 0.0L;
      hw.InputCells[i] = levels[i] == '-' ? nullptr : &cells_[i];
    }
    hw.Calculate();
  }

  // Address alone is not enough; AddressChanged makes the device take up the new base.
  static void SetBase(TBTHardware& hw, uint16_t base) {
    hw.Device()->Address = base;
    hw.Device()->AddressChanged();
  }

  TSimulatedPorts ports;

private:
  std::vector<Extended> cells_;
};

} // namespace

TEST_F(SimulatedPorts, ParallelPortWritesDataAndControlAndReadsStatus) {
  TBTHardware hw(QStringLiteral("TBTLPT"));
  ASSERT_EQ(hw.InputCount, 11);
  ASSERT_EQ(hw.OutputCount, 5);
  EXPECT_EQ(hw.Outputs[0].Name, QStringLiteral("BSY"));
  SetBase(hw, 0x378);
  hw.Reset();
  // Data "111h1111" gives 0xF7: the first level is bit 0, and exactly 2.5 counts as 0 on this
  // device. The control bits 0xA0 survive, while bit 0 comes out clear in both steps.
  ports.Registers[0x37A] = 0xA5; // upper bits come back as read
  ports.Registers[0x379] = 0x80;
  Step(hw, "111h1111000");
  EXPECT_EQ(ports.Registers[0x378], 0xF7);
  EXPECT_EQ(ports.Registers[0x37A], 0xA0 | 2 | 8) << "AF and SLI low set their bits, IT low clears its bit";
  EXPECT_EQ(hw.OutputCells[0], 0.0L) << "BSY reads inverted";
  for (int j = 1; j < 5; ++j)
    EXPECT_EQ(hw.OutputCells[j], 0.0L);
  // With bit 7 clear BSY reads 5.0, and bit 3 reaches ERR on output 4.
  ports.Registers[0x379] = 0x08;
  Step(hw, "00000000111");
  EXPECT_EQ(ports.Registers[0x37A], 0xA0 | 4);
  EXPECT_EQ(hw.OutputCells[0], 5.0L);
  EXPECT_EQ(hw.OutputCells[4], 5.0L) << "ERR";
  hw.SimStop();
}

TEST_F(SimulatedPorts, BasesBelow255OrWrappingAreNeverTouched) {
  // 0 and 0xFE lie below 255. For 0xFFFE and 0xFFFD the port's range runs past 0xFFFF, and the
  // word device placed at 0xFFFF would need 0x10000. Across 100 alternating steps none of them
  // reads or writes.
  for (const uint16_t base : {uint16_t(0), uint16_t(0xFE), uint16_t(0xFFFE), uint16_t(0xFFFD)}) {
    TBTHardware lpt(QStringLiteral("TBTLPT"));
    TBTHardware word(QStringLiteral("TBTPort16_W")); // its second register would wrap to 0 at 0xFFFF
    SetBase(lpt, base);
    SetBase(word, base < 255 ? base : 0xFFFF);
    lpt.Reset();
    word.Reset();
    for (int step = 0; step < 100; ++step) {
      Step(lpt, step % 2 ? "11111111111" : "00000000000");
      Step(word, step % 2 ? "11111111111111111" : "00000000000000000");
    }
    EXPECT_EQ(ports.Reads + ports.Writes, 0) << std::hex << base;
  }
}

TEST_F(SimulatedPorts, RegisterDevicesTransferOncePerFallingClockEdge) {
  TBTHardware writer(QStringLiteral("TBTPort_W"));
  ASSERT_EQ(writer.InputCount, 9);
  EXPECT_EQ(writer.Inputs[8].Name, QStringLiteral("|CK"));
  SetBase(writer, 0x300);
  writer.Reset();
  Step(writer, "h0000001"
               "1");
  Step(writer, "h0000001"
               "1");
  EXPECT_EQ(ports.Writes, 0);
  // The clock is at index 8. A write happens only when it goes from high to low, and exactly 2.5
  // already counts as low; the later step from 2.5 to 0.0 is no new edge. The same 2.5 on data pin
  // D7 counts as 1, giving 0x81.
  Step(writer, "h0000001"
               "h"); // 5.0 to exactly 2.5 falls
  EXPECT_EQ(ports.Writes, 1);
  EXPECT_EQ(ports.Registers[0x300], 0x81) << "2.5 on a data pin is bit 1";
  Step(writer, "00000000"
               "0");
  EXPECT_EQ(ports.Writes, 1);

  TBTHardware reader(QStringLiteral("TBTPort16_R"));
  ASSERT_EQ(reader.InputCount, 1);
  ASSERT_EQ(reader.OutputCount, 16);
  SetBase(reader, 0x310);
  reader.Reset();
  // The low byte at the base and the high byte one above form 0x8001. Outputs run from D15 down to
  // D0, so cells 0 and 15 read 5.0 and cell 1 reads 0.0.
  ports.Registers[0x310] = 0x01;
  ports.Registers[0x311] = 0x80;
  Step(reader, "1");
  Step(reader, "0");
  EXPECT_EQ(reader.OutputCells[0], 5.0L) << "D15";
  EXPECT_EQ(reader.OutputCells[15], 5.0L) << "D0";
  EXPECT_EQ(reader.OutputCells[1], 0.0L);
}

TEST_F(SimulatedPorts, RealPortsWaitForTheUsersConfirmation) {
  // A null backend stands for real ports, so the guard asks the user through the message handler.
  SetPortBackend(nullptr);
  int asked = 0;
  const auto saved = SetMessageDlgHandler([&](const TMessageRequest& request) {
    ++asked;
    EXPECT_TRUE(request.Text.contains(QStringLiteral("0378..037B"))) << request.Text.toStdString();
    return int(mrNo);
  });
  // The question names the range as four-digit hex bounds. With a No, later reads of the range
  // return 0 without access.
  EXPECT_NE(SetPortAccess(0x378, 0x37B, true), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(PortInByte(0x378), 0) << "a refused range is not touched";
  // A range whose first port lies past its last is empty; it succeeds without a question.
  EXPECT_EQ(SetPortAccess(0x37B, 0x378, true), 0) << "an empty range asks nothing";
  EXPECT_EQ(asked, 1);
  SetMessageDlgHandler(saved);
}

TEST_F(SimulatedPorts, TheLocalAllowListSparesTheQuestion) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath(QStringLiteral("KESTRA.INI")));
  // The list takes hex ranges and single ports. The unparsable "zz" is skipped without losing 300.
  ini.WriteString(QStringLiteral("PortAccess"), QStringLiteral("Allow"), QStringLiteral("378-37B, zz, 300"));
  LoadPortAllowList(ini);
  int asked = 0;
  const auto saved = SetMessageDlgHandler([&](const TMessageRequest&) {
    ++asked;
    return int(mrNo);
  });
  FakeRealPorts real;
  SetPortBackend(&real);
  // Both requests lie wholly inside listed entries, so no question is shown; 0x300..0x301 reaches
  // past the list and is asked.
  EXPECT_EQ(SetPortAccess(0x379, 0x37A, true), 0);
  EXPECT_EQ(SetPortAccess(0x300, 0x300, true), 0);
  EXPECT_EQ(asked, 0);
  EXPECT_NE(SetPortAccess(0x300, 0x301, true), 0) << "0x301 is not on the list";
  EXPECT_EQ(asked, 1);
  SetMessageDlgHandler(saved);
  ResetPortAccess();
  SetPortBackend(&ports);
}

TEST_F(SimulatedPorts, EachRangeIsAskedOncePerSessionAndARefusalNamesTheCause) {
  FakeRealPorts real;
  real.refusal = QStringLiteral("Operation not permitted");
  SetPortBackend(&real);
  std::vector<TMessageRequest> shown;
  const auto saved = SetMessageDlgHandler([&](const TMessageRequest& request) {
    shown.push_back(request);
    // The answer is No for 0378 and Yes otherwise. Codes: 1 when the user said No, 2 when the user
    // said Yes but Grant returned a refusal.
    return int(request.Text.contains(QStringLiteral("0378")) ? mrNo : mrYes);
  });
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(SetPortAccess(0x378, 0x37B, true), 1) << "said No";
    EXPECT_EQ(SetPortAccess(0x300, 0x303, true), 2) << "said Yes, but the system refuses";
  }
  // Three runs show only two questions and one refusal message, because each range's outcome is
  // kept for the session.
  ASSERT_EQ(shown.size(), 3u) << "two questions and one refusal";
  // The refusal message pairs the range with the system's reason.
  EXPECT_TRUE(shown[2].Text.contains(QStringLiteral("0300..0303: Operation not permitted")))
      << shown[2].Text.toStdString();
  RemovePortDriver(); // a new session asks again
  EXPECT_EQ(SetPortAccess(0x378, 0x37B, true), 1);
  EXPECT_EQ(shown.size(), 4u);
  SetMessageDlgHandler(saved);
  ResetPortAccess();
  SetPortBackend(&ports);
}

// A start gathers its devices' ranges and asks once, leaving out what the
// allow-list holds; the devices' own requests then find their answer given.
TEST_F(SimulatedPorts, AStartAsksOnceForTheRangesNotOnTheAllowList) {
  FakeRealPorts real;
  SetPortBackend(&real);
  // AllowPortRange adds to the allow-list, so 0x300..0x303 needs no question.
  AllowPortRange(0x300, 0x303);
  std::vector<QString> shown;
  const auto saved = SetMessageDlgHandler([&](const TMessageRequest& request) {
    shown.push_back(request.Text);
    return int(mrNo);
  });
  const auto devicesStart = [] {
    // The duplicate 0x378 request and the unsorted order test that the start's question lists each
    // range once, in ascending order.
    for (const auto& [first, last] :
         {std::pair<uint16_t, uint16_t>{0x378, 0x37B}, {0x300, 0x303}, {0x278, 0x27B}, {0x378, 0x37B}})
      SetPortAccess(first, last, true);
  };
  OpenPortsOfStart(devicesStart);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("0278..027B, 0378..037B"))) << shown[0].toStdString();
  EXPECT_FALSE(shown[0].contains(QStringLiteral("0300")));
  // The start's answer is stored, so the device's own request gets the refusal without a second
  // question.
  EXPECT_EQ(SetPortAccess(0x378, 0x37B, true), 1) << "refused for the session";
  EXPECT_EQ(SetPortAccess(0x300, 0x303, true), 0);
  OpenPortsOfStart(devicesStart);
  EXPECT_EQ(shown.size(), 1u) << "the next start asks nothing more";
  SetMessageDlgHandler(saved);
  ResetPortAccess();
  SetPortBackend(&ports);
}

// After the system refused one range, no range is asked for in the session.
TEST_F(SimulatedPorts, ARefusalByTheSystemEndsTheQuestions) {
  FakeRealPorts real;
  real.refusal = QStringLiteral("Function not implemented");
  SetPortBackend(&real);
  int asked = 0, told = 0;
  const auto saved = SetMessageDlgHandler([&](const TMessageRequest& request) {
    // Questions carry the Question icon; any other icon is counted as a message telling the user.
    ++(request.Icon == TMsgIcon::Question ? asked : told);
    return int(mrYes);
  });
  // The first request asks, gets Yes and is refused by the system (one told). After that, 0x278
  // and the start's 0x3BC return 2 with no question.
  EXPECT_EQ(SetPortAccess(0x378, 0x37B, true), 2);
  EXPECT_EQ(SetPortAccess(0x278, 0x27B, true), 2);
  OpenPortsOfStart([] { SetPortAccess(0x3BC, 0x3BF, true); });
  EXPECT_EQ(SetPortAccess(0x3BC, 0x3BF, true), 2);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(told, 1);
  RemovePortDriver(); // a new session asks again
  EXPECT_EQ(SetPortAccess(0x278, 0x27B, true), 2);
  EXPECT_EQ(asked, 2);
  SetMessageDlgHandler(saved);
  ResetPortAccess();
  SetPortBackend(&ports);
}

TEST_F(SimulatedPorts, RemovingThePortDriverClosesEveryOpenPort) {
#if defined(__x86_64__) || defined(__i386__)
  // Only x86 builds check that installing the driver succeeds.
  EXPECT_EQ(InstallPortDriver(), 0);
#endif
  AllowPortRange(0x300, 0x300);
  // The simulated backend grants without asking, so this needs no message handler.
  ASSERT_EQ(SetPortAccess(0x378, 0x37A, true), 0);
  PortOutByte(0x37A, 1);
  EXPECT_EQ(ports.Writes, 1);
  EXPECT_EQ(RemovePortDriver(), 0);
  // After removal the write is dropped and the read returns 0; the counters stay at the single
  // earlier write.
  PortOutByte(0x37A, 2);
  EXPECT_EQ(PortInByte(0x37A), 0) << "closed ports are left alone";
  EXPECT_EQ(ports.Writes + ports.Reads, 1);
  // The local allow-list is the user's and stays.
  FakeRealPorts real;
  SetPortBackend(&real);
  const auto saved = SetMessageDlgHandler([](const TMessageRequest&) { return int(mrNo); });
  EXPECT_EQ(SetPortAccess(0x300, 0x300, true), 0);
  SetMessageDlgHandler(saved);
  ResetPortAccess();
  SetPortBackend(&ports);
}

TEST_F(SimulatedPorts, OldParallelPortRecordsLoseTheStrobePin) {
  auto hw = std::make_unique<TBTHardware>(QStringLiteral("TBTLPT"));
  // Adds a strobe pin to the data port's record. Reopening brings the port back to 11 pins and 11
  // inputs.
  AddPin(*hw->Device()->Ports[0], QStringLiteral("Pin 1 - STROBE"), QStringLiteral("STR"), 0.0L, 5.0L, false);
  TPlatine reopened;
  const TBTHardware* loaded = Reopen(reopened, std::move(hw));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Device()->Ports[0]->PinCount(), 11);
  EXPECT_EQ(loaded->InputCount, 11);
}

namespace {

// Writes into a State owned by the fixture. Each SetLines call records the three lines and counts
// up sets, keeping status; Status returns the preset bits.
class FakeLines final : public TModemLines {
public:
  struct State {
    bool dtr = false, rts = false, brk = false;
    uint32_t status = 0;
    int sets = 0;
  };
  explicit FakeLines(State& state) : state_(state) {}
  void SetLines(bool dtr, bool rts, bool brk) override {
    state_ = {dtr, rts, brk, state_.status, state_.sets + 1};
  }
  uint32_t Status() override { return state_.status; }

private:
  State& state_;
};

class ModemLines : public ApplicationTest {
protected:
  void SetUp() override {
    RegisterHardwareForTests();
    // Records the COM number it is asked for and hands out lines over the fixture's state, so
    // tests see what the device drives.
    SetModemLinesOpener([this](int com) -> std::unique_ptr<TModemLines> {
      opened = com;
      return std::make_unique<FakeLines>(lines);
    });
  }
  void TearDown() override { SetModemLinesOpener({}); }
  FakeLines::State lines;
  int opened = 0;
};

} // namespace

TEST_F(ModemLines, OutputsDriveTheLinesAndInputsReadThem) {
  TBTHardware hw(QStringLiteral("TBTCOMD"));
  ASSERT_EQ(hw.InputCount, 3);
  ASSERT_EQ(hw.OutputCount, 4);
  hw.Device()->Address = 2;
  hw.Device()->AddressChanged();
  hw.Reset();
  EXPECT_EQ(opened, 2);
  // The inputs are DTR, RTS and BRK: 2.5 clears DTR, and 5.0 sets RTS and BRK. CTS and DCD in the
  // status reach outputs 3 and 0, and DSR stays 0.0 on output 2.
  Extended cells[3] = {2.5L, 5.0L, 5.0L};
  for (int i = 0; i < 3; ++i)
    hw.InputCells[i] = &cells[i];
  lines.status = msCts | msDcd;
  hw.Calculate();
  EXPECT_FALSE(lines.dtr) << "exactly 2.5 clears DTR";
  EXPECT_TRUE(lines.rts);
  EXPECT_TRUE(lines.brk);
  EXPECT_EQ(hw.OutputCells[3], 5.0L) << "CTS";
  EXPECT_EQ(hw.OutputCells[2], 0.0L) << "DSR";
  EXPECT_EQ(hw.OutputCells[0], 5.0L) << "DCD";
  hw.SimStop();
}

TEST_F(ModemLines, NoComNumberTouchesNothingAndResetReachesTheLinesAtOnce) {
  TCOM_D device;
  // Without a COM number, starting, stepping and stopping open no lines.
  device.SimStart();
  device.MachEsJetzt();
  device.SimStop();
  EXPECT_EQ(opened, 0);
  device.Address = 1;
  device.AddressChanged();
  // ResetValues opens COM 1 and sets all lines low in one SetLines call.
  device.ResetValues();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(lines.sets, 1);
  EXPECT_FALSE(lines.dtr || lines.rts || lines.brk);
}

TEST_F(ModemLines, OldRecordsGetAComNumberAndTheTxdPin) {
  auto hw = std::make_unique<TBTHardware>(QStringLiteral("TBTCOMD"));
  // Drops the last pin and stores a port address instead of a COM number. Reopening turns 0x2F8
  // into 2 and restores three pins.
  hw->Device()->Ports[0]->Pins.pop_back();
  hw->Device()->Address = 0x2F8;
  hw->Device()->AddressChanged();
  TPlatine reopened;
  const TBTHardware* loaded = Reopen(reopened, std::move(hw));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Device()->Address, 2);
  EXPECT_EQ(loaded->Device()->Ports[0]->PinCount(), 3);
  EXPECT_EQ(loaded->InputCount, 3);
}

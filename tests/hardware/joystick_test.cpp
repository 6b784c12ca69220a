// The joystick device on a fake joystick source.
#include "../fake_clock.h"
#include "hardware/clabdlg.h"
#include "hardware/joystick.h"
#include "hardware_fixture.h"
#include "platform/dialogs.h"

namespace {

// Reports two sticks, of which only index 1 is present, and every present stick returns the same
// pos. The tests expect stick number 2 to read and numbers 0, 1 and 3 to read nothing, which fits
// number N reaching index N-1.
class FakeSticks final : public TJoystickSource {
public:
  int Count() override { return int(present.size()); }
  bool GetPos(int index, TJoyPos& p) override {
    // A negative index, one at or past Count, or an absent entry fails and leaves p untouched.
    if (index < 0 || index >= Count() || !present[index]) return false;
    p = pos;
    return true;
  }
  std::vector<bool> present{false, true};
  TJoyPos pos;
};

class Joystick : public ApplicationTest {
protected:
  void SetUp() override {
    RegisterHardwareForTests();
    SetJoystickSource(&sticks);
  }
  // Clears the source and the dialog handler so no later test polls this fixture's sticks, which
  // are destroyed with it, or calls a lambda that captured its locals.
  void TearDown() override {
    SetJoystickSource(nullptr);
    SetShowModalHandler({});
  }
  FakeSticks sticks;
  // The tests move time.clock.now by hand: 10 and then 15 more reach the 25 ms poll.
  HandClockScope time;
};

} // namespace

TEST_F(Joystick, AxesAndButtonsArePolledEvery25ms) {
  TBTHardware hw(QStringLiteral("TBTJoystick"));
  ASSERT_EQ(hw.InputCount, 0);
  ASSERT_EQ(hw.OutputCount, 7); // B3..B0, Z, Y, X
  hw.Device()->Address = 2;
  hw.Device()->AddressChanged();
  hw.Reset();
  // Full scale on X gives 100, and on Y gives -100 because Y is negated; Z at 0 gives -100, so
  // each axis spans -100..100. Buttons 0b0101 set B0 and B2, which read as 5.0.
  sticks.pos = {65535, 65535, 0, 0b0101};
  time.clock.now += 10;
  hw.Calculate();
  EXPECT_EQ(hw.OutputCells[6], 0.0L) << "no poll before 25 ms";
  time.clock.now += 15;
  hw.Calculate();
  EXPECT_EQ(hw.OutputCells[6], 100.0L) << "X";
  EXPECT_EQ(hw.OutputCells[5], -100.0L) << "Y is negated";
  EXPECT_EQ(hw.OutputCells[4], -100.0L) << "Z";
  EXPECT_EQ(hw.OutputCells[3], 5.0L) << "B0";
  EXPECT_EQ(hw.OutputCells[2], 0.0L) << "B1";
  EXPECT_EQ(hw.OutputCells[1], 5.0L) << "B2";
  hw.SimStop();
}

TEST_F(Joystick, PollsEvery25msOnAMachineUpFor200Days) {
  FakeClock uptime(NanosecondsPerSecond, Uptime200Days);
  TBTHardware hw(QStringLiteral("TBTJoystick"));
  hw.Device()->Address = 2;
  hw.Device()->AddressChanged();
  hw.Reset();
  sticks.pos = {65535, 65535, 0, 0};
  // Advance takes seconds: 0.024 stays under the poll interval, and 0.001 more reaches 25 ms even
  // with a large uptime on the clock.
  uptime.Advance(0.024);
  hw.Calculate();
  EXPECT_EQ(hw.OutputCells[6], 0.0L) << "no poll before 25 ms";
  uptime.Advance(0.001);
  hw.Calculate();
  EXPECT_EQ(hw.OutputCells[6], 100.0L);
  hw.SimStop();
}

TEST_F(Joystick, MissingSticksReadNothing) {
  for (const int number : {0, 1, 3}) {
    TBTHardware hw(QStringLiteral("TBTJoystick"));
    hw.Device()->Address = uint16_t(number);
    hw.Device()->AddressChanged();
    hw.Reset();
    sticks.pos = {65535, 0, 0, 15};
    // 100 is past the 25 ms interval, so a poll has come due and only the missing stick keeps the
    // outputs at 0.0.
    time.clock.now += 100;
    hw.Calculate();
    EXPECT_EQ(hw.OutputCells[6], 0.0L) << number;
    EXPECT_EQ(hw.OutputCells[0], 0.0L) << number;
  }
}

TEST_F(Joystick, TheListKeepsStickNumbersWhenTheFirstIsMissing) {
  TBTHardware hw(QStringLiteral("TBTJoystick"));
  // Item 2 carries stick number 2 although index 0 is absent, and choosing it stores Address 2.
  SetShowModalHandler([](QDialog& dialog) {
    auto& form = static_cast<TCLabDlg&>(dialog);
    EXPECT_EQ(form.ComListe->itemText(2), QStringLiteral("Joystick #2"));
    form.ComListe->setCurrentIndex(2);
    return int(QDialog::Accepted);
  });
  hw.EditProperties();
  EXPECT_EQ(hw.Device()->Address, 2);
}

// The description says what a joystick needs on Linux: its device and the group.
TEST_F(Joystick, DescriptionNamesTheDeviceAndTheGroup) {
  const struct {
    uint8_t language;
    const char* group;
  } cases[] = {{0, "Gruppe \"input\""}, {1, "group \"input\""}};
  for (const auto& c : cases) {
    LanguageScope language(c.language);
    TBTHardware hw(QStringLiteral("TBTJoystick"));
    QString memo;
    // Rejecting leaves the properties as they were; the handler only copies the description text
    // out of the dialog.
    SetShowModalHandler([&](QDialog& dialog) {
      memo = static_cast<TCLabDlg&>(dialog).Memo1->toPlainText();
      return int(QDialog::Rejected);
    });
    hw.EditProperties();
    EXPECT_TRUE(memo.contains(QStringLiteral("/dev/input/js*"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QString::fromUtf8(c.group))) << memo.toStdString();
  }
}

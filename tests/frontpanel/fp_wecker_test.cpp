// The alarm clock against a fake wall clock: when it fires, how it holds and
// resets, its record, settings keys and dialog.
#include "component_fixture.h"

#include "core/registry.h"
#include "frontpanel/bt_wecker.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_wecker.h"
#include "frontpanel/registration.h"
#include "frontpanel/schaltzeiten.h"
#include "frontpanel/wecker_dlg.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/wallclock.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives the alarm-clock block TBTSchaltUhr and its TSchaltUhr element against a fake wall clock
// installed through SetWallClock, so each check sets a time and ticks instead of waiting. The
// fixture adds the element to a design, wires the block's first input to the rst level, and gives
// tests the element for setting the alarm time and weekday. Tests set the clock, call Reset, and
// then read the first output after a second of ticks. The weekday constants match the weekday
// numbers FakeWallClock produces. The same fixture also checks the element's stream record,
// settings keys and properties dialog.
constexpr int Sun = 1, Mon = 2, Tue = 3;

// Day d of December 2026 at the given time; the 6th is a Sunday.
class FakeWallClock final : public TWallClock {
public:
  TLocalTime Now() override { return now; }
  // The weekday counts from Sunday as 1 on the 6th. Day 7 gives (7-6)%7+1 = 2, Monday. Day 13
  // gives 7%7+1 = 1, Sunday again. Day 14 gives Monday.
  void Set(int day, int h, int m, int s) { now = {2026, 12, day, (day - 6) % 7 + 1, h, m, s, 0}; }
  TLocalTime now;
};

class AlarmClock : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void SetUp() override {
    // Installed before the element is created and removed in TearDown, so later tests do not see
    // this fixture's clock.
    SetWallClock(&clock);
    alarm.Element = design.AddElement(alarm.ElementClass);
    ASSERT_NE(alarm.Element, nullptr);
    // The block reads its reset input through this pointer, so tests change rst and then call
    // Calculate to feed it the new level.
    alarm.InputCells[0] = &rst;
  }
  void TearDown() override { SetWallClock(nullptr); }
  // Reaches the element through the block's Element field, casting via TFP_Element.
  TSchaltUhr& Element() { return *static_cast<TSchaltUhr*>(static_cast<TFP_Element*>(alarm.Element)); }
  // One second of ticks at the given time; the output afterwards.
  Extended SecondAt(int day, int h, int m, int s) {
    clock.Set(day, h, m, s);
    // The clock stays at one time through all 20 ticks, so every tick of the second sees exactly
    // that time.
    for (int i = 0; i < 20; ++i)
      alarm.Tick();
    return alarm.OutputCells[0];
  }

  FakeWallClock clock;
  TDesign design;
  TBTSchaltUhr alarm;
  Extended rst = LogicLow;
};

TEST_F(AlarmClock, FiresAcrossMidnightAndHoldsUntilResetFalls) {
  Element().SetAlarm(23, 59, 59);
  clock.Set(7, 23, 59, 50);
  // Reset takes place at 23:59:50, so the alarm at 23:59:59 is still ahead when the test begins.
  alarm.Reset();
  EXPECT_EQ(SecondAt(7, 23, 59, 58), LogicLow);
  // No tick ever saw 23:59:59, yet the check at 00:00:01 on the next day finds the alarm time
  // passed since the last check and raises the output.
  EXPECT_EQ(SecondAt(8, 0, 0, 1), LogicHigh);
  rst = LogicHigh;
  alarm.Calculate();
  EXPECT_EQ(SecondAt(8, 0, 0, 2), LogicHigh) << "a high |RST does not clear";
  rst = LogicLow;
  // A falling reset clears the held output in Calculate itself, without any tick.
  alarm.Calculate();
  EXPECT_EQ(alarm.OutputCells[0], LogicLow);
  EXPECT_EQ(SecondAt(8, 12, 0, 0), LogicLow);
  EXPECT_EQ(SecondAt(8, 23, 59, 59), LogicHigh) << "the next day's alarm";
}

TEST_F(AlarmClock, ASkippedDayNeverFiresEarly) {
  // Monday only, at 12:00. Checked on Monday at 13:00, then nothing until next
  // Monday at 09:00: the alarm of that day is still three hours away.
  Element().SetAlarm(12, 0, 0);
  Element().AlarmTag = Mon;
  clock.Set(7, 13, 0, 0);
  alarm.Reset();
  EXPECT_EQ(SecondAt(7, 13, 0, 1), LogicLow);
  EXPECT_EQ(SecondAt(8, 12, 0, 0), LogicLow) << "Tuesday: no check";
  EXPECT_EQ(SecondAt(14, 9, 0, 0), LogicLow);
  EXPECT_EQ(SecondAt(14, 12, 0, 0), LogicHigh);
}

TEST_F(AlarmClock, WeekdayAlarmIgnoresOtherDaysAndYesterdaysTime) {
  Element().SetAlarm(23, 59, 59);
  Element().AlarmTag = Sun;
  clock.Set(6, 23, 59, 58);
  alarm.Reset();
  // Day 6 is Sunday, and day 7 is Monday.
  EXPECT_EQ(SecondAt(7, 0, 0, 1), LogicLow) << "Monday past midnight: Sunday's alarm is another day's";
  // Day 13 is the next Sunday, and the alarm fires there at its time.
  EXPECT_EQ(SecondAt(13, 23, 59, 59), LogicHigh);
}

TEST_F(AlarmClock, TextsRecordAndSettings) {
  TSchaltUhr& e = Element();
  e.SetAlarm(7, 5, 0);
  const QString time = LongTimeText(7, 5, 0);
  EXPECT_EQ(e.AlarmText(", "), time) << "every day: no weekday";
  e.AlarmTag = Tue;
  // With a weekday set, its short name comes first, joined to the time by the given separator.
  EXPECT_EQ(e.AlarmText(", "), "Di, " + time);
  // In the info text, the alarm follows a \r line break, and the weekday takes a period.
  EXPECT_TRUE(alarm.GetInfoText().endsWith("\rDi. " + time));
  EXPECT_EQ(alarm.Inputs[0].Name, "|RST");
  EXPECT_EQ(alarm.DesignatorPrefix, "Ti");

  TMemoryStream stream;
  TWriter writer(stream);
  e.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TSchaltUhr copy;
  copy.LoadFromStream(reader, 3);
  // Reading version 3 must consume every byte that was written.
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.AlarmSeconds(), 7 * 3600 + 5 * 60);
  EXPECT_EQ(copy.AlarmTag, Tue);
  // A time that is no time of day, and a weekday past Saturday, are refused.
  const int64_t timeAt = stream.Size() - 2 - 8;
  for (const auto& [offset, byte] :
       {std::pair<int64_t, uint8_t>{timeAt + 7, 0x7F}, {timeAt + 7, 0xFF}, {timeAt + 9, 8}}) {
    QByteArray bad = stream.Data();
    bad[qsizetype(offset)] = char(byte);
    TMemoryStream s;
    s.Write(bad.constData(), bad.size());
    s.SetPosition(0);
    TReader r(s);
    TSchaltUhr target;
    EXPECT_THROW(target.LoadFromStream(r, 3), EStreamError) << offset;
  }

  QTemporaryDir dir;
  TIniFile ini(dir.filePath("a.est"));
  e.SetCaption("Ti1");
  // Keys land in a section named from the prefix, a dot and the caption, here MainModul.Ti1.
  e.SaveState(ini, "MainModul");
  EXPECT_EQ(ini.ReadInteger("MainModul.Ti1", "Minute", 0), 5);
  TSchaltUhr other;
  other.SetCaption("Ti1");
  // With true, LoadState returns false once the Day key is gone. The values are compared after the
  // call with false.
  EXPECT_TRUE(other.LoadState(ini, "MainModul", true));
  EXPECT_TRUE(other.LoadState(ini, "MainModul", false));
  EXPECT_EQ(other.AlarmSeconds(), e.AlarmSeconds());
  EXPECT_EQ(other.AlarmTag, Tue);
  ini.DeleteKey("MainModul.Ti1", "Day");
  EXPECT_FALSE(other.LoadState(ini, "MainModul", true));
}

TEST_F(AlarmClock, DialogTakesValuesBackOnOkOnly) {
  TSchaltUhr& e = Element();
  int calls = 0;
  const auto saved = SetShowModalHandler([&](QDialog& dialog) {
    auto& dlg = static_cast<TWeckerDlg&>(dialog);
    // Checked at both openings, because the cancelled first dialog leaves the every-day setting in
    // place.
    EXPECT_TRUE(dlg.RB_taeglich->isChecked());
    dlg.STD->setValue(6);
    dlg.SEK->setValue(30);
    dlg.RB_Day[Sun - 1]->setChecked(true);
    dlg.HintEdit->setText("Aufstehen");
    // The first opening answers Cancel and the second answers OK, with the same edits made both
    // times.
    return ++calls == 1 ? int(mrCancel) : int(mrOk);
  });
  e.EditProperties();
  // Cancel leaves the default of zero seconds.
  EXPECT_EQ(e.AlarmSeconds(), 0);
  e.EditProperties();
  SetShowModalHandler(saved);
  // 6 h, 0 min and 30 s give 6*3600+30 = 21630 seconds.
  EXPECT_EQ(e.AlarmSeconds(), 6 * 3600 + 30);
  EXPECT_EQ(e.AlarmTag, Sun);
  EXPECT_EQ(e.Hint, "Aufstehen");
}

} // namespace

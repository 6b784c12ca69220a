// Weekly and daily time switches against a fake wall clock: when entries act,
// resynchronisation, record, settings keys and the dialog's list editing.
#include "component_fixture.h"

#include "core/registry.h"
#include "frontpanel/bt_schaltuhr.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_schaltuhr.h"
#include "frontpanel/registration.h"
#include "frontpanel/schaltuhr_dlg.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/wallclock.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives weekly and daily time switches from a fake wall clock and checks when their entries act,
// how they resynchronise when the clock jumps, how entries sort and read as text, and how they are
// stored in records and settings. Bound components are stepped through Tick, while bare elements
// are driven directly through Resync and Evaluate. SetUp installs the fixture's clock and TearDown
// removes it, so each element sees only the times a test sets. Days run from Sun = 1 to Sat = 7,
// and the daily entries here use day 0.
constexpr int Sun = 1, Mon = 2, Tue = 3, Sat = 7;

// Returns whatever time the test last set, so time moves only when a test calls Set or assigns
// now.
class FakeWallClock final : public TWallClock {
public:
  TLocalTime Now() override { return now; }
  // The third field is kept at 6 + weekday, so it moves whenever the weekday does; the other date
  // fields stay fixed.
  void Set(int weekday, int h, int m, int s) { now = {2026, 12, 6 + weekday, weekday, h, m, s, 0}; }
  TLocalTime now;
};

// Action true switches on and false switches off; the daily-switch entries in these tests use day
// 0.
TSchaltZeit Entry(int day, int h, int m, int s, bool on) {
  TSchaltZeit e;
  e.Day = uint16_t(day);
  e.Hour = uint16_t(h);
  e.Minute = uint16_t(m);
  e.Second = uint16_t(s);
  e.Action = on;
  return e;
}

class TimeSwitches : public ApplicationTest {
protected:
  // Registers the front-panel classes once for the suite, so the design can create elements and
  // registered components by class name.
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  // Installs the fake clock before each test and removes it afterwards, so no later test reads a
  // clock that outlived its fixture.
  void SetUp() override { SetWallClock(&clock); }
  void TearDown() override { SetWallClock(nullptr); }

  // A component with its element bound as the main window binds it.
  template <class T> std::unique_ptr<T> Bound() {
    // The design creates the element from the class name the component asks for; a null element
    // fails the test but is still returned.
    auto component = std::make_unique<T>();
    component->Element = design.AddElement(component->ElementClass);
    EXPECT_NE(component->Element, nullptr);
    return component;
  }
  // Casts first to TFP_Element and then down to the time switch, so it holds only for components
  // whose element class is a time switch.
  static TZeitschaltuhr& ElementOf(TIOBauteil& c) {
    return *static_cast<TZeitschaltuhr*>(static_cast<TFP_Element*>(c.Element));
  }
  // One second of simulation ticks at the given time; the output afterwards.
  Extended SecondAt(TIOBauteil& c, int weekday, int h, int m, int s) {
    clock.Set(weekday, h, m, s);
    // Twenty ticks make one evaluation: the first test shows that nothing acts on the nineteenth
    // tick and that the twentieth evaluates at the time the clock holds.
    for (int i = 0; i < 20; ++i)
      c.Tick();
    return c.OutputCells[0];
  }

  FakeWallClock clock;
  TDesign design;
};

TEST_F(TimeSwitches, WeeklySwitchActsInTheSecondAfterItsEntry) {
  auto timer = Bound<TBTWochenSchaltuhr>();
  ElementOf(*timer).Zeiten = {Entry(Mon, 8, 0, 0, true), Entry(Mon, 17, 0, 0, false)};
  // Before the first entry the last one, 17:00 off, holds, so Reset starts the output low.
  clock.Set(Mon, 7, 59, 59);
  timer->Reset();
  EXPECT_EQ(timer->OutputCells[0], LogicLow);
  clock.Set(Mon, 8, 0, 0);
  for (int i = 0; i < 19; ++i)
    timer->Tick();
  // The clock moves on without a tick; the output changes only through Tick.
  clock.Set(Mon, 8, 0, 1);
  EXPECT_EQ(timer->OutputCells[0], LogicLow) << "nothing before the 20th tick";
  // Back to 08:00:00 for the twentieth tick, so this evaluation sees the entry's own second.
  clock.Set(Mon, 8, 0, 0);
  timer->Tick();
  EXPECT_EQ(timer->OutputCells[0], LogicLow) << "not at 08:00:00 itself";
  EXPECT_EQ(SecondAt(*timer, Mon, 8, 0, 1), LogicHigh);
  EXPECT_EQ(SecondAt(*timer, Mon, 12, 0, 0), LogicHigh);
  // 17:00:01 is past the off entry; Tuesday and Sunday then read that off state carried across the
  // week, Sunday being day 1 and so earlier than Monday's entries.
  EXPECT_EQ(SecondAt(*timer, Mon, 17, 0, 1), LogicLow);
  EXPECT_EQ(SecondAt(*timer, Tue, 9, 0, 0), LogicLow);
  EXPECT_EQ(SecondAt(*timer, Sun, 9, 0, 0), LogicLow);
  // The time text follows the clock as read at the last evaluation, 09:00:00.
  EXPECT_EQ(ElementOf(*timer).TimeText(), LongTimeText(9, 0, 0));
}

TEST_F(TimeSwitches, BeforeTheFirstEntryTheLastOneHolds) {
  TWochenSchaltuhr w;
  w.Zeiten = {Entry(Mon, 8, 0, 0, false), Entry(Sat, 20, 0, 0, true)};
  clock.Set(Sun, 0, 0, 0);
  w.Resync();
  EXPECT_TRUE(w.Ausgang()) << "Saturday's entry carries over into Sunday";
  // One second after the last entry both entries are behind, and the later one, on, decides the
  // state.
  clock.Set(Sat, 20, 0, 1);
  w.Resync();
  EXPECT_TRUE(w.Ausgang());
  EXPECT_EQ(w.NaechsterIndex(), 1) << "every entry passed: the last index";
}

TEST_F(TimeSwitches, ClockSetBackOrStandingStillResynchronises) {
  TWochenSchaltuhr w;
  w.Zeiten = {Entry(Mon, 8, 0, 0, true), Entry(Mon, 9, 0, 0, false), Entry(Mon, 10, 0, 0, true)};
  clock.Set(Mon, 10, 30, 0);
  w.Resync();
  EXPECT_TRUE(w.Ausgang());
  // The clock goes back two hours; Evaluate resynchronises to 08:30 instead of waiting for the old
  // next entry, leaving index 1 (09:00) next.
  clock.Set(Mon, 8, 30, 0);
  w.Evaluate();
  EXPECT_TRUE(w.Ausgang()) << "08:30 is after the on entry";
  EXPECT_EQ(w.NaechsterIndex(), 1);
  // Forward to 09:30 passes the 09:00 off entry, and index 2 (10:00) becomes the next.
  clock.Set(Mon, 9, 30, 0);
  w.Evaluate();
  EXPECT_FALSE(w.Ausgang());
  w.Evaluate(); // the same second again
  EXPECT_FALSE(w.Ausgang());
  EXPECT_EQ(w.NaechsterIndex(), 2);
  // Several entries due at once all act within one evaluation.
  clock.Set(Mon, 11, 0, 0);
  w.Evaluate();
  EXPECT_TRUE(w.Ausgang());
}

TEST_F(TimeSwitches, EmptyListKeepsTheState) {
  auto timer = Bound<TBTWochenSchaltuhr>();
  // With no entries there is nothing to resynchronise to, so the output keeps its reset state,
  // low.
  clock.Set(Mon, 12, 0, 0);
  timer->Reset();
  EXPECT_EQ(SecondAt(*timer, Mon, 12, 0, 1), LogicLow);
  EXPECT_FALSE(ElementOf(*timer).Ausgang());
}

TEST_F(TimeSwitches, DailySwitchByTimeOfDay) {
  auto timer = Bound<TBTTagesSchaltuhr>();
  // Each case resynchronises afresh through Reset; 03:00 lies before 06:00, so the week wraps to
  // 22:00 off, and 23:00 lies after it.
  ElementOf(*timer).Zeiten = {Entry(0, 6, 0, 0, true), Entry(0, 22, 0, 0, false)};
  const struct {
    int h;
    Extended q;
  } cases[] = {{3, LogicLow}, {12, LogicHigh}, {23, LogicLow}};
  for (const auto& c : cases) {
    clock.Set(Tue, c.h, 0, 0);
    timer->Reset();
    EXPECT_EQ(timer->OutputCells[0], c.q) << c.h;
  }
  // Across midnight the new day clears the marks, so 06:00 acts again.
  clock.Set(Tue, 23, 59, 59);
  timer->Reset();
  // From Tuesday 23:59:59 the clock jumps to Saturday 00:00:00; the 22:00 off state still holds at
  // midnight.
  EXPECT_EQ(SecondAt(*timer, Sat, 0, 0, 0), LogicLow);
  // 06:00:00 is the entry's own second and does not act; one second later it does.
  EXPECT_EQ(SecondAt(*timer, Sat, 6, 0, 0), LogicLow);
  EXPECT_EQ(SecondAt(*timer, Sat, 6, 0, 1), LogicHigh);
}

TEST_F(TimeSwitches, AtTheEntrysOwnSecondOffHasPassedButOnNotYet) {
  TTagesSchaltuhr d;
  d.Zeiten = {Entry(0, 12, 0, 0, true), Entry(0, 12, 0, 0, false)};
  SortSchaltZeiten(d.Zeiten);
  EXPECT_FALSE(d.Zeiten[0].Action) << "off sorts first at equal time";
  // NaechsterIndex 1 after Resync points at the on entry, the one not yet passed.
  clock.Set(Mon, 12, 0, 0);
  d.Resync();
  EXPECT_FALSE(d.Ausgang());
  EXPECT_EQ(d.NaechsterIndex(), 1);
  clock.Set(Mon, 12, 0, 1);
  d.Evaluate();
  EXPECT_TRUE(d.Ausgang()) << "both past: on, the later of the two";
}

TEST_F(TimeSwitches, OrderingAndTexts) {
  // Sorting orders entries by day, then by time, and at equal day and time puts off before on, as
  // the expected list shows.
  TSchaltZeiten list = {Entry(Sat, 1, 0, 0, true), Entry(Mon, 9, 0, 0, true), Entry(Mon, 8, 59, 59, true),
                        Entry(Mon, 9, 0, 0, false)};
  SortSchaltZeiten(list);
  const TSchaltZeiten sorted = {Entry(Mon, 8, 59, 59, true), Entry(Mon, 9, 0, 0, false),
                                Entry(Mon, 9, 0, 0, true), Entry(Sat, 1, 0, 0, true)};
  EXPECT_EQ(list, sorted);
  // Language 1 gives the English texts below; day numbers outside 1 to 7, such as 0 and 8, give an
  // empty day text.
  LanguageScope english(1);
  EXPECT_EQ(SchaltZeitDayText(Entry(Sun, 0, 0, 0, true)), "Su");
  EXPECT_EQ(SchaltZeitDayText(Entry(0, 0, 0, 0, true)), "");
  EXPECT_EQ(SchaltZeitDayText(Entry(8, 0, 0, 0, true)), "");
  EXPECT_EQ(SchaltZeitActionText(Entry(0, 0, 0, 0, false)), "OFF");
}

TEST_F(TimeSwitches, RecordRoundTripAndBadRecordsRefused) {
  TWochenSchaltuhr w;
  w.ZeichenFarbe = RGB(1, 2, 3);
  w.Zeiten = {Entry(Tue, 7, 30, 5, true), Entry(Mon, 23, 59, 59, false)}; // stored order, not sorted
  w.resize(120, 40);
  TMemoryStream stream;
  TWriter writer(stream);
  w.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TWochenSchaltuhr copy;
  // Read as record version 3, the load must consume the stream exactly, leaving no bytes behind.
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.Zeiten, w.Zeiten);
  EXPECT_EQ(copy.size(), QSize(120, 40));
  EXPECT_EQ(copy.ZeichenFarbe, RGB(1, 2, 3));
  TMemoryStream again;
  TWriter w2(again);
  copy.SaveToStream(w2);
  // Writing the copy again must give the same bytes, so nothing is lost or reordered between write
  // and read.
  EXPECT_EQ(again.Data(), stream.Data());

  // The count, then the first entry's fields: hour, minute, second, day, action.
  const int64_t countAt = stream.Size() - 2 * 9 - 2;
  // The record ends with a two-byte count and two nine-byte entries (two bytes each for hour,
  // minute, second and day, one for the action), so countAt is where the count starts.
  const struct {
    int64_t offset;
    uint8_t value;
  } faults[] = {{countAt + 1, 3},  {countAt + 1, 0xFF}, {countAt + 2, 24}, {countAt + 4, 60},
                {countAt + 6, 60}, {countAt + 8, 8},    {countAt + 10, 2}};
  // Each fault patches one byte of a good record: a count larger than the two entries that follow,
  // hour 24, minute 60, second 60, day 8 or action 2, and every one must be refused.
  for (const auto& f : faults) {
    QByteArray bad = stream.Data();
    bad[qsizetype(f.offset)] = char(f.value);
    TMemoryStream s;
    s.Write(bad.constData(), bad.size());
    s.SetPosition(0);
    TReader r(s);
    TWochenSchaltuhr target;
    target.Zeiten = {Entry(Sun, 1, 1, 1, true)};
    EXPECT_THROW(target.LoadFromStream(r, 3), EStreamError) << f.offset;
    EXPECT_EQ(target.Zeiten.size(), 1u) << "a refused record leaves the list";
  }
}

TEST_F(TimeSwitches, SettingsKeys) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("a.est"));
  TWochenSchaltuhr w;
  w.SetCaption("WTi1");
  w.Zeiten = {Entry(Mon, 8, 0, 0, false), Entry(Tue, 7, 30, 5, true)};
  // Entries are numbered from 1 in the section MainModul.<caption>, so Day2 and Second2 belong to
  // the second entry, Tuesday 07:30:05.
  w.SaveState(ini, "MainModul");
  EXPECT_EQ(ini.ReadInteger("MainModul.WTi1", "ActionCount", 0), 2);
  EXPECT_EQ(ini.ReadInteger("MainModul.WTi1", "Day2", 0), Tue);
  EXPECT_EQ(ini.ReadInteger("MainModul.WTi1", "Second2", 0), 5);
  // With true, LoadState returns false below once a key of an entry is deleted or the caption has
  // no section.
  EXPECT_TRUE(w.LoadState(ini, "MainModul", true));

  TWochenSchaltuhr copy;
  copy.SetCaption("WTi1");
  // The copy loads at Tuesday 12:00, after Tuesday 07:30:05 on, so its state is on straight after
  // loading.
  clock.Set(Tue, 12, 0, 0);
  EXPECT_TRUE(copy.LoadState(ini, "MainModul", false));
  EXPECT_EQ(copy.Zeiten, w.Zeiten);
  EXPECT_TRUE(copy.Ausgang()) << "resynchronised on load";

  ini.DeleteKey("MainModul.WTi1", "Action2");
  EXPECT_FALSE(copy.LoadState(ini, "MainModul", true));
  TWochenSchaltuhr other;
  other.SetCaption("WTi2");
  EXPECT_FALSE(other.LoadState(ini, "MainModul", true));

  // A daily switch has no Day key; values no clock reaches are dropped.
  TTagesSchaltuhr d;
  d.SetCaption("DTi1");
  d.Zeiten = {Entry(0, 6, 0, 0, true)};
  d.SaveState(ini, "MainModul");
  EXPECT_FALSE(ini.ValueExists("MainModul.DTi1", "Day1"));
  EXPECT_TRUE(d.LoadState(ini, "MainModul", true));
  // The count declares a second entry, but its hour of 25 drops it and entry 1 alone is kept.
  ini.WriteInteger("MainModul.DTi1", "ActionCount", 2);
  ini.WriteInteger("MainModul.DTi1", "Hour2", 25);
  EXPECT_TRUE(d.LoadState(ini, "MainModul", false));
  EXPECT_EQ(d.Zeiten, (TSchaltZeiten{Entry(0, 6, 0, 0, true)}));
  ini.WriteInteger("MainModul.DTi1", "ActionCount", 2000000000);
  EXPECT_TRUE(d.LoadState(ini, "MainModul", false));
  EXPECT_EQ(d.Zeiten, (TSchaltZeiten{Entry(0, 6, 0, 0, true)}))
      << "a count beyond the entries in the file invents none";
  // Entries are found by their hour in any letter case, whatever their numbers; a
  // number written otherwise names no entry.
  ini.WriteInteger("MainModul.DTi1", "hour70000", 9);
  ini.WriteInteger("MainModul.DTi1", "Minute70000", 15);
  ini.WriteInteger("MainModul.DTi1", "Hour05", 3);
  EXPECT_TRUE(d.LoadState(ini, "MainModul", false));
  EXPECT_EQ(d.Zeiten, (TSchaltZeiten{Entry(0, 6, 0, 0, true)})) << "beyond the largest count read";
  // With number 7000 the entry is taken, and its missing Second and Action keys come out as second
  // 0 and off.
  ini.WriteInteger("MainModul.DTi1", "hour7000", 9);
  ini.WriteInteger("MainModul.DTi1", "Minute7000", 15);
  EXPECT_TRUE(d.LoadState(ini, "MainModul", false));
  EXPECT_EQ(d.Zeiten, (TSchaltZeiten{Entry(0, 6, 0, 0, true), Entry(0, 9, 15, 0, false)}));
}

TEST_F(TimeSwitches, DialogKeepsItsListSortedAndTheSelection) {
  TZeitschaltuhrDlg dlg(true, true);
  TWochenSchaltuhr w;
  // An empty list leaves nothing to delete, so Delete all starts disabled.
  dlg.Load(w);
  EXPECT_FALSE(dlg.DeleteAllBtn->isEnabled());
  dlg.STD->setValue(17);
  dlg.RB_Aus->setChecked(true);
  // NeuBtn adds an entry from the controls as they stand: hour 17, off, and Monday, the weekday
  // the next check shows.
  dlg.NeuBtn->click();
  EXPECT_EQ(dlg.ZeitenListbox->currentRow(), 0) << "a new entry is the selected one";
  // Editing the selected entry writes it, sorts and keeps the selection on it.
  dlg.STD->setValue(8);
  EXPECT_EQ(dlg.Entries(), (TSchaltZeiten{Entry(Mon, 8, 0, 0, false)}));
  // The second new entry takes the controls' Monday 08:00 off; choosing on, then Tuesday, then
  // Sunday rewrites it each time, and the sort moves it to row 0 ahead of Monday.
  dlg.NeuBtn->click();
  dlg.RB_Ein->setChecked(true);
  dlg.RB_Day[Tue - 1]->setChecked(true);
  dlg.RB_Day[Sun - 1]->setChecked(true);
  EXPECT_EQ(dlg.Entries(), (TSchaltZeiten{Entry(Sun, 8, 0, 0, true), Entry(Mon, 8, 0, 0, false)}));
  EXPECT_EQ(dlg.ZeitenListbox->currentRow(), 0);
  // "So. " is Sunday's abbreviation in the language the dialog uses here.
  EXPECT_TRUE(dlg.ZeitenListbox->item(0)->text().startsWith("So. "))
      << dlg.ZeitenListbox->item(0)->text().toStdString();
  // Clicking a line loads it into the controls without writing anything back.
  emit dlg.ZeitenListbox->itemClicked(dlg.ZeitenListbox->item(1));
  EXPECT_TRUE(dlg.RB_Aus->isChecked());
  EXPECT_TRUE(dlg.RB_Day[Mon - 1]->isChecked());
  EXPECT_EQ(dlg.Entries(), (TSchaltZeiten{Entry(Sun, 8, 0, 0, true), Entry(Mon, 8, 0, 0, false)}));
  EXPECT_TRUE(dlg.DeleteBtn->isEnabled());

  // The first Delete all is answered No and both rows stay; the second is answered Yes and clears
  // the list, and the saved handler is then put back.
  const auto saved = SetMessageDlgHandler([](const TMessageRequest&) { return int(mrNo); });
  dlg.DeleteAllBtn->click();
  EXPECT_EQ(dlg.ZeitenListbox->count(), 2);
  SetMessageDlgHandler([](const TMessageRequest&) { return int(mrYes); });
  dlg.DeleteAllBtn->click();
  SetMessageDlgHandler(saved);
  EXPECT_EQ(dlg.ZeitenListbox->count(), 0);
}

TEST_F(TimeSwitches, DialogOkReplacesTheListAndResynchronises) {
  TTagesSchaltuhr d;
  d.Zeiten = {Entry(0, 1, 0, 0, false)};
  clock.Set(Mon, 12, 0, 0);
  int shown = 0;
  // Stands in for the modal run: both calls add a 06:00 on entry and set a hint, but only the
  // first returns OK and the second returns Cancel.
  const auto saved = SetShowModalHandler([&](QDialog& dialog) {
    auto& dlg = static_cast<TZeitschaltuhrDlg&>(dialog);
    EXPECT_EQ(dlg.RB_Day[0], nullptr) << "no weekdays in the daily dialog";
    EXPECT_EQ(dlg.ZeitenListbox->item(0)->text().left(1),
              SchaltZeitTimeText(Entry(0, 1, 0, 0, false)).left(1));
    dlg.STD->setValue(6);
    dlg.NeuBtn->click();
    dlg.HintEdit->setText("Licht");
    ++shown;
    return shown == 1 ? int(mrOk) : int(mrCancel);
  });
  // OK writes the dialog's list back; at Monday 12:00 the last entry passed is 06:00 on, so the
  // resynchronised output is on.
  d.EditProperties();
  EXPECT_EQ(d.Zeiten.size(), 2u);
  EXPECT_EQ(d.Zeiten[1], Entry(0, 6, 0, 0, true));
  EXPECT_EQ(d.Hint, "Licht");
  EXPECT_TRUE(d.Ausgang());
  // The second run is cancelled after the same edits and must leave the element's list unchanged.
  d.EditProperties();
  SetShowModalHandler(saved);
  EXPECT_EQ(d.Zeiten.size(), 2u) << "cancel keeps the element";
}

TEST_F(TimeSwitches, ComponentsAndElementsAreRegistered) {
  const struct {
    const char* component;
    const char* element;
    const char* prefix;
  } types[] = {{"TBTWochenSchaltuhr", "TWochenSchaltuhr", "WTi"},
               {"TBTTagesSchaltuhr", "TTagesSchaltuhr", "DTi"}};
  // Each component name creates a ticking component whose element class, designator prefix and
  // output Q match the table, and the element's class name creates an element too.
  for (const auto& t : types) {
    std::unique_ptr<TBauteil> object = CreateRegistered(QString::fromLatin1(t.component));
    ASSERT_NE(object, nullptr) << t.component;
    auto* c = static_cast<TIOBauteil*>(object.get());
    EXPECT_EQ(c->ElementClass, t.element);
    EXPECT_EQ(c->DesignatorPrefix, t.prefix);
    EXPECT_TRUE(c->WantsTick);
    EXPECT_EQ(c->Outputs[0].Name, "Q");
    EXPECT_NE(CreateElement(QString::fromLatin1(t.element)), nullptr);
  }
}

} // namespace

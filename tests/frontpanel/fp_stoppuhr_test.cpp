// The stopwatch: counting by ticks, edges of its inputs, the element's menu,
// the time text, record and dialog.
#include "component_fixture.h"

#include "core/platine.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_stoppuhr.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_stoppuhr.h"
#include "frontpanel/registration.h"
#include "frontpanel/stoppuhr_dlg.h"
#include "platform/dialogs.h"

#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Binds a stopwatch component to its element, resets it in SetUp, and then drives it by input
// levels, simulation ticks and the element's menu. Step applies three input levels in the
// component's input order and runs one calculation, Ticks advances the simulation, and MenuItem
// triggers a menu action by its index. The tests check the element's tenths count, the output, the
// rendered face, the record and the dialog.
class Stopwatch : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void SetUp() override {
    watch.Element = design.AddElement(watch.ElementClass);
    ASSERT_NE(watch.Element, nullptr);
    // ElementBound connects the element to the component; without it the menu actions do nothing,
    // as the unbound case below shows.
    watch.ElementBound();
    watch.Reset();
  }
  TStopUhr& Element() { return *static_cast<TStopUhr*>(static_cast<TFP_Element*>(watch.Element)); }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i)
      watch.Tick();
  }
  // One step with the inputs at these levels.
  void Step(const std::string& levels) {
    in.Apply(watch, levels);
    watch.Calculate();
  }
  void MenuItem(int index) { Element().Menu()->actions().at(index)->trigger(); }

  TDesign design;
  TBTStopUhr watch;
  DrivenInputs in;
};

TEST_F(Stopwatch, CountsTenthsOnEverySecondTick) {
  // The inputs act on a falling edge: a high first input alone does not start the watch, but its
  // return to low does.
  Step("100");
  Ticks(20);
  EXPECT_EQ(Element().Zehntel, 0) << "a high |RUN alone does nothing";
  Step("000");
  EXPECT_TRUE(watch.Laeuft());
  // A tenth is counted on every second tick, so 20 ticks make 10 tenths, shown as 00:00:01:0, and
  // the output reads 1.
  Ticks(20);
  EXPECT_EQ(TStopUhr::FormatZehntel(Element().Zehntel), "00:00:01:0");
  EXPECT_EQ(watch.OutputCells[0], 1.0L);
  // The second input's falling edge stops the count; a later start continues from 10.
  Step("010");
  Step("000");
  Ticks(10);
  EXPECT_EQ(Element().Zehntel, 10) << "stopped";
  Step("100");
  Step("000");
  Ticks(4);
  EXPECT_EQ(Element().Zehntel, 12) << "a start after a stop continues";
  // The third input's falling edge clears the count, stops the watch and sets the output to 0.
  Step("001");
  Step("000");
  EXPECT_EQ(Element().Zehntel, 0);
  EXPECT_FALSE(watch.Laeuft());
  EXPECT_EQ(watch.OutputCells[0], 0.0L);
}

TEST_F(Stopwatch, MenuStartsStopsAndResets) {
  ASSERT_EQ(Element().Menu()->actions().size(), 4);
  EXPECT_TRUE(Element().Menu()->actions().at(2)->isSeparator());
  // Menu actions 0, 1 and 3 start, stop and reset; 6 ticks add 3 tenths while the watch runs.
  MenuItem(0);
  Ticks(6);
  EXPECT_EQ(Element().Zehntel, 3);
  MenuItem(1);
  Ticks(6);
  EXPECT_EQ(Element().Zehntel, 3);
  MenuItem(3);
  EXPECT_EQ(Element().Zehntel, 0);
  TStopUhr unbound;
  unbound.Menu()->actions().at(0)->trigger(); // nothing connected: nothing happens

  // The binding connects the menu of a component read from a project.
  TPlatine board;
  // A component read from a project gets its element through AddComponentElement, here from a
  // record holding only a boolean false.
  TBTStopUhr read;
  TMemoryStream noRecord;
  TWriter writer(noRecord);
  writer.WriteBoolean(false);
  noRecord.SetPosition(0);
  TReader reader(noRecord);
  AddComponentElement(design, board, read, 3, reader);
  static_cast<TStopUhr*>(static_cast<TFP_Element*>(read.Element))->Menu()->actions().at(0)->trigger();
  EXPECT_TRUE(read.Laeuft());
}

TEST_F(Stopwatch, FaceShowsZeroAfterAStartOrReset) {
  Element().resize(80, 20);
  // The 80 by 20 face shows zero at first; after 24 ticks it differs, and either the next Reset or
  // a stop followed by a reset must bring back the same pixels.
  const QImage zero = Element().grab().toImage();
  for (int way = 0; way < 2; ++way) {
    MenuItem(0);
    Ticks(24);
    ASSERT_NE(Element().grab().toImage(), zero);
    if (way == 0) {
      watch.Reset(); // the next simulation start
    } else {
      MenuItem(1);
      MenuItem(3);
    }
    EXPECT_EQ(Element().grab().toImage(), zero) << way;
  }
}

TEST_F(Stopwatch, TimeText) {
  const struct {
    int tenths;
    const char* text;
  } cases[] = {{0, "00:00:00:0"}, {1234, "00:02:03:4"}, {360000, "10:00:00:0"}, {3600000, "100:00:00:0"}};
  for (const auto& c : cases)
    EXPECT_EQ(TStopUhr::FormatZehntel(c.tenths), c.text);
}

TEST_F(Stopwatch, RecordAndDialog) {
  TStopUhr& e = Element();
  e.ZeichenFarbe = RGB(9, 8, 7);
  e.resize(100, 24);
  TMemoryStream stream;
  TWriter writer(stream);
  e.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TStopUhr copy;
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(copy.ZeichenFarbe, RGB(9, 8, 7));
  EXPECT_EQ(copy.size(), QSize(100, 24));

  int calls = 0;
  // The first dialog run is cancelled and must leave the hint alone; the second confirms and
  // stores it.
  const auto saved = SetShowModalHandler([&](QDialog& dialog) {
    static_cast<TStoppuhrDlg&>(dialog).HintEdit->setText("Runde");
    return ++calls == 1 ? int(mrCancel) : int(mrOk);
  });
  e.EditProperties();
  EXPECT_NE(e.Hint, "Runde");
  e.EditProperties();
  SetShowModalHandler(saved);
  EXPECT_EQ(e.Hint, "Runde");
  EXPECT_EQ(watch.Inputs[1].Name, "|STP");
  EXPECT_EQ(watch.DesignatorPrefix, "Stp");
}

} // namespace

// The road of one event through the front panel: a switch on the panel, a gate
// and an LED on the panel; the project with its elements saved, opened and saved
// again unchanged.
#include "app/projectfile.h"
#include "app/registration.h"
#include "components/bt_gates.h"
#include "core/circuit_fixture.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/fp_schalter.h"
#include "platform/stream.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The board is destroyed before the design, and both before the globals scope, by the reverse
// order of member declaration.
class FrontPanelRoad : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterStreamClasses();
  }
  void SetUp() override {
    // The design gets a fixed size before binding, so placed elements have a known area to sit in.
    design.resize(300, 200);
    BindBoardToDesign(board, design);
  }
  void TearDown() override { board.Clear(); }

  // Placed as the palette places it: the element follows, no record behind it.
  template <class T> T& PlaceBound(int x, int y) {
    // The component goes onto the board first; its element is then added to the design from the
    // reader that follows.
    T& component = Place<T>(board, x, y);
    TMemoryStream flag;
    // The stream holds one boolean, false, and nothing else, which is all AddComponentElement
    // reads for this element.
    TWriter(flag).WriteBoolean(false);
    // Rewound so the reader starts at the boolean just written rather than at the end of the
    // stream.
    flag.SetPosition(0);
    TReader reader(flag);
    AddComponentElement(design, board, component, FormatVersion, reader);
    return component;
  }
  // Casts c.Element to TFP_Element and then down to E with no check: the caller must name the
  // element type the component actually has.
  template <class E> static E& ElementOf(TIOBauteil& c) {
    return *static_cast<E*>(static_cast<TFP_Element*>(c.Element));
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      board.SimulationStep();
  }

  GlobalsScope globals;
  TDesign design;
  TPlatine board;
};

TEST_F(FrontPanelRoad, FlippingTheSwitchLightsTheLed) {
  auto& sw = PlaceBound<TBTSchalter>(300, 300);
  auto& inverter = Place<TBTInverter>(board, 900, 300);
  auto& led = PlaceBound<TBTLed>(1500, 300);
  Wire(board, sw.Outputs[0], inverter.Inputs[0]);
  Wire(board, inverter.Outputs[0], led.Inputs[0]);
  // The first LED placed takes the caption LED1 and the design's first place, (16, 16), whatever
  // its board position.
  EXPECT_EQ(ElementOf<TPLED>(led).Caption(), "LED1");
  EXPECT_EQ(ElementOf<TPLED>(led).pos(), QPoint(16, 16));

  board.StartSimulation();
  design.SetisEditing(false);
  design.ApplyState();
  design.Reset();
  // The design is shown so that the mouse click below reaches a visible widget.
  design.show();
  Steps(3);
  // Three steps carry the switch's state through the inverter to the LED.
  EXPECT_TRUE(ElementOf<TPLED>(led).Eingeschaltet()) << "switch off, inverter high";
  // A left click on the switch element turns it on, so the inverter output falls and the LED goes
  // dark.
  QTest::mouseClick(&ElementOf<TSchalter>(sw), Qt::LeftButton);
  Steps(3);
  EXPECT_FALSE(ElementOf<TPLED>(led).Eingeschaltet());
  board.StopSimulation();
}

TEST_F(FrontPanelRoad, ProjectSavesOpensAndSavesAgainUnchanged) {
  auto& sw = PlaceBound<TBTSchalter>(300, 300);
  PlaceBound<TBTAnalogTaster>(300, 900);
  auto& led = PlaceBound<TBTDuoLED>(1500, 300);
  // Colour, page, hint and position are set away from the values placing gives them, so the round
  // trip must carry each one.
  ElementOf<TSchalter>(sw).SetFarbe(3);
  ElementOf<TSchalter>(sw).FrontplattenNR = 1;
  ElementOf<TPLED>(led).Hint = "Motor";
  ElementOf<TPLED>(led).move(120, 40);
  QTemporaryDir dir;
  const QString first = dir.filePath("a.prj"), second = dir.filePath("b.prj");
  TFrontPanelRecord record;
  // The record names one extra tab, which the open hands back in info.FrontPanel for the second
  // save.
  record.TabCaptions << "Seite 2";
  SaveProjectFile(first, board, record, false, &design);
  // Clearing the board also takes the bound elements from the design, which the next line checks
  // before the open.
  board.Clear();
  ASSERT_TRUE(design.Elements().empty());

  TReadOptions options;
  options.Design = &design;
  const TProjectInfo info = OpenProjectFile(first, board, options);
  // The switch, the button and the duo LED come back as three elements.
  ASSERT_EQ(design.Elements().size(), 3u);
  for (const auto& object : board.Objects)
    if (auto* duo = dynamic_cast<TBTDuoLED*>(object.get())) {
      EXPECT_EQ(ElementOf<TPLED>(*duo).Hint, "Motor");
    }
  // Saved again from what the open returned, with no edits in between, so any difference in bytes
  // comes from reading or writing alone.
  SaveProjectFile(second, board, info.FrontPanel, false, &design);
  QFile a(first), b(second);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  // Both files are compared whole, byte for byte.
  EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(FrontPanelRoad, FailedOpenKeepsTheDecorationsAndTakesBackElements) {
  PlaceBound<TBTLed>(300, 300);
  QTemporaryDir dir;
  const QString path = dir.filePath("bad.prj");
  // The design holds one LED element at this point, which is what remains after the failed open.
  SaveProjectFile(path, board, TFrontPanelRecord(), false, &design);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.resize(file.size() - 20); // the window record cut short
  file.close();
  TPlatine other;
  // A second board is bound to the same design, so the elements the failed open adds land beside
  // the existing LED.
  BindBoardToDesign(other, design);
  TReadOptions options;
  options.Design = &design;
  // The cut-short file makes the open throw EStreamError rather than return a partial project.
  EXPECT_THROW(OpenProjectFile(path, other, options), EStreamError);
  // The board being opened into ends empty, and the design keeps only the LED from before.
  EXPECT_EQ(other.Count(), 0);
  EXPECT_EQ(design.Elements().size(), 1u) << "only the element of the open project remains";
}

} // namespace

// The counter display example: a one-second clock counts on the counter display,
// whose count a numeric display shows as a value. The test builds the project
// through the program's writer and checks that the shipped file is exactly
// that; with KESTRA_UPDATE_EXAMPLES set it writes the file instead.
#include "app/projectfile.h"
#include "app/registration.h"
#include "components/bt_clocks.h"
#include "core/circuit_fixture.h"
#include "frontpanel/bound_component.h"
#include "frontpanel/bt_counter.h"
#include "frontpanel/bt_numdisplay.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_counter.h"
#include "frontpanel/fp_numdisplay.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString ExampleFile = QStringLiteral(KESTRA_EXAMPLES_DIR "/Zaehleranzeige.prj");

// Element is cast through TFP_Element* to E without a check, so the caller must name the element's
// real type.
template <class E> E& ElementOf(TIOBauteil& c) {
  return *static_cast<E*>(static_cast<TFP_Element*>(c.Element));
}

// Each component is placed and then moved by the difference between its target and its current
// position. Then the wires are drawn and the front panel elements are set. The order and values
// fix the bytes that the shipped file is compared against.
void BuildExample(TPlatine& board, TDesign& design) {
  auto& clock = static_cast<TBTTaktgeber&>(PlaceBound(design, board, std::make_unique<TBTTaktgeber>()));
  clock.MoveBy({300 - clock.X, 300 - clock.Y});
  clock.HalfPeriod = 10; // 1 s period on 50 ms ticks
  TIOBauteil& counter = PlaceBound(design, board, std::make_unique<TBTCounter>());
  counter.MoveBy({900 - counter.X, 300 - counter.Y});
  TIOBauteil& display = PlaceBound(design, board, std::make_unique<TBTNumDisplay>());
  display.MoveBy({1500 - display.X, 300 - display.Y});
  Wire(board, clock.Outputs[0], counter.Inputs[0]);
  Wire(board, counter.Outputs[0], display.Inputs[0]);

  auto& digits = ElementOf<TCounter>(counter);
  digits.SetCStellen(4);
  digits.move(16, 16);
  digits.Hint = QStringLiteral("Sekunden");
  auto& number = ElementOf<TNumDisplay>(display);
  number.SetNDEinheit(QStringLiteral("s"));
  number.SetNDFormat(3);
  number.SetNDVorKomma(5);
  number.SetNDNachKomma(0);
  number.SetLook({QStringLiteral("Arial"), -20, fsBold, 0x00FF00, 0}, 0x004000);
  number.move(16, 64);
}

TFrontPanelRecord ExampleWindow() {
  TFrontPanelRecord window;
  window.Title = QStringLiteral("Zähleranzeige");
  window.Width = 260;
  window.Height = 190;
  return window;
}

class CounterDisplayExample : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    EnsureApplication();
    RegisterStreamClasses();
  }
  GlobalsScope globals;
};

TEST_F(CounterDisplayExample, ShippedFileIsWhatTheWriterWrites) {
  // The language is fixed so the written file does not depend on the current setting.
  Language = 0;
  TDesign design;
  TPlatine board;
  BindBoardToDesign(board, design);
  BuildExample(board, design);
  QTemporaryDir dir;
  const QString written = dir.filePath(QStringLiteral("Zaehleranzeige.prj"));
  SaveProjectFile(written, board, ExampleWindow(), false, &design);
  board.Clear();
  // When set, the fresh output replaces the shipped file before the comparison, so the comparison
  // then passes by construction.
  if (qEnvironmentVariableIsSet("KESTRA_UPDATE_EXAMPLES")) {
    QFile::remove(ExampleFile);
    ASSERT_TRUE(QFile::copy(written, ExampleFile));
  }
  QFile a(written), b(ExampleFile);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly)) << "missing: " << ExampleFile.toStdString();
  EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(CounterDisplayExample, ClockCountsSecondsOnTheDisplays) {
  TDesign design;
  TPlatine board;
  BindBoardToDesign(board, design);
  TReadOptions options;
  options.Design = &design;
  const TProjectInfo info = OpenProjectFile(ExampleFile, board, options);
  EXPECT_EQ(info.FrontPanel.Title, QString::fromUtf8("Zähleranzeige"));
  // Two elements are expected, counter first, then the numeric display.
  ASSERT_EQ(design.Elements().size(), 2u);
  auto& counter = *static_cast<TCounter*>(design.Elements()[0]);
  auto& number = *static_cast<TNumDisplay*>(design.Elements()[1]);
  EXPECT_EQ(counter.Caption(), "CO1");
  board.StartSimulation();
  // The state is applied and the elements reset before the first tick, so counting starts from
  // zero.
  design.ApplyState();
  design.Reset();
  // Ten ticks high, ten low: one falling edge, one count, per second.
  for (int tick = 1; tick <= 20 * 12 + 10; ++tick) {
    board.TimerTick();
    // Five simulation steps per tick carry each clock change through to both displays.
    for (int k = 0; k < 5; ++k)
      board.SimulationStep();
    if (tick % 20 == 0) {
      EXPECT_EQ(counter.CZaehlerstand(), tick / 20) << tick;
      EXPECT_EQ(number.NDValue(), tick / 20) << tick;
    }
  }
  // The counter shows four digits, set by SetCStellen(4), so 12 reads "0012"; the numeric display
  // has no decimals, so it shows "12" once trimmed.
  EXPECT_EQ(counter.Ziffern().Shown(), "0012");
  EXPECT_EQ(number.ShownNumber().trimmed(), "12");
  board.StopSimulation();
  board.Clear();
}

} // namespace

// A knob and a slider on the panel drive two meters through the circuit; the
// example project with them opens and runs.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_meter.h"
#include "frontpanel/bt_poti.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_meter.h"
#include "frontpanel/fp_poti.h"
#include "frontpanel/fp_slider.h"
#include "platform/stream.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The board is declared after the design and the globals, so it is destroyed first, and the
// globals scope outlives both.
class KnobAndMeter : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    // Stream classes are registered once for the whole suite, before any test opens a project file
    // into the fixture.
    RegisterStreamClasses();
  }
  // Each test starts with the board tied to its own design, so the front-panel elements a project
  // brings are placed on this design.
  void SetUp() override { BindBoardToDesign(board, design); }
  void TearDown() override { board.Clear(); }

  // Returns the first element whose caption matches, cast to E; a match that is not an E gives
  // nullptr rather than a search for a later element.
  template <class E> E* Find(const QString& caption) const {
    for (TFP_Element* element : design.Elements())
      if (element->Caption() == caption) return dynamic_cast<E*>(element);
    return nullptr;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      board.SimulationStep();
  }

  GlobalsScope globals;
  TDesign design;
  TPlatine board;
};

TEST_F(KnobAndMeter, ExampleProjectFollowsTheKnob) {
  TReadOptions options;
  options.Design = &design;
  // With options.Design set, the project's front-panel elements are read into the fixture's design
  // as well as its circuit onto the board.
  OpenProjectFile(QDir(QStringLiteral(KESTRA_EXAMPLES_DIR)).filePath("Messgeraet.prj"), board, options);
  TPoti* knob = Find<TPoti>("PT1");
  TSlider* slider = Find<TSlider>("SR1");
  TMeter* meter = Find<TMeter>("M1");
  TMeter* meter2 = Find<TMeter>("M2");
  // The test stops here if any of the four captions is missing or names an element of another
  // type.
  ASSERT_TRUE(knob && slider && meter && meter2);
  board.StartSimulation();
  design.SetisEditing(false);
  design.ApplyState();
  design.Reset();
  Steps(3);
  // Three steps let the values pass through the circuit from the controls to the meters before
  // they are read.
  EXPECT_DOUBLE_EQ(meter->MWert(), knob->StartValue) << "the knob starts at its start value";
  EXPECT_DOUBLE_EQ(meter2->MWert(), 20.0) << "so does the slider";
  knob->SetWert(7.5);
  slider->SetWert(60);
  Steps(3);
  EXPECT_DOUBLE_EQ(meter->MWert(), 7.5);
  EXPECT_DOUBLE_EQ(meter2->MWert(), slider->Wert());
  // The exact check is against the slider's own value; this one allows that value to lie up to 1
  // away from the 60 requested.
  EXPECT_NEAR(meter2->MWert(), 60.0, 1.0);
  board.StopSimulation();
}

} // namespace

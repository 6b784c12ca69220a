// A knob on the panel drives a meter through the circuit; the example project
// with the two opens and runs.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "frontpanel/binding.h"
#include "frontpanel/bt_meter.h"
#include "frontpanel/bt_poti.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_meter.h"
#include "frontpanel/fp_poti.h"
#include "platform/stream.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class KnobAndMeter : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterStreamClasses();
  }
  void SetUp() override { BindBoardToDesign(board, design); }
  void TearDown() override { board.Clear(); }

  template <class E> E* Find() const {
    for (TFP_Element* element : design.Elements())
      if (auto* e = dynamic_cast<E*>(element)) return e;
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
  OpenProjectFile(QDir(QStringLiteral(KESTRA_EXAMPLES_DIR)).filePath("Messgeraet.prj"), board, options);
  TPoti* knob = Find<TPoti>();
  TMeter* meter = Find<TMeter>();
  ASSERT_TRUE(knob && meter);
  board.StartSimulation();
  design.SetisEditing(false);
  design.ApplyState();
  design.Reset();
  Steps(3);
  EXPECT_DOUBLE_EQ(meter->MWert(), knob->StartValue) << "the knob starts at its start value";
  knob->SetWert(7.5);
  Steps(3);
  EXPECT_DOUBLE_EQ(meter->MWert(), 7.5);
  board.StopSimulation();
}

} // namespace

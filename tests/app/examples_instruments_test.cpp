// The instrument examples: a 50 Hz clock and a signal generator on the
// oscilloscope, a counter on the logic analyser; run on a fake clock.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "fake_clock.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "instruments/analyser_window.h"
#include "instruments/fp_analyser.h"
#include "instruments/fp_scope.h"
#include "instruments/osc_window.h"

#include <QComboBox>
#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class InstrumentExamples : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    EnsureApplication();
    RegisterStreamClasses();
  }
  void Open(const char* file) {
    BindBoardToDesign(board, design);
    TReadOptions options;
    options.Design = &design;
    OpenProjectFile(QDir(QStringLiteral(KESTRA_EXAMPLES_DIR)).filePath(QLatin1String(file)), board, options);
    ASSERT_EQ(design.Elements().size(), 1u);
    board.StartSimulation();
    design.ApplyState();
    design.Reset();
  }
  // Steps 0.1 ms apart, with the 50 ms tick every 500 steps.
  void Run(int steps) {
    for (int k = 0; k < steps; ++k) {
      clock.Advance(1e-4);
      if (k % 500 == 0) board.TimerTick();
      board.SimulationStep();
    }
  }
  void TearDown() override {
    board.StopSimulation();
    board.Clear();
  }

  GlobalsScope globals;
  FakeClock clock;
  TDesign design;
  TPlatine board;
};

TEST_F(InstrumentExamples, ScopeShowsTheClockAndTheSine) {
  Open("Oszilloskop.prj");
  auto* element = dynamic_cast<TFP_Scope*>(design.Elements().front());
  ASSERT_TRUE(element && element->Window());
  TOscillograph& w = *element->Window();
  EXPECT_EQ(w.ScaleLine(), "T: 5 ms/div    A: 2 V/div    B: 2 V/div    ");
  EXPECT_EQ(w.TriggerIndex(), 2);
  Run(3000);
  // Wait for the end of a sweep, then read it.
  while (w.Aufnahme())
    Run(1);
  ASSERT_TRUE(w.Shown[0] && w.Shown[1]);
  EXPECT_EQ(w.Sample(0, 0), 5.0f) << "the sweep starts on the rising edge of A";
  int high = 0;
  float low = 0, top = 0;
  for (int i = 0; i < 100; ++i) {
    const float a = w.Sample(0, i), b = w.Sample(1, i);
    EXPECT_TRUE(a == 0.0f || a == 5.0f) << i;
    high += a == 5.0f;
    low = std::min(low, b);
    top = std::max(top, b);
    EXPECT_LE(std::abs(b), 4.0f) << i;
  }
  EXPECT_NEAR(high, 60, 2) << "from a rising edge, 50 ms of a 50 Hz square wave hold three high halves";
  EXPECT_LT(low, -3.5f);
  EXPECT_GT(top, 3.5f);
}

TEST_F(InstrumentExamples, AnalyserShowsTheCount) {
  Open("Logikanalyser.prj");
  auto* element = dynamic_cast<TFP_Analyser*>(design.Elements().front());
  ASSERT_TRUE(element && element->Window());
  TMyAnalyser& w = *element->Window();
  EXPECT_EQ(w.TriggerCombo->itemText(3), "Q0");
  Run(100); // one whole sweep, a sample every step
  const auto sampled = [&](int i) {
    int data = 0;
    for (int c = 0; c < 8; ++c)
      data |= w.Display[c]->Level[i] << c;
    return data;
  };
  // The inverter toggles every step and the counter counts its falling edges.
  for (int i = 0; i + 2 < 100; ++i)
    EXPECT_EQ(sampled(i + 2), (sampled(i) + 1) & 0xFF) << i;
  EXPECT_GE(sampled(99), 48);
}

} // namespace

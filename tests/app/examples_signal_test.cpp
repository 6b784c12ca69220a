// The formula and signal generator examples: the formula squares what the
// random generator gives; the generator's sine reaches the averager, which
// shows it raw on the first tick and then its mean.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

const QString ExamplesDir = QStringLiteral(KESTRA_EXAMPLES_DIR);

TIOBauteil& First(TPlatine& board, const char* type) {
  for (const auto& object : board.Objects)
    if (QLatin1String(object->ClassName()) == QLatin1String(type)) return static_cast<TIOBauteil&>(*object);
  throw std::runtime_error(type);
}

class StepClock final : public TClock {
public:
  StepClock() { SetClock(this); }
  ~StepClock() override { SetClock(nullptr); }
  int64_t Counter() override { return now; }
  int64_t Frequency() override { return 1000; }
  int64_t now = 0;
};

TEST(Examples, FormulaFollowsTheRandomValue) {
  EnsureApplication();
  RegisterStreamClasses();
  TPlatine board;
  OpenProjectFile(ExamplesDir + QStringLiteral("/Formel.prj"), board);
  TIOBauteil& random = First(board, "TBTRandom");
  TIOBauteil& formula = First(board, "TBTFormel");
  board.StartSimulation();
  for (int k = 1; k <= 50; ++k) {
    board.SimulationStep();
    const double x = double(random.OutputCells[0]);
    EXPECT_NEAR(double(formula.OutputCells[0]), x * x / 10 + 1, 1e-12) << "step " << k;
  }
  EXPECT_NE(random.OutputCells[0], 0.0L); // it did draw
  board.StopSimulation();
}

// 5 Hz, amplitude 5, a step and a tick every 50 ms: the sine runs 5, 0, -5, 0, ...
TEST(Examples, GeneratorFeedsTheAverager) {
  EnsureApplication();
  RegisterStreamClasses();
  StepClock clock;
  TPlatine board;
  OpenProjectFile(ExamplesDir + QStringLiteral("/Signalgenerator.prj"), board);
  TIOBauteil& generator = First(board, "TBTFktGenerator");
  TIOBauteil& mean = First(board, "TBTMittelwert");
  board.StartSimulation();
  const double sine[] = {5, 0, -5, 0};
  const double means[] = {5, 5, 0, 0, 0};
  for (int k = 1; k <= 5; ++k) {
    clock.now += 50;
    board.SimulationStep();
    board.TimerTick();
    EXPECT_NEAR(double(generator.OutputCells[4]), sine[(k - 1) % 4], 1e-9) << "step " << k;
    EXPECT_NEAR(double(mean.OutputCells[0]), means[k - 1], 1e-9) << "tick " << k;
  }
  board.StopSimulation();
}

} // namespace

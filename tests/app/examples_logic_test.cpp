// The example projects that ship beside the program: each opens, runs and
// stops cleanly; the counter and shift register examples show their counts.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString ExamplesDir = QStringLiteral(KESTRA_EXAMPLES_DIR);

// Output levels of the first component of `type`, '1' HIGH, '0' LOW.
std::string Levels(TPlatine& board, const char* type) {
  for (const auto& object : board.Objects)
    if (QLatin1String(object->ClassName()) == QLatin1String(type)) {
      std::string s;
      for (Extended v : static_cast<TIOBauteil&>(*object).OutputCells)
        s += v >= LogicThreshold ? '1' : '0';
      return s;
    }
  ADD_FAILURE() << "no " << type;
  return {};
}

TEST(Examples, EachOpensRunsAndStops) {
  EnsureApplication();
  RegisterStreamClasses();
  const QStringList files = QDir(ExamplesDir).entryList({QStringLiteral("*.prj")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty()) << ExamplesDir.toStdString();
  for (const QString& file : files) {
    TPlatine board;
    ASSERT_NO_THROW(OpenProjectFile(ExamplesDir + QLatin1Char('/') + file, board)) << file.toStdString();
    board.StartSimulation();
    for (int k = 0; k < 1000; ++k)
      board.SimulationStep();
    board.StopSimulation();
  }
}

// A D latch fed back on itself clocks both examples: its Q falls in steps 3, 5, 7, ...
TEST(Examples, CounterAndShiftRegisterShowTheirCounts) {
  EnsureApplication();
  RegisterStreamClasses();
  struct Case {
    const char* file;
    int steps;
    const char* type;
    const char* levels; // outputs in index order
  };
  const Case cases[] = {
      {"Zaehler.prj", 7, "TBTCNT4", "00011"},   // /RCO, then 3
      {"Zaehler.prj", 7, "TBTCNT4D", "00011"},  // 3
      {"Zaehler.prj", 23, "TBTCNT4D", "00001"}, // 11 edges: 1
      {"Zaehler.prj", 31, "TBTCNT4", "01111"},  // 15
      {"Zaehler.prj", 32, "TBTCNT4", "11111"},  // the carry one step late
      {"Zaehler.prj", 33, "TBTCNT4", "10000"},  // 0, the carry of the step before
      // Q3 inverted into DL: 0001, 0011, 0111, 1111, 1110, 1100, ...
      {"Schieberegister.prj", 7, "TBTSREG", "0111"},
      {"Schieberegister.prj", 9, "TBTSREG", "1111"},
      {"Schieberegister.prj", 11, "TBTSREG", "1110"},
      {"Schieberegister.prj", 13, "TBTSREG", "1100"},
  };
  for (const Case& c : cases) {
    TPlatine board;
    OpenProjectFile(ExamplesDir + QLatin1Char('/') + QLatin1String(c.file), board);
    board.StartSimulation();
    for (int k = 0; k < c.steps; ++k)
      board.SimulationStep();
    EXPECT_EQ(Levels(board, c.type), c.levels) << c.file << " after " << c.steps << " steps";
    board.StopSimulation();
  }
}

} // namespace

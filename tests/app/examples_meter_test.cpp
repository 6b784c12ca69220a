// The multimeter example: a meter on no port at all shows the error LED lit
// and a reading of 0 on the numeric display, and the run goes on.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/fp_numdisplay.h"
#include "hardware/bt_hardware.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Returns the first board object whose dynamic type is T or derives from it, or null when the
// board holds none; the test checks all three finds in one ASSERT before it dereferences any of
// them.
template <class T> T* First(const TPlatine& board) {
  for (const auto& object : board.Objects)
    if (auto* found = dynamic_cast<T*>(object.get())) return found;
  return nullptr;
}

// Same search over the design's front-panel elements, giving null when no element of type E was
// placed.
template <class E> E* First(TDesign& design) {
  for (TFP_Element* element : design.Elements())
    if (auto* e = dynamic_cast<E*>(element)) return e;
  return nullptr;
}

TEST(Examples, AMeterOnNoPortShowsItsErrorAndZero) {
  EnsureApplication();
  RegisterStreamClasses();
  GlobalsScope globals;
  TDesign design;
  TPlatine board;
  BindBoardToDesign(board, design);
  TReadOptions options;
  options.Design = &design;
  OpenProjectFile(QDir(QStringLiteral(KESTRA_EXAMPLES_DIR)).filePath("Multimeter.prj"), board, options);
  auto* meter = First<TBTHardware>(board);
  auto* lamp = First<TPLED>(design);
  auto* display = First<TNumDisplay>(design);
  // meter is tested before meter->Device(), so the && chain stops before a null meter is
  // dereferenced.
  ASSERT_TRUE(meter && meter->Device() && lamp && display);
  EXPECT_EQ(QLatin1String(meter->Device()->ClassName()), QLatin1String("TDMMInterface"));
  EXPECT_EQ(meter->Device()->Name, QStringLiteral("M 3610 D"));
  EXPECT_EQ(meter->Device()->Address, 0) << "no port";
  board.StartSimulation();
  design.Reset();
  // A fixed 100 steps; the checks below expect the error state to have settled on the cells, the
  // LED and the display by then.
  for (int step = 0; step < 100; ++step)
    board.SimulationStep();
  // Output cells in index order: the error flag HIGH, overrange LOW, and the value 0.
  EXPECT_EQ(meter->OutputCells, std::vector<Extended>({LogicHigh, 0.0L, 0.0L})) << "ERR, overrange, value";
  EXPECT_TRUE(lamp->Eingeschaltet());
  EXPECT_EQ(display->NDValue(), 0.0);
  board.StopSimulation();
  board.Clear();
}

} // namespace

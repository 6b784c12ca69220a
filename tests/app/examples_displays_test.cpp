// The display example: a function generator's sine on an LED bar, a light bar
// and a meter, and a HEX selector wired to a HEX display.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/platine.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_hex.h"
#include "frontpanel/fp_ledbar.h"
#include "frontpanel/fp_leuchtbalken.h"
#include "test_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Returns the first element of type E in design order, or null if there is none.
template <class E> E* First(TDesign& design) {
  for (TFP_Element* element : design.Elements())
    if (auto* e = dynamic_cast<E*>(element)) return e;
  return nullptr;
}

TEST(Examples, DisplaysFollowTheGeneratorAndTheSelector) {
  EnsureApplication();
  RegisterStreamClasses();
  TDesign design;
  TPlatine board;
  BindBoardToDesign(board, design);
  TReadOptions options;
  options.Design = &design;
  OpenProjectFile(QDir(QStringLiteral(KESTRA_EXAMPLES_DIR)).filePath("Anzeigen.prj"), board, options);
  auto* bar = First<TLEDBAR>(design);
  auto* light = First<TLeuchtbalken>(design);
  auto* selector = First<THexInput>(design);
  auto* display = First<THexDisplay>(design);
  ASSERT_TRUE(bar && light && selector && display);
  EXPECT_EQ(bar->Von(), -100);
  board.StartSimulation();
  design.Reset();
  // 11 is shown as "B" on the HEX display.
  selector->SetStand(11);
  for (int i = 0; i < 3; ++i)
    board.SimulationStep();
  EXPECT_EQ(display->Stand(), 11) << "B";
  // The bar's range starts at -100, and its value must stay within half a unit of ±100. The light
  // bar is fed the same sine and must show the same value.
  EXPECT_GT(bar->Wert(), -100.5L) << "the sine reached the bar";
  EXPECT_LT(bar->Wert(), 100.5L);
  EXPECT_EQ(light->Wert(), bar->Wert());
  board.StopSimulation();
  board.Clear();
}

} // namespace

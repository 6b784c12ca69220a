/*
 * Exercises the board simulation through what it visibly does: how nets join pins across wires and
 * macro levels, how drivers combine, when a view is asked to repaint or update, and how components
 * are numbered, stubbed and renamed. Each test builds a TPlatine with the fixture helpers Place,
 * PlaceMacro and Wire. It then calls StartSimulation, which sets up the links that later
 * SimulationStep and TimerTick calls use and that the checks read. CountingView takes the place of
 * the display and records each RepaintObject and Update the board sends. The dialog hooks set in
 * the last test are reset to nullptr at its end, so later tests do not call them.
 */
#include "circuit_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Counts the display refreshes a board asks of its view.
class CountingView final : public TBoardView {
public:
  bool IsShown() const override { return true; }
  void RepaintObject(TBauteil& object) override {
    ++repaints;
    repainted.push_back(&object);
  }
  void Update() override { ++updates; }
  bool Repainted(const TBauteil& object) const {
    return std::find(repainted.begin(), repainted.end(), &object) != repainted.end();
  }
  int repaints = 0, updates = 0;
  std::vector<const TBauteil*> repainted;
};

// The step after which the chain's outputs no longer change.
int SettleSteps(TPlatine& board, const std::vector<TTestNot*>& chain) {
  std::vector<std::vector<Extended>> states;
  for (int n = 0; n < 10; ++n) {
    board.SimulationStep();
    std::vector<Extended> state;
    for (const TTestNot* gate : chain)
      state.push_back(gate->OutputCells[0]);
    states.push_back(state);
  }
  // Walks back from the last record while the one before it matches, so the result is the first
  // step whose outputs equal the final ones. Example: if the outputs stop changing after step 3,
  // records 3 to 10 match, record 2 differs and the walk stops at 3; a chain that never changes
  // gives 1.
  int settled = int(states.size());
  while (settled > 1 && states[settled - 2] == states.back())
    --settled;
  return settled;
}

TEST(Nets, ListOrderDecidesHowManyStepsAChainNeeds) {
  // Forward order puts the source before the gates in the object list, so one step carries the
  // value through all three. Reversing the gates and only then appending the source makes each
  // step advance the change by one gate, so the outputs settle only after step 3.
  for (bool reverse : {false, true}) {
    TPlatine board;
    // source LOW -> three inverters -> probe reads HIGH once settled.
    std::vector<TTestNot*> chain;
    TTestSource* source = nullptr;
    if (!reverse) source = &Place<TTestSource>(board, 0, 0);
    for (int k = 0; k < 3; ++k)
      chain.push_back(&Place<TTestNot>(board, 400 + 400 * k, 0));
    if (reverse) {
      // The reversal also reorders the pin stubs already on the list; the source is placed
      // afterwards so it ends up last.
      std::reverse(board.Objects.begin(), board.Objects.end());
      source = &Place<TTestSource>(board, 0, 0);
    }
    TTestProbe& probe = Place<TTestProbe>(board, 2000, 0);
    Wire(board, source->Outputs[0], chain[0]->Inputs[0]);
    Wire(board, chain[0]->Outputs[0], chain[1]->Inputs[0]);
    Wire(board, chain[1]->Outputs[0], chain[2]->Inputs[0]);
    Wire(board, chain[2]->Outputs[0], probe.Inputs[0]);
    board.StartSimulation();
    EXPECT_EQ(SettleSteps(board, chain), reverse ? 3 : 1) << (reverse ? "reverse" : "forward");
    // Three inversions of LOW give HIGH in either order.
    EXPECT_TRUE(probe.GetInputBool(0));
  }
}

// Two probe inputs are wired together with no driver: neither gets an input cell, both still read
// HIGH, and they share one nonzero net number.
TEST(Nets, UnconnectedAndUndrivenInputsReadHigh) {
  TPlatine board;
  TTestProbe& a = Place<TTestProbe>(board, 0, 0);
  TTestProbe& b = Place<TTestProbe>(board, 400, 0);
  Wire(board, a.Inputs[0], b.Inputs[0]);
  board.StartSimulation();
  EXPECT_EQ(a.InputCells[0], nullptr);
  EXPECT_EQ(b.InputCells[0], nullptr);
  EXPECT_TRUE(a.GetInputBool(0));
  EXPECT_NE(a.Inputs[0].Stub->Net, 0);
  EXPECT_EQ(a.Inputs[0].Stub->Net, b.Inputs[0].Stub->Net);
}

TEST(Nets, TwoDriversCombineForEveryReader) {
  TPlatine board;
  TTestSource& early = Place<TTestSource>(board, 0, 0);
  TTestProbe& probe = Place<TTestProbe>(board, 800, 0);
  TTestSource& late = Place<TTestSource>(board, 0, 400);
  // Analog sources add on a shared net: 1.5 + 2.0 gives 3.5. The probe reads it and both drivers'
  // output cells hold it too, although the probe sits between the two drivers in the list.
  early.Analog = late.Analog = true;
  early.Value = 1.5L;
  late.Value = 2.0L;
  Wire(board, early.Outputs[0], probe.Inputs[0]);
  Wire(board, late.Outputs[0], probe.Inputs[0]);
  board.StartSimulation();
  board.SimulationStep();
  EXPECT_EQ(probe.GetInputValue(0), 3.5L);
  EXPECT_EQ(early.OutputCells[0], 3.5L);
  EXPECT_EQ(late.OutputCells[0], 3.5L);
}

TEST(Nets, SignalsCrossTwoMacroLevelsWithoutCopies) {
  TPlatine board;
  TTestSource& source = Place<TTestSource>(board, 0, 0);
  source.Value = 5.0L;
  TMakro& outer = PlaceMacro(board, 600, 0, 2); // pin 1 -> input 0, pin 2 -> output 0
  TTestProbe& outside = Place<TTestProbe>(board, 1400, 0);
  Wire(board, source.Outputs[0], outer.Inputs[0]);
  Wire(board, outer.Outputs[0], outside.Inputs[0]);

  TPlatine& level1 = *outer.InnerBoard;
  TMakro& inner = PlaceMacro(level1, 800, 300, 2);
  Wire(level1, level1.FindMacroPin(1)->Inputs[0], inner.Inputs[0]);
  Wire(level1, inner.Outputs[0], level1.FindMacroPin(2)->Inputs[0], true);

  TPlatine& level2 = *inner.InnerBoard;
  TTestNot& gate = Place<TTestNot>(level2, 800, 300);
  Wire(level2, level2.FindMacroPin(1)->Inputs[0], gate.Inputs[0]);
  Wire(level2, gate.Outputs[0], level2.FindMacroPin(2)->Inputs[0], true);

  board.StartSimulation();
  // After start, readers point straight at the driving cell across both macro levels: the gate
  // inside level2 reads the source's cell and the outside probe reads the gate's. One net number
  // holds throughout.
  EXPECT_EQ(gate.InputCells[0], &source.OutputCells[0]);
  EXPECT_EQ(outside.InputCells[0], &gate.OutputCells[0]);
  const int32_t net = source.Outputs[0].Stub->Net;
  EXPECT_EQ(level1.FindMacroPin(1)->Inputs[0].Stub->Net, net);
  EXPECT_EQ(gate.Inputs[0].Stub->Net, net);
  EXPECT_EQ(outer.MacroInputCells[0], &source.OutputCells[0]);

  // 5.0 reads HIGH, so the inner NOT puts LOW outside; setting 0.0 flips it on the next step.
  board.SimulationStep();
  EXPECT_FALSE(outside.GetInputBool(0));
  source.Value = 0.0L;
  board.SimulationStep();
  EXPECT_TRUE(outside.GetInputBool(0));
}

TEST(Nets, RunStartAndStopDropStaleLinks) {
  TPlatine board;
  TTestSource& a = Place<TTestSource>(board, 0, 0);
  TTestSource& b = Place<TTestSource>(board, 0, 400);
  TTestProbe& probe = Place<TTestProbe>(board, 800, 0);
  Wire(board, a.Outputs[0], probe.Inputs[0]);
  Wire(board, b.Outputs[0], probe.Inputs[0]);
  a.Value = 5.0L;
  board.StartSimulation();
  board.SimulationStep();
  EXPECT_EQ(a.Outputs[0].Driven, 5.0L);
  // Stopping clears input cells, the driven value and the list of net outputs, so nothing from
  // this run carries into the next.
  board.StopSimulation();
  EXPECT_EQ(probe.InputCells[0], nullptr);
  EXPECT_EQ(a.Outputs[0].Driven, 0.0L);
  EXPECT_TRUE(a.Outputs[0].NetOutputs.empty());

  // The HIGH driver leaves the board; the wired OR must not remember it.
  board.DeleteObject(&a);
  // Only b is left, and its value was never set, so the probe reads LOW after the restart.
  board.StartSimulation();
  board.SimulationStep();
  EXPECT_FALSE(probe.GetInputBool(0));
}

TEST(Refresh, CadenceFollowsTheMeasuredRate) {
  struct Case {
    int rate;
    int expectedUpdates;
  };
  // Every (rate div 57)-th step: 570 gives every 10th, 114 every 2nd.
  for (const Case c : {Case{5700, 10}, Case{570, 100}, Case{114, 500}, Case{60, 0}, Case{0, 0}}) {
    TPlatine board;
    CountingView view;
    board.View = &view;
    Place<TTestSource>(board, 0, 0);
    board.ShowLevels = true;
    board.StartSimulation();
    board.StepRate = c.rate;
    for (int k = 0; k < 1000; ++k)
      board.SimulationStep();
    EXPECT_EQ(view.updates, c.expectedUpdates) << c.rate;
    // The tick adds one update only when the 1000 steps produced none, as with rates 60 and 0.
    board.TimerTick();
    EXPECT_EQ(view.updates, c.expectedUpdates + (c.expectedUpdates == 0))
        << "the tick refreshes unless the steps did";
  }
}

// The steps and the tick together refresh at the display's pace once: a tick
// refreshes, on every level, only where no step has since the last tick.
TEST(Refresh, TickRefreshesWhenTheStepsHaveNotSinceTheLastTick) {
  TPlatine board;
  CountingView view, innerView;
  board.View = &view;
  Place<TTestSource>(board, 0, 0);
  TMakro& macro = PlaceMacro(board, 600, 0, 2);
  macro.InnerBoard->View = &innerView;
  board.ShowLevels = true;
  board.StartSimulation();
  board.StepRate = 5700; // every 100th step
  const struct {
    int steps;
    int tickUpdates; // what the tick after them adds
  } rounds[] = {{100, 0}, {0, 1}, {99, 1}, {1, 0}, {250, 0}, {0, 1}};
  for (const auto& round : rounds) {
    for (int k = 0; k < round.steps; ++k)
      board.SimulationStep();
    const int before = view.updates, innerBefore = innerView.updates;
    board.TimerTick();
    EXPECT_EQ(view.updates - before, round.tickUpdates) << round.steps;
    EXPECT_EQ(innerView.updates - innerBefore, round.tickUpdates) << round.steps;
  }
}

// The main window resets the counter every second and sets the rate once; the
// refresh follows "counter is a multiple of rate div 57" through both, on the
// root and on a visible inner board alike.
TEST(Refresh, CadenceHoldsWhenCounterAndRateAreSetFromOutside) {
  TPlatine board;
  CountingView view, innerView;
  board.View = &view;
  Place<TTestSource>(board, 0, 0);
  TMakro& macro = PlaceMacro(board, 600, 0, 2);
  macro.InnerBoard->View = &innerView;
  board.ShowLevels = true;
  board.StartSimulation();
  int expected = 0;
  const struct {
    int steps, resetTo, rate;
  } phases[] = {{500, -1, 0}, {700, 0, 5700}, {333, 0, 5700}, {250, 17, 5700}, {400, -1, 1140}, {90, 0, 61}};
  for (const auto& phase : phases) {
    if (phase.resetTo >= 0) board.StepCounter = phase.resetTo;
    board.StepRate = phase.rate;
    for (int k = 0; k < phase.steps; ++k) {
      board.SimulationStep();
      expected += board.StepRate > 60 && board.StepCounter % (board.StepRate / 57) == 0;
    }
  }
  // Guards against a phase table that leaves too few refreshes for the comparison to mean
  // anything.
  EXPECT_GT(expected, 20);
  EXPECT_EQ(view.updates, expected);
  EXPECT_EQ(innerView.updates, expected);
}

TEST(Refresh, PinStatesAloneFollowLevelChanges) {
  // Each display on its own, and both: a component whose pins change level repaints.
  struct Case {
    bool levels, states;
  };
  for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
    TPlatine board;
    CountingView view;
    board.View = &view;
    TTestSource& source = Place<TTestSource>(board, 0, 0);
    TTestProbe& probe = Place<TTestProbe>(board, 800, 0);
    TTestProbe& idle = Place<TTestProbe>(board, 800, 800);
    Wire(board, source.Outputs[0], probe.Inputs[0]);
    board.ShowLevels = c.levels;
    board.ShowStates = c.states;
    board.StartSimulation();
    // The first step and tick settle the initial levels; clearing the list afterwards leaves only
    // what the level change causes.
    board.SimulationStep();
    board.TimerTick();
    view.repainted.clear();
    source.Value = 5.0L;
    board.SimulationStep();
    board.TimerTick();
    EXPECT_TRUE(view.Repainted(probe)) << c.levels << c.states;
    EXPECT_TRUE(view.Repainted(source)) << c.levels << c.states;
    // The idle probe has no wire, so its pins never change and it must not repaint.
    EXPECT_FALSE(view.Repainted(idle)) << c.levels << c.states;
    view.repainted.clear();
    board.TimerTick();
    EXPECT_TRUE(view.repainted.empty()) << "nothing changed";
  }
}

TEST(Tick, ReachesComponentsOnEveryLevel) {
  TPlatine board;
  TTestProbe& top = Place<TTestProbe>(board, 0, 0);
  TMakro& macro = PlaceMacro(board, 600, 0, 2);
  TTestProbe& inside = Place<TTestProbe>(*macro.InnerBoard, 900, 900);
  board.StartSimulation();
  board.TimerTick();
  board.TimerTick();
  // Two ticks reach the top-level probe and the one inside the macro alike, each counted twice.
  EXPECT_EQ(top.Ticks, 2);
  EXPECT_EQ(inside.Ticks, 2);
}

TEST(Numbers, RunningNumbersPerClassAndRenumbering) {
  TPlatine board;
  TTestNot& a = Place<TTestNot>(board, 0, 0);
  TTestProbe& p = Place<TTestProbe>(board, 0, 400);
  TTestNot& b = Place<TTestNot>(board, 0, 800);
  TTestNot& c = Place<TTestNot>(board, 0, 1200);
  EXPECT_EQ(a.ComponentNumber, 1);
  // Numbers run per class: the probe gets 1 despite two gates before it. Deleting the first gate
  // then moves b and c down to 1 and 2.
  EXPECT_EQ(p.ComponentNumber, 1);
  EXPECT_EQ(c.ComponentNumber, 3);
  board.DeleteObject(&a);
  EXPECT_EQ(b.ComponentNumber, 1);
  EXPECT_EQ(c.ComponentNumber, 2);
}

TEST(Macro, PinMappingAndNames) {
  TPlatine board;
  TMakro& macro = PlaceMacro(board, 0, 0, 3);
  // A macro made with 3 maps pins 1 and 2 to inputs 0 and 1 and pin 3 to output 0, with two of
  // each kind.
  EXPECT_EQ(macro.TotalPins, 4);
  EXPECT_EQ(macro.InputCount, 2);
  EXPECT_EQ(macro.OutputCount, 2);
  TBTPin* pin2 = macro.InnerBoard->FindMacroPin(2);
  ASSERT_NE(pin2, nullptr);
  pin2->PinName = QStringLiteral("CLK");
  // Firing the inner pin's OnNameChanged relabels the matching outer input. SetPinName goes the
  // other way, from an outer pin number to its label, here output 0.
  pin2->OnNameChanged(*pin2);
  EXPECT_EQ(macro.Inputs[1].Name, QStringLiteral("CLK"));
  macro.SetPinName(3, QStringLiteral("Q"));
  EXPECT_EQ(macro.Outputs[0].Name, QStringLiteral("Q"));
  EXPECT_EQ(macro.InnerBoard->GetMacroPinName(2), QStringLiteral("CLK"));
}

TEST(Stubs, EveryPinHasOneAndTheyFollowPinChanges) {
  TPlatine board;
  TTestProbe& probe = Place<TTestProbe>(board, 0, 0);
  // Counts the segments on the board whose Owner is the probe, that is, its pin stubs.
  auto stubs = [&] {
    int n = 0;
    for (auto& o : board.Objects)
      if (auto* s = dynamic_cast<TSegment*>(o.get()); s && s->Owner == &probe) ++n;
    return n;
  };
  EXPECT_EQ(stubs(), 1);
  // Raising the input count adds a stub for each new pin, its P1 at that pin's tip. Deleting the
  // probe removes all of its stubs too, leaving the board empty.
  probe.SetInputCount(3);
  EXPECT_EQ(stubs(), 3);
  EXPECT_EQ(probe.Inputs[2].Stub->P1, Tip(probe.Inputs[2]));
  board.DeleteObject(&probe);
  EXPECT_EQ(board.Count(), 0);
}

} // namespace

namespace {

TEST(Macro, DialogsEditDesignationAndPinName) {
  TPlatine board;
  TMakro& macro = PlaceMacro(board, 0, 0, 2);
  int changed = 0;
  macro.OnDesignationChanged = [&](TMakro&) { ++changed; };
  SetEditMacroDialog([](QString& name) {
    name = QStringLiteral("a-very-long-name");
    return true;
  });
  // The accepted dialog's name is cut to ten characters and OnDesignationChanged fires once; a
  // cancelled dialog fires nothing.
  macro.EditProperties();
  EXPECT_EQ(macro.Designation, QStringLiteral("a-very-lon"));
  EXPECT_EQ(changed, 1);
  SetEditMacroDialog([](QString&) { return false; });
  macro.EditProperties();
  EXPECT_EQ(changed, 1);

  SetEditPinDialog([](QString& name) {
    name = QStringLiteral("CLOCK1");
    return true;
  });
  TBTPin* pin = macro.InnerBoard->FindMacroPin(1);
  // Pin names are cut to five characters, and the board passes the new name on to the macro's
  // outer input.
  pin->EditProperties();
  EXPECT_EQ(pin->PinName, QStringLiteral("CLOCK"));
  EXPECT_EQ(macro.Inputs[0].Name, QStringLiteral("CLOCK")) << "the board relabels the outer pin";
  // Resets the global dialog hooks so later tests do not call these lambdas.
  SetEditMacroDialog(nullptr);
  SetEditPinDialog(nullptr);
}

} // namespace

// The levels a run of a circuit gives, for the tests that compare a circuit
// before and after an edit or a round trip.
#pragma once

#include "core/makro.h"
#include "core/platine.h"

#include <functional>
#include <vector>

// Every output value of the whole circuit, depth first, after a few steps of a run.
inline std::vector<Extended> RunLevels(TPlatine& root) {
  std::vector<Extended> levels;
  std::function<void(TPlatine&)> collect = [&](TPlatine& board) {
    for (auto& object : board.Objects) {
      if (auto* macro = dynamic_cast<TMakro*>(object.get()))
        collect(*macro->InnerBoard);
      else if (auto* c = dynamic_cast<TIOBauteil*>(object.get()))
        for (int j = 0; j < c->OutputCount; ++j)
          levels.push_back(c->OutputCells[j]);
    }
  };
  root.StartSimulation();
  for (int i = 0; i < 10; ++i)
    root.SimulationStep();
  collect(root);
  root.StopSimulation();
  return levels;
}

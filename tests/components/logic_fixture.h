// Helpers for the tables of the logic families: a component made by class
// name, steps of input levels with the output levels they must give, and the
// output cells read as a string.
#pragma once

#include "component_fixture.h"

#include "components/registration.h"
#include "core/registry.h"

#include <gtest/gtest.h>
#include <memory>

inline std::unique_ptr<TIOBauteil> MakeComponent(const QString& className) {
  RegisterComponentClasses();
  std::unique_ptr<TBauteil> object = CreateRegistered(className);
  EXPECT_NE(object, nullptr) << className.toStdString();
  return std::unique_ptr<TIOBauteil>(static_cast<TIOBauteil*>(object.release()));
}

// Output cells in index order: '1' HIGH, '0' LOW, '?' neither (not written).
inline std::string OutputLevels(const TIOBauteil& c) {
  std::string s;
  for (Extended v : c.OutputCells)
    s += v == LogicHigh ? '1' : v == LogicLow ? '0' : '?';
  return s;
}

// One step: input levels as DrivenInputs takes them (blanks are ignored) and
// the output levels expected afterwards.
struct TLogicStep {
  std::string in, out;
};

inline std::string NoBlanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

// Resets the component, checks the reset levels, then runs the steps.
inline void RunSteps(TIOBauteil& c, const std::string& resetLevels, const std::vector<TLogicStep>& steps,
                     const std::string& name) {
  DrivenInputs inputs;
  c.Reset();
  EXPECT_EQ(OutputLevels(c), NoBlanks(resetLevels)) << name << ": after Reset";
  for (size_t k = 0; k < steps.size(); ++k) {
    inputs.Apply(c, NoBlanks(steps[k].in));
    c.Calculate();
    EXPECT_EQ(OutputLevels(c), NoBlanks(steps[k].out)) << name << ": step " << k + 1 << " " << steps[k].in;
  }
}

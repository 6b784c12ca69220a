// Ground, Vcc and the simulation stop: start levels and the stop request.
#include "bt_word_fixture.h"

#include "core/frontlink.h"
#include "core/globals.h"

namespace {

// Both sources are run through one loop. Output 0 is preset to 2.0, which is neither LOW nor HIGH,
// so the check after Reset proves that Reset itself writes the level. The check after Calculate
// proves that the level stays put.
TEST(Sources, GroundAndVccDriveTheirLevelFromTheStart) {
  for (const auto& [type, level] : {std::pair{"TBTMasse", LogicLow}, std::pair{"TBTVcc", LogicHigh}}) {
    auto source = MakeComponent(type);
    EXPECT_TRUE(source->Outputs[0].Name.isEmpty()) << type;
    source->OutputCells[0] = 2.0L;
    source->Reset();
    EXPECT_EQ(source->OutputCells[0], level) << type;
    source->Calculate();
    EXPECT_EQ(source->OutputCells[0], level) << type;
  }
}

// Traced cases: "0010" is LOW, LOW, HIGH, then LOW at step 3, so it stops at step 3. "000" never
// stops because LOW from the start is not a fall. "-0" stops at step 1, so an open input counts as
// not LOW before the fall.
TEST(Sources, StopRequestsTheEndOnceInTheStepOfTheFall) {
  struct Case {
    const char* name;
    std::string levels; // the input in each step: '1', '0', '-' open
    int stopStep;       // 0-based step that stops, -1 none
  };
  const Case cases[] = {
      {"falls after HIGH", "1110", 3},       {"open input", "-----", -1},
      {"LOW from the start", "000", -1},     {"LOW at start, then rises and falls", "0010", 3},
      {"falls at once after open", "-0", 1},
  };
  int requests = 0;
  // The hook counts stop requests. The count is cleared again for every case at the reset below.
  CoreHooks().StopRequested = [&] { ++requests; };
  for (const Case& c : cases) {
    auto stop = MakeComponent("TBTStop");
    EXPECT_EQ(stop->Inputs[0].Name, QStringLiteral("|Stp"));
    stop->Reset();
    requests = 0;
    int stoppedAt = -1;
    DrivenInputs inputs;
    for (size_t step = 0; step < c.levels.size(); ++step) {
      // The run flag is set again before every step, so stoppedAt records the first step that
      // cleared it.
      SimRunning = true;
      inputs.Apply(*stop, std::string(1, c.levels[step]));
      stop->Calculate();
      if (!SimRunning && stoppedAt < 0) stoppedAt = int(step);
    }
    EXPECT_EQ(stoppedAt, c.stopStep) << c.name;
    // Exactly one request is expected when the input falls, and none otherwise.
    EXPECT_EQ(requests, c.stopStep < 0 ? 0 : 1) << c.name;
  }
  // These are globals, so the run flag and the hook are put back for the tests that follow.
  SimRunning = false;
  CoreHooks().StopRequested = nullptr;
}

} // namespace

// The pulse generators, the mono-flop, the delays and the power-on reset, on a
// fake performance counter and hand-delivered ticks, and their dialogs.
#include "fake_clock.h"
#include "logic_fixture.h"

#include "components/bt_clocks.h"
#include "components/bt_timers.h"
#include "controls/ctlspinedit.h"
#include "platform/dialogs.h"

namespace {

template <class T> std::unique_ptr<T> Make(const char* type) {
  auto c = MakeComponent(QLatin1String(type));
  return std::unique_ptr<T>(static_cast<T*>(c.release()));
}

bool High(const TIOBauteil& c, int k = 0) { return c.OutputCells[k] == LogicHigh; }

// Output 0 after each step of a one-input component fed `levels`, one per
// step, with a tick after every step when `ticks` is set.
std::string Trace(TIOBauteil& c, const char* levels, bool ticks) {
  DrivenInputs inputs;
  std::string out;
  for (const char* l = levels; *l; ++l) {
    inputs.Apply(c, std::string(1, *l));
    c.Calculate();
    out += High(c) ? '1' : '0';
    if (ticks) c.Tick();
  }
  return out;
}

// Steps at `stepsPerSecond` for `seconds` of fake time; counts the changes of output 0.
int Toggles(TIOBauteil& c, FakeClock& clock, int stepsPerSecond, double seconds = 1.0) {
  int toggles = 0;
  bool level = High(c);
  for (int k = 0; k < int(seconds * stepsPerSecond); ++k) {
    clock.Advance(1.0 / stepsPerSecond);
    c.Calculate();
    toggles += High(c) != level;
    level = High(c);
  }
  return toggles;
}

TEST(Clocks, PowerOnResetIsLowForSteps20To39AfterEveryStart) {
  auto c = Make<TIOBauteil>("TBTPowerOnReset");
  for (int run = 0; run < 2; ++run) {
    c->Reset();
    EXPECT_TRUE(High(*c));
    for (int step = 1; step <= 60; ++step) {
      c->Calculate();
      EXPECT_EQ(High(*c), step < 20 || step >= 40) << "run " << run << " step " << step;
    }
  }
}

TEST(Clocks, FastClockTogglesAtTwiceItsFrequencyWhateverTheStepRate) {
  FakeClock clock;
  auto c = Make<TBTHiTakt>("TBTHiTakt");
  struct Case {
    int frequency, stepsPerSecond, toggles;
  };
  const Case cases[] = {
      {1000, 10000, 2000}, // across the restart of the count every 1000 toggles
      {1, 10000, 2},
      {250, 100000, 500},
      {1000, 1500, 1500}, // slower steps: one toggle per step, catching up
  };
  for (const Case& k : cases) {
    c->Frequency = k.frequency;
    c->Reset();
    EXPECT_FALSE(High(*c));
    EXPECT_EQ(Toggles(*c, clock, k.stepsPerSecond), k.toggles) << k.frequency << " Hz";
  }
}

TEST(Clocks, SlowClockTogglesEveryNTicksAndKeepsItsStateAcrossRuns) {
  auto c = Make<TBTTaktgeber>("TBTTaktgeber");
  c->HalfPeriod = 3;
  c->Reset();
  std::string levels;
  for (int tick = 0; tick < 12; ++tick) {
    c->Tick();
    c->Calculate();
    levels += High(*c) ? '1' : '0';
  }
  EXPECT_EQ(levels, "001110001110");
  c->Tick(); // a count of 1 is dropped by the next start, the level stays
  c->Reset();
  c->Calculate();
  EXPECT_FALSE(High(*c));
  c->Tick(), c->Tick(), c->Calculate();
  EXPECT_FALSE(High(*c));
  c->Tick(), c->Calculate();
  EXPECT_TRUE(High(*c));
}

// The half period is Round(f * 10) + 1 ticks, f * 10 limited to 1..10000.
TEST(Clocks, AdjustableClockHalfPeriodFollowsItsInput) {
  auto c = Make<TIOBauteil>("TBTTaktgeber_ES");
  struct Case {
    Extended f;
    int halfPeriod;
  };
  const Case cases[] = {{1.0L, 11}, {0.0L, 2}, {-3.0L, 2}, {0.26L, 4}, {2000.0L, 10001}};
  for (const Case& k : cases) {
    Extended f = k.f;
    c->InputCells[0] = &f;
    c->Reset();
    c->Calculate();
    const bool start = High(*c);
    int ticks = 0;
    do {
      c->Tick();
      c->Calculate();
      ++ticks;
    } while (High(*c) == start && ticks < 20000);
    EXPECT_EQ(ticks, k.halfPeriod) << double(k.f);
  }
}

TEST(Clocks, VoltageControlledClockLimitsItsFrequency) {
  FakeClock clock;
  auto c = Make<TIOBauteil>("TBTVCO");
  struct Case {
    Extended f; // NaN: unconnected
    int stepsPerSecond;
    double seconds;
    int toggles;
  };
  const Case cases[] = {
      {100.0L, 100000, 1.0, 200},   // half period 1/(2 * 100.2) s: 500 steps of 10 us
      {5000.0L, 1000000, 0.1, 203}, // as 1000 Hz: half period 1/2040 s, 491 steps of 1 us
      {-1.0L, 10, 200.0, 4},        // 0.01 Hz: a half period of just under 50 s
  };
  for (const Case& k : cases) {
    Extended f = k.f;
    c->InputCells[0] = &f;
    c->Reset();
    EXPECT_FALSE(High(*c));
    EXPECT_EQ(Toggles(*c, clock, k.stepsPerSecond, k.seconds), k.toggles) << double(k.f);
  }
  c->InputCells[0] = nullptr;
  c->Reset();
  EXPECT_EQ(Toggles(*c, clock, 10, 60.0), 1) << "unconnected";
}

// Steps of the mono-flop: input levels "E /RST", then ticks after the step,
// and the outputs "/Q Q" afterwards.
TEST(Timers, MonoFlopPulseRestartsOnEveryFallingEdgeAndEndsOnReset) {
  auto c = Make<TBTMonoFlop>("TBTMonoFlop");
  c->Duration = 3;
  struct Step {
    const char* in;
    int ticks;
    const char* out;
  };
  const Step steps[] = {
      {"1-", 0, "10"}, {"0-", 0, "01"},                                   // falling edge: the pulse starts
      {"0-", 2, "01"}, {"1-", 0, "01"}, {"0-", 2, "01"},                  // restarted by a new edge
      {"0-", 1, "10"},                                                    // 3 ticks after the edge
      {"1-", 0, "10"}, {"0-", 0, "01"}, {"01", 0, "01"}, {"00", 0, "10"}, // /RST LOW ends the pulse
  };
  DrivenInputs inputs;
  c->Reset();
  for (const Step& s : steps) {
    inputs.Apply(*c, s.in);
    c->Calculate();
    for (int t = 0; t < s.ticks; ++t)
      c->Tick();
    EXPECT_EQ(OutputLevels(*c), s.out) << s.in << " +" << s.ticks;
  }
}

TEST(Timers, SwitchDelayPassesOnlyLevelsThatLastTheirDelay) {
  auto c = Make<TBTOnOffDelay>("TBTOnOffDelay");
  struct Case {
    int on, off;
    const char* input; // one level per step, a tick after every step
    const char* output;
  };
  const Case cases[] = {
      {2, 3, "0111100000", "0001111100"},
      {2, 3, "0100100000", "0000000000"}, // shorter than the on delay
      {0, 0, "0110100", "0110100"},       // both 0: in the same step
      {0, 2, "0110000", "0111100"},
  };
  DrivenInputs inputs;
  for (const Case& k : cases) {
    c->OnDelay = k.on;
    c->OffDelay = k.off;
    inputs.Apply(*c, "0");
    c->Calculate();
    c->Reset();
    EXPECT_EQ(Trace(*c, k.input, true), k.output) << k.input;
  }
}

// A run stopped while heading for HIGH leaves no phase behind that could turn
// "Out" HIGH against a LOW "In" in the next run.
TEST(Timers, SwitchDelayStartsAtItsInput) {
  auto c = Make<TBTOnOffDelay>("TBTOnOffDelay");
  c->OnDelay = 2;
  DrivenInputs inputs;
  inputs.Apply(*c, "0");
  c->Reset();
  inputs.Apply(*c, "1");
  c->Calculate();
  c->Tick();
  inputs.Apply(*c, "0");
  c->Reset();
  EXPECT_FALSE(High(*c));
  for (int t = 0; t < 5; ++t)
    c->Tick();
  EXPECT_FALSE(High(*c));
  inputs.Apply(*c, "1");
  c->Reset();
  EXPECT_TRUE(High(*c));
}

TEST(Timers, StepDelayShowsTheInputOfNStepsAgo) {
  auto c = Make<TBTVerzoegerung>("TBTVerzoegerung");
  struct Case {
    int delay;
    const char* input;
    const char* output;
  };
  const Case cases[] = {{3, "1001101", "0001001"},
                        {1, "1001101", "0100110"},
                        {10, "11111111111", "00000000001"},
                        {0, "101", "010"},
                        {99, "11111111111", "00000000001"}};
  for (const Case& k : cases) {
    c->Delay = k.delay;
    c->Reset();
    EXPECT_EQ(Trace(*c, k.input, false), k.output) << k.delay;
  }
}

TEST(Timers, InfoTextsShowTheParameters) {
  LanguageScope english(1);
  TPlatine board;
  auto add = [&](std::unique_ptr<TIOBauteil> c) {
    TIOBauteil* p = c.get();
    board.AddObject(std::move(c));
    return p;
  };
  auto* slow = static_cast<TBTTaktgeber*>(add(Make<TIOBauteil>("TBTTaktgeber")));
  slow->HalfPeriod = 7;
  auto* fast = static_cast<TBTHiTakt*>(add(Make<TIOBauteil>("TBTHiTakt")));
  fast->Frequency = 50;
  auto* mono = static_cast<TBTMonoFlop*>(add(Make<TIOBauteil>("TBTMonoFlop")));
  mono->Duration = 4;
  auto* delay = static_cast<TBTVerzoegerung*>(add(Make<TIOBauteil>("TBTVerzoegerung")));
  delay->Delay = 5;
  auto* pon = add(Make<TIOBauteil>("TBTPowerOnReset"));
  auto* vco = add(Make<TIOBauteil>("TBTVCO"));
  EXPECT_EQ(slow->GetInfoText(), QStringLiteral("G 1\rPulse generator\r0,1s...1000s\rT = 700 ms"));
  EXPECT_EQ(fast->GetInfoText(), QStringLiteral("G 1\rPulse generator\r1Hz...1kHz\rf = 50 Hz"));
  EXPECT_EQ(mono->GetInfoText(), QStringLiteral("MF 1\rMono-flop\r200 ms"));
  EXPECT_EQ(delay->GetInfoText(), QStringLiteral("DLY 1\rDelay\r= 5"));
  EXPECT_EQ(pon->GetInfoText(), QStringLiteral("PON 1\rPower-On-Reset"));
  EXPECT_EQ(vco->GetInfoText(), QStringLiteral("VCO 1\rPulse, adjustable\r0.01Hz...1kHz"));
}

class ClockDialogs : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void TearDown() override { SetShowModalHandler(nullptr); }
};

// Each dialog's texts in both languages; OK copies the spin edits back within
// their limits, cancel leaves the component as it was.
TEST_F(ClockDialogs, TextsLimitsAndResults) {
  struct Case {
    const char* type;
    uint8_t language;
    std::map<QString, QString> texts;
    std::vector<int> typed, stored; // per spin edit in form order
  };
  const Case cases[] = {
      {"TBTTaktgeber",
       0,
       {{"form", "Taktgeber"}, {"GroupBox1", "Periodendauer"}, {"LabelTaktFaktor", "* 100 ms"}},
       {12},
       {12}},
      {"TBTTaktgeber", 1, {{"form", "Pulse generator"}, {"GroupBox1", "Interval"}}, {0}, {1}},
      {"TBTHiTakt",
       1,
       {{"form", "Pulse generator"}, {"GroupBox1", "Frequency"}, {"LabelSE_Frequenz", "Hz"}},
       {5000},
       {1000}},
      {"TBTMonoFlop",
       0,
       {{"form", "Monoflop"}, {"GroupBox1", "Zeitkonstante"}, {"LabelZeitkonstante", "* 50 ms"}},
       {20},
       {20}},
      {"TBTMonoFlop", 1, {{"form", "Monoflop"}, {"GroupBox1", "Time"}, {"Button2", "&Cancel"}}, {9}, {9}},
      {"TBTOnOffDelay",
       0,
       {{"form", "Schaltverzögerung"},
        {"GroupBox1", "Einschaltverzögerung"},
        {"GroupBox2", "Ausschaltverzögerung"},
        {"Button1", "&OK"},
        {"Button2", "&Abbrechen"}},
       {0, 10000},
       {0, 9999}},
      {"TBTOnOffDelay",
       1,
       {{"form", "Switch delay"}, {"GroupBox1", "On delay"}, {"GroupBox2", "Off delay"}},
       {3, 4},
       {3, 4}},
      {"TBTVerzoegerung", 0, {{"form", "Verzögerung"}, {"GroupBox1", "Systemtakte"}}, {11}, {10}},
      {"TBTVerzoegerung", 1, {{"form", "Delay"}, {"GroupBox1", "System clocks"}}, {2}, {2}},
  };
  auto parameters = [](TIOBauteil& c) -> std::vector<int> {
    if (auto* t = dynamic_cast<TBTTaktgeber*>(&c)) return {t->HalfPeriod};
    if (auto* t = dynamic_cast<TBTHiTakt*>(&c)) return {t->Frequency};
    if (auto* t = dynamic_cast<TBTMonoFlop*>(&c)) return {t->Duration};
    if (auto* t = dynamic_cast<TBTOnOffDelay*>(&c)) return {t->OnDelay, t->OffDelay};
    return {static_cast<TBTVerzoegerung&>(c).Delay};
  };
  for (const Case& k : cases) {
    LanguageScope scope(k.language);
    auto c = MakeComponent(QLatin1String(k.type));
    ASSERT_TRUE(c->HasDialog) << k.type;
    const std::vector<int> before = parameters(*c);
    for (int result : {int(mrCancel), int(mrOk)}) {
      std::map<QString, QString> texts;
      std::vector<int> shown;
      SetShowModalHandler([&](QDialog& d) {
        texts = DialogTexts(d);
        const auto spins = d.findChildren<TCtlSpinEdit*>();
        for (qsizetype i = 0; i < spins.size(); ++i) {
          shown.push_back(spins[i]->Value());
          spins[i]->setText(QString::number(k.typed[i]));
        }
        return result;
      });
      c->EditProperties();
      EXPECT_EQ(shown, before) << k.type;
      EXPECT_EQ(parameters(*c), result == mrOk ? k.stored : before) << k.type << " result " << result;
      for (const auto& [name, text] : k.texts)
        EXPECT_EQ(texts[name], text) << k.type << " " << name.toStdString();
    }
  }
}

} // namespace

// Every example project that ships opens and runs; those whose behaviour is
// known are checked.
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "core/globals.h"
#include "core/iobauteil.h"
#include "core/platine.h"
#include "core/segment.h"
#include "fake_clock.h"
#include "frontpanel/binding.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_led.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/fp_schaltuhr.h"
#include "frontpanel/fp_seg7.h"
#include "frontpanel/lcddisplay.h"
#include "hardware/portio.h"
#include "instruments/fp_graf.h"
#include "platform/wallclock.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <numbers>

namespace {

const QString ExamplesDir = QStringLiteral(KESTRA_EXAMPLES_DIR);

struct RunResult {
  int steps = 0;
  bool stopped = false; // a stop component ended the run
};

// Steps the circuit as the run loop does, up to `limit` steps.
RunResult RunExample(TPlatine& board, int limit) {
  RunResult result;
  board.StartSimulation();
  SimRunning = true;
  while (SimRunning && result.steps < limit) {
    board.SimulationStep();
    ++result.steps;
  }
  result.stopped = !SimRunning;
  SimRunning = false;
  return result;
}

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

QString Designator(const TIOBauteil& component) {
  return component.DesignatorPrefix + QString::number(component.ComponentNumber);
}

const TIOBauteil* Find(const TPlatine& board, const char* className) {
  for (int i = 0; i < board.Count(); ++i)
    if (QLatin1String(board.Object(i)->ClassName()) == QLatin1String(className))
      return static_cast<const TIOBauteil*>(board.Object(i));
  return nullptr;
}

TEST(Examples, EachOpensAndRuns) {
  EnsureApplication();
  RegisterStreamClasses();
  // Examples with port devices drive a register file, never the machine's ports.
  TSimulatedPorts ports;
  SetPortBackend(&ports);
  // What each known example does in its run; the board has stopped already.
  const std::map<QString, std::function<void(const TPlatine&, const RunResult&)>> checks = {
      {QStringLiteral("rom_ablauf.prj"),
       [](const TPlatine& board, const RunResult& run) {
         // The ROM steps through 1..199 and wraps to 0: the fall of D7 stops the run.
         EXPECT_TRUE(run.stopped);
         EXPECT_EQ(run.steps, 200);
         ASSERT_NE(Find(board, "TBTROM"), nullptr);
       }},
  };
  const QDir folder(ExamplesDir);
  const QStringList files = folder.entryList({QStringLiteral("*.prj")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty()) << folder.path().toStdString();
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    TDesign design;
    TPlatine board;
    BindBoardToDesign(board, design);
    TReadOptions options;
    options.Design = &design;
    OpenProjectFile(folder.filePath(name), board, options);
    const RunResult run = RunExample(board, 10000);
    board.StopSimulation();
    if (auto check = checks.find(name); check != checks.end()) check->second(board, run);
    board.Clear();
  }
  for (const auto& [name, check] : checks)
    EXPECT_TRUE(files.contains(name)) << name.toStdString();
  SetPortBackend(nullptr);
}

// An inverter fed back on itself clocks an 8-bit counter whose count goes out on
// the data lines of the parallel port at 0x378.
TEST(Examples, PortCounterWritesItsCountToTheParallelPort) {
  EnsureApplication();
  RegisterStreamClasses();
  TSimulatedPorts ports;
  SetPortBackend(&ports);
  TPlatine board;
  OpenProjectFile(QDir(ExamplesDir).filePath(QStringLiteral("Portzaehler.prj")), board);
  board.StartSimulation();
  int last = -1;
  for (int step = 1; step <= 600; ++step) {
    board.SimulationStep();
    const std::string levels = Levels(board, "TBTCNT8"); // /RCO, then Q7..Q0
    int count = 0;
    for (int bit = 0; bit < 8; ++bit)
      count |= (levels[8 - bit] == '1') << bit;
    if (step % 100 == 0) {
      EXPECT_EQ(ports.Registers[0x378], count) << "after " << step << " steps";
      EXPECT_NE(count, last) << "the counter goes on";
      last = count;
    }
  }
  board.StopSimulation();
  ResetPortAccess();
  SetPortBackend(nullptr);
}

// The counter examples: each output Q0..Q7 reaches the input of its own bit on
// the device and no other pin. Lines that overlap or end on one another join
// there, and two outputs on one net would show one value on both.
TEST(Examples, EachCounterOutputReachesOnlyTheInputOfItsBit) {
  EnsureApplication();
  RegisterStreamClasses();
  TSimulatedPorts ports;
  SetPortBackend(&ports);
  struct Case {
    const char* file;
    const char* device; // designator of the hardware component
  };
  for (const Case& c : {Case{"Portzaehler.prj", "LPT1"}, Case{"Relaiskarte.prj", "SREL1"},
                        Case{"Relaismodul.prj", "VModul1"}}) {
    SCOPED_TRACE(c.file);
    TPlatine board;
    OpenProjectFile(QDir(ExamplesDir).filePath(QLatin1String(c.file)), board);
    board.StartSimulation(); // numbers the nets
    const TIOBauteil* counter = Find(board, "TBTCNT8");
    const TIOBauteil* device = nullptr;
    for (const auto& object : board.Objects)
      if (const auto* component = dynamic_cast<const TIOBauteil*>(object.get()))
        if (Designator(*component) == QLatin1String(c.device)) device = component;
    ASSERT_TRUE(counter && device);
    for (int bit = 0; bit < 8; ++bit) {
      const TPinRec& q = counter->Outputs[size_t(8 - bit)]; // /RCO, then Q7..Q0
      ASSERT_TRUE(q.Stub);
      QStringList reached; // every other pin on the net of q
      for (const auto& object : board.Objects)
        if (const auto* component = dynamic_cast<const TIOBauteil*>(object.get()))
          for (const auto* pins : {&component->Inputs, &component->Outputs})
            for (const TPinRec& pin : *pins)
              if (&pin != &q && pin.Stub && pin.Stub->Net == q.Stub->Net)
                reached << Designator(*component) + '.' + pin.Name;
      EXPECT_EQ(reached.join(' ').toStdString(),
                (Designator(*device) + '.' + device->Inputs[size_t(bit)].Name).toStdString())
          << "Q" << bit;
    }
    board.StopSimulation();
  }
  ResetPortAccess();
  SetPortBackend(nullptr);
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
    OpenProjectFile(QDir(ExamplesDir).filePath(QLatin1String(c.file)), board);
    board.StartSimulation();
    for (int k = 0; k < c.steps; ++k)
      board.SimulationStep();
    EXPECT_EQ(Levels(board, c.type), c.levels) << c.file << " after " << c.steps << " steps";
    board.StopSimulation();
  }
}

// Two switches, an AND gate and an inverter; the LEDs lie on two panel pages.
TEST(Examples, FrontPanelSwitchesLightTheLeds) {
  EnsureApplication();
  RegisterStreamClasses();
  TDesign design;
  TPlatine board;
  BindBoardToDesign(board, design);
  TReadOptions options;
  options.Design = &design;
  const TProjectInfo info = OpenProjectFile(QDir(ExamplesDir).filePath("Frontplatte.prj"), board, options);
  EXPECT_EQ(info.FrontPanel.TabCaptions.size(), 2);
  std::map<QString, TFP_Element*> elements;
  for (TFP_Element* element : design.Elements())
    elements[element->Caption()] = element;
  ASSERT_EQ(elements.size(), 4u);
  auto& s1 = *static_cast<TSchalter*>(elements.at("S1"));
  auto& s2 = *static_cast<TSchalter*>(elements.at("S2"));
  auto& and1 = *static_cast<TPLED*>(elements.at("LED1"));
  auto& not2 = *static_cast<TPLED*>(elements.at("LED2"));
  EXPECT_EQ(not2.FrontplattenNR, 1);
  struct Case {
    bool s1, s2, and1, not2;
  };
  board.StartSimulation();
  design.ApplyState();
  design.Reset();
  for (const Case& c : {Case{false, false, false, true}, Case{true, false, false, true},
                        Case{true, true, true, false}, Case{false, true, false, false}}) {
    s1.SetEingeschaltet(c.s1);
    s2.SetEingeschaltet(c.s2);
    for (int k = 0; k < 4; ++k)
      board.SimulationStep();
    EXPECT_EQ(and1.Eingeschaltet(), c.and1) << c.s1 << c.s2;
    EXPECT_EQ(not2.Eingeschaltet(), c.not2) << c.s1 << c.s2;
  }
  board.StopSimulation();
  board.Clear();
}

// A free-running counter through a seven-segment decoder onto the panel digit.
TEST(Examples, CounterCountsOnTheSevenSegmentDisplay) {
  EnsureApplication();
  RegisterStreamClasses();
  TDesign design;
  TPlatine board;
  BindBoardToDesign(board, design);
  TReadOptions options;
  options.Design = &design;
  OpenProjectFile(QDir(ExamplesDir).filePath("Siebensegment.prj"), board, options);
  ASSERT_EQ(design.Elements().size(), 1u);
  const TLcdDisplay& digit = static_cast<T7Segment*>(design.Elements().front())->Display();
  // The inverter clocks the decade counter every second step.
  struct Case {
    int steps, segments;
  };
  board.StartSimulation();
  design.Reset();
  int done = 0;
  for (const Case& c : {Case{1, 0x3F}, Case{2, 0x06}, Case{4, 0x5B}, Case{18, 0x6F}, Case{20, 0x3F}}) {
    for (; done < c.steps; ++done)
      board.SimulationStep();
    EXPECT_EQ(digit.Segments(), c.segments) << "after " << c.steps << " steps";
  }
  board.StopSimulation();
  board.Clear();
}

// A weekly time switch lights the lamp on workdays from 7:00 to 18:00; the wall
// clock is a fake one moved by the test.
TEST(Examples, WeeklyTimeSwitchLightsTheLampOnWorkdays) {
  EnsureApplication();
  RegisterStreamClasses();
  class Clock final : public TWallClock {
  public:
    TLocalTime Now() override { return now; }
    void Set(int weekday, int h, int m, int s) { now = {2026, 12, 6 + weekday, weekday, h, m, s, 0}; }
    TLocalTime now;
  } clock;
  SetWallClock(&clock);
  constexpr int Mon = 2, Tue = 3, Wed = 4, Sat = 7;
  struct Case {
    int weekday, h, m, s;
    bool lit;
  };
  // Each list is one run: it starts at its first time. An entry acts in the second after its time.
  const std::vector<std::vector<Case>> runs = {
      {{Mon, 6, 59, 59, false},
       {Mon, 7, 0, 0, false},
       {Mon, 7, 0, 1, true},
       {Mon, 18, 0, 0, true},
       {Mon, 18, 0, 1, false},
       {Tue, 6, 0, 0, false},
       {Tue, 7, 0, 2, true}},
      {{Wed, 10, 0, 0, true}, {Wed, 18, 30, 0, false}},
      {{Sat, 10, 0, 0, false}, {Sat, 18, 0, 0, false}},
  };
  for (const auto& run : runs) {
    TDesign design;
    TPlatine board;
    BindBoardToDesign(board, design);
    TReadOptions options;
    options.Design = &design;
    OpenProjectFile(QDir(ExamplesDir).filePath("Wochenschaltuhr.prj"), board, options);
    TPLED* lamp = nullptr;
    for (TFP_Element* element : design.Elements())
      if (auto* led = dynamic_cast<TPLED*>(element)) lamp = led;
    ASSERT_NE(lamp, nullptr);
    bool first = true;
    for (const Case& c : run) {
      clock.Set(c.weekday, c.h, c.m, c.s);
      if (first) {
        board.StartSimulation();
        design.Reset();
        first = false;
      }
      for (int tick = 0; tick < 20; ++tick) { // one second
        board.TimerTick();
        board.SimulationStep();
      }
      EXPECT_EQ(lamp->Eingeschaltet(), c.lit) << c.weekday << " " << c.h << ":" << c.m << ":" << c.s;
    }
    board.StopSimulation();
    board.Clear();
  }
  SetWallClock(nullptr);
}

// A function generator's 0.5 Hz sine and triangle on the y(t) recorder, whose
// recording a power-on reset starts; the sample clock ticks by hand.
TEST(Examples, RecorderRecordsTheGeneratorsSine) {
  class ManualClock final : public TSampleClock {
  public:
    void Start(int ms, std::function<void()> tick) override {
      period = ms;
      tick_ = std::move(tick);
      active = true;
    }
    void Stop() override { active = false; }
    bool Active() const override { return active; }
    void Tick() {
      if (active) tick_();
    }
    int period = 0;
    bool active = false;

  private:
    std::function<void()> tick_;
  };
  EnsureApplication();
  RegisterStreamClasses();
  FakeClock time;
  TDesign design;
  TPlatine board;
  BindBoardToDesign(board, design);
  TReadOptions options;
  options.Design = &design;
  OpenProjectFile(QDir(ExamplesDir).filePath("Schreiber.prj"), board, options);
  ASSERT_EQ(design.Elements().size(), 1u);
  auto& recorder = *static_cast<TFPGraf*>(design.Elements().front());
  auto owned = std::make_unique<ManualClock>();
  ManualClock& clock = *owned;
  recorder.SetSampleClock(std::move(owned));
  board.StartSimulation();
  design.Reset();
  for (int k = 0; k < 40; ++k)
    board.SimulationStep();
  ASSERT_TRUE(clock.active) << "the power-on reset started the recording";
  EXPECT_EQ(clock.period, 20);
  constexpr int Samples = 200;
  for (int k = 0; k < Samples; ++k) {
    time.Advance(0.02);
    board.SimulationStep();
    clock.Tick();
  }
  ASSERT_EQ(recorder.Channel(0).size(), size_t(Samples));
  ASSERT_EQ(recorder.Channel(1).size(), size_t(Samples));
  for (int k = 0; k < Samples; ++k) {
    const double t = 0.02 * (k + 1);
    EXPECT_NEAR(recorder.Channel(0)[size_t(k)].y, 5 * std::sin(std::numbers::pi * t), 1e-6) << k;
    EXPECT_DOUBLE_EQ(recorder.Channel(0)[size_t(k)].t, 0.02 * k);
  }
  const auto [low, high] = std::minmax_element(recorder.Channel(1).begin(), recorder.Channel(1).end(),
                                               [](const TSample& a, const TSample& b) { return a.y < b.y; });
  EXPECT_NEAR(low->y, -5, 0.2);
  EXPECT_NEAR(high->y, 5, 0.2);
  // The view follows every fifth sample from the first: last at the 196th.
  EXPECT_NEAR(double(recorder.Graf().Raster()->x1), 0.02 * 195, 1e-9);
  board.StopSimulation();
  EXPECT_FALSE(clock.active);
  board.Clear();
}

} // namespace

// Arithmetic, converters, integrator and differentiator on a fake performance
// counter, the other analog blocks, their dialogs and the records of every
// time and analog type.
#include "fake_clock.h"
#include "logic_fixture.h"

#include "components/bt_analog.h"
#include "components/bt_calc.h"
#include "components/bt_clocks.h"
#include "components/bt_timers.h"
#include "controls/ctlspinedit.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

// Entries equal to Open make AnalogInputs::Apply leave that input's cell null, so the block sees
// the pin as unconnected rather than as a value.
constexpr Extended Open = NAN; // an unconnected input

// Analog inputs driven through the input cells; NaN leaves one open.
class AnalogInputs {
public:
  // The values are moved into cells_ first, so the pointers put into InputCells point into storage
  // this object owns. They stay valid only until the next Apply replaces cells_, so the object
  // must outlive every Calculate that reads them. InputCells needs at least as many slots as there
  // are values.
  void Apply(TIOBauteil& c, std::vector<Extended> values) {
    cells_ = std::move(values);
    for (size_t i = 0; i < cells_.size(); ++i)
      c.InputCells[i] = std::isnan(cells_[i]) ? nullptr : &cells_[i];
  }

private:
  // Backing store for the input cells. Each Apply reassigns it, which leaves the previous call's
  // pointers dangling.
  std::vector<Extended> cells_;
};

// The component is built by type name and downcast with static_cast, with no check. The caller
// must name a type whose class really is a T.
template <class T> std::unique_ptr<T> Make(const char* type) {
  auto c = MakeComponent(QLatin1String(type));
  return std::unique_ptr<T>(static_cast<T*>(c.release()));
}

// One step of a type: inputs (LogicHigh/LogicLow for logic inputs) and the output cells afterwards.
struct TAnalogCase {
  const char* type;
  // Pin count to set when it differs from the type's default, e.g. four inputs for the second
  // TBTSub case.
  int inputs;
  // out is compared as a whole vector against OutputCells, so a case also fixes the number of
  // outputs.
  std::vector<Extended> in, out;
};

TEST(Analog, BlocksComputeTheirOutputsInEveryStep) {
  const Extended H = LogicHigh, L = LogicLow;
  // Worked cases: TBTSub gives 10 - 1 - 2 - 3 = 4. TBTMul gives 2 * -3 * 0.5 = -3. Any division by
  // zero gives 1e12, even with -5 / -0 and with a later divisor (5 / 0 / 2). The comparator sets
  // its first output for less (-1 < 1), its second for equal and its third against an open input.
  // A TBTLimiter with a LOW first input passes 100 through, while an open first input limits to 10
  // as HIGH does.
  const TAnalogCase cases[] = {
      {"TBTAdd", 3, {1.5L, -4.0L, 10.0L}, {7.5L}},
      {"TBTSub", 2, {3.0L, Open}, {3.0L}},
      {"TBTSub", 4, {10.0L, 1.0L, 2.0L, 3.0L}, {4.0L}},
      {"TBTMul", 3, {2.0L, -3.0L, 0.5L}, {-3.0L}},
      {"TBTDiv", 2, {7.0L, 2.0L}, {3.5L}},
      {"TBTDiv", 3, {5.0L, 0.0L, 2.0L}, {1e12L}},
      {"TBTDiv", 2, {-5.0L, -0.0L}, {1e12L}},
      {"TBTDiv", 2, {0.0L, 5.0L}, {0.0L}},
      {"TBTTrigger", 1, {0.0L}, {L}}, // strictly above the threshold 0
      {"TBTTrigger", 1, {0.001L}, {H}},
      {"TBTAnalogVgl", 2, {1.0L, 1.0L}, {L, H, L}},
      {"TBTAnalogVgl", 2, {-1.0L, 1.0L}, {H, L, L}},
      {"TBTAnalogVgl", 2, {2.0L, Open}, {L, L, H}},
      {"TBTRelais", 3, {1.0L, 2.0L, L}, {1.0L}},
      {"TBTRelais", 3, {1.0L, 2.0L, Open}, {2.0L}},
      {"TBTRelais_2", 2, {3.0L, L}, {0.0L, 3.0L}},
      {"TBTRelais_2", 2, {3.0L, H}, {3.0L, 0.0L}},
      {"TBTVerstaerker", 3, {2.0L, 3.0L, -1.0L}, {5.0L}},
      {"TBTVerstaerker", 3, {1.0L, 1e15L, Open}, {1e12L}},
      {"TBTVerstaerker", 3, {1e25L, -1e25L, 0.0L}, {-1e20L}},
      {"TBTLimiter", 4, {L, 100.0L, 10.0L, 0.0L}, {L, L, 100.0L}},
      {"TBTLimiter", 4, {Open, 100.0L, 10.0L, 0.0L}, {L, H, 10.0L}},
      {"TBTLimiter", 4, {H, -3.0L, 10.0L, -2.0L}, {H, L, -2.0L}},
      {"TBTLimiter", 4, {H, 5.0L, 1.0L, 8.0L}, {H, H, 8.0L}}, // LiH below LiL: LiL wins
  };
  AnalogInputs inputs;
  for (const TAnalogCase& k : cases) {
    auto c = MakeComponent(QLatin1String(k.type));
    // SetInputCount is called only when the count differs from what the type was created with.
    if (c->InputCount != k.inputs) c->SetInputCount(k.inputs);
    // Inputs are applied after Reset and before a single Calculate, so each case checks exactly
    // one step from the reset state.
    c->Reset();
    inputs.Apply(*c, k.in);
    c->Calculate();
    // The type and first input are streamed so a failing row among same-type cases can be told
    // apart.
    EXPECT_EQ(c->OutputCells, k.out) << k.type << " " << double(k.in[0]);
  }
}

TEST(Analog, SampleAndHoldKeepsTheValueOfTheLastHighHold) {
  auto c = MakeComponent(QStringLiteral("TBTSample"));
  AnalogInputs inputs;
  c->Reset();
  // An open hold input lets the output follow the input (1 gives 1). While hold is LOW the output
  // stays at 2 through inputs 3 and 4, and the next HIGH takes 5.
  const std::vector<std::pair<std::vector<Extended>, Extended>> steps = {{{1.0L, Open}, 1.0L},
                                                                         {{2.0L, LogicHigh}, 2.0L},
                                                                         {{3.0L, LogicLow}, 2.0L},
                                                                         {{4.0L, LogicLow}, 2.0L},
                                                                         {{5.0L, LogicHigh}, 5.0L}};
  for (const auto& [in, out] : steps) {
    inputs.Apply(*c, in);
    c->Calculate();
    EXPECT_EQ(c->OutputCells[0], out) << double(in[0]);
  }
  // Reset drops the held value and drives 0.
  c->Reset();
  EXPECT_EQ(c->OutputCells[0], 0.0L);
}

TEST(Analog, FixedValueIsDrivenFromTheStart) {
  auto c = Make<TBTFest>("TBTFest");
  c->Value = -2.25L;
  // The hand-set 1.0 survives Calculate, which shows that Calculate never writes the output. Only
  // Reset puts Value on it.
  c->OutputCells[0] = 1.0L;
  c->Calculate();
  EXPECT_EQ(c->OutputCells[0], 1.0L);
  c->Reset();
  EXPECT_EQ(c->OutputCells[0], -2.25L);
}

// Outputs "D7".."D0" most significant first: the code as a binary string.
std::string Code(const TIOBauteil& c) { return OutputLevels(c); }

TEST(Converters, AnalogToDigitalLimitsAndRounds) {
  auto c = Make<TBTADC>("TBTADC");
  struct Case {
    Extended min, max, in;
    const char* code;
  };
  // Worked codes: 127.5 and 126.5 on 0..255 round half to even, to 128 and 126. 0 on -1..1 maps to
  // 127.5, which is computed just below the half and gives 127. An equal or reversed range yields
  // code 0.
  const Case cases[] = {
      {0, 5, 5.0L, "11111111"},     {0, 5, 6.0L, "11111111"},     {0, 5, -1.0L, "00000000"},
      {0, 255, 127.5L, "10000000"}, {0, 255, 126.5L, "01111110"}, // halves to even
      {0, 5, Open, "00000000"},     {-1, 1, 0.0L, "01111111"},    // 127.49999...
      {5, 5, 3.0L, "00000000"},                                   // no range: 0, never a division by zero
      {5, 1, 3.0L, "00000000"},
  };
  AnalogInputs inputs;
  for (const Case& k : cases) {
    c->Min = k.min;
    c->Max = k.max;
    c->Reset();
    inputs.Apply(*c, {k.in});
    c->Calculate();
    EXPECT_EQ(Code(*c), k.code) << double(k.min) << ".." << double(k.max) << " " << double(k.in);
  }
  // With 2 bits, 3.4 on 0..5 maps to 3.4 / 5 * 3 = 2.04, which rounds to 2, code "10". The first
  // output is then named D1, the most significant bit.
  c->SetBits(2);
  c->Min = 0;
  c->Max = 5;
  c->Reset();
  inputs.Apply(*c, {3.4L});
  c->Calculate();
  EXPECT_EQ(Code(*c), "10");
  EXPECT_EQ(c->Outputs[0].Name, QStringLiteral("D1"));
}

TEST(Converters, DigitalToAnalogAddsTheStepsOfTheHighInputs) {
  auto c = Make<TBTDAC>("TBTDAC");
  DrivenInputs inputs;
  c->Reset();
  inputs.Apply(*c, "10000001"); // D0 and D7
  c->Calculate();
  // Inputs D0 and D7 give 1 + 128 = 129 steps, each 1/255 of the default 0..5 range.
  EXPECT_EQ(c->OutputCells[0], 129 * (5.0L / 255));
  EXPECT_EQ(c->Inputs[7].Name, QStringLiteral("D7"));
  c->Min = -1;
  c->Max = 1;
  c->Reset();
  inputs.Apply(*c, "00000000");
  c->Calculate();
  // With all inputs LOW the output is Min, here -1.
  EXPECT_EQ(c->OutputCells[0], -1.0L);
  c->Max = -1;
  c->Reset();
  inputs.Apply(*c, "11111111");
  c->Calculate();
  // With Min equal to Max the output is 0 even with every input HIGH.
  EXPECT_EQ(c->OutputCells[0], 0.0L);
}

TEST(Converters, InfoTextShowsRangeAndCodes) {
  LanguageScope german(0);
  TPlatine board;
  auto made = Make<TBTConverter>("TBTADC");
  TBTConverter& c = *made;
  // The component is added to a board so that it gets its number, the "1" in "ADC 1".
  board.AddObject(std::move(made));
  c.Min = -2.5L;
  c.SetBits(12);
  // Max keeps its default 5. With 12 bits the codes run from 0 to 4095, shown as 0000h ... 0FFFh.
  EXPECT_EQ(c.GetInfoText(), QStringLiteral("ADC 1\rA/D-Wandler\r-2.5 ... 5\r0000h ... 0FFFh"));
}

class AnalogDialogs : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  // The handlers are cleared because the test lambdas capture locals by reference and must not be
  // called after the test ends.
  void TearDown() override {
    SetShowModalHandler(nullptr);
    SetMessageDlgHandler(nullptr);
  }
};

// The numbers are shown and read with '.'; OK with Max not above Min is
// refused with a message and the dialog stays open.
TEST_F(AnalogDialogs, ConverterDialogRequiresMaxAboveMin) {
  LanguageScope english(1);
  auto c = Make<TBTConverter>("TBTDAC");
  QStringList messages;
  SetMessageDlgHandler([&](const TMessageRequest& r) {
    messages << r.Text;
    return int(mrOk);
  });
  struct Case {
    const char* min;
    const char* max;
    int bits;
    bool taken;
  };
  // The first two cases are refused (Max equal to Min, Max below Min). The third writes "2,25",
  // which is read as 2.25, so a comma is accepted on input as well.
  const Case cases[] = {{"1.5", "1.5", 4, false}, {"3", "-3", 4, false}, {"-0.5", "2,25", 12, true}};
  for (const Case& k : cases) {
    messages.clear();
    QString shownMin, shownMax, title;
    SetShowModalHandler([&](QDialog& d) {
      title = d.windowTitle();
      auto* min = d.findChild<QLineEdit*>(QStringLiteral("Min"));
      auto* max = d.findChild<QLineEdit*>(QStringLiteral("Max"));
      shownMin = min->text();
      shownMax = max->text();
      min->setText(QLatin1String(k.min));
      max->setText(QLatin1String(k.max));
      d.findChild<TCtlSpinEdit*>(QStringLiteral("AusgangsAnz"))->setText(QString::number(k.bits));
      // OK is clicked on the dialog itself rather than mrOk being returned, so the dialog's own
      // check decides whether the values are taken.
      d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
      return d.result();
    });
    // The values from before the call are kept so that a refused case can be shown to change
    // nothing.
    const Extended min = c->Min, max = c->Max;
    c->EditProperties();
    EXPECT_EQ(title, QStringLiteral("Converter"));
    EXPECT_EQ(messages.size(), k.taken ? 0 : 1) << k.min << " " << k.max;
    if (k.taken) {
      // The refused cases before this one left the defaults, so the dialog still shows 0 and 5.
      EXPECT_EQ(shownMin, QStringLiteral("0"));
      EXPECT_EQ(shownMax, QStringLiteral("5"));
      EXPECT_EQ(c->Min, -0.5L);
      EXPECT_EQ(c->Max, 2.25L);
      EXPECT_EQ(c->InputCount, k.bits);
    } else {
      EXPECT_EQ(c->Min, min);
      EXPECT_EQ(c->Max, max);
      // A refused dialog also drops the typed bit count, so the TBTDAC keeps 8 inputs.
      EXPECT_EQ(c->InputCount, 8);
    }
  }
}

TEST_F(AnalogDialogs, TimebaseListInBothLanguages) {
  struct Case {
    uint8_t language;
    std::vector<QString> items; // at 0, 1, 9, 10, 11, 14, 15, 16, 20
  };
  const Case cases[] = {
      {0,
       {"Maximum", "1 ms", "500 ms", "1 Sekunde", "2 Sekunden", "30 Sekunden", "1 Minute", "2 Minuten",
        "30 Minuten"}},
      {1,
       {"Maximum", "1 ms", "500 ms", "1 Second", "2 Seconds", "30 Seconds", "1 Minute", "2 Minutes",
        "30 Minutes"}},
  };
  for (const Case& k : cases) {
    LanguageScope scope(k.language);
    auto c = Make<TBTTimebased>("TBTIntegrierer");
    std::vector<QString> items;
    int count = 0, shown = -1;
    QString title;
    SetShowModalHandler([&](QDialog& d) {
      title = d.windowTitle();
      auto* combo = d.findChild<QComboBox*>(QStringLiteral("CB_Timebase"));
      count = combo->count();
      shown = combo->currentIndex();
      for (int i : {0, 1, 9, 10, 11, 14, 15, 16, 20})
        items.push_back(combo->itemText(i));
      // Choosing entry 12 must store TimebaseIndex 12 together with Timebase 5.0 seconds.
      combo->setCurrentIndex(12);
      return int(mrOk);
    });
    c->EditProperties();
    EXPECT_EQ(title, k.language ? QStringLiteral("Timebase") : QStringLiteral("Zeitbasis"));
    EXPECT_EQ(count, 21);
    // A new integrator shows entry 0, "Maximum".
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(items, k.items);
    EXPECT_EQ(c->TimebaseIndex, 12);
    EXPECT_EQ(c->Timebase, 5.0);
  }
}

TEST_F(AnalogDialogs, FixedValueAndThresholdReadWithAPoint) {
  LanguageScope german(0);
  struct Case {
    const char* type;
    const char* title;
  };
  for (const Case& k : {Case{"TBTFest", "Festwert"}, Case{"TBTTrigger", "Triggergrenze"}}) {
    auto c = Make<TBTValued>(k.type);
    c->Value = 1.25L;
    QString title, shown;
    SetShowModalHandler([&](QDialog& d) {
      title = d.windowTitle();
      auto* edit = d.findChildren<QLineEdit*>().front();
      shown = edit->text();
      edit->setText(QStringLiteral("-3.5"));
      return int(mrOk);
    });
    c->EditProperties();
    EXPECT_EQ(title, QLatin1String(k.title));
    // Both languages show the value with a point, and "-3.5" is read back.
    EXPECT_EQ(shown, QStringLiteral("1.25"));
    EXPECT_EQ(c->Value, -3.5L);
  }
  LanguageScope english(1);
  auto c = Make<TBTValued>("TBTTrigger");
  QString title;
  SetShowModalHandler([&](QDialog& d) {
    title = d.windowTitle();
    return int(mrCancel);
  });
  c->EditProperties();
  EXPECT_EQ(title, QStringLiteral("Treshold"));
  // Cancel leaves the new trigger at its default value 0.
  EXPECT_EQ(c->Value, 0.0L);
}

// Steps of dt seconds with "E" and "/RST" as given; returns "A" after the last.
Extended Steps(TIOBauteil& c, FakeClock& clock, int steps, double dt, Extended e, Extended rst = Open) {
  // The inputs are made fresh for each call, so the cells live only for this call's steps. The
  // clock advances before every Calculate, so each step sees dt seconds pass.
  AnalogInputs inputs;
  inputs.Apply(c, {e, rst});
  for (int k = 0; k < steps; ++k) {
    clock.Advance(dt);
    c.Calculate();
  }
  return c.OutputCells[0];
}

TEST(Integrator, OneSecondOfOneGivesOneAtAnyStepRate) {
  FakeClock clock;
  auto c = Make<TBTTimebased>("TBTIntegrierer");
  // Index 0 with Timebase -1 runs continuously. Index 10 with Timebase 1 adds once per 1 s period.
  for (int index : {0, 10}) { // continuous, 1 s
    c->TimebaseIndex = int16_t(index);
    c->Timebase = index ? 1.0 : -1.0;
    for (int rate : {10, 10000}) {
      c->Reset();
      // Continuously, ten steps of 0.1 s at E = 1 add up to 1. With the 1 s period, the tenth step
      // completes the period and adds 1 * 1.
      EXPECT_NEAR(double(Steps(*c, clock, rate, 1.0 / rate, 1.0L)), 1.0, 1e-9) << index << " at " << rate;
    }
  }
}

TEST(Integrator, PeriodsAddTimesEOncePerPeriod) {
  FakeClock clock;
  auto c = Make<TBTTimebased>("TBTIntegrierer");
  c->Timebase = 0.5;
  c->Reset();
  // With Timebase 0.5 and steps of 0.1 s, nothing is added until the fifth step. That step adds E
  // * 0.5 = 1, and the tenth adds 4 * 0.5 = 2, giving 3.
  EXPECT_EQ(Steps(*c, clock, 4, 0.1, 2.0L), 0.0L);
  EXPECT_EQ(Steps(*c, clock, 1, 0.1, 2.0L), 1.0L);
  EXPECT_EQ(Steps(*c, clock, 4, 0.1, 2.0L), 1.0L);
  EXPECT_EQ(Steps(*c, clock, 1, 0.1, 4.0L), 3.0L);
  // 1000 periods and more: the count starts again without a slip.
  EXPECT_NEAR(double(Steps(*c, clock, 20000, 0.1, 1.0L)), 3.0 + 4000 * 0.5, 1e-9);
}

// While "/RST" is LOW the output is 0 and the time spent there is not added later.
TEST(Integrator, LeavingResetDoesNotJump) {
  // Both the continuous mode (-1) and a 0.1 s period are checked.
  FakeClock clock;
  auto c = Make<TBTTimebased>("TBTIntegrierer");
  for (double timebase : {-1.0, 0.1}) {
    c->Timebase = timebase;
    c->Reset();
    EXPECT_NEAR(double(Steps(*c, clock, 10, 0.1, 1.0L)), 1.0, 1e-9) << timebase;
    EXPECT_EQ(Steps(*c, clock, 50, 0.1, 1.0L, LogicLow), 0.0L) << timebase;
    // Only the 0.1 s after /RST goes HIGH counts, not the 5 s spent in reset, so the output is 0.1
    // rather than 5.1.
    EXPECT_NEAR(double(Steps(*c, clock, 1, 0.1, 1.0L, LogicHigh)), 0.1, 1e-9) << timebase;
    EXPECT_NEAR(double(Steps(*c, clock, 9, 0.1, 1.0L, LogicHigh)), 1.0, 1e-9) << timebase;
  }
}

TEST(Differentiator, SlopeOverAStepOrAPeriod) {
  FakeClock clock;
  auto c = Make<TBTTimebased>("TBTDifferenzierer");
  c->Reset();
  AnalogInputs inputs;
  for (int k = 1; k <= 5; ++k) { // E = 3t
    clock.Advance(0.01);
    inputs.Apply(*c, {3.0L * k * 0.01L, Open});
    c->Calculate();
  }
  // E rises by 0.03 every 0.01 s, so the slope over a step is 3.
  EXPECT_NEAR(double(c->OutputCells[0]), 3.0, 1e-9);
  EXPECT_EQ(Steps(*c, clock, 1, 0.0, 7.0L), c->OutputCells[0]) << "no time passed: A stays";
  EXPECT_EQ(Steps(*c, clock, 1, 0.1, 7.0L, LogicLow), 0.0L);
  c->Timebase = 1.0;
  c->Reset();
  // With a 1 s period the output changes only when a period completes. It gives (2 - 0) / 1 = 2 at
  // the tenth step, then (2.5 - 2) / 1 = 0.5 over the next period.
  EXPECT_EQ(Steps(*c, clock, 9, 0.1, 2.0L), 0.0L);
  EXPECT_EQ(Steps(*c, clock, 1, 0.1, 2.0L), 2.0L);
  EXPECT_EQ(Steps(*c, clock, 10, 0.1, 2.5L), 0.5L);
}

// The fields of every time and analog type beyond its base record, set away
// from their defaults.
void SetParameters(TIOBauteil& c, int k) {
  // The casts are not exclusive, so a type matching several classes gets every field that applies.
  // k makes the values differ from record to record.
  if (auto* t = dynamic_cast<TBTTaktgeber*>(&c)) t->HalfPeriod = 17 + k;
  if (auto* t = dynamic_cast<TBTHiTakt*>(&c)) t->Frequency = 333;
  if (auto* t = dynamic_cast<TBTMonoFlop*>(&c)) t->Duration = 250;
  if (auto* t = dynamic_cast<TBTOnOffDelay*>(&c)) t->OnDelay = 3, t->OffDelay = 9000;
  if (auto* t = dynamic_cast<TBTVerzoegerung*>(&c)) t->Delay = 7;
  // 2 + k % 15 keeps the input count in 2..16. A record with 17 inputs is refused further down.
  if (auto* t = dynamic_cast<TBTArithmetic*>(&c)) t->SetInputCount(2 + k % 15);
  // 3 + k % 14 keeps the bit count in 3..16.
  if (auto* t = dynamic_cast<TBTConverter*>(&c)) t->Min = -1.1L, t->Max = 1e-3L, t->SetBits(3 + k % 14);
  if (auto* t = dynamic_cast<TBTTimebased*>(&c)) t->TimebaseIndex = 13, t->Timebase = 10.0;
  if (auto* t = dynamic_cast<TBTValued*>(&c)) t->Value = -0.1L;
}

// The list is shared by the round-trip test and the drawing test.
const char* const TimeAndAnalogTypes[] = {
    "TBTTaktgeber", "TBTHiTakt",     "TBTTaktgeber_ES", "TBTVCO",
    "TBTMonoFlop",  "TBTOnOffDelay", "TBTVerzoegerung", "TBTPowerOnReset",
    "TBTAdd",       "TBTSub",        "TBTMul",          "TBTDiv",
    "TBTADC",       "TBTDAC",        "TBTIntegrierer",  "TBTDifferenzierer",
    "TBTFest",      "TBTTrigger",    "TBTAnalogVgl",    "TBTSample",
    "TBTRelais",    "TBTRelais_2",   "TBTVerstaerker",  "TBTLimiter"};

TEST(TimeAndAnalogRecords, RoundTripByteForByte) {
  TPlatine board;
  int k = 0;
  for (const char* type : TimeAndAnalogTypes) {
    auto made = MakeComponent(QLatin1String(type));
    TIOBauteil& c = *made;
    board.AddObject(std::move(made));
    // The components are laid out six per row, e.g. k = 7 moves by (400, 800).
    c.MoveBy({(k % 6) * 400, (k / 6) * 800});
    c.SetMirrored(k % 2 == 1);
    SetParameters(c, k);
    // The guard skips types without inputs, where back() would be called on an empty vector.
    if (c.InputCount) c.InputInverted.back() = 1;
    c.OutputInverted[0] = 1;
    ++k;
  }
  const QByteArray first = SaveBoard(board);
  TPlatine copy;
  LoadBoard(copy, first);
  // The count is asserted first so that a load that dropped objects stops before the byte
  // comparison.
  ASSERT_EQ(copy.Count(), board.Count());
  // The records are compared as hex so that a mismatch prints a readable difference.
  EXPECT_EQ(SaveBoard(copy).toHex(), first.toHex());
}

// Record of an integrator as a version-2 file holds it: the base record
// without inversion flags, then time base and index.
TEST(TimeAndAnalogRecords, OldTimebaseIndexMovesUpBySeven) {
  RegisterComponentClasses();
  TMemoryStream stream;
  TWriter w(stream);
  w.WriteInteger(1);
  w.WriteString(QStringLiteral("TBTIntegrierer"));
  for (int v : {0, 300, 300, 2, 1})
    w.WriteInteger(v);
  w.WriteBoolean(false);
  // The stored timebase is 0.005, which the 48-bit real format cannot hold exactly, hence the
  // tolerance below.
  w.WriteRawReal48(0.005);
  // The old index 3 must load as 10.
  w.WriteRawInt16(3);
  w.WriteBoolean(false); // no front-panel element
  TPlatine board;
  LoadBoard(board, stream.Data(), 2);
  // The loaded integrator is the last object on the board.
  auto& c = dynamic_cast<TBTTimebased&>(*board.Object(board.Count() - 1));
  EXPECT_EQ(c.TimebaseIndex, 10);
  EXPECT_NEAR(c.Timebase, 0.005, 1e-13);
}

TEST(TimeAndAnalogRecords, PinCountsTheTypeCannotHaveAreRefused) {
  RegisterComponentClasses();
  struct Case {
    const char* type;
    int inputs, outputs;
    const char* message;
  };
  // The TBTADC takes one input and at most 16 outputs, so both 17 outputs and 2 inputs are
  // refused.
  const Case cases[] = {
      {"TBTAdd", 17, 1, "TBTAdd: the record has 17 input(s)"},
      {"TBTADC", 1, 17,
       "TBTADC: the record has 1 input(s) and 17 output(s); the type takes 1 input(s) and 16"},
      {"TBTADC", 2, 8, "the record has 2 input(s) and 8 output(s)"},
      {"TBTDAC", 1, 1, "TBTDAC: the record has 1 input(s)"},
      {"TBTLimiter", 4, 1, "TBTLimiter: the record has 4 input(s) and 1 output(s)"},
      {"TBTTaktgeber", 1, 1, "TBTTaktgeber: the record has 1 input(s)"},
  };
  for (const Case& k : cases)
    ExpectRecordRefused(k.type, k.inputs, k.outputs, k.message);
}

TEST(TimeAndAnalogTypes, PrefixAndCaptionInTheLanguageOfCreation) {
  struct Case {
    const char* type;
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {"TBTTaktgeber_ES", "G 1\rTakt, einstellbar\r0,1s...1000s", "G 1\rPulse, adjustable\r0,1s...1000s"},
      {"TBTMonoFlop", "MF 1\rMonoFlop\r50 ms", "MF 1\rMono-flop\r50 ms"},
      {"TBTOnOffDelay", "DLY 1\rSchaltverzögerung", "DLY 1\rSwitch delay"},
      {"TBTSub", "SUB 1\rSubtrahierer", "SUB 1\rSubtraction"},
      {"TBTIntegrierer", "INT 1\rIntegrierer", "INT 1\rIntegral"},
      {"TBTFest", "FW 1\rFestwert\r= 0", "FV 1\rFixed value\r= 0"},
      {"TBTTrigger", "TRG 1\rTrigger\r= 0", "TRG 1\rTrigger\r= 0"},
      {"TBTAnalogVgl", "AVG 1\rAnalog-\rVergleicher", "ACP 1\rAnalogue\rcomparator"},
      {"TBTSample", "S&H 1\rSample & Hold", "S&H 1\rSample & Hold"},
      {"TBTRelais_2", "REL 1\rRelais\r2 Ausgänge", "REL 1\rRelay\r2 Outputs"},
      {"TBTVerstaerker", "AMP 1\rVerstärker", "AMP 1\rAmplifier"},
      {"TBTLimiter", "LIM 1\rBegrenzer\rLimiter", "LIM 1\rLimiter"},
  };
  // The caption depends on the language active when the component is made, e.g. "FW 1" in German
  // and "FV 1" in English for TBTFest.
  for (uint8_t language : {0, 1}) {
    LanguageScope scope(language);
    for (const Case& c : cases)
      EXPECT_EQ(NewComponentInfo(MakeComponent(QLatin1String(c.type))),
                QString::fromUtf8(language ? c.english : c.german));
  }
}

// Every type draws something of its own inside the body.
TEST(TimeAndAnalogTypes, SymbolsDrawInsideTheBody) {
  const QRgb black = qRgb(0, 0, 0);
  for (const char* type : TimeAndAnalogTypes) {
    auto c = MakeComponent(QLatin1String(type));
    // MoveBy takes a delta, so this places the component at (200, 60) whatever its start position.
    c->MoveBy({200 - c->X, 60 - c->Y});
    const QImage image = Render(*c, {700, 1000});
    const TRect& body = c->Body;
    // The body is shrunk by 12 on each side so that pixels of the outline itself are not counted.
    const TRect inner{body.Left + 12, body.Top + 12, body.Right - 12, body.Bottom - 12};
    EXPECT_GT(CountPixels(image, inner, black), 10) << type;
  }
}

} // namespace

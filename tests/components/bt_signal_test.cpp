// The formula component, the averager, the correction table and the signal and
// random generators: their steps, records, texts and dialogs.
#include "logic_fixture.h"

#include "components/bt_averaging.h"
#include "components/bt_formel.h"
#include "components/bt_generators.h"
#include "components/formula.h"
#include "controls/ctlspinedit.h"
#include "core/globals.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <functional>

namespace {

// The object MakeComponent made is released and recast, so the caller must name the type it asked
// for.
template <class T> std::unique_ptr<T> Make(const char* type) {
  auto c = MakeComponent(QLatin1String(type));
  return std::unique_ptr<T>(static_cast<T*>(c.release()));
}

// Analog input values as the board would deliver them.
class AnalogInputs {
public:
  // The values live in cells_ and each input points at its own; the next Apply replaces them, so
  // every call sets all the pointers again.
  void Apply(TIOBauteil& c, std::vector<Extended> values) {
    cells_ = std::move(values);
    for (size_t i = 0; i < cells_.size(); ++i)
      c.InputCells[i] = &cells_[i];
  }

private:
  std::vector<Extended> cells_;
};

// Installs itself for its lifetime; the counter is in microseconds and starts at 5 s rather than
// 0.
class FakeClock final : public TClock {
public:
  FakeClock() { SetClock(this); }
  ~FakeClock() override { SetClock(nullptr); }
  int64_t Counter() override { return now; }
  int64_t Frequency() override { return 1'000'000; }
  // Seconds are rounded to whole microseconds: 0.25 s adds 250000.
  void Advance(double seconds) { now += int64_t(std::llround(seconds * 1e6)); }
  int64_t now = 5'000'000;
};

// Answers every modal dialog with `answer`, which may fill and press it.
class ModalScope {
public:
  explicit ModalScope(std::function<int(QDialog&)> answer) {
    EnsureApplication();
    SetShowModalHandler(std::move(answer));
  }
  // Clears the message handler too, since tests set one inside the scope.
  ~ModalScope() {
    SetShowModalHandler(nullptr);
    SetMessageDlgHandler(nullptr);
  }
};

// Presses OK the way the button does; the result stays 0 when the dialog refused to close.
int PressOk(QDialog& d) {
  d.done(mrOk);
  return d.result();
}

template <class W> W* Child(QDialog& d, const char* name) {
  W* w = d.findChild<W*>(QLatin1String(name));
  // A missing child is a non-fatal failure, and null is still returned.
  EXPECT_NE(w, nullptr) << name;
  return w;
}

template <class T> T* Find(TPlatine& board, const char* type) {
  for (const auto& object : board.Objects)
    if (QLatin1String(object->ClassName()) == QLatin1String(type)) return static_cast<T*>(object.get());
  ADD_FAILURE() << "no " << type;
  return nullptr;
}

QByteArray RoundTrip(const QByteArray& saved) {
  TPlatine copy;
  LoadBoard(copy, saved);
  return SaveBoard(copy);
}

TEST(Formel, SubstitutesInputsKeepingTheirSigns) {
  struct Case {
    const char* formula;
    int inputs;
    std::vector<Extended> values;
    Extended out;
  };
  // "-E0" keeps the sign of the input: -2 gives 2. "2E1" is the number 20, not 2 times E1, so with
  // E1 = 1 the result is 21. E10 is read whole, not as E1 and a 0; E5 beyond three inputs counts
  // as 0; 1/0 and the empty formula give 0.
  const Case cases[] = {
      {"E0^2", 1, {-3}, 9},
      {"1+E0^2", 1, {-3}, 10},
      {"-E0", 1, {-2}, 2},
      {"-E0", 1, {2}, -2},
      {"E0*E1", 2, {-2, -3}, 6},
      {"2E1+E1", 2, {0, 1}, 21},
      {"E10+E1", 11, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 10}, 11},
      {"E0+E5", 3, {1, 2, 3}, 1},
      {"1/E0", 1, {0}, 0},
      {"E0+1.5", 1, {2}, 3.5},
      {"", 1, {4}, 0},
  };
  for (const Case& c : cases) {
    auto formel = Make<TBTFormel>("TBTFormel");
    formel->SetInputCount(c.inputs);
    formel->SetFormula(QLatin1String(c.formula));
    formel->Reset();
    AnalogInputs in;
    in.Apply(*formel, c.values);
    formel->Calculate();
    EXPECT_DOUBLE_EQ(double(formel->OutputCells[0]), double(c.out)) << c.formula;
  }
}

// Unchanged inputs leave the output alone until a reset, after which the first step computes again.
TEST(Formel, EvaluatesOnlyWhenTheSubstitutedTextChanges) {
  auto formel = Make<TBTFormel>("TBTFormel");
  formel->SetFormula(QStringLiteral("E0*2"));
  AnalogInputs in;
  in.Apply(*formel, {3});
  formel->Reset();
  formel->Calculate();
  // With 3 on E0 the first step after Reset evaluates: 6.
  EXPECT_EQ(formel->OutputCells[0], 6.0L);
  // The output is overwritten by hand; an unchanged input must not evaluate again, so the 1 stays.
  formel->OutputCells[0] = 1.0L;
  formel->Calculate();
  EXPECT_EQ(formel->OutputCells[0], 1.0L);
  in.Apply(*formel, {4});
  formel->Calculate();
  EXPECT_EQ(formel->OutputCells[0], 8.0L);
  formel->Reset();
  // Reset clears the output and makes the next step evaluate even with the same input.
  EXPECT_EQ(formel->OutputCells[0], 0.0L);
  formel->Calculate();
  EXPECT_EQ(formel->OutputCells[0], 8.0L);
}

TEST(Formel, DialogStoresUpperCaseWithPointAndRefusesABadFormula) {
  auto formel = Make<TBTFormel>("TBTFormel");
  QString caption, message;
  {
    ModalScope modal([&](QDialog& d) {
      Child<TCtlSpinEdit>(d, "EingangsAnz")->SetValue(2);
      // OnChange is run by hand so that the caption read next reflects the two inputs.
      Child<TCtlSpinEdit>(d, "EingangsAnz")->OnChange(nullptr);
      caption = Child<QGroupBox>(d, "FormelBox")->title();
      Child<QLineEdit>(d, "Formel")->setText(QStringLiteral("e0 + 1,5"));
      return PressOk(d);
    });
    formel->EditProperties();
  }
  EXPECT_EQ(caption, QStringLiteral("Formel  (Variablen E0 ... E1)"));
  // The typed e0 is upper-cased and the decimal comma turned into a point.
  EXPECT_EQ(formel->FormelText(), QStringLiteral("E0 + 1.5"));
  EXPECT_EQ(formel->InputCount, 2);
  // A component not on a board shows the number 0.
  EXPECT_EQ(formel->GetInfoText(), QStringLiteral("FRM 0\rFormel\runiversell\rE0 + 1.5"));

  ModalScope modal([&](QDialog& d) {
    Child<QLineEdit>(d, "Formel")->setText(QStringLiteral("(e0+1"));
    return PressOk(d);
  });
  // Set inside the second ModalScope, whose destructor clears it again at the end of the test.
  SetMessageDlgHandler([&](const TMessageRequest& r) {
    message = r.Text;
    return int(mrOk);
  });
  formel->EditProperties();
  // The bad formula is refused with the position of the open bracket, and the stored formula keeps
  // its old text.
  EXPECT_EQ(message, QStringLiteral("Die Klammer an Stelle 1 wird nicht geschlossen."));
  EXPECT_EQ(formel->FormelText(), QStringLiteral("E0 + 1.5"));
}

// The dialog takes what the evaluator takes: blanks anywhere, names it reads as 0.
TEST(Formel, DialogAcceptsWhatTheEvaluatorAccepts) {
  // A blank between a name and its bracket, blanks inside a number, and E3 beyond two inputs are
  // all accepted and stored as typed.
  for (const char* text : {"SIN (0)", "1 000", "E3"}) {
    auto formel = Make<TBTFormel>("TBTFormel");
    bool refused = false;
    ModalScope modal([&](QDialog& d) {
      Child<TCtlSpinEdit>(d, "EingangsAnz")->SetValue(2);
      Child<QLineEdit>(d, "Formel")->setText(QLatin1String(text));
      return PressOk(d);
    });
    SetMessageDlgHandler([&](const TMessageRequest&) {
      refused = true;
      return int(mrOk);
    });
    formel->EditProperties();
    EXPECT_FALSE(refused) << text;
    EXPECT_EQ(formel->FormelText(), QLatin1String(text));
  }
}

TEST(Mittelwert, SamplesOnTicksAndResetRestartsTheCount) {
  auto mean = Make<TBTMittelwert>("TBTMittelwert");
  mean->SetIntervalIndex(0); // 0.1 s: a sample every 2 ticks
  // Two samples make one mean.
  mean->SetSampleCount(2);
  AnalogInputs in;
  in.Apply(*mean, {1});
  mean->Reset();
  mean->Tick(); // first tick: the raw input, and the first sample
  EXPECT_EQ(mean->OutputCells[0], 1.0L);
  in.Apply(*mean, {3});
  mean->Tick();
  EXPECT_EQ(mean->OutputCells[0], 1.0L);
  mean->Tick(); // second sample: the mean of 1 and 3
  EXPECT_EQ(mean->OutputCells[0], 2.0L);
  in.Apply(*mean, {5});
  // Samples fall on ticks 5 and 7; the mean is put out only when both are in, so after tick 6 it
  // still reads 2 and after tick 7 it reads (5 + 5) / 2 = 5.
  for (int k = 0; k < 3; ++k)
    mean->Tick();
  EXPECT_EQ(mean->OutputCells[0], 2.0L);
  mean->Tick(); // 4 ticks later
  EXPECT_EQ(mean->OutputCells[0], 5.0L);

  // A sample taken before a reset is not part of the next run's first mean.
  in.Apply(*mean, {100});
  mean->Tick();
  mean->Tick();
  // The 100 was sampled before this Reset; after it, the samples at ticks 1 and 3 both read 6, so
  // the mean is 6 only if the 100 was dropped.
  mean->Reset();
  in.Apply(*mean, {6});
  mean->Tick();
  mean->Tick();
  mean->Tick();
  EXPECT_EQ(mean->OutputCells[0], 6.0L);
}

TEST(Mittelwert, DialogSetsIntervalAndCount) {
  LanguageScope english(1);
  auto mean = Make<TBTMittelwert>("TBTMittelwert");
  QStringList items;
  ModalScope modal([&](QDialog& d) {
    auto* combo = Child<QComboBox>(d, "CB_Timebase");
    for (int i = 0; i < combo->count(); ++i)
      items << combo->itemText(i);
    // Index 8 is the 60-second interval, as the check below expects.
    combo->setCurrentIndex(8);
    Child<TCtlSpinEdit>(d, "SE_Anzahl")->SetValue(10);
    return PressOk(d);
  });
  mean->EditProperties();
  // The combo box lists every interval, with index 4 reading 2 Seconds.
  EXPECT_EQ(items.size(), MeanIntervalCount);
  EXPECT_EQ(items.value(4), QStringLiteral("2 Seconds"));
  EXPECT_EQ(mean->Interval(), 60.0);
  EXPECT_EQ(mean->IntervalIndex(), 8);
  EXPECT_EQ(mean->SampleCount(), 10);
}

TEST(Korrekturtabelle, InterpolatesAndExtendsTheEndSegments) {
  TKorrekturwerte table;
  table.Items.clear();
  // Pairs are inserted out of order; Lookup works on them sorted by x.
  table.Insert(10, 100);
  table.Insert(0, 0);
  // Inside the range values are interpolated, so 5 gives 50; outside it, the end segment's slope
  // of 10 carries on, so 20 gives 200 and -1 gives -10.
  for (auto [x, y] :
       std::vector<std::pair<Extended, Extended>>{{5, 50}, {20, 200}, {-1, -10}, {0, 0}, {10, 100}})
    EXPECT_EQ(table.Lookup(x), y) << double(x);
  // Equal x values make a step, never a division by zero.
  table.Insert(10, 300);
  table.Insert(20, 400);
  // The table is now (0,0), (10,100), (10,300), (20,400): 9 uses the first segment, 10 takes the
  // first pair at that x, and 15 lies halfway from 300 to 400.
  EXPECT_EQ(table.Lookup(9), 90.0L);
  EXPECT_EQ(table.Lookup(10), 100.0L);
  EXPECT_EQ(table.Lookup(15), 350.0L);
  TKorrekturwerte flat;
  flat.Items = {{1, 2}, {1, 3}};
  // With both pairs at x 1 there is no slope to extend: left of the step gives 2, right of it
  // gives 3.
  EXPECT_EQ(flat.Lookup(0), 2.0L);
  EXPECT_EQ(flat.Lookup(5), 3.0L);
}

// Table dialog: Change keeps the table sorted, Add and Delete follow their enabling rules.
TEST(Korrekturtabelle, DialogEditsAWorkingCopy) {
  auto kt = Make<TBTKorrekturtabelle>("TBTKorrekturtabelle");
  bool addEnabled = true, deleteEnabled = true;
  ModalScope modal([&](QDialog& d) {
    auto* e = Child<QLineEdit>(d, "E_Edit");
    auto* a = Child<QLineEdit>(d, "A_Edit");
    addEnabled = Child<QPushButton>(d, "AddBtn")->isEnabled(); // "0" is the first pair's x
    deleteEnabled = Child<QPushButton>(d, "DeleteBtn")->isEnabled();
    e->clear();
    // keyClicks sends real key presses, unlike setText; Add then stores the pair (5, 7).
    QTest::keyClicks(e, QStringLiteral("5"));
    a->setText(QStringLiteral("7"));
    Child<QPushButton>(d, "AddBtn")->click();
    // Row 0, (0, 0), changed to (9, 1) moves past both others.
    Child<QTableWidget>(d, "Grid")->setCurrentCell(0, 0);
    e->setText(QStringLiteral("9"));
    a->clear();
    QTest::keyClicks(a, QStringLiteral("1"));
    Child<QPushButton>(d, "ChangeBtn")->click();
    return PressOk(d);
  });
  kt->EditProperties();
  EXPECT_FALSE(addEnabled);
  EXPECT_FALSE(deleteEnabled);
  // Rows end sorted by x: 1 and 5 from before, then the changed row at 9.
  ASSERT_EQ(kt->Table.Items.size(), 3u);
  EXPECT_EQ(kt->Table.Items[0].X, 1.0L);
  EXPECT_EQ(kt->Table.Items[1].X, 5.0L);
  EXPECT_EQ(kt->Table.Items[2].X, 9.0L);

  // Cancel discards the added row: the grid had 4, the component keeps 3.
  SetShowModalHandler([](QDialog& d) {
    QTest::keyClicks(Child<QLineEdit>(d, "E_Edit"), QStringLiteral("3"));
    Child<QPushButton>(d, "AddBtn")->click();
    EXPECT_EQ(Child<QTableWidget>(d, "Grid")->rowCount(), 4);
    return int(mrCancel);
  });
  kt->EditProperties();
  EXPECT_EQ(kt->Table.Items.size(), 3u);

  int asked = 0;
  // The first Delete all is answered No and removes nothing; the second, answered Yes, leaves two
  // rows.
  SetMessageDlgHandler([&](const TMessageRequest& r) {
    ++asked;
    EXPECT_EQ(r.Buttons, TMsgButtons::YesNo);
    return int(asked == 1 ? mrNo : mrYes);
  });
  SetShowModalHandler([](QDialog& d) {
    Child<QPushButton>(d, "DeleteAllBtn")->click();
    EXPECT_EQ(Child<QTableWidget>(d, "Grid")->rowCount(), 3);
    Child<QPushButton>(d, "DeleteAllBtn")->click();
    EXPECT_EQ(Child<QTableWidget>(d, "Grid")->rowCount(), 2);
    return PressOk(d);
  });
  kt->EditProperties();
  EXPECT_EQ(asked, 2);
  // After Delete all the table still maps 0.5 to 0.5.
  EXPECT_EQ(kt->Table.Lookup(0.5), 0.5L);
}

TEST(FktGenerator, WavesAtAQuarterPeriodWhateverTheStepTime) {
  FakeClock clock;
  auto gen = Make<TBTFktGenerator>("TBTFktGenerator");
  AnalogInputs in;
  in.Apply(*gen, {1, 5});
  // Each pass resets the generator and steps a quarter of a 1 Hz period; the far step shows the
  // phase is counted from the reset, not from the counter's absolute value.
  for (double step : {0.25, 10.25, 1e6 + 0.25}) {
    gen->Reset();
    clock.Advance(step);
    gen->Calculate();
    const std::vector<double> expected = {2.5, -2.5, 0, 5, 5}; // DWN RUP TRI REC SIN
    for (size_t k = 0; k < expected.size(); ++k)
      EXPECT_NEAR(double(gen->OutputCells[k]), expected[k], 1e-6) << "after " << step << " s, output " << k;
  }
  // Three quarters: the negative half.
  clock.Advance(0.5);
  gen->Calculate();
  // At three quarters of a period the sine and rectangle are at minus the amplitude while the
  // triangle crosses 0.
  EXPECT_NEAR(double(gen->OutputCells[4]), -5, 1e-6);
  EXPECT_NEAR(double(gen->OutputCells[3]), -5, 1e-6);
  EXPECT_NEAR(double(gen->OutputCells[2]), 0, 1e-6);
  // "f" open: 0.001 Hz, a quarter period is 250 s.
  gen->InputCells[0] = nullptr;
  gen->Reset();
  clock.Advance(250);
  gen->Calculate();
  EXPECT_NEAR(double(gen->OutputCells[4]), 5, 1e-6);
}

TEST(Random, DigitalBitsAndAnalogRangeEveryFifthStep) {
  FakeClock clock;
  auto rnd = Make<TBTRandom>("TBTRandom");
  // BitsFor gives the bits that hold 0..to: 255 needs 8, 256 needs 9, and any value of 1 or less
  // needs one.
  for (auto [to, bits] :
       std::vector<std::pair<int, int>>{{255, 8}, {256, 9}, {1, 1}, {0, 1}, {-5, 1}, {3, 2}})
    EXPECT_EQ(TBTRandom::BitsFor(to), bits) << to;
  // Digital with bounds 3 and 0 needs two outputs, named most significant first.
  rnd->SetRange(true, 3, 0);
  ASSERT_EQ(rnd->OutputCount, 2);
  EXPECT_EQ(rnd->Outputs[0].Name, QStringLiteral("B1"));
  EXPECT_EQ(rnd->Outputs[1].Name, QStringLiteral("B0"));
  rnd->Reset();
  std::set<int> seen;
  for (int k = 1; k <= 500; ++k) {
    std::fill(rnd->OutputCells.begin(), rnd->OutputCells.end(), 1.0L);
    rnd->Calculate();
    if (k % 5 != 0) {
      EXPECT_EQ(OutputLevels(*rnd), "??");
      continue;
    }
    // The two levels are read as binary; the 100 writes in all must cover each value from 0 to 3.
    seen.insert(std::stoi(OutputLevels(*rnd), nullptr, 2));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(rnd->GetInfoText(), QStringLiteral("RND 0\rRandom\rZufallswert\rdigital"));

  // Analog from -2 to 2: one output, each value at least -2 and below 2.
  rnd->SetRange(false, -2, 2);
  ASSERT_EQ(rnd->OutputCount, 1);
  EXPECT_EQ(rnd->Outputs[0].Name, QStringLiteral("A"));
  for (int k = 0; k < 100; ++k) {
    rnd->Calculate();
    EXPECT_GE(rnd->OutputCells[0], -2.0L);
    EXPECT_LT(rnd->OutputCells[0], 2.0L);
  }
  EXPECT_EQ(rnd->GetInfoText(), QStringLiteral("RND 0\rRandom\rZufallswert\r-2...2"));
}

// Bounds typed as 300 and 10 are stored in order; BitsFor(300) is 9, so digital mode gives nine
// outputs.
TEST(Random, DialogSwapsTheBoundsAndSetsTheOutputs) {
  LanguageScope english(1);
  auto rnd = Make<TBTRandom>("TBTRandom");
  ModalScope modal([](QDialog& d) {
    Child<TCtlSpinEdit>(d, "SE_Von")->SetValue(300);
    Child<TCtlSpinEdit>(d, "SE_Bis")->SetValue(10);
    Child<QRadioButton>(d, "RB_Digital")->setChecked(true);
    return PressOk(d);
  });
  rnd->EditProperties();
  EXPECT_EQ(rnd->From(), 10);
  EXPECT_EQ(rnd->To(), 300);
  EXPECT_EQ(rnd->OutputCount, 9);
}

TEST(SignalTypes, PrefixCaptionAndHelpInEachLanguage) {
  struct Case {
    const char* type;
    const char* german;
    const char* english;
    int help;
  };
  // Each caption begins with the prefix and the board number; the help context is the same in both
  // languages.
  const Case cases[] = {
      {"TBTFormel", "FRM 1\rFormel\runiversell", "FRM 1\rFormula", 18500},
      {"TBTMittelwert", "MW 1\rMittelwert", "MV 1\rMean value", 18435},
      {"TBTKorrekturtabelle", "KT 1\rKorrekturtabelle", "CT 1\rCorrection table", 18410},
      {"TBTFktGenerator", "SG 1\rSignalgenerator", "SG 1\rSignal generator", 18445},
      {"TBTRandom", "RND 1\rRandom\rZufallswert\r0...1", "RND 1\rRandom\r0...1", 18545},
  };
  for (uint8_t language : {0, 1}) {
    LanguageScope scope(language);
    for (const Case& c : cases) {
      TPlatine board;
      auto made = MakeComponent(QLatin1String(c.type));
      TIOBauteil& component = *made;
      board.AddObject(std::move(made));
      EXPECT_EQ(component.GetInfoText(), QString::fromUtf8(language ? c.english : c.german));
      EXPECT_EQ(component.HelpContext, c.help);
    }
  }
}

// The symbol text in the body: black, red while selected.
TEST(SignalTypes, SymbolTextInTheBody) {
  // Plain bodies, so the black and red pixels counted inside come from the text and not from a
  // gradient; the inner rectangle keeps 4 pixels clear of the outline.
  GradientBodies = false;
  for (const char* type :
       {"TBTFormel", "TBTMittelwert", "TBTKorrekturtabelle", "TBTFktGenerator", "TBTRandom"}) {
    auto c = MakeComponent(QLatin1String(type));
    // Moves the component to (200, 60) so it lies inside the 700 by 700 render.
    c->MoveBy({200 - c->X, 60 - c->Y});
    const TRect& body = c->Body;
    const TRect inner{body.Left + 4, body.Top + 4, body.Right - 4, body.Bottom - 4};
    EXPECT_GT(CountPixels(Render(*c, {700, 700}), inner, qRgb(0, 0, 0)), 10) << type;
    c->SetSelected(true);
    EXPECT_GT(CountPixels(Render(*c, {700, 700}), inner, qRgb(255, 0, 0)), 10) << type;
  }
}

TEST(SignalTypes, RecordsRoundTripByteIdentical) {
  TPlatine board;
  auto formel = Make<TBTFormel>("TBTFormel");
  formel->SetInputCount(3);
  formel->SetFormula(QStringLiteral("SIN(E0)*E2+1.5"));
  auto mean = Make<TBTMittelwert>("TBTMittelwert");
  // Index 7 is the 30-second interval checked after loading.
  mean->SetIntervalIndex(7);
  mean->SetSampleCount(17);
  auto kt = Make<TBTKorrekturtabelle>("TBTKorrekturtabelle");
  // Goes into the table a new component starts with; the three items after loading show that this
  // table held two pairs.
  kt->Table.Insert(-2.5L, 1e10L);
  auto rnd = Make<TBTRandom>("TBTRandom");
  // Digital from -7 to 1000: BitsFor(1000) is 10, the output count checked after loading.
  rnd->SetRange(true, -7, 1000);
  board.AddObject(std::move(formel));
  board.AddObject(std::move(mean));
  board.AddObject(std::move(kt));
  board.AddObject(std::move(rnd));
  board.AddObject(MakeComponent(QStringLiteral("TBTFktGenerator")));
  const QByteArray saved = SaveBoard(board);
  EXPECT_EQ(RoundTrip(saved), saved);

  TPlatine copy;
  LoadBoard(copy, saved);
  EXPECT_EQ(Find<TBTFormel>(copy, "TBTFormel")->FormelText(), QStringLiteral("SIN(E0)*E2+1.5"));
  auto* loadedMean = Find<TBTMittelwert>(copy, "TBTMittelwert");
  EXPECT_EQ(loadedMean->Interval(), 30.0);
  EXPECT_EQ(loadedMean->SampleCount(), 17);
  EXPECT_EQ(Find<TBTKorrekturtabelle>(copy, "TBTKorrekturtabelle")->Table.Items.size(), 3u);
  EXPECT_EQ(Find<TBTRandom>(copy, "TBTRandom")->OutputCount, 10);
}

// Records a step could not work with are refused with the offset of the fault.
TEST(SignalTypes, BadRecordsAreRefused) {
  RegisterComponentClasses();
  // The type's fields go between the base record and the front-panel flag that ends it.
  auto record = [](const char* type, int inputs, int outputs, const std::function<void(TWriter&)>& fields) {
    const QByteArray base = BaseRecord(type, inputs, outputs);
    TMemoryStream stream;
    TWriter w(stream);
    fields(w);
    return base.chopped(1) + stream.Data() + base.right(1);
  };
  TPlatine good;
  // The same layout as the mean-value cases below, with valid values: 0.1 s and 2 samples load.
  EXPECT_NO_THROW(LoadBoard(good, record("TBTMittelwert", 1, 1, [](TWriter& w) {
                              w.WriteRawReal48(0.1);
                              w.WriteRawInt16(0);
                              w.WriteInteger(2);
                            })));
  // In turn: a formula with 17 inputs, a mean over zero samples, an interval below one tick, a
  // table of a single pair, a table claiming 50000 pairs with none following, a digital range
  // needing 8 outputs in a one-output record, and a generator record with one input.
  const QByteArray bad[] = {
      record("TBTFormel", 17, 1, [](TWriter& w) { w.WriteString(QStringLiteral("E0")); }),
      record("TBTMittelwert", 1, 1,
             [](TWriter& w) {
               w.WriteRawReal48(0.1);
               w.WriteRawInt16(0);
               w.WriteInteger(0); // no samples
             }),
      record("TBTMittelwert", 1, 1,
             [](TWriter& w) {
               w.WriteRawReal48(0.01); // less than a tick
               w.WriteRawInt16(0);
               w.WriteInteger(2);
             }),
      record("TBTKorrekturtabelle", 1, 1,
             [](TWriter& w) {
               w.WriteInteger(1);
               w.WriteFloat(0);
               w.WriteFloat(0);
             }),
      record("TBTKorrekturtabelle", 1, 1, [](TWriter& w) { w.WriteInteger(50000); }),
      record("TBTRandom", 0, 1,
             [](TWriter& w) {
               w.WriteBoolean(true);
               w.WriteInteger(0);
               w.WriteInteger(255); // needs 8 outputs
             }),
      record("TBTFktGenerator", 1, 5, [](TWriter&) {}),
  };
  for (const QByteArray& bytes : bad) {
    TPlatine board;
    EXPECT_THROW(LoadBoard(board, bytes), EStreamError) << bytes.toHex().toStdString();
  }
}

// The board reader's kept inputs, and any that once failed, replayed as the
// fuzz target reads them: each loads or is refused, and what loads writes back.
TEST(SignalTypes, BoardFuzzInputsLoadOrAreRefused) {
  RegisterComponentClasses();
  const QFileInfoList files = QDir(QStringLiteral(BOARD_FUZZ_CORPUS)).entryInfoList(QDir::Files);
  ASSERT_FALSE(files.isEmpty()) << BOARD_FUZZ_CORPUS;
  for (const QFileInfo& file : files) {
    QFile in(file.filePath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // An empty file has no first byte and is skipped.
    if (bytes.isEmpty()) continue;
    TPlatine board;
    try {
      // The first byte, taken modulo 4, is LoadBoard's third argument; the rest of the file is the
      // board.
      LoadBoard(board, bytes.mid(1), bytes[0] % 4);
    } catch (const EStreamError&) {
      continue;
    }
    TPlatine copy;
    // What loaded must save into bytes that load again.
    EXPECT_NO_THROW(LoadBoard(copy, SaveBoard(board))) << file.fileName().toStdString();
  }
}

} // namespace

// The inverter and the gates: truth rules, the input-count dialog, symbols and records.
#include "component_fixture.h"

#include "components/bt_gates.h"
#include "components/dialogs_shared.h"
#include "components/registration.h"
#include "controls/ctlspinedit.h"
#include "core/globals.h"
#include "core/registry.h"
#include "core/segment.h"
#include "platform/dialogs.h"

#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fixture for the gate tests. It registers the component classes once per suite and clears the
// modal-dialog handler after each test, so a handler set by one test cannot answer a dialog in the
// next.
class Gates : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterComponentClasses(); }
  void TearDown() override { SetShowModalHandler(nullptr); }

  // Make creates a component by its registered class name and returns it as a TIOBauteil owner.
  // EXPECT_NE records an unknown name without stopping the test, and the static_cast checks
  // nothing, so callers pass only names of classes derived from TIOBauteil.
  static std::unique_ptr<TIOBauteil> Make(const char* className) {
    std::unique_ptr<TBauteil> object = CreateRegistered(QLatin1String(className));
    EXPECT_NE(object, nullptr) << className;
    // release moves ownership from the TBauteil pointer to the new one, so the object is neither
    // deleted nor shared.
    return std::unique_ptr<TIOBauteil>(static_cast<TIOBauteil*>(object.release()));
  }
};

// Each case builds a gate with one input per level character, drives those inputs and checks the
// single output after Calculate.
TEST_F(Gates, TruthRules) {
  struct Case {
    const char* type;
    std::string levels; // one per input: 1, 0, open (-), open and inverted (x)
    bool out;
  };
  // In these rows an open input counts as HIGH (AND "--" gives HIGH, NOR "--" gives LOW), and an
  // open inverted input counts as LOW (AND "-x" gives LOW, OR "xx" gives LOW). EXOR is HIGH for an
  // odd number of HIGH inputs: "---" gives HIGH, "--" gives LOW, "-x-" gives LOW.
  const Case cases[] = {
      {"TBTInverter", "-", false},
      {"TBTInverter", "0", true},
      {"TBTInverter", "1", false},
      {"TBTInverter", "x", true},
      {"TBTAnd", "11", true},
      {"TBTAnd", "10", false},
      {"TBTAnd", "--", true},
      {"TBTAnd", "-x", false},
      {"TBTAnd", "111111111111111-", true},
      {"TBTAnd", "1111111-11111110", false},
      {"TBTNand", "11", false},
      {"TBTNand", "01", true},
      {"TBTNand", "--", false},
      {"TBTNand", "x-", true},
      {"TBTOr", "00", false},
      {"TBTOr", "01", true},
      {"TBTOr", "--", true},
      {"TBTOr", "xx", false},
      {"TBTNor", "00", true},
      {"TBTNor", "10", false},
      {"TBTNor", "--", false},
      {"TBTExor", "---", true},
      {"TBTExor", "--", false},
      {"TBTExor", "10", true},
      {"TBTExor", "11", false},
      {"TBTExor", "-x-", false},
      {"TBTExor", "0000000000000001", true},
      {"TBTExor", "1111", false},
  };
  for (const Case& c : cases) {
    auto gate = Make(c.type);
    // The input count is set from the string length before driving, so Apply has one input for
    // each character.
    gate->SetInputCount(int(c.levels.size()));
    DrivenInputs inputs;
    inputs.Apply(*gate, c.levels);
    // Written in every step: whatever the cell held before is replaced.
    for (Extended before : {LogicHigh, LogicLow, 2.0L}) {
      // 2.0 matches neither level, so an output cell left unwritten would fail against either
      // expected value.
      gate->OutputCells[0] = before;
      gate->Calculate();
      EXPECT_EQ(gate->OutputCells[0], c.out ? LogicHigh : LogicLow) << c.type << " " << c.levels;
    }
  }
}

// The inverter's input is left unconnected, so after one step its output is LOW. The AND gate gets
// that LOW on input 0 while input 1 stays open, so its output is LOW as well.
TEST_F(Gates, OpenInverterFeedsAnAndOnABoard) {
  TPlatine board;
  auto add = [&](const char* type, int x, int y) -> TIOBauteil& {
    auto object = Make(type);
    TIOBauteil& ref = *object;
    // MoveBy takes an offset, so subtracting the current position places the component at exactly
    // (x, y).
    ref.MoveBy({x - ref.X, y - ref.Y});
    board.AddObject(std::move(object));
    // The returned reference points into the object the board now owns, so it stays valid only
    // while board lives.
    return ref;
  };
  TIOBauteil& inverter = add("TBTInverter", 0, 0);
  TIOBauteil& gate = add("TBTAnd", 400, 0);
  const TPinRec& from = inverter.Outputs[0];
  const TPinRec& to = gate.Inputs[0];
  // The two segments form an L shape: horizontally to the AND input's x, then vertically to its y.
  // They meet the input even when the two pins sit at different heights.
  board.AddSegment({from.X, from.Y}, {to.X, from.Y});
  board.AddSegment({to.X, from.Y}, {to.X, to.Y});
  board.DeselectAll();
  board.StartSimulation();
  board.SimulationStep();
  EXPECT_EQ(inverter.OutputCells[0], LogicLow);
  EXPECT_EQ(gate.OutputCells[0], LogicLow) << "input 0 LOW from the inverter, input 1 open";
  board.StopSimulation();
}

// The dialog answers as a user would: types a count and presses a button.
void AnswerDialog(int count, bool ok) {
  // The handler replaces the modal run. It sets the spin edit "EingangsAnz" to count, clicks
  // Button1 for OK or Button2 for cancel, and returns dialog.result() as the modal result. count
  // and ok are captured by value because the handler outlives this call.
  SetShowModalHandler([count, ok](QDialog& dialog) {
    dialog.findChild<TCtlSpinEdit*>(QStringLiteral("EingangsAnz"))->SetValue(count);
    dialog.findChild<QPushButton*>(QLatin1String(ok ? "Button1" : "Button2"))->click();
    return dialog.result();
  });
}

// Each case starts from a fresh two-input NOR whose first input is inverted. A new count rebuilds
// the inputs with every flag cleared; the same count or cancel keeps [1,0]; an answer of 40 ends
// with 16 inputs, all cleared.
TEST_F(Gates, InputCountDialogRebuildsInputsOnlyWhenTheCountChanges) {
  EnsureApplication();
  struct Case {
    const char* name;
    int answer;
    bool ok;
    std::vector<uint8_t> flags; // inversion flags afterwards
  };
  const Case cases[] = {
      {"2 to 5", 5, true, {0, 0, 0, 0, 0}},
      {"same count", 2, true, {1, 0}},
      {"cancelled", 5, false, {1, 0}},
      {"beyond the range", 40, true, std::vector<uint8_t>(16, 0)},
  };
  for (const Case& c : cases) {
    TPlatine board;
    auto made = Make("TBTNor");
    TIOBauteil& gate = *made;
    board.AddObject(std::move(made));
    gate.InputInverted[0] = 1;
    // The first input's stub is remembered so the cases that keep two inputs can show that the
    // same pins survived.
    const TSegment* stub = gate.Inputs[0].Stub;
    AnswerDialog(c.answer, c.ok);
    gate.EditProperties();
    EXPECT_EQ(gate.InputInverted, c.flags) << c.name;
    for (const TPinRec& pin : gate.Inputs) {
      EXPECT_TRUE(pin.Name.isEmpty()) << c.name;
      EXPECT_NE(pin.Stub, nullptr) << c.name;
    }
    // The stub is compared only for the two-input cases; after a rebuild, only a non-null stub and
    // an empty name are required.
    if (c.flags.size() == 2) {
      EXPECT_EQ(gate.Inputs[0].Stub, stub) << c.name << ": pins kept";
    }
  }
}

// Each gate is rendered plain and mirrored. Inside the body shrunk by 10, the glyph must be black
// (over 50 pixels) with no red; when selected, it must be red with no black. Only the inverter,
// NAND and NOR draw the negation stroke on the output side.
TEST_F(Gates, GlyphAndNegationStroke) {
  const QRgb black = qRgb(0, 0, 0), red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
  struct Case {
    const char* type;
    bool negated;
  };
  const Case cases[] = {{"TBTInverter", true}, {"TBTAnd", false}, {"TBTNand", true},
                        {"TBTOr", false},      {"TBTNor", true},  {"TBTExor", false}};
  // GradientBodies is a global. It is turned off for the loops and set back to true afterwards;
  // EXPECT failures do not return early, so the restore is reached.
  GradientBodies = false;
  for (const Case& c : cases) {
    for (bool mirrored : {false, true}) {
      auto gate = Make(c.type);
      gate->MoveBy({200 - gate->X, 100 - gate->Y});
      gate->SetMirrored(mirrored);
      const TRect inner = gate->Body.Inflated(-10);
      const int cy = gate->Body.Top + gate->Body.Height() / 2;
      // Halfway along the stroke, which rises 16 units away from the output side of the body.
      const QPoint stroke =
          mirrored ? QPoint(gate->Body.Left - 8, cy - 8) : QPoint(gate->Body.Right + 8, cy - 8);

      QImage image = Render(*gate);
      EXPECT_GT(CountPixels(image, inner, black), 50) << c.type;
      EXPECT_EQ(CountPixels(image, inner, red), 0) << c.type;
      // For the non-negated types the stroke point must stay white, the image background.
      EXPECT_EQ(image.pixel(stroke), c.negated ? black : white) << c.type << (mirrored ? " mirrored" : "");

      gate->Selected = true;
      image = Render(*gate);
      EXPECT_GT(CountPixels(image, inner, red), 50) << c.type << " selected";
      EXPECT_EQ(CountPixels(image, inner, black), 0) << c.type << " selected";
    }
  }
  GradientBodies = true;
}

// In both languages a new gate shows its prefix, number 1 from the board, a carriage return and a
// caption. For these gates both languages give the same text, e.g. "AND 1\rAND".
TEST_F(Gates, NewGateShowsPrefixNumberOneAndCaption) {
  const std::pair<const char*, const char*> cases[] = {
      {"TBTInverter", "INV 1\rInverter"}, {"TBTAnd", "AND 1\rAND"},
      {"TBTNand", "NAND 1\rNAND"},        {"TBTOr", "OR 1\rOR"},
      {"TBTNor", "NOR 1\rNOR"},           {"TBTExor", "EXOR 1\rEXOR"},
  };
  for (uint8_t language : {0, 1}) {
    LanguageScope scope(language);
    for (const auto& [type, info] : cases) {
      TPlatine board;
      auto made = Make(type);
      TIOBauteil& gate = *made;
      board.AddObject(std::move(made));
      EXPECT_EQ(gate.GetInfoText(), QString::fromLatin1(info));
    }
  }
}

// Each gate is changed away from its defaults, saved, loaded into a fresh board and saved again.
// The two byte streams are compared as hex so that a difference shows as readable bytes.
TEST_F(Gates, RecordsRoundTripByteForByte) {
  for (const char* type : {"TBTInverter", "TBTAnd", "TBTNand", "TBTOr", "TBTNor", "TBTExor"}) {
    TPlatine board;
    auto made = Make(type);
    TIOBauteil& gate = *made;
    board.AddObject(std::move(made));
    // Only types with the input-count dialog get 5 inputs; the inverter keeps the count it was
    // created with.
    if (gate.HasDialog) gate.SetInputCount(5);
    gate.MoveBy({120, -40});
    gate.SetMirrored(true);
    // With 5 inputs, back() sets the flag on a pin beyond the default two.
    gate.InputInverted.back() = 1;
    gate.OutputInverted[0] = 1;

    const QByteArray first = SaveBoard(board);
    TPlatine copy;
    LoadBoard(copy, first);
    EXPECT_EQ(SaveBoard(copy).toHex(), first.toHex()) << type;
    // The loaded gate is the board's last object; dynamic_cast gives null if that object is not an
    // I/O component, and the ASSERT then ends the test.
    auto* loaded = dynamic_cast<TIOBauteil*>(copy.Object(copy.Count() - 1));
    ASSERT_NE(loaded, nullptr) << type;
    EXPECT_STREQ(loaded->ClassName(), type);
    EXPECT_EQ(loaded->InputCount, gate.InputCount) << type;
    EXPECT_TRUE(loaded->Mirrored) << type;
    EXPECT_EQ(loaded->InputInverted, gate.InputInverted) << type;
  }
}

// Each message is a fragment of the expected refusal; the full ones show both the record's pin
// counts and the counts the type takes, e.g. 2 to 16 inputs for AND. After the refused cases, NOR
// with 16 inputs, the top of that range, must load.
TEST_F(Gates, RecordsWithPinCountsTheTypeCannotHaveAreRefused) {
  struct Case {
    const char* type;
    int inputs, outputs;
    const char* message;
  };
  const Case cases[] = {
      {"TBTInverter", 0, 1,
       "TBTInverter: the record has 0 input(s) and 1 output(s); the type takes 1 input(s) and 1 output(s)"},
      {"TBTInverter", 1, 0, "the record has 1 input(s) and 0 output(s)"},
      {"TBTAnd", 1, 1,
       "TBTAnd: the record has 1 input(s) and 1 output(s); the type takes 2 to 16 input(s) and 1 output(s)"},
      {"TBTExor", 17, 1, "the record has 17 input(s)"},
      {"TBTOr", 2, 0, "the record has 2 input(s) and 0 output(s)"},
  };
  for (const Case& c : cases)
    ExpectRecordRefused(c.type, c.inputs, c.outputs, c.message);
  TPlatine board;
  LoadBoard(board, BaseRecord("TBTNor", 16, 1));
  EXPECT_EQ(static_cast<TIOBauteil*>(board.Object(board.Count() - 1))->InputCount, 16);
}

} // namespace

// What the flip-flop, multiplexer, counter and register families share: texts
// by language, outputs written on change, reset levels after a run, symbols and
// records.
#include "logic_fixture.h"

#include "components/bt_mux.h"
#include "core/globals.h"

namespace {

// These are all 38 types the round-trip test puts on one board, in the order the loaded board must
// return them.
const char* const LogicTypes[] = {
    "TBTRSFF",      "TBTRSFFZ",       "TBTRSFFF",  "TBTJKFF",    "TBTDFFZ",  "TBTDFFF",  "TBTMUX2",
    "TBTMUX4",      "TBTMUX8",        "TBTMUX16",  "TBTDMUX2",   "TBTDMUX4", "TBTDMUX8", "TBTDMUX16",
    "TBTAnalogMux", "TBTAnalogDemux", "TBTCNT4",   "TBTCNT8",    "TBTCNT16", "TBTCNT4D", "TBTCNTLD",
    "TBTCNTL",      "TBTCNTL8",       "TBTCNTL16", "TBTREG2",    "TBTREG4",  "TBTREG8",  "TBTREG16",
    "TBTREG2_T",    "TBTREG4_T",      "TBTREG8_T", "TBTREG16_T", "TBTSREG",  "TBTSREG8", "TBTSREG16",
    "TBTSREGL",     "TBTSREGL8",      "TBTSREGL16"};

// Unlike the gates, these captions and some prefixes differ by language (0 German, 1 English):
// TBTRSFFZ shows "RSZ 1" or "RSC 1", and TBTDFFF shows "DF 1" or "D-MS 1".
TEST(LogicFamilies, NewComponentShowsPrefixNumberOneAndCaptionInItsLanguage) {
  struct Case {
    const char* type;
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {"TBTRSFFZ", "RSZ 1\rRS-FF\r(zustandsgest.)", "RSC 1\rRS-FF\rwith clock"},
      {"TBTDFFF", "DF 1\rD-FF\r(flankengest.)", "D-MS 1\rD-FF\r(master-slave)"},
      {"TBTJKFF", "JK 1\rJK-FlipFlop\r(master-slave)", "JK 1\rJK-FF\r(master-slave)"},
      {"TBTMUX16", "16MUX 1\r16-Kanal\rMultiplexer", "16MUX 1\r16-Channel\rMultiplexer"},
      {"TBTDMUX2", "2DMX 1\r2-Kanal\rDemultiplexer", "2DMX 1\r2-Channel\rDemultiplexer"},
      {"TBTAnalogDemux", "ADMX 1\rDemultiplexer\ranalog", "ADMX 1\rAnalogue\rDemultiplexer"},
      {"TBTCNT4", "ZBIN 1\r4-bit Zähler", "ZBIN 1\rCounter\r(4 bit)"},
      {"TBTCNTLD", "ZDEKL 1\r4-bit Zähler\r(dekade, ladbar)", "ZDEKL 1\rDecade counter\rwith load"},
      {"TBTCNTL8", "ZBINL 1\r8-bit Zähler\r(ladbar)", "ZBINL 1\rCounter (8 bit)\rwith load"},
      {"TBTREG2", "2REG 1\r2-bit Register", "2REG 1\rRegister (2 bit)"},
      {"TBTREG16_T", "16LAT 1\r16-bit Latch", "16LAT 1\rLatch (16-bit)"},
      {"TBTSREGL16", "SRL16- 1\rSchieberegister\r(16it, ladbar)",
       "SRL16- 1\rShift register\rwith load (16it)"},
  };
  for (uint8_t language : {0, 1}) {
    LanguageScope scope(language);
    for (const Case& c : cases) {
      TPlatine board;
      auto made = MakeComponent(QLatin1String(c.type));
      TIOBauteil& component = *made;
      board.AddObject(std::move(made));
      // fromUtf8 is used because the German captions contain 'ä'.
      EXPECT_EQ(component.GetInfoText(), QString::fromUtf8(language ? c.english : c.german));
    }
  }
}

// Once its outputs show the state, an on-change type leaves them alone while
// the state stays; the counters' /RCO alone is written in every step.
TEST(LogicFamilies, OnChangeTypesWriteOnlyWhenTheStateChanges) {
  // Each type is reset, driven with every input open and calculated once, so its outputs show the
  // state. All outputs are then spoilt to 1.0 and the type is calculated again with the same
  // inputs.
  const char* const types[] = {"TBTRSFFF",  "TBTJKFF", "TBTDFFF",   "TBTDMUX4",  "TBTDMUX16", "TBTCNT4",
                               "TBTCNTL16", "TBTREG8", "TBTREG4_T", "TBTSREG16", "TBTSREGL"};
  for (const char* type : types) {
    auto c = MakeComponent(QLatin1String(type));
    c->Reset();
    DrivenInputs inputs;
    inputs.Apply(*c, std::string(c->InputCount, '-'));
    c->Calculate();
    std::fill(c->OutputCells.begin(), c->OutputCells.end(), 1.0L);
    c->Calculate();
    // '?' marks an output that must not have been written: a cell still at 1.0 reads as '?'.
    // startsWith("TBTCNT") covers both counters listed here, TBTCNT4 and TBTCNTL16, whose first
    // output must read '0'.
    std::string expected(c->OutputCount, '?');
    if (QByteArray(type).startsWith("TBTCNT")) expected[0] = '0';
    EXPECT_EQ(OutputLevels(*c), expected) << type;
  }
}

// Every output is back at its reset level on the stopped board, whatever the run did.
TEST(LogicFamilies, StopPutsOutputsBackAtTheirResetLevels) {
  // Each type is started on a board and checked, run for three steps, spoilt, stopped and checked
  // again against the same string, e.g. "10" for TBTRSFF and "00000" for TBTCNT4.
  struct Case {
    const char* type;
    const char* levels;
  };
  const Case cases[] = {{"TBTRSFF", "10"},   {"TBTJKFF", "01"},    {"TBTDFFZ", "01"},
                        {"TBTMUX4", "10"},   {"TBTDMUX4", "0000"}, {"TBTCNT4", "00000"},
                        {"TBTREG4", "0000"}, {"TBTREG2_T", "00"},  {"TBTSREGL", "0000"}};
  for (const Case& c : cases) {
    TPlatine board;
    auto made = MakeComponent(QLatin1String(c.type));
    TIOBauteil& component = *made;
    board.AddObject(std::move(made));
    board.StartSimulation();
    EXPECT_EQ(OutputLevels(component), c.levels) << c.type << ": at start";
    for (int k = 0; k < 3; ++k)
      board.SimulationStep();
    // Spoiling the cells just before StopSimulation makes the second check depend only on what
    // StopSimulation writes, not on what the steps left behind.
    std::fill(component.OutputCells.begin(), component.OutputCells.end(), 1.0L);
    board.StopSimulation();
    EXPECT_EQ(OutputLevels(component), c.levels) << c.type << ": after stop";
  }
}

// The body text in the middle of the body, the clock wedge at the clock input.
TEST(LogicFamilies, SymbolTextAndClockWedge) {
  struct Case {
    const char* type;
    bool text;
    int clock; // -1: none
  };
  const Case cases[] = {{"TBTRSFF", false, -1}, {"TBTJKFF", false, 2},      {"TBTDFFF", false, 2},
                        {"TBTMUX8", true, -1},  {"TBTAnalogMux", true, -1}, {"TBTCNT16", true, 0},
                        {"TBTREG4", true, 1},   {"TBTREG4_T", true, -1},    {"TBTSREGL8", true, 0}};
  const QRgb black = qRgb(0, 0, 0);
  // GradientBodies is switched off for the pixel checks and set back to true after the loop.
  GradientBodies = false;
  for (const Case& c : cases) {
    auto component = MakeComponent(QLatin1String(c.type));
    component->MoveBy({200 - component->X, 60 - component->Y});
    const QImage image = Render(*component, {700, 1000});
    const TRect& body = component->Body;
    const int cx = (body.Left + body.Right) / 2, cy = (body.Top + body.Bottom) / 2;
    // The text box is 40 wide and 80 high around the body centre; more than 20 black pixels in it
    // count as body text.
    const TRect middle{cx - 20, cy - 40, cx + 20, cy + 40};
    EXPECT_EQ(CountPixels(image, middle, black) > 20, c.text) << c.type;
    for (int i = 0; i < component->InputCount; ++i) {
      // Inside the body, halfway along the wedge's upper stroke.
      const QPoint wedge(body.Left + 10, component->Inputs[i].Y - 5);
      // For every input other than clock the pixel must not be black, so a clock of -1 requires no
      // wedge at any input.
      EXPECT_EQ(image.pixel(wedge) == black, i == c.clock) << c.type << " input " << i;
    }
  }
  GradientBodies = true;
}

// All 38 types share one board. They are laid out six per row, 400 apart across and 800 down, so k
// = 7 moves by (400, 800). Odd k are mirrored, and each type gets its last input and first output
// inverted.
TEST(LogicFamilies, RecordsRoundTripByteForByte) {
  TPlatine board;
  int k = 0;
  for (const char* type : LogicTypes) {
    auto made = MakeComponent(QLatin1String(type));
    TIOBauteil& component = *made;
    board.AddObject(std::move(made));
    component.MoveBy({(k % 6) * 400, (k / 6) * 800});
    component.SetMirrored(k % 2 == 1);
    component.InputInverted.back() = 1;
    component.OutputInverted[0] = 1;
    // Only the analog selector types get a width, index k % 4, so their pin sets also differ from
    // the defaults.
    if (auto* selector = dynamic_cast<TBTAnalogSelector*>(&component)) selector->SetWidthIndex(k % 4);
    ++k;
  }
  const QByteArray first = SaveBoard(board);
  TPlatine copy;
  LoadBoard(copy, first);
  EXPECT_EQ(SaveBoard(copy).toHex(), first.toHex());
  // Only objects flagged IsComponent are collected, so the i-th original and the i-th loaded entry
  // describe the same component.
  auto components = [](TPlatine& b) {
    std::vector<TIOBauteil*> list;
    for (int i = 0; i < b.Count(); ++i)
      if (auto* c = dynamic_cast<TIOBauteil*>(b.Object(i)); c && c->IsComponent) list.push_back(c);
    return list;
  };
  const std::vector<TIOBauteil*> originals = components(board), loaded = components(copy);
  ASSERT_EQ(loaded.size(), std::size(LogicTypes));
  for (size_t i = 0; i < loaded.size(); ++i) {
    EXPECT_STREQ(loaded[i]->ClassName(), LogicTypes[i]);
    EXPECT_EQ(loaded[i]->InputCount, originals[i]->InputCount) << LogicTypes[i];
    // The last input's name is compared as well, since a selector's width changes which pins it
    // has.
    EXPECT_EQ(loaded[i]->Inputs.back().Name, originals[i]->Inputs.back().Name) << LogicTypes[i];
    EXPECT_EQ(loaded[i]->InputInverted, originals[i]->InputInverted) << LogicTypes[i];
  }
}

// A record with an empty message must load as exactly one component; any other record must throw
// EStreamError containing the message and leave no component. Analog selectors accept the pin
// counts of any of their widths: 21/1 is the 16-channel mux and 3/2 the 2-channel demux, while 5/1
// and 6/8 match no width.
TEST(LogicFamilies, RecordsWithPinCountsTheTypeCannotHaveAreRefused) {
  // This test creates components only through LoadBoard, so it registers the classes itself first.
  RegisterComponentClasses();
  struct Case {
    const char* type;
    int inputs, outputs;
    const char* message; // empty: read
  };
  const Case cases[] = {
      {"TBTJKFF", 4, 2, "TBTJKFF: the record has 4 input(s) and 2 output(s); the type takes 5 input(s)"},
      {"TBTCNTL16", 22, 5, "the record has 22 input(s) and 5 output(s)"},
      {"TBTMUX4", 0, 0, "the record has 0 input(s)"},
      {"TBTAnalogMux", 5, 1,
       "TBTAnalogMux: the record has 5 input(s) and 1 output(s); the type takes 4 input(s)"},
      {"TBTAnalogMux", 0, 0, "the record has 0 input(s)"},
      {"TBTAnalogDemux", 6, 8, "the type takes 6 input(s) and 16 output(s)"},
      {"TBTAnalogMux", 21, 1, ""},
      {"TBTAnalogDemux", 3, 2, ""},
  };
  auto components = [](TPlatine& b) {
    int n = 0;
    for (int i = 0; i < b.Count(); ++i)
      n += b.Object(i)->IsComponent;
    return n;
  };
  for (const Case& c : cases) {
    TPlatine board;
    try {
      LoadBoard(board, BaseRecord(c.type, c.inputs, c.outputs));
      EXPECT_EQ(*c.message, 0) << c.message << ": no error";
      EXPECT_EQ(components(board), 1) << c.type;
    } catch (const EStreamError& e) {
      // Requiring a non-empty message here makes a refused record that should have loaded fail the
      // test.
      EXPECT_TRUE(*c.message && e.Message().contains(QLatin1String(c.message))) << e.what();
      EXPECT_EQ(components(board), 0) << c.type;
    }
  }
}

} // namespace

// Multiplexers and demultiplexers: selection tables, writes on change, the
// analog channel values, the channel-count dialog and labels.
#include "logic_fixture.h"

#include "components/bt_mux.h"
#include "components/dialogs_shared.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

namespace {

struct MuxCase {
  const char* name;
  const char* type;
  const char* reset;
  std::vector<TLogicStep> steps;
};

TEST(Mux, SelectionTables) {
  const MuxCase cases[] = {
      // EN S0 D0 D1 -> /Q Q
      {"2 channels", "TBTMUX2", "10", {{"10 01", "10"}, {"11 01", "01"}, {"01 11", "10"}, {"1- 10", "10"}}},
      // EN S0 S1 D0..D3
      {"everything open selects D3, which reads 1", "TBTMUX4", "10", {{"--- ----", "01"}}},
      {"4 channels",
       "TBTMUX4",
       "10",
       {{"110 0100", "01"}, {"110 1011", "10"}, {"101 0010", "01"}, {"001 0010", "10"}}},
      // EN S0..S3 D0..D15: channel 13 = S0, S2, S3
      {"16 channels",
       "TBTMUX16",
       "10",
       {{"11011 0000000000000100", "01"},
        {"11011 1111111111111011", "10"},
        {"10000 1000000000000000", "01"}}},
      // EN S0 -> Q1 Q0
      {"demux with everything open drives Q1", "TBTDMUX2", "00", {{"--", "10"}, {"10", "01"}, {"00", "00"}}},
      // EN S0 S1 -> Q3..Q0
      {"4 outputs", "TBTDMUX4", "0000", {{"--1", "1000"}, {"110", "0010"}, {"101", "0100"}, {"011", "0000"}}},
      // EN S0..S3 -> Q15..Q0
      {"16 outputs",
       "TBTDMUX16",
       "0000000000000000",
       {{"11011", "0010000000000000"}, {"10000", "0000000000000001"}, {"0----", "0000000000000000"}}},
  };
  for (const MuxCase& c : cases) {
    auto mux = MakeComponent(QLatin1String(c.type));
    RunSteps(*mux, c.reset, c.steps, c.name);
  }
}

// The demultiplexer writes only when its selection changes; with EN LOW it
// drives all outputs LOW once and then leaves them.
TEST(Mux, DemuxWritesOnlyANewSelection) {
  auto demux = MakeComponent(QStringLiteral("TBTDMUX8"));
  demux->Reset();
  EXPECT_EQ(OutputLevels(*demux), "00000000");
  DrivenInputs inputs;
  const TLogicStep steps[] = {{"0---", "????????"}, {"1101", "00100000"}, {"1101", "????????"},
                              {"0101", "00000000"}, {"0000", "????????"}, {"1000", "00000001"}};
  // Before each step the cells are spoilt, so only a write puts levels back.
  for (const TLogicStep& s : steps) {
    std::fill(demux->OutputCells.begin(), demux->OutputCells.end(), 1.0L);
    inputs.Apply(*demux, s.in);
    demux->Calculate();
    EXPECT_EQ(OutputLevels(*demux), s.out) << s.in;
  }
}

// Input cells with analog values; nullptr leaves the input open.
class AnalogInputs {
public:
  void Apply(TIOBauteil& c, const std::vector<std::optional<Extended>>& values) {
    cells_.assign(values.size(), 0.0L);
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i]) cells_[i] = *values[i];
      c.InputCells[i] = values[i] ? &cells_[i] : nullptr;
    }
  }

private:
  std::vector<Extended> cells_;
};

TEST(Mux, AnalogMuxPassesTheSelectedChannel) {
  constexpr Extended H = LogicHigh, L = LogicLow;
  using V = std::vector<std::optional<Extended>>;
  struct Case {
    const char* name;
    int width;
    V inputs;
    Extended out;
  };
  const Case cases[] = {
      {"4 channels, selects open pass I3",
       1,
       {std::nullopt, std::nullopt, std::nullopt, 1.0L, 2.0L, 3.0L, -4.5L},
       -4.5L},
      {"channel 1", 1, {H, H, L, 1.0L, 2.0L, 3.0L, 4.0L}, 2.0L},
      {"an open channel passes 0.0", 1, {H, L, H, 1.0L, 2.0L, std::nullopt, 4.0L}, 0.0L},
      {"EN LOW", 1, {L, H, H, 1.0L, 2.0L, 3.0L, 4.0L}, 0.0L},
      {"2 channels", 0, {H, H, 1.5L, 2.5L}, 2.5L},
      {"16 channels, channel 9",
       3,
       {H, H, L, L, H, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9.25L, 10, 11, 12, 13, 14, 15},
       9.25L},
  };
  for (const Case& c : cases) {
    auto made = MakeComponent(QStringLiteral("TBTAnalogMux"));
    auto& mux = static_cast<TBTAnalogMux&>(*made);
    mux.SetWidthIndex(c.width);
    ASSERT_EQ(mux.InputCount, int(c.inputs.size())) << c.name;
    AnalogInputs inputs;
    inputs.Apply(mux, c.inputs);
    mux.OutputCells[0] = 99.0L;
    mux.Calculate();
    EXPECT_EQ(mux.OutputCells[0], c.out) << c.name;
    mux.Reset();
    EXPECT_EQ(mux.OutputCells[0], 0.0L) << c.name;
  }
}

// EN, IN, S0..S2 of the 8-channel type; the selected output follows IN and is
// written when the selection or IN changes.
TEST(Mux, AnalogDemuxFollowsInOnTheSelectedOutput) {
  constexpr Extended H = LogicHigh, L = LogicLow, Spoilt = 99.0L;
  using V = std::vector<std::optional<Extended>>;
  struct Step {
    V in;
    std::vector<Extended> out; // A7..A0 after the step; the cells are spoilt before it
  };
  const std::vector<Extended> spoilt(8, Spoilt);
  const Step steps[] = {
      {{H, std::nullopt, H, L, L}, {0, 0, 0, 0, 0, 0, 0, 0}}, // IN open passes 0.0 on A1
      {{H, 3.0L, H, L, L}, {Spoilt, Spoilt, Spoilt, Spoilt, Spoilt, Spoilt, 3.0L, Spoilt}},
      {{H, 3.0L, H, L, L}, spoilt},
      {{H, 7.0L, L, H, L}, {0, 0, 0, 0, 0, 7.0L, 0, 0}}, // channel 2
      // IN back at the value it had on the channel before still reaches the new one.
      {{H, 3.0L, L, H, L}, {Spoilt, Spoilt, Spoilt, Spoilt, Spoilt, 3.0L, Spoilt, Spoilt}},
      {{L, 3.0L, L, H, L}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {{L, 5.0L, L, H, L}, spoilt},
  };
  auto demux = MakeComponent(QStringLiteral("TBTAnalogDemux"));
  demux->Reset();
  EXPECT_EQ(demux->OutputCells, std::vector<Extended>(8, 0.0L));
  AnalogInputs inputs;
  int k = 0;
  for (const Step& s : steps) {
    std::fill(demux->OutputCells.begin(), demux->OutputCells.end(), Spoilt);
    inputs.Apply(*demux, s.in);
    demux->Calculate();
    EXPECT_EQ(demux->OutputCells, s.out) << "step " << ++k;
  }
}

TEST(Mux, Labels) {
  struct Case {
    const char* type;
    int width; // -1: fixed type
    const char* inputs;
    const char* outputs;
  };
  const Case cases[] = {
      {"TBTMUX2", -1, "EN S0 D0 D1", "/Q Q"},
      {"TBTMUX16", -1, "EN S0 S1 S2 S3 D0 D1 D2 D3 D4 D5 D6 D7 D8 D9 D10 D11 D12 D13 D14 D15", "/Q Q"},
      {"TBTDMUX4", -1, "EN S0 S1", "Q3 Q2 Q1 Q0"},
      {"TBTAnalogMux", -1, "EN S0 S1 S2 I0 I1 I2 I3 I4 I5 I6 I7", "A"},
      {"TBTAnalogMux", 0, "EN S0 I0 I1", "A"},
      {"TBTAnalogDemux", -1, "EN IN S0 S1 S2", "A7 A6 A5 A4 A3 A2 A1 A0"},
      {"TBTAnalogDemux", 1, "EN IN S0 S1", "A3 A2 A1 A0"},
  };
  for (const Case& c : cases) {
    auto made = MakeComponent(QLatin1String(c.type));
    if (c.width >= 0) static_cast<TBTAnalogSelector&>(*made).SetWidthIndex(c.width);
    QStringList inputs, outputs;
    for (const TPinRec& pin : made->Inputs)
      inputs << pin.Name;
    for (const TPinRec& pin : made->Outputs)
      outputs << pin.Name;
    EXPECT_EQ(inputs.join(' '), QLatin1String(c.inputs)) << c.type;
    EXPECT_EQ(outputs.join(' '), QLatin1String(c.outputs)) << c.type;
  }
}

class AnalogDialog : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void TearDown() override {
    SetShowModalHandler(nullptr);
    FreeSharedDialogs();
  }
};

// The channel-count dialog shows the current width, rebuilds the pins on OK
// only, and its help opens the topic of the type that opened it.
TEST_F(AnalogDialog, ChannelCountRebuildsPinsOnOk) {
  struct Case {
    const char* type;
    int answer;
    bool ok;
    int inputs, outputs, help;
  };
  const Case cases[] = {
      {"TBTAnalogMux", 3, true, 21, 1, 18455},   {"TBTAnalogMux", 0, false, 12, 1, 18455},
      {"TBTAnalogDemux", 0, true, 3, 2, 18460},  {"TBTAnalogDemux", 3, true, 6, 16, 18460},
      {"TBTAnalogDemux", 1, false, 5, 8, 18460},
  };
  for (const Case& c : cases) {
    TPlatine board;
    auto made = MakeComponent(QLatin1String(c.type));
    TIOBauteil& selector = *made;
    board.AddObject(std::move(made));
    int shownIndex = -1, shownHelp = 0;
    SetShowModalHandler([&](QDialog& d) {
      auto* combo = d.findChild<QComboBox*>(QStringLiteral("cbInputs"));
      shownIndex = combo->currentIndex();
      shownHelp = d.property("HelpContext").toInt();
      combo->setCurrentIndex(c.answer);
      d.findChild<QPushButton*>(QLatin1String(c.ok ? "Button1" : "Button2"))->click();
      return d.result();
    });
    selector.EditProperties();
    EXPECT_EQ(shownIndex, 2) << c.type << ": 8 channels when new";
    EXPECT_EQ(shownHelp, c.help) << c.type;
    EXPECT_EQ(selector.InputCount, c.inputs) << c.type;
    EXPECT_EQ(selector.OutputCount, c.outputs) << c.type;
    for (const TPinRec& pin : selector.Inputs)
      EXPECT_NE(pin.Stub, nullptr) << c.type << ": the board made stubs for the new pins";
  }
}

} // namespace

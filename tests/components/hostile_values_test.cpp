// NaN, infinities and values near the end of the double range on every input
// of every component type: no step may convert them to an integer unchecked
// (the Debug build stops on such a conversion), crash or hang.
#include "logic_fixture.h"

#include "components/bt_averaging.h"
#include "components/bt_calc.h"
#include "components/bt_clocks.h"
#include "components/bt_timers.h"
#include "platform/shell.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr const char* ComponentTypes[] = {
    "TBTIntegrierer",
    "TBTDifferenzierer",
    "TBTFest",
    "TBTTrigger",
    "TBTAnalogVgl",
    "TBTSample",
    "TBTRelais",
    "TBTRelais_2",
    "TBTVerstaerker",
    "TBTLimiter",
    "TBTADD2",
    "TBTADD4",
    "TBTADD8",
    "TBTVGL4",
    "TBTVGL8",
    "TBTMittelwert",
    "TBTKorrekturtabelle",
    "TBTAdd",
    "TBTSub",
    "TBTMul",
    "TBTDiv",
    "TBTADC",
    "TBTDAC",
    "TBTTaktgeber",
    "TBTHiTakt",
    "TBTTaktgeber_ES",
    "TBTVCO",
    "TBTCNT4",
    "TBTCNT8",
    "TBTCNT16",
    "TBTCNT4D",
    "TBTCNTLD",
    "TBTCNTL",
    "TBTCNTL8",
    "TBTCNTL16",
    "TBTBustreiber",
    "TBTAdressdekoder",
    "TBTBCDDekoder",
    "TBTSeg7Decoder",
    "TBTDLL",
    "TBTEXE",
    "TBTFileRead",
    "TBTFileWrite",
    "TBTRSFF",
    "TBTRSFFZ",
    "TBTRSFFF",
    "TBTJKFF",
    "TBTDFFZ",
    "TBTDFFF",
    "TBTFormel",
    "TBTFreqCount",
    "TBTInverter",
    "TBTAnd",
    "TBTNand",
    "TBTOr",
    "TBTNor",
    "TBTExor",
    "TBTFktGenerator",
    "TBTRandom",
    "TBTRAM",
    "TBTROM",
    "TBtSendMessage",
    "TBTMUX2",
    "TBTMUX4",
    "TBTMUX8",
    "TBTMUX16",
    "TBTDMUX2",
    "TBTDMUX4",
    "TBTDMUX8",
    "TBTDMUX16",
    "TBTAnalogMux",
    "TBTAnalogDemux",
    "TBTREG2",
    "TBTREG4",
    "TBTREG8",
    "TBTREG16",
    "TBTREG2_T",
    "TBTREG4_T",
    "TBTREG8_T",
    "TBTREG16_T",
    "TBTSREG",
    "TBTSREG8",
    "TBTSREG16",
    "TBTSREGL",
    "TBTSREGL8",
    "TBTSREGL16",
    "TBTSound",
    "TBTMasse",
    "TBTVcc",
    "TBTStop",
    "TBTSysTime",
    "TBTSysDate",
    "TBTMonoFlop",
    "TBTOnOffDelay",
    "TBTVerzoegerung",
    "TBTPowerOnReset",
};

// Programs, sounds and messages are caught; nothing leaves the test.
class NothingLeaves {
public:
  NothingLeaves()
      : launch_(SetLaunchHandler([](const TLaunchRequest&) { return true; })),
        sound_(SetPlaySoundHandler([](const QString&, const QString&) {})) {}
  ~NothingLeaves() {
    SetLaunchHandler(launch_);
    SetPlaySoundHandler(sound_);
  }

private:
  TLaunchFn launch_;
  TPlaySoundFn sound_;
};

TEST(HostileValues, EveryInputOfEveryTypeTakesThem) {
  NothingLeaves guard;
  const Extended hostile[] = {NAN, HUGE_VALL, -HUGE_VALL, 1e308L, -1e308L, 1e4000L, -1e4000L};
  for (const char* type : ComponentTypes) {
    for (const Extended h : hostile) {
      SCOPED_TRACE(std::string(type) + " with " + std::to_string(double(h)));
      auto c = MakeComponent(QLatin1String(type));
      ASSERT_NE(c, nullptr);
      const int n = c->InputCount;
      std::vector<Extended> cells(size_t(n), 0.0L);
      for (int i = 0; i < n; ++i)
        c->InputCells[size_t(i)] = &cells[size_t(i)];
      // Every input the value, then edges to and from it, then a mix with logic levels.
      const std::vector<std::function<Extended(int)>> steps = {
          [&](int) { return h; },
          [](int) { return LogicLow; },
          [&](int) { return h; },
          [](int) { return LogicHigh; },
          [&](int) { return h; },
          [&](int i) { return i % 2 ? h : LogicHigh; },
          [&](int i) { return i % 2 ? LogicLow : h; },
          [](int) { return LogicLow; },
      };
      c->Reset();
      for (int round = 0; round < 2; ++round)
        for (const auto& step : steps) {
          for (int i = 0; i < n; ++i)
            cells[size_t(i)] = step(i);
          c->Calculate();
          c->Tick();
        }
      c->SimStop();
      c->Reset();
      c->Calculate();
    }
  }
}

} // namespace

// Numbers a damaged file can hold in a component's own fields, at the ends of
// their types: the run starts and steps soundly, or the record is refused.
TEST(HostileValues, FieldsAtTheEndsOfTheirTypesRunSoundly) {
  constexpr int32_t Ends[] = {INT32_MAX, INT32_MIN, -1, 0};
  for (const int32_t end : Ends) {
    SCOPED_TRACE(end);
    auto hiTakt = MakeComponent(QStringLiteral("TBTHiTakt"));
    static_cast<TBTHiTakt&>(*hiTakt).Frequency = end;
    auto taktgeber = MakeComponent(QStringLiteral("TBTTaktgeber"));
    static_cast<TBTTaktgeber&>(*taktgeber).HalfPeriod = end;
    auto monoFlop = MakeComponent(QStringLiteral("TBTMonoFlop"));
    static_cast<TBTMonoFlop&>(*monoFlop).Duration = end;
    auto delay = MakeComponent(QStringLiteral("TBTOnOffDelay"));
    static_cast<TBTOnOffDelay&>(*delay).OnDelay = end;
    static_cast<TBTOnOffDelay&>(*delay).OffDelay = end;
    auto steps = MakeComponent(QStringLiteral("TBTVerzoegerung"));
    static_cast<TBTVerzoegerung&>(*steps).Delay = end;
    for (TIOBauteil* c : {hiTakt.get(), taktgeber.get(), monoFlop.get(), delay.get(), steps.get()}) {
      DrivenInputs in;
      c->Reset();
      for (const char* levels : {"11", "00", "11", "01"}) {
        in.Apply(*c, std::string(levels, size_t(c->InputCount)));
        c->Calculate();
        c->Tick();
      }
      c->GetInfoText();
    }
  }
}

// Converter bounds that are no numbers or too far apart drive 0, as Max <= Min does.
TEST(HostileValues, ConvertersWithBoundsBeyondNumbersDriveZero) {
  struct Case {
    Extended min, max;
  };
  const Case cases[] = {{NAN, 5}, {0, NAN}, {-HUGE_VALL, 5}, {0, HUGE_VALL}, {-LDBL_MAX, LDBL_MAX}, {5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(double(c.min)) + " ... " + std::to_string(double(c.max)));
    auto adc = MakeComponent(QStringLiteral("TBTADC"));
    auto dac = MakeComponent(QStringLiteral("TBTDAC"));
    for (TIOBauteil* converter : {adc.get(), dac.get()}) {
      auto& bounds = static_cast<TBTConverter&>(*converter);
      bounds.Min = c.min;
      bounds.Max = c.max;
      converter->Reset();
    }
    Extended value = 3.0L;
    adc->InputCells[0] = &value;
    adc->Calculate();
    EXPECT_EQ(OutputLevels(*adc), std::string(size_t(adc->OutputCount), '0'));
    DrivenInputs in;
    in.Apply(*dac, std::string(size_t(dac->InputCount), '1'));
    dac->Calculate();
    EXPECT_EQ(dac->OutputCells[0], 0.0L);
  }
}

// A correction table whose pairs hold no finite numbers is refused: no order
// holds a NaN, and no line runs through an infinite point.
TEST(HostileValues, CorrectionTablesWithoutFiniteNumbersAreRefused) {
  for (const Extended bad : {Extended(NAN), HUGE_VALL, -HUGE_VALL}) {
    for (int place = 0; place < 2; ++place) {
      TPlatine board;
      auto made = MakeComponent(QStringLiteral("TBTKorrekturtabelle"));
      auto& table = static_cast<TBTKorrekturtabelle&>(*made);
      table.Table.Items = {{0, 0}, {1, 1}, {2, 4}};
      (place == 0 ? table.Table.Items[1].X : table.Table.Items[2].Y) = bad;
      board.AddObject(std::move(made));
      TPlatine copy;
      try {
        LoadBoard(copy, SaveBoard(board));
        ADD_FAILURE() << "no error for " << double(bad);
      } catch (const EStreamError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("no finite number"))) << e.what();
      }
    }
  }
}

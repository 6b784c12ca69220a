// The M232 module against the box on the far side of the line: the exchange
// in turn, the port byte, inputs and analogue channels, a line that loses,
// corrupts or delays replies, the direction dialog and the record.
#include "devices/m232.h"
#include "fake_clock.h"
#include "hardware/hardware_fixture.h"
#include "hardware/pinedit.h"
#include "line_boxes.h"
#include "platform/dialogs.h"
#include "port_intake.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

class M232 : public ApplicationTest {
protected:
  void SetUp() override {
    RegisterHardwareForTests();
    RegisterM232Devices();
  }
  void TearDown() override { SetShowModalHandler({}); }

  // A module whose lines in `outputs` are outputs.
  static std::unique_ptr<TBTHardware> Module(std::initializer_list<int> outputs, int com) {
    auto device = std::make_unique<TM232>();
    for (const int line : outputs)
      device->BuildPins(line, false);
    SetComPort(*device, com);
    auto hw = std::make_unique<TBTHardware>();
    hw->SetDevice(std::move(device));
    return hw;
  }
  static TM232& Device(const TBTHardware& hw) { return static_cast<TM232&>(*hw.Device()); }
  static const TIOPort& Group(const TBTHardware& hw, int n) { return *hw.Device()->Ports[n]; }
  static int Count(const M232Box& box, const QString& command) { return int(box.commands.count(command)); }
  static int Reads(const M232Box& box) {
    return int(std::count_if(box.commands.begin(), box.commands.end(),
                             [](const QString& c) { return c.startsWith(QLatin1Char('a')); }));
  }
  // Steps and serves until the condition holds; each step moves the clock on by
  // `tick` seconds once the box's answers are in the port, as on a line that is
  // never late: a busy machine may take a while to pass them on.
  bool RunUntil(TBTHardware& hw, M232Box& box, const std::function<bool()>& done, double tick = 0.0) {
    return LineWait([&] {
      hw.Calculate();
      const auto port = GetComm(Device(hw));
      const int before = port->Received();
      const qsizetype sent = box.Sent();
      box.Serve();
      EXPECT_TRUE(PortTookIn(*port, before + int(box.Sent() - sent)))
          << "the box's answers never reached the port";
      clock.Advance(tick);
      return done();
    });
  }

  FakeClock clock;
};

} // namespace

TEST_F(M232, EveryCycleWritesThePortByteReadsTheInputsAndOneChannel) {
  const struct {
    std::initializer_list<int> outputs;
    const char* levels; // output pins in line order
    const char* write;
  } cases[] = {
      {{}, "", "WFF"},
      {{0, 1}, "10", "WFD"},
      {{0, 1, 2, 3, 4, 5, 6, 7}, "01010101", "WAA"},
      {{7}, "0", "W7F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.write);
    M232Box box;
    const auto hw = Module(c.outputs, box.Com());
    DrivenInputs inputs;
    inputs.Apply(*hw, c.levels);
    hw->Reset();
    ASSERT_TRUE(RunUntil(*hw, box, [&] { return Reads(box) == 2; }));
    EXPECT_EQ(box.commands.join(QLatin1Char(' ')),
              QStringLiteral("M0 %1 w a0 %1 w a1").arg(QLatin1String(c.write)));
    hw->SimStop();
  }
}

TEST_F(M232, InputLinesAndChannelsTakeTheRepliesInTurn) {
  M232Box box;
  box.inputs = 0xA5;
  box.analog = {0x3FF, 0x200, 0x000, 0x001, 0x155, 0x2AA};
  const auto hw = Module({0, 1}, box.Com());
  hw->Reset();
  ASSERT_TRUE(RunUntil(*hw, box, [&] { return Reads(box) == 7 && Device(*hw).Phase == 0; }));
  QStringList reads;
  for (const QString& c : box.commands)
    if (c.startsWith(QLatin1Char('a'))) reads << c;
  EXPECT_EQ(reads.join(QLatin1Char(' ')), QStringLiteral("a0 a1 a2 a3 a4 a5 a0"))
      << "the seventh reads channel 0";
  // Lines 2..7 are the inputs: bits 2..7 of A5 are 1 0 0 1 0 1.
  std::vector<Extended> lines, channels;
  for (const auto& pin : Group(*hw, 1).Pins)
    lines.push_back(pin->Value);
  for (const auto& pin : Group(*hw, 2).Pins)
    channels.push_back(pin->Value);
  EXPECT_EQ(lines, (std::vector<Extended>{5, 0, 0, 5, 0, 5}));
  EXPECT_EQ(channels[0], 4.9951171875L) << "3FF is raw 1023 of 1024 for 5 V";
  EXPECT_EQ(channels, (std::vector<Extended>{4.9951171875L, 2.5L, 0, 5.0L / 1024, 341 * 5.0L / 1024,
                                             682 * 5.0L / 1024}));
  hw->SimStop();
}

// Whatever the line does to a reply, no pin takes a value from it, and the
// module goes on with the next exchange.
TEST_F(M232, RepliesLostCorruptedOrLateNeverSetPinsAndTheExchangeGoesOn) {
  using F = M232Box::Fault;
  const struct {
    char command;
    F fault;
  } cases[] = {
      {'w', F::Silent},    {'a', F::Silent},    {'W', F::Silent},  {'w', F::LoseEnd}, {'a', F::LoseEnd},
      {'w', F::LoseDigit}, {'a', F::LoseDigit}, {'w', F::Corrupt}, {'a', F::Corrupt}, {'w', F::Overlong},
      {'a', F::Overlong},  {'w', F::Late},      {'a', F::Late},    {'W', F::Late},    {'W', F::Noise},
      {'w', F::Noise},     {'a', F::Noise},     {'W', F::Doubled}, {'w', F::Doubled}, {'a', F::Doubled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.command) + " fault " + std::to_string(int(c.fault)));
    M232Box box;
    box.inputs = 0x3C;
    box.analog = {0x123, 0x0FF, 0x3FE, 0, 0, 0};
    box.FaultNext(c.command, c.fault);
    const auto hw = Module({}, box.Com());
    hw->Reset();
    const std::vector<Extended> lines{0, 0, 5, 5, 5, 5, 0, 0};
    const Extended channels[3] = {0x123 * 5.0L / 1024, 0x0FF * 5.0L / 1024, 0x3FE * 5.0L / 1024};
    // Every pin holds 0 until its value comes, and then that value.
    const auto values = [&] {
      int good = 0;
      for (int i = 0; i < 8; ++i) {
        const Extended v = Group(*hw, 1).Pins[i]->Value;
        EXPECT_TRUE(v == 0 || v == lines[i]) << "line " << i << " " << double(v);
        good += v == lines[i];
      }
      for (int i = 0; i < 3; ++i) {
        const Extended v = Group(*hw, 2).Pins[i]->Value;
        EXPECT_TRUE(v == 0 || v == channels[i]) << "channel " << i << " " << double(v);
        good += v == channels[i];
      }
      return good;
    };
    // A millisecond a step: replies come in time, a withheld one is overdue after some 180 steps.
    EXPECT_TRUE(RunUntil(
        *hw, box, [&] { return values() == 11 && box.FaultsDone(); }, 0.001))
        << box.commands.join(QLatin1Char(' ')).toStdString();
    hw->SimStop();
  }
}

// A module that spoils one kind of reply every time loses that exchange each
// cycle and no other: an acknowledgement with noise before it still lets the
// inputs be read, an overlong analogue reply still lets the next channel be
// asked. Once the fault is gone, a full cycle reads every line and channel.
TEST_F(M232, AReplyThatIsAlwaysSpoiltCostsOnlyItsOwnExchange) {
  using F = M232Box::Fault;
  const struct {
    const char* command;
    F fault;
    int lost; // the channel that gets no value while the fault lasts, -1: none
  } cases[] = {
      {"W", F::Noise, -1},
      {"a0", F::Overlong, 0},
      {"a3", F::Corrupt, 3},
  };
  const std::array<uint16_t, 6> analog = {0x123, 0x0FF, 0x3FE, 0x001, 0x200, 0x2AA};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    M232Box box;
    box.inputs = 0x3C;
    box.analog = analog;
    box.alwaysFor = c.command;
    box.always = c.fault;
    const auto hw = Module({0}, box.Com());
    DrivenInputs level;
    level.Apply(*hw, "1");
    hw->Reset();
    const auto channelRight = [&](int n) { return Group(*hw, 2).Pins[n]->Value == analog[n] * 5.0L / 1024; };
    const auto allRight = [&](int except) {
      for (int n = 0; n < 6; ++n)
        if (n != except && !channelRight(n)) return false;
      return Group(*hw, 1).Pins[1]->Value == 5.0L && Group(*hw, 1).Pins[0]->Value == 0.0L;
    };
    ASSERT_TRUE(RunUntil(
        *hw, box, [&] { return allRight(c.lost) && Reads(box) >= 13; }, 0.001))
        << box.commands.join(QLatin1Char(' ')).toStdString();
    if (c.lost >= 0) {
      EXPECT_EQ(Group(*hw, 2).Pins[c.lost]->Value, 0.0L) << "nothing set from a spoilt reply";
    }
    EXPECT_GE(Count(box, QStringLiteral("WFF")), 12) << "the outputs go out every cycle";

    box.alwaysFor.clear();
    level.Apply(*hw, "0");
    ASSERT_TRUE(RunUntil(
        *hw, box, [&] { return allRight(-1) && Count(box, QStringLiteral("WFE")) > 0; }, 0.001));
    hw->SimStop();
  }
}

// What each reply byte does, fed straight to the exchanges ('.' nothing yet,
// 'W' a whole reply ended, 'B' a broken one): the 0x06 ends a reply wherever it
// stands, only a whole reply sets a pin, and a second 0x06 never takes the
// reply before it again.
TEST_F(M232, TheClosingByteEndsEveryReplyAndOnlyAWholeOneSetsItsPins) {
  const struct {
    int group;
    QByteArray bytes;
    const char* ends;
    std::vector<Extended> pins; // the first two of the group
    int channel;
  } cases[] = {
      {0, "\x06", "W", {}, 0},
      {0, "\x55\xAA\x06", "..B", {}, 0},
      {0, "\x06\x06", "WW", {}, 0},
      {1, "A5\x06", "..W", {5, 0}, 0},
      {1, "A5\x06\x06", "..WB", {5, 0}, 0},
      {1, "A5F\x06", "...B", {0, 0}, 0},
      {2, "3FF\x06", "...W", {1023 * 5.0L / 1024, 0}, 1},
      {2, "3FF\x06\x06", "...WB", {1023 * 5.0L / 1024, 0}, 2},
      {2, "0000000000001FF\x06", "...............B", {0, 0}, 1},
      {2, "4FF\x06", "...B", {0, 0}, 1},
      {2,
       "3F\x06"
       "200\x06",
       "..B...W",
       {0, 2.5L},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toHex(' ').toStdString());
    TM232 device;
    auto& port = static_cast<TM232Port&>(*device.Ports[c.group]);
    QString ends;
    for (const char byte : c.bytes) {
      const TM232Reply reply = port.Take(uint8_t(byte));
      ends += reply == TM232Reply::Open ? u'.' : reply == TM232Reply::Whole ? u'W' : u'B';
      EXPECT_FALSE(port.Pending());
    }
    EXPECT_EQ(ends, QLatin1String(c.ends));
    for (size_t n = 0; n < c.pins.size(); ++n)
      EXPECT_EQ(port.Pins[n]->Value, c.pins[n]) << "pin " << n;
    EXPECT_EQ(static_cast<TM232AInPort&>(*device.Ports[2]).Channel, c.channel);
  }
}

TEST_F(M232, ASilentModuleIsAskedAgainOnlyAfterTheTimeOutAndThePinsKeepTheirValues) {
  M232Box box;
  box.inputs = 0xFF;
  const auto hw = Module({}, box.Com());
  hw->Reset();
  ASSERT_TRUE(
      RunUntil(*hw, box, [&] { return Count(box, QStringLiteral("w")) == 1 && Device(*hw).Phase == 2; }));
  box.inputs = 0x00;
  box.FaultNext('w', M232Box::Fault::Silent);
  ASSERT_TRUE(RunUntil(*hw, box, [&] { return Count(box, QStringLiteral("w")) == 2; }));
  // Without time passing the module is asked nothing more.
  for (int i = 0; i < 200; ++i) {
    hw->Calculate();
    box.Serve();
  }
  EXPECT_EQ(Count(box, QStringLiteral("w")), 2);
  EXPECT_EQ(Device(*hw).Phase, 1);
  EXPECT_EQ(Group(*hw, 1).Pins[3]->Value, 5.0L) << "the inputs keep their last values";
  clock.Advance(1.0);
  hw->Calculate();
  hw->Calculate();
  box.Serve();
  EXPECT_EQ(Count(box, QStringLiteral("w")), 3) << "asked again once";
  ASSERT_TRUE(RunUntil(*hw, box, [&] { return Device(*hw).Phase == 2; }));
  EXPECT_EQ(Group(*hw, 1).Pins[3]->Value, 0.0L);
  hw->SimStop();
}

TEST_F(M232, ANewRunDoesNotWaitForAnAcknowledgementOfTheRunBefore) {
  M232Box box;
  box.FaultNext('W', M232Box::Fault::Silent);
  const auto hw = Module({}, box.Com());
  hw->Reset();
  ASSERT_TRUE(LineWait([&] {
    hw->Calculate();
    box.Serve();
    return Count(box, QStringLiteral("WFF")) == 1;
  }));
  hw->SimStop();
  hw->Reset();
  ASSERT_TRUE(LineWait([&] {
    hw->Calculate();
    box.Serve();
    return Count(box, QStringLiteral("w")) == 1;
  }));
  EXPECT_EQ(box.commands.join(QLatin1Char(' ')), QStringLiteral("M0 WFF M0 WFF w"));
  hw->SimStop();
}

TEST_F(M232, DialogMovesLinesAtOnceAndCancelPutsThemBack) {
  const auto hw = Module({}, 0);
  TM232& device = Device(*hw);
  const auto names = [&](int group) {
    QStringList list;
    for (const auto& pin : device.Ports[group]->Pins)
      list << pin->ShortName;
    return list.join(QLatin1Char(' '));
  };
  struct Case {
    int result;
    const char *outputs, *inputs;
    int componentInputs;
  };
  for (const Case c : {Case{QDialog::Rejected, "", "I00 I01 I02 I03 I04 I05 I06 I07", 0},
                       Case{QDialog::Accepted, "I01 I06", "I00 I02 I03 I04 I05 I07", 2}}) {
    SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TM232Dlg&>(dialog);
      EXPECT_TRUE(form.Radio(1)->isChecked());
      form.Radio(14)->click(); // line 6 output
      form.Radio(4)->click();  // line 1 output
      form.Radio(3)->click();  // line 1 input again
      form.Radio(4)->click();
      EXPECT_EQ(names(0), QStringLiteral("I01 I06"));
      EXPECT_EQ(names(1), QStringLiteral("I00 I02 I03 I04 I05 I07"));
      EXPECT_EQ(form.PinEdit1->PortList->count(), 3);
      return c.result;
    });
    hw->EditProperties();
    EXPECT_EQ(names(0), QLatin1String(c.outputs));
    EXPECT_EQ(names(1), QLatin1String(c.inputs));
    EXPECT_EQ(hw->InputCount, c.componentInputs);
    EXPECT_EQ(device.IsInput[1], c.componentInputs == 0);
    EXPECT_EQ(device.Ports[1]->Pins[0]->LongName, QStringLiteral("Digital I/O 0"));
  }
}

TEST_F(M232, RecordReopensByteIdenticalAndDirectionsThatDisagreeWithThePinsAreRefused) {
  TPlatine board;
  board.AddObject(Module({0, 1, 5}, 4));
  const QByteArray saved = SaveBoard(board);
  TPlatine reopened;
  LoadBoard(reopened, saved);
  EXPECT_EQ(SaveBoard(reopened), saved);

  const std::function<void(TM232&)> damage[] = {
      [](TM232& device) { device.IsInput[3] = false; },
      [](TM232& device) { device.Ports[2]->Pins.pop_back(); },
  };
  for (const auto& spoil : damage) {
    auto hw = Module({0}, 0);
    spoil(Device(*hw));
    TPlatine damaged;
    damaged.AddObject(std::move(hw));
    TPlatine refused;
    EXPECT_THROW(LoadBoard(refused, SaveBoard(damaged)), EStreamError);
  }
}

TEST_F(M232, TalksAt2400BaudEightDataBitsNoParity) {
  TM232 device;
  SetComPort(device, 2);
  device.ConfigurePort();
  const TCate& comm = *GetComm(device);
  EXPECT_EQ(TCate::BaudRates[comm.BaudRate()], 2400);
  EXPECT_EQ(comm.Databits(), 8);
  EXPECT_EQ(comm.Parity(), TParity::None);
  EXPECT_EQ(comm.Stopbits(), 0);
  EXPECT_FALSE(comm.Multimeter);
  EXPECT_EQ(device.GetOutputShortName(0), QStringLiteral("I00"));
  EXPECT_EQ(device.GetOutputName(8), QStringLiteral("Analog 0-Pin 1"));
  ClearComPorts();
}

TEST_F(M232, DialogTextsInBothLanguagesAndItsSizes) {
  const struct {
    uint8_t language;
    const char *group, *options, *none, *cancel;
    QStringList labels;
  } cases[] = {
      {0, "Anschluß", "&erweitert >>>", "KEIN", "&Abbruch", {"Eingang", "Ausgang", "als"}},
      {1, "COM port", "&Pin information", "None", "&Cancel", {"  input", "output", "as"}},
  };
  for (const auto& c : cases) {
    LanguageScope language(c.language);
    TM232Dlg form;
    EXPECT_EQ(form.FeldTitel->title(), QString::fromUtf8(c.group));
    EXPECT_EQ(form.OptionsBtn->text(), QLatin1String(c.options));
    EXPECT_EQ(form.ComListe->itemText(0), QLatin1String(c.none));
    EXPECT_EQ(form.ComListe->count(), 10);
    QStringList labels, buttons;
    for (const auto* label : form.findChildren<QLabel*>())
      labels << label->text();
    for (const auto* button : form.findChildren<QPushButton*>())
      buttons << button->text();
    for (const QString& text : c.labels)
      EXPECT_TRUE(labels.contains(text)) << text.toStdString();
    EXPECT_TRUE(buttons.contains(QLatin1String(c.cancel)));
    const int narrow = int(Round(2.5L * form.FeldTitel->x())) + form.FeldTitel->width();
    EXPECT_EQ(form.width(), narrow);
    form.OptionsBtn->click();
    EXPECT_EQ(form.width(), 4 * form.FeldTitel->x() + form.FeldTitel->width() + form.PinEdit1->width());
  }
}

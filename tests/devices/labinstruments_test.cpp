// The serial laboratory instruments, each against its simulator on a pseudo-terminal.
#include "../components/component_fixture.h"
#include "../fake_clock.h"
#include "core/frontlink.h"
#include "core/registry.h"
#include "devices/digi35.h"
#include "devices/motech.h"
#include "devices/mxg9810.h"
#include "devices/p500.h"
#include "devices/registration.h"
#include "hardware/bt_hardware.h"
#include "hardware/clabdlg.h"
#include "lab_simulators.h"
#include "scripted_ports.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// A quiet NaN of the devices' value type; the step tables below set a pin to it and expect nothing
// to go out for that step.
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

// Each test gets a simulated meter line and a clock that moves on at every reading, so the
// devices' pauses end without real waiting. The destructor calls ClearComPorts so the port set up
// by one test is not left for the next.
class LabInstruments : public MeterTest {
protected:
  ~LabInstruments() override { ClearComPorts(); }

  // Opens the device on the simulator's line and starts it.
  void Start(TLabInstrument& device) {
    // The port number has to be in place before SimStart, where the line is opened. The ASSERT
    // ends the test at once if the simulator's line could not be opened, since every later step
    // would run against a closed port.
    SetComPort(device, MeterCom);
    device.SimStart();
    ASSERT_TRUE(GetComm(device)->IsOpen());
  }
  // Steps the device while the instrument serves until `done`. What the
  // instrument sends has reached the port before the next step; the
  // thermometer's timer ticks whenever the port took in all there was.
  bool Run(TLabInstrument& device, LabSimulator& instrument, const std::function<bool()>& done,
           const std::function<void()>& check = {}) {
    const auto comm = GetComm(device);
    // One pass of this loop is one step: fire a due timer, let the instrument answer, wait until
    // its bytes sit in the port's queue, step the device, run the optional check, then ask `done`.
    // WaitFor repeats passes until `done` holds, and Run returns what WaitFor returns.
    return WaitFor([&] {
      // The timer fires only while nothing unread waits in the port, so a timed request never goes
      // out on top of a reply the device has not yet taken.
      if (watchdogs.Current() && comm->InQueue() == 0) watchdogs.Fire();
      // Clamped at zero so the target below is always at least the bytes just sent.
      const int waiting = std::max(0, comm->InQueue());
      const qsizetype before = instrument.sent;
      instrument.Serve();
      // The bytes this Serve call put on the line. With 5 already queued and 7 fresh, the wait
      // below lasts until at least 12 are queued.
      const int fresh = int(instrument.sent - before);
      if (fresh > 0) {
        // The bytes cross the pseudo-terminal on their own time. Waiting here lets this step's
        // MachEsJetzt see the whole answer, and a closed port ends the wait so a hung-up line does
        // not hold it.
        EXPECT_TRUE(WaitFor([&] { return comm->InQueue() >= waiting + fresh || !comm->IsOpen(); }));
      }
      device.MachEsJetzt();
      // Runs after every step, so an expectation in it sees each state the device passes through,
      // not only the last one.
      if (check) check();
      return done();
    });
  }

  // The simulated line each test's simulator is built on; Start opens the device on MeterCom.
  MeterLine line;
  SteppingClock time{0.01}; // every reading of the clock is 10 ms later: the pauses end
};

// Reads one pin of one port as a double, so tests compare it with plain literals such as 23.45.
double Pin(const TIOInterface& device, int port, int pin) {
  return double(device.Ports[size_t(port)]->Pins[size_t(pin)]->Value);
}

// ---- DIGI 35 CPU

TEST_F(LabInstruments, Digi35SendsEachSettingOnceAsItChangesAndUnlocksTheKeyboardAtTheEnd) {
  TVoltcraft_Digi35CPU device;
  Digi35Simulator supply(line);
  Start(device);
  // The first Serve collects everything the device sent during SimStart: both settings at zero,
  // then "L\r".
  supply.Serve();
  EXPECT_EQ(supply.received, QByteArray("V000\r\nC000\r\nL\r")) << "every setting goes out at the start";
  // Neither handshake line is raised for this supply.
  EXPECT_FALSE(GetComm(device)->RtsSet());
  EXPECT_FALSE(GetComm(device)->DtrSet());

  // Each step gives a pin, a value and the exact bytes expected; an empty text means nothing goes
  // out. Voltage goes in tenths as three digits and stops at 35.0: 12.34 gives V123, 40 gives V350
  // and -3 gives V000. Current stops at 2.5, so 9 gives C250. A repeated 40 sends nothing, yet 35
  // after it sends V350 again although the limited value is the same. Pin 2 sends E at 5, nothing
  // at 3 and L at 2.5.
  const struct {
    int pin;
    Extended value;
    const char* sent;
  } steps[] = {
      {0, 12.34L, "V123\r\n"}, {0, 0.5L, "V005\r\n"},   {1, 1.5L, "C150\r\n"},
      {0, 40.0L, "V350\r\n"},  {0, 40.0L, ""},          {0, 35.0L, "V350\r\n"},
      {0, -3.0L, "V000\r\n"},  {1, 9.0L, "C250\r\n"},   {1, NaN, ""},
      {1, 0.25L, "C025\r\n"},  {2, 5.0L, "E\r"},        {2, 3.0L, ""},
      {2, 2.5L, "L\r"},        {0, 1e300L, "V350\r\n"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "pin " << s.pin << " = " << double(s.value));
    device.SetValue(s.pin, s.value);
    // Five steps let the device send whatever is due. The received bytes are then compared
    // exactly, so a setting sent twice would show as doubled text.
    for (int i = 0; i < 5; ++i)
      device.MachEsJetzt();
    // Cleared first, so only this step's bytes are compared.
    supply.received.clear();
    supply.Serve();
    EXPECT_EQ(supply.received, QByteArray(s.sent));
  }
  // Stopping sends "E\r" although pin 2 was last driven to 2.5.
  device.SimStop();
  supply.received.clear();
  supply.Serve();
  EXPECT_EQ(supply.received, QByteArray("E\r"));
}

// A run called off while a supply's settings go out at its start, as the main
// window tells at the end of a setting's pause: the settings still to go out
// stay unsent and the supply waits no more.
TEST_F(LabInstruments, APowerSupplyCalledOffAtItsStartSendsNoMoreSettings) {
  // Each case builds a device and its simulator and lists the settings expected to leave before
  // the run is called off.
  const struct {
    const char* what;
    std::function<std::unique_ptr<TLabInstrument>()> make;
    std::function<std::unique_ptr<LabSimulator>(MeterLine&)> simulate;
    QByteArrayList sent;
  } cases[] = {
      {"MOTECH LPS-300",
       [] { return std::make_unique<TMotech_LPS305>(); },
       [](MeterLine& l) { return std::make_unique<MotechSimulator>(l); },
       {"VSET1 0", "VSET2 0"}},
      {"DIGI 35 CPU",
       [] { return std::make_unique<TVoltcraft_Digi35CPU>(); },
       [](MeterLine& l) { return std::make_unique<Digi35Simulator>(l); },
       {"V000", "C000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<TLabInstrument> device = c.make();
    const std::unique_ptr<LabSimulator> supply = c.simulate(line);
    int pauses = 0;
    // The hook runs after each pause of the device. It returns true after the first pause and
    // false after the second, when ++pauses reaches 2, and false calls the run off. So two
    // settings leave, one per pause, and the rest stay unsent.
    CoreHooks().AfterDeviceWait = [&] { return ++pauses < 2; };
    Start(*device);
    // Reset before the next case, because the lambda holds a reference to this iteration's
    // counter.
    CoreHooks().AfterDeviceWait = nullptr;
    supply->Serve();
    EXPECT_EQ(supply->commands, c.sent);
    EXPECT_EQ(pauses, 2);
    // A start that was called off leaves the control port stopped.
    EXPECT_FALSE(device->Ports[0]->Running);
    device->SimStop();
  }
}

// Tenths are rounded half to even: 0.25 is 2.5 tenths and gives 002, while 0.35 is 3.5 tenths and
// gives 004. The formatter itself applies no limit, so 100.0 gives four digits, 1000.
TEST(Digi35, ThreeDigitsOfTenthsRoundHalvesToEven) {
  const struct {
    Extended value;
    const char* text;
  } cases[] = {{0.0L, "000"},  {0.5L, "005"},  {12.34L, "123"}, {35.0L, "350"},
               {0.25L, "002"}, {0.35L, "004"}, {100.0L, "1000"}};
  for (const auto& c : cases)
    EXPECT_EQ(Format3Digits(c.value), QByteArray(c.text)) << double(c.value);
}

// ---- MXG-9810A

TEST(MXG9810, TheCounterLineIsReadByPositionInFrequencyModeOnly) {
  using S = MXGSimulator;
  // Each case holds a whole counter line built by the simulator, whether the port counts the
  // request as answered, and the five pins expected. The unit scales the number: 10.00 KHz gives
  // 10000 and 1.5000 MHz gives 1.5e6. A comma or an exponent is read as well. Channel A and the
  // hold flag give 5, channel B gives 0, and either attenuator mark gives 5. A non-frequency mode
  // or a bad number answers but sets nothing; a short, long or empty line leaves the request open.
  const struct {
    QByteArray line;
    bool answers;                 // the request counts as answered
    std::array<Extended, 5> pins; // FRQ, GT, A/B, HLD, ATT; FRQ -1: nothing set
  } cases[] = {
      {S::CounterLine("     10.00", "KHz", 'A', " 1", "FRQ", 'H', "AB"), true, {10000, 1, 5, 5, 5}},
      {S::CounterLine("    1.5000", "MHz", 'B', "10", "FRQ", ' ', "  "), true, {1.5e6L, 10, 0, 0, 0}},
      {S::CounterLine("   2.00000", "GHz", 'A', " 1", "FRQ", ' ', "A "), true, {2e9L, 1, 5, 0, 5}},
      {S::CounterLine("  50.00000", " Hz", 'B', " 1", "FRQ", ' ', " B"), true, {50, 1, 0, 0, 5}},
      {S::CounterLine(" 1.0000E+1", "KHz", 'A', " 1", "FRQ", ' ', "  "), true, {10000, 1, 5, 0, 0}},
      {S::CounterLine("  12,50000", "KHz", 'A', " 1", "FRQ", ' ', "  "), true, {12500, 1, 5, 0, 0}},
      {S::CounterLine("     10.00", "KHz", 'A', " 1", "PER", 'H', "AB"), true, {-1}},
      {S::CounterLine("     1x.00", "KHz", 'A', " 1", "FRQ", 'H', "AB"), true, {-1}},
      {S::CounterLine("     10.00", "KHz", 'A', " x", "FRQ", 'H', "AB"), true, {-1}},
      {S::CounterLine("       inf", "KHz", 'A', " 1", "FRQ", 'H', "AB"), true, {-1}},
      {S::CounterLine("     10.00", "KHz", 'A', " 1", "FRQ", 'H', "AB").left(22), false, {-1}},
      {S::CounterLine("     10.00", "KHz", 'A', " 1", "FRQ", 'H', "AB") + '#', false, {-1}},
      {QByteArray(), false, {-1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    TVoltcraft_MXG9810AStatusPort port;
    for (const auto& pin : port.Pins)
      pin->Value = -1.0L;
    // Only a requested line is taken (see the next test), so each case starts with a request open.
    port.AwaitingReply = true;
    const QByteArray bytes = c.line + '\r';
    port.Take(bytes.constData(), int(bytes.size()));
    EXPECT_EQ(port.AwaitingReply, !c.answers);
    for (size_t i = 0; i < 5; ++i)
      EXPECT_DOUBLE_EQ(double(port.Pins[i]->Value), c.pins[0] < 0 ? -1.0 : double(c.pins[i])) << i;
  }
}

TEST(MXG9810, OnlyALineAskedForIsTaken) {
  TVoltcraft_MXG9810AStatusPort port;
  const QByteArray bytes = MXGSimulator::CounterLine("     10.00", "KHz", 'A', " 1", "FRQ", 'H', "AB") + '\r';
  port.Take(bytes.constData(), int(bytes.size()));
  // With no request open the whole line is dropped, and the frequency pin keeps its initial 0.
  EXPECT_EQ(port.Pins[0]->Value, 0.0L);
}

TEST_F(LabInstruments, MXGAsksWithDAndReadsTheAnswer) {
  TVoltcraft_MXG9810A device;
  MXGSimulator generator(line);
  Start(device);
  EXPECT_TRUE(Run(device, generator, [&] { return Pin(device, 0, 0) == 10000.0; }));
  // The first command on the line is the request "D". The device also raises DTR, and the answer's
  // gate field lands on pin 1.
  EXPECT_EQ(generator.commands.first(), QByteArray("D"));
  EXPECT_TRUE(GetComm(device)->DtrSet());
  EXPECT_EQ(Pin(device, 0, 1), 1.0);
}

// The tick count at 200 days of uptime is far past where the nanosecond counter
// times 1000 overflows; the reading every 200 ms goes on.
TEST_F(LabInstruments, MXGReadsTheAnswerOnAMachineUpFor200Days) {
  FakeClock uptime(NanosecondsPerSecond, Uptime200Days);
  TVoltcraft_MXG9810A device;
  MXGSimulator generator(line);
  Start(device);
  // The check moves the uptime on by 50 ms per step, so the 200 ms reading period passes every
  // four steps even though the tick count starts at 200 days.
  EXPECT_TRUE(Run(
      device, generator, [&] { return Pin(device, 0, 0) == 10000.0; }, [&] { uptime.Advance(0.05); }));
}

TEST_F(LabInstruments, MXGAsksAgainOnlyWhenAReplyIsLongOverdue) {
  TVoltcraft_MXG9810A device;
  MXGSimulator generator(line);
  // The generator takes requests but never answers them.
  generator.reply = Reply::Silent;
  Start(device);
  for (int i = 0; i < 200; ++i) {
    generator.Serve();
    device.MachEsJetzt();
  }
  // 200 steps of about 30 ms against a patience of 275 ms.
  EXPECT_GE(generator.commands.size(), 2);
  // About 6 s of silence over a 275 ms patience allows roughly 21 repeats. The upper bound of 40
  // still catches a device asking on every step, which would give 200, and the lower bound of 2
  // shows it asks again at all.
  EXPECT_LE(generator.commands.size(), 40);
  generator.reply = Reply::Normal;
  // Once answers come again the reading arrives, so a long silence does not leave the device
  // stuck.
  EXPECT_TRUE(Run(device, generator, [&] { return Pin(device, 0, 0) == 10000.0; }));
}

// ---- MOTECH LPS-300

TEST_F(LabInstruments, MotechSendsEachChangedSettingAndTheDigitalVoltageWhenTheOutputComesOn) {
  TMotech_LPS305 device;
  MotechSimulator supply(line);
  Start(device);
  supply.Serve();
  EXPECT_EQ(supply.commands, QByteArrayList({"VSET1 0", "VSET2 0", "OUT0", "ISET1 0", "ISET2 0", "TRACK0",
                                             "VDD0", "BEEP0", "LOWA0"}))
      << "every setting goes out at the start";
  TIOPort& control = *device.Ports[0];
  // Each step gives a pin change and the commands expected. Pin 2 switches the output: 5 or 4 give
  // OUT1 and 0 gives OUT0. Switching on also resends the digital voltage, VDD0 at first and VDD3
  // later. A value the formatter cannot write, 1e-5 or 1e20, still sends its command with an empty
  // number. NaN and an unchanged pin 10 send nothing.
  const struct {
    int pin;
    Extended value;
    QByteArrayList sent;
  } steps[] = {
      {0, 12.5L, {"VSET1 12.5"}},
      {2, 5.0L, {"OUT1", "VDD0"}},
      {8, 5.0L, {"VDD5"}},
      {2, 0.0L, {"OUT0"}},
      {7, 5.0L, {"VDD0"}},
      {8, 0.0L, {"VDD3"}},
      {2, 4.0L, {"OUT1", "VDD3"}},
      {5, 5.0L, {"TRACK1"}},
      {6, 5.0L, {"TRACK0"}},
      {5, 0.0L, {"TRACK2"}},
      {1, 0.00001L, {"VSET2 "}}, // 1E-5: no number the supply reads
      {1, NaN, {}},
      {1, 3.0L, {"VSET2 3"}},
      {3, 1.25L, {"ISET1 1.25"}},
      {4, 2.0L, {"ISET2 2"}},
      {9, 5.0L, {"BEEP1"}},
      {10, 5.0L, {"LOWA1"}},
      {10, 5.0L, {}},
      {0, 1e20L, {"VSET1 "}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "pin " << s.pin << " = " << double(s.value));
    // The changes go to the control port directly, and two steps of that port are enough for each
    // one to be written.
    control.SetValue(s.pin, s.value);
    control.MachEsJetzt();
    control.MachEsJetzt();
    supply.commands.clear();
    supply.Serve();
    EXPECT_EQ(supply.commands, s.sent);
  }
}

// The general text of 15 digits, whatever the locale's decimal sign; a value
// that needs an exponent gives no text at all.
TEST(Motech, NumbersAreWrittenWithoutExponent) {
  // Fifteen significant digits: 1/3 gives fifteen 3s and 999999999999999 still fits. 1e15 would
  // need an exponent in that form and gives an empty text, as does 0.00001.
  const struct {
    Extended value;
    const char* text;
  } cases[] = {
      {12.5L, "12.5"},
      {3.0L, "3"},
      {-2.25L, "-2.25"},
      {0.0L, "0"},
      {0.0001L, "0.0001"},
      {0.00001L, ""},
      {1.0L / 3, "0.333333333333333"},
      {999999999999999.0L, "999999999999999"},
      {1e15L, ""},
      {1e20L, ""},
      {1e300L, ""},
  };
  const QLocale previous;
  // German uses a comma as its decimal sign, so a "." in the output shows the formatter ignores
  // the default locale. The previous default is put back after the loop, which runs to the end
  // even when an EXPECT fails.
  QLocale::setDefault(QLocale(QLocale::German));
  for (const auto& c : cases)
    EXPECT_EQ(MotechFloatToStr(c.value), QByteArray(c.text)) << double(c.value);
  QLocale::setDefault(previous);
}

TEST(Motech, StatusLinesSetTheStatusPinsAndOtherLinesAreLeft) {
  // Queries 0 and 1 are voltage readings that set pin 0 or 1; query 2 is a status word whose bits
  // set pins 2 to 12. In the table, 3 sets pins 2 and 3 from bits 0 and 1. Bits 2 and 3 are read
  // together: 4 sets nothing, 8 (inside 72 = 64 + 8) sets pin 4, and 12 sets pin 5. 64 sets pin 8,
  // and 2047 sets every status pin but 4.
  const struct {
    int query;
    QByteArray line;
    std::vector<int> high; // status pins at 5.0; the rest 0.0
    Extended voltage;      // the pin of a voltage query
  } cases[] = {
      {2, "72", {4, 8}, 0},
      {2, "3", {2, 3}, 0},
      {2, "4", {}, 0},
      {2, "12", {5}, 0},
      {2, "2047", {2, 3, 5, 6, 7, 8, 9, 10, 11, 12}, 0},
      {0, "12.500", {}, 12.5L},
      {1, "1.25E1", {}, 12.5L},
      {1, "3,5", {}, 3.5L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    TMotech_LPS305StatusPort port;
    port.QueryIndex = c.query;
    port.AwaitingReply = true;
    const QByteArray bytes = c.line + "\r\n";
    port.Take(bytes.constData(), int(bytes.size()));
    EXPECT_FALSE(port.AwaitingReply);
    // An answered query moves on to the next of the three in turn, with 2 wrapping to 0.
    EXPECT_EQ(port.QueryIndex, (c.query + 1) % 3);
    if (c.query < 2) {
      EXPECT_EQ(port.Pins[size_t(c.query)]->Value, c.voltage);
      continue;
    }
    for (int i = 2; i < 13; ++i)
      EXPECT_EQ(port.Pins[size_t(i)]->Value,
                std::find(c.high.begin(), c.high.end(), i) != c.high.end() ? 5.0L : 0.0L)
          << port.Pins[size_t(i)]->ShortName.toStdString();
  }
  // Lines that must be ignored, each with the queries it is tried under. Numbers that would be
  // valid as a voltage, such as -1 or 1.5, are tried only against the status query, where they are
  // not a status word.
  const struct {
    QByteArray line;
    std::vector<int> queries;
  } ignored[] = {{"OK", {0, 2}},  {"ERROR", {0, 2}}, {"7x", {0, 2}},       {"", {0, 2}}, {"  ", {0, 2}},
                 {"inf", {0, 2}}, {"-1", {2}},       {"99999999999", {2}}, {"1.5", {2}}, {"1e3", {2}}};
  for (const auto& [line, queries] : ignored) {
    SCOPED_TRACE(line.toStdString());
    for (const int query : queries) {
      TMotech_LPS305StatusPort port;
      for (const auto& pin : port.Pins)
        pin->Value = -1.0L;
      port.QueryIndex = query;
      port.AwaitingReply = true;
      const QByteArray bytes = line + "\r\n";
      port.Take(bytes.constData(), int(bytes.size()));
      // An ignored line leaves the request open, the query index in place and every pin at -1.
      EXPECT_TRUE(port.AwaitingReply);
      EXPECT_EQ(port.QueryIndex, query);
      for (const auto& pin : port.Pins)
        EXPECT_EQ(pin->Value, -1.0L);
    }
  }
}

TEST_F(LabInstruments, MotechTakesTurnsBetweenSettingsAndQueries) {
  TMotech_LPS305 device;
  MotechSimulator supply(line);
  Start(device);
  // The start's settings are drained so the list below begins with what the new setting causes.
  supply.Serve();
  supply.commands.clear();
  device.SetValue(0, 12.5L);
  EXPECT_TRUE(Run(device, supply, [&] { return Pin(device, 1, 8) == 5.0 && Pin(device, 1, 1) == 3.0; }));
  // The changed setting goes out first and the first query right after it; the other two queries
  // follow on later turns.
  EXPECT_EQ(supply.commands.mid(0, 2), QByteArrayList({"VSET1 12.5", "VOUT1"}));
  EXPECT_TRUE(supply.commands.contains("VOUT2"));
  EXPECT_TRUE(supply.commands.contains("STATUS"));
  EXPECT_EQ(Pin(device, 1, 0), 12.5);
  EXPECT_EQ(Pin(device, 1, 1), 3.0);
  EXPECT_EQ(Pin(device, 1, 4), 5.0) << "TR1";
  EXPECT_EQ(Pin(device, 1, 5), 0.0) << "TR2";
}

// ---- P500

TEST(P500, ALineEndedByLFIsTheTemperature) {
  // Each case gives a byte stream and the temperature expected on pin 0, with -1 meaning the pin
  // is left as it was. A number may carry a comma or a point, an exponent, a sign, and spaces or
  // text before or after it. A line without LF, two numbers run together, no number, or NaN set
  // nothing. An overlong line is dropped without losing the line after it.
  const struct {
    QByteArray bytes;
    Extended t1; // -1: unchanged
  } cases[] = {
      {"23,45\n", 23.45L},
      {"-12.5\r\n", -12.5L},
      {"2.345E1\n", 23.45L},
      {" 23,45 \n", 23.45L},
      {"T= -12,5 C\n", -12.5L},
      {"+21,75 C\n", 21.75L},
      {"23,45 \xB0"
       "C\r\n",
       23.45L},
      {"23,45", -1},
      {"abc\n", -1},
      {"23,4523,45\n", -1},
      {"\n", -1},
      {"nan\n", -1},
      {QByteArray(60, '1') + "\n", -1},
      {QByteArray(60, '1') + "\n23,45\n", 23.45L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString());
    TP500InPort port;
    port.Pins[0]->Value = -1.0L;
    // Fed one byte per call, so every line is assembled across calls.
    for (const char b : c.bytes)
      port.Take(&b, 1);
    EXPECT_DOUBLE_EQ(double(port.Pins[0]->Value), double(c.t1));
  }
}

TEST_F(LabInstruments, P500AsksOnceASecondWhileRunning) {
  TP500 device;
  P500Simulator thermometer(line);
  Start(device);
  // RTS is raised and DTR stays low. The request timer exists once the device has started, with a
  // period of 1000.
  EXPECT_TRUE(GetComm(device)->RtsSet());
  EXPECT_FALSE(GetComm(device)->DtrSet());
  ASSERT_NE(watchdogs.Current(), 0u);
  EXPECT_EQ(watchdogs.periods[watchdogs.Current()], 1000u);
  EXPECT_TRUE(Run(device, thermometer, [&] { return Pin(device, 0, 0) == 23.45; }));
  const int asked = thermometer.commands.size();
  // Fifty steps with no timer fired: any new command here could only come from the step itself.
  for (int i = 0; i < 50; ++i)
    device.MachEsJetzt();
  thermometer.Serve();
  EXPECT_EQ(thermometer.commands.size(), asked) << "the step itself asks nothing";
  device.SimStop();
  // Stopping removes the timer.
  EXPECT_EQ(watchdogs.Current(), 0u);
}

TEST_F(LabInstruments, P500CancelledDialogRestoresThePins) {
  TP500 device;
  TPin& pin = *device.Ports[0]->Pins[0];
  const QString name = pin.LongName;
  pin.LongName = QStringLiteral("edited");
  // RevertPins brings back the name edited in between, which is what a cancelled dialog needs.
  device.RevertPins();
  EXPECT_EQ(pin.LongName, name);
}

// ---- all four

struct TInstrumentCase {
  // The type name CreateHardware builds the row's component from.
  const char* type;
  std::function<std::unique_ptr<LabSimulator>(MeterLine&)> simulator;
  // Port -1 marks a row with no pin set by a reply; the reply tests skip it.
  int port, pin; // the pin a reply sets
  double value;  // what a whole reply sets it to
  std::vector<Reply>
      reaching; // behaviours under which the value still comes (an overrun breaks the next reply only)
};

const std::vector<TInstrumentCase>& Instruments() {
  // Built once, on the first call, and shared by all the run tests.
  static const std::vector<TInstrumentCase> cases = {
      {"TBTP500",
       [](MeterLine& l) { return std::make_unique<P500Simulator>(l); },
       0,
       0,
       23.45,
       {Reply::Normal, Reply::Late, Reply::Split, Reply::Glued, Reply::Overlong}},
      {"TBTMotech300",
       [](MeterLine& l) { return std::make_unique<MotechSimulator>(l); },
       1,
       0,
       12.5,
       {Reply::Normal, Reply::Late, Reply::Split, Reply::Glued, Reply::Truncated, Reply::Overlong}},
      {"TBTVoltcraft_MXG9810A",
       [](MeterLine& l) { return std::make_unique<MXGSimulator>(l); },
       0,
       0,
       10000.0,
       {Reply::Normal, Reply::Late, Reply::Split, Reply::Glued, Reply::Overlong}},
      {"TBTVoltcraft_DIGI_35_CPU",
       [](MeterLine& l) { return std::make_unique<Digi35Simulator>(l); },
       -1,
       0,
       0,
       {}},
  };
  return cases;
}

class LabInstrumentRuns : public LabInstruments {
protected:
  // Registers the core, hardware and device classes so that CreateHardware can build each row's
  // type by name.
  void SetUp() override {
    RegisterCoreClasses();
    RegisterHardwareClasses();
    RegisterDeviceClasses();
  }
};

TEST_F(LabInstrumentRuns, BrokenRepliesSetNothingAndWholeOnesGetThrough) {
  for (const auto& c : Instruments()) {
    // Rows whose replies set no pin are skipped.
    if (c.port < 0) continue;
    for (const Reply reply : {Reply::Normal, Reply::Silent, Reply::Late, Reply::Garbage, Reply::Truncated,
                              Reply::Overlong, Reply::Split, Reply::Glued}) {
      SCOPED_TRACE(testing::Message() << c.type << ", " << ReplyName(reply));
      // A fresh device and simulator for every pairing of instrument and reply behaviour.
      auto hw = CreateHardware(QLatin1String(c.type));
      auto& device = static_cast<TLabInstrument&>(*hw->Device());
      auto instrument = c.simulator(line);
      instrument->reply = reply;
      Start(device);
      const bool reaches = std::find(c.reaching.begin(), c.reaching.end(), reply) != c.reaching.end();
      // Run's result is ignored because under Silent the count of eight answers is never reached;
      // only the pin expectation below decides.
      Run(
          device, *instrument, [&] { return instrument->answered >= 8; },
          [&] {
            const double v = Pin(device, c.port, c.pin);
            // Checked after every step: the pin never takes part of a reply, only its whole value.
            // An ASSERT in the lambda returns from the lambda only, but still marks the test
            // failed.
            ASSERT_TRUE(v == 0.0 || v == c.value) << v;
          });
      EXPECT_EQ(Pin(device, c.port, c.pin), reaches ? c.value : 0.0);
      device.SimStop();
      line.Take();
    }
  }
}

TEST_F(LabInstrumentRuns, AnInstrumentThatVanishesLeavesTheRunGoingAndTellsAtMostOnce) {
  for (const auto& c : Instruments()) {
    SCOPED_TRACE(c.type);
    // A line of its own for each instrument, so hanging it up leaves the fixture's line alone.
    MeterLine own;
    auto hw = CreateHardware(QLatin1String(c.type));
    auto& device = static_cast<TLabInstrument&>(*hw->Device());
    auto instrument = c.simulator(own);
    SetComPort(device, MeterCom);
    device.SimStart();
    if (c.port >= 0) {
      EXPECT_TRUE(Run(device, *instrument, [&] { return Pin(device, c.port, c.pin) == c.value; }));
    }
    // The instrument disappears after a good reading. Messages from before are cleared so that
    // only those caused by the loss are counted.
    own.HangUp();
    messages.clear();
    for (int i = 0; i < 300; ++i) {
      if (watchdogs.Current()) watchdogs.Fire();
      device.MachEsJetzt();
      // Lets anything queued on the Qt event loop, such as a message, happen within the loop.
      QCoreApplication::processEvents();
    }
    EXPECT_LE(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    if (c.port >= 0) {
      // The last good reading stays on the pin.
      EXPECT_EQ(Pin(device, c.port, c.pin), c.value);
    }
    device.SimStop();
    // The next row assigns MeterCom again.
    ClearComPorts();
  }
}

TEST_F(LabInstrumentRuns, APortThatCannotBeOpenedRaisesNothing) {
  // The meter port is pointed at a path that cannot be opened.
  SetComDevicePath(MeterCom, QStringLiteral("/nonexistent/tty"));
  for (const auto& c : Instruments()) {
    SCOPED_TRACE(c.type);
    auto hw = CreateHardware(QLatin1String(c.type));
    auto& device = static_cast<TLabInstrument&>(*hw->Device());
    SetComPort(device, MeterCom);
    device.SimStart();
    EXPECT_FALSE(GetComm(device)->IsOpen());
    EXPECT_EQ(watchdogs.Current(), 0u) << "no timer asks a closed port";
    for (int i = 0; i < 20; ++i)
      device.MachEsJetzt();
    device.SimStop();
  }
  // Over all four rows, not a single message is shown for the failed open.
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LabInstrumentRuns, EveryRecordSavesAndReopensByteIdentical) {
  for (const auto& c : Instruments()) {
    SCOPED_TRACE(c.type);
    auto hw = CreateHardware(QLatin1String(c.type));
    ASSERT_TRUE(hw && hw->Device());
    auto& device = static_cast<TLabInstrument&>(*hw->Device());
    // Port 5, the renamed pin and its value are what a reload must bring back; the pin list is
    // rebuilt after the rename.
    SetComPort(device, 5);
    device.Ports[0]->Pins[0]->LongName = QStringLiteral("renamed");
    device.Ports[0]->Pins[0]->Value = 1.5L;
    RebuildPinList(device);
    TPlatine board;
    board.AddObject(std::move(hw));
    const QByteArray saved = SaveBoard(board);
    TPlatine reopened;
    LoadBoard(reopened, saved);
    // Saving the reloaded board must give the same bytes as the first save.
    EXPECT_EQ(SaveBoard(reopened), saved);
    const TLabInstrument* loaded = nullptr;
    // The reloaded component is found by its type rather than by its position.
    for (const auto& object : reopened.Objects)
      if (const auto* component = dynamic_cast<const TBTHardware*>(object.get()))
        loaded = static_cast<const TLabInstrument*>(component->Device());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ComNumber, 5);
    EXPECT_EQ(loaded->Ports[0]->Pins[0]->LongName, QStringLiteral("renamed"));
  }
}

TEST_F(LabInstrumentRuns, TheDialogDescribesTheInstrumentAndTakesItsPort) {
  const struct {
    const char* type;
    uint8_t language;
    const char* name;
    const char* memo;
  } cases[] = {
      {"TBTP500", 0, "Dostmann Thermometer",
       "Dostmann\n\nPräzisionstemperaturmessgerät mit serieller Schnittstelle"},
      {"TBTP500", 1, "Dostmann thermometer",
       "Dostmann\n\nPrecision temperature measuring instrument with serial interface"},
      {"TBTMotech300", 0, "MOTECH LPS-300 Serie", "MOTECH LPS 300 Serie\n\nProgrammierbares\nLabornetzteil"},
      {"TBTMotech300", 1, "MOTECH LPS-300 Series",
       "MOTECH LPS 300 Series\n\nProgrammable linear\npower supply"},
      {"TBTVoltcraft_MXG9810A", 0, "Voltcraft MXG-9810A",
       "Voltcraft-MXG9810A\n\nFunktionsgenerator mit\nFrequenzzähler"},
      {"TBTVoltcraft_MXG9810A", 1, "Voltcraft MXG-9810A",
       "Voltcraft-MXG9810A\n\nFunction generator with\nfrequency counter"},
      {"TBTVoltcraft_DIGI_35_CPU", 0, "Voltcraft DIGI 35 CPU", "Voltcraft DIGI 35 CPU\n\nLabornetzteil"},
      {"TBTVoltcraft_DIGI_35_CPU", 1, "Voltcraft DIGI 35 CPU",
       "Voltcraft DIGI 35 CPU\n\nLaboratory\npower supply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << ", language " << int(c.language));
    const LanguageScope language(c.language);
    auto hw = CreateHardware(QLatin1String(c.type));
    auto& device = static_cast<TLabInstrument&>(*hw->Device());
    EXPECT_EQ(device.Name, QString::fromUtf8(c.name));
    SetComPort(device, 2);
    std::unique_ptr<QDialog> dialog(device.CreateDialog());
    // The device fills and reads the dialog through its Dialog pointer. The pointer is cleared
    // before the dialog is destroyed at the end of the iteration.
    device.Dialog = dialog.get();
    // getKonfigData copies the device into the form, so COM port 2 shows as list index 2.
    device.getKonfigData();
    auto& form = static_cast<TCLabDlg&>(*dialog);
    EXPECT_EQ(form.Memo1->toPlainText(), QString::fromUtf8(c.memo));
    EXPECT_EQ(form.ComListe->currentIndex(), 2);
    form.ComListe->setCurrentIndex(7);
    // setKonfigData takes the form back into the device.
    device.setKonfigData();
    device.Dialog = nullptr;
    EXPECT_EQ(device.ComNumber, 7);
  }
}

} // namespace

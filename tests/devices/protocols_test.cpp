// The meter protocols over a pseudo-terminal, each against its instrument simulator.
#include "devices/meters.h"
#include "instrument.h"
#include "line_flood.h"

#include <array>

namespace {

class Protocols : public MeterLineTest {
protected:
  // Creates the meter of the given type and attaches it to the test's line. It also sets the
  // fixture's polls flag, which is true for types 3 and 19 only. Every test opens a fresh meter
  // for each case, so no parser state carries from one case into the next.
  std::unique_ptr<TSerialMultimeter> Open(int type) {
    auto meter = CreateMeter(type);
    meter->SetPort(MeterCom);
    EXPECT_TRUE(meter->Port().IsOpen());
    polls = type == 3 || type == 19;
    return meter;
  }
};

// chars 1-2 mode, 3-9 number, 10-13 unit, 14 CR.
QByteArray MetexLine(const char* mode, const char* number, const char* unit) {
  // The fields are padded but not cut, because leftJustified and rightJustified don't truncate by
  // default. For example, ("DC", "12.5", "mV") gives "DC" + "   12.5" + "mV  " + CR, which is 14
  // bytes. A field longer than its width makes the line longer than 14.
  return QByteArray(mode).leftJustified(2, ' ') + QByteArray(number).rightJustified(7, ' ') +
         QByteArray(unit).leftJustified(4, ' ') + '\r';
}

// Each row holds the seven frame bit indices that SetDigit uses for one digit position. Row d
// serves digits[d], so digits[0] is the first digit read.
const std::array<std::array<int, 7>, 4> VC8x0Digits = {{{16, 24, 22, 21, 14, 15, 23},
                                                        {32, 40, 38, 37, 30, 31, 39},
                                                        {48, 56, 54, 53, 46, 47, 55},
                                                        {64, 72, 70, 69, 62, 63, 71}}};
const std::array<std::array<int, 7>, 5> HC608Digits = {{{117, 128, 126, 120, 118, 119, 127},
                                                        {133, 144, 142, 136, 134, 135, 143},
                                                        {157, 168, 166, 160, 158, 159, 167},
                                                        {213, 232, 230, 216, 214, 215, 231},
                                                        {237, 248, 246, 240, 238, 239, 247}}};
// Indexed by the digit 0 to 9, this gives the value that SetDigit writes into that digit's seven
// bits.
constexpr int Codes[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A VC 820 frame showing the digits (-1: all segments off), decimal point before digit 2, millivolts.
QByteArray VC820Frame(const std::array<int, 4>& digits) {
  QByteArray frame(14, '\0');
  // Byte i starts as (i+1)<<4, so byte 0 is 0x10 and byte 12 is 0xD0. No byte is 0, so a parser
  // can't mistake a zero byte for a frame boundary.
  for (int i = 0; i < 14; ++i)
    frame[i] = char((i + 1) << 4); // each byte's index in its high half, so none is 0
  // Byte 13 would be 0xE0 from the loop; it keeps that high half and gets extra low bits on top.
  frame[13] = char(0xE8);
  for (size_t d = 0; d < 4; ++d)
    if (digits[d] >= 0) SetDigit(frame, VC8x0Digits[d], Codes[digits[d]]);
  // These four bits are set the same way in every frame, so two frames differ only in their
  // digits.
  SetFrameBit(frame, 29);
  SetFrameBit(frame, 85);
  SetFrameBit(frame, 102);
  SetFrameBit(frame, 6);
  return frame;
}

// A VC 608 frame of 49 bytes ending with "]": digits as VC820Frame, volts.
QByteArray HC608Frame(const std::array<int, 5>& digits) {
  // Unlike VC820Frame, the bytes start at 0 with no index prefix. The EXPECT below checks that no
  // digit byte comes out equal to ']' before the terminator at byte 48.
  QByteArray frame(49, '\0');
  for (size_t d = 0; d < 5; ++d)
    if (digits[d] >= 0) SetDigit(frame, HC608Digits[d], digits[d] == 7 ? 0x2E : Codes[digits[d]]);
  SetFrameBit(frame, 271);
  frame[48] = ']';
  EXPECT_EQ(frame.indexOf(']'), 48);
  return frame;
}

} // namespace

// One reading per family, as its instrument sends it.
TEST_F(Protocols, EachFamilyReadsItsInstrument) {
  // One row per reading. It holds the meter type and the request the instrument waits for; an
  // empty request means the instrument sends without being asked. It also holds the bytes sent,
  // the channel to read and the SI-scaled value expected there.
  struct Case {
    int type;
    QByteArray request, reading;
    int channel;
    double expected;
  };
  // Several rows repeat the same reading with another channel, so each channel a multi-field
  // reading fills is checked. Scaling example: "12.5" with "mV" gives 0.0125, and "4" with "kHz"
  // gives 4000.
  const Case cases[] = {
      {0, "D", MetexLine("DC", "12.5", "mV"), 1, 0.0125},
      {1, "D",
       MetexLine("DC", "1.5", "V") + MetexLine("AC", "2", "mA") + MetexLine("", "3", "") +
           MetexLine("FR", "4", "kHz"),
       4, 4000.0},
      {1, "D",
       MetexLine("DC", "1.5", "V") + MetexLine("AC", "2", "mA") + MetexLine("", "3", "") +
           MetexLine("FR", "4", "kHz"),
       3, 3e-3},
      {2, "D", "DC -1.234 mV\r", 1, -1.234e-3},
      {3,
       {},
       "\x02"
       "DC12.500mV  xx 3.000V   \x02",
       2,
       3.0},
      {3,
       {},
       "\x02"
       "DC12.500mV  xx 3.000V   \x02",
       1,
       0.0125},
      {4, "D", MetexLine("DC", "-7", "V"), 1, -7.0},
      {5, "D", MetexLine("DC", "8", "kOhm"), 1, 8000.0},
      {6, "\xE0\xFF", "   12.34mV ", 1, 0.01234},
      {8, "\xE0\x0D", "    1.5 k\xEA", 1, 1500.0},
      {6, "\xE0\xFF",
       "    23.4\xF8"
       "C ",
       1, 23.4},
      {7, "D", MetexLine("DC", "12.5", "Hz"), 1, 12500.0},
      {7, "D", MetexLine("FG", "12.5", "Hz"), 1, 12.5},
      {9, {}, "  1.23m  20.5 C  ", 1, 1.23e-3},
      {10, {}, "+23.4 Cx 45.6 %\r", 1, 45.6},
      {10, {}, "+23.4 Cx 45.6 %\r", 2, 23.4},
      {12, "\x1BP\r\n", "-    12.25 g \r\n", 1, -12.25},
      {12, "\x1BP\r\n", "-    12.25 g \r\n", 2, 5.0},
      {13, {}, "DC 1.234 mV\r\n", 1, 1.234e-3},
      {13, {}, "DC 2.2 k\xEA junk\r\n", 1, 2200.0},
      {14, {}, VC820Frame({0, 1, 2, 3}), 1, 0.123e-3},
      {15, {}, HC608Frame({-1, -1, 1, 2, 3}), 1, 123.0},
      {16, {}, "  23.4 C \r", 1, 23.4},
      {17, {}, "  12.5 psi\r", 1, 12.5},
      {18, {}, "  23.4 C    -5.5 C\r", 2, -5.5},
      {19,
       {},
       "\x02"
       "DC 1.25 V   xx 2.50 V   \x02",
       2,
       2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", channel " << c.channel);
    auto meter = Open(c.type);
    std::unique_ptr<Instrument> instrument;
    // An empty request selects an instrument that sends its reading on its own; otherwise the
    // instrument answers only after it receives that request.
    if (c.request.isEmpty())
      instrument = std::make_unique<StreamingInstrument>(line);
    else
      instrument = std::make_unique<AskedInstrument>(line, c.request);
    instrument->reading = c.reading;
    // ServeUntil returns true once the condition holds. The 1e-12 tolerance absorbs rounding from
    // unit scaling, since 12.5 times 1e-3 need not equal the literal 0.0125 exactly.
    EXPECT_TRUE(ServeUntil(*meter, *instrument,
                           [&] { return std::abs(meter->GetValue(c.channel) - c.expected) < 1e-12; }))
        << "got " << meter->GetValue(c.channel);
    // The meter is destroyed first and then line.Take() is called, so nothing from this case is
    // left for the next meter.
    meter.reset();
    line.Take();
  }
}

// Protek 506: the second field is the number, the last word after it the unit;
// a reading without one has the factor 1.
TEST_F(Protocols, Protek506TakesTheSecondFieldAndTheLastWordAfterIt) {
  // The expected values trace the rule in the comment above. "HFE 123" has no unit word, so it
  // stays 123. "FREQ 12.5 k Hz" takes only the last word "Hz", so the "k" doesn't scale it and the
  // value stays 12.5.
  const struct {
    QByteArray reading;
    double value;
  } cases[] = {
      {"DC -1.234 mV\r", -1.234e-3}, {"HFE 123\r", 123.0},       {"AC 1.5 V\r", 1.5},
      {"OHM 2.2 Kohm\r", 2200.0},    {"FREQ 12.5 k Hz\r", 12.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reading.toStdString());
    auto meter = Open(2);
    AskedInstrument meterSide(line, "D");
    meterSide.reading = c.reading;
    EXPECT_TRUE(ServeUntil(*meter, meterSide, [&] { return std::abs(meter->GetValue(1) - c.value) < 1e-12; }))
        << "got " << meter->GetValue(1);
    // None of these readings fills channel 2, so it stays at 0 in every row.
    EXPECT_EQ(meter->GetValue(2), 0.0);
    meter.reset();
    line.Take();
  }
}

TEST_F(Protocols, MetexOverrangeKeepsTheValueAndWrongLengthsChangeNothing) {
  auto meter = Open(0);
  EXPECT_EQ(meter->LongNames, QStringList({"Kanal 1", "Kanal 2"}));
  EXPECT_EQ(meter->ShortNames, QStringList({"K1", "K2"}));
  // BaudRate returns an index into TCate::BaudRates, not the rate itself.
  EXPECT_EQ(TCate::BaudRates[meter->Port().BaudRate()], 1200);
  EXPECT_EQ(meter->Port().Databits(), 7);
  EXPECT_EQ(meter->Port().Stopbits(), 2);
  AskedInstrument meterSide(line, "D");
  meterSide.reading = MetexLine("DC", "12.5", "mV");
  ASSERT_TRUE(ServeUntil(*meter, meterSide, [&] { return meter->GetValue(1) == 0.0125; }));
  meterSide.reading = MetexLine("DC", "OL", "mV");
  // The overrange line leaves channel 1 at its last value, 0.0125, and sets channel 2 to 5.0.
  ASSERT_TRUE(ServeUntil(*meter, meterSide, [&] { return meter->GetValue(2) == 5.0; }));
  EXPECT_EQ(meter->GetValue(1), 0.0125);
  meterSide.reading = MetexLine("DC", "99.9", "V");
  // Each broken behaviour gets six rounds with a valid 99.9 V line behind it. Neither channel may
  // change, which shows that a bad length rejects the whole frame rather than a part of it.
  for (Behaviour broken :
       {Behaviour::Truncated, Behaviour::Overlong, Behaviour::Glued, Behaviour::Split, Behaviour::Garbage}) {
    meterSide.behaviour = broken;
    ServeRounds(*meter, meterSide, 6);
    EXPECT_EQ(meter->GetValue(1), 0.0125) << int(broken);
    EXPECT_EQ(meter->GetValue(2), 5.0) << int(broken);
  }
  meterSide.behaviour = Behaviour::Normal;
  // Once the replies are normal again, the same line is accepted, and channel 2 falls back to 0
  // because the reading is no longer overrange.
  ASSERT_TRUE(ServeUntil(*meter, meterSide, [&] { return meter->GetValue(1) == 99.9; }));
  EXPECT_EQ(meter->GetValue(2), 0.0);
}

// The meter keeps its values for one silent period, then drops them; an answer brings it back.
TEST_F(Protocols, AMeterThatFallsSilentDropsItsValuesAndComesBack) {
  auto meter = Open(0);
  AskedInstrument meterSide(line, "D");
  meterSide.reading = MetexLine("DC", "12.5", "mV");
  ASSERT_TRUE(ServeUntil(*meter, meterSide, [&] { return meter->GetValue(1) == 0.0125; }));
  EXPECT_TRUE(meter->Connected());
  meterSide.behaviour = Behaviour::Silent;
  // Timeline of the silence: the first fire only closes the period of the last reply. The second
  // fire marks the meter disconnected but keeps its values. The third fire clears them to 0.
  ServeRounds(*meter, meterSide, 1);
  watchdogs.Fire(); // the period in which the last reply came
  ServeRounds(*meter, meterSide, 1);
  watchdogs.Fire();
  EXPECT_FALSE(meter->Connected());
  EXPECT_EQ(meter->GetValue(1), 0.0125);
  ServeRounds(*meter, meterSide, 1);
  watchdogs.Fire();
  EXPECT_EQ(meter->GetValue(1), 0.0);
  meterSide.behaviour = Behaviour::Normal;
  ASSERT_TRUE(ServeUntil(*meter, meterSide, [&] {
    watchdogs.Fire(); // asks again
    return meter->Connected() && meter->GetValue(1) == 0.0125;
  }));
}

TEST_F(Protocols, AGdmStreamParsesTheFrameBetweenTwoStxAndKeepsTheRest) {
  // Type 3 streams with RTS set and DTR clear, and its current watchdog period is 10. Type 19 is
  // checked at the end for the opposite line states.
  auto meter = Open(3);
  EXPECT_TRUE(meter->Port().RtsSet());
  EXPECT_FALSE(meter->Port().DtrSet());
  EXPECT_EQ(watchdogs.periods[watchdogs.Current()], 10u);
  const QByteArray first = "DC12.500mV  xx 3.000V   ", second = "DC 1.000V   xx 2.000mA  ";
  // This queues 1 + 24 + 1 + 10 = 36 bytes: one complete frame between two STX bytes, and the
  // first 10 bytes of the next frame.
  line.Send("\x02" + first + "\x02" + second.left(10));
  ASSERT_TRUE(WaitFor([&] { return meter->Port().InQueue() == 36; }));
  // The fire parses the queue. The complete frame sets both channels, and the 10-byte partial
  // frame must be kept for the next round.
  watchdogs.Fire();
  EXPECT_EQ(meter->GetValue(1), 0.0125);
  EXPECT_EQ(meter->GetValue(2), 3.0);
  EXPECT_TRUE(meter->Connected());
  // The last 14 bytes plus STX make 15 queued bytes. The 1.000 V and 2 mA values can only come out
  // if the 10 kept bytes were joined to them.
  line.Send(second.mid(10) + "\x02");
  ASSERT_TRUE(WaitFor([&] { return meter->Port().InQueue() == 15; }));
  watchdogs.Fire();
  EXPECT_EQ(meter->GetValue(1), 1.0);
  EXPECT_EQ(meter->GetValue(2), 2e-3);
  // After the last frame, 99 fires with no new data still count as connected; the 100th fire
  // disconnects.
  for (int i = 0; i < 99; ++i)
    watchdogs.Fire();
  EXPECT_TRUE(meter->Connected()) << "99 idle polls";
  watchdogs.Fire();
  EXPECT_FALSE(meter->Connected());
  auto dmm750 = CreateMeter(19);
  dmm750->SetPort(MeterCom);
  EXPECT_TRUE(dmm750->Port().DtrSet());
  EXPECT_FALSE(dmm750->Port().RtsSet());
}

// A digit with every segment off is overrange on the VC 820, a 0 on the VC 608.
TEST_F(Protocols, ABlankDigitIsOverrangeOnTheVC820AndZeroOnTheVC608) {
  {
    // With digits 1, 2, 3, 4 the frame reads 1.234 mV. Blanking the second digit turns it into
    // overrange: the value becomes 0 and Text shows " O.L".
    auto meter = Open(14);
    StreamingInstrument meterSide(line);
    meterSide.reading = VC820Frame({1, 2, 3, 4});
    ASSERT_TRUE(ServeUntil(*meter, meterSide, [&] { return meter->GetValue(1) == 1.234e-3; }));
    EXPECT_EQ(meter->Text, QStringLiteral("DC 1.234 mV"));
    meterSide.reading = VC820Frame({1, -1, 3, 4});
    ASSERT_TRUE(ServeUntil(*meter, meterSide, [&] { return meter->GetValue(1) == 0.0; }));
    EXPECT_EQ(meter->Text, QStringLiteral("DC  O.L mV"));
  }
  line.Take();
  // On type 15 the same blank digit reads as 0, so the digits 1, -, 3, 4, 5 give 10345.
  auto meter = Open(15);
  StreamingInstrument meterSide(line);
  meterSide.reading = HC608Frame({1, -1, 3, 4, 5});
  ASSERT_TRUE(ServeUntil(*meter, meterSide, [&] { return meter->GetValue(1) == 10345.0; }));
}

// A meter that sends faster than the program reads holds no receive handler:
// it takes no more than waited when it began. Readings after the flood count.
TEST_F(Protocols, AFloodHoldsNoReceiveHandlerAndReadingsAfterItCount) {
  const struct {
    int type;
    QByteArray reading;
    double expected;
  } cases[] = {
      {13, "DC 1.234 mV\r\n", 1.234e-3},
      {15, HC608Frame({-1, -1, 1, 2, 3}), 123.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    auto meter = Open(c.type);
    // The backlog is filled with 'x' only, so nothing in it completes a line or a frame that the
    // meter could act on.
    LineBacklog backlog(line.Master(), meter->Port(), 'x'); // no line or frame end in it
    meter->RxChar();
    // A single RxChar call may take at most what was waiting when it began, so a sender that keeps
    // writing can't keep it in its read loop.
    EXPECT_LE(backlog.Taken(), backlog.Waiting()) << "of " << backlog.Written();
    StreamingInstrument meterSide(line);
    meterSide.reading = c.reading;
    EXPECT_TRUE(
        ServeUntil(*meter, meterSide, [&] { return std::abs(meter->GetValue(1) - c.expected) < 1e-12; }));
    meter.reset();
    line.Take();
  }
}

// Whatever arrives, no protocol crashes or sets a channel from a broken frame.
TEST_F(Protocols, GarbageAndBrokenRepliesSetNothing) {
  // Every type from 0 to 19 gets each channel preset to 7. Garbage is then sent at lengths around
  // the frame sizes used above (13 to 15 and 49). Any channel that differs from 7 means a broken
  // frame was accepted.
  for (int type = 0; type <= 19; ++type) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    auto meter = Open(type);
    for (int n = 1; n <= meter->KanalAnz(); ++n)
      meter->SetValue(n, 7.0);
    StreamingInstrument meterSide(line);
    meterSide.behaviour = Behaviour::Garbage;
    for (int length : {1, 5, 13, 14, 15, 28, 49, 99, 150, 300}) {
      meterSide.reading = QByteArray(length, 'x');
      ServeRounds(*meter, meterSide, 2);
    }
    for (int n = 1; n <= meter->KanalAnz(); ++n)
      EXPECT_EQ(meter->GetValue(n), 7.0) << "channel " << n;
    meter.reset();
    line.Take();
  }
}

// A number the meter's range can't hold: its scaled value would not be finite, so it sets nothing.
TEST_F(Protocols, AReadingThatScalesBeyondAnyNumberSetsNothing) {
  // "9e307" times the factor of G (1e9) is beyond the largest double, so the scaled value isn't
  // finite. Channel 1, preset to 7, must keep that value.
  const std::pair<int, QByteArray> cases[] = {
      {0, MetexLine("DC", "9e307", "GV")},
      {2, "DC 9e307 GV\r"},
      {3, "\x02"
          "DC9e307 GV  xx9e307 GV  \x02"},
      {7, MetexLine("DC", "9e307", "GV")},
      {13, "DC 9e307 GV\r\n"},
  };
  for (const auto& [type, reading] : cases) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    auto meter = Open(type);
    meter->SetValue(1, 7.0);
    std::unique_ptr<Instrument> meterSide;
    // Types 3 and 13 are served by a streaming instrument; the others answer the request "D".
    if (type == 3 || type == 13)
      meterSide = std::make_unique<StreamingInstrument>(line);
    else
      meterSide = std::make_unique<AskedInstrument>(line, "D");
    meterSide->reading = reading;
    ServeRounds(*meter, *meterSide, 3);
    EXPECT_EQ(meter->GetValue(1), 7.0);
    meter.reset();
    line.Take();
  }
}

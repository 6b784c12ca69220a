// The Hygrotec line sensors against a box on the far side of a pseudo-terminal
// that sends its lines unasked, and can fall silent, send late, drop or corrupt a byte.
#include "core/sprachen.h"
#include "devices/htsensors.h"
#include "hardware/clabdlg.h"
#include "serial_box.h"

#include <random>

namespace {

// The faults Send applies to each line. Late holds back the second half of a line until the next
// Send.
enum class Fault { None, Silent, Late, DropByte, CorruptByte };

// The Hygrotec box: every line it sends ends with CR; it expects nothing back.
class HygrotecBox {
public:
  explicit HygrotecBox(MeterLine& line) : line_(line) {}
  // The box never answers, so any byte the program wrote onto the line during the test fails it
  // here, when the fixture is torn down.
  ~HygrotecBox() { EXPECT_EQ(line_.Take(), QByteArray()) << "the program sent the box something"; }

  // Sends the line as the fault makes it; returns the bytes that went out now.
  int Send(QByteArray text) {
    text += '\r';
    // Whatever a Late line held back goes out first, ahead of this line, so the two halves still
    // arrive in order.
    QByteArray out = held_;
    held_.clear();
    switch (fault) {
    case Fault::None:
      out += text;
      break;
    case Fault::Silent:
      break;
    case Fault::Late: // the second half follows with the next line
      // For "V0109C4\r" (8 bytes) this sends "V010" now and keeps "9C4\r" for the next call.
      out += text.left(text.size() / 2);
      held_ = text.mid(text.size() / 2);
      break;
    case Fault::DropByte:
      // Removing index 3 turns "V0109C4\r" into "V019C4\r", one hex digit short.
      out += text.remove(3, 1);
      break;
    case Fault::CorruptByte:
      // Index 4 is the first digit of the reading, so "V0109C4" becomes "V010gC4", which is not
      // hexadecimal.
      text[4] = 'g';
      out += text;
      break;
    }
    // Silent sends nothing, so the returned count is 0 and the caller waits for no bytes.
    if (!out.isEmpty()) line_.Send(out);
    return int(out.size());
  }
  // "V": sensor and reading in hundredths, as 2 and 4 hexadecimal digits.
  int Reading(int sensor, int hundredths) {
    // Reading(1, 100) builds "V010064". A negative reading goes through uint16_t, so -200 becomes
    // "FF38".
    return Send(QStringLiteral("V%1%2")
                    .arg(sensor, 2, 16, QLatin1Char('0'))
                    .arg(uint16_t(hundredths), 4, 16, QLatin1Char('0'))
                    .toUpper()
                    .toLatin1());
  }

  // Public so a test can switch the fault between lines; it holds for every later Send.
  Fault fault = Fault::None;

private:
  MeterLine& line_;
  QByteArray held_;
};

// Each test starts a device through SerialBoxTest and feeds it through box, which writes onto the
// fixture's line.
class Hygrotec : public SerialBoxTest {
protected:
  // Sends, waits until the bytes are there and steps once.
  void Deliver(TBTHardware& hw, const QByteArray& text) {
    // Arrived gets the count Send returned, so with a Late or Silent fault it waits only for the
    // bytes actually on the line.
    const int sent = box.Send(text);
    Arrived(hw, sent);
    // One Calculate parses at most one line, as EachStepParsesOneLineAndTheRestWaits shows.
    hw.Calculate();
  }
  static std::vector<Extended> Values(TBTHardware& hw) {
    std::vector<Extended> values;
    // The readings sit on port 0's pins in sensor order: pin 0 is sensor 1.
    for (const auto& pin : hw.Device()->Ports[0]->Pins)
      values.push_back(pin->Value);
    return values;
  }
  HygrotecBox box{line};
};

} // namespace

TEST_F(Hygrotec, ValueLinesSetTheirSensorsPin) {
  struct Case {
    const char* type;
    const char* text;
    int pin;
    Extended value;
  };
  // Lines decode as Reading builds them. "V0109C4" is sensor 1 with 0x09C4 = 2500 hundredths =
  // 25.0. "V01FF38" is signed -200 = -2.0. "V10ffff" is sensor 16 (pin 15) with -1 = -0.01, and
  // its lower-case digits are accepted. 0x7FFF and 0x8000 are the 16-bit extremes. The humidity
  // device gives 22.5 for sensor 2's 0x1194 (4500).
  const Case cases[] = {
      {"TBTHT_Temp16", "V0109C4", 0, 25.0L},    {"TBTHT_Temp16", "V01FF38", 0, -2.0L},
      {"TBTHT_Temp16", "V10ffff", 15, -0.01L},  {"TBTHT_Temp16", "V037FFF", 2, 327.67L},
      {"TBTHT_Temp16", "V058000", 4, -327.68L}, {"TBTHT_Feuchte", "V0109C4", 0, 25.0L},
      {"TBTHT_Feuchte", "V021194", 1, 22.5L},   {"TBTHT_Feuchte", "V01FF38", 0, -2.0L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.text);
    // Each case gets a fresh device, so every pin other than c.pin must still read 0.
    auto hw = Start(c.type);
    Deliver(*hw, c.text);
    std::vector<Extended> expected(hw->Device()->Ports[0]->Pins.size(), 0.0L);
    expected[size_t(c.pin)] = c.value;
    EXPECT_EQ(Values(*hw), expected);
    // The component's outputs count from the last pin.
    EXPECT_EQ(hw->OutputCells[size_t(hw->OutputCount - 1 - c.pin)], c.value);
  }
}

TEST_F(Hygrotec, EachStepParsesOneLineAndTheRestWaits) {
  auto hw = Start("TBTHT_Temp16");
  // Send adds the final CR, so three complete lines arrive at once. 0x0064 = 100 hundredths = 1.0
  // for sensor 3.
  Deliver(*hw, "V0109C4\rV02FF38\rV030064");
  EXPECT_EQ(PinOf(*hw, 0, 0).Value, 25.0L);
  EXPECT_EQ(PinOf(*hw, 0, 1).Value, 0.0L) << "the second line waits for the next step";
  hw->Calculate();
  EXPECT_EQ(PinOf(*hw, 0, 1).Value, -2.0L);
  hw->Calculate();
  EXPECT_EQ(PinOf(*hw, 0, 2).Value, 1.0L);
}

TEST_F(Hygrotec, ALineIsCutAtFiftyCharacters) {
  auto hw = Start("TBTHT_Temp16");
  // The 120 'x' push the line past fifty characters. The kept part still begins with a valid
  // reading, so sensor 1 gets 25.0.
  Deliver(*hw, "V0109C4" + QByteArray(120, 'x'));
  EXPECT_EQ(PinOf(*hw, 0, 0).Value, 25.0L);
  // A line far longer than anything kept is still one line.
  THT_Temp16AInPort group;
  // The port group is fed directly, without a device. The 100000-byte run must not spill into the
  // next line, so "V03FF38" still parses on its own.
  const QByteArray flood = "V0209C4" + QByteArray(100000, '1') + "\rV03FF38\r";
  group.Receive(flood.constData(), int(flood.size()));
  EXPECT_TRUE(group.ParseNextLine());
  EXPECT_EQ(group.Pins[1]->Value, 25.0L);
  EXPECT_TRUE(group.ParseNextLine());
  EXPECT_EQ(group.Pins[2]->Value, -2.0L);
  // Both lines have been consumed and no complete line is left.
  EXPECT_FALSE(group.ParseNextLine());
}

TEST(HygrotecLines, AFloodOfLinesKeepsTheFirstWholeLinesAndSplicesNone) {
  THT_Temp16AInPort group;
  // Line i: sensor i mod 16 + 1, reading i hundredths.
  QByteArray flood;
  // Each line is "V", two hex digits, four hex digits and CR: 8 bytes, 16000 in all.
  for (int i = 0; i < 2000; ++i)
    flood += QStringLiteral("V%1%2\r")
                 .arg(i % 16 + 1, 2, 16, QLatin1Char('0'))
                 .arg(i, 4, 16, QLatin1Char('0'))
                 .toLatin1();
  group.Receive(flood.constData(), int(flood.size()));
  int lines = 0;
  while (group.ParseNextLine())
    ++lines;
  // 64 lines of 51 bytes are 3264 bytes, exactly 408 of these 8-byte lines. The rest of the flood
  // is dropped, not spliced onto them.
  EXPECT_EQ(lines, 408) << "as many 8-byte lines as fit into 64 lines of 51";
  // The last line kept is i = 407, so sensor s+1 was last set by the largest i ≤ 407 with i mod 16
  // = s. For s = 0 that is 400, read as 4.00.
  for (int s = 0; s < 16; ++s)
    EXPECT_EQ(group.Pins[s]->Value, Extended(407 - (407 - s) % 16) / 100) << "sensor " << s + 1;
  const QByteArray next = "V0109C4\r";
  group.Receive(next.constData(), int(next.size()));
  EXPECT_TRUE(group.ParseNextLine()) << "the buffer takes lines again once it is read";
  EXPECT_EQ(group.Pins[0]->Value, 25.0L);
}

TEST_F(Hygrotec, GarbageAndBrokenLinesSetNoPin) {
  auto hw = Start("TBTHT_Temp16");
  // Each text is wrong in one way: too short, a space or non-hex digit, a lower-case or other
  // leading letter, a leading space, sensor 0 or above 16, or an identification without its dots.
  // Each is sent with its CR and parsed in its own step.
  for (const char* text : {"", "V", "V01", "V0109C", "V01 9C4", "V0109CG", "V+109C4", "v0109C4", "X0109C4",
                           " V0109C4", "V0009C4", "V1109C4", "VFF09C4", "I0109C4", "\n"})
    Deliver(*hw, text);
  // Both faults damage "V0109C4" (see Send), so neither may set sensor 1.
  for (Fault fault : {Fault::DropByte, Fault::CorruptByte}) {
    box.fault = fault;
    Deliver(*hw, "V0109C4");
  }
  // Random bytes without a 'V', then a good line: until it is read, nothing is set.
  box.fault = Fault::None;
  std::mt19937 random(11);
  QByteArray noise;
  for (int i = 0; i < 3000; ++i) {
    const char c = char(random() % 256);
    // Mapping every 'V' to CR leaves no byte that can start a value line. Seed 11 makes the noise
    // repeat from run to run.
    noise += c == 'V' ? '\r' : c;
  }
  line.Send(noise + "\rV0109C4\r");
  // Each poll steps once. Until the good line is read every pin is 0; after it only pin 0 is
  // non-zero, hence 16 minus one.
  EXPECT_TRUE(WaitFor([&] {
    hw->Calculate();
    const auto values = Values(*hw);
    EXPECT_EQ(std::count(values.begin(), values.end(), 0.0L), 16 - (values[0] == 25.0L));
    return values[0] == 25.0L;
  })) << "good lines are read again";
}

TEST_F(Hygrotec, ALateHalfLineIsReadWhenItsEndArrives) {
  auto hw = Start("TBTHT_Temp16");
  // Only "V010" reaches the port, and without a CR nothing is parsed.
  box.fault = Fault::Late;
  Deliver(*hw, "V0109C4");
  EXPECT_EQ(PinOf(*hw, 0, 0).Value, 0.0L);
  box.fault = Fault::None;
  // This delivery carries the held "9C4\r" first, completing sensor 1's line. Sensor 2's line
  // follows and waits for the next step.
  Deliver(*hw, "V02FF38");
  EXPECT_EQ(PinOf(*hw, 0, 0).Value, 25.0L);
  hw->Calculate();
  EXPECT_EQ(PinOf(*hw, 0, 1).Value, -2.0L);
}

TEST_F(Hygrotec, AnIdentificationLineNamesItsSensorOnce) {
  auto hw = Start("TBTHT_Temp16");
  // Sensor 3 (pin 2) takes the identifier after the four dots into its long name.
  Deliver(*hw, "I03....28FF0A1B2C3D");
  EXPECT_EQ(PinOf(*hw, 0, 2).LongName, QStringLiteral("Sensor 3 #28FF0A1B2C3D"));
  // All of these are refused: a second name for sensor 3, sensor 0x11 = 17, sensor 0, an 11-digit
  // identifier, and one holding a control byte.
  for (const char* text :
       {"I03....AAAAAAAAAAAA", "I11....28FF0A1B2C3D", "I00....28FF0A1B2C3D", "I04....28FF0A1B2C3",
        "I05....28FF0A\x01"
        "1B2C3D"})
    Deliver(*hw, text);
  EXPECT_EQ(PinOf(*hw, 0, 2).LongName, QStringLiteral("Sensor 3 #28FF0A1B2C3D")) << "a name with '#' stays";
  for (int s : {3, 4})
    EXPECT_EQ(PinOf(*hw, 0, s).LongName, QStringLiteral("Sensor %1").arg(s + 1))
        << "a short or broken identification";
  // The humidity device ignores identification lines, so its pin 0 keeps "Temperatur".
  auto humidity = Start("TBTHT_Feuchte");
  Deliver(*humidity, "I01....28FF0A1B2C3D");
  EXPECT_EQ(PinOf(*humidity, 0, 0).LongName, QStringLiteral("Temperatur"));
}

TEST_F(Hygrotec, ASilentOrVanishedBoxKeepsTheReadingsWithoutAWord) {
  auto hw = Start("TBTHT_Feuchte");
  Deliver(*hw, "V021194");
  // From here the box swallows each reading, so the value 100 for sensor 1 never arrives.
  box.fault = Fault::Silent;
  for (int i = 0; i < 100; ++i) {
    box.Reading(1, 100);
    hw->Calculate();
  }
  // With the line hung up, the steps go on without data; processEvents lets the port's loss be
  // reported.
  line.HangUp();
  for (int i = 0; i < 100; ++i) {
    hw->Calculate();
    QCoreApplication::processEvents();
  }
  // Both readings stay as last received: 0 for the never-sent temperature and 22.5 for the
  // humidity.
  EXPECT_EQ(Values(*hw), std::vector<Extended>({0.0L, 22.5L}));
  // The loss may be reported once, but never once per step.
  EXPECT_LE(messages.size(), 1) << messages.join(u'|').toStdString();
  hw->SimStop();
}

TEST_F(Hygrotec, ALineCutOffByTheStopIsNotContinuedAfterTheStart) {
  auto hw = Start("TBTHT_Temp16");
  // Three bytes of a line, with no CR, are taken in before the stop.
  line.Send("V01");
  Arrived(*hw, 3);
  hw->Calculate();
  hw->SimStop();
  // The "09C4" that follows would read 25.0 if joined to "V01". The expected 0 shows the partial
  // line is discarded by the stop and reset.
  hw->Reset();
  Deliver(*hw, "09C4");
  EXPECT_EQ(PinOf(*hw, 0, 0).Value, 0.0L);
}

TEST_F(Hygrotec, TwoDevicesOnOneComNumberShareOnePortObject) {
  auto temperatures = Start("TBTHT_Temp16");
  auto humidity = Start("TBTHT_Feuchte");
  // Both devices use the same COM number, so both lookups must return one object.
  const auto comm = GetComm(Serial(*temperatures));
  EXPECT_EQ(comm, GetComm(Serial(*humidity)));
  EXPECT_EQ(static_cast<TSerialPort&>(*humidity->Device()->Ports[0]).Comm, comm);
  // BaudRate() is an index into TCate::BaudRates, not the rate itself.
  EXPECT_EQ(TCate::BaudRates[comm->BaudRate()], 4800);
  EXPECT_EQ(comm->Databits(), 8);
  EXPECT_EQ(comm->Parity(), TParity::None);
  EXPECT_EQ(comm->Stopbits(), 0);
  EXPECT_FALSE(comm->Multimeter);
  // The port stays open while any device on it still runs.
  humidity->SimStop();
  EXPECT_TRUE(comm->IsOpen()) << "closed under the device still running";
  temperatures->SimStop();
  EXPECT_FALSE(comm->IsOpen()) << "the last device to stop closes the port";
}

TEST_F(Hygrotec, RecordsReopenByteForByteAndRefuseAGroupOfAnotherSize) {
  for (const char* type : {"TBTHT_Temp16", "TBTHT_Feuchte"}) {
    SCOPED_TRACE(type);
    auto hw = Start(type);
    Deliver(*hw, "I01....28FF0A1B2C3D");
    Deliver(*hw, "V0109C4");
    hw->SimStop();
    // Two saves of the same board must give the same bytes.
    const auto [first, second] = SaveTwice(std::move(hw));
    EXPECT_EQ(first, second);
    TPlatine reopened;
    LoadBoard(reopened, first);
    TBTHardware* found = nullptr;
    for (const auto& object : reopened.Objects)
      if (auto* hardware = dynamic_cast<TBTHardware*>(object.get())) found = hardware;
    ASSERT_TRUE(found);
    TBTHardware& loaded = *found;
    EXPECT_EQ(Serial(loaded).ComNumber, MeterCom);
    EXPECT_EQ(PinOf(loaded, 0, 0).Value, 25.0L);
    // Each type's record with a port group of another pin count must be refused.
    ExpectEachShortGroupRefused(type);
  }
}

TEST_F(Hygrotec, TextsInBothLanguages) {
  struct Case {
    const char* type;
    uint8_t language;
    const char *library, *caption, *group, *pin0, *pin1, *short1, *memo;
  };
  const Case cases[] = {
      {"TBTHT_Temp16", 0, "Hygrotec 16-Kanal\rTemperatursystem", "Temp (16)", "Temperatursensoren",
       "Sensor 1", "Sensor 2", "T2", "Hygrotec Temperaturmesssytem\nfür 16 Temperatursensoren\nDALLAS 1820."},
      {"TBTHT_Temp16", 1, "Hygrotec 16-ch-\rtemperature sys.", "Temp (16)", "Temperature sensors", "Sensor 1",
       "Sensor 2", "T2", "Temparature measurement system\nfor 16 temperature sensors\nDALAS 1820"},
      {"TBTHT_Feuchte", 0, "Hygrotec Feuchte-\rTemperatursensor", "HTF", "Feuchte/Temperatursensor",
       "Temperatur", "Feuchte", "F", "Hygrotec Feuchte/Temperatursensor"},
      {"TBTHT_Feuchte", 1, "Hygrotec humidity-\rtemperature sens.", "HTF", "Humidity/temperature sensor",
       "Temperature", "Humidity", "H", "Hygrotec humidity/temperature sensor"},
  };
  // Language is global. The cases use only EXPECT, so the restore after the loop runs even when a
  // case fails.
  const uint8_t saved = Language;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " language " << int(c.language));
    Language = c.language;
    auto hw = CreateHardware(QLatin1String(c.type));
    TIOInterface& device = *hw->Device();
    EXPECT_EQ(hw->PaletteCaption, QString::fromUtf8(c.library));
    EXPECT_EQ(hw->Beschriftung, QLatin1String(c.caption));
    EXPECT_EQ(device.Name, QStringLiteral("Hygrotec"));
    EXPECT_EQ(device.Ports[0]->Name, QString::fromUtf8(c.group));
    EXPECT_EQ(PinOf(*hw, 0, 0).LongName, QString::fromUtf8(c.pin0));
    EXPECT_EQ(PinOf(*hw, 0, 1).LongName, QString::fromUtf8(c.pin1));
    EXPECT_EQ(PinOf(*hw, 0, 1).ShortName, QLatin1String(c.short1));
    EXPECT_EQ(hw->InputCount, 0);
    TCLabDlg form;
    // getKonfigData fills the memo of the form Dialog points to; the pointer is cleared before
    // form goes out of scope.
    device.Dialog = &form;
    device.getKonfigData();
    device.Dialog = nullptr;
    EXPECT_EQ(form.Memo1->toPlainText(), QString::fromUtf8(c.memo));
  }
  Language = saved;
  // Prefixes, help contexts, counts and pin ranges are checked once, in the restored language.
  const auto temperatures = CreateHardware(QStringLiteral("TBTHT_Temp16"));
  const auto humidity = CreateHardware(QStringLiteral("TBTHT_Feuchte"));
  EXPECT_EQ(temperatures->DesignatorPrefix, QStringLiteral("Tmp"));
  EXPECT_EQ(humidity->DesignatorPrefix, QStringLiteral("HTF"));
  EXPECT_EQ(temperatures->HelpContext, 18795);
  EXPECT_EQ(humidity->HelpContext, 18790);
  EXPECT_EQ(temperatures->OutputCount, 16);
  EXPECT_EQ(humidity->OutputCount, 2);
  const TPin& sensor = PinOf(*temperatures, 0, 15);
  // Temperature pins span -55..125 with a raw maximum of 65535.
  EXPECT_EQ(std::tuple(sensor.ShortName, sensor.Minimum, sensor.Maximum, sensor.RawMaximum),
            std::tuple(QStringLiteral("T16"), -55.0L, 125.0L, uint16_t(65535)));
  EXPECT_EQ(PinOf(*humidity, 0, 1).Maximum, 100.0L);
}

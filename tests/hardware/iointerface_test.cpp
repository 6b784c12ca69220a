// The device model: flat pin list, scaling, name getters, descriptions, waiting.
#include "hardware_fixture.h"

#include "platform/ini.h"

#include <QTemporaryDir>
#include <limits>

// The flat list puts group 0's outputs first, so output 0 is A. SetValue counts inputs only, so
// index 1 reaches I1 in group 1.
TEST(DeviceModel, FlatListPutsDeviceOutputsFirstWhateverTheGroupOrder) {
  TTestDevice device;
  EXPECT_EQ(device.InputCount, 2);
  EXPECT_EQ(OutputCount(device), 3);
  EXPECT_EQ(device.GetInputShortName(0), QStringLiteral("I0"));
  EXPECT_EQ(device.GetOutputShortName(0), QStringLiteral("A"));
  device.Ports[0]->Pins[0]->Value = 7.0L;
  EXPECT_EQ(device.GetOutputValue(0), 7.0L);
  device.SetValue(1, 3.0L);
  EXPECT_EQ(device.Ports[1]->Pins[1]->Value, 3.0L);
}

// Output indices -1, 3 and 1000 are outside the three outputs and give the fixed text, a value of
// 0 and a time stamp of 0. Input index 2 lies past the two inputs. Out-of-range SetValue calls and
// a group read of pin 17 are ignored.
TEST(DeviceModel, IndicesOutsideTheListAreRefusedQuietly) {
  TTestDevice device;
  for (int bad : {-1, 3, 1000}) {
    EXPECT_EQ(device.GetOutputName(bad), QStringLiteral("Pin nicht vorhanden!"));
    EXPECT_EQ(device.GetOutputShortName(bad), QStringLiteral("Pin nicht vorhanden!"));
    EXPECT_EQ(device.GetOutputValue(bad), 0.0L);
    EXPECT_EQ(device.GetTimeStamp(bad), 0);
  }
  EXPECT_EQ(device.GetInputName(2), QStringLiteral("Pin nicht vorhanden!")); // flat pin 2 is an output
  device.SetValue(-1, 1.0L);
  device.SetValue(99, 1.0L);
  EXPECT_EQ(device.Ports[0]->GetValue(17), 0.0L);
}

// The cases fit a default range of 0 to 5. For example, 2.5 on 0..255 gives 127.5, which rounds to
// the even 128, and 2.5 on 0..1 gives 0.5, which rounds to 0. Values outside the range clamp to
// the raw bounds, and equal bounds 7..7 give 7.
TEST(DeviceModel, RawScalingRoundsHalfToEvenClampsAndNeverDividesByZero) {
  struct Case {
    Extended value;
    uint16_t rawMin, rawMax, raw;
  };
  const Case cases[] = {{2.5L, 0, 255, 128}, {6.0L, 0, 255, 255}, {-1.0L, 0, 255, 0},
                        {2.5L, 7, 7, 7},     {5.0L, 0, 1, 1},     {2.5L, 0, 1, 0}};
  for (const Case& c : cases) {
    TPin pin;
    pin.RawMinimum = c.rawMin;
    pin.RawMaximum = c.rawMax;
    pin.Value = c.value;
    EXPECT_EQ(pin.GetRaw(), c.raw) << double(c.value) << " " << c.rawMin << ".." << c.rawMax;
  }
  TPin pin;
  pin.Minimum = -100.0L;
  pin.Maximum = 100.0L;
  pin.RawMaximum = 65535;
  pin.SetRaw(65535);
  EXPECT_EQ(pin.Value, 100.0L);
  // When the raw maximum is 0, SetRaw yields the pin's minimum of -100 instead of dividing by
  // zero.
  pin.RawMaximum = 0;
  pin.SetRaw(12);
  EXPECT_EQ(pin.Value, -100.0L);
}

TEST(DeviceModel, MasksAndDescriptions) {
  TDInPort port;
  // Mask 0x81 sets pins 0 and 7 to 5 and clears the others. Reading back gives the same mask, and
  // a pin at 2.5 also counts as set, which gives 0x85.
  SetPinsFromMask(port, 0x81);
  EXPECT_EQ(port.Pins[0]->Value, 5.0L);
  EXPECT_EQ(port.Pins[1]->Value, 0.0L);
  EXPECT_EQ(GetMaskFromPins(port), 0x81);
  port.Pins[2]->Value = 2.5L;
  EXPECT_EQ(GetMaskFromPins(port), 0x85);

  LanguageScope german(0);
  TDOutPort out;
  out.Address = 0x378;
  out.Describe();
  EXPECT_EQ(out.Description, QStringList{QStringLiteral("Digital Ausgänge: 0378")});
  // The description shows the address as four hex digits, while address 0xFE is described as
  // "keine".
  out.Address = 0xFE;
  out.Describe();
  EXPECT_EQ(out.Description, QStringList{QStringLiteral("Digital Ausgänge: keine")});
}

TEST(DeviceModel, RevertPinsUndoesEditsOfTheLivePins) {
  TTestDevice device;
  device.Ports[0]->Pins[1]->LongName = QStringLiteral("edited");
  device.Ports[0]->Pins[1]->Maximum = 99.0L;
  // RevertPins restores the long name and the maximum that the device gave the pin when it was
  // built.
  device.RevertPins();
  EXPECT_EQ(device.Ports[0]->Pins[1]->LongName, QStringLiteral("long B"));
  EXPECT_EQ(device.Ports[0]->Pins[1]->Maximum, 10.0L);
}

// Each OnWait call moves the hand clock by 1 ms. A 5 ms wait therefore takes five calls, with Busy
// set during the calls and cleared afterwards. No call happens before SimStart or for 0 ms.
TEST(DeviceModel, WaitKeepsTheCircuitSteppingAndSkipsTheBusyGroup) {
  HandClockScope time;
  TTestDevice device;
  TIOPort& group = *device.Ports[1];
  int calls = 0;
  group.OnWait = [&] {
    ++calls;
    EXPECT_TRUE(group.Busy);
    device.MachEsJetzt(); // the circuit step that the wait runs
    time.clock.now += 1;
  };
  WaitMs(group, 5.0);
  EXPECT_EQ(calls, 0) << "a group that isn't running never waits";
  device.SimStart();
  WaitMs(group, 0.0);
  EXPECT_EQ(calls, 0);
  WaitMs(group, 5.0);
  EXPECT_EQ(calls, 5);
  EXPECT_FALSE(group.Busy);
  device.SimStop();
}

namespace {
// Moves a millisecond per reading and, as the stop button would, ends the run
// after ten seconds of them, so that a wait that never ends on its own fails.
class RunEndingClock final : public TClock {
public:
  explicit RunEndingClock(TIOPort& group) : group_(group) { SetClock(this); }
  ~RunEndingClock() override { SetClock(nullptr); }
  // Returns the current count and then moves on by one. Once 10000 is reached it clears Running,
  // which ends any wait that is still going.
  int64_t Counter() override {
    if (now >= 10'000) group_.Running = false;
    return now++;
  }
  int64_t Frequency() override { return 1000; }
  int64_t now = 0;

private:
  TIOPort& group_;
};
} // namespace

// A time that is no number or beyond any device's wait waits not at all; the
// longest a device asks for is waited in full, with or without the circuit stepping.
TEST(DeviceModel, AWaitOfNoNumberOrBeyondEveryDevicesWaitsNotAtAll) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double ms;
    int64_t least, most; // milliseconds the clock moves on
  };
  // NaN, infinities and anything above LongestWaitMs must not read the clock at all. LongestWaitMs
  // itself, and its negative, must be waited in full, allowing at most two extra readings.
  const Case cases[] = {{nan, 0, 0},
                        {-nan, 0, 0},
                        {inf, 0, 0},
                        {-inf, 0, 0},
                        {1e300, 0, 0},
                        {-1e300, 0, 0},
                        {1e9, 0, 0},
                        {LongestWaitMs + 1, 0, 0},
                        {LongestWaitMs, 150, 152},
                        {-LongestWaitMs, 150, 152}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    TTestDevice device;
    TIOPort& group = *device.Ports[1];
    RunEndingClock clock(group);
    device.SimStart();
    WaitMs(group, c.ms);
    // Running still being true shows that the wait ended by itself, before the clock stopped the
    // run.
    EXPECT_TRUE(group.Running) << "waited until the run stopped";
    EXPECT_GE(clock.now, c.least);
    EXPECT_LE(clock.now, c.most);
    EXPECT_FALSE(group.Busy);
    device.SimStop();
  }
}

// WriteIni stores the address as four hex digits. ReadIni of "2F8" passes 0x2F8 on to group 0, and
// reading a section that does not exist leaves the address at 0.
TEST(DeviceModel, IniKeysOfTheBaseDevice) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("HARDWARE.INI"));
  {
    TIniFile ini(path);
    TTestDevice device;
    device.Address = 0x378;
    device.WriteIni(ini, QStringLiteral("HW1.1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("HW1.1"), QStringLiteral("Basisadresse"), {}),
              QStringLiteral("0378"));
    ini.WriteString(QStringLiteral("HW1.1"), QStringLiteral("Basisadresse"), QStringLiteral("2F8"));
    device.ReadIni(ini, QStringLiteral("HW1.1"));
    EXPECT_EQ(device.Ports[0]->Address, 0x2F8);
    device.ReadIni(ini, QStringLiteral("missing"));
    EXPECT_EQ(device.Address, 0);
  }
}

namespace {
// A meter whose name is the model the user chose.
class TModelDevice final : public TIOInterface {
public:
  TModelDevice() {
    Name = QStringLiteral("Multimeter");
    Ports.push_back(std::make_unique<TAInPort>());
    Ports[0]->Name = QStringLiteral("readings");
  }
  // This flag decides whether the name in the loaded record replaces the name set in the
  // constructor.
  bool KeepsStoredName() const override { return keeps; }
  bool keeps = true;
};

// Serializes a single device record into bytes through a memory stream.
QByteArray Record(TIOInterface& device) {
  TMemoryStream stream;
  TWriter writer(stream);
  device.SaveToStream(writer);
  return stream.Data();
}
} // namespace

// With keeps set, the loaded device takes the stored "VC 820" and saves the same bytes again.
// Without it, the name "Multimeter" from the constructor stays.
TEST(DeviceModel, OnlyADeviceNamedAfterItsModelKeepsTheStoredName) {
  for (const bool keeps : {true, false}) {
    TModelDevice stored;
    stored.Name = QStringLiteral("VC 820");
    const QByteArray bytes = Record(stored);
    TModelDevice read;
    read.keeps = keeps;
    TMemoryStream stream(bytes);
    TReader reader(stream);
    read.LoadFromStream(reader);
    EXPECT_EQ(read.Name, keeps ? QStringLiteral("VC 820") : QStringLiteral("Multimeter"));
    if (keeps) {
      EXPECT_EQ(Record(read), bytes);
    }
  }
}

// The weather sensor receiver: frames from the box on the far side of the line,
// the frame window of a port, sensor types, the dialog and the record.
#include "core/sprachen.h"
#include "devices/wettersensor.h"
#include "hardware/hardware_fixture.h"
#include "hardware/pinedit.h"
#include "line_boxes.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Registers the devices before each test and clears the modal handler after it, so no test's
// handler outlives that test.
class WeatherSensor : public ApplicationTest {
protected:
  void SetUp() override {
    RegisterHardwareForTests();
    RegisterWettersensorDevices();
  }
  void TearDown() override { SetShowModalHandler({}); }

  // Builds the pins for the sensor code before choosing the port, then gives the device to a
  // TBTHardware that owns it.
  static std::unique_ptr<TBTHardware> Sensor(uint8_t code, int com) {
    auto device = std::make_unique<TWettersensor>();
    device->BuildSensorPins(code);
    SetComPort(*device, com);
    auto hw = std::make_unique<TBTHardware>();
    hw->SetDevice(std::move(device));
    return hw;
  }
  // An unchecked cast: only for hardware made by Sensor or otherwise holding a TWettersensor.
  static TWettersensor& Device(const TBTHardware& hw) { return static_cast<TWettersensor&>(*hw.Device()); }
  // One value per pin of port 0, in pin order.
  static std::vector<Extended> Values(const TBTHardware& hw) {
    std::vector<Extended> values;
    for (const auto& pin : hw.Device()->Ports[0]->Pins)
      values.push_back(pin->Value);
    return values;
  }
  // Sends the bytes and, once all arrived, steps once for each.
  static void Feed(WeatherBox& box, const QByteArray& bytes, const std::vector<TBTHardware*>& steppers) {
    box.Send(bytes);
    // The queue is read from the first stepper's port only, so all steppers are expected to be on
    // that port.
    TCate& comm = *GetComm(Device(*steppers[0]));
    // An ASSERT in this helper returns from Feed alone, and the calling test carries on.
    ASSERT_TRUE(LineWait([&] { return comm.InQueue() >= bytes.size(); }));
    // i counts bytes across all steppers, so the Calculate calls add up to the byte count, dealt
    // in turn: 8 bytes over three steppers give 3, 3 and 2 steps.
    for (qsizetype i = 0; i < bytes.size();)
      for (TBTHardware* hw : steppers)
        if (i++ < bytes.size()) hw->Calculate();
  }
};

} // namespace

TEST_F(WeatherSensor, FramesOfTheChosenSensorSetItsPins) {
  const struct {
    uint8_t code;
    std::array<uint8_t, 5> data; // b3..b7
    std::vector<Extended> values;
  } cases[] = {
      {0, {0x40, 0x64, 0, 0, 0}, {-809.2L}}, // the pin range does not clip
      {3, {0x01, 0x00, 0, 0, 0}, {12.8L}},
      {17, {0x01, 0x10, 55, 0, 0}, {14.4L, 55}},
      {33, {0x1F, 0x7F, 0, 0, 0}, {2047}},
      {50, {0x00, 100, 0x07, 0x02, 0x0E}, {10.0L, 270, 3}},
      {66, {0x02, 0x2C, 100, 0x04, 0x4C}, {30.0L, 58.8L, 100}},
      {88, {0, 50, 2, 0, 0}, {5000}},
      {105, {0x01, 0x02, 3, 0, 0}, {130000}},
      {255, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}}, // the remote control's pins stay 0
  };
  // One box serves every case. Each case makes its own device on the box's port and stops it
  // afterwards.
  WeatherBox box;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    const auto hw = Sensor(c.code, box.Com());
    hw->Reset();
    // The remote control's case sends the identifier 0x7F rather than its code 255.
    Feed(box, WeatherBox::Frame(c.code == 255 ? 0x7F : c.code, c.data), {hw.get()});
    const std::vector<Extended> values = Values(*hw);
    ASSERT_EQ(values.size(), c.values.size());
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(double(values[i]), double(c.values[i]), 1e-9) << "pin " << i;
    hw->SimStop();
  }
  // The receiver only listens: nothing was written toward the box in any case.
  EXPECT_EQ(box.Take(), QByteArray()) << "the receiver is never sent anything";
}

TEST_F(WeatherSensor, AFrameIsCompleteOnlyWithItsEndMarkInPlaceEight) {
  const struct {
    const char* bytes;
    bool complete;
  } cases[] = {
      {"02 80 81 82 83 84 85 03", true},
      {"02 80 81 82 83 84 03", false},         // short
      {"02 80 81 82 83 84 85 86 03", false},   // long
      {"80 81 02 80 81 82 83 84 85 03", true}, // bytes before the start are dropped
      {"80 81 82 83 84 85 86 03", true},       // a window that wrapped in step is taken
      {"02 80 81 82 83 84 85 03 81", false},   // a byte after the end breaks the frame
      {"02 80 81 02 80 81 82 83 84 85 03", true},
      {"02 80 81 82 83 84 03 03", true}, // 0x03 in place 7, then in place 8
      {"02 80 81 82 83 84 85 03 02", false},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh window. Bytes go in one at a time, and Complete reflects the state
    // after the last one, so a byte after the end mark clears it.
    TFrameWindow window;
    for (const char b : QByteArray::fromHex(c.bytes))
      window.Take(uint8_t(b));
    EXPECT_EQ(window.Complete, c.complete) << c.bytes;
  }
}

// Pins change only on a whole frame of the sensor; whatever the line does in
// between, the next good frame is read.
TEST_F(WeatherSensor, BrokenFramesLeaveThePinsAndTheNextFrameIsRead) {
  const QByteArray good = WeatherBox::Frame(0, {0x01, 0x00, 0, 0, 0});  // 12.8
  const QByteArray other = WeatherBox::Frame(0, {0x00, 0x64, 0, 0, 0}); // 10.0
  const struct {
    const char* what;
    QByteArray bytes;
    Extended temperature;
  } cases[] = {
      {"good", good, 12.8L},
      {"end mark lost", WeatherBox::Dropped(other, 7), 12.8L},
      {"data byte lost", WeatherBox::Dropped(other, 4), 12.8L},
      {"start mark lost", WeatherBox::Dropped(other, 0), 12.8L},
      {"end mark corrupted", WeatherBox::Corrupted(other, 7, 0x83), 12.8L},
      {"byte too many", other.left(7) + char(0x85) + char(0x03), 12.8L},
      {"other sensor", WeatherBox::Frame(1, {0x00, 0x64, 0, 0, 0}), 12.8L},
      {"recovered", other, 10.0L},
      {"noise after the frame", QByteArray::fromHex("81 80 c0 e4 85 86"), 10.0L},
      {"noise, then a frame", QByteArray::fromHex("c0 e4 85") + good, 12.8L},
  };
  WeatherBox box;
  const auto hw = Sensor(0, box.Com());
  hw->Reset();
  // The cases run in order on one device, so each expects what the earlier ones left. Every broken
  // frame keeps the 12.8 of "good", and "recovered" is the first whole `other` to bring 10.0.
  for (const auto& c : cases) {
    Feed(box, c.bytes, {hw.get()});
    EXPECT_NEAR(double(Values(*hw)[0]), double(c.temperature), 1e-9) << c.what;
  }
  hw->SimStop();
}

TEST_F(WeatherSensor, DevicesOnOnePortShareItsFramesAndOtherPortsHaveTheirOwn) {
  // Two boxes on ports 3 and 4; outdoor and humid share port 3, and elsewhere is on port 4.
  WeatherBox box3(3), box4(4);
  const auto outdoor = Sensor(0, 3), humid = Sensor(17, 3), elsewhere = Sensor(0, 4);
  for (auto* hw : {outdoor.get(), humid.get(), elsewhere.get()})
    hw->Reset();
  // Two devices on one port take its bytes in turn into one frame; a complete
  // frame is there for each device's next step.
  Feed(box3, WeatherBox::Frame(17, {0x00, 0x64, 40, 0, 0}) + WeatherBox::Frame(0, {0x01, 0x00, 0, 0, 0}),
       {outdoor.get(), humid.get()});
  // The sixteen bytes were dealt in turn, so humid took the sixteenth, which closes the second
  // frame. outdoor needs this one more step to see that frame.
  outdoor->Calculate();
  // humid read the first frame, for code 17, when it took the eighth byte.
  EXPECT_EQ(Values(*humid), (std::vector<Extended>{10.0L, 40}));
  EXPECT_NEAR(double(Values(*outdoor)[0]), 12.8, 1e-9);
  // Frames arriving on two ports at once stay apart.
  box3.Send(WeatherBox::Frame(0, {0x00, 0x0A, 0, 0, 0}));
  box4.Send(WeatherBox::Frame(0, {0x7F, 0x7E, 0, 0, 0}));
  // Each queue must hold exactly its own eight bytes, which shows nothing crossed between the
  // ports.
  ASSERT_TRUE(LineWait([&] {
    return GetComm(Device(*outdoor))->InQueue() == 8 && GetComm(Device(*elsewhere))->InQueue() == 8;
  }));
  // Eight steps each, one per byte of its frame.
  for (int i = 0; i < 8; ++i) {
    outdoor->Calculate();
    elsewhere->Calculate();
  }
  EXPECT_NEAR(double(Values(*outdoor)[0]), 1.0, 1e-9);
  EXPECT_NEAR(double(Values(*elsewhere)[0]), -0.2, 1e-9);
  for (auto* hw : {outdoor.get(), humid.get(), elsewhere.get()})
    hw->SimStop();
}

TEST_F(WeatherSensor, ANewRunShowsNoFrameOfTheRunBefore) {
  WeatherBox box;
  const auto hw = Sensor(0, box.Com());
  hw->Reset();
  Feed(box, WeatherBox::Frame(0, {0x01, 0x00, 0, 0, 0}), {hw.get()});
  EXPECT_NEAR(double(Values(*hw)[0]), 12.8, 1e-9);
  hw->SimStop();
  // After SimStop, a Reset and a single step must show 0, not the 12.8 of the run before.
  hw->Reset();
  hw->Calculate();
  EXPECT_EQ(Values(*hw)[0], 0.0L);
  hw->SimStop();
}

TEST_F(WeatherSensor, PinsFollowTheSensorTypeInBothLanguages) {
  const struct {
    uint8_t language, code;
    const char *caption, *shortNames, *longNames;
  } cases[] = {
      {0, 255, "Fernbedienung", "C T G A B", "Hauscode|Typ|Gruppe|Adresse|Befehl"},
      {1, 255, "Remote control", "I T G A C", "ID|Type|Group|Address|Command"},
      {0, 10, "Aussensensor V1.2", "T", "Temperatur"},
      {1, 27, "Outdoor sensor V1.2 with humidity", "T H", "Temperature|Humidity"},
      {0, 40, "Regensensor V1.2", "Z", "Zählerstand"},
      {0, 49, "Windsensor V1.1", "V W D", "Geschwindigkeit|Richtung|Schwankungsbreite"},
      {1, 57, "Wind sensor V1.2", "V D R", "Velocity|Direction|Variation"},
      {0, 72, "Innensensor V1.2", "T F P", "Temperatur|Feuchte|Luftdruck"},
      {1, 95, "Luminocity sensor V1.2", "L", "Luminocity"},
      {0, 104, "Pyranometer V1.2", "P", "Strahlungsleistung"},
  };
  for (const auto& c : cases) {
    LanguageScope language(c.language);
    TWettersensor device;
    device.BuildSensorPins(c.code);
    const TIOPort& port = *device.Ports[0];
    QStringList shortNames, longNames;
    for (const auto& pin : port.Pins) {
      shortNames << pin->ShortName;
      longNames << pin->LongName;
    }
    EXPECT_EQ(port.Name, QString::fromUtf8(c.caption));
    EXPECT_EQ(shortNames.join(QLatin1Char(' ')), QString::fromUtf8(c.shortNames));
    EXPECT_EQ(longNames.join(QLatin1Char('|')), QString::fromUtf8(c.longNames));
    // Every pin is an output, so the output count equals the pin count and there are no inputs.
    EXPECT_EQ(OutputCount(device), int(port.Pins.size()));
    EXPECT_EQ(device.InputCount, 0);
  }
  TWettersensor device;
  EXPECT_EQ(device.SensorCode(), 0) << "a new device reads the outdoor sensor V1.1 at address 1";
  // A code with no sensor type leaves the code as it was.
  device.BuildSensorPins(80); // no type
  EXPECT_EQ(device.SensorCode(), 0);
}

TEST_F(WeatherSensor, DialogChoosesTypeAndAddressAndCancelRestoresThem) {
  const auto hw = Sensor(0, 0);
  TWettersensor& device = Device(*hw);
  struct Case {
    int result, type, address;
    const char* label;
    bool addressEnabled;
    uint8_t kept;
    int pins;
  };
  // The cases run in order on one device. The first two cancel, so the dialog opens each time at
  // index 1 with $00. The third accepts type 9 at address 5, which the label shows as $45 and the
  // device keeps as 69 with three pins.
  for (const Case c : {Case{QDialog::Rejected, 2, 2, "Sensor-ID: $0A hex", true, 0, 1},
                       Case{QDialog::Rejected, 0, 2, "Sensor-ID: $FF hex", false, 0, 1},
                       Case{QDialog::Accepted, 9, 5, "Sensor-ID: $45 hex", true, 69, 3}}) {
    SetShowModalHandler([&](QDialog& dialog) {
      auto& form = static_cast<TWetterDlg&>(dialog);
      EXPECT_EQ(form.SensorCombo->currentIndex(), 1);
      EXPECT_EQ(form.AdresseLabel->text(), QStringLiteral("Sensor-ID: $00 hex"));
      // Changing the type or the address updates the label at once. Type 0 shows $FF and disables
      // the address choice.
      form.SensorCombo->setCurrentIndex(c.type);
      form.AdresseCombo->setCurrentIndex(c.address);
      EXPECT_EQ(form.AdresseLabel->text(), QLatin1String(c.label));
      EXPECT_EQ(form.AdresseCombo->isEnabled(), c.addressEnabled);
      EXPECT_EQ(form.PinEdit1->PortList->item(0)->text(), device.Ports[0]->Name);
      return c.result;
    });
    hw->EditProperties();
    EXPECT_EQ(device.SensorCode(), c.kept);
    EXPECT_EQ(hw->OutputCount, c.pins);
  }
}

TEST_F(WeatherSensor, RecordReopensByteIdenticalAndAForeignCodeOrPinCountIsRefused) {
  for (const uint8_t code : {0, 10, 52, 71, 93, 255}) {
    SCOPED_TRACE(int(code));
    TPlatine board;
    // Each code is saved on port 5, reopened and saved again, and the two saves must be the same
    // bytes.
    board.AddObject(Sensor(code, 5));
    const QByteArray saved = SaveBoard(board);
    TPlatine reopened;
    LoadBoard(reopened, saved);
    EXPECT_EQ(SaveBoard(reopened), saved);
  }
  const struct {
    int code;
    const char* message;
  } refused[] = {{80, "no sensor has the code 80"},
                 {-1, "no sensor has the code -1"},
                 {256, "no sensor has the code 256"},
                 {17, "holds 1 pins, the device has 2"}};
  for (const auto& r : refused) {
    auto hw = Sensor(0, 0);
    // A record whose code disagrees with the pins it holds.
    static_cast<TWettersensorInPort&>(*Device(*hw).Ports[0]).SensorCode = uint8_t(r.code);
    TPlatine board;
    board.AddObject(std::move(hw));
    QByteArray bytes = SaveBoard(board);
    // uint8_t(-1) is 255 and uint8_t(256) is 0, both codes that are held, so for these two the
    // record's two code bytes are replaced by hand.
    if (r.code < 0 || r.code > 255) {
      // The code is the Integer after the class name.
      const qsizetype at = bytes.indexOf("TWettersensor") + 13;
      bytes.replace(at, 2, r.code < 0 ? QByteArray::fromHex("02ff") : QByteArray());
      // For 256 the two bytes are removed and these three are put in their place.
      if (r.code > 255) bytes.insert(at, QByteArray::fromHex("030001"));
    }
    TPlatine reopened;
    // Loading must throw an EStreamError whose message names the refusal.
    EXPECT_TRUE(
        MessageOf<EStreamError>([&] { LoadBoard(reopened, bytes); }).contains(QLatin1String(r.message)))
        << r.code;
  }
}

TEST_F(WeatherSensor, ListensAt19200BaudOddParityTwoStopBits) {
  TWettersensor device;
  SetComPort(device, 2);
  device.ConfigurePort();
  const TCate& comm = *GetComm(device);
  // BaudRate returns an index into BaudRates, hence the lookup.
  EXPECT_EQ(TCate::BaudRates[comm.BaudRate()], 19200);
  EXPECT_EQ(comm.Databits(), 8);
  EXPECT_EQ(comm.Parity(), TParity::Odd);
  EXPECT_EQ(comm.Stopbits(), 2);
  EXPECT_FALSE(comm.Multimeter);
  EXPECT_EQ(device.Praefix(), QStringLiteral("W-"));
  EXPECT_EQ(device.HelpContext, 18640);
  // Clears the port set up here so it does not carry into later tests.
  ClearComPorts();
}

TEST_F(WeatherSensor, DialogListsTheSensorsInBothLanguages) {
  const struct {
    uint8_t language;
    const char *group, *first, *second, *fourth, *last, *cancel;
  } cases[] = {
      {0, "Anschluß", "Fernbedienung", "Aussensensor I   V1.1", "Aussensensor II  V1.1", "Pyranometer V1.2",
       "&Abbruch"},
      {1, "COM-Port", "Remote control", "Outdoor sensor I  V1.1", "Outdoor sensor II V1.1",
       "Pyranometer V1.2", "&Cancel"},
  };
  for (const auto& c : cases) {
    LanguageScope language(c.language);
    TWetterDlg form;
    EXPECT_EQ(form.FeldTitel->title(), QString::fromUtf8(c.group));
    // Thirteen sensor entries. The ASSERT stops the test before itemText(12) would be read from a
    // shorter list.
    ASSERT_EQ(form.SensorCombo->count(), 13);
    EXPECT_EQ(form.SensorCombo->itemText(0), QLatin1String(c.first));
    EXPECT_EQ(form.SensorCombo->itemText(1), QLatin1String(c.second));
    EXPECT_EQ(form.SensorCombo->itemText(3), QLatin1String(c.fourth));
    EXPECT_EQ(form.SensorCombo->itemText(12), QLatin1String(c.last));
    // Address entries count from 1, so the eighth reads "8".
    EXPECT_EQ(form.AdresseCombo->itemText(7), QStringLiteral("8"));
    QStringList buttons;
    // The cancel button is found by its text among all the form's push buttons.
    for (const auto* button : form.findChildren<QPushButton*>())
      buttons << button->text();
    EXPECT_TRUE(buttons.contains(QLatin1String(c.cancel)));
    // The German case leaves the window title empty.
    EXPECT_EQ(form.windowTitle(), c.language ? QStringLiteral("ELV weather sensor") : QString());
  }
}

// The devices that keep their COM number as one raw byte after the device
// record: a stored number is taken as it stands, a number outside the map is
// ignored, and either record is written back as the device now holds it.
#include "../hardware/hardware_fixture.h"
#include "devices/registration.h"
#include "hardware/serialinterface.h"
#include "platform/stream.h"

namespace {

class ComRecords : public ApplicationTest {
protected:
  void SetUp() override {
    RegisterHardwareForTests();
    RegisterDeviceClasses();
  }
  void TearDown() override { ClearComPorts(); }
};

QByteArray Record(TIOInterface& device) {
  TMemoryStream stream;
  TWriter writer(stream);
  device.SaveToStream(writer);
  return stream.Data();
}

std::unique_ptr<TSerialInterface> SerialDevice(const char* className) {
  auto device = CreateDevice(QLatin1String(className));
  auto* serial = dynamic_cast<TSerialInterface*>(device.get());
  if (!serial) return nullptr;
  device.release();
  return std::unique_ptr<TSerialInterface>(serial);
}

} // namespace

TEST_F(ComRecords, ANumberOutsideTheMapIsIgnoredAndWrittenBackAsNone) {
  // One class of each family, and every mini module.
  const char* const classes[] = {"TSerai812_API",
                                 "TADS12_API",
                                 "TCompuLab",
                                 "TSios",
                                 "TELVInterface",
                                 "TCSI7002",
                                 "TM232",
                                 "TWettersensor",
                                 "TMini_Counter",
                                 "TMini_DAC",
                                 "TMini_IO",
                                 "TMini_Proto",
                                 "TOpto4Out",
                                 "TOpto4In",
                                 "THT_Temp16",
                                 "THT_Feuchte",
                                 "TP500",
                                 "TMotech_LPS305",
                                 "TVoltcraft_MXG9810A",
                                 "TVoltcraft_Digi35CPU",
                                 "TFT_Intelligent",
                                 "TRavar_USB_IO24"};
  for (const char* name : classes) {
    SCOPED_TRACE(name);
    auto none = SerialDevice(name);
    ASSERT_NE(none, nullptr);
    const QByteArray recordNone = Record(*none);
    auto onCom3 = SerialDevice(name);
    SetComPort(*onCom3, 3);
    const QByteArray recordCom3 = Record(*onCom3);
    ASSERT_EQ(recordCom3.size(), recordNone.size());
    // The base record holds the address too; the COM byte is the last difference.
    int comAt = recordNone.size() - 1;
    while (comAt >= 0 && recordNone[comAt] == recordCom3[comAt])
      --comAt;
    ASSERT_GE(comAt, 0);
    ASSERT_EQ(recordCom3[comAt], char(3));
    QByteArray recordCom25 = recordNone;
    recordCom25[comAt] = char(25);

    struct Case {
      const QByteArray& stored;
      int com;
      const QByteArray& writtenBack;
    };
    for (const Case c : {Case{recordCom3, 3, recordCom3}, Case{recordCom25, 0, recordNone}}) {
      auto loaded = SerialDevice(name);
      TMemoryStream in(c.stored);
      TReader reader(in);
      loaded->LoadFromStream(reader);
      EXPECT_EQ(loaded->ComNumber, c.com);
      EXPECT_EQ(Record(*loaded), c.writtenBack);
    }
  }
}

TEST_F(ComRecords, AMiniDescribesItsPortAsEveryComDeviceDoes) {
  LanguageScope german(0);
  auto device = SerialDevice("TMini_IO");
  device->Describe();
  EXPECT_EQ(device->Description, QStringList{QStringLiteral("Kolter USB-IO: keine")});
  SetComPort(*device, 3);
  device->Describe();
  EXPECT_EQ(device->Description, QStringList{QStringLiteral("Kolter USB-IO: Com 3")});
}

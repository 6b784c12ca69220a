// HID device selection on a fake backend.
#include "fake_hid.h"
#include "hardware/hidinterface.h"
#include "hardware_fixture.h"
#include "platform/ini.h"

#include <QTemporaryDir>

namespace {

// A group class with nothing of its own, which gives the test device its HID group.
class TMeterPort final : public THIDPort {};

// The device asks for vendor 0x0925 and product 0x1234. Its instance number chooses among several
// devices that match both.
class TTestHid final : public THIDInterface {
public:
  TTestHid() {
    Ports.push_back(std::make_unique<TMeterPort>());
    Wanted.VendorID = 0x0925;
    Wanted.ProductID = 0x1234;
  }
};

class Hid : public ApplicationTest {
protected:
  // Three fake devices are present: one with other IDs, then two that both match the wanted IDs.
  void SetUp() override {
    hid.present = {HidEntry(0x046D, 0xC077, "/dev/hidraw0"), HidEntry(0x0925, 0x1234, "/dev/hidraw1"),
                   HidEntry(0x0925, 0x1234, "/dev/hidraw2")};
  }
  FakeHid hid;
};

} // namespace

// The device list holds "Kein" followed by the three present devices. Instance 1 opens hidraw1 and
// instance 2 opens hidraw2. Instance 3 exceeds the two matches, so nothing is opened and the
// handle stays null. SimStop always clears the handle.
TEST_F(Hid, InstanceSelectsAmongEqualDevices) {
  const struct {
    uint16_t instance;
    const char* opened;
  } cases[] = {{1, "/dev/hidraw1"}, {2, "/dev/hidraw2"}, {3, nullptr}};
  for (const auto& c : cases) {
    hid.opened.clear();
    TTestHid device;
    EXPECT_EQ(device.DeviceList.size(), 4u);
    EXPECT_EQ(device.DeviceList[0].DisplayName, QStringLiteral("Kein"));
    EXPECT_TRUE(device.DeviceList[2].DisplayName.endsWith(QStringLiteral("[2] = M-3890D USB")));
    device.Wanted.Instance = c.instance;
    device.SimStart();
    if (c.opened) {
      EXPECT_EQ(hid.opened, QStringList{QLatin1String(c.opened)}) << c.instance;
      EXPECT_NE(static_cast<THIDPort&>(*device.Ports[0]).Handle, nullptr);
    } else {
      EXPECT_TRUE(hid.opened.isEmpty());
      EXPECT_EQ(static_cast<THIDPort&>(*device.Ports[0]).Handle, nullptr);
    }
    device.SimStop();
    EXPECT_EQ(static_cast<THIDPort&>(*device.Ports[0]).Handle, nullptr);
  }
}

// Reading a section without a DeviceIndex key gives instance 1. WriteIni stores the address as
// four digits, so 2 is written as "0002".
TEST_F(Hid, MissingDeviceIndexMeansTheFirst) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath(QStringLiteral("HARDWARE.INI")));
  TTestHid device;
  device.ReadIni(ini, QStringLiteral("DMM1.1"));
  EXPECT_EQ(device.Wanted.Instance, 1);
  device.Address = 2;
  device.WriteIni(ini, QStringLiteral("DMM1.1"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("DMM1.1"), QStringLiteral("DeviceIndex"), {}),
            QStringLiteral("0002"));
}

// HID access through hidapi's hidraw backend; reading /dev/hidraw* needs a udev
// rule that gives the user access (see the README).
#include "hardware/hidinterface.h"

#include "core/sprachen.h"
#include "platform/ini.h"

#include <hidapi/hidapi.h>

namespace {

// Owns an open hidapi handle and closes it on destruction. Read and Write pass hidapi's results
// through: the byte count, or -1 on error, and for Read also 0 when the timeout passes.
class THidapiDevice final : public THidDevice {
public:
  explicit THidapiDevice(hid_device* device) : device_(device) {}
  ~THidapiDevice() override { hid_close(device_); }
  int Read(uint8_t* buffer, int size, int timeoutMs) override {
    return hid_read_timeout(device_, buffer, size_t(size), timeoutMs);
  }
  int Write(const uint8_t* buffer, int size) override { return hid_write(device_, buffer, size_t(size)); }

private:
  hid_device* device_;
};

class THidapiBackend final : public THidBackend {
public:
  std::vector<TDeviceInfo> Enumerate() override {
    std::vector<TDeviceInfo> list;
    // hid_init runs before each use. If it fails, the list is empty, just as Open then returns
    // null.
    if (hid_init() != 0) return list;
    // Vendor and product 0 ask hidapi for every device. The linked list is copied out and then
    // freed.
    hid_device_info* all = hid_enumerate(0, 0);
    for (const hid_device_info* d = all; d; d = d->next) {
      TDeviceInfo info;
      info.VendorID = d->vendor_id;
      info.ProductID = d->product_id;
      info.DevicePath = QString::fromLocal8Bit(d->path);
      const QString maker =
          d->manufacturer_string ? QString::fromWCharArray(d->manufacturer_string) : QString();
      const QString product = d->product_string ? QString::fromWCharArray(d->product_string) : QString();
      info.DisplayName = maker + QStringLiteral(": ") + product;
      list.push_back(info);
    }
    hid_free_enumeration(all);
    return list;
  }
  std::unique_ptr<THidDevice> Open(const QString& path) override {
    if (hid_init() != 0) return nullptr;
    hid_device* device = hid_open_path(path.toLocal8Bit().constData());
    return device ? std::make_unique<THidapiDevice>(device) : nullptr;
  }
};

// Holds the installed backend, which is not owned here; null selects the built-in hidapi backend,
// and SetHidBackend(nullptr) returns to it.
THidBackend*& Installed() {
  static THidBackend* backend = nullptr;
  return backend;
}

} // namespace

THidBackend& HidBackend() {
  static THidapiBackend hidapi;
  return Installed() ? *Installed() : hidapi;
}

void SetHidBackend(THidBackend* backend) { Installed() = backend; }

THIDInterface::THIDInterface() {
  Name = Tr("HID-Schnittstelle", "HID Interface");
  InputCount = 0;
  EnumDevices();
}

THIDInterface::~THIDInterface() { SetHandle(nullptr); }

void THIDInterface::EnumDevices() {
  // Entry 0 is the "Kein" entry with an empty path, so index 0 means no device. FindDevice returns
  // it when nothing matches, and SimStart then opens nothing.
  DeviceList.clear();
  TDeviceInfo none;
  none.DisplayName = QStringLiteral("Kein");
  DeviceList.push_back(none);
  const std::vector<TDeviceInfo> present = HidBackend().Enumerate();
  for (size_t i = 0; i < present.size(); ++i) {
    TDeviceInfo info = present[i];
    if (info.VendorID == 0x0925 && info.ProductID == 0x1234)
      info.DisplayName += QStringLiteral("[%1] = M-3890D USB").arg(i + 1);
    DeviceList.push_back(info);
  }
}

void THIDInterface::RefreshDevices() {
  EnumDevices();
  TIOInterface::RefreshDevices();
}

// Returns the list index of the Wanted.Instance-th device with the wanted vendor and product,
// counting from 1. For example, matches at indices 3 and 5 with Instance 2 give 5; Instance 0, or
// one above the number of matches, gives 0.
int THIDInterface::FindDevice() const {
  int count = 0;
  for (size_t i = 1; i < DeviceList.size(); ++i)
    if (DeviceList[i].VendorID == Wanted.VendorID && DeviceList[i].ProductID == Wanted.ProductID &&
        ++count == Wanted.Instance)
      return int(i);
  return 0;
}

void THIDInterface::SimStart() {
  const TDeviceInfo& entry = DeviceList[size_t(FindDevice())];
  if (!entry.DevicePath.isEmpty()) OpenDevicePath(entry.DevicePath);
  TIOInterface::SimStart();
}

void THIDInterface::SimStop() {
  TIOInterface::SimStop();
  CloseDevice();
}

void THIDInterface::OpenDevicePath(const QString& path) {
  // A device already open is kept. A failed open leaves device_ null and hands the ports a null
  // handle.
  if (device_) return;
  device_ = HidBackend().Open(path);
  SetHandle(device_.get());
}

void THIDInterface::CloseDevice() {
  // The ports lose the handle before the device it points to is freed.
  SetHandle(nullptr);
  device_.reset();
}

void THIDInterface::SetHandle(THidDevice* device) {
  for (const auto& port : Ports)
    if (auto* hid = dynamic_cast<THIDPort*>(port.get())) hid->SetHandle(device);
}

void THIDInterface::WriteIni(TIniFile& ini, const QString& section) {
  ini.WriteString(section, QStringLiteral("Name"), Name);
  // Written as four uppercase hex digits: 26 gives "001A".
  ini.WriteString(section, QStringLiteral("DeviceIndex"),
                  QStringLiteral("%1").arg(Address, 4, 16, QLatin1Char('0')).toUpper());
}

void THIDInterface::ReadIni(const TIniFile& ini, const QString& section) {
  Address = HexToWord(ini.ReadString(section, QStringLiteral("DeviceIndex"), QStringLiteral("0001")));
  // The address doubles as the instance number FindDevice looks for, so the default "0001" asks
  // for the first match.
  Wanted.Instance = Address;
}

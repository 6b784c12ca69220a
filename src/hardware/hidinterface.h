// Devices attached as USB human-interface devices: the present devices are
// listed by vendor and product id, the configured one (vendor, product and
// instance number) is opened at simulation start and handed to the groups.
#pragma once

#include "hardware/iointerface.h"

#include <memory>
#include <vector>

struct TDeviceInfo {
  uint16_t VendorID = 0, ProductID = 0;
  QString DevicePath, DisplayName;
  uint16_t Instance = 1; // in the wanted-device record only: which of the equal devices (1 = first)
};

class THidDevice {
public:
  virtual ~THidDevice() = default;
  // One input report into the buffer; its length, 0 when none came within the time, -1 on failure.
  virtual int Read(uint8_t* buffer, int size, int timeoutMs) = 0;
  virtual int Write(const uint8_t* buffer, int size) = 0;
};

class THidBackend {
public:
  virtual ~THidBackend() = default;
  virtual std::vector<TDeviceInfo> Enumerate() = 0;
  virtual std::unique_ptr<THidDevice> Open(const QString& path) = 0;
};

// hidapi on hidraw unless a test installed another (nullptr restores it).
THidBackend& HidBackend();
void SetHidBackend(THidBackend* backend);

class THIDPort : public TIOPort {
public:
  virtual void SetHandle(THidDevice* device) { Handle = device; }
  THidDevice* Handle = nullptr;
};

class THIDInterface : public TIOInterface {
public:
  THIDInterface();
  ~THIDInterface() override;
  const char* ClassName() const override { return "THIDInterface"; }

  void EnumDevices();
  void RefreshDevices() override;
  void SimStart() override;
  void SimStop() override;
  void WriteIni(TIniFile& ini, const QString& section) override;
  void ReadIni(const TIniFile& ini, const QString& section) override;
  void OpenDevicePath(const QString& path);
  void CloseDevice();
  // The list index of the wanted device; 0 ("Kein") when it isn't present.
  int FindDevice() const;
  THidDevice* Handle() const { return device_.get(); }

  std::vector<TDeviceInfo> DeviceList;
  TDeviceInfo Wanted;

private:
  void SetHandle(THidDevice* device);
  std::unique_ptr<THidDevice> device_;
};

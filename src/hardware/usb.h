// USB devices reached by their ids through libusb, behind one interface with a
// process-wide backend, so that tests can put a model of a board in its place.
#pragma once

#include <cstdint>
#include <memory>

class TIniFile;

class TUsbDevice {
public:
  virtual ~TUsbDevice() = default;
  // A control transfer on endpoint 0; bit 7 of `requestType` set reads into `data`.
  // Returns the bytes moved, or a negative code.
  virtual int ControlTransfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                              uint8_t* data, uint16_t length) = 0;
};

class TUsbBackend {
public:
  virtual ~TUsbBackend() = default;
  // The device `index` (counted from 0) among those with these ids; nullptr when there is none or it won't
  // open.
  virtual std::unique_ptr<TUsbDevice> Open(uint16_t vendor, uint16_t product, int index) = 0;
};

// The process-wide backend: libusb unless a test installed another (nullptr restores libusb).
TUsbBackend& UsbBackend();
void SetUsbBackend(TUsbBackend* backend);

struct TUsbIds {
  uint16_t Vendor, Product;
};
// The ids an EZ-USB board answers under before its firmware runs; the development
// board's unless the local settings name others.
TUsbIds EzUsbIds();
// Takes the hexadecimal keys "Vendor" and "Product" of section [EzUsb] in the
// program's settings; a malformed or missing key keeps the default.
void LoadEzUsbIds(const TIniFile& ini);

// The libusb backend opens devices on first use; one context serves the process.
#include "hardware/usb.h"

#include "platform/ini.h"

#include <QString>
#include <libusb.h>

namespace {

// Ids used when the settings lack a key or give a malformed one.
constexpr TUsbIds DevelopmentBoard = {0x0547, 0x2131};
TUsbIds ezUsbIds = DevelopmentBoard;

// Timeout of each control transfer, in milliseconds.
constexpr unsigned TransferTimeoutMs = 1000;

class TLibUsbDevice final : public TUsbDevice {
public:
  explicit TLibUsbDevice(libusb_device_handle* handle) : handle_(handle) {}
  // The device owns its handle and closes it when destroyed.
  ~TLibUsbDevice() override { libusb_close(handle_); }
  int ControlTransfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                      uint16_t length) override {
    // Returns libusb's result: the number of bytes transferred, or a negative error code.
    return libusb_control_transfer(handle_, requestType, request, value, index, data, length,
                                   TransferTimeoutMs);
  }

private:
  libusb_device_handle* handle_;
};

class TLibUsb final : public TUsbBackend {
public:
  ~TLibUsb() override {
    if (context_) libusb_exit(context_);
  }
  std::unique_ptr<TUsbDevice> Open(uint16_t vendor, uint16_t product, int index) override {
    // The context is made on the first Open; when init fails it stays null, so the next Open tries
    // again.
    if (!context_ && libusb_init(&context_) != 0) {
      context_ = nullptr;
      return nullptr;
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context_, &list);
    libusb_device_handle* handle = nullptr;
    int seen = 0;
    for (ssize_t i = 0; i < count; ++i) {
      libusb_device_descriptor descriptor{};
      if (libusb_get_device_descriptor(list[i], &descriptor) != 0) continue;
      // index counts only devices with matching ids, so index 1 is the second such device; seen is
      // counted only after both ids match.
      if (descriptor.idVendor != vendor || descriptor.idProduct != product || seen++ != index) continue;
      // The search stops at the indexed device whether or not it opens; a failed open yields
      // nullptr.
      if (libusb_open(list[i], &handle) != 0) handle = nullptr;
      break;
    }
    // A negative count means no list was obtained; freeing with 1 also drops the list's
    // references, while an opened handle keeps its device.
    if (count >= 0) libusb_free_device_list(list, 1);
    return handle ? std::make_unique<TLibUsbDevice>(handle) : nullptr;
  }

private:
  libusb_context* context_ = nullptr;
};

TUsbBackend* installed = nullptr;

uint16_t HexKey(const TIniFile& ini, const char* key, uint16_t fallback) {
  bool ok = false;
  const QString text = ini.ReadString(QStringLiteral("EzUsb"), QLatin1String(key), QString()).trimmed();
  const uint value = text.toUInt(&ok, 16);
  // A missing key, non-hex text or a value above FFFF gives the fallback.
  return ok && value <= 0xFFFF ? uint16_t(value) : fallback;
}

} // namespace

TUsbBackend& UsbBackend() {
  static TLibUsb libusb;
  // An installed backend takes precedence, and installing nullptr returns to the libusb one; the
  // installed backend is not owned here.
  return installed ? *installed : libusb;
}

void SetUsbBackend(TUsbBackend* backend) { installed = backend; }

TUsbIds EzUsbIds() { return ezUsbIds; }

void LoadEzUsbIds(const TIniFile& ini) {
  ezUsbIds = {HexKey(ini, "Vendor", DevelopmentBoard.Vendor),
              HexKey(ini, "Product", DevelopmentBoard.Product)};
}

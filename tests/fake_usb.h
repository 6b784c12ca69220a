// A model of an EZ-USB board behind the USB backend: every control transfer is
// logged with the CPU's reset state at the time, vendor request 0xA0 reads and
// writes the board's memory, and only the board's ids open. Installed as the
// backend for the object's lifetime.
#pragma once

#include "hardware/usb.h"

#include <array>
#include <vector>

class FakeUsbBoard final : public TUsbBackend {
public:
  struct Transfer {
    uint8_t RequestType, Request;
    uint16_t Value, Index;
    std::vector<uint8_t> Data; // written, or read back
    bool InReset;              // the 8051 was held in reset when it came
  };

  FakeUsbBoard(uint16_t vendor, uint16_t product) : vendor_(vendor), product_(product) {
    SetUsbBackend(this);
  }
  ~FakeUsbBoard() override { SetUsbBackend(nullptr); }

  std::unique_ptr<TUsbDevice> Open(uint16_t vendor, uint16_t product, int index) override {
    Opens.push_back(index);
    if (vendor != vendor_ || product != product_ || index != 0 || Unplugged) return nullptr;
    return std::make_unique<Handle>(*this);
  }

  // The writes to one address, in order.
  std::vector<std::vector<uint8_t>> WritesTo(uint16_t address) const {
    std::vector<std::vector<uint8_t>> writes;
    for (const Transfer& t : Transfers)
      if (!(t.RequestType & 0x80) && t.Value == address) writes.push_back(t.Data);
    return writes;
  }
  int ReadsOf(uint16_t address) const {
    int n = 0;
    for (const Transfer& t : Transfers)
      n += (t.RequestType & 0x80) && t.Value == address;
    return n;
  }
  bool InReset() const { return Memory[0x7F92] & 1; }

  std::array<uint8_t, 65536> Memory{};
  std::vector<Transfer> Transfers;
  std::vector<int> Opens;
  bool Unplugged = false;

private:
  class Handle final : public TUsbDevice {
  public:
    explicit Handle(FakeUsbBoard& board) : board_(board) {}
    int ControlTransfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                        uint16_t length) override {
      Transfer t{requestType, request, value, index, {}, board_.InReset()};
      if (board_.Unplugged) {
        board_.Transfers.push_back(t);
        return -4; // no device
      }
      if (request != 0xA0 || (requestType & 0x7F) != 0x40 || value + length > 0x10000) {
        board_.Transfers.push_back(t);
        return -1;
      }
      for (int i = 0; i < length; ++i) {
        uint8_t& cell = board_.Memory[size_t(value + i)];
        if (requestType & 0x80)
          data[i] = cell;
        else
          cell = data[i];
        t.Data.push_back(data[i]);
      }
      board_.Transfers.push_back(std::move(t));
      return length;
    }

  private:
    FakeUsbBoard& board_;
  };

  uint16_t vendor_, product_;
};

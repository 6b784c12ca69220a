// The SERAI 8/12 USB board model and the USB backend that serves it.
#include "seraiusb_board.h"

#include <cstdio>

namespace {

// Formats the value as at least four uppercase hex digits, as in the fault text "firmware writes
// 7F00". The eight-byte buffer holds any uint16_t (at most four digits) plus the terminator.
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

} // namespace

// Runs until `end` unless bit 0 of CpuControl holds the CPU in reset or a fault is set. A step
// that takes 0 cycles copies the CPU's fault, so the loop stops instead of spinning.
void SeraiBoard::Run(int64_t cycles) {
  const int64_t end = Cycles + cycles;
  while (Cycles < end && !(Memory[CpuControl] & 1) && Fault.empty()) {
    const int taken = Cpu.Step(*this);
    if (taken == 0 && Fault.empty()) Fault = Cpu.Fault;
    Cycles += taken;
  }
  // The clock reaches `end` even when the loop stopped early, so time passes while the board is
  // held or faulted. An instruction that overshoots `end` leaves Cycles past it.
  Cycles = std::max(Cycles, end);
}

// The three pin registers are skipped, because PinLevels derives them from the latches and the
// outside levels. The address wraps at 16 bits.
void SeraiBoard::HostWrite(uint16_t address, const uint8_t* data, int length) {
  const bool held = Memory[CpuControl] & 1;
  for (int i = 0; i < length; ++i) {
    const uint16_t at = uint16_t(address + i);
    if (at < Pins || at > Pins + 2) Memory[at] = data[i];
  }
  // Only a write that clears bit 0 of CpuControl while it was set restarts the 8051, so the
  // firmware begins again from reset.
  if (held && !(Memory[CpuControl] & 1)) Cpu.Reset();
  PortsChanged();
}

void SeraiBoard::HostRead(uint16_t address, uint8_t* data, int length) {
  for (int i = 0; i < length; ++i)
    data[i] = Read(uint16_t(address + i));
}

// Worked example: enable 0x07, latch 0x05 and outside 0xFF give 0x05 | 0xF8 = 0xFD. On port A, PA3
// (0x08) follows the converter's data out whenever the converter drives it.
uint8_t SeraiBoard::PinLevels(int port) const {
  const uint8_t enable = Memory[size_t(OutputEnable + port)];
  uint8_t outside = outside_[size_t(port)];
  if (port == 0) {
    if (const std::optional<bool> dout = Adc.Dout())
      outside = uint8_t((outside & ~0x08) | (*dout ? 0x08 : 0));
  }
  return uint8_t((Memory[size_t(Out + port)] & enable) | (outside & ~enable));
}

void SeraiBoard::SetOutside(int port, uint8_t levels) {
  outside_[size_t(port)] = levels;
  PortsChanged();
}

// The converter sees PA0..PA2 at the current microsecond. PortC gains an entry only when port C's
// levels differ from the last one recorded.
void SeraiBoard::PortsChanged() {
  if (Memory[OutputEnable] & 0x08) Fault = "port A drives against the converter's data out";
  const uint8_t a = PinLevels(0);
  Adc.Lines(a & 1, a & 2, a & 4, Micros());
  const uint8_t c = PinLevels(2);
  if (PortC.empty() || PortC.back() != c) PortC.push_back(c);
}

// A fetch past the image returns 0, and only the first fault is kept.
uint8_t SeraiBoard::Code(uint16_t address) {
  if (address >= ImageEnd) {
    if (Fault.empty()) Fault = "program memory " + Hex4(address) + " read outside the image";
    return 0;
  }
  return Memory[address];
}

uint8_t SeraiBoard::Read(uint16_t address) {
  if (address >= Pins && address <= Pins + 2) return PinLevels(address - Pins);
  return Memory[address];
}

// The firmware writes its results, the port C byte and the port latches and enables; nothing else.
void SeraiBoard::Write(uint16_t address, uint8_t value) {
  // Covers the eight channel pairs at 0x0200..0x020F, plus 0x0210 and 0x0211.
  const bool result = address >= Results && address < PortCByte + 2;
  const bool port =
      (address >= Out && address < Out + 3) || (address >= OutputEnable && address < OutputEnable + 3);
  if (!result && !port) {
    if (Fault.empty()) Fault = "firmware writes " + Hex4(address);
    return;
  }
  Memory[address] = value;
  if (port) PortsChanged();
  if (address >= PortCByte) return;
  // At an even offset the high byte's cycle is noted. At an odd offset the code is completed as
  // high × 16 plus the low nibble, so 0x12 then 0x03 gives 0x123.
  const size_t channel = size_t(address - Results) / 2;
  if ((address - Results) % 2 == 0) {
    highWritten_[channel] = Cycles;
  } else {
    WidestPair = std::max(WidestPair, Cycles - highWritten_[channel]);
    Whole[channel].emplace_back(Cycles, uint16_t(Memory[address - 1u] * 16 + (value & 0x0F)));
  }
}

namespace {

class SeraiHandle final : public TUsbDevice {
public:
  explicit SeraiHandle(SeraiUsb& usb) : usb_(usb) {}
  int ControlTransfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t, uint8_t* data,
                      uint16_t length) override {
    // Accepts only request 0xA0 with type 0x40 (direction bit 0x80 masked off) that stays within
    // 64 KiB; anything else returns -1. Bit 0x80 set means a read to the host.
    if (request != 0xA0 || (requestType & 0x7F) != 0x40 || value + length > 0x10000) return -1;
    if (requestType & 0x80)
      usb_.Board->HostRead(value, data, length);
    else
      usb_.Board->HostWrite(value, data, length);
    // The board runs on after every transfer, in either direction, so a host's sequence of
    // transfers spans board time.
    usb_.Board->Run(usb_.TransferCycles);
    return length;
  }

private:
  SeraiUsb& usb_;
};

} // namespace

// Only index 0 with the EZ-USB ids opens. The handle refers to this backend and reads Board at
// every transfer, so a test can swap Board between transfers.
std::unique_ptr<TUsbDevice> SeraiUsb::Open(uint16_t vendor, uint16_t product, int index) {
  const TUsbIds ids = EzUsbIds();
  if (vendor != ids.Vendor || product != ids.Product || index != 0) return nullptr;
  return std::make_unique<SeraiHandle>(*this);
}

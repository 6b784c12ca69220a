// The SERAI 8/12 USB as its firmware and the host meet it: an EZ-USB whose 8051
// runs the downloaded image from the board's RAM, the port registers in external
// memory, and a MAX 186 on port A (PA0 chip select, PA1 clock, PA2 data in, PA3
// data out). The host reaches the memory through vendor request 0xA0, and the
// board keeps running while a transfer goes on. A board is a plain value: a test
// copies it to try a host read at some moment without disturbing the original.
#pragma once

#include "cpu8051.h"
#include "hardware/usb.h"
#include "max186.h"

#include <vector>

class SeraiBoard final : private Cpu8051::Bus {
public:
  // EZ-USB registers: the CPU control (bit 0 holds the 8051 in reset), then per
  // port A..C the output latch, the pin levels and the output enable.
  static constexpr uint16_t CpuControl = 0x7F92, Out = 0x7F96, Pins = 0x7F99, OutputEnable = 0x7F9C;
  static constexpr uint16_t Results = 0x0200, PortCByte = 0x0210;
  // Four clocks of 24 MHz per machine cycle.
  static constexpr int CyclesPerMicrosecond = 6;
  // The program memory the firmware covers, 0x0000..0x00F9.
  static constexpr int ImageEnd = 250;

  SeraiBoard() { Memory[CpuControl] = 1; }

  // Lets the 8051 run for that many machine cycles unless it is held in reset
  // or has faulted; the time passes either way.
  void Run(int64_t cycles);
  void RunMs(double ms) { Run(int64_t(ms * 1000 * CyclesPerMicrosecond)); }
  double Micros() const { return double(Cycles) / CyclesPerMicrosecond; }

  void HostWrite(uint16_t address, const uint8_t* data, int length);
  void HostRead(uint16_t address, uint8_t* data, int length);

  // Port `port` (0 = A) as its pins stand: driven ones from the latch, the others from outside.
  uint8_t PinLevels(int port) const;
  // What the outside world drives on a port's undriven pins (pull-ups: high when nothing does).
  void SetOutside(int port, uint8_t levels);

  std::array<uint8_t, 0x10000> Memory{};
  Cpu8051 Cpu;
  Max186 Adc;
  int64_t Cycles = 0;
  std::string Fault;          // the 8051's, or the firmware touching what it must not
  std::vector<uint8_t> PortC; // port C's pin levels, one entry per change
  // The longest a result's high byte stood written without its low nibble, in machine cycles.
  int64_t WidestPair = 0;
  // Per channel, every complete code as it came to stand in the results: the cycle, then the code.
  std::array<std::vector<std::pair<int64_t, uint16_t>>, 8> Whole;

private:
  uint8_t Code(uint16_t address) override;
  uint8_t Read(uint16_t address) override;
  void Write(uint16_t address, uint8_t value) override;
  void PortsChanged();

  std::array<uint8_t, 3> outside_{0xFF, 0xFF, 0xFF};
  std::array<int64_t, 8> highWritten_{};
};

// The USB backend with `Board` as the only EZ-USB on the bus; every transfer
// lets the board run on for `TransferCycles` before the host goes on.
class SeraiUsb final : public TUsbBackend {
public:
  SeraiUsb() { SetUsbBackend(this); }
  ~SeraiUsb() override { SetUsbBackend(nullptr); }
  std::unique_ptr<TUsbDevice> Open(uint16_t vendor, uint16_t product, int index) override;

  SeraiBoard* Board = nullptr;
  int64_t TransferCycles = 250 * SeraiBoard::CyclesPerMicrosecond;
};

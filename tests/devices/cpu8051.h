// An 8051 core that runs firmware images in tests: the instructions the SERAI
// 8/12 USB's firmware is written with, timed in the standard machine cycles.
// Any other opcode, an unmodelled special function register or a stack that
// leaves the internal RAM stops it with a fault that names the address.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class Cpu8051 {
public:
  // Program memory and external data memory as the core reaches them.
  class Bus {
  public:
    virtual uint8_t Code(uint16_t address) = 0;
    virtual uint8_t Read(uint16_t address) = 0;
    virtual void Write(uint16_t address, uint8_t value) = 0;

  protected:
    ~Bus() = default;
  };

  // The core's reset: program counter 0, stack pointer 7, registers cleared;
  // the internal RAM keeps what it held.
  void Reset();
  // Executes one instruction; its machine cycles, or 0 once a fault stopped the core.
  int Step(Bus& bus);

  uint16_t Dptr() const { return uint16_t(DPH << 8 | DPL); }

  uint16_t PC = 0;
  uint8_t A = 0, B = 0, PSW = 0, SP = 7, DPL = 0, DPH = 0;
  std::array<uint8_t, 128> Ram{};
  uint8_t Deepest = 7; // the highest stack pointer so far
  std::string Fault;   // empty while the core runs

private:
  uint8_t Fetch(Bus& bus);
  uint8_t& R(int n) { return Ram[size_t((PSW & 0x18) + n)]; }
  bool Carry() const { return PSW & 0x80; }
  void SetCarry(bool on) { PSW = uint8_t(on ? PSW | 0x80 : PSW & 0x7F); }
  uint8_t* Direct(uint8_t address);
  bool Bit(uint8_t address);
  void SetBit(uint8_t address, bool on);
  void Jump(uint16_t from, uint8_t offset) { PC = uint16_t(from + int8_t(offset)); }
  void Push(uint8_t value);
  uint8_t Pop();
  int Stop(const std::string& why);
  uint16_t at_ = 0; // address of the instruction being executed
};

// The 8051 core of the firmware tests: one switch over the opcodes the
// firmware uses, each with its machine cycles from the instruction set table.
#include "cpu8051.h"

#include <cstdio>

namespace {

std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

} // namespace

void Cpu8051::Reset() {
  PC = 0;
  A = B = PSW = DPL = DPH = 0;
  SP = Deepest = 7;
  Fault.clear();
}

int Cpu8051::Stop(const std::string& why) {
  if (Fault.empty()) Fault = why + " at " + Hex(at_, 4);
  return 0;
}

uint8_t Cpu8051::Fetch(Bus& bus) { return bus.Code(PC++); }

// Internal RAM below 0x80, and the special function registers the firmware uses.
uint8_t* Cpu8051::Direct(uint8_t address) {
  if (address < 0x80) return &Ram[address];
  switch (address) {
  case 0x81:
    return &SP;
  case 0x82:
    return &DPL;
  case 0x83:
    return &DPH;
  case 0xD0:
    return &PSW;
  case 0xE0:
    return &A;
  case 0xF0:
    return &B;
  default:
    Stop("special function register " + Hex(address, 2) + " is not modelled");
    return nullptr;
  }
}

// Bit addresses below 0x80 lie in RAM 0x20..0x2F; above, bit n of the register at (address & 0xF8).
bool Cpu8051::Bit(uint8_t address) {
  const uint8_t* byte = address < 0x80 ? &Ram[0x20 + address / 8] : Direct(address & 0xF8);
  return byte && ((*byte >> (address & 7)) & 1);
}

void Cpu8051::SetBit(uint8_t address, bool on) {
  uint8_t* byte = address < 0x80 ? &Ram[0x20 + address / 8] : Direct(address & 0xF8);
  if (!byte) return;
  const uint8_t mask = uint8_t(1 << (address & 7));
  *byte = uint8_t(on ? *byte | mask : *byte & ~mask);
}

void Cpu8051::Push(uint8_t value) {
  if (SP >= 0x7F) {
    Stop("stack overflow");
    return;
  }
  Ram[++SP] = value;
  if (SP > Deepest) Deepest = SP;
}

uint8_t Cpu8051::Pop() {
  if (SP <= 7) {
    Stop("return without a call");
    return 0;
  }
  return Ram[SP--];
}

int Cpu8051::Step(Bus& bus) {
  if (!Fault.empty()) return 0;
  at_ = PC;
  const uint8_t op = Fetch(bus);
  uint8_t kind = op;
  if (op & 0x08)
    kind = op & 0xF8; // register forms: Rn in the low three bits
  else if ((op & 0x1F) == 0x11)
    kind = 0x11; // ACALL: the page in the top three bits
  int cycles = 1;
  switch (kind) {
  case 0x08: // INC Rn
    ++R(op & 7);
    break;
  case 0x11: { // ACALL addr11
    const uint8_t low = Fetch(bus);
    Push(uint8_t(PC));
    Push(uint8_t(PC >> 8));
    PC = uint16_t((PC & 0xF800) | (op & 0xE0) << 3 | low);
    cycles = 2;
    break;
  }
  case 0x22: { // RET
    const uint8_t high = Pop();
    PC = uint16_t(high << 8 | Pop());
    cycles = 2;
    break;
  }
  case 0x28: { // ADD A,Rn
    const uint8_t r = R(op & 7);
    const unsigned sum = A + r;
    const bool carry6 = ((A & 0x7F) + (r & 0x7F)) & 0x80;
    PSW = uint8_t(PSW & ~(0x80 | 0x40 | 0x04));
    if (sum > 0xFF) PSW |= 0x80;
    if ((A & 0x0F) + (r & 0x0F) > 0x0F) PSW |= 0x40;
    if (carry6 != (sum > 0xFF)) PSW |= 0x04;
    A = uint8_t(sum);
    break;
  }
  case 0x33: { // RLC A
    const bool out = A & 0x80;
    A = uint8_t(A << 1 | (Carry() ? 1 : 0));
    SetCarry(out);
    break;
  }
  case 0x74: // MOV A,#data
    A = Fetch(bus);
    break;
  case 0x75: { // MOV direct,#data
    const uint8_t address = Fetch(bus), value = Fetch(bus);
    if (uint8_t* cell = Direct(address)) *cell = value;
    cycles = 2;
    break;
  }
  case 0x78: // MOV Rn,#data
    R(op & 7) = Fetch(bus);
    break;
  case 0x80: { // SJMP rel
    const uint8_t offset = Fetch(bus);
    Jump(PC, offset);
    cycles = 2;
    break;
  }
  case 0x88: // MOV direct,Rn
    if (uint8_t* cell = Direct(Fetch(bus))) *cell = R(op & 7);
    cycles = 2;
    break;
  case 0x90: // MOV DPTR,#data16
    DPH = Fetch(bus);
    DPL = Fetch(bus);
    cycles = 2;
    break;
  case 0x92: // MOV bit,C
    SetBit(Fetch(bus), Carry());
    cycles = 2;
    break;
  case 0x93: // MOVC A,@A+DPTR
    A = bus.Code(uint16_t(A + Dptr()));
    cycles = 2;
    break;
  case 0xA2: // MOV C,bit
    SetCarry(Bit(Fetch(bus)));
    break;
  case 0xA3: // INC DPTR
    if (++DPL == 0) ++DPH;
    cycles = 2;
    break;
  case 0xB8: { // CJNE Rn,#data,rel
    const uint8_t value = Fetch(bus), offset = Fetch(bus);
    const uint8_t r = R(op & 7);
    SetCarry(r < value);
    if (r != value) Jump(PC, offset);
    cycles = 2;
    break;
  }
  case 0xC2: // CLR bit
    SetBit(Fetch(bus), false);
    break;
  case 0xC3: // CLR C
    SetCarry(false);
    break;
  case 0xD2: // SETB bit
    SetBit(Fetch(bus), true);
    break;
  case 0xD8: { // DJNZ Rn,rel
    const uint8_t offset = Fetch(bus);
    if (--R(op & 7) != 0) Jump(PC, offset);
    cycles = 2;
    break;
  }
  case 0xE0: // MOVX A,@DPTR
    A = bus.Read(Dptr());
    cycles = 2;
    break;
  case 0xE4: // CLR A
    A = 0;
    break;
  case 0xE8: // MOV A,Rn
    A = R(op & 7);
    break;
  case 0xF0: // MOVX @DPTR,A
    bus.Write(Dptr(), A);
    cycles = 2;
    break;
  case 0xF5: // MOV direct,A
    if (uint8_t* cell = Direct(Fetch(bus))) *cell = A;
    break;
  case 0xF8: // MOV Rn,A
    R(op & 7) = A;
    break;
  default:
    return Stop("opcode " + Hex(op, 2) + " is not modelled");
  }
  return Fault.empty() ? cycles : 0;
}

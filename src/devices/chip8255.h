// The 8255 programmable peripheral interface: ports A and B and the two halves
// of port C, each an input or an output of the chip in mode 0. The port groups
// serve every card that carries an 8255; the control word and its dialog serve
// every device built like one.
#pragma once

#include "hardware/iointerface.h"

// Port A, port B or a half of port C of a device built like an 8255, whose
// direction the control word switches. The pins, "Port A - Bit 0" on, keep their
// long names; the caption follows the direction.
class TSwitchablePort : public TIOPort {
public:
  // The pins carry values read from the device (component outputs).
  virtual void SetAsInput() = 0;
  // The pins are written to the device (component inputs).
  virtual void SetAsOutput() = 0;

protected:
  // `device` begins the captions; `letter` names the port; pins `first`..`first + count - 1`,
  // their short names the letter and the bit.
  TSwitchablePort(const char* device, char letter, int first, int count);
  // "<device> Port A als Eingang"; a half of port C adds its bits.
  QString Caption(bool input) const;

  const char Letter;
  const int First;

private:
  const char* device_;
};

// A port of the chip: the short names follow the direction too.
class T8255Port : public TSwitchablePort {
public:
  void SetAsInput() override;
  void SetAsOutput() override;
  // Ports A and B: the whole byte at the port's address, every step.
  void MachEsJetzt() override;

protected:
  // The port's address lies `offset` above the chip's base.
  T8255Port(char letter, int first, int count, int offset);
  // The chip's base is set: an unset one never reaches a port of the chip.
  bool Served() const;

private:
  void SetShortNames(char direction);
  int offset_;
};

class T8255PortA : public T8255Port {
public:
  T8255PortA();
};

class T8255PortB final : public T8255Port {
public:
  T8255PortB();
};

// The halves of port C sit at the control register (base + 3), where each bit
// is set or reset by a command of its own, so neither half disturbs the other.
class T8255PortCL final : public T8255Port {
public:
  T8255PortCL();
  void MachEsJetzt() override;
};

class T8255PortCH final : public T8255Port {
public:
  T8255PortCH();
  void MachEsJetzt() override;
};

// A device whose ports A, B, C low and C high, in this order, follow a mode-0
// control word, chosen in TDlg8255 with the address as 3 hex digits.
class T8255Device : public TIOInterface {
public:
  // Mode set (0x80) with the input bits of A (0x10), B (0x02), C low (0x01) and C high (0x08).
  static constexpr int ModeSet = 0x80, InputA = 0x10, InputB = 0x02, InputCL = 0x01, InputCH = 0x08;

  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  QDialog* CreateDialog() override;
  int ShowDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;

  int ControlWord = ModeSet | InputB | InputCH;

protected:
  // Each port's direction, names and caption as the control word gives them; the flat list stays.
  void SetDirections(int controlWord);
};

class T8255Interface final : public T8255Device {
public:
  T8255Interface();
  const char* ClassName() const override { return "T8255Interface"; }
  QString Praefix() const override { return QStringLiteral("8255-"); }
  QString BiboName() const override { return QStringLiteral("8255-Port"); }
  QString Beschriftung() const override { return QStringLiteral("8255-Port"); }
  void ResetValues() override;
  void SimStart() override;
  int GrantPortAccess() override;
  void AddressChanged() override;
};

void RegisterChip8255Devices();

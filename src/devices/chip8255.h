// The 8255 programmable peripheral interface: ports A and B and the two halves
// of port C, each an input or an output of the chip in mode 0. The port groups
// serve every card that carries an 8255.
#pragma once

#include "hardware/iointerface.h"

// A port of the chip whose direction can be switched; the pins keep their long
// names, the short names and the caption follow the direction.
class T8255Port : public TIOPort {
public:
  // The pins carry values read from the chip (component outputs).
  virtual void SetAsInput();
  // The pins are written to the chip (component inputs).
  virtual void SetAsOutput();
  // Ports A and B: the whole byte at the port's address, every step.
  void MachEsJetzt() override;

protected:
  // `letter` names the port in the captions and short names; pins `first`..`first + count - 1`;
  // the port's address lies `offset` above the chip's base.
  T8255Port(char letter, int first, int count, int offset);
  // The chip's base is set: an unset one never reaches a port of the chip.
  bool Served() const;

private:
  QString Caption(bool input) const;
  char letter_;
  int first_, offset_;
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

class T8255Interface final : public TIOInterface {
public:
  // Mode set (0x80) with the input bits of A (0x10), B (0x02), C low (0x01) and C high (0x08).
  static constexpr int ModeSet = 0x80, InputA = 0x10, InputB = 0x02, InputCL = 0x01, InputCH = 0x08;

  T8255Interface();
  const char* ClassName() const override { return "T8255Interface"; }
  QString Praefix() const override { return QStringLiteral("8255-"); }
  QString BiboName() const override { return QStringLiteral("8255-Port"); }
  QString Beschriftung() const override { return QStringLiteral("8255-Port"); }
  void ResetValues() override;
  void SimStart() override;
  int GrantPortAccess() override;
  void AddressChanged() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  QDialog* CreateDialog() override;
  int ShowDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;

  int ControlWord = ModeSet | InputB | InputCH;

private:
  // Each port's direction, names and caption as the control word gives them; the flat list stays.
  void SetDirections(int controlWord);
};

void RegisterChip8255Devices();

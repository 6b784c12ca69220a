// Analogue plug-in cards read and written through their I/O ports once per
// step: the ELV ADA8 and ADA16-2, the Kolter AD12LC (with the 8-bit port of its
// 8255), the Kolter ADGVT 12/16 and the Kolter DAC-4. Cards that need time to
// convert spread one conversion over several steps instead of waiting for it.
#pragma once

#include "devices/chip8255.h"
#include "hardware/iointerface.h"

// The registers of a card at `base` reach up to base + span; a base below 0xFF
// was never set, and a range that wraps past 0xFFFF is no card.
bool CardBaseUsable(uint16_t base, int span);

// A card device: base address edited as hexadecimal, copied to every group.
class TIsaCard : public TIOInterface {
public:
  int GrantPortAccess() override;
  void SimStart() override;
  void MachEsJetzt() override;
  void LoadFromStream(TReader& reader) override;
  void getKonfigData() override;
  void setKonfigData() override;
  bool Usable() const { return CardBaseUsable(Address, span_); }
  // Usable, and its ports were opened to the program.
  bool Reachable() const;

protected:
  explicit TIsaCard(int span) : span_(span) {}

private:
  int span_;
};

// ---- ELV ADA8

class TADA8AOutPort final : public TIOPort {
public:
  TADA8AOutPort();
  void MachEsJetzt() override;
  void SimStart() override;
  int Channel = 0;
  bool PhaseB = false;
};

class TADA8AInPort final : public TIOPort {
public:
  TADA8AInPort();
  void MachEsJetzt() override;
  void SimStart() override;
  int Channel = 0;
};

class TADA8 final : public TIsaCard {
public:
  TADA8();
  const char* ClassName() const override { return "TADA8"; }
  QString Praefix() const override { return QStringLiteral("ADA8-"); }
  QString BiboName() const override { return QStringLiteral("ELV - ADA 8"); }
  QString Beschriftung() const override { return QStringLiteral("ELV - ADA 8"); }
  QDialog* CreateDialog() override;
  void getKonfigData() override;
};

// ---- ELV ADA16-2

class TADA162AOutPort final : public TIOPort {
public:
  TADA162AOutPort();
  void MachEsJetzt() override;
  void SimStart() override;
  int Channel = 0;
};

class TADA162AInPort final : public TIOPort {
public:
  TADA162AInPort();
  void MachEsJetzt() override;
  void SimStart() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  // 0 is 16 bit, each step one bit less, 7 is 9 bit.
  void SetResolution(int index);
  int Resolution = 0;
  int Channel = 0;
  bool Started = false;

private:
  void StartConversion(double ms);
};

class TADA162 final : public TIsaCard {
public:
  TADA162();
  const char* ClassName() const override { return "TADA162"; }
  QString Praefix() const override { return QStringLiteral("ADA16-"); }
  QString BiboName() const override { return QStringLiteral("ELV ADA 16-2"); }
  QString Beschriftung() const override { return QStringLiteral("ELV ADA 16-2"); }
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
};

// ---- Kolter AD12LC

class TAD12AInPort final : public TIOPort {
public:
  TAD12AInPort();
  void MachEsJetzt() override;
  void ResetValues() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  // Unipolar 0..5 V, else bipolar -2.5..2.5 V.
  void SetRange(bool unipolar);
  bool Unipolar = true;
  int Channel = 0;
  bool Selected = false, Started = false;
};

class TAD12DigitalPort final : public T8255PortA {
public:
  void SetAsInput() override;
  void SetAsOutput() override;

private:
  void Rename();
};

class TAD12LC final : public TIsaCard {
public:
  static constexpr int OutputWord = 0x88, InputWord = 0x98;

  TAD12LC();
  const char* ClassName() const override { return "TAD12LC"; }
  QString Praefix() const override { return QStringLiteral("AD12-"); }
  QString BiboName() const override { return QStringLiteral("Kolter\rAD12LC"); }
  QString Beschriftung() const override { return QStringLiteral("Kolter - AD12LC"); }
  void ResetValues() override;
  void SimStart() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  QDialog* CreateDialog() override;
  int ShowDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;

  int ControlWord = InputWord;

private:
  TAD12AInPort& Analogue() const;
  TAD12DigitalPort& Digital() const;
  void SetDigitalDirection(bool input);
  bool savedUnipolar_ = true;
};

// ---- Kolter ADGVT 12/16

class TADGVTAInPort final : public TIOPort {
public:
  TADGVTAInPort();
  void MachEsJetzt() override;
  void ResetValues() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  // 0: +/-3.33 V, 1: +/-5 V, 2: +/-10 V.
  void SetRange(int index);
  int Range = 2;
  int Channel = 0;
  bool Selected = false, Started = false;
};

class TADGVT final : public TIsaCard {
public:
  TADGVT();
  const char* ClassName() const override { return "TADGVT"; }
  QString Praefix() const override { return QStringLiteral("ADGVT-"); }
  QString BiboName() const override { return QStringLiteral("Kolter\rADGVT 12/16 (ISA)"); }
  QString Beschriftung() const override { return QStringLiteral("Kolter - ADGVT 12/16 Bit"); }
  void SimStart() override;
  QDialog* CreateDialog() override;
  int ShowDialog() override;
  void RevertPins() override;
  void getKonfigData() override;
  void setKonfigData() override;

private:
  TADGVTAInPort& Analogue() const;
  int savedRange_ = 2;
};

// ---- Kolter DAC-4

class TDAC4AOutPort final : public TIOPort {
public:
  TDAC4AOutPort();
  void MachEsJetzt() override;
};

class TDAC4 final : public TIsaCard {
public:
  TDAC4();
  const char* ClassName() const override { return "TDAC4"; }
  QString Praefix() const override { return QStringLiteral("DAC4-"); }
  QString BiboName() const override { return QStringLiteral("Kolter\rDAC-4"); }
  QString Beschriftung() const override { return QStringLiteral("DAC-4"); }
  void SimStart() override;
  // The card's fixed settings in a message box.
  QDialog* CreateDialog() override;
  int ShowDialog() override;
  void getKonfigData() override {}
  void setKonfigData() override;
};

void RegisterIsaCardDevices();

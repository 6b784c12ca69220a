// Kolter PCI measuring cards on direct port access: the analogue card family
// (A/D, A/D with D/A, D/A, ADGVT), the PCI-DAC 416 and the PCI COUNTER-1.
// Model and range choices rebuild the pins while the dialog is open; Cancel
// brings the former ones back.
#pragma once

#include "hardware/iointerface.h"

class TPCIAnalogkarte final : public TIOInterface {
public:
  TPCIAnalogkarte();
  const char* ClassName() const override { return "TPCIAnalogkarte"; }
  QString Praefix() const override { return QStringLiteral("PCI-A-"); }
  QString BiboName() const override;
  QString Beschriftung() const override;
  int GrantPortAccess() override;
  void MachEsJetzt() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
  int ShowDialog() override;
  void RevertPins() override;

  static constexpr int Models = 4, Ranges = 5;
  // Frees the groups and builds the ones of Model, at the card's address.
  void BuildPorts();
  // Gives the A/D inputs the span of Range; the D/A model has none.
  void ApplyRange();

  uint8_t Model = 1, SavedModel = 1;
  uint8_t Range = 0, SavedRange = 0;
};

class TDAC416 final : public TIOInterface {
public:
  TDAC416();
  const char* ClassName() const override { return "TDAC416"; }
  QString Praefix() const override { return QStringLiteral("DA"); }
  QString BiboName() const override { return QStringLiteral("Kolter\rPCI-DAC 416"); }
  QString Beschriftung() const override { return QStringLiteral("PCI-DAC 416"); }
  int GrantPortAccess() override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
  int ShowDialog() override;
  void RevertPins() override;

  static constexpr int Ranges = 3;
  // The output range (0: 2.5 V, 1: 5 V, 2: 10 V) and polarity, held by the D/A group.
  uint8_t Range() const;
  bool Unipolar() const;
  void SetRange(uint8_t range, bool unipolar);
};

class TCounter1 final : public TIOInterface {
public:
  TCounter1();
  const char* ClassName() const override { return "TCounter1"; }
  QString Praefix() const override { return QStringLiteral("CNT"); }
  QString BiboName() const override { return QStringLiteral("Kolter\rPCI-Counter"); }
  QString Beschriftung() const override { return QStringLiteral("CNT"); }
  int GrantPortAccess() override;
  // Selects the oscillator and clears the three counters.
  void ResetValues() override;
  void SimStart() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;

  static constexpr int Oscillators = 3;
  int32_t Oscillator = 2; // 0 external via pin 21, 1 4 MHz, 2 20 MHz
};

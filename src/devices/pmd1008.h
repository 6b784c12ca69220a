// The PMD-1008 / miniLab 1008 USB module through the vendor measurement
// library: analogue inputs (8 single-ended or 4 differential), two analogue
// outputs, four lines with a direction each, ports A, B and C, and a counter.
#pragma once

#include "hardware/iointerface.h"

class TPMD1008 final : public TIOInterface {
public:
  // Group indices in list order.
  enum { AIn, AOut, DIn, DOut, Dir, PortA, PortB, PortC, Control, Counter };

  TPMD1008();
  const char* ClassName() const override { return "TPMD1008"; }
  QString Praefix() const override;
  QString BiboName() const override;
  QString Beschriftung() const override;
  void MachEsJetzt() override;
  void SimStart() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  void WriteIni(TIniFile& ini, const QString& section) override;
  void ReadIni(const TIniFile& ini, const QString& section) override;
  QDialog* CreateDialog() override;
  int ShowDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;

  // The analogue channels for the setting, the library configured for them,
  // the port directions sent, the pin list rebuilt.
  void ApplySettings();

  bool Differential = false;
};

// Loads the library when needed; without it says why and returns false.
bool CheckUniversalLibrary();

void RegisterPmd1008Devices();

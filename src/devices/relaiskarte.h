// The Conrad relay card on a printer port: eight relays set by one byte written
// to the printer device, as a printer takes it.
#pragma once

#include "hardware/iointerface.h"

class TRelaiskarteOutPort final : public TDOutPort {
public:
  TRelaiskarteOutPort();
  void MachEsJetzt() override;
  void ResetValues() override;

private:
  int lastPattern_ = -1; // -1: nothing written yet, so the next step writes
};

// The printer port number 1..3 (0: none) is kept in the address field.
class TRelaiskarte final : public TIOInterface {
public:
  TRelaiskarte();
  const char* ClassName() const override { return "TRelaiskarte"; }
  QString Praefix() const override { return QStringLiteral("PREL"); }
  QString BiboName() const override;
  QString Beschriftung() const override;
  void LoadFromStream(TReader& reader) override;
  void Describe() override;
  QDialog* CreateDialog() override;
  int ShowDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
  void WriteIni(TIniFile& ini, const QString& section) override;
  void ReadIni(const TIniFile& ini, const QString& section) override;
};

void RegisterRelaiskarteDevices();

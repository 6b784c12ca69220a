// Voltcraft DIGI 35 CPU laboratory power supply: output voltage, current limit
// and keyboard lock are sent as they change.
#pragma once

#include "devices/labinstruments.h"

class TVoltcraft_Digi35CPUStatusPort final : public TSerialPort {
public:
  TVoltcraft_Digi35CPUStatusPort();
  void MachEsJetzt() override;
  void SimStart() override;
  void SimStop() override;
  void SendSettings();

  Extended LastU = 0.0L, LastI = 0.0L; // pin values as last taken, before clamping
  int32_t LastEN = 0;

private:
  bool Open() const { return Comm && Comm->IsOpen(); }
  void Send(const QByteArray& command);
};

class TVoltcraft_Digi35CPU final : public TLabInstrument {
public:
  TVoltcraft_Digi35CPU();
  const char* ClassName() const override { return "TVoltcraft_Digi35CPU"; }
  QString Praefix() const override { return QStringLiteral("PS"); }
  QString BiboName() const override { return QStringLiteral("Voltcraft\rDIGI 35 CPU"); }
  QString Beschriftung() const override { return QStringLiteral("DIGI 35"); }
  void ConfigurePort() override;
  void SimStop() override;

protected:
  QStringList Memo() const override;
};

// v * 10 rounded, as at least three digits: "005" for 0.5, "123" for 12.34.
QByteArray Format3Digits(Extended v);

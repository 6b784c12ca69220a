// The LabJack U12 USB module: the output-side groups only collect their pins
// into words, one control call per cycle writes all outputs and reads the
// digital states and the counter back, a second reads the analogue inputs.
#pragma once

#include "devices/u12control.h"
#include "hardware/iointerface.h"

class TLabJack_U12 final : public TIOInterface {
public:
  // Group indices in list order.
  enum { AIn, AOut, IOIn, IOOut, DirIO, DIn, DOut, DirD, Control, Counter };

  TLabJack_U12();
  ~TLabJack_U12() override;
  const char* ClassName() const override { return "TLabJack_U12"; }
  QString Praefix() const override { return QStringLiteral("LJ"); }
  QString BiboName() const override { return QStringLiteral("LabJack(TM)\rU12"); }
  QString Beschriftung() const override { return QStringLiteral("LabJack(TM) U12"); }
  void MachEsJetzt() override;
  void SimStart() override;
  void LoadFromStream(TReader& reader) override;
  void WriteIni(TIniFile& ini, const QString& section) override;
  void ReadIni(const TIniFile& ini, const QString& section) override;
  QDialog* CreateDialog() override;
  int ShowDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;

  bool HasControl() const { return control_ != nullptr; }

  int32_t ResetCounter = 0, LedOn = 1;

private:
  void Cycle();
  void ReadAnalog(int first);

  std::unique_ptr<TU12Control> control_;
  int64_t lastCycle_ = 0;
};

void RegisterLabJackDevices();

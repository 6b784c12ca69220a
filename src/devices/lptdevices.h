// Devices on a printer port's three registers (data = base, status = base + 1,
// control = base + 2): the ELV analyser and the ELV CSI 7001 switching interface.
#pragma once

#include "hardware/iointerface.h"

// A1..A12 through two latches.
class TELVAnalyserDOutPort final : public TDOutPort {
public:
  TELVAnalyserDOutPort();
  void MachEsJetzt() override;
};

// E1..E12 through a multiplexer, one input per select code.
class TELVAnalyserDInPort final : public TDInPort {
public:
  TELVAnalyserDInPort();
  void MachEsJetzt() override;
};

// Serves its outputs and its inputs in turn, one group per step.
class TELVAnalyser final : public TIOInterface {
public:
  TELVAnalyser();
  const char* ClassName() const override { return "TELVAnalyser"; }
  QString Praefix() const override { return QStringLiteral("Analyzer"); }
  QString BiboName() const override { return QStringLiteral("ELV-Analyzer"); }
  QString Beschriftung() const override { return QStringLiteral("ELV-Analyzer"); }
  void MachEsJetzt() override;
  void SimStop() override;
  void ResetValues() override;
  int GrantPortAccess() override;
  void Describe() override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;

private:
  bool nextIsOutput_ = false;
};

// R1..R8 on the data register.
class TCSI7001DOutPort final : public TDOutPort {
public:
  TCSI7001DOutPort();
  void MachEsJetzt() override;
  void LoadFromStream(TReader& reader) override;
};

// IN1..IN8 read serially through a shift register.
class TCSI7001DInPort final : public TDInPort {
public:
  TCSI7001DInPort();
  void MachEsJetzt() override;
};

class TCSI7001 final : public TIOInterface {
public:
  TCSI7001();
  const char* ClassName() const override { return "TCSI7001"; }
  QString Praefix() const override { return QStringLiteral("CSI"); }
  QString BiboName() const override { return QStringLiteral("ELV-CSI-7001"); }
  QString Beschriftung() const override { return QStringLiteral("ELV-CSI-7001"); }
  int GrantPortAccess() override;
  void Describe() override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
};

void RegisterElvLptDevices();

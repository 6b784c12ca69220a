// One I/O-port register of a plug-in card, 8 or 16 bits wide, written or read
// once per falling edge of the clock input "|CK".
#pragma once

#include "hardware/iointerface.h"

// The register's single group: its 8 or 16 pins move all at once between the pins and the port at
// the device's address.
class TRegisterPort final : public TIOPort {
public:
  TRegisterPort(int bits, bool writes);
  void MachEsJetzt() override;

private:
  // 8 or 16: selects byte or word instructions, and bits_ / 8 gives the number of ports used.
  int bits_;
};

// A register device with one group and a clock input; pins and port are exchanged only on a
// falling clock edge, through TIOInterface::MachEsJetzt.
class TPortRegister : public TIOInterface {
public:
  TPortRegister(int bits, bool writes);
  // The single extra input is the clock, at input index InputCount.
  int ExtraInputs() const override { return 1; }
  void SetValue(int i, Extended value) override;
  QString GetInputShortName(int i) const override;
  void MachEsJetzt() override;
  void SimStart() override;
  int GrantPortAccess() override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;

private:
  int bits_;
  // clock_ is the last clock level seen; transfer_ is set by a falling edge and cleared by the
  // next MachEsJetzt.
  bool clock_ = false, transfer_ = false;
};

// The four concrete devices fix only width, direction, name and their fixed texts; all behaviour
// comes from TPortRegister.
class TwPort final : public TPortRegister {
public:
  TwPort();
  const char* ClassName() const override { return "TwPort"; }
  QString Praefix() const override { return QStringLiteral("WPort8-"); }
  QString BiboName() const override { return QStringLiteral("Port-WRITE"); }
  QString Beschriftung() const override { return QStringLiteral("Port (Write)"); }
};

class TrPort final : public TPortRegister {
public:
  TrPort();
  const char* ClassName() const override { return "TrPort"; }
  QString Praefix() const override { return QStringLiteral("RPort8-"); }
  QString BiboName() const override { return QStringLiteral("Port-READ"); }
  QString Beschriftung() const override { return QStringLiteral("Port (Read)"); }
};

class TwPort16 final : public TPortRegister {
public:
  TwPort16();
  const char* ClassName() const override { return "TwPort16"; }
  QString Praefix() const override { return QStringLiteral("WPort16-"); }
  QString BiboName() const override { return QStringLiteral("Port-WRITE\r(16-bit)"); }
  QString Beschriftung() const override { return QStringLiteral("16-bit-Port (Write)"); }
};

class TrPort16 final : public TPortRegister {
public:
  TrPort16();
  const char* ClassName() const override { return "TrPort16"; }
  QString Praefix() const override { return QStringLiteral("RPort16-"); }
  QString BiboName() const override { return QStringLiteral("Port-READ\r(16-bit)"); }
  QString Beschriftung() const override { return QStringLiteral("16-bit-Port (Read)"); }
};

void RegisterPortRegisterDevices();

// The parallel port as a device: eight data and three control lines as outputs,
// the five status lines as inputs, straight on the port registers.
#pragma once

#include "hardware/iointerface.h"

class TLPTInterfaceDOutPort final : public TDOutPort {
public:
  TLPTInterfaceDOutPort();
  void MachEsJetzt() override;
  void LoadFromStream(TReader& reader) override;
};

class TLPTInterfaceDInPort final : public TDInPort {
public:
  TLPTInterfaceDInPort();
  void MachEsJetzt() override;
};

class TLPTInterface final : public TIOInterface, public TRegisterBits {
public:
  TLPTInterface();
  const char* ClassName() const override { return "TLPTInterface"; }
  QString Praefix() const override { return QStringLiteral("LPT"); }
  QString BiboName() const override { return QStringLiteral("LPT-Port"); }
  QString Beschriftung() const override { return QStringLiteral("LPT-Port"); }
  int GrantPortAccess() override;
  TRegisterBits* RegisterBits() override;
  std::span<const TRegisterLine> Lines() const override;
  bool Transfer(TRegisterBytes& registers) override;
  void Describe() override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
};

// Register devices use a base only from 255 on, and only when its last register doesn't wrap past 0xFFFF.
bool UsableBase(uint16_t base, int registers);
// A usable base whose registers were opened to the program: a device without
// them is not stepped, so it waits for no converter that isn't driven.
bool ReachableBase(uint16_t base, int registers);

void RegisterLptDevices();

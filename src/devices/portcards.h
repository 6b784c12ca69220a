// Digital I/O cards on direct port access: the ELV PIO-32, the Kolter Opto-3
// and the Hygrotec relay card with its watchdog. Each card's registers start
// at a hexadecimal base address typed in the generic device dialog.
#pragma once

#include "hardware/iointerface.h"

// A card whose registers occupy `registers` ports from its base address on. A
// base below 255, or one whose range would wrap past 0xFFFF, opens no port.
class TPortCard : public TIOInterface {
public:
  int GrantPortAccess() override;
  void MachEsJetzt() override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
  int ShowDialog() override;

protected:
  explicit TPortCard(int registers) : registers_(registers) {}
  virtual QStringList Memo() const = 0;
  virtual QString AddressCaption() const;

private:
  int registers_;
};

class TPIO32 final : public TPortCard {
public:
  TPIO32();
  const char* ClassName() const override { return "TPIO32"; }
  QString Praefix() const override { return QStringLiteral("PIO-"); }
  QString BiboName() const override { return QStringLiteral("ELV-PIO-32"); }
  QString Beschriftung() const override { return QStringLiteral("ELV-PIO-32"); }
  void Describe() override;

protected:
  QStringList Memo() const override;
};

class TOpto3 final : public TPortCard {
public:
  TOpto3();
  const char* ClassName() const override { return "TOpto3"; }
  QString Praefix() const override { return QStringLiteral("Opto3-"); }
  QString BiboName() const override { return QStringLiteral("Kolter\rOpto3"); }
  QString Beschriftung() const override { return QStringLiteral("Kolter - Opto3"); }

protected:
  QStringList Memo() const override;
};

// Rewrites its relays at most once per 6 ms of tick count, each write a 2 ms
// pulse on the control register that also feeds the card's watchdog.
class TWatchdogRel final : public TPortCard {
public:
  TWatchdogRel();
  const char* ClassName() const override { return "TWatchdogRel"; }
  QString Praefix() const override { return QStringLiteral("Rel-"); }
  QString BiboName() const override;
  QString Beschriftung() const override;

protected:
  QStringList Memo() const override;
  QString AddressCaption() const override;
};

// Registers the digital cards and the Kolter PCI measuring cards.
void RegisterPortCardDevices();

// The converter boxes driven through the UART's registers by direct port
// access: the kernel's serial driver must have let go of the port.
#pragma once

#include "devices/converterlines.h"

#include <memory>

// Every name, label and prefix these overrides return is looked up from kind_, so subclasses
// differ only in the kind they pass up and in ClassName.
class TUartConverter : public TIOInterface {
public:
  // The converter takes ownership of the port it is handed.
  TUartConverter(TConverter kind, std::unique_ptr<TIOPort> port);
  QString Praefix() const override { return ConverterPraefix(kind_); }
  QString BiboName() const override { return ConverterBiboName(kind_); }
  QString Beschriftung() const override { return ConverterBeschriftung(kind_); }
  int GrantPortAccess() override;
  void MachEsJetzt() override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;

private:
  // This is the only member the name, label and prefix lookups read.
  TConverter kind_;
};

// Each subclass adds just a constructor and a ClassName that returns its own type name as a
// literal.
class TSerai18 final : public TUartConverter {
public:
  TSerai18();
  const char* ClassName() const override { return "TSerai18"; }
};

class TSerai610 final : public TUartConverter {
public:
  TSerai610();
  const char* ClassName() const override { return "TSerai610"; }
};

class TSerai812 final : public TUartConverter {
public:
  TSerai812();
  const char* ClassName() const override { return "TSerai812"; }
};

class T8KanalInterface final : public TUartConverter {
public:
  T8KanalInterface();
  const char* ClassName() const override { return "T8KanalInterface"; }
};

class TADS12 final : public TUartConverter {
public:
  TADS12();
  const char* ClassName() const override { return "TADS12"; }
};

// The converter boxes driven through the serial port object's modem lines, on
// any COM number: the same bit protocols as on the UART registers.
#pragma once

#include "devices/converterlines.h"
#include "hardware/serialinterface.h"

#include <memory>

class TApiConverter : public TSerialInterface {
public:
  TApiConverter(TConverter kind, std::unique_ptr<TSerialPort> port);
  QString Praefix() const override { return ConverterPraefix(kind_); }
  QString BiboName() const override { return ConverterBiboName(kind_); }
  QString Beschriftung() const override { return ConverterBeschriftung(kind_); }
  // The device record, then the COM number as one byte.
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  void getKonfigData() override;

private:
  TConverter kind_;
};

class TSerai18_API final : public TApiConverter {
public:
  TSerai18_API();
  const char* ClassName() const override { return "TSerai18_API"; }
};

class TSerai610_API final : public TApiConverter {
public:
  TSerai610_API();
  const char* ClassName() const override { return "TSerai610_API"; }
};

class TSerai812_API final : public TApiConverter {
public:
  TSerai812_API();
  const char* ClassName() const override { return "TSerai812_API"; }
};

class T8KanalInterface_API final : public TApiConverter {
public:
  T8KanalInterface_API();
  const char* ClassName() const override { return "T8KanalInterface_API"; }
};

class TADS12_API final : public TApiConverter {
public:
  TADS12_API();
  const char* ClassName() const override { return "TADS12_API"; }
};

// Serial meters as hardware components: multimeters, Hygrotec instruments and
// a Sartorius scale. Each device owns one meter protocol object, picked by the
// model name, and shows its channels as outputs plus an error output.
#pragma once

#include "hardware/serialinterface.h"

#include <QStringList>
#include <memory>

class TSerialMultimeter;

// The meter's channels, then "ERR" (5.0 while the meter is silent).
class TDMMInPort final : public TSerialPort {
public:
  TDMMInPort();
  ~TDMMInPort() override;

  Extended GetOutputValue(int i) const override;
  int64_t GetTimeStamp(int i) const override;
  // One pin per channel of the meter and "ERR"; the step relies on that count.
  void BuildPins();

  std::unique_ptr<TSerialMultimeter> Meter;
};

class TDMMInterface : public TSerialInterface {
public:
  TDMMInterface();
  ~TDMMInterface() override;

  const char* ClassName() const override { return "TDMMInterface"; }
  bool KeepsStoredName() const override { return true; }
  void ResetValues() override {}
  void setKonfigData() override;
  void getKonfigData() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  void SimStart() override;
  void SimStop() override;
  // The meter talks through a port of its own, not the shared one.
  bool PortOpen() override;
  int ShowDialog() override;
  QDialog* CreateDialog() override;
  void AddressChanged() override;
  QString Praefix() const override { return QStringLiteral("DMM"); }
  QString BiboName() const override { return QStringLiteral("Multimeter\r(COM)"); }
  QString Beschriftung() const override { return QStringLiteral("DMM"); }

  // The protocol type of a model name; a name the list lacks gives the class's default.
  virtual int ModelType(const QString& model) const;
  virtual void FillModelList(QStringList& list) const;
  // A new protocol object for the type, in place of the old one (closed first), and its pins.
  void SetModel(int type);

  TDMMInPort& InPort() const { return static_cast<TDMMInPort&>(*Ports.front()); }
  TSerialMultimeter& Meter() const { return *InPort().Meter; }

  uint8_t ProtocolType = 0;
  QStringList Models;

protected:
  explicit TDMMInterface(const QString& groupName);
  // The model list, the protocol object of the type, the name and the pins.
  void Setup(int type, const QString& name, int helpContext);
  int ShowModels(const QString& caption);
};

class THygrotecInterface final : public TDMMInterface {
public:
  THygrotecInterface();
  const char* ClassName() const override { return "THygrotecInterface"; }
  int ShowDialog() override;
  QString Praefix() const override { return QStringLiteral("HYG"); }
  QString BiboName() const override;
  QString Beschriftung() const override { return QStringLiteral("HYG"); }
  int ModelType(const QString& model) const override;
  void FillModelList(QStringList& list) const override;
};

class TSartoriusInterface final : public TDMMInterface {
public:
  TSartoriusInterface();
  const char* ClassName() const override { return "TSartoriusInterface"; }
  int ShowDialog() override;
  QString Praefix() const override { return QStringLiteral("SAR"); }
  QString BiboName() const override;
  QString Beschriftung() const override { return QStringLiteral("SAR"); }
  int ModelType(const QString&) const override { return 12; }
  void FillModelList(QStringList& list) const override;
};

void RegisterDmmDevices();

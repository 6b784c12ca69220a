// Hygrotec measuring systems that send text lines by themselves, unasked: the
// 16-channel temperature system and the humidity/temperature sensor.
#pragma once

#include "hardware/serialinterface.h"

#include <QByteArray>
#include <QByteArrayView>

// Collects the received text and parses one line (ended by CR) per step.
class THT_Temp16AInPort : public TSerialPort {
public:
  static constexpr int MaxLine = 50;

  THT_Temp16AInPort();
  void MachEsJetzt() override;
  void SimStart() override;
  // Takes received bytes in; each line keeps at most its first MaxLine characters.
  void Receive(const char* bytes, int count);
  // Parses the oldest complete line; false when none waits.
  bool ParseNextLine();
  virtual void ParseLine(QByteArrayView line);
  // Set when an identification extended a pin's description.
  bool Renamed = false;

private:
  QByteArray buffer_; // complete lines, each with its CR, then the unfinished one
  int open_ = 0;      // characters of the unfinished line kept so far
  bool skipping_ = false;
};

class THT_FeuchteAInPort final : public THT_Temp16AInPort {
public:
  THT_FeuchteAInPort();
  void ParseLine(QByteArrayView line) override;
};

class THT_Temp16 : public TSerialInterface {
public:
  THT_Temp16();
  const char* ClassName() const override { return "THT_Temp16"; }
  QString Praefix() const override { return QStringLiteral("Tmp"); }
  QString BiboName() const override;
  QString Beschriftung() const override { return QStringLiteral("Temp (16)"); }
  void ConfigurePort() override;
  void MachEsJetzt() override;
  void getKonfigData() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
};

class THT_Feuchte final : public THT_Temp16 {
public:
  THT_Feuchte();
  const char* ClassName() const override { return "THT_Feuchte"; }
  QString Praefix() const override { return QStringLiteral("HTF"); }
  QString BiboName() const override;
  QString Beschriftung() const override { return QStringLiteral("HTF"); }
  void getKonfigData() override;
};

void RegisterHygrotecSensorDevices();

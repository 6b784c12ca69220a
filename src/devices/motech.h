// MOTECH LPS-300 series programmable power supply: settings are sent as they
// change, and output voltages and status are asked for in turn.
#pragma once

#include "devices/labinstruments.h"
#include "devices/replywatch.h"

class TMotech_LPS305ControlPort final : public TSerialPort {
public:
  TMotech_LPS305ControlPort();
  void MachEsJetzt() override;
  void SimStart() override;
  void SendChanges();

  Extended LastV1 = 0.0L, LastV2 = 0.0L, LastI1 = 0.0L, LastI2 = 0.0L;
  int32_t LastOutput = 0, LastTracking = 0, LastDigital = 0, LastBeeper = 0, LastCompensation = 0;

private:
  void Send(const QByteArray& command, double pause);
  void SendValue(const char* command, int pin, Extended& last);
};

class TMotech_LPS305StatusPort final : public TSerialPort {
public:
  TMotech_LPS305StatusPort();
  void MachEsJetzt() override;
  void SimStart() override;
  // Takes received bytes and reads every complete line.
  void Take(const char* bytes, int count);

  bool AwaitingReply = false;
  int QueryIndex = 0; // 0 VOUT1, 1 VOUT2, 2 STATUS

private:
  void Parse(const QByteArray& line);
  TReplyLines lines_{'\r', 50};
  TReplyWatch watch_;
};

class TMotech_LPS305 final : public TLabInstrument {
public:
  TMotech_LPS305();
  const char* ClassName() const override { return "TMotech_LPS305"; }
  QString Praefix() const override { return QStringLiteral("LPS"); }
  QString BiboName() const override;
  QString Beschriftung() const override { return Name; }
  void ConfigurePort() override;
  void MachEsJetzt() override;
  void SimStart() override;

protected:
  QStringList Memo() const override;

private:
  int turn_ = 0; // the group whose step is next
};

// The value's general text with '.' as the point; the empty text for a value
// that would need an exponent, which the supply does not read.
QByteArray MotechFloatToStr(Extended value);

// Voltcraft MXG-9810A function generator with frequency counter: asked with
// "D", it answers a 23-character counter line ended by CR.
#pragma once

#include "devices/labinstruments.h"
#include "devices/replywatch.h"

class TVoltcraft_MXG9810AStatusPort final : public TSerialPort {
public:
  static constexpr int ReplyLength = 23;

  TVoltcraft_MXG9810AStatusPort();
  void MachEsJetzt() override;
  void SimStart() override;
  // Takes received bytes and reads every complete line.
  void Take(const char* bytes, int count);

  bool AwaitingReply = false;
  int64_t LastPoll = 0; // ms

private:
  void Parse(const QByteArray& line);
  TReplyLines lines_{'\r', 50};
  TReplyWatch watch_;
};

class TVoltcraft_MXG9810A final : public TLabInstrument {
public:
  TVoltcraft_MXG9810A();
  const char* ClassName() const override { return "TVoltcraft_MXG9810A"; }
  QString Praefix() const override { return QStringLiteral("MXG"); }
  QString BiboName() const override { return QStringLiteral("Voltcraft\rMXG-9810A"); }
  QString Beschriftung() const override { return QStringLiteral("MXG-9810A"); }
  void ConfigurePort() override;

protected:
  QStringList Memo() const override;
};

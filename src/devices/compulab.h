// The CompuLAB and SIOS interfaces on a COM port: every request is one byte and
// is answered with one byte; digital and analogue inputs are asked in turn, and
// the outputs go out once per request and reply.
#pragma once

#include "devices/retriedrequest.h"
#include "hardware/serialinterface.h"

// An input group asked for its reading with one byte.
class TByteInput {
public:
  virtual ~TByteInput() = default;
  virtual uint8_t Request() const = 0;
  virtual void Take(uint8_t reply) = 0;
  bool RequestPending = false;
};

class TCompuLabDOutPort final : public TSerialDOutPort {
public:
  TCompuLabDOutPort();
  void MachEsJetzt() override;
};

class TCompuLabDInPort final : public TSerialDInPort, public TByteInput {
public:
  TCompuLabDInPort();
  uint8_t Request() const override { return 0x40; }
  void Take(uint8_t reply) override;
};

class TCompuLabAInPort final : public TSerialPort, public TByteInput {
public:
  TCompuLabAInPort();
  uint8_t Request() const override { return Channel == 1 ? '<' : ':'; }
  void Take(uint8_t reply) override;
  uint8_t Channel = 0; // 1: AIA, 0: AIB
};

class TSiosDOutPort final : public TSerialDOutPort {
public:
  TSiosDOutPort();
  void MachEsJetzt() override;
  void ResetValues() override;
};

class TSiosAOutPort final : public TSerialPort {
public:
  TSiosAOutPort();
  void MachEsJetzt() override;
  void ResetValues() override;
  bool Channel = false; // true: AOA, false: AOB
};

class TSiosDInPort final : public TSerialDInPort, public TByteInput {
public:
  TSiosDInPort();
  uint8_t Request() const override { return ' '; }
  void Take(uint8_t reply) override;
  void ResetValues() override;
};

class TSiosAInPort final : public TSerialPort, public TByteInput {
public:
  TSiosAInPort();
  uint8_t Request() const override { return uint8_t('0' + Channel); }
  void Take(uint8_t reply) override;
  void ResetValues() override;
  uint8_t Channel = 0; // AIA..AID
};

// The step both share: a request only while none is outstanding, the outputs
// just before it, the reply when it waits; the two input groups take turns.
class TByteAskingInterface : public TSerialInterface {
public:
  void MachEsJetzt() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  void ConfigurePort() override;

  int32_t PollPort = 0; // index of the input group asked now

protected:
  explicit TByteAskingInterface(int firstInput) : PollPort(firstInput), firstInput_(firstInput) {}
  // The output group refreshed with the next request.
  virtual TIOPort& NextOutput() = 0;
  // Asks the first input group next, with no request outstanding.
  void ForgetRequests();

private:
  TByteInput& Input(int index) const;
  void Ask(TByteInput& input, TCate& comm);
  int firstInput_;
  TRetriedRequest exchange_;
};

class TCompuLab final : public TByteAskingInterface {
public:
  TCompuLab();
  const char* ClassName() const override { return "TCompuLab"; }
  QString Praefix() const override { return QStringLiteral("CLAB"); }
  QString BiboName() const override { return QStringLiteral("CompuLAB\r(RS232)"); }
  QString Beschriftung() const override { return QStringLiteral("CompuLAB (RS232)"); }
  void ResetValues() override;
  void SimStart() override;
  void getKonfigData() override;

protected:
  TIOPort& NextOutput() override { return *Ports[0]; }
};

class TSios final : public TByteAskingInterface {
public:
  TSios();
  const char* ClassName() const override { return "TSios"; }
  QString Praefix() const override { return QStringLiteral("SIOS"); }
  QString BiboName() const override { return QStringLiteral("SIOS"); }
  QString Beschriftung() const override { return QStringLiteral("SIOS"); }
  void ResetValues() override;
  void SimStart() override;
  void getKonfigData() override;

  int32_t NextOutPort = 0;

protected:
  TIOPort& NextOutput() override;
};

void RegisterCompuLabDevices();

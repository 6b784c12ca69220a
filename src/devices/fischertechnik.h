// The fischertechnik Intelligent Interface 30402 on a COM port, alone or with
// the extension module 16554: motor outputs go out in a frame at most every
// 20 ms, and each reply brings the digital inputs and one analogue input.
#pragma once

#include "devices/replywatch.h"
#include "hardware/serialinterface.h"

#include <optional>

class TFT_IntelligentDOutPort : public TSerialDOutPort {
public:
  TFT_IntelligentDOutPort();
  // Takes the level without a time stamp: nothing reads one of a motor output.
  void SetValue(int i, Extended value) override;
  // Bit i set when pin i is above 2.5.
  uint8_t MotorByte() const;
  // Switches to the other analogue input and returns the command asking for it.
  uint8_t NextCommand();
  uint8_t Command = 0xC5;

protected:
  // `command` asks for EX; the one asking for EY is 4 higher.
  TFT_IntelligentDOutPort(int firstMotor, uint8_t command);

private:
  uint8_t exCommand_;
};

class TFT_IntelligentExtensionDOutPort final : public TFT_IntelligentDOutPort {
public:
  TFT_IntelligentExtensionDOutPort();
};

class TFT_IntelligentDInPort : public TSerialDInPort {
public:
  TFT_IntelligentDInPort();

protected:
  explicit TFT_IntelligentDInPort(int firstInput);
};

class TFT_IntelligentExtensionDInPort final : public TFT_IntelligentDInPort {
public:
  TFT_IntelligentExtensionDInPort();
};

class TFT_IntelligentAInPort final : public TSerialPort {
public:
  TFT_IntelligentAInPort();
};

class TFT_Intelligent : public TSerialInterface {
public:
  TFT_Intelligent();
  const char* ClassName() const override { return "TFT_Intelligent"; }
  QString Praefix() const override { return QStringLiteral("FTI"); }
  QString BiboName() const override { return QStringLiteral("fischertechnik\rInterface 30402"); }
  QString Beschriftung() const override { return QStringLiteral("fischertechnik 30402"); }
  void ConfigurePort() override;
  void SimStart() override;
  void MachEsJetzt() override;
  void getKonfigData() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;

  // Sets the inputs from a reply to a frame with `command`; a reply of the wrong
  // length or with an analogue value beyond the pins' raw range sets nothing.
  bool TakeReply(const uint8_t* reply, int count, uint8_t command);

protected:
  static constexpr int MaxReply = 4;
  virtual int ReplyLength() const { return 3; }
  virtual void SetInputs(const uint8_t* reply);
  // Sends the frame of the motor outputs; returns its command.
  virtual uint8_t SendFrame(TCate& comm);
  void SetAnalogue(uint8_t command, uint8_t high, uint8_t low);

  TFT_IntelligentDOutPort* motors_;
  TFT_IntelligentDInPort* inputs_;
  TFT_IntelligentAInPort* analogue_;

private:
  std::optional<int64_t> lastSend_; // performance-counter reading
  TReplyWatch watch_;
  uint8_t asked_ = 0; // command of the frame whose reply is awaited
};

class TFT_IntelligentExtension final : public TFT_Intelligent {
public:
  TFT_IntelligentExtension();
  const char* ClassName() const override { return "TFT_IntelligentExtension"; }
  QString Praefix() const override { return QStringLiteral("FTIE"); }
  QString BiboName() const override { return QStringLiteral("fischertechnik\r30402 + 16554"); }
  QString Beschriftung() const override { return QStringLiteral("fischertechnik 30402 + 16554"); }
  void getKonfigData() override;

protected:
  int ReplyLength() const override { return 4; }
  void SetInputs(const uint8_t* reply) override;
  uint8_t SendFrame(TCate& comm) override;

private:
  TFT_IntelligentExtensionDOutPort* extensionMotors_;
  TFT_IntelligentExtensionDInPort* extensionInputs_;
};

void RegisterFischertechnikDevices();

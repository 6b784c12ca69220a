// The ELV PC-IO 16 and CSI-7002 on a COM port. Both speak one framed protocol:
// start byte, command, data, checksum, end byte, with the frame bytes stuffed
// inside. Changed outputs go out and are acknowledged; then the inputs are asked
// for, and their reply is taken in one byte per step.
#pragma once

#include "devices/retriedrequest.h"
#include "hardware/serialinterface.h"

#include <optional>

// What tells the two apart on the wire.
struct TElvFraming {
  uint8_t Stuffed[3];    // what follows 0x10 in place of 0x01, 0x04 and 0x10
  uint8_t OutputCommand; // the outputs' frame
  uint8_t InputCommand;  // the request for the inputs
  int Bytes;             // data bytes of the outputs and of the inputs
};
extern const TElvFraming PcIoFraming, CsiFraming;

// Start, command, the data and their checksum stuffed, end; returns the length
// (at most 2 + 2 * (count + 1) + 1 bytes).
int ElvFrame(const TElvFraming& framing, uint8_t command, const uint8_t* data, int count, uint8_t* frame);
// The input bits of a whole reply frame (start, stuffed data and checksum, end);
// false when its stuffing, length or checksum is broken.
bool ElvReply(const TElvFraming& framing, const uint8_t* frame, int size, uint16_t& value);

class TElvDOutPort : public TSerialDOutPort {
public:
  // Bit i set when pin i is above 2.5 V.
  int Mask() const;
  void Send(const uint8_t* frame, int size);
  void SendOutputs(int mask);

  const TElvFraming& Framing;
  int32_t LastMask = -1; // -1: nothing sent yet
  bool AckPending = false;

protected:
  explicit TElvDOutPort(const TElvFraming& framing) : Framing(framing) {}
};

class TElvDInPort : public TSerialDInPort {
public:
  void SendRequest();
  // Takes one byte of the reply; true when it ended a frame. The frame's input
  // bits are then in `value`, which stays empty for a broken frame.
  bool Collect(uint8_t byte, std::optional<uint16_t>& value);
  void ClearReply() { length_ = 0; }

  const TElvFraming& Framing;
  bool RequestPending = false;
  uint8_t ReplyBuffer[10] = {};

protected:
  explicit TElvDInPort(const TElvFraming& framing) : Framing(framing) {}

private:
  int length_ = 0;
  bool overflow_ = false;
};

class TELVInterfaceDOutPort final : public TElvDOutPort {
public:
  TELVInterfaceDOutPort();
  void SimStart() override;
};

class TELVInterfaceDInPort final : public TElvDInPort {
public:
  TELVInterfaceDInPort();
};

class TCSI7002DOutPort final : public TElvDOutPort {
public:
  TCSI7002DOutPort();
};

class TCSI7002DInPort final : public TElvDInPort {
public:
  TCSI7002DInPort();
};

// The phases both share: outputs until acknowledged, then inputs until answered.
class TElvFramedInterface : public TSerialInterface {
public:
  void MachEsJetzt() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  void ConfigurePort() override;

  int32_t Phase = 0; // 0 outputs, 1 inputs

protected:
  TElvFramedInterface() = default;
  TElvDOutPort& Out() const { return static_cast<TElvDOutPort&>(*Ports[0]); }
  TElvDInPort& In() const { return static_cast<TElvDInPort&>(*Ports[1]); }
  // Starts waiting for what is outstanding after the groups started.
  void StartExchange();
  bool CheckPort = false; // does nothing while no COM port is chosen

private:
  void StepOutputs(TCate& comm);
  void StepInputs(TCate& comm);
  int LongestReply() const;
  TRetriedRequest exchange_;
};

class TELVInterface final : public TElvFramedInterface {
public:
  TELVInterface();
  const char* ClassName() const override { return "TELVInterface"; }
  QString Praefix() const override { return QStringLiteral("PC-IO-"); }
  QString BiboName() const override { return QStringLiteral("ELV PC-IO 16"); }
  QString Beschriftung() const override { return QStringLiteral("ELV PC-IO 16"); }
  void ResetValues() override {}
  void SimStart() override;
  void getKonfigData() override;
};

class TCSI7002 final : public TElvFramedInterface {
public:
  TCSI7002();
  const char* ClassName() const override { return "TCSI7002"; }
  QString Praefix() const override { return QStringLiteral("CSI"); }
  QString BiboName() const override { return QStringLiteral("ELV-CSI-7002"); }
  QString Beschriftung() const override { return QStringLiteral("ELV-CSI-7002"); }
  void ResetValues() override;
  void SimStart() override;
  void getKonfigData() override;
};

void RegisterElvFramedDevices();

// The ELV framed protocol. A frame start begins a new frame and its end closes
// the exchange, but only a whole frame, whose stuffing, length and checksum
// hold, sets pins: a lost, broken or overlong reply costs one exchange, and the
// outputs go out next. A request or output frame without an answer goes out
// again after its time-out.
#include "devices/elvframed.h"

#include "core/bauteil.h"
#include "core/sprachen.h"
#include "devices/serialrecord.h"

#include <algorithm>

namespace {

// Special and each framing's Stuffed table run in the same order: a byte equal to Special[k] is
// sent as Escape followed by Stuffed[k].
constexpr uint8_t FrameStart = 0x01, FrameEnd = 0x04, Escape = 0x10;
constexpr uint8_t Special[3] = {FrameStart, FrameEnd, Escape};

} // namespace

// The two boxes use different substitute codes after Escape, and different commands and data
// widths.
const TElvFraming PcIoFraming{{0x81, 0x84, 0x90}, 'C', 'F', 2};
const TElvFraming CsiFraming{{0x11, 0x14, 0x20}, 'A', 'D', 1};

// The frame is start, command, the escaped data, the escaped XOR checksum of start, command and
// raw data, then end; the command is never escaped. The longest frame is 3 + 2 * (count + 1)
// bytes: 9 for two data bytes, 5 for a request with none. With PcIoFraming, a data byte 0x04 goes
// out as 0x10 0x84.
int ElvFrame(const TElvFraming& framing, uint8_t command, const uint8_t* data, int count, uint8_t* frame) {
  int n = 0;
  const auto put = [&](uint8_t byte) {
    for (int k = 0; k < 3; ++k)
      if (byte == Special[k]) {
        frame[n++] = Escape;
        frame[n++] = framing.Stuffed[k];
        return;
      }
    frame[n++] = byte;
  };
  frame[n++] = FrameStart;
  frame[n++] = command;
  uint8_t sum = FrameStart ^ command;
  for (int i = 0; i < count; ++i) {
    put(data[i]);
    sum ^= data[i];
  }
  put(sum);
  frame[n++] = FrameEnd;
  return n;
}

// A reply carries no command byte: everything between start and end is data and checksum, and the
// checksum covers only the start byte and the data. For the 1-byte framing, 01 D S 04 with S =
// 0x01 ^ D gives value D.
bool ElvReply(const TElvFraming& framing, const uint8_t* frame, int size, uint16_t& value) {
  if (size < 3 || frame[0] != FrameStart || frame[size - 1] != FrameEnd) return false;
  uint8_t data[3] = {};
  const int wanted = framing.Bytes + 1; // the data and the checksum
  int count = 0;
  for (int i = 1; i < size - 1; ++i) {
    uint8_t byte = frame[i];
    if (byte == Escape) {
      // An Escape directly before the end byte has no code to follow it.
      if (++i >= size - 1) return false;
      const uint8_t* code = std::find(framing.Stuffed, framing.Stuffed + 3, frame[i]);
      if (code == framing.Stuffed + 3) return false;
      byte = Special[code - framing.Stuffed];
    } else if (byte == FrameStart || byte == FrameEnd) {
      return false;
    }
    // More bytes than data plus checksum are rejected before the write, which keeps data[3] in
    // bounds for up to two data bytes.
    if (count == wanted) return false;
    data[count++] = byte;
  }
  if (count != wanted) return false;
  uint8_t sum = FrameStart;
  for (int i = 0; i < framing.Bytes; ++i)
    sum ^= data[i];
  if (sum != data[framing.Bytes]) return false;
  // The first data byte is the low byte.
  value = uint16_t(data[0] | (framing.Bytes > 1 ? data[1] << 8 : 0));
  return true;
}

// ---- groups

int TElvDOutPort::Mask() const {
  // Pin i sets bit i when its value is above 2.5.
  int mask = 0;
  for (int i = 0; i < PinCount(); ++i)
    if (Pins[i]->Value > 2.5L) mask |= 1 << i;
  return mask;
}

// Without a port, the frame is dropped.
void TElvDOutPort::Send(const uint8_t* frame, int size) {
  if (Comm) Comm->Write(frame, size);
}

void TElvDOutPort::SendOutputs(int mask) {
  // Low byte first; with one data byte, only the low byte goes out.
  const uint8_t data[2] = {uint8_t(mask), uint8_t(mask >> 8)};
  uint8_t frame[16];
  Send(frame, ElvFrame(Framing, Framing.OutputCommand, data, Framing.Bytes, frame));
}

void TElvDInPort::SendRequest() {
  uint8_t frame[8];
  const int size = ElvFrame(Framing, Framing.InputCommand, nullptr, 0, frame);
  if (Comm) Comm->Write(frame, size);
}

// Returns true once an end byte closes a frame, whether or not the frame is valid; value is set
// only for a valid reply. A start byte restarts the buffer even in mid-frame, and bytes before any
// start are dropped.
bool TElvDInPort::Collect(uint8_t byte, std::optional<uint16_t>& value) {
  if (byte == FrameStart) {
    length_ = 0;
    overflow_ = false;
  } else if (length_ == 0) {
    return false; // no frame begun
  }
  if (length_ < int(sizeof ReplyBuffer))
    ReplyBuffer[length_++] = byte;
  else
    overflow_ = true;
  if (byte != FrameEnd) return false;
  uint16_t bits = 0;
  if (!overflow_ && ElvReply(Framing, ReplyBuffer, length_, bits))
    value = bits;
  else
    value.reset();
  length_ = 0;
  return true;
}

TELVInterfaceDOutPort::TELVInterfaceDOutPort() : TElvDOutPort(PcIoFraming) {
  Name = Tr("Digital-Ausgänge", "Digital outputs");
  Pins.clear();
  for (int i = 0; i < 16; ++i) {
    const char group = i < 8 ? 'A' : 'B';
    const int bit = i % 8;
    // Connector pins: A0 to A7 are pins 2 to 9, and B0 to B7 are pins 15 to 22.
    AddPin(*this,
           QStringLiteral("OUT %1%2 - Pin %3").arg(QLatin1Char(group)).arg(bit).arg(bit + (i < 8 ? 2 : 15)),
           QStringLiteral("O%1%2").arg(QLatin1Char(group)).arg(bit), 0.0L, 5.0L, false);
  }
  FixLayout();
}

// The box acknowledges the start frame before it takes outputs.
void TELVInterfaceDOutPort::SimStart() {
  TElvDOutPort::SimStart();
  uint8_t frame[8];
  // The start frame 'S' carries no data.
  Send(frame, ElvFrame(Framing, 'S', nullptr, 0, frame));
  AckPending = true;
}

TELVInterfaceDInPort::TELVInterfaceDInPort() : TElvDInPort(PcIoFraming) {
  Name = Tr("Digital-Eingänge", "Digital inputs");
  Pins.clear();
  for (int i = 0; i < 16; ++i) {
    const char group = i < 8 ? 'A' : 'B';
    const int bit = i % 8;
    AddPin(*this,
           QStringLiteral("IN %1%2 - Pin %3").arg(QLatin1Char(group)).arg(bit).arg(bit + (i < 8 ? 2 : 15)),
           QStringLiteral("I%1%2").arg(QLatin1Char(group)).arg(bit), 0.0L, 5.0L, false);
  }
  FixLayout();
}

TCSI7002DOutPort::TCSI7002DOutPort() : TElvDOutPort(CsiFraming) {
  Name = Tr("Relais 1-8", "Relay 1-8");
  Pins.clear();
  for (int i = 1; i <= 8; ++i)
    AddPin(*this, Tr("Relais ", "Relay ") + QString::number(i), QStringLiteral("R%1").arg(i), 0.0L, 5.0L,
           false);
  FixLayout();
}

TCSI7002DInPort::TCSI7002DInPort() : TElvDInPort(CsiFraming) {
  Name = Tr("Opto-Eingänge 1-8", "Inputs 1-8");
  Pins.clear();
  for (int i = 1; i <= 8; ++i)
    AddPin(*this, Tr("Optoeingang ", "Input ") + QString::number(i), QStringLiteral("IN%1").arg(i), 0.0L,
           5.0L, false);
  FixLayout();
}

// ---- the shared step

int TElvFramedInterface::LongestReply() const { return 2 + 2 * (Out().Framing.Bytes + 1); }

// Outputs go out only when the mask changes; LastMask of -1 makes the first mask go out even when
// it is 0. Any reply byte is read, but only the end byte counts as the acknowledgement. When the
// reply is overdue, the start frame is sent again if no mask was sent yet, otherwise the last
// mask.
void TElvFramedInterface::StepOutputs(TCate& comm) {
  TElvDOutPort& out = Out();
  if (!out.AckPending) {
    const int mask = out.Mask();
    if (mask == out.LastMask) return;
    DropWaiting(comm); // what came unasked is no acknowledgement
    out.LastMask = mask;
    out.SendOutputs(mask);
    out.AckPending = true;
    exchange_.Sent(comm, LongestReply());
    return;
  }
  // Bytes still coming are taken first: the reply is read one byte per step.
  if (comm.Received() >= 1) {
    uint8_t byte = 0;
    if (comm.Read(&byte, 1) == 1 && byte == FrameEnd) {
      out.AckPending = false;
      exchange_.Answered(comm);
    }
  } else if (exchange_.Overdue()) {
    if (out.LastMask < 0) {
      uint8_t frame[8];
      out.Send(frame, ElvFrame(out.Framing, 'S', nullptr, 0, frame));
    } else {
      out.SendOutputs(out.LastMask);
    }
  }
}

// Each time no request is pending a new one goes out, so the inputs are polled without pause. Pins
// change only on a valid reply, but any closed frame ends the request.
void TElvFramedInterface::StepInputs(TCate& comm) {
  TElvDInPort& in = In();
  if (!in.RequestPending) {
    DropWaiting(comm);
    in.SendRequest();
    in.RequestPending = true;
    exchange_.Sent(comm, LongestReply());
    return;
  }
  if (comm.Received() >= 1) {
    uint8_t byte = 0;
    std::optional<uint16_t> value;
    if (comm.Read(&byte, 1) == 1 && in.Collect(byte, value)) {
      if (value) SetPinsFromMask(in, *value);
      in.RequestPending = false;
      exchange_.Answered(comm, value.has_value());
    }
  } else if (exchange_.Overdue()) {
    in.SendRequest();
  }
}

// Both directions share the output group's port. Phase stays on outputs until they are
// acknowledged, then runs one input exchange; with an unchanged mask, StepOutputs leaves nothing
// pending, so Phase moves to inputs in the same step.
void TElvFramedInterface::MachEsJetzt() {
  TCate* comm = Out().Comm.get();
  // With CheckPort set, port 0 counts as no connection.
  if (!comm || (CheckPort && comm->Port() == 0)) return;
  if (exchange_.Settling(*comm)) return;
  if (Phase == 0) {
    StepOutputs(*comm);
    if (!Out().AckPending) Phase = 1;
  } else {
    StepInputs(*comm);
    if (!In().RequestPending) Phase = 0;
  }
}

// If a frame is still waiting for its acknowledgement, such as the start frame, its time-out is
// started so that it is sent again.
void TElvFramedInterface::StartExchange() {
  exchange_.Reset();
  In().ClearReply();
  if (TCate* comm = Out().Comm.get(); comm && Out().AckPending) exchange_.Sent(*comm, LongestReply());
}

void TElvFramedInterface::SaveToStream(TWriter& writer) {
  TSerialInterface::SaveToStream(writer);
  SaveComNumber(writer, *this);
}

void TElvFramedInterface::LoadFromStream(TReader& reader) {
  TSerialInterface::LoadFromStream(reader);
  LoadComNumber(reader, *this);
}

void TElvFramedInterface::ConfigurePort() {
  TSerialInterface::ConfigurePort();
  ConfigureLine(*this, 9, TParity::Odd, 2); // 38400
}

// ---- PC-IO 16

TELVInterface::TELVInterface() {
  Name = QStringLiteral("ELV PC-IO Interface");
  HelpContext = 18660;
  CheckPort = true;
  Ports.push_back(std::make_unique<TELVInterfaceDOutPort>());
  Ports.push_back(std::make_unique<TELVInterfaceDInPort>());
  RebuildPinList(*this);
}

void TELVInterface::SimStart() {
  // LastMask of -1 sends the first mask once the start frame is acknowledged, even when all
  // outputs are low.
  Phase = 0;
  In().RequestPending = false;
  Out().LastMask = -1;
  TElvFramedInterface::SimStart();
  // StartExchange comes after the base start, so that it finds the acknowledgement that is
  // pending.
  StartExchange();
}

void TELVInterface::getKonfigData() {
  FillSerialDialog(*this,
                   {"Das ELV PC-IO Interface wird", "über eine COM-Schnittstelle",
                    "angeschlossen und besitzt:", "", "- 16 Digitalausgänge", "- 16 Digitaleingänge"},
                   {"The ELV PC-IO Interface is", "connected to a COM port and", "is equipped with:", "",
                    "- 16 Digital outputs", "- 16 Digital inputs"});
}

// ---- CSI-7002

TCSI7002::TCSI7002() {
  Name = QStringLiteral("ELV-CSI 7002");
  HelpContext = 18650;
  Ports.push_back(std::make_unique<TCSI7002DOutPort>());
  Ports.push_back(std::make_unique<TCSI7002DInPort>());
  RebuildPinList(*this);
}

void TCSI7002::ResetValues() {
  // This box gets no start frame: with nothing pending, the first step sends the outputs at once.
  Out().AckPending = false;
  In().RequestPending = false;
  Out().LastMask = -1;
  Phase = 0;
  StartExchange();
}

void TCSI7002::SimStart() {
  TElvFramedInterface::SimStart();
  // ResetValues runs after the base start, so the pending flags and the exchange begin cleared.
  ResetValues();
}

void TCSI7002::getKonfigData() {
  FillSerialDialog(*this,
                   {"Das CSI 7002-Interface wird", "über eine COM-Schnittstelle",
                    "angeschlossen und besitzt:", "", "-8 Relais", "-8 potentialfreie Eingänge"},
                   {"The CSI 7002-Interface is", "connected to a COM port and", "offers:", "", "-8 Relays",
                    "-8 Inputs (Optoisolator)"});
}

// Registers the PC-IO and CSI 7002 classes.
void RegisterElvFramedDevices() {
  RegisterDeviceClass<TELVInterface>();
  RegisterDeviceClass<TCSI7002>();
}

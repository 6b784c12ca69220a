// The CompuLAB and SIOS step. A reply that never comes is asked for again after
// its time-out, so a lost byte costs one time-out, not the rest of the run.
#include "devices/compulab.h"

#include "core/bauteil.h"
#include "core/sprachen.h"
#include "devices/serialrecord.h"

namespace {

// Each command is two bytes, the command and its value. With no open Comm nothing is written.
void Send(TSerialPort& port, uint8_t command, uint8_t value) {
  const uint8_t bytes[2] = {command, value};
  if (port.Comm) port.Comm->Write(bytes, 2);
}

} // namespace

// ---- CompuLAB groups

TCompuLabDOutPort::TCompuLabDOutPort() { Name = Tr("Digital-Ausgänge", "Digital outputs"); }

// The eight digital outputs go out as one mask byte after the command 'H'.
void TCompuLabDOutPort::MachEsJetzt() { Send(*this, 'H', uint8_t(GetMaskFromPins(*this))); }

TCompuLabDInPort::TCompuLabDInPort() { Name = Tr("Digital-Eingänge", "Digital inputs"); }

// The reply byte is the mask of the eight digital inputs.
void TCompuLabDInPort::Take(uint8_t reply) { SetPinsFromMask(*this, reply); }

TCompuLabAInPort::TCompuLabAInPort() {
  Name = Tr("Analog-Eingänge", "Analogue inputs");
  Direction = true;
  AddPin(*this, Tr("Analog A", "Analogue A"), QStringLiteral("AIA"), 0.0L, 5.0L, true);
  AddPin(*this, Tr("Analog B", "Analogue B"), QStringLiteral("AIB"), 0.0L, 5.0L, true);
  FixLayout();
}

// The reply belongs to the channel that Request just asked for: '<' (Channel 1) fills AIA, ':'
// (Channel 0) fills AIB. Channel flips only after that, so the next request asks for the other
// input.
void TCompuLabAInPort::Take(uint8_t reply) {
  Pins[Channel == 1 ? 0 : 1]->SetRaw(reply);
  Channel ^= 1;
}

// ---- SIOS groups

TSiosDOutPort::TSiosDOutPort() { Name = Tr("SIOS Digital-Ausgänge", "SIOS digital outputs"); }

void TSiosDOutPort::MachEsJetzt() { Send(*this, 0x10, uint8_t(GetMaskFromPins(*this))); }

// Sends an all-zero mask so every digital output starts low.
void TSiosDOutPort::ResetValues() { Send(*this, 0x10, 0x00); }

TSiosAOutPort::TSiosAOutPort() {
  Name = Tr("SIOS Analog-Ausgänge", "SIOS analogue outputs");
  AddPin(*this, Tr("Analog Ausgang A", "Analogue output A"), QStringLiteral("AOA"), 0.0L, 5.0L, false);
  AddPin(*this, Tr("Analog Ausgang B", "Analogue output B"), QStringLiteral("AOB"), 0.0L, 5.0L, false);
  FixLayout();
}

// Each call refreshes one analogue output and flips Channel, so each output goes out on every
// second call. AOA uses 0x40, and AOB uses 'A', the byte 0x41.
void TSiosAOutPort::MachEsJetzt() {
  if (Channel)
    Send(*this, 0x40, uint8_t(Pins[0]->GetRaw()));
  else
    Send(*this, 'A', uint8_t(Pins[1]->GetRaw()));
  Channel = !Channel;
}

// Both analogue outputs are set to 0 through their two commands.
void TSiosAOutPort::ResetValues() {
  Send(*this, 0x40, 0x00);
  Send(*this, 0x41, 0x00);
}

TSiosDInPort::TSiosDInPort() { Name = Tr("SIOS Digital-Eingänge", "SIOS digital inputs"); }

void TSiosDInPort::Take(uint8_t reply) { SetPinsFromMask(*this, reply); }

// A request still open from the last run must not hold up the first ask of the next one.
void TSiosDInPort::ResetValues() {
  RequestPending = false;
  TSerialDInPort::ResetValues();
}

TSiosAInPort::TSiosAInPort() {
  Name = Tr("SIOS Analog-Eingänge", "SIOS analogue inputs");
  Direction = true;
  static const char* const letters[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i)
    AddPin(*this, Tr("Analog Eingang ", "Analogue input ") + QLatin1String(letters[i]),
           QStringLiteral("AI") + QLatin1String(letters[i]), 0.0L, i < 2 ? 5.0L : 2.5L, false);
  FixLayout();
}

// The reply fills the pin asked for, then Channel advances 0..3 and wraps. After a reply to
// Channel 3 (AID), the next request is '0' for AIA.
void TSiosAInPort::Take(uint8_t reply) {
  Pins[Channel]->SetRaw(reply);
  Channel = uint8_t((Channel + 1) % 4);
}

void TSiosAInPort::ResetValues() {
  RequestPending = false;
  TSerialPort::ResetValues();
}

// ---- the shared step

TByteInput& TByteAskingInterface::Input(int index) const { return dynamic_cast<TByteInput&>(*Ports[index]); }

// Writes the group's one request byte, marks it outstanding and tells exchange_ that one byte went
// out, which starts the wait for the reply.
void TByteAskingInterface::Ask(TByteInput& input, TCate& comm) {
  const uint8_t request = input.Request();
  comm.Write(&request, 1);
  input.RequestPending = true;
  exchange_.Sent(comm, 1);
}

// Each step runs in order: it waits while exchange_ settles; sends the outputs and a new request
// when none is open and the send queue is empty; takes a waiting reply byte; or asks again once
// exchange_ reports the reply overdue.
void TByteAskingInterface::MachEsJetzt() {
  // The serial connection is taken from port 0, whichever output group sits there.
  TCate* comm = static_cast<TSerialPort&>(*Ports[0]).Comm.get();
  if (!comm || comm->Port() == 0) return;
  if (exchange_.Settling(*comm)) return;
  TByteInput& input = Input(PollPort);
  // The cheap tests first: asking the driver for its queue costs a system call.
  if (!input.RequestPending && comm->OutQueue() == 0) {
    DropWaiting(*comm); // a byte nobody asked for is no reply
    // The outputs go out just before the request, so they are refreshed once per request and
    // reply.
    NextOutput().MachEsJetzt();
    Ask(input, *comm);
  }
  uint8_t reply = 0;
  if (!input.RequestPending) return;
  if (comm->Received() >= 1) {
    // A short read leaves the request open, so the byte is looked for again on the next step.
    if (comm->Read(&reply, 1) != 1) return;
    input.Take(reply);
    input.RequestPending = false;
    exchange_.Answered(*comm);
    // Only a reply switches the turn between the two input groups at firstInput_ and firstInput_ +
    // 1.
    PollPort = PollPort == firstInput_ ? firstInput_ + 1 : firstInput_;
  } else if (exchange_.Overdue() && comm->OutQueue() == 0) {
    // A repeat is written only into an empty send queue, so repeats do not pile up behind unsent
    // bytes.
    Ask(input, *comm);
  }
}

// Both input groups lose their open requests and exchange_ starts afresh, so the first request of
// a run goes to the first input group.
void TByteAskingInterface::ForgetRequests() {
  PollPort = firstInput_;
  Input(firstInput_).RequestPending = false;
  Input(firstInput_ + 1).RequestPending = false;
  exchange_.Reset();
}

void TByteAskingInterface::SaveToStream(TWriter& writer) {
  TSerialInterface::SaveToStream(writer);
  // The COM number follows the serial interface's own record, in this order on both save and load.
  SaveComNumber(writer, *this);
}

void TByteAskingInterface::LoadFromStream(TReader& reader) {
  TSerialInterface::LoadFromStream(reader);
  LoadComNumber(reader, *this);
}

void TByteAskingInterface::ConfigurePort() {
  TSerialInterface::ConfigurePort();
  // 8 data bits, no parity and 2 stop bits on the line.
  ConfigureLine(*this, 8, TParity::None, 2); // 19200
}

// ---- CompuLAB

TCompuLab::TCompuLab() : TByteAskingInterface(1) {
  // firstInput 1 matches this order: output at index 0, digital inputs at 1, analogue inputs at 2.
  Name = QStringLiteral("CompuLAB-Interface");
  HelpContext = 18705;
  Ports.push_back(std::make_unique<TCompuLabDOutPort>());
  Ports.push_back(std::make_unique<TCompuLabDInPort>());
  Ports.push_back(std::make_unique<TCompuLabAInPort>());
  RebuildPinList(*this);
  AddressChanged();
}

void TCompuLab::ResetValues() {
  ForgetRequests();
  // Each start asks for AIB first.
  static_cast<TCompuLabAInPort&>(*Ports[2]).Channel = 0;
  TSerialInterface::ResetValues();
}

void TCompuLab::SimStart() {
  ResetValues();
  TSerialInterface::SimStart();
}

void TCompuLab::getKonfigData() {
  FillSerialDialog(*this,
                   {"Das CompuLab-Interface wird", "über eine COM-Schnittstelle",
                    "angeschlossen und besitzt:", "", "- 8 digitale Ausgänge", "- 8 digitale Eingänge",
                    "- 2 analoge Eingänge 0..5 V"},
                   {"The CompuLab is connected", "to a COM port and is equipped", "with:", "",
                    "- 8 digital outputs", "- 8 digital inputs", "- 2 analogue inputs 0..5 V"});
}

// ---- SIOS

TSios::TSios() : TByteAskingInterface(2) {
  // The two output groups at 0 and 1 are the ones NextOutput alternates between; the inputs at 2
  // and 3 match firstInput 2.
  Name = QStringLiteral("SIOS-Interface");
  HelpContext = 18700;
  Ports.push_back(std::make_unique<TSiosDOutPort>());
  Ports.push_back(std::make_unique<TSiosAOutPort>());
  Ports.push_back(std::make_unique<TSiosDInPort>());
  Ports.push_back(std::make_unique<TSiosAInPort>());
  RebuildPinList(*this);
}

// Flipped only when a group goes out: flipped on every step, the steps a reply
// takes could leave one of the groups never sent.
TIOPort& TSios::NextOutput() {
  TIOPort& output = *Ports[NextOutPort];
  // XOR with 1 moves between index 0 (digital) and 1 (analogue).
  NextOutPort ^= 1;
  return output;
}

void TSios::ResetValues() {
  ForgetRequests();
  // Each run sends the digital outputs first.
  NextOutPort = 0;
  TSerialInterface::ResetValues();
}

// The port is open before the groups reset, so their clearing commands reach the box.
void TSios::SimStart() {
  TSerialInterface::SimStart();
  ResetValues();
}

void TSios::getKonfigData() {
  FillSerialDialog(*this,
                   {"Das SIOS-Interface wird", "über eine COM-Schnittstelle", "angeschlossen und besitzt:",
                    "", "- 8 digitale Ausgänge", "- 8 digitale Eingänge", "- 2 analoge Ausgänge 0..5 V",
                    "- 2 analoge Eingänge 0..5 V", "- 2 Sensor-Eingänge 0..2,5 V"},
                   {"A SIOS-Interface is connected", "to a COM port and is equipped", "with:", "",
                    "- 8 digital outputs", "- 8 digitale inputs", "- 2 analogue outputs 0..5 V",
                    "- 2 analogue inputs 0..5 V", "- 2 sensor inputs 0..2,5 V"});
}

// Adds both box types to the device classes that can be created.
void RegisterCompuLabDevices() {
  RegisterDeviceClass<TCompuLab>();
  RegisterDeviceClass<TSios>();
}

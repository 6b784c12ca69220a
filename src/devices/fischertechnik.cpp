// The fischertechnik interface answers each frame with a reply of fixed length
// that carries no check sum. A reply is taken only when exactly one whole reply
// waits for the frame that asked for it; the next frame goes out once it is
// taken or long overdue, so a reply always lands on the frame it answers.
#include "devices/fischertechnik.h"

#include "core/sprachen.h"
#include "devices/serialrecord.h"
#include "hardware/clabdlg.h"
#include "platform/clock.h"

namespace {

// Bit 3 is clear in 0xC5 and 0xC6 and set in the commands 4 higher, 0xC9 and 0xCA, since adding 4
// to 0x5 or 0x6 carries into bit 3.
constexpr uint8_t AsksForEY = 0x08; // C9 and CA; C5 and C6 ask for EX
constexpr int PacingMs = 21;

} // namespace

// ---- groups

TFT_IntelligentDOutPort::TFT_IntelligentDOutPort() : TFT_IntelligentDOutPort(1, 0xC5) {
  Name = Tr("Motor-Ausgänge", "Motor outputs");
}

// Two pins per motor, left then right, so pin 2k belongs to motor firstMotor + k and MotorByte
// turns pin i into bit i; with firstMotor 5 the pins run M5L, M5R, up to M8R.
TFT_IntelligentDOutPort::TFT_IntelligentDOutPort(int firstMotor, uint8_t command)
    : Command(command), exCommand_(command) {
  ClearPins();
  for (int m = firstMotor; m < firstMotor + 4; ++m) {
    AddPin(*this, Tr("Motor %1 links", "Motor %1 left").arg(m), QStringLiteral("M%1L").arg(m), 0.0L, 5.0L,
           false);
    AddPin(*this, Tr("Motor %1 rechts", "Motor %1 right").arg(m), QStringLiteral("M%1R").arg(m), 0.0L, 5.0L,
           false);
  }
  FixLayout();
}

void TFT_IntelligentDOutPort::SetValue(int i, Extended value) {
  // An index outside the pins is ignored.
  if (i >= 0 && i < PinCount()) Pins[i]->Value = value;
}

// Reads exactly the eight pins the constructor adds; M1L and M2R above 2.5 give bits 0 and 3, so
// 0x09.
uint8_t TFT_IntelligentDOutPort::MotorByte() const {
  uint8_t byte = 0;
  for (int i = 0; i < 8; ++i)
    if (Pins[i]->Value > 2.5L) byte |= uint8_t(1u << i);
  return byte;
}

// Toggles between the two commands, starting from the one the constructor set: with 0xC5 the first
// call returns 0xC9, so the first frame asks for EY, then 0xC5, and so on.
uint8_t TFT_IntelligentDOutPort::NextCommand() {
  Command = Command == exCommand_ ? uint8_t(exCommand_ + 4) : exCommand_;
  return Command;
}

TFT_IntelligentExtensionDOutPort::TFT_IntelligentExtensionDOutPort() : TFT_IntelligentDOutPort(5, 0xC6) {
  Name = Tr("Motor-Ausgänge (Extension)", "Motor outputs (Extension)");
}

TFT_IntelligentDInPort::TFT_IntelligentDInPort() : TFT_IntelligentDInPort(1) {
  Name = Tr("Digital-Eingänge", "Digital inputs");
}

TFT_IntelligentDInPort::TFT_IntelligentDInPort(int firstInput) {
  ClearPins();
  for (int e = firstInput; e < firstInput + 8; ++e)
    AddPin(*this, Tr("Digitaleingang E%1", "Digital input E%1").arg(e), QStringLiteral("E%1").arg(e), 0.0L,
           5.0L, false);
  FixLayout();
}

TFT_IntelligentExtensionDInPort::TFT_IntelligentExtensionDInPort() : TFT_IntelligentDInPort(9) {
  Name = Tr("Digital-Eingänge (Extension)", "Digital inputs (Extension)");
}

TFT_IntelligentAInPort::TFT_IntelligentAInPort() {
  Name = Tr("Analog-Eingänge", "Analogue inputs");
  Direction = true;
  AddPin(*this, Tr("Analog EX [%]", "Analogue EX [%]"), QStringLiteral("EX"), 0.0L, 100.0L, true).RawMaximum =
      1024;
  AddPin(*this, Tr("Analog EY [%]", "Analogue EY [%]"), QStringLiteral("EY"), 0.0L, 100.0L, true).RawMaximum =
      1024;
  FixLayout();
}

// ---- the interface alone

TFT_Intelligent::TFT_Intelligent() {
  Name = QStringLiteral("fischertechnik - Intelligent Interface");
  HelpContext = 18825;
  // The ports stay owned by Ports; the raw pointers only let the steps reach them without casts.
  // Ports 0 to 2 are motors, digital inputs and analogue inputs.
  auto motors = std::make_unique<TFT_IntelligentDOutPort>();
  auto inputs = std::make_unique<TFT_IntelligentDInPort>();
  auto analogue = std::make_unique<TFT_IntelligentAInPort>();
  motors_ = motors.get();
  inputs_ = inputs.get();
  analogue_ = analogue.get();
  Ports.push_back(std::move(motors));
  Ports.push_back(std::move(inputs));
  Ports.push_back(std::move(analogue));
  RebuildPinList(*this);
}

void TFT_Intelligent::ConfigurePort() {
  TSerialInterface::ConfigurePort();
  ConfigureLine(*this, 6, TParity::None, 0); // 9600
}

void TFT_Intelligent::SimStart() {
  ResetValues();
  watch_.Answered();
  TSerialInterface::SimStart();
}

void TFT_Intelligent::MachEsJetzt() {
  TCate* comm = motors_->Comm.get();
  if (!comm || !comm->IsOpen()) return;
  TClock& clock = Clock();
  const int64_t now = clock.Counter();
  // The pacing is taken in counter ticks: with a frequency of 10,000,000 it is 21 * 10,000,000 /
  // 1000 = 210,000 ticks. lastSend_ is set even when this call ends up sending nothing, so the
  // port is looked at no more often than this.
  if (lastSend_ && now - *lastSend_ < PacingMs * clock.Frequency() / 1000) return;
  lastSend_ = now;
  if (watch_.Pending()) {
    const int length = ReplyLength();
    const int waiting = comm->InQueue();
    // With the extension, a length of 4 and 8 bytes waiting means two replies; they are purged and
    // neither is taken.
    if (waiting >= length) {
      uint8_t reply[MaxReply];
      // More than one reply: no frame boundary left to trust.
      if (waiting == length && comm->Read(reply, length) == length)
        TakeReply(reply, length, asked_);
      else
        comm->PurgeIn();
      watch_.Answered();
    } else if (watch_.Overdue()) {
      comm->PurgeIn(); // a truncated reply, or none
    } else {
      return;
    }
  }
  // No new frame while the last one is still leaving the port, so the frames don't queue up and
  // their replies stay in step.
  if (comm->OutQueue() != 0) return;
  // asked_ holds the command of this frame, so that its reply sets the analogue pin the frame
  // asked for.
  asked_ = SendFrame(*comm);
  watch_.Sent(*comm, ReplyLength());
}

bool TFT_Intelligent::TakeReply(const uint8_t* reply, int count, uint8_t command) {
  // The two last bytes are the analogue value, high byte first; high 0x04 and low 0x01 give 1025,
  // above the raw maximum of 1024, so the whole reply is dropped, digital inputs included.
  if (count != ReplyLength()) return false;
  const uint8_t high = reply[count - 2], low = reply[count - 1];
  if (high * 256 + low > analogue_->Pins[0]->RawMaximum) return false;
  SetInputs(reply);
  SetAnalogue(command, high, low);
  return true;
}

void TFT_Intelligent::SetInputs(const uint8_t* reply) { SetPinsFromMask(*inputs_, reply[0]); }

void TFT_Intelligent::SetAnalogue(uint8_t command, uint8_t high, uint8_t low) {
  // Commands with bit 3 set (0xC9, 0xCA) fill pin 1, EY; the others fill pin 0, EX.
  analogue_->Pins[command & AsksForEY ? 1 : 0]->SetRaw(uint16_t(high * 256 + low));
}

uint8_t TFT_Intelligent::SendFrame(TCate& comm) {
  // NextCommand runs before the frame is built, so the returned command is the one actually
  // written.
  const uint8_t frame[2] = {motors_->NextCommand(), motors_->MotorByte()};
  comm.Write(frame, 2);
  return frame[0];
}

void TFT_Intelligent::getKonfigData() {
  TSerialInterface::getKonfigData();
  static_cast<TCLabDlg&>(*Dialog).SetMemo(
      Language == 1 ? QStringList{QStringLiteral("The fischertechnik Intelligent"),
                                  QStringLiteral("Interface is connected to a COM port.")}
                    : QStringList{QStringLiteral("Das Intelligent Interface von"),
                                  QStringLiteral("fischertechnik (30402) wird über"),
                                  QStringLiteral("eine COM-Schnittstelle angeschlossen.")});
}

void TFT_Intelligent::SaveToStream(TWriter& writer) {
  // Load reads in the same order as Save writes: the base fields first, then the COM number.
  TSerialInterface::SaveToStream(writer);
  SaveComNumber(writer, *this);
}

void TFT_Intelligent::LoadFromStream(TReader& reader) {
  TSerialInterface::LoadFromStream(reader);
  LoadComNumber(reader, *this);
}

// ---- with the extension module

TFT_IntelligentExtension::TFT_IntelligentExtension() {
  Name = QStringLiteral("fischertechnik - Intelligent Interface mit Extension Module");
  // The base constructor has already added motors, inputs and analogue; these become ports 3 and
  // 4.
  auto motors = std::make_unique<TFT_IntelligentExtensionDOutPort>();
  auto inputs = std::make_unique<TFT_IntelligentExtensionDInPort>();
  extensionMotors_ = motors.get();
  extensionInputs_ = inputs.get();
  Ports.push_back(std::move(motors));
  Ports.push_back(std::move(inputs));
  // Gives the order motors, inputs, extension inputs, extension motors, analogue. The kept
  // pointers stay valid because only the owning unique_ptrs move.
  std::swap(Ports[2], Ports[4]);
  RebuildPinList(*this);
}

void TFT_IntelligentExtension::SetInputs(const uint8_t* reply) {
  // Byte 0 holds the base inputs and byte 1 the extension inputs; bytes 2 and 3 are the analogue
  // value.
  SetPinsFromMask(*inputs_, reply[0]);
  SetPinsFromMask(*extensionInputs_, reply[1]);
}

uint8_t TFT_IntelligentExtension::SendFrame(TCate& comm) {
  // The command comes from the extension port (0xC6 or 0xCA); the motors_ port's command is never
  // advanced here.
  const uint8_t frame[3] = {extensionMotors_->NextCommand(), motors_->MotorByte(),
                            extensionMotors_->MotorByte()};
  comm.Write(frame, 3);
  return frame[0];
}

void TFT_IntelligentExtension::getKonfigData() {
  // The base call fills the dialog first; SetMemo is then called again with the text for the
  // extension module.
  TFT_Intelligent::getKonfigData();
  static_cast<TCLabDlg&>(*Dialog).SetMemo(
      Language == 1
          ? QStringList{QStringLiteral("The fischertechnik Intelligent"),
                        QStringLiteral("Interface (30402) is connected"),
                        QStringLiteral("to a COM port, and can be "),
                        QStringLiteral("extended with an Extension "), QStringLiteral("Module (16554).")}
          : QStringList{
                QStringLiteral("Das Intelligent Interface"), QStringLiteral("von fischertechnik (30402)"),
                QStringLiteral("wird über eine COM-Schnitt-"), QStringLiteral("stelle angeschlossen, und"),
                QStringLiteral("kann mit einem Extension"),
                QStringLiteral("Module(16554) erweitert werden.")});
}

void RegisterFischertechnikDevices() {
  RegisterDeviceClass<TFT_Intelligent>();
  RegisterDeviceClass<TFT_IntelligentExtension>();
}

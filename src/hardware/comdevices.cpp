// The five serial send and receive devices share one class; the kind decides
// the group. Received text is outside data: the window is bounded and the number
// is read by the tolerant number reader.
#include "hardware/comdevices.h"

#include "core/bauteil.h"
#include "core/sprachen.h"
#include "hardware/comdlg.h"
#include "hardware/pinedit.h"
#include "platform/codec.h"
#include "platform/stream.h"

#include <QComboBox>
#include <cstring>

namespace {

// One row per device kind, indexed by int(TComKind). The prefix feeds Praefix, and the German and
// English texts make the library name, the caption and the dialog title.
struct TKindText {
  const char* Prefix;
  const char* German;
  const char* English;
};
// The row order must follow TComKind (SendByte, SendSequence, SendValue, ReceiveByte,
// ReceiveValue), because every lookup indexes this array with int(kind_) and does no bounds check;
// a new kind needs a new row here.
constexpr TKindText KindTexts[] = {
    {"CBS", "Byte senden", "Send byte"},
    {"CTS", "Bytefolge senden", "Send sequence"},
    {"CVS", "Zahlenwert senden", "Send value"},
    {"CRB", "Byte empfangen", "Receive byte"},
    {"CRV", "Zahlenwert empfangen", "Receive value"},
};

// The midpoint of the 0 to 5 pin range is the threshold, so exactly 2.5 counts as low.
bool High(Extended v) { return v > 2.5L; }

// Pins are appended in bit order, so Pins[i] is bit i, which ByteFromPins relies on. Short names
// are the stem plus the digit, for example "DO0" to "DO7".
void AddBits(TIOPort& port, const char* stem) {
  for (int i = 0; i < 8; ++i)
    AddPin(port, QStringLiteral("Bit %1").arg(i), QLatin1String(stem) + QString::number(i), 0.0L, 5.0L,
           false);
}

// Each send port adds this pin after its data pins, so it is always the port's last pin;
// TComInterface::MachEsJetzt reads it as PinCount() - 1.
void AddSendPin(TIOPort& port) {
  AddPin(port, Tr("Senden bei neg. Flanke", "Send at neg. edge"), QStringLiteral("|SND"), 0.0L, 5.0L, false);
}

// The wide range lets any value through unclipped.
void AddValuePin(TIOPort& port) {
  AddPin(port, Tr("Zahlenwert", "Value"), QStringLiteral("Z"), -1e99L, 1e99L, false);
}

// Builds the byte least significant bit first from Pins[0..7]. Example: only pins 0 and 3 above
// 2.5 gives 1 + 8 = 0x09.
uint8_t ByteFromPins(const TIOPort& port) {
  uint8_t b = 0;
  for (int i = 0; i < 8; ++i)
    if (High(port.Pins[i]->Value)) b |= uint8_t(1u << i);
  return b;
}

} // namespace

// ---- groups

void TComPort::Send(const uint8_t* bytes, int count) {
  // Nothing goes out without an open comm object or when the count is zero, for example when a
  // sequence text parses to no bytes.
  if (Comm && count > 0) Comm->Write(bytes, count);
}

// Stream layout is base data, one reserved integer, then the kind's extra data; LoadFromStream
// must read in exactly this order.
void TComPort::SaveToStream(TWriter& writer) {
  TSerialPort::SaveToStream(writer);
  writer.WriteInteger(0); // reserved
  SaveExtra(writer);
}

void TComPort::LoadFromStream(TReader& reader) {
  TSerialPort::LoadFromStream(reader);
  // The reserved integer is read and dropped only to keep the stream in step.
  reader.ReadInteger();
  LoadExtra(reader);
}

TComByteOutPort::TComByteOutPort() {
  Name = Tr("Byte senden", "Send byte");
  AddBits(*this, "DO");
  AddSendPin(*this);
  FixLayout();
}

// Reads the eight bit pins at the moment of the send and writes that single byte. The interface
// calls this only on a falling "|SND" edge, between prefix and suffix.
void TComByteOutPort::MachEsJetzt() {
  const uint8_t b = ByteFromPins(*this);
  Send(&b, 1);
}

TComBytefolgeOutPort::TComBytefolgeOutPort() {
  Name = Tr("Bytefolge senden", "Send sequence");
  AddBits(*this, "DS");
  AddSendPin(*this);
  FixLayout();
  // Index 0 holds the column header, so the list has 257 entries and selector value v lives at v +
  // 1. setKonfigData accepts a dialog list only when it has exactly 257 entries.
  Sequences << QStringLiteral(" Definition");
  for (int i = 0; i < 256; ++i)
    Sequences << QString();
}

void TComBytefolgeOutPort::MachEsJetzt() {
  // The buffer is one larger than MaxByteSequence, as at every ParseByteSequence call in these
  // files.
  uint8_t bytes[MaxByteSequence + 1];
  // The byte on the bit pins selects the sequence; the + 1 skips the header. Example: pins giving
  // 0x41 (65) send Sequences[66].
  const int count = ParseByteSequence(Sequences[ByteFromPins(*this) + 1], bytes);
  Send(bytes, count);
}

// Only the 256 sequence texts are stored, not the header. LoadExtra writes into indexes 1 to 256
// and relies on the constructor having sized the list already.
void TComBytefolgeOutPort::SaveExtra(TWriter& writer) {
  for (int i = 1; i <= 256; ++i)
    writer.WriteString(Sequences[i]);
}

void TComBytefolgeOutPort::LoadExtra(TReader& reader) {
  for (int i = 1; i <= 256; ++i)
    Sequences[i] = reader.ReadString();
}

TComZahlOutPort::TComZahlOutPort() {
  Name = Tr("Zahlenwert senden", "Send value");
  AddValuePin(*this);
  AddSendPin(*this);
  FixLayout();
}

void TComZahlOutPort::MachEsJetzt() {
  // When flag value 4 (floating) is set, FloatDigits is the digit count; otherwise it is
  // IntegerDigits. Decimals is passed in every case.
  const int digits = Flags & 4 ? FloatDigits : IntegerDigits;
  // The formatted text is cut to 30 characters before it is converted to Windows-1252, so at most
  // 30 bytes are sent.
  const QByteArray text = ToCp1252(FormatExtended(Flags, digits, Decimals, double(Pins[0]->Value)).left(30));
  Send(reinterpret_cast<const uint8_t*>(text.constData()), int(text.size()));
}

void TComZahlOutPort::SaveExtra(TWriter& writer) {
  // Flags is written as one raw byte, not an integer, and LoadExtra reads it back the same way.
  writer.Write(&Flags, 1);
  writer.WriteInteger(FloatDigits);
  writer.WriteInteger(IntegerDigits);
  writer.WriteInteger(Decimals);
}

void TComZahlOutPort::LoadExtra(TReader& reader) {
  reader.Read(&Flags, 1);
  // Digit counts beyond what the format dialog offers would only make huge texts.
  FloatDigits = std::clamp(reader.ReadInteger(), 2, 12);
  IntegerDigits = std::clamp(reader.ReadInteger(), 1, 12);
  Decimals = std::clamp(reader.ReadInteger(), 0, 12);
}

TComByteInPort::TComByteInPort() {
  Name = Tr("Byte empfangen", "Receive byte");
  // Only the two receive ports set Direction.
  Direction = true;
  AddBits(*this, "DI");
  // BSY becomes Pins[8], after the eight bit pins.
  AddPin(*this, Tr("BSY - Warten auf Byte", "BSY - Wait for data"), QStringLiteral("BSY"), 0.0L, 5.0L, false);
  FixLayout();
}

// Each run starts disarmed with BSY low, so nothing is read until the first falling "|CK" edge.
void TComByteInPort::SimStart() {
  TComPort::SimStart();
  Armed = false;
  Pins[8]->SetValue(0.0L);
}

// A second arm while already waiting changes nothing. BSY goes high at once to show that the port
// is waiting.
void TComByteInPort::ArmReceive() {
  if (Armed) return;
  Armed = true;
  Pins[8]->SetValue(LogicHigh);
}

// Takes at most one byte per step and only while armed. Later bytes stay queued for later arms. A
// failed read leaves the port armed.
void TComByteInPort::MachEsJetzt() {
  if (!Armed || !Comm || Comm->InQueue() < 1) return;
  uint8_t b = 0;
  if (Comm->Read(&b, 1) != 1) return;
  // Example: byte 0x05 drives pins 0 and 2 to LogicHigh and the other pins to 0.
  for (int i = 0; i < 8; ++i)
    Pins[i]->SetValue((b >> i) & 1 ? LogicHigh : 0.0L);
  // One byte per arm: the next byte needs another falling "|CK" edge.
  Pins[8]->SetValue(0.0L);
  Armed = false;
}

TComZahlInPort::TComZahlInPort() {
  Name = Tr("Zahlenwert empfangen", "Receive value");
  Direction = true;
  AddValuePin(*this);
  AddPin(*this, Tr("BSY - Warten auf Zahl", "BSY - Wait for data"), QStringLiteral("BSY"), 0.0L, 5.0L, false);
  FixLayout();
  // The default sync text is parsed like any user text.
  SetSyncString(QStringLiteral("13"));
}

void TComZahlInPort::SetSyncString(const QString& text) {
  // The 255-character limit matches the dialog edit's maximum length.
  syncText_ = text.left(255);
  syncCount_ = ParseByteSequence(syncText_, sync_);
}

void TComZahlInPort::SimStart() {
  // Both the value pin and BSY start at 0, and the window starts empty.
  TComPort::SimStart();
  Armed = false;
  position_ = 0;
  window_[0] = 0;
  Pins[0]->SetValue(0.0L);
  Pins[1]->SetValue(0.0L);
}

// Emptying the window here keeps bytes received before the arm out of the number. BSY is raised at
// the end of the next MachEsJetzt, not here.
void TComZahlInPort::ArmReceive() {
  if (Armed) return;
  Armed = true;
  position_ = 0;
  window_[0] = 0;
}

void TComZahlInPort::MachEsJetzt() {
  // With no open port, the pins, BSY included, keep their old values.
  if (!Comm || !Comm->IsOpen()) return;
  // No more than waited when the step began: a sender faster than the program cannot hold the step here.
  for (int waiting = Armed ? Comm->InQueue() : 0; Armed && waiting > 0; --waiting) {
    uint8_t b = 0;
    if (Comm->Read(&b, 1) != 1) break;
    // The window holds at most 255 characters plus a terminator; position_ never exceeds 254, so
    // position_ + 1 stays inside the array.
    window_[position_] = char(b);
    window_[position_ + 1] = 0;
    // The number of characters now in the window, sync bytes included.
    const int length = position_ + 1;
    // The sync bytes at the end of the window end the number.
    if (syncCount_ > 0 && length >= syncCount_ &&
        std::memcmp(window_ + length - syncCount_, sync_, size_t(syncCount_)) == 0) {
      // Only the text before the sync bytes becomes the number. Example: "12.5" followed by a
      // two-byte sync gives length 6, and the four characters "12.5" are converted. Because Armed
      // is now false, the loop stops and any later bytes stay queued.
      const QString text = FromCp1252(QByteArray(window_, length - syncCount_));
      Pins[0]->SetValue(TextToExtended(text));
      Armed = false;
    }
    // When the window is full, the oldest character is dropped. Moving 255 bytes also moves the
    // terminator to index 254, where the next byte is written. Long input without a sync therefore
    // keeps only its newest characters.
    if (position_ >= 254) {
      std::memmove(window_, window_ + 1, 255);
    } else {
      ++position_;
    }
  }
  // BSY follows the armed state after the step, so it falls in the same step in which the sync is
  // found.
  Pins[1]->SetValue(Armed ? LogicHigh : 0.0L);
}

void TComZahlInPort::SaveExtra(TWriter& writer) { writer.WriteString(syncText_); }

void TComZahlInPort::LoadExtra(TReader& reader) { SetSyncString(reader.ReadString()); }

// ---- device

TComInterface::TComInterface(TComKind kind) {
  HelpContext = 41000;
  // SetKind runs first, so the port list exists before the COM number is set.
  SetKind(kind);
  SetComPort(*this, 0);
  AddressChanged();
}

QString TComInterface::Praefix() const { return QLatin1String(KindTexts[int(kind_)].Prefix); }

QString TComInterface::BiboName() const {
  const TKindText& t = KindTexts[int(kind_)];
  // The library name is "COM" and the kind text, joined by a carriage return.
  return QStringLiteral("COM\r") + Tr(t.German, t.English);
}

QString TComInterface::Beschriftung() const {
  const TKindText& t = KindTexts[int(kind_)];
  return QStringLiteral("COM: ") + Tr(t.German, t.English);
}

void TComInterface::SetKind(TComKind kind) {
  // Replacing the port discards its sequences, format or sync text. A kind change therefore resets
  // these, and LoadFromStream calls this before the base class reads its part.
  ClearPorts();
  kind_ = kind;
  switch (kind) {
  case TComKind::SendByte:
    Ports.push_back(std::make_unique<TComByteOutPort>());
    break;
  case TComKind::SendSequence:
    Ports.push_back(std::make_unique<TComBytefolgeOutPort>());
    break;
  case TComKind::SendValue:
    Ports.push_back(std::make_unique<TComZahlOutPort>());
    break;
  case TComKind::ReceiveByte:
    Ports.push_back(std::make_unique<TComByteInPort>());
    break;
  case TComKind::ReceiveValue:
    Ports.push_back(std::make_unique<TComZahlInPort>());
    break;
  }
  // The sequence and value send kinds get the default suffix text "13 10", parsed like any byte
  // sequence. The other kinds get an empty suffix. The prefix is left unchanged.
  SetSuffix(kind == TComKind::SendSequence || kind == TComKind::SendValue ? QStringLiteral("13 10")
                                                                          : QString());
  // The pin count depends on the kind, so the interface's pin list is rebuilt.
  RebuildPinList(*this);
}

void TComInterface::SetPrefix(const QString& text) {
  prefixText_ = text.left(255);
  prefixCount_ = ParseByteSequence(prefixText_, prefix_);
}

void TComInterface::SetSuffix(const QString& text) {
  suffixText_ = text.left(255);
  suffixCount_ = ParseByteSequence(suffixText_, suffix_);
}

void TComInterface::SimStart() {
  // level_ starts low, so a pin must first be seen high before a low counts as a falling edge.
  level_ = false;
  TSerialInterface::SimStart();
}

void TComInterface::SetValue(int i, Extended value) {
  // For receive kinds, the extra input at index InputCount is "|CK". It is handled here and never
  // passed to the base class.
  if (Receives() && i == InputCount) {
    const bool level = High(value);
    if (level == level_) return;
    level_ = level;
    // Only a change to low arms the port; a change to high is just stored. Example: values 5 then
    // 0 arm once, and a second 0 is ignored.
    if (!level) ArmReceive();
    return;
  }
  TSerialInterface::SetValue(i, value);
}

QString TComInterface::GetInputShortName(int i) const {
  if (Receives() && i == InputCount) return QStringLiteral("|CK");
  return TSerialInterface::GetInputShortName(i);
}

void TComInterface::MachEsJetzt() {
  // COM number 0 is the "KEIN" entry in the dialog, so the device does nothing.
  if (ComNumber == 0 || Ports.empty()) return;
  auto& port = static_cast<TComPort&>(*Ports[0]);
  // Receive kinds run their port on every step; edges reach them through SetValue and ArmReceive.
  if (Receives()) {
    port.MachEsJetzt();
    return;
  }
  // "|SND" is the port's last pin, because AddSendPin runs last in each send constructor.
  const bool level = High(port.Pins[port.PinCount() - 1]->Value);
  // A falling edge (stored high, now low) writes prefix, data and suffix in that order. Without a
  // comm object nothing is sent, but the level is still stored.
  if (!level && level_ && port.Comm) {
    if (prefixCount_ > 0) port.Comm->Write(prefix_, prefixCount_);
    port.MachEsJetzt();
    if (suffixCount_ > 0) port.Comm->Write(suffix_, suffixCount_);
  }
  // Stored on every step, so each edge is seen once.
  level_ = level;
}

void TComInterface::SaveToStream(TWriter& writer) {
  // The kind comes first because LoadFromStream must build the matching port with SetKind before
  // the base class reads its data.
  writer.WriteInteger(int(kind_));
  TSerialInterface::SaveToStream(writer);
  const auto comm = GetComm(*this);
  writer.WriteInteger(ComNumber);
  // The baud value is the index into the dialog's baud list, as setKonfigData stores it.
  writer.WriteInteger(comm->BaudRate());
  writer.WriteInteger(int(comm->Parity()));
  // Data bits are stored minus 4, which equals the dialog list index for 4 to 8 bits;
  // LoadFromStream adds the 4 back.
  writer.WriteInteger(comm->Databits() - 4);
  writer.WriteInteger(comm->Stopbits());
  writer.WriteString(prefixText_);
  writer.WriteString(suffixText_);
}

void TComInterface::LoadFromStream(TReader& reader) {
  // The offset of the kind is kept so that an error can point to it.
  const int64_t at = reader.Stream().Position();
  const int32_t kind = reader.ReadInteger();
  // Only 0 to 4 name a TComKind; anything else throws with the stream offset.
  if (kind < 0 || kind > 4)
    throw EStreamError(QStringLiteral("%1: kind %2 out of range").arg(ClassName()).arg(kind), at);
  SetKind(TComKind(kind));
  TSerialInterface::LoadFromStream(reader);
  const int32_t com = reader.ReadInteger();
  const int32_t baud = reader.ReadInteger(), parity = reader.ReadInteger();
  const int32_t data = reader.ReadInteger(), stop = reader.ReadInteger();
  // All five values are read first and applied only after the COM number is set.
  SetComPort(*this, com);
  const auto comm = GetComm(*this);
  comm->SetBaudRate(baud);
  // Parity is clamped to the five dialog entries; baud, data and stop values are applied as read.
  comm->SetParity(TParity(std::clamp(parity, 0, 4)));
  comm->SetDatabits(data + 4);
  comm->SetStopbits(stop);
  SetPrefix(reader.ReadString());
  SetSuffix(reader.ReadString());
  AddressChanged();
}

// The dialog receives the kind as 0 to 4 and uses it to show the kind's buttons.
QDialog* TComInterface::CreateDialog() { return new TComDlg(int(kind_)); }

int TComInterface::ShowDialog() {
  const TKindText& t = KindTexts[int(kind_)];
  const QString caption = Tr("serielle Schnittstelle - ", "Serial interface - ") + Tr(t.German, t.English);
  const QString name = Name;
  // Name is restored right after the inherited show returns.
  Name = caption; // the inherited show captions the dialog with the name
  const int result = TSerialInterface::ShowDialog();
  Name = name;
  return result;
}

void TComInterface::getKonfigData() {
  auto& form = static_cast<TComDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  // A COM number beyond the list shows "KEIN" (index 0), and accepting the dialog then stores 0.
  form.ComListe->setCurrentIndex(ComNumber < form.ComListe->count() ? ComNumber : 0);
  form.Prefix = prefixText_;
  form.Suffix = suffixText_;
  // Only the port type that matches the kind fills its dialog fields; the other fields keep the
  // dialog's defaults.
  if (auto* port = dynamic_cast<TComBytefolgeOutPort*>(Ports[0].get())) form.Sequences = port->Sequences;
  if (auto* port = dynamic_cast<TComZahlOutPort*>(Ports[0].get())) {
    form.FormatFlags = port->Flags;
    form.FloatDigits = port->FloatDigits;
    form.IntegerDigits = port->IntegerDigits;
    form.Decimals = port->Decimals;
  }
  if (auto* port = dynamic_cast<TComZahlInPort*>(Ports[0].get())) form.SyncString = port->SyncString();
  const auto comm = GetComm(*this);
  // The stored settings are combo indexes, so they are set as indexes directly.
  form.BaudCombo->setCurrentIndex(comm->BaudRate());
  form.ParityCombo->setCurrentIndex(int(comm->Parity()));
  form.DataCombo->setCurrentIndex(comm->Databits() - 4);
  form.StopCombo->setCurrentIndex(comm->Stopbits());
}

void TComInterface::setKonfigData() {
  auto& form = static_cast<TComDlg&>(*Dialog);
  // The base settings are taken first, then the COM number and the line settings.
  TIOInterface::setKonfigData();
  // The combo index is the COM number, with 0 meaning none.
  SetComPort(*this, form.ComListe->currentIndex());
  SetPrefix(form.Prefix);
  SetSuffix(form.Suffix);
  const auto comm = GetComm(*this);
  comm->SetBaudRate(form.BaudCombo->currentIndex());
  comm->SetParity(TParity(form.ParityCombo->currentIndex()));
  comm->SetDatabits(form.DataCombo->currentIndex() + 4);
  comm->SetStopbits(form.StopCombo->currentIndex());
  comm->Multimeter = true;
  comm->BisteGDM = false;
  // The sequences are replaced only by a full 257-entry list; otherwise the port keeps its current
  // ones.
  if (auto* port = dynamic_cast<TComBytefolgeOutPort*>(Ports[0].get()); port && form.Sequences.size() == 257)
    port->Sequences = form.Sequences;
  if (auto* port = dynamic_cast<TComZahlOutPort*>(Ports[0].get())) {
    port->Flags = form.FormatFlags;
    port->FloatDigits = form.FloatDigits;
    port->IntegerDigits = form.IntegerDigits;
    port->Decimals = form.Decimals;
  }
  // Re-parses the sync text, so the port uses the new bytes on its next read.
  if (auto* port = dynamic_cast<TComZahlInPort*>(Ports[0].get())) port->SetSyncString(form.SyncString);
  AddressChanged();
}

// Registers one device class per kind.
void RegisterComDevices() {
  RegisterDeviceClass<TComByteSenden>();
  RegisterDeviceClass<TComBytefolgeSenden>();
  RegisterDeviceClass<TComZahlSenden>();
  RegisterDeviceClass<TComByteEmpfangen>();
  RegisterDeviceClass<TComZahlEmpfangen>();
}

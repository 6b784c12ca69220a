// The module has no frame mark but the closing 0x06: every 0x06 ends the
// exchange, and only a reply with exactly the digits its request asks for sets
// pins, so a broken reply costs that one exchange. After a broken reply or a
// repeated request the line falls quiet before the next request, so that a late
// answer is never taken for the reply to another.
#include "devices/m232.h"
#include "devices/serialrecord.h"

#include "core/sprachen.h"
#include "hardware/bytesequence.h"
#include "hardware/pinedit.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cctype>

namespace {

// Every reply ends with this byte and carries no other frame mark.
constexpr uint8_t Ack = 0x06;

// Example: Command("w") gives the bytes 0x01, 'w', 0x0D.
QByteArray Command(const QByteArray& body) { return char(0x01) + body + char(0x0D); }

// Also true for empty text; callers check the length first.
bool AllHex(const QByteArray& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uint8_t(c)) != 0; });
}

TPin& AddLinePin(TIOPort& port, int line) {
  return AddPin(port, QStringLiteral("Digital I/O %1").arg(line), QStringLiteral("I0%1").arg(line), 0.0L,
                5.0L, false);
}

} // namespace

// ---- one exchange

void TM232Port::Step(TRetriedRequest& exchange) {
  // Without a port nothing is sent or read.
  if (!Comm) return;
  if (!pending_) {
    DropWaiting(*Comm); // a byte nobody asked for is no reply
    Send();
    // Registers the request and the number of reply bytes expected, so that exchange can judge
    // when it is overdue.
    exchange.Sent(*Comm, ReplyBytes());
    return;
  }
  uint8_t byte;
  // At most one byte is taken per step.
  if (Comm->Received() > 0 && Comm->Read(&byte, 1) == 1) {
    if (const TM232Reply reply = Take(byte); reply != TM232Reply::Open)
      exchange.Answered(*Comm, reply == TM232Reply::Whole);
  } else if (exchange.Overdue()) {
    // Send clears ReplyBuffer, so bytes of the lost attempt are not merged with the new reply.
    // pending_ stays true.
    Send(); // the request or its reply was lost; ask again
  }
}

void TM232Port::Clear() {
  pending_ = false;
  // With pending_ false, the next Step sends a fresh request.
  ReplyBuffer.clear();
}

void TM232Port::Send() {
  ReplyBuffer.clear();
  const QByteArray request = Request();
  Comm->Write(request.constData(), int(request.size()));
  pending_ = true;
}

TM232Reply TM232Port::Take(uint8_t byte) {
  if (byte != Ack) {
    // Bytes beyond MaxReply are dropped, which keeps the buffer bounded against a line that never
    // sends 0x06.
    if (ReplyBuffer.size() < MaxReply) ReplyBuffer += char(byte);
    return TM232Reply::Open;
  }
  const bool whole = Apply(ReplyBuffer);
  Clear(); // a second 0x06 finds nothing to take again
  return whole ? TM232Reply::Whole : TM232Reply::Broken;
}

TM232DOutPort::TM232DOutPort() { Name = Tr("M232 Digital-Ausgänge", "M232 digital outputs"); }

uint8_t TM232DOutPort::Byte() const {
  // Starts with every bit set. Input lines and lines without a pin stay 1; only output lines whose
  // pin is at or below 2.5 are cleared.
  uint8_t byte = 0xFF;
  int pin = 0;
  for (int line = 0; line < 8; ++line) {
    if (IsInput[line]) continue;
    if (pin < PinCount() && Pins[pin]->Value <= 2.5L) byte &= uint8_t(~(1u << line));
    ++pin;
  }
  return byte;
}

QByteArray TM232DOutPort::Request() const {
  // Two upper-case hex digits after 'W': 0xFB gives "WFB", and 0x0A is padded to "W0A".
  return Command('W' + QByteArray::number(Byte(), 16).toUpper().rightJustified(2, '0'));
}

TM232DInPort::TM232DInPort() {
  Name = Tr("M232 Digital-Eingänge", "M232 digital inputs");
  Direction = true;
  for (int line = 0; line < 8; ++line)
    AddLinePin(*this, line);
}

QByteArray TM232DInPort::Request() const { return Command("w"); }

bool TM232DInPort::Apply(const QByteArray& reply) {
  // Exactly two hex digits are required. Anything else is a broken reply and sets no pin.
  if (reply.size() != 2 || !AllHex(reply)) return false;
  const int bits = HexTokenToInt(reply);
  int pin = 0;
  for (int line = 0; line < 8; ++line) {
    if (!IsInput[line]) continue;
    if (pin < PinCount()) Pins[pin]->SetValue(bits >> line & 1 ? 5.0L : 0.0L);
    ++pin;
  }
  return true;
}

TM232AInPort::TM232AInPort() {
  Name = Tr("M232 Analog-Eingänge", "M232 analogue inputs");
  Direction = true;
  for (int n = 0; n < 6; ++n) {
    TPin& pin = AddPin(*this, Tr("Analog ", "Analogue ") + QStringLiteral("%1-Pin %2").arg(n).arg(n + 1),
                       QStringLiteral("AN%1").arg(n), 0.0L, 5.0L, true);
    // The raw scale matches the ten bits that Apply accepts.
    pin.RawMaximum = 1024;
  }
  FixLayout();
}

void TM232AInPort::SimStart() {
  TM232Port::SimStart();
  Channel = 0;
  Clear();
  const QByteArray start = Command("M0");
  // Written once at start outside the request and reply exchange, so its answer is not awaited.
  if (Comm) Comm->Write(start.constData(), int(start.size()));
}

// Example: Channel 3 gives the body "a3".
QByteArray TM232AInPort::Request() const { return Command('a' + QByteArray::number(Channel)); }

// The next channel follows even a broken reply, so one channel's fault never holds the others.
bool TM232AInPort::Apply(const QByteArray& reply) {
  // Ten bits: three digits, the first at most 3.
  const bool whole = reply.size() == 3 && AllHex(reply) && HexTokenToInt(reply.left(1)) <= 3;
  if (whole && Channel < PinCount())
    Pins[Channel]->SetRaw(uint16_t(HexTokenToInt(reply.mid(1, 2)) + 256 * HexTokenToInt(reply.left(1))));
  // Wraps from channel 5 back to 0.
  Channel = (Channel + 1) % 6;
  return whole;
}

// ---- the device

TM232::TM232() {
  Name = QStringLiteral("M232-Interface");
  HelpContext = 18655;
  // Group order sets the indices: 0 digital outputs, 1 digital inputs, 2 analogue inputs.
  // BuildPins and LoadFromStream rely on it.
  Ports.push_back(std::make_unique<TM232DOutPort>());
  Ports.push_back(std::make_unique<TM232DInPort>());
  Ports.push_back(std::make_unique<TM232AInPort>());
  // The analogue group fixed its layout in its own constructor.
  Ports[0]->FixLayout();
  Ports[1]->FixLayout();
  RebuildPinList(*this);
  AddressChanged();
}

void TM232::BuildPins(int line, bool makeInput) {
  // A line out of range, or one already in the wanted direction, changes nothing.
  if (line < 0 || line > 7 || IsInput[line] == makeInput) return;
  TIOPort& target = *Ports[makeInput ? 1 : 0];
  TIOPort& source = *Ports[makeInput ? 0 : 1];
  // Both groups hold their lines in line order.
  const auto below = [&](bool input) { return int(std::count(IsInput, IsInput + line, input)); };
  const int at = std::min(below(makeInput), target.PinCount());
  AddLinePin(target, line);
  // AddLinePin appends; the rotation moves that new pin to index `at`.
  std::rotate(target.Pins.begin() + at, target.Pins.end() - 1, target.Pins.end());
  const int from = below(!makeInput);
  // The removed pin is dropped with its settings; the target receives a new pin.
  if (from < source.PinCount()) source.Pins.erase(source.Pins.begin() + from);
  IsInput[line] = makeInput;
  target.FixLayout();
  source.FixLayout();
  // Refreshes the pin editor only while an M232 dialog exists.
  if (auto* form = dynamic_cast<TM232Dlg*>(Dialog)) form->PinEdit1->SetPortliste(&Ports);
}

void TM232::ConfigurePort() {
  TSerialInterface::ConfigurePort();
  TCate& comm = *GetComm(*this);
  // Index 4 in the rate table.
  comm.SetBaudRate(4); // 2400
  comm.SetDatabits(8);
  comm.SetParity(TParity::None);
  comm.SetStopbits(0);
  comm.Multimeter = false;
}

void TM232::SimStart() {
  TSerialInterface::SimStart();
  // Only exchanges 0 and 1 (digital outputs and inputs) use the line directions.
  for (int phase : {0, 1})
    std::copy(IsInput, IsInput + 8, Exchange(phase).IsInput);
  ResetValues();
}

void TM232::ResetValues() {
  Phase = 0;
  // An acknowledgement still awaited from an earlier run would hold the outputs for good.
  for (int phase : {0, 1, 2})
    Exchange(phase).Clear();
  // Clears the retry state as well, so no timeout or settling from before carries over.
  exchange_.Reset();
}

void TM232::MachEsJetzt() {
  const auto comm = GetComm(*this);
  // Port 0 means no COM port is chosen; nothing is sent.
  if (comm->Port() == 0) return;
  TM232Port& port = Exchange(Phase);
  // A busy group or a line still settling after a broken or repeated exchange waits for a later
  // call.
  if (port.Busy || exchange_.Settling(*comm)) return;
  port.Step(exchange_);
  // The phase moves on only when the reply has ended; while a request is pending the same group
  // keeps its turn.
  if (!port.Pending()) Phase = (Phase + 1) % 3;
}

QDialog* TM232::CreateDialog() { return new TM232Dlg; }

int TM232::ShowDialog() {
  if (!Dialog) return QDialog::Rejected;
  Dialog->setWindowTitle(Name);
  // Clicks in the dialog rebuild pins at once, so the directions are saved first to undo them on
  // cancel.
  std::copy(IsInput, IsInput + 8, savedIsInput_);
  const int result = ShowModal(*Dialog);
  if (result != QDialog::Accepted) {
    for (int line = 0; line < 8; ++line)
      BuildPins(line, savedIsInput_[line]);
    RevertPins();
  }
  return result;
}

void TM232::getKonfigData() {
  auto& form = static_cast<TM232Dlg&>(*Dialog);
  form.OnDirection = [this](int line, bool makeInput) { BuildPins(line, makeInput); };
  form.LineIsInput = [this](int line) { return IsInput[line]; };
  form.PinEdit1->SetPortliste(&Ports);
  form.ComListe->setCurrentIndex(ComNumber);
  for (int line = 0; line < 8; ++line)
    form.Radio(IsInput[line] ? 2 * line + 1 : 2 * line + 2)->setChecked(true);
}

void TM232::setKonfigData() {
  auto& form = static_cast<TM232Dlg&>(*Dialog);
  TIOPort::setKonfigData();
  SetComPort(*this, form.ComListe->currentIndex());
  RebuildPinList(*this);
  AddressChanged();
  for (int line = 0; line < 8; ++line)
    IsInput[line] = form.Radio(2 * line + 1)->isChecked();
}

void TM232::SaveToStream(TWriter& writer) {
  TSerialInterface::SaveToStream(writer);
  SaveComNumber(writer, *this);
  // Eight flags after the COM number, in line order. LoadFromStream reads them back in this order.
  for (const bool input : IsInput)
    writer.WriteBoolean(input);
}

void TM232::LoadFromStream(TReader& reader) {
  TSerialInterface::LoadFromStream(reader);
  LoadComNumber(reader, *this);
  // The position before the flags is reported in the error, if one is thrown.
  const int64_t at = reader.Stream().Position();
  bool input[8];
  for (bool& flag : input)
    flag = reader.ReadBoolean();
  const int inputs = int(std::count(input, input + 8, true));
  // The flags must match the pins just loaded. Example: three input lines need five output pins
  // and three input pins; otherwise nothing is taken over.
  if (Ports[0]->PinCount() != 8 - inputs || Ports[1]->PinCount() != inputs)
    throw EStreamError(QStringLiteral("%1: %2 output and %3 input pins for %4 input lines")
                           .arg(QLatin1String(ClassName()))
                           .arg(Ports[0]->PinCount())
                           .arg(Ports[1]->PinCount())
                           .arg(inputs),
                       at);
  std::copy(input, input + 8, IsInput);
  Ports[0]->FixLayout();
  Ports[1]->FixLayout();
  AddressChanged();
}

// ---- the dialog

TM232Dlg::TM232Dlg(QWidget* parent) : TDeviceDlg("TM232Dlg", parent) {
  FeldTitel = InColumn(new QGroupBox(Tr("Anschluß", "COM port"), this), 8, 60);
  ComListe = new QComboBox(FeldTitel);
  ComListe->setObjectName(QStringLiteral("ComListe"));
  FillComList(*ComListe, 9);
  OptionsBtn = AddOptionsBtn(Tr("&erweitert >>>", "&Pin information"), FeldTitel);
  auto* row = new QHBoxLayout(FeldTitel); // the group grows until the button's text shows whole
  row->setContentsMargins(10, 0, 10, 0);
  row->addWidget(ComListe);
  row->addWidget(OptionsBtn);
  auto* pins = InColumn(new QGroupBox(QStringLiteral("I/O-Pins"), this), 76, 214);
  // The columns grow until their headings show whole; each line's pair is a group of its own.
  auto* grid = new QGridLayout(pins);
  grid->setContentsMargins(8, 0, 4, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  grid->addWidget(new QLabel(Tr("Eingang", "  input"), pins), 0, 2, Qt::AlignHCenter);
  grid->addWidget(new QLabel(Tr("Ausgang", "output"), pins), 0, 3, Qt::AlignHCenter);
  for (int column : {2, 3})
    grid->setColumnMinimumWidth(column, 56);
  grid->setColumnStretch(1, 1);
  for (int line = 0; line < 8; ++line) {
    grid->addWidget(new QLabel(QString::number(line), pins), line + 1, 0);
    grid->addWidget(new QLabel(Tr("als", "as"), pins), line + 1, 1);
    auto* pair = new QButtonGroup(pins);
    for (const int side : {0, 1}) {
      // Tags run 1..16 with the input radio first, matching Radio's numbering in getKonfigData and
      // setKonfigData.
      const int tag = 2 * line + 1 + side;
      auto* radio = new QRadioButton(pins);
      radio->setObjectName(QStringLiteral("RadioButton%1").arg(tag));
      pair->addButton(radio);
      grid->addWidget(radio, line + 1, 2 + side, Qt::AlignHCenter);
      radios_[tag - 1] = radio;
      connect(radio, &QRadioButton::clicked, this, [this, line, side] {
        const bool makeInput = side == 0;
        // Clicking the radio already in force does nothing, and before getKonfigData sets the
        // callbacks, no click changes pins.
        if (OnDirection && LineIsInput && LineIsInput(line) != makeInput) OnDirection(line, makeInput);
      });
    }
  }
  QPushButton *cancel, *ok;
  AddButtons(298, cancel, ok);
  // As high as designed: the original's 1.8 times left a large empty area below the buttons.
  Finish(332);
}

// Makes the M232 class known among the registered device classes.
void RegisterM232Devices() { RegisterDeviceClass<TM232>(); }

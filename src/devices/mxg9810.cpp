// The counter line by character position: 1-10 number, 11-13 unit, 14 channel,
// 16-17 gate time, 18-20 mode, 21 hold, 22-23 attenuator.
#include "devices/mxg9810.h"

#include "core/sprachen.h"
#include "platform/clock.h"

namespace {

// Minimum gap in milliseconds between two reads of the receive queue in MachEsJetzt; sending the
// request is not held back by it.
constexpr int64_t PollInterval = 200; // ms
constexpr int MaxRead = 1000;

// The status pins span 0 to 5, so a set flag shows as 5 and a clear one as 0.
Extended Level(bool on) { return on ? 5.0L : 0.0L; }

} // namespace

// Parse writes Pins[0] to Pins[4] by index, so the order of these pins is part of the reply
// mapping.
TVoltcraft_MXG9810AStatusPort::TVoltcraft_MXG9810AStatusPort() {
  Name = QStringLiteral("Status");
  Direction = true;
  AddPin(*this, Tr("Frequenz", "Frequency"), QStringLiteral("FRQ"), 0.0L, 0.0L, false);
  AddPin(*this, Tr("Torzeit", "Gate time"), QStringLiteral("GT"), 0.0L, 10.0L, false);
  AddPin(*this, Tr("Kanal A/B", "Channel A/B"), QStringLiteral("A/B"), 0.0L, 5.0L, false);
  AddPin(*this, Tr("Halten", "Hold"), QStringLiteral("HLD"), 0.0L, 5.0L, false);
  AddPin(*this, Tr("Abschwächer", "Attenuator"), QStringLiteral("ATT"), 0.0L, 5.0L, false);
  FixLayout();
}

void TVoltcraft_MXG9810AStatusPort::SimStart() {
  TSerialPort::SimStart();
  // Dropping a wait left over from a former run lets the first step send a fresh request at once.
  AwaitingReply = false;
  LastPoll = 0;
  lines_.Clear();
  watch_.Answered();
}

void TVoltcraft_MXG9810AStatusPort::MachEsJetzt() {
  if (!Comm || !Comm->IsOpen()) return;
  // A reply lost on the line would hold the request open for good: it is asked again when long overdue.
  if (!AwaitingReply || watch_.Overdue()) {
    Comm->Write("D", 1);
    // Sent gets the expected reply size, the 23 characters plus the CR. It is called only for a
    // fresh request, not for a repeat of an overdue one.
    if (!AwaitingReply) watch_.Sent(*Comm, ReplyLength + 1);
    AwaitingReply = true;
  }
  const int64_t now = TickMs();
  if (now < LastPoll + PollInterval) return;
  LastPoll = now;
  char bytes[MaxRead];
  const int n = Comm->InQueue() > 0 ? Comm->Read(bytes, MaxRead) : 0;
  if (n > 0) Take(bytes, n);
}

void TVoltcraft_MXG9810AStatusPort::Take(const char* bytes, int count) {
  lines_.Take(bytes, count, [this](const QByteArray& line) { Parse(line); });
}

void TVoltcraft_MXG9810AStatusPort::Parse(const QByteArray& line) {
  // Lines that arrive unasked or with another length are dropped and leave the request open.
  if (!AwaitingReply || line.size() != ReplyLength) return;
  AwaitingReply = false;
  watch_.Answered();
  // A reply of the right length outside FRQ mode still closes the request, but it sets no pin.
  if (line.mid(17, 3) != "FRQ") return;
  const auto number = ReplyNumber(line.left(10));
  const auto gate = ReplyNumber(line.mid(15, 2));
  if (!number || !gate) return;
  int exponent = 0;
  // Any other unit character keeps exponent 0, a factor of 1. 'K' gives 3 and Powers[1], so 12.5
  // with unit K becomes 12500.
  switch (line[10]) {
  case 'G':
    exponent = 9;
    break;
  case 'M':
    exponent = 6;
    break;
  case 'K':
    exponent = 3;
    break;
  }
  static constexpr Extended Powers[] = {1.0L, 1e3L, 1e6L, 1e9L};
  Pins[0]->SetValue(*number * Powers[exponent / 3]);
  Pins[1]->SetValue(*gate);
  Pins[2]->SetValue(Level(line[13] == 'A'));
  Pins[3]->SetValue(Level(line[20] == 'H'));
  Pins[4]->SetValue(Level(line[21] == 'A' || line[22] == 'B'));
}

TVoltcraft_MXG9810A::TVoltcraft_MXG9810A() {
  Name = QStringLiteral("Voltcraft MXG-9810A");
  HelpContext = 18810;
  Ports.push_back(std::make_unique<TVoltcraft_MXG9810AStatusPort>());
  RebuildPinList(*this);
  AddressChanged();
}

void TVoltcraft_MXG9810A::ConfigurePort() { SetLine(9600, 1, true); }

QStringList TVoltcraft_MXG9810A::Memo() const {
  return {QStringLiteral("Voltcraft-MXG9810A"), QString(),
          Tr("Funktionsgenerator mit", "Function generator with"), Tr("Frequenzzähler", "frequency counter")};
}

// The supply takes text commands ended by CR and answers its queries with a
// line ended by CR LF; "OK" and "ERROR" lines acknowledge commands.
#include "devices/motech.h"

#include "core/sprachen.h"

#include <climits>
#include <cmath>

namespace {

// At most this many waiting bytes are read per status step, into a stack buffer of the same size.
constexpr int MaxRead = 1000;
// The length handed to the reply watch with each fresh query.
constexpr int LongestReply = 8;                                              // "12.500" CR LF
// Each command is followed by one of these waits through WaitMs: a setting, a switch command or a
// query.
constexpr double ValuePause = 100.0, SwitchPause = 80.0, QueryPause = 150.0; // ms
// Indexed by QueryIndex: the replies to the first two go to the status pins 0 and 1, the STATUS
// reply to all the others.
const char* const Queries[] = {"VOUT1\r", "VOUT2\r", "STATUS\r"};

// A voltage pin from 0 to 32 when Language is 1, else from 0 to 30, named in both languages
// through Tr.
void AddVoltage(TIOPort& port, const char* german, const char* english, const char* shortName) {
  AddPin(port, Tr(german, english), QLatin1String(shortName), 0.0L, Language == 1 ? 32.0L : 30.0L, false);
}

// A 0 to 5 pin for one switch; Level writes 5 for on and 0 for off.
void AddLevel(TIOPort& port, const char* german, const char* english, const char* shortName) {
  AddPin(port, Tr(german, english), QLatin1String(shortName), 0.0L, 5.0L, false);
}

Extended Level(bool on) { return on ? 5.0L : 0.0L; }

} // namespace

// The text comes from FloatToStrGeneral with precision 15 and 0 digits; a comma from the locale
// becomes the point.
QByteArray MotechFloatToStr(Extended value) {
  QString text = FloatToStrGeneral(value, 15, 0);
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  return text.contains(QLatin1Char('E')) ? QByteArray() : text.toLatin1();
}

// ---- control

TMotech_LPS305ControlPort::TMotech_LPS305ControlPort() {
  Name = Tr("Steuerregister", "Control register");
  // The order of these pins fixes the indices SendChanges reads: 0 and 1 the voltages, 2 output
  // enable, 3 and 4 the currents, 5 and 6 tracking, 7 and 8 the digital output, 9 the beeper, 10
  // the compensation.
  AddVoltage(*this, "Spannung V1(+)", "Voltage V1(+)", "V1+");
  AddVoltage(*this, "Spannung V2(-)", "Voltage V2(-)", "V2-");
  AddLevel(*this, "Ausgänge ein/aus", "Output Enable", "OE");
  AddPin(*this, Tr("Strom I1", "Current I1"), QStringLiteral("I1+"), 0.0L, 2.5L, false);
  AddPin(*this, Tr("Strom I2", "Current I2"), QStringLiteral("I2-"), 0.0L, 2.5L, false);
  AddLevel(*this, "Tracking K1", "Tracking CH1", "TR1");
  AddLevel(*this, "Tracking K2", "Tracking CH2", "TR2");
  AddLevel(*this, "Digitalausgang 3.3 V", "Digital voltage 3.3 V", "VD3");
  AddLevel(*this, "Digitalausgang 5 V", "Digital voltage 5 V", "VD5");
  AddLevel(*this, "Signalton ein/aus", "Beeper enable", "BPE");
  AddLevel(*this, "CC Kompens. ein/aus", "CC output compensation", "LOW");
  FixLayout();
}

// Writes the command as it stands, then waits the pause, so each command has its own gap before
// the next goes out.
void TMotech_LPS305ControlPort::Send(const QByteArray& command, double pause) {
  if (!Running) return; // the run was called off while the settings went out
  Comm->Write(command.constData(), int(command.size()));
  WaitMs(*this, pause);
}

// last holds the value last sent for this pin: with V1 at 12.5 and last 12.5 nothing goes out; at
// 13 a VSET1 command with the new value is sent and last becomes 13.
void TMotech_LPS305ControlPort::SendValue(const char* command, int pin, Extended& last) {
  // A value that is no number has no setting; it is tried again until it is one.
  const Extended value = Pins[pin]->Value;
  if (value == last || !std::isfinite(value)) return;
  // last is updated before Send, so a value held back because the run was stopped still counts as
  // sent.
  last = value;
  Send(QByteArray(command) + ' ' + MotechFloatToStr(value) + '\r', ValuePause);
}

// Commands go out in a fixed order, voltages, output, currents, tracking, digital output, beeper,
// compensation, each only when its pins changed since it was last sent.
void TMotech_LPS305ControlPort::SendChanges() {
  SendValue("VSET1", 0, LastV1);
  SendValue("VSET2", 1, LastV2);
  // switchedOn is set when output enable changes to a nonzero state; it forces the digital output
  // command below to go out again even when its own pins did not change.
  bool switchedOn = false;
  const int32_t output = High(Pins[2]->Value);
  if (output != LastOutput) {
    LastOutput = output;
    switchedOn = output;
    Send(output ? QByteArray("OUT1\r") : QByteArray("OUT0\r"), SwitchPause);
  }
  SendValue("ISET1", 3, LastI1);
  SendValue("ISET2", 4, LastI2);
  // TR1 counts once and TR2 twice: a sum of 1 sends TRACK1, 2 sends TRACK2, and any other sum
  // sends TRACK0.
  const int32_t tracking = High(Pins[5]->Value) + 2 * High(Pins[6]->Value);
  if (tracking != LastTracking) {
    LastTracking = tracking;
    Send(tracking == 1   ? QByteArray("TRACK1\r")
         : tracking == 2 ? QByteArray("TRACK2\r")
                         : QByteArray("TRACK0\r"),
         SwitchPause);
  }
  // VD3 counts once and VD5 twice, chosen the same way: 1 sends VDD3, 2 VDD5, any other sum VDD0.
  const int32_t digital = High(Pins[7]->Value) + 2 * High(Pins[8]->Value);
  if (digital != LastDigital || switchedOn) {
    LastDigital = digital;
    Send(digital == 1   ? QByteArray("VDD3\r")
         : digital == 2 ? QByteArray("VDD5\r")
                        : QByteArray("VDD0\r"),
         SwitchPause);
  }
  // Beeper and compensation each send their 1 or 0 command when their level changes.
  const int32_t beeper = High(Pins[9]->Value);
  if (beeper != LastBeeper) {
    LastBeeper = beeper;
    Send(beeper ? QByteArray("BEEP1\r") : QByteArray("BEEP0\r"), SwitchPause);
  }
  const int32_t compensation = High(Pins[10]->Value);
  if (compensation != LastCompensation) {
    LastCompensation = compensation;
    Send(compensation ? QByteArray("LOWA1\r") : QByteArray("LOWA0\r"), SwitchPause);
  }
}

// Without an open port nothing is sent and the Last values stay, so the changes go out on a later
// step.
void TMotech_LPS305ControlPort::MachEsJetzt() {
  if (Comm && Comm->IsOpen()) SendChanges();
}

void TMotech_LPS305ControlPort::SimStart() {
  TSerialPort::SimStart();
  // With the port closed the Last values keep their state and nothing is sent.
  if (!Comm || !Comm->IsOpen()) return;
  // No pin value in range reaches these marks, so the first SendChanges sends every command.
  LastV1 = LastV2 = LastI1 = LastI2 = 2147483647.0L;
  LastOutput = LastTracking = LastDigital = LastBeeper = LastCompensation = INT_MAX;
  SendChanges();
}

// ---- status

TMotech_LPS305StatusPort::TMotech_LPS305StatusPort() {
  Name = Tr("Statusregister", "Status register");
  Direction = true;
  // Pins 0 and 1 take the VOUT replies, pins 2 to 12 the bits of the STATUS reply, in the order
  // Parse writes them.
  AddVoltage(*this, "Spannung V1(+)", "Voltage V1(+)", "V1+");
  AddVoltage(*this, "Spannung V2(-)", "Voltage V2(-)", "V2-");
  AddLevel(*this, "CC/CV Modus K1", "CC/CV Mode CH1", "CC1");
  AddLevel(*this, "CC/CV Modus K2", "CC/CV Mode CH2", "CC2");
  AddLevel(*this, "Tracking K1", "Tracking CH1", "TR1");
  AddLevel(*this, "Tracking K2", "Tracking CH2", "TR2");
  AddLevel(*this, "Digitalausgang ein/aus", "Digital output enabled", "VDE");
  AddLevel(*this, "Digitalausgang 3.3 V/5 V", "Digital voltage 3.3 V/5 V", "VD3");
  AddLevel(*this, "Ausgang ein/aus", "Output enabled", "OE");
  AddLevel(*this, "Digital Überlast", "Digital overload", "DOL");
  AddLevel(*this, "Lüfter ein/aus", "Fan on/off", "FAN");
  AddLevel(*this, "Signalton ein/aus", "Beeper enabled", "BPE");
  AddLevel(*this, "CC Kompens. ein/aus", "CC output compensation", "CCC");
  FixLayout();
}

// Each run starts the cycle at VOUT1 with no partial line and no query outstanding.
void TMotech_LPS305StatusPort::SimStart() {
  TSerialPort::SimStart();
  AwaitingReply = false;
  QueryIndex = 0;
  lines_.Clear();
  watch_.Answered();
}

void TMotech_LPS305StatusPort::MachEsJetzt() {
  if (!Comm || !Comm->IsOpen()) return;
  // The replies carry no name: a query goes out only when the last one was
  // answered, or again when its reply is long overdue, so no reply is taken for another's.
  const bool fresh = !AwaitingReply;
  if (fresh || watch_.Overdue()) {
    if (fresh) {
      Comm->PurgeIn(); // whatever came since the last reply answers nothing asked
      lines_.Clear();
    }
    // Only Parse advances QueryIndex, so a re-send of an overdue query repeats the same query.
    const char* query = Queries[QueryIndex];
    Comm->Write(query, int(qstrlen(query)));
    // Only a fresh query is reported to the watch; a repeat leaves it as it was.
    if (fresh) watch_.Sent(*Comm, LongestReply);
    AwaitingReply = true;
    WaitMs(*this, QueryPause);
  }
  char bytes[MaxRead];
  // Bytes are read only when some are waiting; each read takes up to MaxRead of them.
  const int n = Comm->InQueue() > 0 ? Comm->Read(bytes, MaxRead) : 0;
  if (n > 0) Take(bytes, n);
}

void TMotech_LPS305StatusPort::Take(const char* bytes, int count) {
  // Complete lines, cut at CR, go to Parse one by one; a line still missing its CR waits for the
  // next read.
  lines_.Take(bytes, count, [this](const QByteArray& line) { Parse(line); });
}

void TMotech_LPS305StatusPort::Parse(const QByteArray& received) {
  const QByteArray line = received.trimmed(); // the LF after the previous CR leads it
  // A line is dropped when no query is outstanding, when it is empty, or when it acknowledges a
  // command.
  if (!AwaitingReply || line.isEmpty() || line.contains("ERROR") || line.contains("OK")) return;
  // A VOUT reply that holds no number leaves the query outstanding, so it is asked for again once
  // overdue.
  if (QueryIndex < 2) {
    const auto value = ReplyNumber(line);
    if (!value) return;
    Pins[QueryIndex]->SetValue(*value);
    QueryIndex = QueryIndex + 1;
  } else {
    bool ok = false;
    // The status word comes as a decimal number of at most 0xFFFF.
    const uint status = line.toUInt(&ok);
    if (!ok || status > 0xFFFF) return;
    const auto bit = [status](int n) { return (status >> n & 1) != 0; };
    Pins[2]->SetValue(Level(bit(0)));
    Pins[3]->SetValue(Level(bit(1)));
    // Bits 2 and 3 together give the tracking mode: status 8 gives 2 and turns TR1 on, status 12
    // gives 3 and turns TR2 on.
    const int tracking = bit(2) + 2 * bit(3);
    Pins[4]->SetValue(Level(tracking == 2));
    Pins[5]->SetValue(Level(tracking == 3));
    // Bits 4 to 10 go to pins 6 to 12, from VDE to CCC.
    for (int n = 4; n <= 10; ++n)
      Pins[size_t(n + 2)]->SetValue(Level(bit(n)));
    // After STATUS the cycle starts again at VOUT1.
    QueryIndex = 0;
  }
  // Any taken reply closes the query, so the next step sends a fresh one.
  AwaitingReply = false;
  watch_.Answered();
}

// ---- device

TMotech_LPS305::TMotech_LPS305() {
  Name = Tr("MOTECH LPS-300 Serie", "MOTECH LPS-300 Series");
  HelpContext = 18805;
  // Control is port 0 and status port 1; turn_ alternates between these indices.
  Ports.push_back(std::make_unique<TMotech_LPS305ControlPort>());
  Ports.push_back(std::make_unique<TMotech_LPS305StatusPort>());
  RebuildPinList(*this);
  AddressChanged();
}

QString TMotech_LPS305::BiboName() const { return Tr("MOTECH LPS\r300 Serie", "MOTECH LPS\r300 Series"); }

void TMotech_LPS305::ConfigurePort() { SetLine(2400, 1, false); }

void TMotech_LPS305::SimStart() {
  // Each run begins with the control group.
  turn_ = 0;
  TLabInstrument::SimStart();
}

void TMotech_LPS305::MachEsJetzt() {
  // A step inside the pause of either group leaves the line to it.
  for (const auto& port : Ports)
    if (port->Busy) return;
  // A busy step returns before turn_ moves, so the same group has the next step.
  TIOPort& port = *Ports[size_t(turn_)];
  port.MachEsJetzt();
  turn_ = 1 - turn_;
}

QStringList TMotech_LPS305::Memo() const {
  // Four lines of text, the second one empty.
  return {Tr("MOTECH LPS 300 Serie", "MOTECH LPS 300 Series"), QString(),
          Tr("Programmierbares", "Programmable linear"), Tr("Labornetzteil", "power supply")};
}

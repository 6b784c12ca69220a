// The minis carry no serial data, so the port's line settings only matter to
// the adapter; what counts is the order of the modem-line changes.
#include "devices/kolterusb.h"
#include "devices/serialrecord.h"

#include "core/sprachen.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/stream.h"

namespace {

// Clock for every bit the minis shift: a break pulse with argument 6.0, handed to TShiftLine by
// both ShiftOut and ShiftIn.
void MiniClock(TShiftLine& line) { line.BreakPulse(6.0); }

} // namespace

// ---- device

TKolterUSBInterface::TKolterUSBInterface() {
  Name = QStringLiteral("Kolter USB Interface");
  HelpContext = 38000;
}

// Runs at the end of each module constructor, after its groups are pushed into Ports, so the pin
// list is rebuilt over the finished groups before the input count and the address change are
// applied.
void TKolterUSBInterface::Finish(int inputs) {
  RebuildPinList(*this);
  InputCount = inputs;
  AddressChanged();
}

void TKolterUSBInterface::ConfigurePort() {
  const auto comm = GetComm(*this);
  comm->SetPort(0);
  comm->Multimeter = false; // the lines belong to the shift register from the opening on
  comm->SetBaudRate(12);
  comm->SetDatabits(7);
  comm->SetParity(TParity::None);
  comm->SetStopbits(0);
}

void TKolterUSBInterface::SimStart() {
  // Starting from 0 makes the first step serve Ports[1] when there are two groups, and Ports[0]
  // when there is one. ResetDevice comes after the base start because it does nothing unless the
  // port is open.
  NextPort = 0;
  TSerialInterface::SimStart();
  ResetDevice();
}

void TKolterUSBInterface::ResetDevice() {
  const auto comm = GetComm(*this);
  // Only the first group's lines carry the wake-up sequence; with a closed port or no groups
  // nothing is sent.
  if (comm->IsOpen() && !Ports.empty()) TShiftLine(*comm, *Ports.front()).StartUp(1.0);
}

void TKolterUSBInterface::MachEsJetzt() {
  if (Ports.empty()) return;
  // While any group is still busy, no group runs in this step, so no new transfer starts before
  // the last one ends.
  for (const auto& port : Ports)
    if (port->Busy) return;
  // Round robin over the groups: with two groups NextPort goes 0, 1, 0, serving Ports[1],
  // Ports[0], Ports[1]; with one group it stays 0.
  NextPort = NextPort + 1 < int(Ports.size()) ? NextPort + 1 : 0;
  Ports[NextPort]->MachEsJetzt();
}

void TKolterUSBInterface::getKonfigData() {
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  // A stored COM number beyond the list falls back to the first entry.
  form.ComListe->setCurrentIndex(ComNumber < form.ComListe->count() ? ComNumber : 0);
  // Language 1 selects the English text, and any other value selects the German one.
  form.SetMemo(Language == 1 ? QStringList{QStringLiteral("The USB device is connected"),
                                           QStringLiteral("to a virtual COM port via USB.")}
                             : QStringList{QStringLiteral("Der Kolter USB Gerät wird"),
                                           QStringLiteral("an einen virtuellen COM-Port"),
                                           QStringLiteral("betrieben und wird am USB"),
                                           QStringLiteral("angeschlossen.")});
}

void TKolterUSBInterface::SaveToStream(TWriter& writer) {
  // The COM number follows the base data, and LoadFromStream reads it back in the same order.
  TSerialInterface::SaveToStream(writer);
  SaveComNumber(writer, *this);
}

void TKolterUSBInterface::LoadFromStream(TReader& reader) {
  TSerialInterface::LoadFromStream(reader);
  LoadComNumber(reader, *this);
}

// ---- groups

TKolterUSBPort::TKolterUSBPort() { Direction = true; }

bool TKolterUSBPort::ShiftOut(uint16_t word, int lastBit) {
  // Shifts lastBit + 1 bits, e.g. 16 for lastBit 15; the result is also false when TShiftLine's
  // transfer returns false.
  return Open() && TShiftLine(*Comm, *this).ShiftOut(word, lastBit + 1, 1.0, 0.0, 1.0, MiniClock);
}

std::optional<uint16_t> TKolterUSBPort::ShiftIn(int lastBit) {
  if (!Open()) return std::nullopt;
  // Every read is preceded by a DTR pulse, high then low, before the bits are clocked in.
  Comm->SetDTR(true);
  Comm->SetDTR(false);
  return TShiftLine(*Comm, *this).ShiftIn(lastBit + 1, true, MiniClock);
}

TKolterWordOutPort::TKolterWordOutPort(int lastBit, bool resendAtStart)
    : lastBit_(lastBit), resendAtStart_(resendAtStart) {
  Direction = false;
}

void TKolterWordOutPort::SimStart() {
  TKolterUSBPort::SimStart();
  // 65535 is taken as the last word sent, so the first step sends any word but 65535. Ports
  // without resend keep LastWord from the previous run and stay silent until the word differs.
  if (resendAtStart_) LastWord = 65535;
}

void TKolterWordOutPort::MachEsJetzt() {
  if (!Open()) return;
  const uint16_t word = Word();
  // Unchanged words are not shifted again. LastWord is updated before the shift, whatever ShiftOut
  // returns, so a word is tried once until it changes.
  if (word == LastWord) return;
  LastWord = word;
  ShiftOut(word, lastBit_);
}

void TKolterBitsInPort::MachEsJetzt() {
  // A closed port yields no bits and leaves the pins as they were.
  if (const std::optional<uint16_t> bits = ShiftIn(lastBit_)) SetPinsFromMask(*this, *bits);
}

namespace {

uint16_t BitsAbove(const TIOPort& group) {
  uint16_t word = 0;
  // Pin i sets bit i when above 2.5, for at most 16 pins: levels 5, 0, 5 give 0b101 = 5.
  for (int i = 0; i < group.PinCount() && i < 16; ++i)
    if (group.Pins[i]->Value > 2.5L) word |= uint16_t(1u << i);
  return word;
}

void AddNumbered(TIOPort& group, int first, int last, const char* german, const char* english,
                 const char* shortName) {
  // Pins first..last inclusive, each 0..5: first 1 and last 2 with "Relais " and "R" give Relais
  // 1/R1 and Relais 2/R2.
  for (int i = first; i <= last; ++i)
    AddPin(group, Tr(german, english) + QString::number(i), QLatin1String(shortName) + QString::number(i),
           0.0L, 5.0L, false);
  group.FixLayout();
}

} // namespace

TMini_CounterInPort::TMini_CounterInPort() {
  Name = Tr("Zähler", "Counter");
  AddPin(*this, Tr("Zählerstand", "Count"), QStringLiteral("Z"), 0.0L, 5.0L, false);
  FixLayout();
}

void TMini_CounterInPort::MachEsJetzt() {
  // The count comes from two 16-bit reads, the first after shifting out 0 and the second after
  // 0x8000. The second read is the upper half, so low 10 and high 2 give 10 + 2 * 65536 = 131082.
  // Any failed step leaves the pin unchanged.
  if (!ShiftOut(0, 15)) return;
  const std::optional<uint16_t> low = ShiftIn(15);
  if (!low || !ShiftOut(0x8000, 15)) return;
  const std::optional<uint16_t> high = ShiftIn(15);
  if (high) Pins[0]->SetValue(Extended(uint32_t(*low) + 65536u * *high));
}

TMini_CounterOutPort::TMini_CounterOutPort() {
  Name = QStringLiteral("Reset");
  Direction = false;
  AddPin(*this, QStringLiteral("Reset"), QStringLiteral("RST"), 0.0L, 5.0L, false);
  FixLayout();
}

void TMini_CounterOutPort::SimStart() {
  TKolterUSBPort::SimStart();
  // Cleared so that a pin already low at the start is not taken as a falling edge.
  high_ = false;
}

void TMini_CounterOutPort::MachEsJetzt() {
  if (!Open()) return;
  const bool high = Pins[0]->Value > 2.5L;
  // Only a high-to-low change acts. Level 5 in one step and 0 in the next sends 0x6000 and then 0,
  // the second only when the first shift succeeded.
  const bool fell = high_ && !high;
  high_ = high;
  if (fell && ShiftOut(0x6000, 15)) ShiftOut(0, 15);
}

TMini_DACOutPort::TMini_DACOutPort() : TKolterWordOutPort(15, false) {
  Name = Tr("DAC-Ausgang", "DAC output");
  AddPin(*this, QStringLiteral("DAC"), QStringLiteral("DAC"), -10.0L, 10.0L, false);
  Pins[0]->RawMaximum = 65535;
  FixLayout();
}

uint16_t TMini_DACOutPort::Word() {
  TPin& pin = *Pins[0];
  // The scaling is set again on every call, so the pin's -10..10 always maps onto raw 0..65535.
  // The raw value is then inverted: raw 0 gives 65535 and raw 65535 gives 0.
  pin.Minimum = -10.0L;
  pin.Maximum = 10.0L;
  pin.RawMinimum = 0;
  pin.RawMaximum = 65535;
  return uint16_t(65535 - pin.GetRaw());
}

// Two bits (lastBit 1), resent at each start.
TMini_IOOutPort::TMini_IOOutPort() : TKolterWordOutPort(1, true) {
  Name = Tr("Relaisausgänge", "Relay outputs");
  AddNumbered(*this, 1, 2, "Relais ", "Relais ", "R");
}

uint16_t TMini_IOOutPort::Word() { return BitsAbove(*this); }

TMini_IOInPort::TMini_IOInPort() : TKolterBitsInPort(1) {
  Name = Tr("Optoeingänge", "Opto inputs");
  AddNumbered(*this, 1, 2, "Opto ", "Opto ", "O");
}

TMini_ProtoOutPort::TMini_ProtoOutPort() : TKolterWordOutPort(15, true) {
  Name = Tr("TTL-Ausgänge", "TTL outputs");
  AddNumbered(*this, 0, 15, "TTL-Ausgang ", "TTL output ", "O");
}

TMini_ProtoInPort::TMini_ProtoInPort() : TKolterBitsInPort(15) {
  Name = Tr("TTL-Eingänge", "TTL inputs");
  AddNumbered(*this, 0, 15, "TTL-Eingang ", "TTL input ", "I");
}

TOpto4OutOutPort::TOpto4OutOutPort() : TKolterWordOutPort(3, true) {
  Name = Tr("Ausgänge", "Outputs");
  AddNumbered(*this, 1, 4, "Opto ", "Opto ", "O");
}

uint16_t TOpto4OutOutPort::Word() { return BitsAbove(*this); }

TOpto4InInPort::TOpto4InInPort() : TKolterBitsInPort(3) {
  Name = Tr("Eingänge", "Inputs");
  AddNumbered(*this, 1, 4, "Opto ", "Opto ", "O");
}

// ---- modules

TMini_Counter::TMini_Counter() {
  Name = QStringLiteral("Kolter USB-Counter");
  Ports.push_back(std::make_unique<TMini_CounterInPort>());
  Ports.push_back(std::make_unique<TMini_CounterOutPort>());
  Finish(1);
}

TMini_DAC::TMini_DAC() {
  Name = QStringLiteral("Kolter USB-DAC1");
  Ports.push_back(std::make_unique<TMini_DACOutPort>());
  Finish(1);
}

TMini_IO::TMini_IO() {
  Name = QStringLiteral("Kolter USB-IO");
  Ports.push_back(std::make_unique<TMini_IOOutPort>());
  Ports.push_back(std::make_unique<TMini_IOInPort>());
  Finish(2);
}

TMini_Proto::TMini_Proto() {
  Name = QStringLiteral("Kolter USB-Proto");
  Ports.push_back(std::make_unique<TMini_ProtoOutPort>());
  Ports.push_back(std::make_unique<TMini_ProtoInPort>());
  Finish(16);
}

TOpto4Out::TOpto4Out() {
  Name = QStringLiteral("Kolter USB Opto-4 Out");
  Ports.push_back(std::make_unique<TOpto4OutOutPort>());
  Finish(4);
}

TOpto4In::TOpto4In() {
  Name = QStringLiteral("Kolter USB Opto-4 In");
  Ports.push_back(std::make_unique<TOpto4InInPort>());
  Finish(0);
}

TMini_ADAInPort::TMini_ADAInPort() {
  Name = Tr("Analogeingang", "Analogue input");
  // ClearPins comes first, so the group holds this one pin whatever the base constructor added.
  ClearPins();
  AddPin(*this, Tr("Analogeingang", "Analogue input"), QStringLiteral("A"), -10.0L, 10.0L, false);
  SetRange(0);
  FixLayout();
}

TMini_AD::TMini_AD() : TVModulADUSB(std::make_unique<TMini_ADAInPort>()) {
  Name = QStringLiteral("VModul A/D-USB -mini-");
  Address = 0;
  AddressChanged();
}

void RegisterShiftModuleDevices() {
  RegisterDeviceClass<TVModul>();
  RegisterDeviceClass<TVModulUSB>();
  RegisterDeviceClass<TxcomUSB>();
  RegisterDeviceClass<TVModulAD>();
  RegisterDeviceClass<TVModulADUSB>();
  RegisterDeviceClass<TMini_Counter>();
  RegisterDeviceClass<TMini_DAC>();
  RegisterDeviceClass<TMini_IO>();
  RegisterDeviceClass<TMini_Proto>();
  RegisterDeviceClass<TOpto4Out>();
  RegisterDeviceClass<TOpto4In>();
  RegisterDeviceClass<TMini_AD>();
}

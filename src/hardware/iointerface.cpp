// The device model: pins with scaling, groups with their record, the device
// with its flat pin list, the wait routine and the device class table.
#include "hardware/iointerface.h"

#include "core/bauteil.h"
#include "core/frontlink.h"
#include "core/sprachen.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QDialog>
#include <QHash>
#include <cmath>

namespace {

// Pin counts beyond this are refused when reading, so bad data can't allocate without bound.
constexpr int MaxStoredPins = 1024;

// Formats as four uppercase hex digits with leading zeros, so 0x378 gives "0378" and 0xFFFF gives
// "FFFF".
QString Hex4(uint16_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

// A function-local static, so every failed name lookup returns the same text by reference.
const QString& Missing() {
  static const QString text = QStringLiteral("Pin nicht vorhanden!");
  return text;
}

} // namespace

// ---- TPin

void TPin::Assign(const TPin& source) {
  LongName = source.LongName;
  ShortName = source.ShortName;
  Minimum = source.Minimum;
  Maximum = source.Maximum;
  RangeEditable = source.RangeEditable;
  RawMinimum = source.RawMinimum;
  RawMaximum = source.RawMaximum;
}

// The span is taken in int, so a raw maximum below the minimum gives a negative step instead of a
// wrapped one. For example, a 0..5 range on raw 0..255 gives 5/255 per code.
Extended TPin::Step() const {
  const int span = int(RawMaximum) - int(RawMinimum);
  return span == 0 ? 0.0L : (Maximum - Minimum) / span;
}

uint16_t TPin::GetRaw() const {
  const Extended step = Step();
  // Step is also 0 when Minimum equals Maximum, so after this check the division by (Maximum -
  // Minimum) below never divides by zero.
  if (step == 0.0L) return RawMinimum;
  // Multiplying by the raw span keeps exact halves exact (2.5 of 0..5 on 0..255 is 127.5).
  const Extended x =
      (Value - Minimum) * (int(RawMaximum) - int(RawMinimum)) / (Maximum - Minimum) + RawMinimum;
  // Values past the range clamp to the raw ends. For example, 6.0 on 0..5 over 0..255 gives 306,
  // and 255 is returned.
  if (!(x <= RawMaximum)) return x > RawMaximum ? RawMaximum : RawMinimum; // NaN gives the low end
  if (x < RawMinimum) return RawMinimum;
  return uint16_t(Round(x));
}

// This is the inverse of GetRaw and goes through SetValue, so the pin also gets a time stamp. For
// example, raw 255 on 0..255 over 0..5 gives 5/255*255 + 0 = 5.
void TPin::SetRaw(uint16_t raw) { SetValue(Step() * (Extended(raw) - RawMinimum) + Minimum); }

namespace {
// The clock reading of the values a hardware component stores in one step; 0
// outside such a step, -1 while none was taken yet.
thread_local int64_t stepStamp = 0;

} // namespace

// There are three states. At 0, each call reads the clock anew. At -1, the first call reads the
// clock and keeps the reading. At a positive value, that kept reading is returned.
int64_t StoreStamp() {
  if (stepStamp == 0) return Clock().Counter();
  if (stepStamp < 0) stepStamp = Clock().Counter();
  return stepStamp;
}

namespace {
// Values stored after a wait were stored later than the step began.
void TakeNewStepStamp() {
  // Outside a step the state stays 0, so stores there still read the clock each time.
  if (stepStamp != 0) stepStamp = -1;
}
} // namespace

// Records whether a step was already running when this one began, so the destructor can tell a
// nested step from the outermost one.
TStepStamp::TStepStamp() : outer_(stepStamp != 0) { stepStamp = -1; }
// A step within a wait of another component's step hands that one a new reading.
TStepStamp::~TStepStamp() { stepStamp = outer_ ? -1 : 0; }

void TPin::SetValue(Extended value) {
  Value = value;
  TimeStamp = StoreStamp();
}

// ---- TIOPort

TIOPort::TIOPort() = default;
TIOPort::~TIOPort() = default;

int TIOPort::PinCount() const { return int(Pins.size()); }

// Groups never change their pin count: the size of the list is the count.
void TIOPort::SetValue(int i, Extended value) {
  // Indexes outside the group are ignored without error.
  if (i >= 0 && i < int(Pins.size())) Pins[size_t(i)]->SetValue(value);
}

Extended TIOPort::GetValue(int i) const {
  return i >= 0 && i < int(Pins.size()) ? Pins[size_t(i)]->Value : 0.0L;
}

// By default the value a group reports for a component output is the stored pin value; groups may
// override this.
Extended TIOPort::GetOutputValue(int i) const { return GetValue(i); }

int64_t TIOPort::GetTimeStamp(int i) const { return i >= 0 && i < PinCount() ? Pins[i]->TimeStamp : 0; }

// Goes through the virtual SetValue, so overriding groups see the reset and every pin is stamped.
void TIOPort::ResetValues() {
  for (int i = 0; i < PinCount(); ++i)
    SetValue(i, 0.0L);
}

void TIOPort::setKonfigData() { Describe(); }

// The record holds name, address, direction, pin count, then ten fields per pin. LoadFromStream
// reads them in exactly this order.
void TIOPort::SaveToStream(TWriter& writer) {
  writer.WriteString(Name);
  writer.WriteInteger(Address);
  writer.WriteBoolean(Direction);
  writer.WriteInteger(int32_t(Pins.size())); // the device's PinCount counts its groups' pins
  for (const auto& pin : Pins) {
    writer.WriteString(pin->LongName);
    writer.WriteString(pin->ShortName);
    writer.WriteInteger(pin->PortIndex);
    writer.WriteInteger(pin->PinIndex);
    writer.WriteFloat(pin->Minimum);
    writer.WriteFloat(pin->Maximum);
    writer.WriteBoolean(pin->RangeEditable);
    writer.WriteFloat(pin->Value);
    writer.WriteInteger(pin->RawMinimum);
    writer.WriteInteger(pin->RawMaximum);
  }
}

// Address and Direction are assigned before the count is checked. The pins, however, are built in
// a local list and swapped in only after every pin was read, so a throw while reading pins leaves
// the old pins in place.
void TIOPort::LoadFromStream(TReader& reader) {
  const QString name = reader.ReadString();
  Address = uint16_t(reader.ReadInteger());
  Direction = reader.ReadBoolean();
  // The position is taken before the count, so the error points at the count field.
  const int64_t at = reader.Stream().Position();
  const int32_t count = reader.ReadInteger();
  if (count < 0 || count > MaxStoredPins)
    throw EStreamError(QStringLiteral("%1: pin count %2 out of range").arg(Name).arg(count), at);
  std::vector<std::unique_ptr<TPin>> pins;
  for (int32_t i = 0; i < count; ++i) {
    auto pin = std::make_unique<TPin>();
    pin->LongName = reader.ReadString();
    pin->ShortName = reader.ReadString();
    pin->PortIndex = reader.ReadInteger();
    pin->PinIndex = reader.ReadInteger();
    pin->Minimum = reader.ReadFloat();
    pin->Maximum = reader.ReadFloat();
    pin->RangeEditable = reader.ReadBoolean();
    // The loaded value is stamped with the current store stamp, not a stored one.
    pin->SetValue(reader.ReadFloat());
    pin->RawMinimum = uint16_t(reader.ReadInteger());
    pin->RawMaximum = uint16_t(reader.ReadInteger());
    pins.push_back(std::move(pin));
  }
  Pins = std::move(pins);
  if (KeepsStoredName()) Name = name; // else the name stays the one of the current language
}

void TIOPort::ClearPins() { Pins.clear(); }

void TIOPort::SimStart() { Running = true; }

void TIOPort::SimStop() { Running = false; }

void TIOPort::Describe() {
  Description.clear();
  // Addresses below 255 read as "keine". For example, Address 200 gives "Name: keine" and 0x378
  // gives "Name: 0378".
  Description << (Address < 255 ? Name + QStringLiteral(": keine")
                                : Name + QStringLiteral(": ") + Hex4(Address));
}

// ---- TIOInterface

TIOInterface::TIOInterface() = default;

// Clears the flat copies first, then destroys the groups.
TIOInterface::~TIOInterface() { ClearPorts(); }

// Sums the groups' pins rather than counting the device's flat list.
int TIOInterface::PinCount() const {
  int n = 0;
  for (const auto& port : Ports)
    n += port->PinCount();
  return n;
}

// Groups that are Busy in WaitMs are skipped, so a step re-entered through OnWait doesn't run the
// waiting group again.
void TIOInterface::MachEsJetzt() {
  for (const auto& port : Ports)
    if (!port->Busy) port->MachEsJetzt();
}

const TPin* TIOInterface::FlatPin(int index) const {
  return index >= 0 && index < int(Pins.size()) ? Pins[index].get() : nullptr;
}

// The flat copy only locates the group pin. The value is stored in the group's pin, never in the
// copy.
void TIOInterface::SetValue(int i, Extended value) {
  const TPin* pin = FlatPin(i);
  if (pin && pin->PortIndex >= 0 && pin->PortIndex < int(Ports.size()))
    Ports[pin->PortIndex]->SetValue(pin->PinIndex, value);
}

// Outputs follow the inputs in the flat list. With InputCount 8, output j = 0 is flat pin 8.
const TPin* TIOInterface::FlatOutput(int j) const { return j >= 0 ? FlatPin(j + InputCount) : nullptr; }

// Unlike the output accessors, i indexes the flat list directly from the start.
Extended TIOInterface::GetValue(int i) const {
  const TPin* pin = FlatPin(i);
  if (!pin || pin->PortIndex < 0 || pin->PortIndex >= int(Ports.size())) return 0.0L;
  return Ports[pin->PortIndex]->GetValue(pin->PinIndex);
}

Extended TIOInterface::GetOutputValue(int j) const {
  const TPin* pin = FlatOutput(j);
  if (!pin || pin->PortIndex < 0 || pin->PortIndex >= int(Ports.size())) return 0.0L;
  return Ports[pin->PortIndex]->GetOutputValue(pin->PinIndex);
}

int64_t TIOInterface::GetTimeStamp(int j) const {
  const TPin* pin = FlatOutput(j);
  if (!pin || pin->PortIndex < 0 || pin->PortIndex >= int(Ports.size())) return 0;
  return Ports[pin->PortIndex]->GetTimeStamp(pin->PinIndex);
}

void TIOInterface::ResetValues() {
  for (const auto& port : Ports)
    port->ResetValues();
}

// The device's own header comes first, then each group's record in Ports order. Reading back needs
// the same groups in the same order.
void TIOInterface::SaveToStream(TWriter& writer) {
  TIOPort::SaveToStream(writer);
  for (const auto& port : Ports)
    port->SaveToStream(writer);
}

void TIOInterface::LoadFromStream(TReader& reader) {
  TIOPort::LoadFromStream(reader);
  for (const auto& port : Ports)
    port->LoadFromStream(reader);
  // Rebuilt after all groups are read, so the flat copies carry the loaded names and ranges.
  RebuildPinList(*this);
}

QString TIOInterface::LayoutMismatch() const {
  for (const auto& port : Ports) {
    const int expected = port->LayoutPinCount();
    // Groups reporting -1 accept any count. For example, a TDOutPort fixed at 8 pins that was
    // loaded with 6 yields the text.
    if (expected >= 0 && expected != port->PinCount())
      return QStringLiteral("%1: group \"%2\" holds %3 pins, the device has %4")
          .arg(QLatin1String(ClassName()), port->Name)
          .arg(port->PinCount())
          .arg(expected);
  }
  return {};
}

void TIOInterface::SimStart() {
  // Port access is granted before the device and its groups are marked running; the result is not
  // checked.
  GrantPortAccess();
  Running = true;
  for (const auto& port : Ports)
    port->SimStart();
}

void TIOInterface::SimStop() {
  Running = false;
  // Clearing each group's Running ends any WaitMs loop of that group at its next check.
  for (const auto& port : Ports)
    port->SimStop();
}

void TIOInterface::Describe() {
  Description.clear();
  for (const auto& port : Ports) {
    port->Describe();
    Description << port->Description;
  }
}

void TIOInterface::ArmReceive() {
  for (const auto& port : Ports)
    port->ArmReceive();
}

QString TIOInterface::GetOutputName(int j) const {
  const TPin* pin = FlatOutput(j);
  return pin ? pin->LongName : Missing();
}

QString TIOInterface::GetInputName(int i) const {
  // Indexes at or past InputCount name no input and return the missing-pin text.
  const TPin* pin = i < InputCount ? FlatPin(i) : nullptr;
  return pin ? pin->LongName : Missing();
}

QString TIOInterface::GetOutputShortName(int j) const {
  const TPin* pin = FlatOutput(j);
  return pin ? pin->ShortName : Missing();
}

QString TIOInterface::GetInputShortName(int i) const {
  const TPin* pin = i < InputCount ? FlatPin(i) : nullptr;
  return pin ? pin->ShortName : Missing();
}

int TIOInterface::ShowDialog() {
  // Without a form nothing is shown, and the result is a rejection.
  if (!Dialog) return QDialog::Rejected;
  Dialog->setWindowTitle(Name);
  const int result = ShowModal(*Dialog);
  // The flat copies from the last rebuild act as the backup. Cancelling restores names and ranges
  // from them, while values stay as they are.
  if (result != QDialog::Accepted) RevertPins();
  return result;
}

void TIOInterface::RevertPins() {
  for (const auto& copy : Pins)
    if (copy->PortIndex >= 0 && copy->PortIndex < int(Ports.size())) {
      TIOPort& port = *Ports[copy->PortIndex];
      // Copies whose group or pin no longer exists are skipped.
      if (copy->PinIndex >= 0 && copy->PinIndex < port.PinCount()) port.Pins[copy->PinIndex]->Assign(*copy);
    }
  RebuildPinList(*this);
}

void TIOInterface::AddressChanged() {
  // All groups share the device's single address.
  for (const auto& port : Ports)
    port->Address = Address;
}

void TIOInterface::ClearPorts() {
  ClearPins();
  // Groups are destroyed from last to first.
  while (!Ports.empty())
    Ports.pop_back();
}

void TIOInterface::WriteIni(TIniFile& ini, const QString& section) {
  ini.WriteString(section, QStringLiteral("Name"), Name);
  ini.WriteString(section, QStringLiteral("Basisadresse"), Hex4(Address));
}

void TIOInterface::ReadIni(const TIniFile& ini, const QString& section) {
  // Only the address is read back; the name written by WriteIni is not.
  Address = HexToWord(ini.ReadString(section, QStringLiteral("Basisadresse"), QStringLiteral("0000")));
  AddressChanged();
}

// ---- general-purpose groups

TDOutPort::TDOutPort() {
  Name = Tr("Digital Ausgänge", "Digital outputs");
  // Eight 0..5 pins with fixed ranges. FixLayout then pins the stored count to 8.
  for (int i = 0; i < 8; ++i)
    AddPin(*this, QStringLiteral("Bit %1").arg(i), QStringLiteral("DO%1").arg(i), 0.0L, 5.0L, false);
  FixLayout();
}

TDInPort::TDInPort() {
  Name = Tr("Digital Eingänge", "Digital inputs");
  Direction = true;
  for (int i = 0; i < 8; ++i)
    AddPin(*this, QStringLiteral("Bit %1").arg(i), QStringLiteral("DI%1").arg(i), 0.0L, 5.0L, false);
  FixLayout();
}

// Analogue groups start empty and fix no layout, so a record may bring any number of pins.
TAOutPort::TAOutPort() { Name = Tr("Analogausgänge", "Analogue outputs"); }

TAInPort::TAInPort() {
  Name = Tr("Analogeingänge", "Analogue inputs");
  Direction = true;
}

// ---- routines

TPin& AddPin(TIOPort& group, const QString& longName, const QString& shortName, Extended minimum,
             Extended maximum, bool rangeEditable) {
  // A new pin keeps the default raw range 0..255 and gets a stamped 0. The returned reference lets
  // the caller adjust it, as with RawMaximum.
  auto pin = std::make_unique<TPin>();
  pin->LongName = longName;
  pin->ShortName = shortName;
  pin->Minimum = minimum;
  pin->Maximum = maximum;
  pin->RangeEditable = rangeEditable;
  pin->SetValue(0.0L);
  group.Pins.push_back(std::move(pin));
  return *group.Pins.back();
}

// Inputs (Direction false) from all groups come first, in Ports order, then outputs. For example,
// a TDOutPort followed by a TDInPort gives flat pins 0..7 from the first, 8..15 from the second,
// and InputCount 8.
void RebuildPinList(TIOInterface& device) {
  device.ClearPins();
  device.InputCount = 0;
  for (const bool direction : {false, true})
    for (int p = 0; p < int(device.Ports.size()); ++p) {
      const TIOPort& port = *device.Ports[p];
      if (port.Direction != direction) continue;
      for (int i = 0; i < port.PinCount(); ++i) {
        auto copy = std::make_unique<TPin>();
        copy->Assign(*port.Pins[i]);
        copy->PortIndex = p;
        copy->PinIndex = i;
        device.Pins.push_back(std::move(copy));
        if (!direction) ++device.InputCount;
      }
    }
}

int OutputCount(TIOInterface& device) {
  RebuildPinList(device);
  // The qualified call sums the groups' pins even if a subclass overrides PinCount.
  return device.TIOInterface::PinCount() - device.InputCount;
}

void WaitMs(TIOPort& group, double ms) {
  // A negative ms waits the same length but only spins: it neither calls OnWait nor pumps
  // messages.
  const double limit = std::fabs(ms);
  if (!(limit <= LongestWaitMs)) return; // NaN or beyond any device's wait: it would hold the run
  // Called before and after the wait, so values stored during or after it get a newer clock
  // reading than the step's start.
  TakeNewStepStamp();
  // Busy keeps the device's MachEsJetzt from stepping this group while OnWait steps the circuit.
  group.Busy = true;
  TClock& clock = Clock();
  const int64_t start = clock.Counter();
  const double frequency = double(clock.Frequency());
  for (;;) {
    const double elapsed = double(clock.Counter() - start) / frequency * 1000.0;
    if (elapsed >= limit || !group.Running) break;
    if (ms > 0) {
      if (group.OnWait) group.OnWait();
      if (!group.NoMessagePump && CoreHooks().ProcessMessages) CoreHooks().ProcessMessages();
    }
  }
  group.Busy = false;
  TakeNewStepStamp();
  // A group whose run was called off waits no more and sends nothing more.
  if (ms > 0 && !group.NoMessagePump && CoreHooks().AfterDeviceWait && !CoreHooks().AfterDeviceWait())
    group.Running = false;
}

void SetPinsFromMask(TIOPort& group, uint16_t mask) {
  // Writes Value and TimeStamp directly, bypassing SetValue, with one stamp for all pins. Bit i
  // drives pin i, up to 16 pins. For example, mask 0x05 sets pins 0 and 2 high.
  const int64_t stamp = StoreStamp();
  for (int i = 0; i < group.PinCount() && i < 16; ++i) {
    group.Pins[i]->Value = (mask >> i) & 1 ? LogicHigh : 0.0L;
    group.Pins[i]->TimeStamp = stamp;
  }
}

uint16_t GetMaskFromPins(const TIOPort& group) {
  uint16_t mask = 0;
  // A pin reads as set at 2.5 and above.
  for (int i = 0; i < group.PinCount() && i < 16; ++i)
    if (group.Pins[i]->Value >= 2.5L) mask |= uint16_t(1u << i);
  return mask;
}

// ---- device classes

namespace {
// A function-local static, so registrations made from other static initializers find the table
// built regardless of their order.
QHash<QString, TDeviceFactory>& DeviceClasses() {
  static QHash<QString, TDeviceFactory> table;
  return table;
}
} // namespace

void RegisterDeviceClass(const QString& className, TDeviceFactory factory) {
  // Keys are uppercased, so lookups ignore case. Registering the same name again replaces the
  // factory.
  DeviceClasses().insert(className.toUpper(), std::move(factory));
}

std::unique_ptr<TIOInterface> CreateDevice(const QString& className) {
  const auto it = DeviceClasses().constFind(className.toUpper());
  return it == DeviceClasses().constEnd() ? nullptr : (*it)();
}

// LabJack U12: a cycle at most every 100 ms, outputs and directions as words
// in one call, the analogue inputs four at a time.
#include "devices/labjacku12.h"

#include "core/sprachen.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

#include <algorithm>
#include <cmath>

namespace {

// MachEsJetzt starts a cycle only once more than this many milliseconds have passed since the last
// one.
constexpr int64_t CycleMs = 100;
// A pin counts as high only when it is strictly above this value. At exactly 2.5 it is neither
// "above" nor "below" in Cycle.
constexpr Extended High = 2.5L;

// Four upper-case hex digits, zero-padded. For example, 10 gives "000A".
QString Hex4(uint16_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

// Appends the group, so the call order in the constructor fixes the indices the enum names.
// Direction takes the flag as given: the constructor passes true for the groups filled from the
// module.
TIOPort& AddGroup(TIOInterface& device, const QString& caption, bool feedsOutputs) {
  device.Ports.push_back(std::make_unique<TIOPort>());
  TIOPort& group = *device.Ports.back();
  group.Name = caption;
  group.Direction = feedsOutputs;
  return group;
}

// Example: longName "Analog IN%1" with i = 2 gives the pin "Analog IN2", short name "AI2". The
// layout is fixed once, after all pins are in.
void AddPins(TIOPort& group, int count, const QString& longName, const char* shortName, Extended maximum,
             bool rangeEditable) {
  for (int i = 0; i < count; ++i)
    AddPin(group, longName.arg(i), QLatin1String(shortName) + QString::number(i), 0.0L, maximum,
           rangeEditable);
  group.FixLayout();
}

// The pin's value within its range as the control takes it; not a number drives the low end.
float OutputVolts(const TPin& pin) {
  // std::clamp needs Minimum not above Maximum. Example: range 0..5 with value 7.2 gives 5.0.
  if (std::isnan(pin.Value)) return float(pin.Minimum);
  return float(std::clamp(pin.Value, pin.Minimum, pin.Maximum));
}

// Bit i set for every pin above the threshold.
int32_t HighBits(const TIOPort& group) {
  // Example: pin values 5, 0, 3, 0 give bits 0b0101 = 5. The groups have at most 16 pins, so the
  // shifts fit in int32_t.
  int32_t bits = 0;
  for (int i = 0; i < group.PinCount(); ++i)
    if (group.Pins[i]->Value > High) bits |= 1 << i;
  return bits;
}

void ShowBits(TIOPort& group, int32_t bits) {
  for (int i = 0; i < group.PinCount(); ++i)
    group.Pins[i]->SetValue((bits >> i) & 1 ? 5.0L : 0.0L);
}

} // namespace

// Groups are added in the exact order of the enum in the header. Cycle and ReadAnalog index Ports
// by those names.
TLabJack_U12::TLabJack_U12() {
  Name = QStringLiteral("LabJack U12");
  HelpContext = 18820;
  AddPins(AddGroup(*this, Tr("Analog IN", "Analogue IN"), true), 8, Tr("Analog IN%1", "Analogue IN%1"), "AI",
          10.0L, true);
  AddPins(AddGroup(*this, Tr("Analog OUT", "Analogue OUT"), false), 2, Tr("Analog OUT%1", "Analogue OUT%1"),
          "AO", 5.0L, true);
  AddPins(AddGroup(*this, QStringLiteral("Digital IN IO0..IO3"), true), 4, QStringLiteral("Digital IN IO%1"),
          "IO", 5.0L, false);
  AddPins(AddGroup(*this, QStringLiteral("Digital OUT IO0..IO3"), false), 4,
          QStringLiteral("Digital OUT IO%1"), "IO", 5.0L, false);
  AddPins(
      AddGroup(*this, Tr("Richtung DIO0..DIO3 (Low=Ausgang)", "Direction DIO0..DIO3 (Low=Output)"), false), 4,
      Tr("Richtung IO%1", "Direction IO%1"), "DIO", 5.0L, false);
  AddPins(AddGroup(*this, QStringLiteral("Digital IN D0..D15"), true), 16, QStringLiteral("Digital IN D%1"),
          "DI", 5.0L, false);
  AddPins(AddGroup(*this, QStringLiteral("Digital OUT D0..D15"), false), 16,
          QStringLiteral("Digital OUT D%1"), "DO", 5.0L, false);
  AddPins(AddGroup(*this, Tr("Richtung DD0..DD15 (Low=Ausgang)", "Direction DD0..DD15 (Low=Output)"), false),
          16, Tr("Richtung D%1", "Direction D%1"), "DD", 5.0L, false);
  TIOPort& control = AddGroup(*this, Tr("Steuerung", "Control"), false);
  AddPin(control, QStringLiteral("Reset counter"), QStringLiteral("/RES"), 0.0L, 5.0L, false);
  AddPin(control, QStringLiteral("LED"), QStringLiteral("LED"), 0.0L, 5.0L, false);
  control.FixLayout();
  TIOPort& counter = AddGroup(*this, Tr("Zähler", "Counter"), true);
  AddPin(counter, Tr("Zählerstand", "Count"), QStringLiteral("CNT"), 0.0L, 0.0L, false);
  counter.FixLayout();
  // May leave control_ null. MachEsJetzt then never cycles, and ShowDialog explains the missing
  // library instead of opening.
  control_ = CreateU12Control();
  AddressChanged();
  RebuildPinList(*this);
}

TLabJack_U12::~TLabJack_U12() = default;

void TLabJack_U12::SimStart() {
  AddressChanged();
  // Starting the clock here puts the first cycle more than 100 ms after the start.
  lastCycle_ = TickMs();
  TIOInterface::SimStart();
}

void TLabJack_U12::MachEsJetzt() {
  const int64_t now = TickMs();
  if (now - lastCycle_ <= CycleMs) return;
  lastCycle_ = now;
  if (control_) Cycle();
}

void TLabJack_U12::Cycle() {
  const TIOPort& control = *Ports[Control];
  // The /RES pin resets when low: a value below 2.5 sets ResetCounter to 1.
  ResetCounter = control.Pins[0]->Value < High ? 1 : 0;
  LedOn = control.Pins[1]->Value > High ? 1 : 0;
  // A high direction pin makes its line an input: its bit is cleared.
  const int32_t trisIO = 0xF & ~HighBits(*Ports[DirIO]);
  // Example: with DirD pins 0 and 3 high, HighBits gives 0x0009 and trisD 0xFFF6. The 0xFFFF mask
  // keeps the complement within the sixteen D lines.
  const int32_t trisD = 0xFFFF & ~HighBits(*Ports[DirD]);
  // The output words go into Update, and the same variables are shown on the digital input groups
  // after it.
  int32_t stateIO = HighBits(*Ports[IOOut]);
  int32_t stateD = HighBits(*Ports[DOut]);
  int32_t localId = Address;
  // Starts at 0 on every cycle; whatever Update leaves here is put on the counter pin.
  double count = 0.0;
  const TIOPort& aout = *Ports[AOut];
  control_->Update(localId, 0, trisD, trisIO, stateD, stateIO, 1, ResetCounter, count,
                   OutputVolts(*aout.Pins[0]), OutputVolts(*aout.Pins[1]));
  Ports[Counter]->Pins[0]->SetValue(count);
  // AI0..AI3 and AI4..AI7, four channels per call.
  ReadAnalog(0);
  ReadAnalog(4);
  ShowBits(*Ports[IOIn], stateIO);
  ShowBits(*Ports[DIn], stateD);
}

void TLabJack_U12::ReadAnalog(int first) {
  // first must be 0 or 4, so that first + 3 stays within the eight analogue pins.
  const int32_t word = control_->ChannelWord(first, first + 1, first + 2, first + 3);
  int32_t localId = Address, ioState = 0, overVoltage = 0;
  // Zeroed, so an entry the call leaves unset reads as 0 V.
  float volts[4] = {};
  control_->ReadAnalog(localId, 0, ioState, 0, LedOn, 4, word, 0, 1, overVoltage, volts);
  TIOPort& ain = *Ports[AIn];
  for (int i = 0; i < 4; ++i)
    ain.Pins[first + i]->SetValue(volts[i]);
}

void TLabJack_U12::LoadFromStream(TReader& reader) {
  TIOInterface::LoadFromStream(reader);
  // The loaded Address must reach the control and the pin list before the next cycle.
  AddressChanged();
  RebuildPinList(*this);
}

void TLabJack_U12::WriteIni(TIniFile& ini, const QString& section) {
  ini.WriteString(section, QStringLiteral("Name"), Name);
  // Name is written but ReadIni takes back only the device address.
  ini.WriteString(section, QStringLiteral("Device"), Hex4(Address));
}

void TLabJack_U12::ReadIni(const TIniFile& ini, const QString& section) {
  // A missing key gives "0000", that is address 0.
  Address = HexToWord(ini.ReadString(section, QStringLiteral("Device"), QStringLiteral("0000")));
  AddressChanged();
}

QDialog* TLabJack_U12::CreateDialog() { return new TCLabDlg; }

int TLabJack_U12::ShowDialog() {
  if (!control_) {
    // An empty problem text selects the general message about the required library.
    const QString problem = U12LibraryProblem();
    MessageDlg(
        problem.isEmpty()
            ? Tr("Für dieses Gerät ist die Linux-Bibliothek des Herstellers für den LabJack U12 "
                 "erforderlich, in KESTRA.INI genannt:\r[Libraries]\rLabJackU12=/usr/local/lib/liblabjack.so",
                 "This device requires the manufacturer's Linux library for the LabJack U12, named in "
                 "KESTRA.INI:\r[Libraries]\rLabJackU12=/usr/local/lib/liblabjack.so")
            : problem,
        QStringLiteral("LabJack U12"), TMsgIcon::Warning);
    // Without a control the dialog is never shown, so no setting can change.
    return QDialog::Rejected;
  }
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  form.ShowPortEdit(Hex4(Address), QString());
  form.FeldTitel->setTitle(Tr("Lokale ID [HEX]", "Local ID [HEX]"));
  form.SetMemo({QStringLiteral("LabJack (TM) U12"), QString(), QStringLiteral("www.labjack.com")});
  return TIOInterface::ShowDialog();
}

// Only the pin editor is filled here; the address field and the memo are set in ShowDialog.
void TLabJack_U12::getKonfigData() { static_cast<TCLabDlg&>(*Dialog).PinEdit1->SetPortliste(&Ports); }

void TLabJack_U12::setKonfigData() {
  TIOInterface::setKonfigData();
  // The address field is read as hex, matching how ShowDialog filled it with Hex4.
  Address = HexToWord(static_cast<TCLabDlg&>(*Dialog).PortEdit->text());
  AddressChanged();
  RebuildPinList(*this);
}

void RegisterLabJackDevices() { RegisterDeviceClass<TLabJack_U12>(); }

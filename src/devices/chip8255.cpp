// The 8255 in mode 0: the control word programs the directions at every start,
// ports A and B move whole bytes, port C moves bit by bit through the control
// register. The control word's record and dialog serve the meM-PIO module too.
#include "devices/chip8255.h"

#include "core/bauteil.h"
#include "core/sprachen.h"
#include "devices/dlg8255.h"
#include "hardware/pinedit.h"
#include "hardware/portio.h"
#include "platform/stream.h"

#include <QLineEdit>

namespace {

// Below this the base was never set: no data port is touched.
constexpr uint16_t LowestBase = 255;
// The chip's registers: A, B, C and the control register.
constexpr int Registers = 4;
// A valid control word: mode set, both groups in mode 0, only the direction bits free.
constexpr int DirectionBits =
    T8255Device::InputA | T8255Device::InputB | T8255Device::InputCL | T8255Device::InputCH;

QString Hex3(uint16_t value) { return QStringLiteral("%1").arg(value, 3, 16, QLatin1Char('0')).toUpper(); }

// The input bit of each port, in port order.
constexpr int PortBits[4] = {T8255Device::InputA, T8255Device::InputB, T8255Device::InputCL,
                             T8255Device::InputCH};

// Output: one command per bit at the control register, 2·bit (reset) or 2·bit + 1
// (set). Input: the half's bits of port C, one register below.
void StepHalf(TIOPort& half, int firstBit) {
  const uint16_t control = half.Address;
  if (half.Direction) {
    const uint8_t c = PortInByte(uint16_t(control - 1));
    for (int i = 0; i < 4; ++i)
      half.Pins[i]->SetValue((c >> (firstBit + i)) & 1 ? LogicHigh : 0.0L);
  } else {
    for (int i = 0; i < 4; ++i)
      PortOutByte(control, uint8_t(2 * (firstBit + i) + (half.Pins[i]->Value >= 2.5L ? 1 : 0)));
  }
}

} // namespace

// ---- ports

TSwitchablePort::TSwitchablePort(const char* device, char letter, int first, int count)
    : Letter(letter), First(first), device_(device) {
  Pins.clear();
  for (int i = first; i < first + count; ++i)
    AddPin(*this, QStringLiteral("Port %1 - Bit %2").arg(QLatin1Char(letter)).arg(i),
           QLatin1Char(letter) + QString::number(i), 0.0L, 5.0L, false);
  FixLayout();
  Name = Caption(false);
}

QString TSwitchablePort::Caption(bool input) const {
  const QString bits =
      Letter == 'C' ? QStringLiteral(" (Bit %1..%2)").arg(First).arg(First + PinCount() - 1) : QString();
  const QString port = QLatin1String(device_) + QStringLiteral(" Port ") + QLatin1Char(Letter);
  return port + (input ? Tr(" als Eingang", " as input") : Tr(" als Ausgang", " as output")) + bits;
}

T8255Port::T8255Port(char letter, int first, int count, int offset)
    : TSwitchablePort("8255", letter, first, count), offset_(offset) {
  SetShortNames('A');
}

void T8255Port::SetShortNames(char direction) {
  for (int i = 0; i < PinCount(); ++i)
    Pins[i]->ShortName =
        QStringLiteral("%1%2%3").arg(QLatin1Char(direction)).arg(QLatin1Char(Letter)).arg(First + i);
}

void T8255Port::SetAsInput() {
  Direction = true;
  Name = Caption(true);
  SetShortNames('E');
}

void T8255Port::SetAsOutput() {
  Direction = false;
  Name = Caption(false);
  SetShortNames('A');
}

bool T8255Port::Served() const { return Address >= LowestBase + offset_; }

void T8255Port::MachEsJetzt() {
  if (!Served()) return;
  if (Direction)
    SetPinsFromMask(*this, PortInByte(Address));
  else
    PortOutByte(Address, uint8_t(GetMaskFromPins(*this)));
}

T8255PortA::T8255PortA() : T8255Port('A', 0, 8, 0) {}
T8255PortB::T8255PortB() : T8255Port('B', 0, 8, 1) {}
T8255PortCL::T8255PortCL() : T8255Port('C', 0, 4, 3) {}
T8255PortCH::T8255PortCH() : T8255Port('C', 4, 4, 3) {}

void T8255PortCL::MachEsJetzt() {
  if (Served()) StepHalf(*this, 0);
}

void T8255PortCH::MachEsJetzt() {
  if (Served()) StepHalf(*this, 4);
}

// ---- devices built like the chip

void T8255Device::SetDirections(int controlWord) {
  for (int p = 0; p < 4; ++p) {
    auto& port = static_cast<TSwitchablePort&>(*Ports[p]);
    if (controlWord & PortBits[p])
      port.SetAsInput();
    else
      port.SetAsOutput();
  }
}

void T8255Device::SaveToStream(TWriter& writer) {
  TIOInterface::SaveToStream(writer);
  writer.WriteInteger(ControlWord);
}

// A control word of another mode, or one that disagrees with the stored
// directions, would program the device against what the steps do.
void T8255Device::LoadFromStream(TReader& reader) {
  TIOInterface::LoadFromStream(reader);
  const int64_t at = reader.Stream().Position();
  const int32_t controlWord = reader.ReadInteger();
  if ((controlWord & ~DirectionBits) != ModeSet)
    throw EStreamError(QStringLiteral("%1: control word %2 is no mode-0 setting")
                           .arg(QLatin1String(ClassName()))
                           .arg(controlWord),
                       at);
  for (int p = 0; p < 4; ++p)
    if (Ports[p]->Direction != bool(controlWord & PortBits[p]))
      throw EStreamError(QStringLiteral("%1: port %2 stored as %3, the control word %4 makes it an %5")
                             .arg(QLatin1String(ClassName()))
                             .arg(p)
                             .arg(Ports[p]->Direction ? QStringLiteral("input") : QStringLiteral("output"))
                             .arg(controlWord)
                             .arg(Ports[p]->Direction ? QStringLiteral("output") : QStringLiteral("input")),
                         at);
  ControlWord = controlWord;
  SetDirections(ControlWord);
  AddressChanged();
  RebuildPinList(*this);
}

QDialog* T8255Device::CreateDialog() { return new TDlg8255; }

// The pin names follow the direction buttons while the dialog is open; afterwards
// the control word decides again, and OK applies the choice.
int T8255Device::ShowDialog() {
  auto& form = static_cast<TDlg8255&>(*Dialog);
  form.PortEdit->setText(Hex3(Address));
  form.PortEdit->show();
  form.OnPortClick = [this, &form] {
    SetDirections(form.ChosenControlWord(ModeSet, PortBits));
    form.PinEdit1->SetPortliste(&Ports);
  };
  const int result = TIOInterface::ShowDialog();
  form.OnPortClick = nullptr;
  SetDirections(ControlWord);
  RebuildPinList(*this);
  return result;
}

void T8255Device::getKonfigData() {
  auto& form = static_cast<TDlg8255&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  form.ShowDirections(ControlWord, PortBits);
  form.PortEdit->setText(Hex3(Address));
}

void T8255Device::setKonfigData() {
  TIOInterface::setKonfigData();
  auto& form = static_cast<TDlg8255&>(*Dialog);
  ControlWord = form.ChosenControlWord(ModeSet, PortBits);
  Address = HexToWord(form.PortEdit->text());
  SetDirections(ControlWord);
  AddressChanged();
  RebuildPinList(*this);
}

// ---- the chip

T8255Interface::T8255Interface() {
  Name = QStringLiteral("8255-Interface-Chip");
  HelpContext = 18760;
  Ports.push_back(std::make_unique<T8255PortA>());
  Ports.push_back(std::make_unique<T8255PortB>());
  Ports.push_back(std::make_unique<T8255PortCL>());
  Ports.push_back(std::make_unique<T8255PortCH>());
  SetDirections(ControlWord);
  AddressChanged();
  RebuildPinList(*this);
}

// The control register is written only when the chip's four registers don't wrap past 0xFFFF.
void T8255Interface::ResetValues() {
  if (Address != 0 && int(Address) + Registers - 1 <= 0xFFFF)
    PortOutByte(uint16_t(Address + 3), uint8_t(ControlWord));
  TIOInterface::ResetValues();
}

void T8255Interface::SimStart() {
  TIOInterface::SimStart();
  ResetValues();
}

int T8255Interface::GrantPortAccess() {
  if (Address == 0 || int(Address) + Registers - 1 > 0xFFFF) return 0;
  return SetPortAccess(Address, uint16_t(Address + 3), true);
}

void T8255Interface::AddressChanged() {
  Ports[0]->Address = Address;
  Ports[1]->Address = uint16_t(Address + 1);
  Ports[2]->Address = uint16_t(Address + 3);
  Ports[3]->Address = uint16_t(Address + 3);
}

void RegisterChip8255Devices() { RegisterDeviceClass<T8255Interface>(); }

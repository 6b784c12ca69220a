// The parallel-port device: data at base, status at base+1, control at base+2.
#include "hardware/lptinterface.h"

#include "core/bauteil.h"
#include "core/sprachen.h"
#include "hardware/lptdlg.h"
#include "hardware/pinedit.h"
#include "hardware/portio.h"
#include "platform/stream.h"

#include <QPlainTextEdit>

namespace {

// Data at base, status at base+1, control at base+2: the eight data lines and
// AUTOFEED, INIT, SELECT IN (written), then ERROR, SELECT, PE, ACK, BUSY (read).
constexpr TRegisterLine PortLines[16] = {
    {0, 0x01, false}, {0, 0x02, false}, {0, 0x04, false}, {0, 0x08, false},
    {0, 0x10, false}, {0, 0x20, false}, {0, 0x40, false}, {0, 0x80, false},
    {2, 0x02, true},  {2, 0x04, false}, {2, 0x08, true},  {1, 0x08, false},
    {1, 0x10, false}, {1, 0x20, false}, {1, 0x40, false}, {1, 0x80, true}};
// The first 11 entries of PortLines are the output pins in order, and the 5 read lines follow from
// index 11.
constexpr int WrittenLines = 11, ReadLines = 5;

// A line is high when its masked bit is set, flipped for inverted lines. For example, BUSY (mask
// 0x80, inverted) reads false when the status byte is 0x80.
bool LineBit(const TRegisterLine& line, const TRegisterBytes& registers) {
  return ((registers[line.reg] & line.mask) != 0) != line.inverted;
}

// The control register's upper bits are not the port's lines: they stay as read.
void WriteRegisters(uint16_t base, const TRegisterBytes& registers) {
  PortOutByte(base, registers[0]);
  // The low nibble comes wholly from registers[2] and the high nibble from the current control
  // byte. For example, read 0xE5 with registers[2] 0x0A gives 0xEA. The status register is never
  // written.
  PortOutByte(base + 2, uint8_t((PortInByte(base + 2) & 0xF0) | registers[2]));
}

} // namespace

// The sum is done in int, so it cannot wrap. For example, base 0xFFFE with 3 registers ends at
// 0x10000 and is refused. Base 0, the default, is refused too.
bool UsableBase(uint16_t base, int registers) { return base >= 255 && int(base) + registers - 1 <= 0xFFFF; }

bool ReachableBase(uint16_t base, int registers) {
  return UsableBase(base, registers) && PortsGranted(base, uint16_t(base + registers - 1));
}

// Pins[i] is driven by PortLines[i], so these 11 pins must keep the table's order.
TLPTInterfaceDOutPort::TLPTInterfaceDOutPort() {
  Pins.clear();
  Name = Tr("LPT-Port Digital-Ausgänge", "LPT-Port digital outputs");
  for (int i = 0; i < 8; ++i)
    AddPin(*this, QStringLiteral("Pin %1  - DATA %2").arg(i + 2).arg(i), QStringLiteral("D%1").arg(i), 0.0L,
           5.0L, false);
  AddPin(*this, QStringLiteral("Pin 14 - AUTOFEED"), QStringLiteral("AF"), 0.0L, 5.0L, false);
  AddPin(*this, QStringLiteral("Pin 16 - INIT"), QStringLiteral("IT"), 0.0L, 5.0L, false);
  AddPin(*this, QStringLiteral("Pin 17 - SELECT IN"), QStringLiteral("SLI"), 0.0L, 5.0L, false);
  FixLayout();
}

void TLPTInterfaceDOutPort::MachEsJetzt() {
  if (!UsableBase(Address, 3)) return;
  TRegisterBytes registers{};
  // A high pin sets its bit unless the line is inverted. For example, AUTOFEED high leaves control
  // bit 0x02 clear, and AUTOFEED low sets it.
  for (int i = 0; i < WrittenLines; ++i)
    if (TLevelBits::Of(Pins[i]->Value).Above() != PortLines[i].inverted)
      registers[PortLines[i].reg] |= PortLines[i].mask;
  WriteRegisters(Address, registers);
}

// Files of older versions had a strobe pin.
void TLPTInterfaceDOutPort::LoadFromStream(TReader& reader) {
  TDOutPort::LoadFromStream(reader);
  // Dropping STR leaves the 11 pins that line up with PortLines again.
  std::erase_if(Pins, [](const auto& pin) { return pin->ShortName == QLatin1String("STR"); });
}

// The five pins follow PortLines entries 11 to 15 in the same order.
TLPTInterfaceDInPort::TLPTInterfaceDInPort() {
  Pins.clear();
  Name = Tr("LPT-Port Digital-Eingänge", "LPT-Port digital inputs");
  const char* names[5][2] = {{"ERR", "Pin 15 - ERROR"},
                             {"SLT", "Pin 13 - SELECT"},
                             {"PE", "Pin 12 - PE"},
                             {"ACK", "Pin 10 - ACK"},
                             {"BSY", "Pin 11 - BUSY"}};
  for (const auto& n : names)
    AddPin(*this, QLatin1String(n[1]), QLatin1String(n[0]), 0.0L, 5.0L, false);
  FixLayout();
}

void TLPTInterfaceDInPort::MachEsJetzt() {
  if (!UsableBase(Address, 3)) return;
  TRegisterBytes registers{};
  // Only the status register is read; LineBit looks at nothing else for these five lines.
  registers[1] = PortInByte(Address + 1);
  for (int i = 0; i < ReadLines; ++i)
    Pins[i]->SetValue(LineBit(PortLines[WrittenLines + i], registers) ? LogicHigh : 0.0L);
}

TLPTInterface::TLPTInterface() {
  Name = QStringLiteral("LPT-Port");
  Ports.push_back(std::make_unique<TLPTInterfaceDOutPort>());
  Ports.push_back(std::make_unique<TLPTInterfaceDInPort>());
  RebuildPinList(*this);
  InputCount = 11;
  // With base 0 the ports do nothing until a usable address is configured.
  Address = 0;
  AddressChanged();
  HelpContext = 18750;
}

// Returns this only while the output port has 11 pins with Direction false and the input port has
// 5 pins with Direction true. Any other layout returns nullptr.
TRegisterBits* TLPTInterface::RegisterBits() {
  const TIOPort &written = *Ports[0], &read = *Ports[1];
  const bool laidOut = !written.Direction && written.Pins.size() == WrittenLines && read.Direction &&
                       read.Pins.size() == ReadLines;
  return laidOut ? this : nullptr;
}

std::span<const TRegisterLine> TLPTInterface::Lines() const { return PortLines; }

// Each port uses its own address. The write is skipped if the output base is unusable. If the
// input base is unusable, the call returns false and leaves registers[1] as it was.
bool TLPTInterface::Transfer(TRegisterBytes& registers) {
  const uint16_t written = Ports[0]->Address, read = Ports[1]->Address;
  if (UsableBase(written, 3)) WriteRegisters(written, registers);
  if (!UsableBase(read, 3)) return false;
  registers[1] = PortInByte(read + 1);
  return true;
}

// Returns 0 without a call for an unusable base, and otherwise the result of SetPortAccess from
// Address to Address+3.
int TLPTInterface::GrantPortAccess() {
  if (!UsableBase(Address, 3)) return 0;
  return SetPortAccess(Address, Address + 3, true);
}

// The two standard bases are named and bases below 255 read "keine". Any other address adds no
// line.
void TLPTInterface::Describe() {
  Description.clear();
  if (Address == 0x378)
    Description << Name + QStringLiteral(": LPT 1");
  else if (Address == 0x278)
    Description << Name + QStringLiteral(": LPT 2");
  else if (Address < 255)
    Description << Name + QStringLiteral(": keine");
}

QDialog* TLPTInterface::CreateDialog() { return new TLPTDlg; }

void TLPTInterface::getKonfigData() {
  // The dialog must have been created by CreateDialog, because it is cast to TLPTDlg without a
  // check.
  auto& form = static_cast<TLPTDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  // Language 1 selects the English text; every other value gets the German one.
  const QStringList lines =
      Language == 1
          ? QStringList{"The LPT-Port offers twelve", "digital outputs and five",
                        "digital inputs for control", "of external hardware."}
          : QStringList{"An einem LPT-Port haben Sie", "zwölf digitale Ausgänge und",
                        "fünf digitale Eingänge zur", "Verfügung, um externe", "Hardware anzusteuern!"};
  form.Memo1->setPlainText(lines.join(QLatin1Char('\n')));
  form.SetBase(Address);
}

void TLPTInterface::setKonfigData() {
  TIOInterface::setKonfigData();
  // The base class stores its settings first. The text is then parsed as hex and the new address
  // is announced.
  Address = HexToWord(static_cast<TLPTDlg&>(*Dialog).AddressText());
  AddressChanged();
}

void RegisterLptDevices() { RegisterDeviceClass<TLPTInterface>(); }

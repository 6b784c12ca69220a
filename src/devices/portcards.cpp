// The three digital cards that use the generic device dialog; their groups
// read and write whole registers once per step.
#include "devices/portcards.h"

#include "core/bauteil.h"
#include "core/sprachen.h"
#include "devices/pcicards.h"
#include "devices/pcidigital.h"
#include "hardware/clabdlg.h"
#include "hardware/lptinterface.h"
#include "hardware/pinedit.h"
#include "hardware/portio.h"
#include "platform/clock.h"

#include <QGroupBox>
#include <QLineEdit>

namespace {

// The number of consecutive ports each card takes from its base; UsableBase, ReachableBase and
// GrantPortAccess check against it.
constexpr int Pio32Registers = 5, Opto3Registers = 7, WatchdogRegisters = 4;

// Hex3 shows the base in the dialog, so 0x300 appears as "300"; Hex4 gives the four-digit
// addresses in Describe.
QString Hex3(uint16_t value) { return QStringLiteral("%1").arg(value, 3, 16, QLatin1Char('0')).toUpper(); }
QString Hex4(uint16_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

// Language 1 picks the English lines, and any other value picks the German ones.
QStringList Lines(std::initializer_list<const char*> german, std::initializer_list<const char*> english) {
  QStringList lines;
  for (const char* line : Language == 1 ? english : german)
    lines << QString::fromUtf8(line);
  return lines;
}

// Bit i set when pin first + i is at 2.5 V or more.
uint16_t Mask16(const TIOPort& group, int first) {
  uint16_t mask = 0;
  for (int i = 0; i < 16; ++i)
    if (group.Pins[first + i]->Value >= 2.5L) mask |= uint16_t(1u << i);
  return mask;
}

// Pins first..first + 7 from the bits of one register, all with one time stamp.
void SetByte(TIOPort& group, int first, uint8_t bits, int64_t stamp) {
  for (int i = 0; i < 8; ++i) {
    TPin& pin = *group.Pins[first + i];
    // A set bit gives LogicHigh, and a clear one gives 0.
    pin.Value = (bits >> i) & 1 ? LogicHigh : 0.0L;
    pin.TimeStamp = stamp;
  }
}

// ---- PIO-32

class TPIO32DOutPort final : public TDOutPort {
public:
  TPIO32DOutPort() {
    // The base's pins are dropped so that only the 32 below remain: 16 on connector 1, then 8 each
    // on connectors 2 and 3.
    Pins.clear();
    Name = Tr("PIO32 Digital-Ausgänge", "PIO32 digital outputs");
    for (int pin = 1; pin <= 16; ++pin)
      AddPin(*this, QStringLiteral("Bu 1 - Pin %1").arg(pin), QStringLiteral("1A%1").arg(pin), 0.0L, 5.0L,
             false);
    for (int connector = 2; connector <= 3; ++connector)
      for (int pin = 2; pin <= 9; ++pin)
        AddPin(*this, QStringLiteral("Bu %1 - Pin %2").arg(connector).arg(pin),
               QStringLiteral("%1A%2").arg(connector).arg(pin), 0.0L, 5.0L, false);
    FixLayout();
  }
  void MachEsJetzt() override {
    if (!UsableBase(Address, Pio32Registers)) return;
    // Pins 0..15 (connector 1) go as one word to the base, and pins 16..31 to base + 2; with only
    // 1A1 high, 0x0001 is written to the base.
    PortOutWord(Address, Mask16(*this, 0));
    PortOutWord(Address + 2, Mask16(*this, 16));
  }
};

class TPIO32DInPort final : public TDInPort {
public:
  TPIO32DInPort() {
    Pins.clear();
    Name = Tr("PIO32 Digital-Eingänge", "PIO32 digital inputs");
    for (int pin = 20; pin <= 35; ++pin)
      AddPin(*this, QStringLiteral("Bu 1 - Pin %1").arg(pin), QStringLiteral("1E%1").arg(pin), 0.0L, 5.0L,
             false);
    for (int connector = 2; connector <= 3; ++connector)
      for (int pin = 15; pin <= 22; ++pin)
        AddPin(*this, QStringLiteral("Bu %1 - Pin %2").arg(connector).arg(pin),
               QStringLiteral("%1E%2").arg(connector).arg(pin), 0.0L, 5.0L, false);
    FixLayout();
  }
  void MachEsJetzt() override {
    if (!UsableBase(Address, Pio32Registers)) return;
    const int64_t stamp = Clock().Counter();
    // Byte k from base + k fills pins 8k..8k+7, and all four bytes share one stamp taken before
    // the reads.
    for (int k = 0; k < 4; ++k)
      SetByte(*this, 8 * k, PortInByte(Address + k), stamp);
  }
};

// ---- Opto-3

class TOpto3DOutPort final : public TDOutPort {
public:
  TOpto3DOutPort() {
    Pins.clear();
    Name = Tr("Opto-3 Digital-Ausgänge", "Opto-3 digital outputs");
    // Bit i of the output word drives pin i; the table supplies only the connector pin shown in
    // the pin's name.
    const int connector[16] = {11, 30, 12, 31, 13, 32, 14, 33, 34, 16, 35, 17, 36, 18, 37, 19};
    for (int i = 0; i < 16; ++i)
      AddPin(*this, QStringLiteral("Pin %1").arg(connector[i]), QStringLiteral("OA%1").arg(i), 0.0L, 5.0L,
             false);
    FixLayout();
  }
  void MachEsJetzt() override {
    if (!UsableBase(Address, Opto3Registers)) return;
    // Base + 4 gets 0 before each write here and before each read in the input group; the outputs
    // then go as one word to base + 2.
    PortOutByte(Address + 4, 0);
    PortOutWord(Address + 2, Mask16(*this, 0));
  }
};

class TOpto3DInPort final : public TDInPort {
public:
  TOpto3DInPort() {
    Pins.clear();
    Name = Tr("Opto-3 Digital-Eingänge", "Opto-3 digital inputs");
    const int connector[16] = {2, 21, 3, 22, 4, 23, 5, 24, 25, 7, 26, 8, 27, 9, 28, 10};
    for (int i = 0; i < 16; ++i)
      AddPin(*this, QStringLiteral("Pin %1").arg(connector[i]), QStringLiteral("OI%1").arg(i), 0.0L, 5.0L,
             false);
    FixLayout();
  }
  // An opto coupler that conducts pulls its bit to 0.
  void MachEsJetzt() override {
    if (!UsableBase(Address, Opto3Registers)) return;
    PortOutByte(Address + 4, 0);
    const int64_t stamp = Clock().Counter();
    for (int k = 0; k < 2; ++k)
      SetByte(*this, 8 * k, uint8_t(~PortInByte(Address + k)), stamp);
  }
};

// ---- relay card with watchdog

class TWatchdogRelOutPort final : public TIOPort {
public:
  TWatchdogRelOutPort() {
    Name = Tr("Relais", "Relays");
    for (int i = 1; i <= 8; ++i)
      AddPin(*this, Tr("Relais ", "Relay ") + QString::number(i), QStringLiteral("R%1").arg(i), 0.0L, 5.0L,
             false);
    FixLayout();
  }
  // The first write comes more than 5 ms after the start.
  void SimStart() override {
    TIOPort::SimStart();
    last_ = TickMs();
  }
  void MachEsJetzt() override {
    // Skipped while 5 ms or less of tick count have passed since last_.
    if (!UsableBase(Address, WatchdogRegisters) || TickMs() - last_ <= 5) return;
    PortOutByte(Address, uint8_t(GetMaskFromPins(*this)));
    // Each pattern is followed by a 2 ms pulse on base + 2.
    PortOutByte(Address + 2, 1);
    WaitMs(*this, 2.0);
    PortOutByte(Address + 2, 0);
    // Taken after the pulse, so the next write comes at least 6 ticks after this pulse ended.
    last_ = TickMs();
  }

private:
  int64_t last_ = 0;
};

class TWatchdogRelInPort final : public TIOPort {
public:
  TWatchdogRelInPort() {
    Name = Tr("Eingänge (220V!)", "Inputs (220V!)");
    // Marks the group as one that reads.
    Direction = true;
    for (int i = 1; i <= 4; ++i)
      AddPin(*this, Tr("Eingang ", "Input ") + QString::number(i), Tr("E", "I") + QString::number(i), 0.0L,
             5.0L, false);
    FixLayout();
  }
  void MachEsJetzt() override {
    if (!UsableBase(Address, WatchdogRegisters)) return;
    const uint8_t status = PortInByte(Address + 1);
    // Each input is one bit of base + 1: input 3 is high when 0x80 is clear, and the others are
    // high when their bit is set.
    const bool bits[4] = {(status & 0x20) != 0, (status & 0x10) != 0, (status & 0x80) == 0,
                          (status & 0x08) != 0};
    for (int i = 0; i < 4; ++i)
      Pins[i]->SetValue(bits[i] ? LogicHigh : 0.0L);
  }
};

} // namespace

// ---- the family's dialog

int TPortCard::GrantPortAccess() {
  // An unusable base opens nothing and returns 0; base 0x300 with five registers opens
  // 0x300..0x304.
  if (!UsableBase(Address, registers_)) return 0;
  return SetPortAccess(Address, uint16_t(Address + registers_ - 1), true);
}

// A card whose ports were not opened is not stepped: the relay card's pulse would wait for nothing.
void TPortCard::MachEsJetzt() {
  if (ReachableBase(Address, registers_)) TIOInterface::MachEsJetzt();
}

QDialog* TPortCard::CreateDialog() { return new TCLabDlg; }

QString TPortCard::AddressCaption() const { return Tr("Basisadresse [HEX]", "Port address [HEX]"); }

void TPortCard::getKonfigData() {
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  // The address shows as at least three hex digits, so a base above 0xFFF shows with four.
  form.PortEdit->setText(Hex3(Address));
}

int TPortCard::ShowDialog() {
  // Without a dialog, only the base ShowDialog runs.
  if (Dialog) {
    auto& form = static_cast<TCLabDlg&>(*Dialog);
    form.ShowPortEdit(Hex3(Address), QString());
    form.SetMemo(Memo());
    form.FeldTitel->setTitle(AddressCaption());
  }
  return TIOInterface::ShowDialog();
}

void TPortCard::setKonfigData() {
  // The new address is announced before the base reads the rest of the dialog.
  Address = HexToWord(static_cast<TCLabDlg&>(*Dialog).PortEdit->text());
  AddressChanged();
  TIOInterface::setKonfigData();
}

// ---- the devices

TPIO32::TPIO32() : TPortCard(Pio32Registers) {
  Name = Tr("ELV-PIO32-Karte", "ELV-PIO32 extension card");
  // Outputs come first, then inputs; the pin list is rebuilt once both groups are in.
  Ports.push_back(std::make_unique<TPIO32DOutPort>());
  Ports.push_back(std::make_unique<TPIO32DInPort>());
  RebuildPinList(*this);
  AddressChanged();
  HelpContext = 18675;
}

void TPIO32::Describe() {
  Description.clear();
  // An unusable base gives the single line "keine".
  if (!UsableBase(Address, Pio32Registers)) {
    Description << Name + QStringLiteral(": keine");
    return;
  }
  // One line per address from base to base + 3, for example "$0300" to "$0303" for base 0x300.
  for (int k = 0; k < 4; ++k)
    Description << Name + QStringLiteral(": $") + Hex4(uint16_t(Address + k));
}

QStringList TPIO32::Memo() const {
  return Lines({"Die ELV-PIO32-Karte hat ", "- 32 digitale Ausgänge", "- 32 digitale Eingänge",
                "Geben Sie die auf der Karte ", "eingestellte Basisadresse als", "Hexadezimalwert ein."},
               {"The ELV-PIO32 extension card", "is equipped with:", "- 32 digital outputs",
                "- 32 digital inputs", "Enter the port address in ", "hexadecimal format."});
}

TOpto3::TOpto3() : TPortCard(Opto3Registers) {
  Name = Tr("Kolter Opto-3 Karte", "Kolter Opto-3 card");
  Ports.push_back(std::make_unique<TOpto3DOutPort>());
  Ports.push_back(std::make_unique<TOpto3DInPort>());
  RebuildPinList(*this);
  AddressChanged();
  HelpContext = 38000;
}

QStringList TOpto3::Memo() const {
  return Lines({"Die Kolter Opto-3 Karte hat ", "- 16 digitale Ausgänge", "- 16 digitale Eingänge",
                "Geben Sie die auf der Karte ", "eingestellte Basisadresse als", "Hexadezimalwert ein."},
               {"The Kolter Opto-3 card offers:", "- 16 digital outputs", "- 16 digital inputs",
                "Enter the port address in", "hexadecimal format."});
}

TWatchdogRel::TWatchdogRel() : TPortCard(WatchdogRegisters) {
  Name = Tr("Hygrotec Relaiskarte mit Watchdog", "Hygrotec relay card with watchdog");
  Ports.push_back(std::make_unique<TWatchdogRelOutPort>());
  Ports.push_back(std::make_unique<TWatchdogRelInPort>());
  RebuildPinList(*this);
  AddressChanged();
  HelpContext = 18620;
}

QString TWatchdogRel::BiboName() const {
  return Tr("HygroTec-Relais\rmit Watchdog", "HygroTec-Relay\rwith Watchdog");
}

QString TWatchdogRel::Beschriftung() const { return Tr("Hygrotec Relaiskarte", "Hygrotec relay card"); }

QStringList TWatchdogRel::Memo() const {
  return Lines({"Hygrotec Relaiskarte", "- 8 Relais", "- Eingänge (220V!)", "- Watchdog timer"},
               {"Hygrotec relay card", "- 8 Relays", "- 4 inputs (220V!)", "- Watchdog timer"});
}

QString TWatchdogRel::AddressCaption() const { return Tr("Portadresse [HEX]", "Port address [HEX]"); }

void RegisterPortCardDevices() {
  RegisterDeviceClass<TPIO32>();
  RegisterDeviceClass<TOpto3>();
  RegisterDeviceClass<TPCIDigitalkarte>();
  RegisterDeviceClass<TWatchdogRel>();
  RegisterDeviceClass<TPCIAnalogkarte>();
  RegisterDeviceClass<TDAC416>();
  RegisterDeviceClass<TCounter1>();
}

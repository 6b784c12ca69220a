// The four register devices differ only in width and direction.
#include "hardware/portregisters.h"

#include "core/sprachen.h"
#include "hardware/clabdlg.h"
#include "hardware/lptinterface.h"
#include "hardware/pinedit.h"
#include "hardware/portio.h"

// One pin per bit, from "Bit 0"/D0 upward, each with the range 0 to 5.
TRegisterPort::TRegisterPort(int bits, bool writes) : bits_(bits) {
  Name = Tr("Datenbits", "Data bits");
  // Direction true marks a reading register; MachEsJetzt and getKonfigData branch on it.
  Direction = !writes;
  for (int i = 0; i < bits; ++i)
    AddPin(*this, QStringLiteral("Bit %1").arg(i), QStringLiteral("D%1").arg(i), 0.0L, 5.0L, false);
  FixLayout();
}

void TRegisterPort::MachEsJetzt() {
  // Nothing is transferred when UsableBase rejects the address for the register's byte count (1 or
  // 2).
  if (!UsableBase(Address, bits_ / 8)) return;
  if (!Direction) {
    // Writing sends the pin mask; an 8-bit register sends only its low byte.
    const uint16_t mask = GetMaskFromPins(*this);
    if (bits_ == 8)
      PortOutByte(Address, uint8_t(mask));
    else
      PortOutWord(Address, mask);
  } else {
    // Reading sets the pins from the port; ports that were not granted read 0, so every pin goes
    // low.
    SetPinsFromMask(*this, bits_ == 8 ? PortInByte(Address) : PortInWord(Address));
  }
}

TPortRegister::TPortRegister(int bits, bool writes) : bits_(bits) {
  // The device has exactly one group, the register, and its pin list is built from it.
  Ports.push_back(std::make_unique<TRegisterPort>(bits, writes));
  RebuildPinList(*this);
  HelpContext = 42000;
}

void TPortRegister::SetValue(int i, Extended value) {
  if (i != InputCount) {
    TIOInterface::SetValue(i, value);
    return;
  }
  // The clock is the input just after the regular ones; values above 2.5 are high, so 5.0 is high
  // and 2.5 or 0.0 is low.
  const bool level = value > 2.5L;
  // Only a change of level counts, and only a change to low (a falling edge) arms a transfer.
  if (level == clock_) return;
  clock_ = level;
  if (!level) transfer_ = true;
}

QString TPortRegister::GetInputShortName(int i) const {
  return i == InputCount ? QStringLiteral("|CK") : TIOInterface::GetInputShortName(i);
}

void TPortRegister::MachEsJetzt() {
  // One transfer per falling edge: later calls do nothing until the next edge arms transfer_
  // again.
  if (!transfer_) return;
  transfer_ = false;
  TIOInterface::MachEsJetzt();
}

void TPortRegister::SimStart() {
  // The clock starts low, so a first input of 0 is no edge; the first transfer needs a high and
  // then a low.
  clock_ = transfer_ = false;
  TIOInterface::SimStart();
}

int TPortRegister::GrantPortAccess() {
  if (!UsableBase(Address, bits_ / 8)) return 0;
  // The range covers the register's bytes: a 16-bit register at 0x300 asks for 0x300..0x301, an
  // 8-bit one for 0x300..0x300.
  return SetPortAccess(Address, uint16_t(Address + bits_ / 8 - 1), true);
}

namespace {

// The description of each register device, German then English: 8-bit write, 8-bit read, 16-bit write, 16-bit
// read.
QStringList MemoLines(int bits, bool writes) {
  // Rows follow width and direction, then German and English; the English rows fill four of the
  // six slots, and the null slots left over are skipped below.
  static const char* const texts[4][2][6] = {
      {{"Universelles 8-Bit-Register", "   Schreibzugriff / Write  ", "Mit diesem Bauteil können ",
        "einzelne Register (8 Bit) von ", "Erweiterungskarten direkt", "beschrieben werden."},
       {"Write access to port address.", "Use this component to write to", "8 bit registers of extension ",
        "cards."}},
      {{"Universelles 8-Bit-Register", "   Lesezugriff / Read  ", "Mit diesem Bauteil können ",
        "einzelne Register (8 Bit) von ", "Erweiterungskarten direkt", "gelesen werden."},
       {"Read access to port address.", "Use this component to read ", "8 bit registers of extension ",
        "cards."}},
      {{"Universelles 16-Bit-Register", "   Schreibzugriff / Write  ", "Mit diesem Bauteil können ",
        "Word-Register (16 Bit) von ", "Erweiterungskarten direkt", "beschrieben werden."},
       {"Write access to port address.", "Use this component to write to ", "16 bit registers of extension ",
        "cards."}},
      {{"Universelles 16-Bit-Register", "   Lesezugriff / Read  ", "Mit diesem Bauteil können ",
        "Word-Register (16 Bit) von ", "Erweiterungskarten direkt", "gelesen werden."},
       {"Read access to port address.", "Use this component to read ", "16 bit registers of extension ",
        "cards."}},
  };
  QStringList lines;
  // Row index: 16-bit read gives 2 + 1 = 3. Language 1 picks English; every other value picks
  // German.
  for (const char* line : texts[(bits == 16 ? 2 : 0) + (writes ? 0 : 1)][Language == 1 ? 1 : 0])
    if (line) lines << QString::fromUtf8(line);
  return lines;
}

} // namespace

QDialog* TPortRegister::CreateDialog() { return new TCLabDlg; }

void TPortRegister::getKonfigData() {
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  const bool writes = !Ports[0]->Direction;
  // At least three uppercase hex digits: 0x378 shows as "378" and 0x30 as "030".
  form.ShowPortEdit(QStringLiteral("%1").arg(Address, 3, 16, QLatin1Char('0')).toUpper(),
                    writes ? QStringLiteral("Portadresse [HEX]") : QStringLiteral("Basisadresse [HEX]"));
  form.SetMemo(MemoLines(bits_, writes));
}

void TPortRegister::setKonfigData() {
  TIOInterface::setKonfigData();
  // The typed text is taken as hex, then AddressChanged tells the device of the new address.
  Address = HexToWord(static_cast<TCLabDlg&>(*Dialog).PortEdit->text());
  AddressChanged();
}

TwPort::TwPort() : TPortRegister(8, true) { Name = Tr("8-Bit-Register (write)", "Port write (8 bit)"); }
TrPort::TrPort() : TPortRegister(8, false) { Name = Tr("8-Bit-Register (read)", "Port read (8 bit)"); }
TwPort16::TwPort16() : TPortRegister(16, true) {
  Name = Tr("16-Bit-Register (write)", "Port write (16 bit)");
}
TrPort16::TrPort16() : TPortRegister(16, false) { Name = Tr("16-Bit-Register (read)", "Port read (16 bit)"); }

void RegisterPortRegisterDevices() {
  RegisterDeviceClass<TwPort>();
  RegisterDeviceClass<TrPort>();
  RegisterDeviceClass<TwPort16>();
  RegisterDeviceClass<TrPort16>();
}

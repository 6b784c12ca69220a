// The analogue plug-in cards. Every step of a card is skipped while its base
// can't address the card or its ports were not opened, so an unset or wrapping
// base touches no port and a card without access waits for nothing.
#include "devices/isacards.h"

#include "core/sprachen.h"
#include "devices/isacarddlg.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "hardware/portio.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

namespace {

// This is the lowest base CardBaseUsable accepts, so a base of 0 never addresses a card.
constexpr uint16_t LowestBase = 255;

// The ADA8's control register holds the input and the output multiplexer; every
// ADA8 of the program writes the same image, as the cards on one bus do.
uint8_t ada8Control = 0;

// Gives at least three uppercase hex digits, zero-padded: 0x300 becomes "300" and 0x2A becomes
// "02A".
QString Hex3(uint16_t value) { return QStringLiteral("%1").arg(value, 3, 16, QLatin1Char('0')).toUpper(); }

// Pins are numbered from firstNumber. The names join the given text and the number, so an ADA8
// output is "Channel 0" with the short name "DA0". The layout is fixed once, after the last pin.
void AddPins(TIOPort& port, int count, int firstNumber, const char* shortName, const QString& longName,
             Extended minimum, Extended maximum, bool editable, uint16_t rawMaximum) {
  for (int i = 0; i < count; ++i) {
    const int n = firstNumber + i;
    TPin& pin = AddPin(port, longName + QString::number(n), QLatin1String(shortName) + QString::number(n),
                       minimum, maximum, editable);
    pin.RawMaximum = rawMaximum;
  }
  port.FixLayout();
}

// Applies to every pin of the port, and the raw range always starts at 0.
void SetRanges(TIOPort& port, Extended minimum, Extended maximum, uint16_t rawMaximum) {
  for (const auto& pin : port.Pins) {
    pin->Minimum = minimum;
    pin->Maximum = maximum;
    pin->RawMinimum = 0;
    pin->RawMaximum = rawMaximum;
  }
}

// The position is read before the integer, so the error points at the bad value. Only 0..count−1
// pass: with count 8, the value 8 is refused as "none of 0..7".
int32_t ReadChoice(TReader& reader, int count, const char* what, const QString& port) {
  const int64_t at = reader.Stream().Position();
  const int32_t index = reader.ReadInteger();
  if (index < 0 || index >= count)
    throw EStreamError(
        QStringLiteral("%1: %2 %3 is none of 0..%4").arg(port, QLatin1String(what)).arg(index).arg(count - 1),
        at);
  return index;
}

// The ADA8 uses the generic TCLabDlg; every other card dialog here derives from TIsaCardDlg.
QLineEdit* AddressEdit(QDialog* form) {
  if (auto* clab = dynamic_cast<TCLabDlg*>(form)) return clab->PortEdit;
  return static_cast<TIsaCardDlg*>(form)->PortEdit;
}

// The ADGVT's control and multiplexer lines settle only after repeated writes.
void SettledOut(uint16_t port, uint8_t value) {
  // Each value is written six times in a row, which is where the ADGVT's waits come from.
  for (int i = 0; i < 6; ++i)
    PortOutByte(port, value);
}

} // namespace

// The sum is computed in int, so a base near the top can't wrap. Base 0x300 with span 6 passes,
// but 0xFFFC with span 6 reaches 65538 and is refused.
bool CardBaseUsable(uint16_t base, int span) { return base >= LowestBase && int(base) + span <= 0xFFFF; }

// ---- common

int TIsaCard::GrantPortAccess() {
  // When the base is unusable, this returns 0 without asking for any access; otherwise it asks for
  // Address through Address + span_.
  if (!Usable()) return 0;
  return SetPortAccess(Address, uint16_t(Address + span_), true);
}

void TIsaCard::SimStart() {
  TIOInterface::SimStart();
  AddressChanged();
}

// Both checks must hold: the base must be usable and the whole range must have been granted.
bool TIsaCard::Reachable() const { return Usable() && PortsGranted(Address, uint16_t(Address + span_)); }

// A card out of reach is not stepped: its waits give a converter time that isn't driven.
void TIsaCard::MachEsJetzt() {
  if (Reachable()) TIOInterface::MachEsJetzt();
}

// A group's direction is part of the card: a record that turns an input into an output is refused.
void TIsaCard::LoadFromStream(TReader& reader) {
  // The directions are saved before the base record loads and compared after it. 8255 groups are
  // exempt because their direction is a setting, as the AD12LC digital port shows.
  std::vector<bool> directions;
  for (const auto& port : Ports)
    directions.push_back(port->Direction);
  const int64_t at = reader.Stream().Position();
  TIOInterface::LoadFromStream(reader);
  for (size_t p = 0; p < Ports.size(); ++p)
    if (!dynamic_cast<T8255Port*>(Ports[p].get()) && Ports[p]->Direction != directions[p])
      throw EStreamError(QStringLiteral("%1: group \"%2\" stored as %3")
                             .arg(QLatin1String(ClassName()), Ports[p]->Name,
                                  Ports[p]->Direction ? QStringLiteral("input") : QStringLiteral("output")),
                         at);
}

void TIsaCard::getKonfigData() {
  auto& form = static_cast<TIsaCardDlg&>(*Dialog);
  // The pin editor gets the card's own port list, so its edits act on the live pins.
  form.PinEdit1->SetPortliste(&Ports);
  form.PortEdit->setText(Hex3(Address));
  form.PortEdit->show();
  form.FeldTitel->setTitle(Tr("Basisadresse [HEX]", "Port address [HEX]"));
}

void TIsaCard::setKonfigData() {
  TIOInterface::setKonfigData();
  // The address is taken from whichever edit the form has, and AddressChanged then follows the new
  // base.
  Address = HexToWord(AddressEdit(Dialog)->text());
  AddressChanged();
}

// ---- ELV ADA8

TADA8AOutPort::TADA8AOutPort() {
  Name = Tr("Analog-Ausgänge", "Analogue outputs");
  AddPins(*this, 8, 0, "DA", Tr("Kanal ", "Channel "), 0.0L, 2.55L, true, 255);
}

// One channel per two steps: the multiplexer latches the data while bit 6 is set.
void TADA8AOutPort::MachEsJetzt() {
  // The control register is at base + 3 and the data at base + 2. In the first phase, bit 6 is
  // set, the channel goes into bits 0..2 (channel 5 gives (control & 0xF8) | 5), the byte is
  // written and the channel moves on. The second phase clears bit 6 again.
  const uint16_t control = uint16_t(Address + 3);
  if (!PhaseB) {
    const uint16_t raw = Pins[Channel]->GetRaw();
    ada8Control |= 0x40;
    PortOutByte(control, ada8Control);
    ada8Control = uint8_t((ada8Control & 0xF8) | (Channel & 7));
    PortOutByte(control, ada8Control);
    PortOutByte(uint16_t(Address + 2), uint8_t(raw));
    Channel = (Channel + 1) % 8;
  } else {
    ada8Control &= 0xBF;
    PortOutByte(control, ada8Control);
  }
  PhaseB = !PhaseB;
}

void TADA8AOutPort::SimStart() {
  TIOPort::SimStart();
  Channel = 0;
  PhaseB = false;
}

TADA8AInPort::TADA8AInPort() {
  Name = Tr("Analog-Eingänge", "Analogue inputs");
  Direction = true;
  AddPins(*this, 8, 0, "AD", Tr("Kanal ", "Channel "), 0.0L, 2.55L, true, 255);
}

void TADA8AInPort::MachEsJetzt() {
  for (int k = 0; k < 8; ++k) {
    // The input channel goes into bits 3..5 (channel 3 gives 0x18). The mask 0xC7 keeps bits 0..2
    // and 6..7, so the output latch and the output channel in the shared image stay as they were.
    ada8Control = uint8_t((ada8Control & 0xC7) | ((Channel * 8) & 0x38));
    PortOutByte(uint16_t(Address + 3), ada8Control);
    WaitMs(*this, -0.1);
    PortOutByte(Address, 0);
    WaitMs(*this, -0.3);
    Pins[Channel]->SetRaw(PortInByte(Address));
    // All eight inputs are read in one step. Channel wraps to the value it had, so every step
    // starts at the same input.
    Channel = (Channel + 1) % 8;
  }
}

void TADA8AInPort::SimStart() {
  TIOPort::SimStart();
  Channel = 0;
}

// Span 6 covers base through base + 6. The address is set before AddressChanged so that the
// default base is the one followed.
TADA8::TADA8() : TIsaCard(6) {
  Name = Tr("ELV ADA8 Wandlerkarte", "ELV ADA8 extension card");
  Ports.push_back(std::make_unique<TADA8AOutPort>());
  Ports.push_back(std::make_unique<TADA8AInPort>());
  Address = 0x300;
  AddressChanged();
  RebuildPinList(*this);
  HelpContext = 18665;
}

QDialog* TADA8::CreateDialog() { return new TCLabDlg; }

// The form is a TCLabDlg, so it is filled here and not by TIsaCard::getKonfigData, which takes the
// form as a TIsaCardDlg.
void TADA8::getKonfigData() {
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  form.ShowPortEdit(Hex3(Address), Tr("Basisadresse [HEX]", "Port address [HEX]"));
  form.SetMemo(
      Language == 1
          ? QStringList{QStringLiteral("The ADA8 AD/DA-converter"), QStringLiteral("card is equipped with:"),
                        QStringLiteral("- 8 analogue inputs"), QStringLiteral("- 8 analogue outputs")}
          : QStringList{QStringLiteral("ADA8 AD/DA-Wandlerkarte mit"),
                        QStringLiteral("- 8 analogen Eingängen"), QStringLiteral("- 8 analogen Ausgängen"),
                        QStringLiteral("- +/-2.55 Volt")});
}

// ---- ELV ADA16-2

TADA162AOutPort::TADA162AOutPort() {
  Name = Tr("Analog-Ausgänge", "Analogue outputs");
  AddPins(*this, 8, 0, "DA", Tr("Kanal ", "Channel "), -2.0L, 2.0L, false, 4095);
}

void TADA162AOutPort::MachEsJetzt() {
  // One channel per step: the channel goes in the upper nibble at base + 2 with the high four raw
  // bits, and the low byte goes to base + 1. Channel 3 with raw 0xABC writes 0x3A, then 0xBC.
  const uint16_t raw = Pins[Channel]->GetRaw();
  PortOutByte(uint16_t(Address + 2), uint8_t(((raw >> 8) & 0x0F) + Channel * 16));
  PortOutByte(uint16_t(Address + 1), uint8_t(raw));
  Channel = (Channel + 1) % 8;
}

void TADA162AOutPort::SimStart() {
  TIOPort::SimStart();
  Channel = 0;
}

TADA162AInPort::TADA162AInPort() {
  Name = Tr("Analog-Eingänge", "Analogue inputs");
  Direction = true;
  AddPins(*this, 8, 0, "AD", Tr("Kanal ", "Channel "), 0.0L, 2.0L, false, 65535);
}

// The index lowers the raw maximum: 0 keeps 65535, 4 gives 4095, and 7 gives 511. The volt range
// stays 0..2.
void TADA162AInPort::SetResolution(int index) {
  Resolution = index;
  SetRanges(*this, 0.0L, 2.0L, uint16_t(65535 >> index));
}

void TADA162AInPort::StartConversion(double ms) {
  // The command byte holds the resolution index in the upper nibble and the channel in the lower
  // one: index 4 with channel 2 gives 0x42.
  PortOutByte(Address, uint8_t(Resolution * 16 + Channel));
  WaitMs(*this, ms);
}

// Status at base + 2: bit 0 done, bit 1 overrange, bit 2 positive input.
void TADA162AInPort::MachEsJetzt() {
  // The first step only starts a conversion. Later steps do nothing until status bit 0 shows it
  // done, so a slow conversion just takes more steps.
  if (!Started) {
    StartConversion(2.0);
    Started = true;
    return;
  }
  const uint8_t status = PortInByte(uint16_t(Address + 2));
  if (!(status & 1)) return;
  // On overrange the pin gets its raw maximum without reading the data bytes. Otherwise the high
  // byte comes from base + 1 and the low byte from base.
  uint16_t raw = Pins[Channel]->RawMaximum;
  if (!(status & 2)) {
    const uint8_t high = PortInByte(uint16_t(Address + 1));
    raw = uint16_t(high * 256 + PortInByte(Address));
    if (raw == 65535) raw = 0;
  }
  TPin& pin = *Pins[Channel];
  pin.SetRaw(raw);
  // The sign comes after SetRaw, so a negative input reads as −2..0 even though the pin's range is
  // 0..2.
  if (!(status & 4)) pin.SetValue(-pin.Value);
  Channel = (Channel + 1) % 8;
  Started = false;
  StartConversion(1.0);
}

void TADA162AInPort::SimStart() {
  TIOPort::SimStart();
  Channel = 0;
  Started = false;
}

void TADA162AInPort::SaveToStream(TWriter& writer) {
  TIOPort::SaveToStream(writer);
  // The resolution is written after the base record; LoadFromStream reads it back in the same
  // order.
  writer.WriteInteger(Resolution);
}

void TADA162AInPort::LoadFromStream(TReader& reader) {
  TIOPort::LoadFromStream(reader);
  // ReadChoice refuses any index outside 0..7 before it can change the ranges.
  SetResolution(ReadChoice(reader, 8, "resolution", Name));
}

TADA162::TADA162() : TIsaCard(6) {
  Name = Tr("ELV ADA16-2 Wandlerkarte", "ELV ADA16-2 extension card");
  Ports.push_back(std::make_unique<TADA162AOutPort>());
  Ports.push_back(std::make_unique<TADA162AInPort>());
  Address = 0x300;
  AddressChanged();
  RebuildPinList(*this);
  HelpContext = 18670;
}

QDialog* TADA162::CreateDialog() { return new TADA162DLG; }

void TADA162::getKonfigData() {
  TIsaCard::getKonfigData();
  static_cast<TADA162DLG&>(*Dialog).CB_ADBits->setCurrentIndex(
      static_cast<TADA162AInPort&>(*Ports[1]).Resolution);
}

void TADA162::setKonfigData() {
  TIsaCard::setKonfigData();
  static_cast<TADA162AInPort&>(*Ports[1]).SetResolution(
      std::max(0, static_cast<TADA162DLG&>(*Dialog).CB_ADBits->currentIndex()));
  RebuildPinList(*this);
}

// ---- Kolter AD12LC

TAD12AInPort::TAD12AInPort() {
  Name = Tr("AD12LC Analogeingänge", "AD12LC analogue inputs");
  Direction = true;
  AddPins(*this, 16, 0, "A", Tr("Analog ", "Analogue "), 0.0L, 5.0L, false, 4095);
}

// Both ranges use the same 12-bit raw scale of 0..4095.
void TAD12AInPort::SetRange(bool unipolar) {
  Unipolar = unipolar;
  if (unipolar)
    SetRanges(*this, 0.0L, 5.0L, 4095);
  else
    SetRanges(*this, -2.5L, 2.5L, 4095);
}

// Select a channel, start it, read it once the converter is ready: one phase per step.
void TAD12AInPort::MachEsJetzt() {
  // The converter is ready while bit 7 of base + 2 is clear. A step either advances the channel
  // and writes it to base + 1, or starts the conversion with the read of base + 4, or, once ready,
  // reads the result. The result joins base + 6 as the high byte with the top nibble of base + 7:
  // 0xAB and 0xC0 give 0xABC. While it is not ready, a step after the start does nothing.
  const bool ready = !(PortInByte(uint16_t(Address + 2)) & 0x80);
  if (ready && Selected && Started) {
    Selected = Started = false;
    const uint8_t high = PortInByte(uint16_t(Address + 6));
    Pins[Channel]->SetRaw(uint16_t(high * 16 + (PortInByte(uint16_t(Address + 7)) >> 4)));
  } else if (!Selected) {
    Channel = (Channel + 1) % 16;
    PortOutByte(uint16_t(Address + 1), uint8_t(Channel));
    Selected = true;
  } else if (!Started) {
    Started = true;
    PortInByte(uint16_t(Address + 4));
  }
}

// Clearing both flags makes the next step select a new channel, whatever phase was cut off.
void TAD12AInPort::ResetValues() {
  Selected = Started = false;
  TIOPort::ResetValues();
}

void TAD12AInPort::SaveToStream(TWriter& writer) {
  TIOPort::SaveToStream(writer);
  writer.WriteBoolean(Unipolar);
}

void TAD12AInPort::LoadFromStream(TReader& reader) {
  TIOPort::LoadFromStream(reader);
  SetRange(reader.ReadBoolean());
}

void TAD12DigitalPort::SetAsInput() {
  T8255Port::SetAsInput();
  Rename();
}

void TAD12DigitalPort::SetAsOutput() {
  T8255Port::SetAsOutput();
  Rename();
}

// The group name and the short names P1, P2, … follow the direction the 8255 base has just set.
void TAD12DigitalPort::Rename() {
  Name = Direction ? Tr("AD12LC Digitalport als Eingang", "AD12LC digital port as input")
                   : Tr("AD12LC Digitalport als Ausgang", "AD12LC digital port as output");
  for (int i = 0; i < PinCount(); ++i)
    Pins[i]->ShortName = QStringLiteral("P%1").arg(i + 1);
}

// Span 7 covers base through base + 7. The digital direction is taken from the InputA bit of
// ControlWord before the pin list is built.
TAD12LC::TAD12LC() : TIsaCard(7) {
  Name = QStringLiteral("Kolter AD12LC");
  Ports.push_back(std::make_unique<TAD12AInPort>());
  Ports.push_back(std::make_unique<TAD12DigitalPort>());
  SetDigitalDirection(ControlWord & T8255Interface::InputA);
  AddressChanged();
  RebuildPinList(*this);
  HelpContext = 38000;
}

TAD12AInPort& TAD12LC::Analogue() const { return static_cast<TAD12AInPort&>(*Ports[0]); }
TAD12DigitalPort& TAD12LC::Digital() const { return static_cast<TAD12DigitalPort&>(*Ports[1]); }

void TAD12LC::SetDigitalDirection(bool input) {
  if (input)
    Digital().SetAsInput();
  else
    Digital().SetAsOutput();
}

void TAD12LC::ResetValues() {
  // Nothing is written while the card is stopped or its base is unusable, so setKonfigData can
  // call this at any time. The control word goes to base + 3.
  if (!Running || !Usable()) return;
  PortOutByte(uint16_t(Address + 3), uint8_t(ControlWord));
  TIOInterface::ResetValues();
}

void TAD12LC::SimStart() {
  TIsaCard::SimStart();
  // Programs the 8255 with the current control word at the start of each run.
  ResetValues();
}

void TAD12LC::SaveToStream(TWriter& writer) {
  TIOInterface::SaveToStream(writer);
  writer.WriteInteger(ControlWord);
}

// Only the two words the dialog makes program the chip, and only with the stored direction.
void TAD12LC::LoadFromStream(TReader& reader) {
  // The base load also checks the analogue group's direction. The control word must then be one of
  // the two words and agree with the stored direction of the digital port, before any of it is
  // applied.
  TIsaCard::LoadFromStream(reader);
  const int64_t at = reader.Stream().Position();
  const int32_t controlWord = reader.ReadInteger();
  if (controlWord != OutputWord && controlWord != InputWord)
    throw EStreamError(QStringLiteral("%1: control word %2 is neither 136 nor 152")
                           .arg(QLatin1String(ClassName()))
                           .arg(controlWord),
                       at);
  if (Digital().Direction != (controlWord == InputWord))
    throw EStreamError(QStringLiteral("%1: digital port stored as %2, the control word %3 makes it an %4")
                           .arg(QLatin1String(ClassName()))
                           .arg(Digital().Direction ? QStringLiteral("input") : QStringLiteral("output"))
                           .arg(controlWord)
                           .arg(Digital().Direction ? QStringLiteral("output") : QStringLiteral("input")),
                       at);
  ControlWord = controlWord;
  SetDigitalDirection(ControlWord == InputWord);
  AddressChanged();
  RebuildPinList(*this);
}

QDialog* TAD12LC::CreateDialog() { return new TAD12LC_Dlg; }

void TAD12LC::getKonfigData() {
  TIsaCard::getKonfigData();
  auto& form = static_cast<TAD12LC_Dlg&>(*Dialog);
  (Analogue().Unipolar ? form.unipolar : form.bipolar)->setChecked(true);
  (Digital().Direction ? form.alsEingang : form.alsAusgang)->setChecked(true);
  // The range shown when the dialog opens, kept so a cancelled dialog can restore it.
  savedUnipolar_ = Analogue().Unipolar;
}

// The choices rename and rescale the pins while the dialog is open; afterwards
// the control word decides the direction again, and OK applies the choice.
int TAD12LC::ShowDialog() {
  auto& form = static_cast<TAD12LC_Dlg&>(*Dialog);
  form.PortEdit->show();
  // A choice is applied at once: the range, and the direction only when it differs. The editor's
  // port list is then set again, so it shows the renamed and rescaled pins.
  form.OnChange = [this, &form] {
    Analogue().SetRange(form.unipolar->isChecked());
    const bool input = form.alsEingang->isChecked();
    if (input != Digital().Direction) SetDigitalDirection(input);
    form.PinEdit1->SetPortliste(&Ports);
  };
  const int result = TIOInterface::ShowDialog();
  form.OnChange = nullptr;
  if (result != QDialog::Accepted) Analogue().SetRange(savedUnipolar_);
  // Whatever the result, the direction comes back from ControlWord.
  SetDigitalDirection(ControlWord == InputWord);
  RebuildPinList(*this);
  return result;
}

void TAD12LC::setKonfigData() {
  TIsaCard::setKonfigData();
  auto& form = static_cast<TAD12LC_Dlg&>(*Dialog);
  const bool input = form.alsEingang->isChecked();
  // The control word follows the dialog. ResetValues at the end writes it to the chip only while a
  // run is on.
  ControlWord = input ? InputWord : OutputWord;
  Analogue().SetRange(form.unipolar->isChecked());
  SetDigitalDirection(input);
  AddressChanged();
  RebuildPinList(*this);
  ResetValues();
}

// ---- Kolter ADGVT 12/16

TADGVTAInPort::TADGVTAInPort() {
  Name = Tr("ADGVT Analogeingänge", "ADGVT analogue inputs");
  Direction = true;
  AddPins(*this, 16, 1, "K", Tr("Kanal ", "Channel "), -10.0L, 10.0L, false, 65535);
}

void TADGVTAInPort::SetRange(int index) {
  // The index must be 0..2, which ReadChoice and the three-item combo ensure: 0 gives ±10/3 V, 1
  // gives ±5 V and 2 gives ±10 V.
  static const Extended limits[3] = {10.0L / 3.0L, 5.0L, 10.0L};
  Range = index;
  SetRanges(*this, -limits[index], limits[index], 65535);
}

// Select a channel, start it, then clock its 16 bits out serially once ready.
void TADGVTAInPort::MachEsJetzt() {
  const uint16_t control = uint16_t(Address + 1);
  const bool ready = !(PortInByte(Address) & 1);
  if (ready && Selected && Started) {
    Selected = Started = false;
    for (uint8_t level : {1, 3, 1})
      SettledOut(control, level);
    uint16_t raw = 0;
    for (int bit = 0; bit < 16; ++bit) {
      SettledOut(control, 3);
      raw = uint16_t(raw << 1 | (PortInByte(Address) == 0xFF ? 1 : 0));
      SettledOut(control, 1);
    }
    Pins[Channel]->SetRaw(raw);
  } else if (!Selected) {
    Channel = (Channel + 1) % 16;
    // The channel is advanced before it is written to the base, so after the last input the next
    // step selects input 0.
    SettledOut(Address, uint8_t(Channel));
    Selected = true;
  } else if (!Started) {
    Started = true;
    for (uint8_t level : {0, 2, 0})
      SettledOut(control, level);
  }
}

// Clearing both flags makes the next step select a new channel.
void TADGVTAInPort::ResetValues() {
  Selected = Started = false;
  TIOPort::ResetValues();
}

void TADGVTAInPort::SaveToStream(TWriter& writer) {
  TIOPort::SaveToStream(writer);
  writer.WriteInteger(Range);
}

void TADGVTAInPort::LoadFromStream(TReader& reader) {
  TIOPort::LoadFromStream(reader);
  SetRange(ReadChoice(reader, 3, "range", Name));
}

TADGVT::TADGVT() : TIsaCard(1) {
  Name = QStringLiteral("Kolter ADGVT");
  Ports.push_back(std::make_unique<TADGVTAInPort>());
  Address = 0x300;
  AddressChanged();
  RebuildPinList(*this);
  HelpContext = 38000;
}

TADGVTAInPort& TADGVT::Analogue() const { return static_cast<TADGVTAInPort&>(*Ports[0]); }

void TADGVT::SimStart() {
  TIsaCard::SimStart();
  ResetValues();
}

QDialog* TADGVT::CreateDialog() { return new TADGVT_Dlg; }

// The range kept here is what RevertPins restores when the dialog is cancelled.
void TADGVT::getKonfigData() {
  TIsaCard::getKonfigData();
  savedRange_ = Analogue().Range;
  static_cast<TADGVT_Dlg&>(*Dialog).SpannungsCombo->setCurrentIndex(savedRange_);
}

int TADGVT::ShowDialog() {
  auto& form = static_cast<TADGVT_Dlg&>(*Dialog);
  form.OnChange = [this, &form] {
    const int index = form.SpannungsCombo->currentIndex();
    // Index −1 and the range already set are ignored, so filling the form from code rescales
    // nothing.
    if (index < 0 || index == Analogue().Range) return;
    Analogue().SetRange(index);
    form.PinEdit1->SetPortliste(&Ports);
  };
  const int result = TIOInterface::ShowDialog();
  form.OnChange = nullptr;
  return result;
}

void TADGVT::RevertPins() {
  // The range is restored before the base reverts the pins, so the reverted pins keep the old
  // scale.
  Analogue().SetRange(savedRange_);
  TIOInterface::RevertPins();
}

void TADGVT::setKonfigData() {
  TIsaCard::setKonfigData();
  // An empty combo index of −1 becomes 0; the pin list is rebuilt for the new range.
  Analogue().SetRange(std::max(0, static_cast<TADGVT_Dlg&>(*Dialog).SpannungsCombo->currentIndex()));
  RebuildPinList(*this);
}

// ---- Kolter DAC-4

TDAC4AOutPort::TDAC4AOutPort() {
  Name = Tr("DAC4 Analogausgänge", "DAC4 Analogue outputs");
  AddPins(*this, 4, 1, "K", Tr("Kanal ", "Channel "), -10.0L, 10.0L, false, 4095);
}

// The read after the four words is part of the card's handshake; its value means nothing.
void TDAC4AOutPort::MachEsJetzt() {
  // The four channels are 16-bit words at base, base + 2, base + 4 and base + 6.
  for (int i = 0; i < 4; ++i)
    PortOutWord(uint16_t(Address + 2 * i), Pins[i]->GetRaw());
  PortInByte(Address);
}

// Span 8 covers base through base + 8, the last word and its upper byte included.
TDAC4::TDAC4() : TIsaCard(8) {
  Name = QStringLiteral("Kolter DAC4");
  Ports.push_back(std::make_unique<TDAC4AOutPort>());
  Address = 0x300;
  AddressChanged();
  RebuildPinList(*this);
  HelpContext = 38000;
}

void TDAC4::SimStart() {
  TIsaCard::SimStart();
  ResetValues();
}

// The dialog is a message box with only OK; the card has nothing to set.
QDialog* TDAC4::CreateDialog() {
  auto* box = new QMessageBox;
  box->setWindowTitle(QStringLiteral("Kolter DAC-4"));
  box->setText(
      Tr("4 Analogausgänge\nAusgangsspannung: -10V..+10V\nAuflösung: 12 Bit\nBasisadresse:   $300 (fest)",
         "4 Anlogue outputs\nOutput range: -10V..+10V\nResolution: 12 Bit\nPort address:   $300 (fixed)"));
  box->setStandardButtons(QMessageBox::Ok);
  return box;
}

int TDAC4::ShowDialog() {
  // Reports Accepted whatever the box returns, since it has no choice to refuse.
  ShowModal(*Dialog);
  return QDialog::Accepted;
}

// With no fields to read, only the address handling runs.
void TDAC4::setKonfigData() { AddressChanged(); }

void RegisterIsaCardDevices() {
  RegisterDeviceClass<TADA8>();
  RegisterDeviceClass<TADA162>();
  RegisterDeviceClass<TAD12LC>();
  RegisterDeviceClass<TADGVT>();
  RegisterDeviceClass<TDAC4>();
}

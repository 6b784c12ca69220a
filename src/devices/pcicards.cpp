// The register maps of the Kolter PCI measuring cards. Each card's groups do
// nothing while the base is below 255 or the card's ports would wrap past 0xFFFF.
#include "devices/pcicards.h"

#include "core/bauteil.h"
#include "core/sprachen.h"
#include "devices/carddlgs.h"
#include "hardware/lptinterface.h"
#include "hardware/pinedit.h"
#include "hardware/portio.h"
#include "platform/stream.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Each count is how many registers from the base a card may touch. The analogue card's highest
// register in use, base + 60, is its 61st; the COUNTER-1 writes up to base + 252.
constexpr int AnalogRegisters = 61, Dac416Registers = 81, Counter1Registers = 256;

// Pads with zeros to at least the given digits and uppercases, e.g. Hex(0x2a0, 4) gives "02A0". A
// longer value is not cut: 0xC000 with 3 digits gives "C000".
QString Hex(uint16_t value, int digits) {
  return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// Returns 0 without asking for access when the base is not usable. Otherwise it asks for the
// inclusive span, e.g. base 0x300 with 61 registers asks for 0x300 to 0x33C.
int Grant(uint16_t base, int registers) {
  if (!UsableBase(base, registers)) return 0;
  return SetPortAccess(base, uint16_t(base + registers - 1), true);
}

// A stored choice outside its list is refused with what and where.
uint8_t ReadChoice(TReader& reader, const char* device, const char* what, int count) {
  // The position is taken before the read, so the error points at the stored value itself.
  const int64_t at = reader.Stream().Position();
  const int32_t value = reader.ReadInteger();
  // Accepts 0 to count - 1, e.g. 0 to 3 for the four analogue models.
  if (value < 0 || value >= count)
    throw EStreamError(
        QStringLiteral("%1: %2 %3 out of range").arg(QLatin1String(device), QLatin1String(what)).arg(value),
        at);
  return uint8_t(value);
}

} // namespace

// ---- analogue card

namespace Io_pci_a {
namespace {

// One phase per step: select the next channel, start it, read it when the card is ready.
class TADInPort final : public TAInPort {
public:
  // Sixteen inputs with 16-bit raw readings from 0 to 65535.
  TADInPort() {
    Name = Tr("Analog-Eingänge", "Analogue inputs");
    for (int i = 0; i < 16; ++i)
      AddPin(*this, Tr("Analog ", "Analogue ") + QString::number(i), QStringLiteral("A%1").arg(i), -10.0L,
             10.0L, false)
          .RawMaximum = 65535;
    FixLayout();
  }
  // A full reading needs at least three steps: select, start, then read once the card is ready.
  // The channel advances before it is selected, so the first channel read after construction is 1,
  // and 15 wraps to 0.
  void MachEsJetzt() override {
    if (!UsableBase(Address, AnalogRegisters)) return;
    const bool ready = PortInByte(Address + 1) & 1;
    // While a started conversion is not ready, no branch runs and the step only waits.
    if (ready && Selected && Started) {
      Selected = Started = false;
      PortOutByte(Address, 1);
      const uint8_t high = PortInByte(Address);
      PortOutByte(Address, 3);
      const uint8_t low = PortInByte(Address);
      // The high byte comes after writing 1 to the base and the low byte after writing 3, e.g.
      // 0x80 and 0x00 give raw 32768.
      Pins[Channel]->SetRaw(uint16_t(high * 256 + low));
    } else if (!Selected) {
      Channel = uint8_t((Channel + 1) % 16);
      PortOutByte(Address + 4, Channel);
      Selected = true;
      WaitMs(*this, 0.3);
    } else if (!Started) {
      Started = true;
      PortOutByte(Address, 1);
      PortOutByte(Address, 0);
    }
  }

  uint8_t Channel = 0;
  bool Selected = false, Started = false;
};

class TDAOutPort final : public TAOutPort {
public:
  // Four 12-bit outputs, raw 0 to 4095.
  TDAOutPort() {
    Name = Tr("Analog-Ausgänge", "Analogue outputs");
    for (const char* dac : {"A", "B", "C", "D"})
      AddPin(*this, QStringLiteral("DAC %1 out").arg(QLatin1String(dac)),
             QStringLiteral("DA%1").arg(QLatin1String(dac)), -10.0L, 10.0L, false)
          .RawMaximum = 4095;
    FixLayout();
  }
  void MachEsJetzt() override {
    if (!UsableBase(Address, AnalogRegisters)) return;
    // DAC i takes its low byte at base + 32 + 8 i and its high byte at base + 36 + 8 i, e.g. DAC C
    // (i = 2) at base + 48 and base + 52.
    for (int i = 0; i < 4; ++i) {
      const uint16_t raw = Pins[i]->GetRaw();
      PortOutByte(Address + 32 + 8 * i, uint8_t(raw));
      PortOutByte(Address + 36 + 8 * i, uint8_t(raw >> 8));
    }
    PortInByte(Address + 29); // the card takes the new values on this read
  }
};

class TDigitalOutPort final : public TDOutPort {
public:
  TDigitalOutPort() {
    // Drops any pins the base group's constructor added, so Pins[0] is the single pin below.
    Pins.clear();
    Name = Tr("Digital-Ausgang", "Digital output");
    AddPin(*this, QStringLiteral("Digital Out"), QStringLiteral("DO"), 0.0L, 5.0L, false);
    FixLayout();
  }
  void MachEsJetzt() override {
    // A pin value of 2.5 or more writes 1 to base + 16, anything lower writes 0.
    if (UsableBase(Address, AnalogRegisters)) PortOutByte(Address + 16, Pins[0]->Value >= 2.5L ? 1 : 0);
  }
};

class TDigitalInPort final : public TDInPort {
public:
  TDigitalInPort() {
    Pins.clear();
    Name = Tr("Digital-Eingang", "Digital input");
    AddPin(*this, QStringLiteral("Digital In"), QStringLiteral("DI"), 0.0L, 5.0L, false);
    FixLayout();
  }
  void MachEsJetzt() override {
    if (UsableBase(Address, AnalogRegisters))
      Pins[0]->SetValue(PortInByte(Address + 17) & 2 ? LogicHigh : 0.0L);
  }
};

} // namespace
} // namespace Io_pci_a

TPCIAnalogkarte::TPCIAnalogkarte() {
  Name = Tr("Analoge Kolter PCI-Karte", "Analogue Kolter PCI card");
  // Ports come first because ApplyRange works on Ports[0]. With the default Model 1 the groups are
  // A/D in, D/A out, digital out and digital in.
  BuildPorts();
  ApplyRange();
  RebuildPinList(*this);
  HelpContext = 38000;
}

QString TPCIAnalogkarte::BiboName() const { return Tr("Kolter\rPCI-Analogkarte", "Kolter\rPCI-AD/DA card"); }

QString TPCIAnalogkarte::Beschriftung() const { return Tr("Kolter PCI-Analog", "Kolter PCI-AD/DA"); }

void TPCIAnalogkarte::BuildPorts() {
  using namespace Io_pci_a;
  // The flat list stays: it holds the pins as they were before a model change, for Cancel.
  Ports.clear();
  // Groups per model: 0 gives A/D, digital out and digital in; 1 adds D/A to these; 2 gives D/A,
  // digital out and digital in; 3 gives the A/D inputs only. Where the A/D group exists it is
  // always Ports[0].
  if (Model != 2) Ports.push_back(std::make_unique<TADInPort>());
  if (Model == 1 || Model == 2) Ports.push_back(std::make_unique<TDAOutPort>());
  if (Model != 3) {
    Ports.push_back(std::make_unique<TDigitalOutPort>());
    Ports.push_back(std::make_unique<TDigitalInPort>());
  }
  AddressChanged();
}

void TPCIAnalogkarte::ApplyRange() {
  // Only model 2 lacks the A/D group, so for every other model Ports[0] is that group. Range 2,
  // for instance, gives -5 to 5.
  if (Model == 2) return;
  static const Extended spans[Ranges][2] = {
      {-10.0L, 10.0L}, {0.0L, 10.0L}, {-5.0L, 5.0L}, {0.0L, 5.0L}, {0.0L, 2.5L}};
  for (const auto& pin : Ports[0]->Pins) {
    pin->Minimum = spans[Range][0];
    pin->Maximum = spans[Range][1];
  }
}

int TPCIAnalogkarte::GrantPortAccess() { return Grant(Address, AnalogRegisters); }

// A card whose ports were not opened is not stepped: its channel select would wait for no converter.
void TPCIAnalogkarte::MachEsJetzt() {
  if (ReachableBase(Address, AnalogRegisters)) TIOInterface::MachEsJetzt();
}

void TPCIAnalogkarte::SaveToStream(TWriter& writer) {
  // Model and range go before the base data, and LoadFromStream reads them in the same order.
  writer.WriteInteger(Model);
  writer.WriteInteger(Range);
  TIOInterface::SaveToStream(writer);
}

void TPCIAnalogkarte::LoadFromStream(TReader& reader) {
  Model = ReadChoice(reader, ClassName(), "model", Models);
  // The groups are rebuilt before the base data is read, so the loaded pins land in the groups of
  // the stored model.
  BuildPorts();
  Range = ReadChoice(reader, ClassName(), "A/D range", Ranges);
  ApplyRange();
  TIOInterface::LoadFromStream(reader);
}

QDialog* TPCIAnalogkarte::CreateDialog() { return new TPCIA_Dlg; }

void TPCIAnalogkarte::getKonfigData() {
  auto& form = static_cast<TPCIA_Dlg&>(*Dialog);
  // The values at dialog opening are kept for RevertPins when the dialog is cancelled.
  SavedModel = Model;
  SavedRange = Range;
  form.ModellCombo->setCurrentIndex(Model);
  form.Spannungscombo->setCurrentIndex(Range);
  // The D/A-only model has no inputs to span, so its range choice is greyed out.
  form.Spannungscombo->setEnabled(Model != 2);
  form.PinEdit1->SetPortliste(&Ports);
  form.PortEdit->setText(Hex(Address, 3));
}

int TPCIAnalogkarte::ShowDialog() {
  if (Dialog) {
    auto& form = static_cast<TPCIA_Dlg&>(*Dialog);
    // The handlers are set on each showing and capture this and the form. A combo with no
    // selection (-1) or an unchanged index is ignored. Otherwise the groups are rebuilt and the
    // new list is handed to the pin editor.
    form.OnModelChange = [this, &form] {
      const int index = form.ModellCombo->currentIndex();
      if (index < 0 || index == Model) return;
      Model = uint8_t(index);
      BuildPorts();
      ApplyRange();
      form.Spannungscombo->setCurrentIndex(Range);
      form.Spannungscombo->setEnabled(Model != 2);
      form.PinEdit1->SetPortliste(&Ports);
    };
    form.OnRangeChange = [this, &form] {
      const int index = form.Spannungscombo->currentIndex();
      if (index < 0 || index == Range) return;
      Range = uint8_t(index);
      ApplyRange();
      form.PinEdit1->SetPortliste(&Ports);
    };
    form.PortEdit->show();
  }
  return TIOInterface::ShowDialog();
}

// The former groups and range come back first, so that the pins get back exactly what they held.
void TPCIAnalogkarte::RevertPins() {
  if (Model != SavedModel) {
    Model = SavedModel;
    BuildPorts();
  }
  if (Range != SavedRange) {
    Range = SavedRange;
    ApplyRange();
  }
  TIOInterface::RevertPins();
}

void TPCIAnalogkarte::setKonfigData() {
  // The typed hex text becomes the base; the pins are re-listed before AddressChanged spreads the
  // base to the groups.
  Address = HexToWord(static_cast<TPCIA_Dlg&>(*Dialog).PortEdit->text());
  RebuildPinList(*this);
  AddressChanged();
  TIOInterface::setKonfigData();
}

// ---- PCI-DAC 416

namespace io_DAC416 {
namespace {

class TDAOutPort final : public TAOutPort {
public:
  // The pins start with a 0 to 0 span that ApplyRange replaces at once; raw values are 16-bit.
  TDAOutPort() {
    for (int i = 1; i <= 4; ++i)
      AddPin(*this, QStringLiteral("DAC %1 out").arg(i), QStringLiteral("DA%1").arg(i), 0.0L, 0.0L, true)
          .RawMaximum = 65535;
    FixLayout();
    ApplyRange();
  }
  // DAC i gets one word at base + 4 i (0, 4, 8, 12), and the write to base + 56 follows all four.
  void MachEsJetzt() override {
    if (!UsableBase(Address, Dac416Registers)) return;
    for (int i = 0; i < 4; ++i)
      PortOutWord(Address + 4 * i, Pins[i]->GetRaw());
    PortOutByte(Address + 56, 0);
  }
  void SaveToStream(TWriter& writer) override {
    // Range and polarity follow the group's base data, and LoadFromStream reads them back in the
    // same order.
    TAOutPort::SaveToStream(writer);
    writer.WriteInteger(Range);
    writer.WriteBoolean(Unipolar);
  }
  void LoadFromStream(TReader& reader) override {
    TAOutPort::LoadFromStream(reader);
    Range = ReadChoice(reader, "TDAC416", "output range", TDAC416::Ranges);
    Unipolar = reader.ReadBoolean();
  }
  // Bipolar spans -r..r, unipolar 0..r.
  void ApplyRange() {
    // E.g. Range 1 gives -5 to 5 bipolar or 0 to 5 unipolar.
    static const Extended volts[TDAC416::Ranges] = {2.5L, 5.0L, 10.0L};
    for (const auto& pin : Pins) {
      pin->Minimum = Unipolar ? 0.0L : -volts[Range];
      pin->Maximum = volts[Range];
    }
  }

  // The Saved values are taken when the dialog opens and read back by TDAC416::RevertPins.
  uint8_t Range = 0, SavedRange = 0;
  bool Unipolar = false, SavedUnipolar = false;
};

class TDigitalOutPort final : public TDOutPort {
public:
  TDigitalOutPort() {
    Pins.clear();
    AddPin(*this, QStringLiteral("Digital 0 out"), QStringLiteral("DO"), 0.0L, 5.0L, false);
    AddPin(*this, QStringLiteral("Digital 1 out"), QStringLiteral("D1"), 0.0L, 5.0L, false);
    FixLayout();
  }
  void MachEsJetzt() override {
    if (UsableBase(Address, Dac416Registers)) PortOutByte(Address + 60, uint8_t(GetMaskFromPins(*this)));
  }
};

// Relies on the constructor pushing the D/A group as Ports[0].
TDAOutPort& Outputs(TDAC416& card) { return static_cast<TDAOutPort&>(*card.Ports[0]); }
const TDAOutPort& Outputs(const TDAC416& card) { return static_cast<const TDAOutPort&>(*card.Ports[0]); }

} // namespace
} // namespace io_DAC416

TDAC416::TDAC416() {
  Name = QStringLiteral("Kolter PCI-DAC 416");
  Ports.push_back(std::make_unique<io_DAC416::TDAOutPort>());
  Ports.push_back(std::make_unique<io_DAC416::TDigitalOutPort>());
  RebuildPinList(*this);
  AddressChanged();
  HelpContext = 38000;
}

uint8_t TDAC416::Range() const { return io_DAC416::Outputs(*this).Range; }

bool TDAC416::Unipolar() const { return io_DAC416::Outputs(*this).Unipolar; }

void TDAC416::SetRange(uint8_t range, bool unipolar) {
  auto& outputs = io_DAC416::Outputs(*this);
  // An index outside 0 to 2 falls back to 0, the 2.5 V range, e.g. 3 becomes 0.
  outputs.Range = range < Ranges ? range : 0;
  outputs.Unipolar = unipolar;
  outputs.ApplyRange();
}

int TDAC416::GrantPortAccess() { return Grant(Address, Dac416Registers); }

QDialog* TDAC416::CreateDialog() { return new TDAC416_Dlg; }

void TDAC416::getKonfigData() {
  auto& form = static_cast<TDAC416_Dlg&>(*Dialog);
  auto& outputs = io_DAC416::Outputs(*this);
  outputs.SavedRange = outputs.Range;
  outputs.SavedUnipolar = outputs.Unipolar;
  form.SpannungsCombo->setCurrentIndex(outputs.Range);
  (outputs.Unipolar ? form.rb_Unipolar : form.rb_bipolar)->setChecked(true);
  form.PinEdit1->SetPortliste(&Ports);
  form.PortEdit->setText(Hex(Address, 3));
}

int TDAC416::ShowDialog() {
  if (Dialog) {
    auto& form = static_cast<TDAC416_Dlg&>(*Dialog);
    form.OnRangeChange = [this, &form] {
      const int index = form.SpannungsCombo->currentIndex();
      const bool unipolar = form.rb_Unipolar->isChecked();
      // The handler serves both the range combo and the polarity buttons. It acts only when either
      // one differs from the current setting.
      if (index < 0 || (index == Range() && unipolar == Unipolar())) return;
      SetRange(uint8_t(index), unipolar);
      form.PinEdit1->SetPortliste(&Ports);
    };
    form.PortEdit->show();
  }
  return TIOInterface::ShowDialog();
}

// Range and polarity come back before the pins, so that a pin's own range survives Cancel.
void TDAC416::RevertPins() {
  const auto& outputs = io_DAC416::Outputs(*this);
  if (outputs.Range != outputs.SavedRange || outputs.Unipolar != outputs.SavedUnipolar)
    SetRange(outputs.SavedRange, outputs.SavedUnipolar);
  TIOInterface::RevertPins();
}

void TDAC416::setKonfigData() {
  Address = HexToWord(static_cast<TDAC416_Dlg&>(*Dialog).PortEdit->text());
  RebuildPinList(*this);
  AddressChanged();
  TIOInterface::setKonfigData();
}

// ---- PCI COUNTER-1

namespace {

// Counter i sits at base + 32 i: a read latches it, its three bytes and the direction follow.
class TCounter1CounterPort final : public TDInPort {
public:
  TCounter1CounterPort() {
    Pins.clear();
    Name = Tr("Zähler-Eingänge", "Counter inputs");
    for (int i = 1; i <= 3; ++i)
      AddPin(*this, Tr("Zähler ", "Counter ") + QString::number(i), QStringLiteral("Z%1").arg(i), 0.0L, 5.0L,
             false);
    FixLayout();
  }
  // The three bytes make a 24-bit count, e.g. 0x01, 0x02 and 0x03 give 1 + 512 + 196608 = 197121,
  // which fits int32. A nonzero direction byte shows it negated.
  void MachEsJetzt() override {
    if (!UsableBase(Address, Counter1Registers)) return;
    for (int i = 0; i < 3; ++i) {
      const uint16_t a = uint16_t(Address + 32 * i);
      PortInByte(a);
      int32_t count = PortInByte(a + 4);
      count += 256 * PortInByte(a + 8);
      count += 65536 * PortInByte(a + 12);
      const bool down = PortInByte(a + 16) != 0;
      Pins[i]->SetValue(down ? -Extended(count) : Extended(count));
    }
  }
};

class TCounter1DigitalPort final : public TDOutPort {
public:
  TCounter1DigitalPort() {
    Pins.clear();
    Name = Tr("Digitalausgänge", "Digital outputs");
    for (int i = 1; i <= 3; ++i)
      AddPin(*this, QStringLiteral("Out %1").arg(i), QStringLiteral("DIO%1").arg(i), 0.0L, 5.0L, false);
    FixLayout();
  }
  void MachEsJetzt() override {
    // The three pins go out as one mask at base + 252.
    if (UsableBase(Address, Counter1Registers)) PortOutByte(Address + 252, uint8_t(GetMaskFromPins(*this)));
  }
};

} // namespace

TCounter1::TCounter1() {
  Name = QStringLiteral("Kolter PCI-COUNTER");
  Ports.push_back(std::make_unique<TCounter1CounterPort>());
  Ports.push_back(std::make_unique<TCounter1DigitalPort>());
  RebuildPinList(*this);
  // The default base is set after the pins are listed, and AddressChanged then passes it to both
  // groups.
  Address = 0xC000;
  AddressChanged();
  HelpContext = 38000;
}

int TCounter1::GrantPortAccess() { return Grant(Address, Counter1Registers); }

void TCounter1::ResetValues() {
  if (UsableBase(Address, Counter1Registers)) {
    // Choices 0 to 2 go out as codes 1 to 3. Each counter is then cleared by writing 0 at its base
    // + 32 i.
    PortOutByte(Address + 248, uint8_t(Oscillator + 1));
    for (int i = 0; i < 3; ++i)
      PortOutByte(Address + 32 * i, 0);
  }
  TIOInterface::ResetValues();
}

void TCounter1::SimStart() {
  TIOInterface::SimStart();
  // The reset follows the base start, so each run begins from cleared counters.
  ResetValues();
}

void TCounter1::SaveToStream(TWriter& writer) {
  TIOInterface::SaveToStream(writer);
  // Unlike the analogue card, the oscillator is written after the base data, and LoadFromStream
  // reads it in the same place.
  writer.WriteInteger(Oscillator);
}

void TCounter1::LoadFromStream(TReader& reader) {
  TIOInterface::LoadFromStream(reader);
  Oscillator = ReadChoice(reader, ClassName(), "oscillator", Oscillators);
}

QDialog* TCounter1::CreateDialog() { return new TCounter1Dlg; }

void TCounter1::getKonfigData() {
  auto& form = static_cast<TCounter1Dlg&>(*Dialog);
  // Four hex digits, since the default base 0xC000 needs them.
  form.PortEdit->setText(Hex(Address, 4));
  form.PortEdit->show();
  form.FeldTitel->setTitle(Tr("Basisadresse [HEX]", "Port address [HEX]"));
  form.PinEdit1->SetPortliste(&Ports);
  form.CB_OSC->setCurrentIndex(Oscillator);
}

void TCounter1::setKonfigData() {
  auto& form = static_cast<TCounter1Dlg&>(*Dialog);
  Address = HexToWord(form.PortEdit->text());
  // With no selection (-1) the former oscillator stays.
  if (form.CB_OSC->currentIndex() >= 0) Oscillator = form.CB_OSC->currentIndex();
  AddressChanged();
  TIOInterface::setKonfigData();
}

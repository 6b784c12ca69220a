// Outputs go out as one word at the base; inputs come from base + 4 and + 5,
// inverted on the opto models, where a conducting coupler reads 0.
#include "devices/pcidigital.h"

#include "core/bauteil.h"
#include "core/sprachen.h"
#include "devices/carddlgs.h"
#include "hardware/lptinterface.h"
#include "hardware/pinedit.h"
#include "hardware/portio.h"
#include "platform/clock.h"
#include "platform/stream.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// Outputs use base and base + 1 through one word write; inputs read base + 4 and base + 5, so six
// registers cover both.
constexpr int Registers = 6;

// 8 or 16 relays; the opto and TTL outputs share the step.
class TRelPort : public TIOPort {
public:
  TRelPort(int count, const QString& name) {
    Name = name;
    for (int i = 1; i <= count; ++i)
      AddPin(*this, Tr("Relais ", "Relay ") + QString::number(i), QStringLiteral("Re%1").arg(i), 0.0L, 5.0L,
             false);
    FixLayout();
  }
  void MachEsJetzt() override {
    // One 16-bit write at the base carries the pin mask for both output bytes.
    if (UsableBase(Address, Registers)) PortOutWord(Address, GetMaskFromPins(*this));
  }
};

class TRel8Port final : public TRelPort {
public:
  TRel8Port() : TRelPort(8, Tr("8 Relais-Ausgänge", "8 Relay outputs")) {}
};

class TRel16Port : public TRelPort {
public:
  TRel16Port() : TRelPort(16, Tr("16 Relais-Ausgänge", "16 Relay outputs")) {}

protected:
  // The outputs of other kinds carry their own names.
  void Rename(const QString& name, const QString& shortName, const QString& longName) {
    Name = name;
    for (int i = 0; i < 16; ++i) {
      Pins[i]->ShortName = shortName + QString::number(i);
      Pins[i]->LongName = longName + QString::number(i);
    }
  }
};

class TTTL16OutPort final : public TRel16Port {
public:
  TTTL16OutPort() {
    Rename(Tr("16 TTL-Ausgänge", "16 TTL outputs"), QStringLiteral("DO"), QStringLiteral("DATA-OUT "));
  }
};

class TOpto16OutPort final : public TRel16Port {
public:
  TOpto16OutPort() {
    Rename(Tr("16 Opto-Ausgänge", "16 Digital outputs"), QStringLiteral("OA"), Tr("Optokanal ", "Output "));
  }
};

class TIn16Port : public TIOPort {
public:
  TIn16Port(const QString& name, const QString& shortName, const QString& longName, bool inverted)
      : inverted_(inverted) {
    Name = name;
    Direction = true;
    for (int i = 0; i < 16; ++i)
      AddPin(*this, longName + QString::number(i), shortName + QString::number(i), 0.0L, 5.0L, false);
    FixLayout();
  }
  void MachEsJetzt() override {
    if (!UsableBase(Address, Registers)) return;
    // The two bytes form one word, e.g. low 0x01 and high 0x80 give 0x8001. Inverted this becomes
    // 0x7FFE, so on opto inputs bits 1 to 14 read high.
    const uint8_t low = PortInByte(Address + 4), high = PortInByte(Address + 5);
    const uint16_t word = uint16_t(low | high << 8);
    SetPinsFromMask(*this, inverted_ ? uint16_t(~word) : word);
  }

private:
  bool inverted_;
};

class TTTL16InPort final : public TIn16Port {
public:
  TTTL16InPort()
      : TIn16Port(Tr("16 TTL-Eingänge", "16 TTL inputs"), QStringLiteral("DI"), QStringLiteral("DATA-IN "),
                  false) {}
};

class TOpto16InPort final : public TIn16Port {
public:
  TOpto16InPort()
      : TIn16Port(Tr("16 Opto-Eingänge", "16 Digital inputs"), QStringLiteral("OI"),
                  Tr("Optokanal ", "Input "), true) {}
};

QString Hex3(uint16_t value) { return QStringLiteral("%1").arg(value, 3, 16, QLatin1Char('0')).toUpper(); }

} // namespace

TPCIDigitalkarte::TPCIDigitalkarte() {
  Name = Tr("Digitale Kolter PCI-Karte", "Digital Kolter PCI card");
  BuildPorts();
  RebuildPinList(*this);
  HelpContext = 38000;
}

QString TPCIDigitalkarte::BiboName() const {
  return Tr("Kolter\rPCI-Digitalkarte", "Kolter\rPCI-digital card");
}

void TPCIDigitalkarte::BuildPorts() {
  // The flat list stays: it holds the pins as they were before a model change, for Cancel.
  Ports.clear();
  // Model 0 gives 8 relays, 1 gives 16 relays, and 2 gives 16 relays and 16 opto inputs. Model 3
  // gives TTL inputs and outputs; any other value gets opto inputs and outputs.
  switch (Model) {
  case 0:
    Ports.push_back(std::make_unique<TRel8Port>());
    break;
  case 1:
    Ports.push_back(std::make_unique<TRel16Port>());
    break;
  case 2:
    Ports.push_back(std::make_unique<TRel16Port>());
    Ports.push_back(std::make_unique<TOpto16InPort>());
    break;
  case 3:
    Ports.push_back(std::make_unique<TTTL16InPort>());
    Ports.push_back(std::make_unique<TTTL16OutPort>());
    break;
  default:
    Ports.push_back(std::make_unique<TOpto16InPort>());
    Ports.push_back(std::make_unique<TOpto16OutPort>());
    break;
  }
  // New groups work at the card's address, also after Cancel rebuilt them.
  AddressChanged();
}

int TPCIDigitalkarte::GrantPortAccess() {
  // Same span rule as the analogue cards: e.g. base 0x300 asks for 0x300 to 0x305.
  if (!UsableBase(Address, Registers)) return 0;
  return SetPortAccess(Address, uint16_t(Address + Registers - 1), true);
}

void TPCIDigitalkarte::SaveToStream(TWriter& writer) {
  writer.WriteInteger(Model);
  TIOInterface::SaveToStream(writer);
}

void TPCIDigitalkarte::LoadFromStream(TReader& reader) {
  const int64_t at = reader.Stream().Position();
  const int32_t model = reader.ReadInteger();
  // The model is checked before BuildPorts, so a bad value fails before the groups are replaced,
  // and the base data then loads into the stored model's groups.
  if (model < 0 || model >= Models)
    throw EStreamError(QStringLiteral("%1: model %2 out of range").arg(QLatin1String(ClassName())).arg(model),
                       at);
  Model = uint8_t(model);
  BuildPorts();
  TIOInterface::LoadFromStream(reader);
}

QDialog* TPCIDigitalkarte::CreateDialog() { return new TPCID_Dlg; }

void TPCIDigitalkarte::getKonfigData() {
  auto& form = static_cast<TPCID_Dlg&>(*Dialog);
  // Kept for RevertPins when the dialog is cancelled.
  SavedModel = Model;
  if (form.ModellCombo->currentIndex() != Model) form.ModellCombo->setCurrentIndex(Model);
  form.PinEdit1->SetPortliste(&Ports);
  form.PortEdit->setText(Hex3(Address));
}

int TPCIDigitalkarte::ShowDialog() {
  if (Dialog) {
    auto& form = static_cast<TPCID_Dlg&>(*Dialog);
    // A combo with no selection or the current model is ignored. Otherwise the groups are rebuilt
    // and the pin editor gets the new list.
    form.OnModelChange = [this, &form] {
      const int index = form.ModellCombo->currentIndex();
      if (index < 0 || index == Model) return;
      Model = uint8_t(index);
      BuildPorts();
      form.PinEdit1->SetPortliste(&Ports);
    };
    form.PortEdit->show();
    form.FeldTitel->setTitle(Tr("Basisadresse [HEX]", "Port address [HEX]"));
  }
  return TIOInterface::ShowDialog();
}

void TPCIDigitalkarte::RevertPins() {
  // The former groups return before the base revert restores their pins.
  if (Model != SavedModel) {
    Model = SavedModel;
    BuildPorts();
  }
  TIOInterface::RevertPins();
}

void TPCIDigitalkarte::setKonfigData() {
  // The typed hex text becomes the base; the pins are re-listed before AddressChanged spreads the
  // base to the groups.
  Address = HexToWord(static_cast<TPCID_Dlg&>(*Dialog).PortEdit->text());
  RebuildPinList(*this);
  AddressChanged();
  TIOInterface::setKonfigData();
}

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
bool Above(const TPin& pin) { return pin.Value > 2.5L; }
} // namespace

bool UsableBase(uint16_t base, int registers) { return base >= 255 && int(base) + registers - 1 <= 0xFFFF; }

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
  uint8_t data = 0;
  for (int i = 0; i < 8; ++i)
    if (Above(*Pins[i])) data |= uint8_t(1u << i);
  PortOutByte(Address, data);
  uint8_t control = PortInByte(Address + 2) & 0xF0;
  if (!Above(*Pins[8])) control |= 2;
  if (Above(*Pins[9])) control |= 4;
  if (!Above(*Pins[10])) control |= 8;
  PortOutByte(Address + 2, control);
}

// Files of older versions had a strobe pin.
void TLPTInterfaceDOutPort::LoadFromStream(TReader& reader) {
  TDOutPort::LoadFromStream(reader);
  std::erase_if(Pins, [](const auto& pin) { return pin->ShortName == QLatin1String("STR"); });
}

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
  const uint8_t status = PortInByte(Address + 1);
  for (int i = 0; i < 4; ++i)
    Pins[i]->SetValue((status >> (i + 3)) & 1 ? LogicHigh : 0.0L);
  Pins[4]->SetValue(status & 0x80 ? 0.0L : LogicHigh);
}

TLPTInterface::TLPTInterface() {
  Name = QStringLiteral("LPT-Port");
  Ports.push_back(std::make_unique<TLPTInterfaceDOutPort>());
  Ports.push_back(std::make_unique<TLPTInterfaceDInPort>());
  RebuildPinList(*this);
  InputCount = 11;
  Address = 0;
  AddressChanged();
  HelpContext = 18750;
}

int TLPTInterface::GrantPortAccess() {
  if (!UsableBase(Address, 3)) return 0;
  return SetPortAccess(Address, Address + 3, true);
}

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
  auto& form = static_cast<TLPTDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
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
  Address = HexToWord(static_cast<TLPTDlg&>(*Dialog).AddressText());
  AddressChanged();
}

void RegisterLptDevices() { RegisterDeviceClass<TLPTInterface>(); }

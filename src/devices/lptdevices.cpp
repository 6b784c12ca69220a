// Both devices talk to their hardware through the printer port's registers;
// an unset base (below 255) or one whose registers wrap past 0xFFFF touches none.
#include "devices/lptdevices.h"

#include "core/bauteil.h"
#include "core/sprachen.h"
#include "hardware/lptdlg.h"
#include "hardware/lptinterface.h"
#include "hardware/pinedit.h"
#include "hardware/portio.h"
#include "platform/stream.h"

#include <QPlainTextEdit>

namespace {

constexpr int AnalyserRegisters = 3, CsiRegisters = 4;
constexpr uint8_t StatusInput = 0x40; // a line at 0 reads as input 1

uint16_t Status(uint16_t base) { return uint16_t(base + 1); }
uint16_t Control(uint16_t base) { return uint16_t(base + 2); }

// One line for the printer ports; other bases at or above 255 give none.
QStringList PortLine(const QString& name, uint16_t base) {
  if (base == 0x378) return {name + QStringLiteral(": LPT 1")};
  if (base == 0x278) return {name + QStringLiteral(": LPT 2")};
  if (base < 255) return {name + QStringLiteral(": keine")};
  return {};
}

void FillDialog(TIOInterface& device, const QStringList& memo) {
  auto& form = static_cast<TLPTDlg&>(*device.Dialog);
  form.PinEdit1->SetPortliste(&device.Ports);
  form.Memo1->setPlainText(memo.join(QLatin1Char('\n')));
  form.SetBase(device.Address);
}

uint16_t ChosenBase(const TIOInterface& device) {
  return HexToWord(static_cast<const TLPTDlg&>(*device.Dialog).AddressText());
}

// The control register is changed by reading it first.
void ChangeControl(uint16_t base, uint8_t orMask, uint8_t andMask) {
  PortOutByte(Control(base), uint8_t((PortInByte(Control(base)) | orMask) & andMask));
}

} // namespace

// ---- ELV analyser

TELVAnalyserDOutPort::TELVAnalyserDOutPort() {
  Pins.clear();
  Name = Tr("ELV-Analyzer Digital-Ausgänge", "Digital outputs");
  for (int i = 1; i <= 12; ++i)
    AddPin(*this, Tr("Ausgang A%1", "Output A%1").arg(i), QStringLiteral("A%1").arg(i), 0.0L, 5.0L, false);
  FixLayout();
}

// Low byte into the first latch, bits 8..11 into the second, then the data lines back to 0.
void TELVAnalyserDOutPort::MachEsJetzt() {
  if (!Running || !UsableBase(Address, AnalyserRegisters)) return;
  const uint16_t mask = GetMaskFromPins(*this);
  PortOutByte(Address, uint8_t(mask));
  PortOutByte(Control(Address), 0);
  PortOutByte(Control(Address), 6);
  PortOutByte(Address, uint8_t((mask >> 8) & 0x0F));
  PortOutByte(Control(Address), 5);
  PortOutByte(Control(Address), 6);
  WaitMs(*this, 1.0);
  PortOutByte(Address, 0);
}

TELVAnalyserDInPort::TELVAnalyserDInPort() {
  Pins.clear();
  Name = Tr("ELV-Analyzer Digital-Eingänge", "Digital inputs");
  for (int i = 1; i <= 12; ++i)
    AddPin(*this, Tr("Eingang E%1", "Input E%1").arg(i), QStringLiteral("E%1").arg(i), 0.0L, 5.0L, false);
  FixLayout();
}

// E12 first, down to E1: each select code, a latch pulse, then the status line.
void TELVAnalyserDInPort::MachEsJetzt() {
  if (!Running || !UsableBase(Address, AnalyserRegisters)) return;
  static constexpr uint8_t HighSelects[4] = {0x08, 0x18, 0x28, 0x38};
  uint16_t inputs = 0;
  for (int k = 11; k >= 0; --k) {
    PortOutByte(Address, k < 8 ? uint8_t(0x80 + k) : HighSelects[k - 8]);
    PortOutByte(Control(Address), 0);
    PortOutByte(Control(Address), 6);
    WaitMs(*this, 1.0);
    const uint8_t status = PortInByte(Status(Address));
    inputs = uint16_t(inputs * 2 + ((status & StatusInput) == 0 ? 1 : 0));
    PortOutByte(Address, 0);
  }
  SetPinsFromMask(*this, inputs);
}

TELVAnalyser::TELVAnalyser() {
  Name = QStringLiteral("ELV-Analyzer");
  HelpContext = 18645;
  Ports.push_back(std::make_unique<TELVAnalyserDOutPort>());
  Ports.push_back(std::make_unique<TELVAnalyserDInPort>());
  RebuildPinList(*this);
  AddressChanged();
}

// Without access to its ports the analyser is not served: its waits pace latches that aren't driven.
void TELVAnalyser::MachEsJetzt() {
  if (!ReachableBase(Address, AnalyserRegisters)) return;
  TIOPort& port = *Ports[nextIsOutput_ ? 0 : 1];
  if (port.Busy) return;
  port.MachEsJetzt();
  nextIsOutput_ = !nextIsOutput_;
}

void TELVAnalyser::SimStop() {
  if (!Running) return;
  TIOInterface::SimStop();
  if (UsableBase(Address, AnalyserRegisters)) PortOutByte(Control(Address), 4);
}

// Outside a run the device opens for the reset, so the outputs can be cleared.
void TELVAnalyser::ResetValues() {
  const bool wasRunning = Running;
  if (!wasRunning) SimStart();
  TIOInterface::ResetValues();
  if (!wasRunning) SimStop();
}

int TELVAnalyser::GrantPortAccess() {
  if (!UsableBase(Address, AnalyserRegisters)) return 0;
  return SetPortAccess(Address, uint16_t(Address + AnalyserRegisters - 1), true);
}

void TELVAnalyser::Describe() {
  Description.clear();
  Description << PortLine(Name, Address);
}

QDialog* TELVAnalyser::CreateDialog() { return new TLPTDlg; }

void TELVAnalyser::getKonfigData() {
  FillDialog(*this, Language == 1 ? QStringList{"The ELV-Analyzer is connected", "to a LPT port and offers:",
                                                "- 12 Digital outputs", "- 12 Digital inputs"}
                                  : QStringList{"Der ELV-Analyzer wird", "über eine LPT-Schnittstelle",
                                                "angeschlossen und besitzt", "- 12 digitale Ausgänge",
                                                "- 12 digitale Eingänge"});
}

void TELVAnalyser::setKonfigData() {
  Address = ChosenBase(*this);
  TIOInterface::setKonfigData();
  AddressChanged();
}

// ---- CSI 7001

TCSI7001DOutPort::TCSI7001DOutPort() {
  Pins.clear();
  Name = Tr("CSI 7001 - Relaisaugänge", "CSI 7001 - Relay outputs");
  for (int i = 1; i <= 8; ++i)
    AddPin(*this, Tr("Relais %1", "Relay %1").arg(i), QStringLiteral("R%1").arg(i), 0.0L, 5.0L, false);
  FixLayout();
}

void TCSI7001DOutPort::MachEsJetzt() {
  if (!UsableBase(Address, CsiRegisters)) return;
  PortOutByte(Address, uint8_t(GetMaskFromPins(*this)));
}

// Files of older versions had a strobe pin.
void TCSI7001DOutPort::LoadFromStream(TReader& reader) {
  TDOutPort::LoadFromStream(reader);
  std::erase_if(Pins, [](const auto& pin) { return pin->ShortName == QLatin1String("STR"); });
}

TCSI7001DInPort::TCSI7001DInPort() {
  Pins.clear();
  Name = Tr("CSI 7001 - Optoeingänge", "CSI 7001 - Opto inputs");
  for (int i = 1; i <= 8; ++i)
    AddPin(*this, Tr("Optoeingang %1", "Input %1").arg(i), QStringLiteral("IN%1").arg(i), 0.0L, 5.0L, false);
  FixLayout();
}

// A pulse on control bit 1 loads the shift register, pulses on bit 0 clock it
// out; the first bit read is the eighth input.
void TCSI7001DInPort::MachEsJetzt() {
  if (!UsableBase(Address, CsiRegisters)) return;
  ChangeControl(Address, 2, 0xFF);
  ChangeControl(Address, 0, 0x0D);
  uint16_t inputs = 0;
  for (int k = 0; k < 8; ++k) {
    inputs = uint16_t(inputs * 2 + ((PortInByte(Status(Address)) & StatusInput) == 0 ? 1 : 0));
    ChangeControl(Address, 1, 0xFF);
    ChangeControl(Address, 0, 0x0E);
  }
  SetPinsFromMask(*this, inputs);
}

TCSI7001::TCSI7001() {
  Name = QStringLiteral("ELV-CSI 7001");
  HelpContext = 18650;
  Ports.push_back(std::make_unique<TCSI7001DOutPort>());
  Ports.push_back(std::make_unique<TCSI7001DInPort>());
  RebuildPinList(*this);
  AddressChanged();
}

int TCSI7001::GrantPortAccess() {
  if (!UsableBase(Address, CsiRegisters)) return 0;
  return SetPortAccess(Address, uint16_t(Address + CsiRegisters - 1), true);
}

void TCSI7001::Describe() {
  Description.clear();
  Description << PortLine(Name, Address);
}

QDialog* TCSI7001::CreateDialog() { return new TLPTDlg; }

void TCSI7001::getKonfigData() {
  FillDialog(*this, Language == 1 ? QStringList{"ELV - CSI 7001 Interface", "- 8 Relays",
                                                "- 8 Inputs (opto isolator)", "Connected to a LPT-Port."}
                                  : QStringList{"ELV - CSI 7001 Schaltinterface", "- 8 Relais",
                                                "- 8 potentialfreie Eingänge", "Betrieb am LPT-Port."});
}

void TCSI7001::setKonfigData() {
  Address = ChosenBase(*this);
  AddressChanged();
  TIOInterface::setKonfigData();
}

void RegisterElvLptDevices() {
  RegisterDeviceClass<TELVAnalyser>();
  RegisterDeviceClass<TCSI7001>();
}

// The shared table holds one port object per COM number; devices and their
// groups hold it too, so a device that moves on never leaves a group dangling.
// The port stays open while any device started on it still runs.
#include "hardware/serialinterface.h"

#include "core/sprachen.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/ini.h"

#include <QHash>
#include <array>

namespace {
std::array<std::shared_ptr<TCate>, ComPortCount>& Table() {
  static std::array<std::shared_ptr<TCate>, ComPortCount> table;
  return table;
}

// The started devices on each shared port object: the port closes when the last of them stops.
QHash<const TCate*, int>& Users() {
  static QHash<const TCate*, int> users;
  return users;
}
} // namespace

std::shared_ptr<TCate> GetComm(TSerialInterface& device) {
  const int n = device.ComNumber < ComPortCount ? device.ComNumber : 0;
  auto& entry = Table()[n];
  if (!entry) {
    entry = std::make_shared<TCate>();
    device.ConfigurePort();
  }
  return entry;
}

void SetComPort(TSerialInterface& device, int n) {
  if (n < 0 || n >= ComPortCount || n == device.ComNumber) return;
  auto& table = Table();
  if (!table[n]) {
    table[n] = std::make_shared<TCate>();
    device.ConfigurePort();
  }
  if (auto& old = table[device.ComNumber]) {
    table[n]->SetBaudRate(old->BaudRate());
    table[n]->SetParity(old->Parity());
    table[n]->SetDatabits(old->Databits());
    table[n]->SetStopbits(old->Stopbits());
    old.reset();
  }
  device.ComNumber = uint16_t(n);
  device.Address = uint16_t(n);
}

void ClearComPorts() {
  for (auto& entry : Table())
    entry.reset();
}

TSerialInterface::TSerialInterface() { Name = Tr("serielle Schnittstelle", "Serial interface"); }

TSerialInterface::~TSerialInterface() { ForgetStart(); }

void TSerialInterface::ConfigurePort() { GetComm(*this)->SetPort(0); }

void TSerialInterface::AddressChanged() {
  const auto comm = GetComm(*this);
  for (const auto& port : Ports)
    if (auto* serial = dynamic_cast<TSerialPort*>(port.get())) serial->Comm = comm;
}

void TSerialInterface::ResetValues() {
  AddressChanged();
  const auto comm = GetComm(*this);
  const int port = comm->Port();
  try {
    comm->SetPort(0);
    comm->SetPort(port);
  } catch (const ECommError&) {
    comm->SetPort(0);
  }
  AddressChanged();
  DropWaiting(*comm);
  TIOInterface::ResetValues();
}

void TSerialInterface::SimStart() {
  ConfigurePort();
  AddressChanged();
  const auto comm = GetComm(*this);
  try {
    comm->SetPort(ComNumber);
  } catch (const ECommError&) {
    comm->SetPort(0); // the device runs on with a closed port
  }
  ForgetStart();
  startedOn_ = comm;
  ++Users()[comm.get()];
  TIOInterface::SimStart();
}

void TSerialInterface::SimStop() {
  TIOInterface::SimStop();
  ReleasePort(false);
}

// Another device still running on the port keeps it open, with what waits in it.
void TSerialInterface::ReleasePort(bool keepOutput) {
  const auto comm = startedOn_ ? startedOn_ : GetComm(*this);
  ForgetStart();
  if (Users().contains(comm.get())) return;
  comm->PurgeIn();
  if (keepOutput)
    comm->Close(); // closing lets the output leave first
  else
    comm->PurgeOut();
  comm->SetPort(0);
}

void TSerialInterface::ForgetStart() {
  if (!startedOn_) return;
  const auto users = Users().find(startedOn_.get());
  if (users != Users().end() && --*users == 0) Users().erase(users);
  startedOn_.reset();
}

void TSerialInterface::Describe() {
  Description.clear();
  if (ComNumber < 1) {
    Description << Name + QStringLiteral(": keine");
    return;
  }
  QString line = Name + QStringLiteral(": Com ") + QString::number(ComNumber);
  // A port that could not be opened raises nothing during the run; the description says it.
  if (Running && !PortOpen()) line += Tr(" (geschlossen)", " (closed)");
  Description << line;
}

bool TSerialInterface::PortOpen() { return GetComm(*this)->IsOpen(); }

QDialog* TSerialInterface::CreateDialog() { return new TCLabDlg; }

void TSerialInterface::getKonfigData() {
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  form.ComListe->setCurrentIndex(ComNumber);
  Describe();
  form.SetMemo(Description);
}

void TSerialInterface::setKonfigData() {
  TIOInterface::setKonfigData();
  SetComPort(*this, static_cast<TCLabDlg&>(*Dialog).ComListe->currentIndex());
  RebuildPinList(*this);
  AddressChanged();
}

void TSerialInterface::WriteIni(TIniFile& ini, const QString& section) {
  ini.WriteString(section, QStringLiteral("Name"), Name);
  ini.WriteInteger(section, QStringLiteral("COM"), ComNumber);
}

void TSerialInterface::ReadIni(const TIniFile& ini, const QString& section) {
  SetComPort(*this, ini.ReadInteger(section, QStringLiteral("COM"), 0));
}

TSerialDOutPort::TSerialDOutPort() {
  Name = Tr("8-Bit Digital Ausgang", "8 bit digital output");
  for (int i = 0; i < 8; ++i)
    AddPin(*this, QStringLiteral("Bit %1").arg(i), QStringLiteral("DO%1").arg(i), 0.0L, 5.0L, false);
  FixLayout();
}

TSerialDInPort::TSerialDInPort() {
  Name = Tr("8-Bit Digital Eingang", "8 bit digital input");
  Direction = true;
  for (int i = 0; i < 8; ++i)
    AddPin(*this, QStringLiteral("Bit %1").arg(i), QStringLiteral("DI%1").arg(i), 0.0L, 5.0L, false);
  FixLayout();
}

// The supply takes "V", "C", "E" and "L" commands; it answers nothing. Every
// command is followed by a pause the supply needs to take it.
#include "devices/digi35.h"

#include "core/sprachen.h"

#include <climits>
#include <cmath>

namespace {
constexpr double CommandPause = 75.0; // ms
} // namespace

QByteArray Format3Digits(Extended v) {
  return QByteArray::number(qlonglong(Round(v * 10.0L))).rightJustified(3, '0');
}

TVoltcraft_Digi35CPUStatusPort::TVoltcraft_Digi35CPUStatusPort() {
  Name = Tr("Steuerport", "Control port");
  AddPin(*this, Tr("Ausgangsspannung", "Output voltage"), QStringLiteral("U"), 0.0L, 35.0L, false);
  AddPin(*this, Tr("Strombegrenzung", "Current control"), QStringLiteral("I"), 0.0L, 2.5L, false);
  AddPin(*this, Tr("Tastaturentriegelung", "Keyboard enable"), QStringLiteral("EN"), 0.0L, 5.0L, false);
  FixLayout();
}

void TVoltcraft_Digi35CPUStatusPort::Send(const QByteArray& command) {
  if (!Running) return; // the run was called off while the settings went out
  Comm->Write(command.constData(), int(command.size()));
  WaitMs(*this, CommandPause);
}

void TVoltcraft_Digi35CPUStatusPort::SendSettings() {
  // A value that is no number has no setting; it is tried again until it is one.
  const Extended u = Pins[0]->Value;
  if (u != LastU && !std::isnan(u)) {
    LastU = u;
    Send('V' + Format3Digits(std::clamp(u, 0.0L, 35.0L)) + "\r\n");
  }
  const Extended i = Pins[1]->Value;
  if (i != LastI && !std::isnan(i)) {
    LastI = i;
    Send('C' + Format3Digits(std::clamp(i, 0.0L, 2.5L) * 10.0L) + "\r\n");
  }
  const int32_t en = High(Pins[2]->Value);
  if (en != LastEN) {
    LastEN = en;
    Send(en ? QByteArray("E\r") : QByteArray("L\r"));
  }
}

void TVoltcraft_Digi35CPUStatusPort::MachEsJetzt() {
  if (Open()) SendSettings();
}

void TVoltcraft_Digi35CPUStatusPort::SimStart() {
  TSerialPort::SimStart();
  if (!Open()) return;
  Comm->SetRTS(false);
  Comm->SetDTR(false);
  LastU = LastI = 2147483647.0L;
  LastEN = INT_MAX;
  SendSettings();
}

void TVoltcraft_Digi35CPUStatusPort::SimStop() {
  if (Open()) Comm->Write("E\r", 2);
  TSerialPort::SimStop();
}

TVoltcraft_Digi35CPU::TVoltcraft_Digi35CPU() {
  Name = QStringLiteral("Voltcraft DIGI 35 CPU");
  HelpContext = 18815;
  Ports.push_back(std::make_unique<TVoltcraft_Digi35CPUStatusPort>());
  RebuildPinList(*this);
  AddressChanged();
}

void TVoltcraft_Digi35CPU::ConfigurePort() {
  SetLine(9600, 1, false);
  const auto comm = GetComm(*this);
  comm->BisteGDM = false;
  comm->SetFlowControl(TFlowControl::None);
}

void TVoltcraft_Digi35CPU::SimStop() {
  TIOInterface::SimStop(); // the control port sends the keyboard unlock
  ReleasePort(true);       // purging the output would drop it
}

QStringList TVoltcraft_Digi35CPU::Memo() const {
  if (Language == 1)
    return {QStringLiteral("Voltcraft DIGI 35 CPU"), QString(), QStringLiteral("Laboratory"),
            QStringLiteral("power supply")};
  return {QStringLiteral("Voltcraft DIGI 35 CPU"), QString(), QStringLiteral("Labornetzteil")};
}

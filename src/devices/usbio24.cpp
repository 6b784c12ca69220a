// The Ravar USB I/O 24 II. An input port whose reply never comes is asked
// again after its time-out, so one lost byte does not stop the polling of all
// input ports for the rest of the run.
#include "devices/usbio24.h"

#include "core/sprachen.h"
#include "devices/serialrecord.h"
#include "hardware/clabdlg.h"

namespace {

QCheckBox* const TCLabDlg::*const Boxes[3] = {&TCLabDlg::cb_AD0bis3, &TCLabDlg::cb_AD4bis7,
                                              &TCLabDlg::cb_PortC};

} // namespace

TRavar_USB_IO24_Port::TRavar_USB_IO24_Port() { Direction = true; }

void TRavar_USB_IO24_Port::BuildPorts(char letter) {
  PortLetter = letter;
  Name = QStringLiteral("Port ") + QLatin1Char(letter);
  ClearPins();
  for (int bit = 0; bit < 8; ++bit)
    AddPin(*this, QStringLiteral("Port %1; Bit %2").arg(QLatin1Char(letter)).arg(bit),
           QStringLiteral("%1%2").arg(QLatin1Char(letter)).arg(bit), 0.0L, 5.0L, false);
  FixLayout();
}

bool TRavar_USB_IO24_Port::Send(uint8_t value) {
  const uint8_t bytes[3] = {'!', uint8_t(PortLetter), value};
  return Comm && Comm->Write(bytes, 3) == 3;
}

void TRavar_USB_IO24_Port::SimStart() {
  TSerialPort::SimStart();
  Send(IsOutput() ? 0x00 : 0xFF);
}

void TRavar_USB_IO24_Port::ResetValues() {
  LastValue = 0xFFFF;
  RequestPending = false;
}

bool TRavar_USB_IO24_Port::WriteChange() {
  const uint16_t value = GetMaskFromPins(*this) & 0xFF;
  if (value == LastValue) return true;
  if (!Send(uint8_t(value))) return false;
  LastValue = value;
  return true;
}

void TRavar_USB_IO24_Port::SendRequest() {
  const uint8_t request = uint8_t(PortLetter - 'A' + 'a');
  if (Comm) Comm->Write(&request, 1);
}

TRavar_USB_IO24::TRavar_USB_IO24() {
  Name = QStringLiteral("Ravar USB I/O 24 II");
  HelpContext = 18830;
  for (const char letter : {'A', 'B', 'C'}) {
    auto port = std::make_unique<TRavar_USB_IO24_Port>();
    port->BuildPorts(letter);
    Ports.push_back(std::move(port));
  }
  RebuildPinList(*this);
}

bool TRavar_USB_IO24::Poll(TCate& comm) {
  TRavar_USB_IO24_Port& port = Port(PollPort);
  if (!port.RequestPending) {
    DropWaiting(comm); // a byte nobody asked for is no reply
    port.SendRequest();
    port.RequestPending = true;
    exchange_.Sent(comm, 1);
    return true;
  }
  if (comm.Received() < 1) {
    if (exchange_.Overdue()) port.SendRequest();
    return true;
  }
  // The last of the waiting bytes is the reply.
  const int last = DropWaiting(comm);
  if (last < 0) return true;
  SetPinsFromMask(port, uint16_t(last));
  port.RequestPending = false;
  exchange_.Answered(comm);
  return false;
}

void TRavar_USB_IO24::MachEsJetzt() {
  TCate* comm = Port(0).Comm.get();
  if (!comm || comm->Port() == 0) return;
  // A write the adapter did not take ends this step's transfer.
  for (const auto& port : Ports)
    if (auto& output = static_cast<TRavar_USB_IO24_Port&>(*port); output.IsOutput() && !output.WriteChange())
      return;
  if (exchange_.Settling(*comm)) return;
  if (!Port(PollPort).IsOutput() && Poll(*comm)) return;
  PollPort = (PollPort + 1) % 3;
}

// The groups reset before the port opens: reopening it would throw away their configuration commands.
void TRavar_USB_IO24::SimStart() {
  exchange_.Reset();
  ResetValues();
  TSerialInterface::SimStart();
}

void TRavar_USB_IO24::SaveToStream(TWriter& writer) {
  TSerialInterface::SaveToStream(writer);
  SaveComNumber(writer, *this);
  RebuildPinList(*this);
}

void TRavar_USB_IO24::LoadFromStream(TReader& reader) {
  TSerialInterface::LoadFromStream(reader);
  LoadComNumber(reader, *this);
}

void TRavar_USB_IO24::ConfigurePort() {
  TSerialInterface::ConfigurePort();
  ConfigureLine(*this, 6, TParity::None, 0); // 9600
}

void TRavar_USB_IO24::getKonfigData() {
  FillSerialDialog(*this, {"Ravar"}, {"Ravar"});
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  for (int i = 0; i < 3; ++i) {
    QCheckBox* box = form.*Boxes[i];
    const QString letter(QLatin1Char(char('A' + i)));
    box->setText(Tr("Port %1 als Ausgang", "Use Port %1 for output").arg(letter));
    box->setChecked(Port(i).IsOutput());
    box->setVisible(true);
  }
}

void TRavar_USB_IO24::setKonfigData() {
  TSerialInterface::setKonfigData();
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  for (int i = 0; i < 3; ++i)
    Port(i).Direction = !(form.*Boxes[i])->isChecked();
  RebuildPinList(*this);
}

void RegisterUsbIo24Devices() { RegisterDeviceClass<TRavar_USB_IO24>(); }

// The modem-line device; the COM number lives in the address field.
#include "hardware/comd.h"

#include "core/bauteil.h"
#include "core/sprachen.h"
#include "hardware/cate.h"
#include "hardware/clabdlg.h"
#include "hardware/pinedit.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Owns the descriptor and closes it when destroyed. The results of the ioctl calls are not
// checked.
class TTtyModemLines final : public TModemLines {
public:
  explicit TTtyModemLines(int fd) : fd_(fd) {}
  ~TTtyModemLines() override { ::close(fd_); }
  void SetLines(bool dtr, bool rts, bool brk) override {
    int bits = TIOCM_DTR;
    ioctl(fd_, dtr ? TIOCMBIS : TIOCMBIC, &bits);
    bits = TIOCM_RTS;
    ioctl(fd_, rts ? TIOCMBIS : TIOCMBIC, &bits);
    // The TXD level is expressed as a break condition on the line, not as sent data.
    ioctl(fd_, brk ? TIOCSBRK : TIOCCBRK);
  }
  uint32_t Status() override {
    int status = 0;
    // A failed query reads as every line low.
    if (ioctl(fd_, TIOCMGET, &status) != 0) return 0;
    return (status & TIOCM_CTS ? msCts : 0) | (status & TIOCM_DSR ? msDsr : 0) |
           (status & TIOCM_RNG ? msRing : 0) | (status & TIOCM_CAR ? msDcd : 0);
  }

private:
  int fd_;
};

// A function-local static exists on first use, and it stays empty until SetModemLinesOpener
// installs one.
TModemLinesOpener& Opener() {
  static TModemLinesOpener opener;
  return opener;
}

// Counts a pin as on above 2.5 V, the middle of its 0..5 V range. For example, 5 sets a line and 0
// clears it.
bool Above(const TPin& pin) { return pin.Value > 2.5L; }

} // namespace

// An installed opener replaces the device-file path entirely. Both paths return null on failure,
// and then the ports hold no lines and do nothing.
std::unique_ptr<TModemLines> OpenModemLines(int comNumber) {
  if (Opener()) return Opener()(comNumber);
  const int fd =
      ::open(ComDevicePath(comNumber).toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // A file that opens but is not a terminal cannot take the modem-line ioctls.
  if (!isatty(fd)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<TTtyModemLines>(fd);
}

// An empty opener restores the device files, because Opener() is tested for being set.
void SetModemLinesOpener(TModemLinesOpener opener) { Opener() = std::move(opener); }

TCOM_DOutPort::TCOM_DOutPort() {
  Pins.clear();
  Name = Tr("COM-Ausgänge", "COM outputs");
  // Pin order matters: MachEsJetzt passes Pins[0..2] by position as DTR, RTS and break.
  AddPin(*this, QStringLiteral("Data terminal ready"), QStringLiteral("DTR"), 0.0L, 5.0L, false);
  AddPin(*this, QStringLiteral("Ready to send"), QStringLiteral("RTS"), 0.0L, 5.0L, false);
  AddPin(*this, QStringLiteral("Transmit data"), QStringLiteral("TXD"), 0.0L, 5.0L, false);
  FixLayout();
}

void TCOM_DOutPort::MachEsJetzt() {
  // An Address of 0 means no port.
  if (Address != 0 && Lines) Lines->SetLines(Above(*Pins[0]), Above(*Pins[1]), Above(*Pins[2]));
}

TCOM_DInPort::TCOM_DInPort() {
  Pins.clear();
  Name = Tr("COM-Eingänge", "COM inputs");
  Direction = true;
  AddPin(*this, QStringLiteral("Clear to send"), QStringLiteral("CTS"), 0.0L, 5.0L, false);
  AddPin(*this, QStringLiteral("Data set ready"), QStringLiteral("DSR"), 0.0L, 5.0L, false);
  AddPin(*this, QStringLiteral("Ring indicator"), QStringLiteral("RI"), 0.0L, 5.0L, false);
  AddPin(*this, QStringLiteral("Data carrier detect"), QStringLiteral("DCD"), 0.0L, 5.0L, false);
  FixLayout();
}

void TCOM_DInPort::MachEsJetzt() {
  if (Address == 0 || !Lines) return;
  const uint32_t status = Lines->Status();
  // This follows the input pin order CTS, DSR, RI, DCD.
  const uint32_t bits[] = {msCts, msDsr, msRing, msDcd};
  for (int i = 0; i < 4; ++i)
    Pins[i]->SetValue(status & bits[i] ? LogicHigh : 0.0L);
}

TCOM_D::TCOM_D() {
  Name = QStringLiteral("COM-Port");
  Ports.push_back(std::make_unique<TCOM_DOutPort>());
  Ports.push_back(std::make_unique<TCOM_DInPort>());
  RebuildPinList(*this);
  HelpContext = 18755;
}

QString TCOM_D::BiboName() const { return QStringLiteral("COM-Port\r") + Tr("(direkt)", "(direct)"); }

// Relies on the constructor's order, with outputs at 0 and inputs at 1. The ports only borrow the
// lines, because lines_ owns them.
void TCOM_D::HandLines(TModemLines* lines) {
  static_cast<TCOM_DOutPort&>(*Ports[0]).Lines = lines;
  static_cast<TCOM_DInPort&>(*Ports[1]).Lines = lines;
}

void TCOM_D::SimStart() {
  TIOInterface::SimStart();
  lines_ = Address != 0 ? OpenModemLines(Address) : nullptr;
  HandLines(lines_.get());
}

void TCOM_D::SimStop() {
  TIOInterface::SimStop();
  // The ports drop the pointer before lines_ frees the lines, so they never hold a freed object.
  HandLines(nullptr);
  lines_.reset();
}

void TCOM_D::MachEsJetzt() {
  for (const auto& port : Ports)
    if (port->Busy) return;
  Ports[0]->MachEsJetzt();
  Ports[1]->MachEsJetzt();
}

// The reset levels reach the lines at once, with or without a run.
void TCOM_D::ResetValues() {
  if (!Running) {
    // With no run, the lines are opened just long enough to write the reset outputs once.
    SimStart();
    TIOInterface::ResetValues();
    Ports[0]->MachEsJetzt();
    SimStop();
  } else {
    // Reopening picks up a changed Address before the reset values apply.
    SimStop();
    SimStart();
    TIOInterface::ResetValues();
  }
}

void TCOM_D::LoadFromStream(TReader& reader) {
  TIOInterface::LoadFromStream(reader);
  // Older files stored the PC I/O base addresses, which are mapped here to COM1-4. Values 1..19
  // stay as COM numbers, and anything above 19 becomes 0 (no port).
  switch (Address) {
  case 0x3F8:
    Address = 1;
    break;
  case 0x2F8:
    Address = 2;
    break;
  case 0x3E8:
    Address = 3;
    break;
  case 0x2E8:
    Address = 4;
    break;
  default:
    if (Address > 19) Address = 0;
  }
  TIOPort& out = *Ports[0];
  // Files saved with only DTR and RTS get the TXD pin added at index 2, and the pin list is
  // rebuilt.
  if (out.PinCount() < 3) {
    TPin& txd = AddPin(out, QStringLiteral("TXD"), QStringLiteral("TXD"), 0.0L, 5.0L, false);
    txd.PinIndex = 2;
    txd.RawMaximum = 5;
    RebuildPinList(*this);
  }
  AddressChanged();
}

QDialog* TCOM_D::CreateDialog() { return new TCLabDlg; }

void TCOM_D::getKonfigData() {
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  // The index is clamped to the last entry, so a number beyond the list selects its end.
  form.ComListe->setCurrentIndex(std::min<int>(Address, form.ComListe->count() - 1));
  if (Language == 1)
    form.SetMemo({QStringLiteral("The COM port offers three"), QStringLiteral("digital outputs and four"),
                  QStringLiteral("digital inputs."), QStringLiteral("+/-3...+/-15 V!")});
  else
    form.SetMemo({QStringLiteral("An einem COM-Port haben Sie"), QStringLiteral("drei digitale Ausgänge und"),
                  QStringLiteral("vier digitale Eingänge zur"),
                  QStringLiteral("Verfügung. +/-3...+/-15 V!")});
}

void TCOM_D::setKonfigData() {
  Address = uint16_t(static_cast<TCLabDlg&>(*Dialog).ComListe->currentIndex());
  TIOInterface::setKonfigData();
  AddressChanged();
  // Opens the newly chosen port and applies the reset levels to it.
  ResetValues();
}

void TCOM_D::WriteIni(TIniFile& ini, const QString& section) {
  ini.WriteString(section, QStringLiteral("Name"), Name);
  ini.WriteInteger(section, QStringLiteral("COM"), Address);
}

void TCOM_D::ReadIni(const TIniFile& ini, const QString& section) {
  // Clamped to 0..19, which matches the list. A missing key gives 0, meaning no port.
  Address = uint16_t(std::clamp(ini.ReadInteger(section, QStringLiteral("COM"), 0), 0, 19));
  AddressChanged();
}

void RegisterComdDevices() { RegisterDeviceClass<TCOM_D>(); }

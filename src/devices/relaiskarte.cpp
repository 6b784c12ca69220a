// A changed relay pattern goes to "LPT1".."LPT3" through the printer-port map;
// the card needs no port access of its own.
#include "devices/relaiskarte.h"

#include "core/frontlink.h"
#include "core/sprachen.h"
#include "hardware/clabdlg.h"
#include "hardware/lptfile.h"
#include "hardware/pinedit.h"
#include "platform/ini.h"
#include "platform/stream.h"

namespace {
// The highest LPT number: Address is 0 for none or 1..3, which is also the index in the dialog's
// list.
constexpr int LastPrinterPort = 3;
}

TRelaiskarteOutPort::TRelaiskarteOutPort() {
  Pins.clear();
  Name = Tr("Relais der Relaiskarte", "Relay outputs");
  for (int i = 0; i < 8; ++i)
    AddPin(*this, Tr("Relais an D%1", "Relay at D%1").arg(i), QStringLiteral("RL%1").arg(i + 1), 0.0L, 5.0L,
           false);
  FixLayout();
}

void TRelaiskarteOutPort::MachEsJetzt() {
  // Address 0 means there is no port, so nothing is written.
  if (Address == 0) return;
  const int pattern = GetMaskFromPins(*this) & 0xFF;
  // Only a changed pattern is written; ResetValues sets lastPattern_ to -1 so that the next step
  // writes again.
  if (pattern == lastPattern_) return;
  lastPattern_ = pattern;
  WriteLptByte(Address, uint8_t(pattern));
  // Lets the user interface handle pending events after each write, unless NoMessagePump is set or
  // no handler is hooked in.
  if (!NoMessagePump && CoreHooks().ProcessMessages) CoreHooks().ProcessMessages();
}

void TRelaiskarteOutPort::ResetValues() {
  lastPattern_ = -1;
  TDOutPort::ResetValues();
}

TRelaiskarte::TRelaiskarte() {
  Name = Tr("LPT-Relaiskarte", "Relay card (LPT)");
  Ports.push_back(std::make_unique<TRelaiskarteOutPort>());
  RebuildPinList(*this);
  InputCount = 8;
  HelpContext = 18600;
}

QString TRelaiskarte::BiboName() const { return Tr("Relaiskarte\ran LPT", "Relay card\r(parallel)"); }

QString TRelaiskarte::Beschriftung() const { return Tr("Relaiskarte an LPT", "Relay card (LPT)"); }

void TRelaiskarte::LoadFromStream(TReader& reader) {
  // The position before the record is kept so that the range error points at the start of the
  // record.
  const int64_t at = reader.Stream().Position();
  TIOInterface::LoadFromStream(reader);
  // The port number names a device file; anything else would be a path of its own.
  if (Address > LastPrinterPort)
    throw EStreamError(QStringLiteral("%1: printer port number %2 out of range 0..%3")
                           .arg(QLatin1String(ClassName()))
                           .arg(Address)
                           .arg(LastPrinterPort),
                       at);
  AddressChanged();
}

void TRelaiskarte::Describe() {
  Description.clear();
  Description << Name + QStringLiteral(": ") +
                     (Address == 0 ? QStringLiteral("keine") : QStringLiteral("LPT %1").arg(Address));
}

QDialog* TRelaiskarte::CreateDialog() { return new TCLabDlg; }

int TRelaiskarte::ShowDialog() {
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  // The selection survives the refill: the index read before clear is set again afterwards.
  const int selected = form.ComListe->currentIndex();
  form.ComListe->clear();
  form.ComListe->addItem(Tr("KEIN", "NONE"));
  for (int n = 1; n <= LastPrinterPort; ++n)
    form.ComListe->addItem(QStringLiteral("LPT%1").arg(n));
  form.ComListe->setCurrentIndex(selected);
  return TIOInterface::ShowDialog();
}

void TRelaiskarte::getKonfigData() {
  auto& form = static_cast<TCLabDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  // Index 0 is the "none" entry, and 1..3 are LPT1..LPT3.
  form.ComListe->setCurrentIndex(Address);
  if (Language == 1)
    form.SetMemo({QStringLiteral("The relay card is connected "), QStringLiteral("to a LPT port.")});
  else
    form.SetMemo({QStringLiteral("Die Conrad-Relaiskarte wird "),
                  QStringLiteral("wie ein Drucker über einen"), QStringLiteral("LPT-Port angesprochen. "),
                  QString(), QString(), QStringLiteral("Klicken Sie auf ERWEITERT"),
                  QStringLiteral("um Informationen zu den Relais"),
                  QStringLiteral("zu erhalten oder einzugeben.")});
}

void TRelaiskarte::setKonfigData() {
  Address =
      uint16_t(std::clamp(static_cast<TCLabDlg&>(*Dialog).ComListe->currentIndex(), 0, LastPrinterPort));
  TIOInterface::setKonfigData();
  AddressChanged();
}

void TRelaiskarte::WriteIni(TIniFile& ini, const QString& section) {
  ini.WriteString(section, QStringLiteral("Name"), Name);
  ini.WriteInteger(section, QStringLiteral("LPT"), Address);
}

void TRelaiskarte::ReadIni(const TIniFile& ini, const QString& section) {
  const int port = ini.ReadInteger(section, QStringLiteral("LPT"), 0);
  // An out-of-range number such as 5 becomes 0 here, while LoadFromStream rejects the same value
  // with an error.
  Address = uint16_t(port >= 0 && port <= LastPrinterPort ? port : 0);
  AddressChanged();
}

void RegisterRelaiskarteDevices() { RegisterDeviceClass<TRelaiskarte>(); }

// Relay cards answer nothing the program reads, so a card's frame goes out
// only when its pattern changed; the cascade needs a pause after each frame.
#include "devices/serrelais.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"
#include "platform/pascal.h"
#include "platform/stream.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {
constexpr int RelayBaudIndex = 8; // 19200
} // namespace

// ---- one card

TSerRelaisOutPort::TSerRelaisOutPort(int card) : Card(uint8_t(card)) {
  // Each card's eight pins run 0..5 and are short-named by card and relay, so relay 5 of card 2 is
  // "2K5".
  Name = Tr("Relaiskarte ", "Relay card ") + QString::number(card);
  for (int k = 1; k <= 8; ++k)
    AddPin(*this, Tr("Relais ", "Relay ") + QString::number(k),
           QString::number(card) + QLatin1Char('K') + QString::number(k), 0.0L, 5.0L, false);
  FixLayout();
}

void TSerRelaisOutPort::MachEsJetzt() {
  // A closed port sends nothing and leaves LastSent unchanged, so the pattern goes out once the
  // port is open.
  if (!Comm || !Comm->IsOpen()) return;
  // The eight relays are the low byte of the pin mask.
  const uint8_t pattern = uint8_t(GetMaskFromPins(*this) & 0xFF);
  // LastSent starts at 0, so an all-off pattern is not sent until some relay has been on.
  if (pattern == LastSent) return;
  Comm->SetBaudRate(RelayBaudIndex);
  // The fourth byte is the XOR of the other three: card 2 with pattern 0x05 gives 03 02 05 04.
  const uint8_t frame[4] = {0x03, Card, pattern, uint8_t(0x03 ^ Card ^ pattern)};
  Comm->Write(frame, 4);
  LastSent = pattern;
  // The cards pass the frame down the cascade before they take the next one.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// ---- the device

TSerRelais::TSerRelais() {
  Name = Tr("serielle Relaiskarten", "Relay cards (COM)");
  HelpContext = 18610;
  SetKartenAnz(1);
}

QString TSerRelais::BiboName() const { return Tr("Relaiskarte\rseriell (CONRAD)", "Relay card\r(serial)"); }

QString TSerRelais::Beschriftung() const { return Tr("Relaiskarte an COM", "Relay card (COM)"); }

void TSerRelais::SetKartenAnz(int n) {
  kartenAnz_ = std::clamp(n, 1, MaxCards);
  // The ports are made afresh, so every card's LastSent is 0 again.
  ClearPorts();
  for (int card = 1; card <= kartenAnz_; ++card)
    Ports.push_back(std::make_unique<TSerRelaisOutPort>(card));
  // Eight pins per card, e.g. three cards give 24.
  InputCount = kartenAnz_ * 8;
  RebuildPinList(*this);
  AddressChanged();
}

void TSerRelais::ConfigurePort() {
  TSerialInterface::ConfigurePort();
  TCate& comm = *GetComm(*this);
  comm.SetBaudRate(RelayBaudIndex);
  comm.SetDatabits(8);
  comm.Multimeter = false;
  comm.BisteGDM = false;
  comm.SetParity(TParity::None);
  comm.SetStopbits(0);
}

void TSerRelais::SimStart() {
  TSerialInterface::SimStart();
  // Written once at each simulation start, after the base start.
  static constexpr uint8_t setup[4] = {0x01, 0x01, 0x00, 0x00};
  GetComm(*this)->Write(setup, 4);
}

QDialog* TSerRelais::CreateDialog() { return new TsRelDlg; }

void TSerRelais::getKonfigData() {
  auto& form = static_cast<TsRelDlg&>(*Dialog);
  form.PinEdit1->SetPortliste(&Ports);
  form.ComListe->setCurrentIndex(ComNumber);
  // Kept so RevertPins can go back to the count the dialog opened with.
  savedAnz_ = kartenAnz_;
  {
    // Blocked so that showing the current count does not fire valueChanged and rebuild the cards.
    const QSignalBlocker quiet(form.AnzahlSpin);
    form.AnzahlSpin->setValue(kartenAnz_);
  }
  // Each count chosen in the dialog rebuilds the cards at once and points the pin editor at the
  // new groups.
  form.OnCount = [this, &form](int n) {
    SetKartenAnz(n);
    form.PinEdit1->SetPortliste(&Ports);
  };
}

void TSerRelais::setKonfigData() {
  TIOPort::setKonfigData();
  SetComPort(*this, static_cast<TsRelDlg&>(*Dialog).ComListe->currentIndex());
  RebuildPinList(*this);
  AddressChanged();
}

void TSerRelais::RevertPins() {
  // The count goes back first, so the base revert acts on as many ports as when the dialog opened.
  SetKartenAnz(savedAnz_);
  TSerialInterface::RevertPins();
  AddressChanged();
}

void TSerRelais::SaveToStream(TWriter& writer) {
  // The count leads the record because LoadFromStream must build the cards before the base record
  // is read into them.
  writer.WriteInteger(kartenAnz_);
  TSerialInterface::SaveToStream(writer);
  writer.WriteInteger(ComNumber);
}

void TSerRelais::LoadFromStream(TReader& reader) {
  SetKartenAnz(reader.ReadInteger());
  TSerialInterface::LoadFromStream(reader);
  // The COM number comes after the base record, in the order SaveToStream writes it.
  SetComPort(*this, reader.ReadInteger());
  AddressChanged();
}

// ---- the dialog

TsRelDlg::TsRelDlg(QWidget* parent) : TDeviceDlg("TsRelDlg", parent) {
  FeldTitel = InColumn(new QGroupBox(QStringLiteral("Anschluß"), this), 8, 60);
  ComListe = new QComboBox(FeldTitel);
  ComListe->setObjectName(QStringLiteral("ComListe"));
  ComListe->setGeometry(10, 24, 100, 24);
  FillComList(*ComListe, 9);
  InColumn(new QLabel(Tr("Anzahl der Relaiskarten:", "Number of relay cards:"), this), 76, 18);
  AnzahlSpin = new QSpinBox(this);
  AnzahlSpin->setObjectName(QStringLiteral("AnzahlSpin"));
  // The same range that SetKartenAnz clamps to.
  AnzahlSpin->setRange(1, TSerRelais::MaxCards);
  AnzahlSpin->setGeometry(8, 96, 80, 24);
  // The four radio buttons stay hidden but, like the spin box, pass a click on to OnCount.
  for (int n = 1; n <= 4; ++n) {
    const QString count = QStringLiteral("&%1 ").arg(n);
    Karten[n - 1] = new QRadioButton(
        count + (n == 1 ? Tr("Relaiskarte", "Relay card") : Tr("Relaiskarten", "Relay cards")), this);
    Karten[n - 1]->setGeometry(100, 76 + 18 * n, 90, 18);
    Karten[n - 1]->hide();
    connect(Karten[n - 1], &QRadioButton::clicked, this, [this, n] {
      if (OnCount) OnCount(n);
    });
  }
  connect(AnzahlSpin, &QSpinBox::valueChanged, this, [this](int n) {
    if (OnCount) OnCount(n);
  });
  OptionsBtn = InColumn(AddOptionsBtn(Tr("&erweitert >>>", "&Pin information >>>"), this), 128, 24);
  auto* memo = AddMemo(160, 60);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setPlainText(
      Tr("Sie können mehrere serielle\nRelaiskarten (Conrad) an EINER\nseriellen Schnittstelle betreiben.",
         "Several serial relay cards\nmay be connected to a single\nCOM port. (CONRAD)"));
  QPushButton *cancel, *ok;
  AddButtons(300, cancel, ok);
  FinishProportional(1.75);
}

void RegisterSerRelaisDevices() { RegisterDeviceClass<TSerRelais>(); }

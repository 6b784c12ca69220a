// Conrad relay cards on a COM port: up to 60 cascaded cards of eight relays,
// one group per card; a changed relay pattern goes out as a four-byte frame.
#pragma once

#include "hardware/devicedlg.h"
#include "hardware/serialinterface.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TSerRelaisOutPort final : public TSerialPort {
public:
  explicit TSerRelaisOutPort(int card);
  void MachEsJetzt() override;

  uint8_t Card;         // the card's place in the cascade, 1..60
  uint8_t LastSent = 0; // pattern of the last frame sent
};

class TSerRelais final : public TSerialInterface {
public:
  static constexpr int MaxCards = 60;

  TSerRelais();
  const char* ClassName() const override { return "TSerRelais"; }
  QString Praefix() const override { return QStringLiteral("SREL"); }
  QString BiboName() const override;
  QString Beschriftung() const override;

  int KartenAnz() const { return kartenAnz_; }
  // Clamped to 1..60; makes the cards' groups afresh.
  void SetKartenAnz(int n);
  void ConfigurePort() override;
  void SimStart() override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
  void RevertPins() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;

private:
  int kartenAnz_ = 0;
  int savedAnz_ = 1; // the count when the dialog opened
};

class TsRelDlg final : public TDeviceDlg {
public:
  explicit TsRelDlg(QWidget* parent = nullptr);

  QGroupBox* FeldTitel;
  QComboBox* ComListe;
  QSpinBox* AnzahlSpin;
  QRadioButton* Karten[4]; // hidden choices of one to four cards
  QPushButton* OptionsBtn;
  std::function<void(int)> OnCount; // the device's answer to a new card count
};

void RegisterSerRelaisDevices();

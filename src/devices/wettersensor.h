// A receiver of the ELV weather-station radio sensors on a COM port: it
// forwards every sensor telegram as an 8-byte frame; the device picks the
// frames of the one sensor chosen and shows its values on pins that follow the
// sensor type.
#pragma once

#include "hardware/devicedlg.h"
#include "hardware/serialinterface.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The frame being received on one COM port: every weather-sensor device on that
// port fills and reads the same window, devices on other ports have their own.
struct TFrameWindow {
  uint8_t Bytes[9] = {}; // 1..8
  int Index = 1;
  bool Complete = false;

  void Reset() { *this = TFrameWindow(); }
  // One received byte; 0x02 starts a frame, 0x03 in place 8 ends it.
  void Take(uint8_t byte);
};

// The window of COM number n (0..19).
TFrameWindow& FrameWindow(int com);

class TWettersensorInPort final : public TSerialPort {
public:
  TWettersensorInPort();
  void MachEsJetzt() override;
  // Sets the pins from the window when it holds a complete frame of this sensor.
  void Decode();

  uint8_t SensorCode = 1; // type code plus address 0..7; 255 for the remote control
  TFrameWindow* Window = &FrameWindow(0);
};

class TWettersensor final : public TSerialInterface {
public:
  TWettersensor();
  const char* ClassName() const override { return "TWettersensor"; }
  QString Praefix() const override { return QStringLiteral("W-"); }
  QString BiboName() const override;
  QString Beschriftung() const override { return QStringLiteral("W"); }

  uint8_t SensorCode() const { return Port().SensorCode; }
  // Gives the group the caption and pins of the code's type; an unchanged code keeps them.
  void BuildSensorPins(uint8_t code);
  void ConfigurePort() override;
  void AddressChanged() override;
  void SimStart() override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
  void RevertPins() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;

private:
  TWettersensorInPort& Port() const { return static_cast<TWettersensorInPort&>(*Ports[0]); }
  void ApplySensorType();

  uint8_t savedCode_ = 0; // the code when the dialog opened
};

class TWetterDlg final : public TDeviceDlg {
public:
  explicit TWetterDlg(QWidget* parent = nullptr);
  // Shows the code's type, address and identifier.
  void ShowCode(uint8_t code);
  // The code of the chosen type and address.
  uint8_t ChosenCode() const;

  QGroupBox* FeldTitel;
  QComboBox *ComListe, *SensorCombo, *AdresseCombo;
  QLabel* AdresseLabel;
  QPushButton* OptionsBtn;
  std::function<void()> OnSensor; // the device's answer to a new type or address
};

void RegisterWettersensorDevices();

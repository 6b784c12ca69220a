// The joystick as a device: three axes and four buttons, polled every 25 ms
// through the Linux joystick API (or a fake source in tests).
#pragma once

#include "hardware/iointerface.h"

#include <memory>

class QComboBox;

struct TJoyPos {
  uint16_t X = 32768, Y = 32768, Z = 32768; // 0..65535
  uint32_t Buttons = 0;                     // bit 0 is button 1
};

class TJoystickSource {
public:
  virtual ~TJoystickSource() = default;
  virtual int Count() = 0;
  // The state of joystick index (0-based); false when it can't be read.
  virtual bool GetPos(int index, TJoyPos& pos) = 0;
};

// The process-wide source: the /dev/input/js* devices unless a test installed another.
TJoystickSource& JoystickSource();
void SetJoystickSource(TJoystickSource* source); // nullptr restores the system's

class TJoystickPort : public TIOPort {
public:
  void SimStart() override;
  void MachEsJetzt() override;

protected:
  virtual void Take(const TJoyPos& pos) = 0;

private:
  bool absent_ = true;
  int64_t lastPoll_ = 0;
};

class TJoystickAInPort final : public TJoystickPort {
public:
  TJoystickAInPort();

protected:
  void Take(const TJoyPos& pos) override;
};

class TJoystickDInPort final : public TJoystickPort {
public:
  TJoystickDInPort();

protected:
  void Take(const TJoyPos& pos) override;
};

class TJoystick final : public TIOInterface {
public:
  TJoystick();
  const char* ClassName() const override { return "TJoystick"; }
  QString Praefix() const override { return QStringLiteral("JS"); }
  QString BiboName() const override { return QStringLiteral("Joystick"); }
  QString Beschriftung() const override { return QStringLiteral("Joystick"); }
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
  void WriteIni(TIniFile& ini, const QString& section) override;
  void ReadIni(const TIniFile& ini, const QString& section) override;
};

// "None" and one "Joystick #n" entry per stick that answers; an entry's index is its stick number.
void FillJoystickList(QComboBox& list);

void RegisterJoystickDevices();

// The base of every device on a COM port: its COM number, the shared port object
// of that number (one per number, shared by every device on it) and its groups.
#pragma once

#include "hardware/cate.h"
#include "hardware/iointerface.h"

#include <memory>

constexpr int ComPortCount = 20; // index = COM number, 0 = none

class TSerialPort : public TIOPort {
public:
  std::shared_ptr<TCate> Comm; // the device's shared port object
};

class TSerialInterface : public TIOInterface {
public:
  TSerialInterface();
  ~TSerialInterface() override;
  const char* ClassName() const override { return "TSerialInterface"; }

  void ResetValues() override;
  void SimStart() override;
  void SimStop() override;
  void Describe() override;
  void AddressChanged() override;
  QDialog* CreateDialog() override;
  void getKonfigData() override;
  void setKonfigData() override;
  void WriteIni(TIniFile& ini, const QString& section) override;
  void ReadIni(const TIniFile& ini, const QString& section) override;
  // Sets the line settings of the shared port object; the base closes it.
  virtual void ConfigurePort();
  // Whether the port the device talks through is open: the shared one, unless the device has its own.
  virtual bool PortOpen();

  uint16_t ComNumber = 0;

protected:
  // Lets go of the port the device started on; the last started device on it
  // empties its input and closes it, dropping the unsent output unless `keepOutput`.
  void ReleasePort(bool keepOutput);

private:
  void ForgetStart();
  std::shared_ptr<TCate> startedOn_; // the shared port object while the device runs on it
};

class TSerialDOutPort : public TSerialPort {
public:
  TSerialDOutPort();
};

class TSerialDInPort : public TSerialPort {
public:
  TSerialDInPort();
};

// The shared port object of the device's COM number, made (and configured by the device) on first use.
std::shared_ptr<TCate> GetComm(TSerialInterface& device);
// Moves the device to COM number n (0..19), taking the line settings along.
void SetComPort(TSerialInterface& device, int n);
// Empties the shared table; objects still held by devices live on until released.
void ClearComPorts();

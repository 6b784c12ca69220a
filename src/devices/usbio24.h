// The Ravar USB I/O 24 II: a virtual COM port with three 8-bit ports A, B and
// C, each a whole input or output. Outputs are written when they change; the
// inputs are asked for one at a time with a one-letter request.
#pragma once

#include "devices/retriedrequest.h"
#include "hardware/serialinterface.h"

class TRavar_USB_IO24_Port final : public TSerialPort {
public:
  TRavar_USB_IO24_Port();
  // Names the port after its letter and makes its eight pins anew.
  void BuildPorts(char letter);
  bool IsOutput() const { return !Direction; }
  void SimStart() override;
  void ResetValues() override;
  // Writes the outputs when they changed; false when a change did not go out
  // (the adapter took nothing in its time-out): it is written again later.
  bool WriteChange();
  void SendRequest();

  char PortLetter = 'A';
  uint16_t LastValue = 0xFFFF; // none written yet
  bool RequestPending = false;

private:
  bool Send(uint8_t value);
};

class TRavar_USB_IO24 final : public TSerialInterface {
public:
  TRavar_USB_IO24();
  const char* ClassName() const override { return "TRavar_USB_IO24"; }
  QString Praefix() const override { return QStringLiteral("USB-IO"); }
  QString BiboName() const override { return QStringLiteral("Ravar\rUSB I/O 24 II"); }
  QString Beschriftung() const override { return QStringLiteral("Ravar USB I/O 24 II"); }
  void MachEsJetzt() override;
  void SimStart() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  void ConfigurePort() override;
  void getKonfigData() override;
  void setKonfigData() override;

  int32_t PollPort = 0;

private:
  TRavar_USB_IO24_Port& Port(int index) const { return static_cast<TRavar_USB_IO24_Port&>(*Ports[index]); }
  // Asks the input port PollPort for its value; true while its reply is still awaited.
  bool Poll(TCate& comm);
  TRetriedRequest exchange_;
};

void RegisterUsbIo24Devices();

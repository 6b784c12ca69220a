// The Kolter VModul family: relay, input and A/D boards whose shift registers
// are clocked through the modem lines of a COM port of the device's own (RTS
// selects, DTR carries the data, break or a 0x00 character clocks, CTS answers).
#pragma once

#include "platform/clock.h"

#include "hardware/cate.h"
#include "hardware/devicedlg.h"
#include "hardware/iointerface.h"

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

// One transfer through the modem lines of an open port, waiting in the group.
// Every transfer ends at the first bit after the port closed (an adapter
// pulled out) or a clock character was not taken (an adapter stalled), so no
// step waits on a port that is gone or stuck.
class TShiftLine {
public:
  using TClockPulse = std::function<void(TShiftLine&)>;

  TShiftLine(TCate& comm, TIOPort& group) : comm_(comm), group_(group) {}
  // The port is open and took every clock character so far.
  bool Going() const { return comm_.IsOpen() && !stalled_; }
  void Wait(double ms) { WaitMs(group_, ms); }
  TCate& Comm() { return comm_; }

  // Break off, on, held for `ms`, off: the clock of the RS232 boards and the minis.
  void BreakPulse(double ms);
  // One 0x00 character: the clock of the USB boards. One the port does not take ends the transfer.
  void CharPulse();
  // RTS on and `select` ms; bits 0..count-1 of the word least significant first,
  // each as DTR, `data` ms and a clock; RTS off and `deselect` ms. False when the transfer ended early.
  bool ShiftOut(uint16_t word, int count, double select, double data, double deselect,
                const TClockPulse& clock);
  // `count` bits from CTS, least significant first, a clock after each; a bit
  // is one when CTS equals `ctsForOne`. None when the transfer ended early.
  std::optional<uint16_t> ShiftIn(int count, bool ctsForOne, const TClockPulse& clock);
  // The boards' wake-up: all lines low, then eight select pulses. A negative wait is a plain one.
  void StartUp(double sign);

private:
  TCate& comm_;
  TIOPort& group_;
  bool stalled_ = false;
};

class TVModulOutPort : public TDOutPort {
public:
  TVModulOutPort();
  void MachEsJetzt() override;
  void SimStart() override;
  // False when the transfer ended early; the mask is shifted again later.
  virtual bool SetRelais(uint16_t mask);

  std::shared_ptr<TCate> Handle; // the device's own port
  uint16_t LastMask = 1;
};

class TVModulInPort : public TDInPort {
public:
  TVModulInPort();
  void MachEsJetzt() override;
  void SimStart() override;

  std::shared_ptr<TCate> Handle; // the device's own port
  int64_t LastTick = 0;

protected:
  virtual bool Due(int64_t elapsed) const { return elapsed > 10; }
  virtual std::optional<uint16_t> ReadInputs(TShiftLine& line);
};

class TVModulUSBOutPort : public TVModulOutPort {
public:
  using TVModulOutPort::TVModulOutPort;
  bool SetRelais(uint16_t mask) override;
};

class TVModulUSBInPort : public TVModulInPort {
public:
  using TVModulInPort::TVModulInPort;

protected:
  bool Due(int64_t elapsed) const override { return elapsed > 15; }
  std::optional<uint16_t> ReadInputs(TShiftLine& line) override;
};

class TxcomUSBOutPort final : public TVModulUSBOutPort {
public:
  TxcomUSBOutPort();
};

// What the RS232 and USB boards share: the own port on the COM number in Address.
class TVModulDevice : public TIOInterface {
public:
  TVModulDevice();
  void MachEsJetzt() override;
  void SimStart() override;
  void SimStop() override;
  void Describe() override;
  void LoadFromStream(TReader& reader) override;
  void getKonfigData() override;
  void WriteIni(TIniFile& ini, const QString& section) override;
  void ReadIni(const TIniFile& ini, const QString& section) override;

  std::shared_ptr<TCate> Handle = std::make_shared<TCate>();

protected:
  // The USB adapters' line: 256000 baud, 7 data bits, no parity, one stop bit.
  void SetUsbLine();
  TShiftLine Line() { return TShiftLine(*Handle, *Ports.front()); }
};

class TVModul : public TVModulDevice {
public:
  TVModul();
  const char* ClassName() const override { return "TVModul"; }
  QString Praefix() const override;
  QString BiboName() const override;
  QString Beschriftung() const override;
  void ResetValues() override;
  void setKonfigData() override;
  void getKonfigData() override;
  QDialog* CreateDialog() override;

protected:
  TVModul(std::unique_ptr<TVModulOutPort> out, std::unique_ptr<TVModulInPort> in);
};

class TVModulUSB : public TVModul {
public:
  TVModulUSB();
  const char* ClassName() const override { return "TVModulUSB"; }
  QString Praefix() const override;
  QString BiboName() const override;
  QString Beschriftung() const override;
  void SimStart() override;

protected:
  using TVModul::TVModul;
};

class TxcomUSB final : public TVModulUSB {
public:
  TxcomUSB();
  const char* ClassName() const override { return "TxcomUSB"; }
  QString Praefix() const override;
  QString BiboName() const override;
  QString Beschriftung() const override;
  void getKonfigData() override;
};

// Raw 0..65535 over the range the board's jumpers select.
class TVModulADAInPort : public TAInPort {
public:
  TVModulADAInPort();
  void MachEsJetzt() override;
  void SimStart() override;
  void SetRange(int range);

  std::shared_ptr<TCate> Handle; // the device's own port
  bool Requested = false;
  uint8_t Channel = 0;
  int64_t LastTick = 0;

protected:
  virtual void ClockPulse(TShiftLine& line) { line.BreakPulse(1.0); }
  virtual bool CtsForOne() const { return true; }

private:
  void KanalAnfordern(TShiftLine& line);
  void Receive(TShiftLine& line);
};

class TVModulADUSBAInPort : public TVModulADAInPort {
public:
  using TVModulADAInPort::TVModulADAInPort;

protected:
  void ClockPulse(TShiftLine& line) override;
  bool CtsForOne() const override { return false; }
};

constexpr int VModulRangeCount = 6;

class TVModulAD : public TVModulDevice {
public:
  TVModulAD();
  const char* ClassName() const override { return "TVModulAD"; }
  QString Praefix() const override;
  QString BiboName() const override;
  QString Beschriftung() const override;
  void SimStart() override;
  void setKonfigData() override;
  void getKonfigData() override;
  int ShowDialog() override;
  void RevertPins() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  QDialog* CreateDialog() override;
  // Takes the range for the analogue group when it differs from the current one.
  void ChooseRange(int range);

  uint8_t Range = 0, SavedRange = 0;

protected:
  explicit TVModulAD(std::unique_ptr<TVModulADAInPort> port);
  TVModulADAInPort& Analog() const { return static_cast<TVModulADAInPort&>(*Ports.front()); }
};

class TVModulADUSB : public TVModulAD {
public:
  TVModulADUSB();
  const char* ClassName() const override { return "TVModulADUSB"; }
  QString Praefix() const override;
  QString BiboName() const override;
  QString Beschriftung() const override;
  void SimStart() override;

protected:
  using TVModulAD::TVModulAD;
};

class TVModulAD_Dlg final : public TDeviceDlg {
public:
  explicit TVModulAD_Dlg(QWidget* parent = nullptr);

  QGroupBox *FeldTitel, *GroupBox1;
  QComboBox *ComListe, *Spannungscombo;
  QPlainTextEdit* Memo1;
  QPushButton *OptionsBtn, *OKBtn, *CancelBtn;
  std::function<void(int)> OnRange; // a new range index was chosen
};

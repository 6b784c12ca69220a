// The Kolter mini USB modules: one small shift register each behind a virtual
// COM port, clocked through its modem lines. One register moves per step.
#pragma once

#include "devices/vmodul.h"
#include "hardware/serialinterface.h"

// Base of the mini modules. Each step serves at most one group, in turn, and none while any group
// is busy.
class TKolterUSBInterface : public TSerialInterface {
public:
  TKolterUSBInterface();
  const char* ClassName() const override { return "TKolterUSBInterface"; }
  void ConfigurePort() override;
  void SimStart() override;
  void MachEsJetzt() override;
  void getKonfigData() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  // The modules' wake-up sequence on the lines.
  void ResetDevice();

  int32_t NextPort = 0; // the group served in the last step

protected:
  // Ports built, pin list, inputs and address: the end of every module's construction.
  void Finish(int inputs);
};

class TKolterUSBPort : public TSerialPort {
public:
  TKolterUSBPort();
  // Bits 0..lastBit of the word into the selected register; false when the port closed.
  bool ShiftOut(uint16_t word, int lastBit);
  // Bits 0..lastBit of the register; none when the port closed.
  std::optional<uint16_t> ShiftIn(int lastBit);

  // The word last shifted out by a word output. It is compared in each step to skip unchanged
  // words, and set to 65535 at start when resending.
  uint16_t LastWord = 0;

protected:
  // Both a Comm object and an open port are needed; every shift checks this first.
  bool Open() const { return Comm && Comm->IsOpen(); }
};

// Outputs that go out as one word when it changed.
class TKolterWordOutPort : public TKolterUSBPort {
public:
  void MachEsJetzt() override;
  void SimStart() override;

protected:
  TKolterWordOutPort(int lastBit, bool resendAtStart);
  // Built anew in each step from the pins and compared with LastWord before anything is shifted.
  virtual uint16_t Word() = 0;

private:
  // Highest bit shifted, so lastBit + 1 bits move per word.
  int lastBit_;
  // When true, SimStart sets LastWord to 65535, so the first word after a start is sent even if it
  // matches the previous run's, unless it is 65535.
  bool resendAtStart_;
};

// Inputs read as one word every turn.
class TKolterBitsInPort : public TKolterUSBPort {
public:
  void MachEsJetzt() override;

protected:
  explicit TKolterBitsInPort(int lastBit) : lastBit_(lastBit) {}

private:
  // Highest bit read, so lastBit + 1 bits fill the pins.
  int lastBit_;
};

// Reads a 32-bit count as two 16-bit halves and puts it on its single pin.
class TMini_CounterInPort final : public TKolterUSBPort {
public:
  TMini_CounterInPort();
  void MachEsJetzt() override;
};

// Sends a reset sequence on each falling edge of its pin.
class TMini_CounterOutPort final : public TKolterUSBPort {
public:
  TMini_CounterOutPort();
  void MachEsJetzt() override;
  void SimStart() override;

private:
  // Whether the pin was above 2.5 in the last step, kept to find the falling edge.
  bool high_ = false;
};

// A single -10..10 pin sent as an inverted 16-bit raw value, only when it changed, and not forced
// at start.
class TMini_DACOutPort final : public TKolterWordOutPort {
public:
  TMini_DACOutPort();

protected:
  uint16_t Word() override;
};

// Two relay pins, each sent as a bit when above 2.5.
class TMini_IOOutPort final : public TKolterWordOutPort {
public:
  TMini_IOOutPort();

protected:
  uint16_t Word() override;
};

class TMini_IOInPort final : public TKolterBitsInPort {
public:
  TMini_IOInPort();
};

class TMini_ProtoOutPort final : public TKolterWordOutPort {
public:
  TMini_ProtoOutPort();

protected:
  // The word comes from GetMaskFromPins rather than the 2.5 threshold used by the relay and opto
  // outputs.
  uint16_t Word() override { return GetMaskFromPins(*this); }
};

class TMini_ProtoInPort final : public TKolterBitsInPort {
public:
  TMini_ProtoInPort();
};

// Four pins, each sent as a bit when above 2.5.
class TOpto4OutOutPort final : public TKolterWordOutPort {
public:
  TOpto4OutOutPort();

protected:
  uint16_t Word() override;
};

// Four inputs read as bits 0..3.
class TOpto4InInPort final : public TKolterBitsInPort {
public:
  TOpto4InInPort();
};

class TMini_Counter final : public TKolterUSBInterface {
public:
  TMini_Counter();
  const char* ClassName() const override { return "TMini_Counter"; }
  QString Praefix() const override { return QStringLiteral("CNT"); }
  QString BiboName() const override { return QStringLiteral("Kolter mini\rUSB-Counter "); }
  QString Beschriftung() const override { return QStringLiteral("CNT"); }
};

class TMini_DAC final : public TKolterUSBInterface {
public:
  TMini_DAC();
  const char* ClassName() const override { return "TMini_DAC"; }
  QString Praefix() const override { return QStringLiteral("DAC"); }
  QString BiboName() const override { return QStringLiteral("Kolter mini\rVModul-D/A-USB"); }
  QString Beschriftung() const override { return QStringLiteral("DAC"); }
};

class TMini_IO final : public TKolterUSBInterface {
public:
  TMini_IO();
  const char* ClassName() const override { return "TMini_IO"; }
  QString Praefix() const override { return QStringLiteral("I/O"); }
  QString BiboName() const override { return QStringLiteral("Kolter mini\rVModul-I/O-USB"); }
  QString Beschriftung() const override { return QStringLiteral("I/O"); }
};

class TMini_Proto final : public TKolterUSBInterface {
public:
  TMini_Proto();
  const char* ClassName() const override { return "TMini_Proto"; }
  QString Praefix() const override { return QStringLiteral("I/O"); }
  QString BiboName() const override { return QStringLiteral("Kolter mini\rVModul-Proto-USB"); }
  QString Beschriftung() const override { return QStringLiteral("USB-PROTO"); }
};

class TOpto4Out final : public TKolterUSBInterface {
public:
  TOpto4Out();
  const char* ClassName() const override { return "TOpto4Out"; }
  QString Praefix() const override { return QStringLiteral("OUT"); }
  QString BiboName() const override { return QStringLiteral("Kolter mini\rUSB OPTO-4 OUT"); }
  QString Beschriftung() const override { return QStringLiteral("OPTO-4"); }
};

class TOpto4In final : public TKolterUSBInterface {
public:
  TOpto4In();
  const char* ClassName() const override { return "TOpto4In"; }
  QString Praefix() const override { return QStringLiteral("INP"); }
  QString BiboName() const override { return QStringLiteral("Kolter mini\rUSB OPTO-4 INP"); }
  QString Beschriftung() const override { return QStringLiteral("OPTO-4"); }
};

// A single -10..10 input in place of the pins of the base group.
class TMini_ADAInPort final : public TVModulADUSBAInPort {
public:
  TMini_ADAInPort();
};

// The VModul A/D-USB with this single-pin input group, at address 0.
class TMini_AD final : public TVModulADUSB {
public:
  TMini_AD();
  const char* ClassName() const override { return "TMini_AD"; }
  QString Praefix() const override { return QStringLiteral("VAD"); }
  QString BiboName() const override { return QStringLiteral("Kolter mini\rVModul-A/D-USB"); }
  QString Beschriftung() const override { return QStringLiteral("A/D"); }
};

// Both shift-register families: the VModul boards and the minis.
void RegisterShiftModuleDevices();

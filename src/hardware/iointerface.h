// The device model every hardware component talks to: a device (TIOInterface)
// owns pin groups (TIOPort), each owning its pins (TPin). The device's own pin
// list is the flat list that maps component pins to group pins.
#pragma once

#include "core/bauteil.h"
#include "platform/pascal.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QDialog;
class TIniFile;
class TReader;
class TWriter;

class TPin {
public:
  QString LongName, ShortName;
  int32_t PortIndex = 0, PinIndex = 0; // set in flat-list copies only
  Extended Minimum = 0.0L, Maximum = 5.0L;
  bool RangeEditable = false;
  Extended Value = 0.0L;
  uint16_t RawMinimum = 0, RawMaximum = 255;
  int64_t TimeStamp = 0;

  // Names, range and raw range; not the value, indices or time stamp.
  void Assign(const TPin& source);
  // Value per raw code; 0 for an empty raw range, so scaling never divides by zero.
  Extended Step() const;
  uint16_t GetRaw() const;
  void SetRaw(uint16_t raw);
  void SetValue(Extended value);
};

class TIOPort {
public:
  TIOPort();
  virtual ~TIOPort();
  TIOPort(const TIOPort&) = delete;
  TIOPort& operator=(const TIOPort&) = delete;

  virtual int PinCount() const;
  virtual void MachEsJetzt() {}
  virtual void SetValue(int i, Extended value);
  virtual Extended GetValue(int i) const;
  virtual Extended GetOutputValue(int i) const;
  virtual int64_t GetTimeStamp(int i) const;
  virtual void ResetValues();
  virtual void setKonfigData();
  virtual void getKonfigData() {}
  virtual void SaveToStream(TWriter& writer);
  virtual void LoadFromStream(TReader& reader);
  virtual void ClearPins();
  virtual void SimStart();
  virtual void SimStop();
  virtual void RefreshDevices() {}
  virtual void Describe();
  virtual void ArmReceive() {}
  virtual int GrantPortAccess() { return 0; }
  // Whether reading a record takes its stored name: only devices whose name is the chosen model.
  virtual bool KeepsStoredName() const { return false; }
  // The pin count the group's step indexes by position; -1 when it takes any count.
  int LayoutPinCount() const { return layoutPins_; }
  // Declares the pins the group holds now as the ones its step relies on: a
  // stored record must bring as many, or the device's reader refuses it. Every
  // group (or the device that fills it) whose step indexes pins calls this.
  void FixLayout() { layoutPins_ = int(Pins.size()); }

  QStringList Description;
  std::vector<std::unique_ptr<TPin>> Pins;
  uint16_t Address = 0;
  QString Name;
  QDialog* Dialog = nullptr; // the device's settings form while it is open
  bool Running = false;
  bool Direction = false; // false: fed by component inputs; true: feeds component outputs
  bool Busy = false;      // waiting in WaitMs; the device's step skips it
  std::function<void()> OnWait;
  bool NoMessagePump = false;

private:
  int layoutPins_ = -1;
};

// How a pin of a device whose pins are all bits of port registers maps to
// them: the register's index among the device's and the bit; an inverted
// line's bit is set while its pin is LOW.
struct TRegisterLine {
  uint8_t reg, mask;
  bool inverted;
};
using TRegisterBytes = std::array<uint8_t, 4>;

// A device whose pins are nothing but bits of port registers that its step
// writes and reads. Its component steps it through this in one pass: the
// flat list's calls per pin cost several times the register work.
class TRegisterBits {
public:
  // The line of each flat pin: inputs, then outputs.
  virtual std::span<const TRegisterLine> Lines() const = 0;
  // Writes the registers the input pins' bits were gathered into, then reads
  // those the output pins take theirs from into `registers`; false when
  // these could not be read, so that the output pins keep their values.
  virtual bool Transfer(TRegisterBytes& registers) = 0;

protected:
  ~TRegisterBits() = default;
};

class TIOInterface : public TIOPort {
public:
  TIOInterface();
  ~TIOInterface() override;

  // The name under which the device record is stored.
  virtual const char* ClassName() const { return "TIOInterface"; }
  int PinCount() const override;
  void MachEsJetzt() override;
  void SetValue(int i, Extended value) override;
  Extended GetValue(int i) const override;
  Extended GetOutputValue(int j) const override;
  int64_t GetTimeStamp(int j) const override;
  void ResetValues() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader) override;
  void SimStart() override;
  void SimStop() override;
  void Describe() override;
  void ArmReceive() override;

  virtual QString GetOutputName(int j) const;
  virtual QString GetInputName(int i) const;
  virtual QString GetOutputShortName(int j) const;
  virtual QString GetInputShortName(int i) const;
  // Shows the settings form modally; anything but OK reverts the pins.
  virtual int ShowDialog();
  virtual QDialog* CreateDialog() { return nullptr; }
  virtual void RevertPins();
  virtual void AddressChanged();
  void ClearPorts();
  virtual void WriteIni(TIniFile& ini, const QString& section);
  virtual void ReadIni(const TIniFile& ini, const QString& section);
  virtual QString Praefix() const { return QStringLiteral("HW"); }
  virtual QString BiboName() const { return QStringLiteral("Hardware"); }
  virtual QString Beschriftung() const { return QStringLiteral("Interface"); }

  // Component inputs beyond the device pins, after them (a clock input such as "|CK").
  virtual int ExtraInputs() const { return 0; }
  // The device as register bits while its groups are laid out as its pin lines expect; else null.
  virtual TRegisterBits* RegisterBits() { return nullptr; }
  // A text naming the first group whose pins don't match the device's layout; empty when all fit.
  QString LayoutMismatch() const;

  std::vector<std::unique_ptr<TIOPort>> Ports;
  int32_t InputCount = 8;
  int32_t HelpContext = 35500;

protected:
  const TPin* FlatPin(int index) const;
  const TPin* FlatOutput(int j) const;
};

class TDOutPort : public TIOPort {
public:
  TDOutPort();
};

class TDInPort : public TIOPort {
public:
  TDInPort();
};

class TAOutPort : public TIOPort {
public:
  TAOutPort();
};

class TAInPort : public TIOPort {
public:
  TAInPort();
};

// The pins a hardware component stores while one lives share one clock
// reading, taken at the first: a step sets its inputs within far less than the
// counter could tell apart, and a reading per pin cost more than the pin.
class TStepStamp {
public:
  TStepStamp();
  ~TStepStamp();
  TStepStamp(const TStepStamp&) = delete;
  TStepStamp& operator=(const TStepStamp&) = delete;

private:
  bool outer_;
};

// A ten-byte value as the two integers it is stored in, so that register
// devices copy and test levels without the x87 unit, which stores such values
// slowly and, reloading one just stored as bytes, waits for the store.
struct TLevelBits {
  uint64_t mantissa;
  uint16_t exponent;

  static TLevelBits Of(const Extended& value) {
    TLevelBits bits;
    std::memcpy(&bits.mantissa, &value, 8);
    std::memcpy(&bits.exponent, reinterpret_cast<const char*>(&value) + 8, 2);
    return bits;
  }
  // 5.0 or 0.0, without a branch on the level.
  static TLevelBits Logic(bool high) {
    return {LogicHighMantissa * high, uint16_t(LogicHighExponent * high)};
  }
  void StoreIn(Extended& value) const {
    std::memcpy(&value, &mantissa, 8);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &exponent, 2);
  }
  // Value > 2.5, as the register devices read a pin; the exact logic levels
  // by their bits, without a branch on the level.
  bool Above() const {
    const bool high = (mantissa == LogicHighMantissa) & (exponent == LogicHighExponent);
    const bool low = (mantissa | exponent) == 0;
    if (high | low) [[likely]]
      return high;
    Extended value;
    StoreIn(value);
    return value > 2.5L;
  }
};
// The clock reading a value stored now gets: the step's while a hardware component steps.
int64_t StoreStamp();
TPin& AddPin(TIOPort& group, const QString& longName, const QString& shortName, Extended minimum,
             Extended maximum, bool rangeEditable);
void RebuildPinList(TIOInterface& device);
int OutputCount(TIOInterface& device);
// The longest wait a device asks for (a power supply's status query).
constexpr double LongestWaitMs = 150.0;
// Waits |ms| milliseconds while the circuit keeps stepping through OnWait. A
// time that is no number or longer than LongestWaitMs waits not at all. A run
// called off at the wait's end (CoreHooks().AfterDeviceWait) clears the group's
// Running: a group sends nothing more once that is clear.
void WaitMs(TIOPort& group, double ms);
void SetPinsFromMask(TIOPort& group, uint16_t mask);
uint16_t GetMaskFromPins(const TIOPort& group);

// Device classes by the class name their records are stored under.
using TDeviceFactory = std::function<std::unique_ptr<TIOInterface>()>;
void RegisterDeviceClass(const QString& className, TDeviceFactory factory);
template <class T> void RegisterDeviceClass() {
  RegisterDeviceClass(QString::fromLatin1(T().ClassName()), [] { return std::make_unique<T>(); });
}
// A new device of the class; nullptr when no such class is registered.
std::unique_ptr<TIOInterface> CreateDevice(const QString& className);

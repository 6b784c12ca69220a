// Fakes of the vendor controls and libraries: they record what the devices
// ask of them and answer with values the test sets.
#pragma once

#include "devices/bmccontrols.h"
#include "devices/u12control.h"
#include "devices/universallibrary.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <ostream>
#include <vector>

// Call logs read as text in failure messages.
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << "[" << list.join(QStringLiteral(", ")).toStdString() << "]";
}

// Stands in for the U12 control. Update and ReadAnalog log their inputs to `updates` and `reads`,
// answer from `readD`, `readIO`, `counted` and `volts`, and always return 0.
class FakeU12 final : public TU12Control {
public:
  // One Update call as the device made it. The defaulted == lets a test compare whole logs with
  // EXPECT_EQ, and the two floats are compared exactly.
  struct UpdateCall {
    int32_t localId, trisD, trisIO, stateD, stateIO, resetCounter;
    float ao0, ao1;
    bool operator==(const UpdateCall&) const = default;
  };
  // Only the channel word and the LED flag of a ReadAnalog call are kept; its other arguments are
  // ignored.
  struct ReadCall {
    int32_t channelWord, ledOn;
    bool operator==(const ReadCall&) const = default;
  };

  // Packs four channels into one word at four bits each, with ch0 lowest: channels 1, 2, 3 and 4
  // give 0x4321.
  int32_t ChannelWord(int32_t ch0, int32_t ch1, int32_t ch2, int32_t ch3) override {
    return ch0 | ch1 << 4 | ch2 << 8 | ch3 << 12;
  }
  int32_t ReadAnalog(int32_t&, int32_t, int32_t&, int32_t, int32_t ledOn, int32_t, int32_t channelWord,
                     int32_t, int32_t, int32_t&, float (&voltages)[4]) override {
    reads.push_back({channelWord, ledOn});
    for (int i = 0; i < 4; ++i)
      voltages[i] = volts[(channelWord >> (4 * i)) & 0xF];
    return 0;
  }
  int32_t Update(int32_t& localId, int32_t, int32_t trisD, int32_t trisIO, int32_t& stateD, int32_t& stateIO,
                 int32_t, int32_t resetCounter, double& count, float ao0, float ao1) override {
    // stateD and stateIO are logged before they are overwritten. The log holds what the device
    // sent, and the device then sees what the test put in readD and readIO.
    updates.push_back({localId, trisD, trisIO, stateD, stateIO, resetCounter, ao0, ao1});
    stateD = readD;
    stateIO = readIO;
    count = counted;
    return 0;
  }

  std::vector<UpdateCall> updates;
  std::vector<ReadCall> reads;
  int32_t readD = 0, readIO = 0;
  double counted = 0.0;
  // volts[n] is n + 0.5, so a read voltage tells which channel number produced it.
  float volts[8] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f};
};

// New U12 devices get a fake control while the scope lives; `last` is the newest.
class FakeU12Scope {
public:
  FakeU12Scope() {
    // The factory keeps this scope's address and writes `last` on every new control, so the scope
    // must stay where it was made while the factory is set.
    SetU12ControlFactory([this] {
      auto control = std::make_unique<FakeU12>();
      // `last` does not own the control. It points into the device that received it and must not
      // be used once that device is gone.
      last = control.get();
      return control;
    });
  }
  // The factory is set back to an empty function on leaving, because the factory holds this
  // scope's address.
  ~FakeU12Scope() { SetU12ControlFactory({}); }
  FakeU12* last = nullptr;
};

// Served instead of the measurement library while it lives; logs every call.
class FakeUniversalLibrary final : public TUniversalLibrary {
public:
  // Registers itself for as long as it lives; the destructor sets nullptr in its place.
  FakeUniversalLibrary() { SetUniversalLibrary(this); }
  ~FakeUniversalLibrary() override { SetUniversalLibrary(nullptr); }

  int SetConfig(int infoType, int board, int devNum, int configItem, int value) override {
    return Log("cbSetConfig", {infoType, board, devNum, configItem, value});
  }
  int AIn(int board, int channel, int range, uint16_t& value) override {
    // Only the low three bits of the channel choose the value, so channel 9 reads analog[1], which
    // is 1.
    value = analog[channel & 7];
    return Log("cbAIn", {board, channel, range});
  }
  int AOut(int board, int channel, int range, uint16_t value) override {
    return Log("cbAOut", {board, channel, range, value});
  }
  int DBitIn(int board, int portType, int bit, uint16_t& value) override {
    value = (lines >> bit) & 1;
    return Log("cbDBitIn", {board, portType, bit});
  }
  int DBitOut(int board, int portType, int bit, uint16_t value) override {
    return Log("cbDBitOut", {board, portType, bit, value});
  }
  int DConfigBit(int board, int portType, int bit, int direction) override {
    return Log("cbDConfigBit", {board, portType, bit, direction});
  }
  int DConfigPort(int board, int port, int direction) override {
    return Log("cbDConfigPort", {board, port, direction});
  }
  int DIn(int board, int port, uint16_t& value) override {
    // Port numbers from 10 map to A, B, C low and C high. The mask wraps, so 14 reads A again.
    value = ports[(port - 10) & 3];
    return Log("cbDIn", {board, port});
  }
  int DOut(int board, int port, uint16_t value) override { return Log("cbDOut", {board, port, value}); }
  int CLoad32(int board, int reg, uint32_t value) override {
    // The int conversion logs values above INT_MAX as negative numbers.
    return Log("cbCLoad32", {board, reg, int(value)});
  }
  int CIn32(int board, int counter, uint32_t& count) override {
    // count is set from `counted`, but it is not part of the logged text.
    count = counted;
    return Log("cbCIn32", {board, counter});
  }

  // The calls of one name, oldest first.
  QStringList Of(const char* name) const { return calls.filter(QLatin1String(name) + QLatin1Char(' ')); }

  // One entry per call: the name and its arguments joined by single spaces, such as "cbAIn 0 3 1".
  // Of keeps entries containing the name plus a space, and that space stops a name from also
  // matching longer names that begin with it.
  QStringList calls;
  uint16_t analog[8] = {0, 1, 2047, 4095, 100, 200, 300, 400};
  uint16_t ports[4] = {}; // A, B, C low, C high
  uint16_t lines = 0;
  uint32_t counted = 0;

private:
  // Every call reports 0, so a device never sees a library error from this fake.
  int Log(const char* name, std::initializer_list<int> args) {
    QString call = QLatin1String(name);
    for (const int a : args)
      call += QLatin1Char(' ') + QString::number(a);
    calls << call;
    return 0;
  }
};

// The BMC controls: each call logged as text, reads answered from `values`.
class FakeBmcLog {
public:
  // Shared by the three BMC fakes: the call log, plus the port and analog values their reads
  // return.
  QStringList calls;
  int32_t ports[5] = {};
  double analog[17] = {};

protected:
  // QString::number writes doubles with six significant digits. An argument of 1234567 is logged
  // as "1.23457e+06" and a float 0.1 as "0.1", and a call without arguments logs the bare name.
  void Log(const char* name, std::initializer_list<double> args) {
    QString call = QLatin1String(name);
    for (const double a : args)
      call += QLatin1Char(' ') + QString::number(a);
    calls << call;
  }
};

class FakeMemPio final : public TMemPioControl, public FakeBmcLog {
public:
  void SetCardId(int32_t id) override { Log("CardId", {double(id)}); }
  void SetDisableErrors(bool disable) override { Log("DisableErrors", {double(disable)}); }
  void SetDirection(int port, int32_t direction) override { Log("Dir", {double(port), double(direction)}); }
  int32_t ReadPort(int16_t port) override {
    Log("Get", {double(port)});
    // Only ports[0] to ports[3] are reachable through the mask; no port number reaches ports[4]
    // here.
    return ports[port & 3];
  }
  void WritePort(int16_t port, int32_t value) override { Log("Put", {double(port), double(value)}); }
  void Refresh() override { Log("Refresh", {}); }
};

class FakePC20 final : public TPC20Control, public FakeBmcLog {
public:
  void SetCardId(int32_t id) override { Log("CardId", {double(id)}); }
  void SetAnalogInRange(int32_t range) override { Log("AnalogInRange", {double(range)}); }
  void SetGroupDirection(int group, int32_t direction) override {
    Log("Dir", {double(group), double(direction)});
  }
  // Analog reads are not logged. The channel is clamped to the 17 entries, so -3 reads analog[0]
  // and 40 reads analog[16].
  double ReadAnalog(int16_t channel) override { return analog[std::clamp<int>(channel, 0, 16)]; }
  void WriteAnalog(int16_t channel, double value) override { Log("PutAnalog", {double(channel), value}); }
  // Digital pins count from 1, so pin 1 is bit 0 of ports[0]. These reads are not logged.
  int32_t ReadDigital(int16_t pin) override { return (ports[0] >> (pin - 1)) & 1; }
  void WriteDigital(int16_t pin, int32_t value) override { Log("PutDigital", {double(pin), double(value)}); }
};

class FakeMemAdfo final : public TMemAdfoControl, public FakeBmcLog {
public:
  void SetCardId(int32_t id) override { Log("CardId", {double(id)}); }
  void SetDisableErrors(bool disable) override { Log("DisableErrors", {double(disable)}); }
  // Unlike the MemPio fake, this ReadPort adds nothing to the log.
  int32_t ReadPort(int16_t port) override { return ports[port & 3]; }
  void WritePort(int16_t port, int32_t value) override { Log("Put", {double(port), double(value)}); }
  float ReadAnalog(int32_t channel) override { return float(analog[std::clamp<int>(channel, 0, 16)]); }
  void WriteAnalog(int32_t channel, float value) override {
    Log("PutAnalog", {double(channel), double(value)});
  }
  void Refresh() override { Log("Refresh", {}); }
};

// New BMC devices get fakes while the scope lives; the newest of each kind is kept.
class FakeBmcScope {
public:
  FakeBmcScope() {
    // The factories are given in the order MemPio, PC20, MemAdfo. Each lambda records its newest
    // control in the matching field.
    SetBmcControlFactories(
        {[this] { return Keep(memPio); }, [this] { return Keep(pc20); }, [this] { return Keep(memAdfo); }});
  }
  // An empty factory list is set on leaving, because the lambdas hold this scope's address.
  ~FakeBmcScope() { SetBmcControlFactories({}); }
  FakeMemPio* memPio = nullptr;
  FakePC20* pc20 = nullptr;
  FakeMemAdfo* memAdfo = nullptr;

private:
  // Keep hands ownership to the device and keeps only a pointer, which must not be used once that
  // device is gone.
  template <class T> std::unique_ptr<T> Keep(T*& newest) {
    auto control = std::make_unique<T>();
    newest = control.get();
    return control;
  }
};

// A register model of a plug-in card for tests: each port may be given its
// own reads (a sequence, or a status that turns "ready" after n reads), every
// access is logged in order, and unscripted ports behave as a plain register
// file. Installed as the port backend for the object's lifetime.
#pragma once

#include "hardware/portio.h"
#include "platform/clock.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

class ScriptedPorts final : public TPortBackend {
public:
  struct Access {
    uint16_t Port;
    uint16_t Value;
    bool Word;
    bool operator==(const Access&) const = default;
  };

  ScriptedPorts() { SetPortBackend(this); }
  ~ScriptedPorts() override { SetPortBackend(nullptr); }

  // Reads of the port give the values in turn, the last one repeated.
  void Sequence(uint16_t port, std::vector<uint8_t> values) {
    scripts_[port] = [values = std::move(values), n = size_t(0)]() mutable {
      const uint8_t value = values[std::min(n, values.size() - 1)];
      ++n;
      return value;
    };
  }
  // Reads of the port give `busy` n times, then `ready`.
  void ReadyAfter(uint16_t port, int n, uint8_t busy, uint8_t ready) {
    std::vector<uint8_t> values(size_t(std::max(n, 0)), busy);
    values.push_back(ready);
    Sequence(port, std::move(values));
  }
  void Script(uint16_t port, std::function<uint8_t()> read) { scripts_[port] = std::move(read); }

  // The writes to one port, in order.
  std::vector<uint16_t> WritesTo(uint16_t port) const {
    std::vector<uint16_t> values;
    for (const Access& access : Writes)
      if (access.Port == port) values.push_back(access.Value);
    return values;
  }
  int ReadsOf(uint16_t port) const {
    int n = 0;
    for (const Access& access : Reads)
      n += access.Port == port;
    return n;
  }

  QString Grant(uint16_t, uint16_t, bool allow) override { return allow ? Refusal : QString(); }
  bool TouchesHardware() const override { return false; }
  uint8_t InByte(uint16_t port) override {
    const auto script = scripts_.find(port);
    const uint8_t value = script != scripts_.end() ? script->second() : Registers[port];
    Reads.push_back({port, value, false});
    return value;
  }
  void OutByte(uint16_t port, uint8_t value) override {
    Registers[port] = value;
    Writes.push_back({port, value, false});
  }
  uint16_t InWord(uint16_t port) override {
    const auto script = scripts_.find(port);
    uint16_t value = uint16_t(Registers[port] | Registers[uint16_t(port + 1)] << 8);
    if (script != scripts_.end()) {
      const uint8_t low = script->second(); // the low byte is read first
      value = uint16_t(low | script->second() << 8);
    }
    Reads.push_back({port, value, true});
    return value;
  }
  void OutWord(uint16_t port, uint16_t value) override {
    Registers[port] = uint8_t(value);
    Registers[uint16_t(port + 1)] = uint8_t(value >> 8);
    Writes.push_back({port, value, true});
  }

  std::array<uint8_t, 65536> Registers{};
  std::vector<Access> Writes, Reads;
  QString Refusal; // the system's word when it won't open a range, as without root

private:
  std::map<uint16_t, std::function<uint8_t()>> scripts_;
};

// A performance counter that moves on by a fixed amount every time it is read,
// so that a step's busy wait ends without real time passing.
class SteppingClock final : public TClock {
public:
  explicit SteppingClock(double secondsPerRead = 0.0001) : step_(int64_t(secondsPerRead * Frequency())) {
    SetClock(this);
  }
  ~SteppingClock() override { SetClock(nullptr); }
  int64_t Counter() override { return now += step_; }
  int64_t Frequency() override { return 10'000'000; }
  void Advance(double seconds) { now += int64_t(seconds * double(Frequency())); }

  int64_t now = 1'000'000'000;

private:
  int64_t step_;
};

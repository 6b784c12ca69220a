// The BMC measurement devices as their drivers see them: the properties,
// indexed properties and methods of the vendor's controls, behind interfaces
// of our own. No control exists on this platform unless a test provides one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// USB module meM-PIO: ports 1 (A), 2 (B) and 3 (C).
class TMemPioControl {
public:
  virtual ~TMemPioControl() = default;
  virtual void SetCardId(int32_t id) = 0;
  virtual void SetDisableErrors(bool disable) = 0;
  // Port 1 (A), 2 (B), 3 (C low) or 4 (C high): 0 input, 1 output.
  virtual void SetDirection(int port, int32_t direction) = 0;
  virtual int32_t ReadPort(int16_t port) = 0;
  virtual void WritePort(int16_t port, int32_t value) = 0;
  // Brings the module's inputs and outputs up to date.
  virtual void Refresh() = 0;
};

// Card PC16/PC20: analogue channels from 1, digital pins 1..32 in four groups.
class TPC20Control {
public:
  virtual ~TPC20Control() = default;
  virtual void SetCardId(int32_t id) = 0;
  // 0..3 = 10 V, 5 V, 2 V, 1 V.
  virtual void SetAnalogInRange(int32_t range) = 0;
  // Group 0 (pins 1..8) .. 3 (pins 25..32): 0 input, 1 output.
  virtual void SetGroupDirection(int group, int32_t direction) = 0;
  virtual double ReadAnalog(int16_t channel) = 0;
  virtual void WriteAnalog(int16_t channel, double value) = 0;
  virtual int32_t ReadDigital(int16_t pin) = 0;
  virtual void WriteDigital(int16_t pin, int32_t value) = 0;
};

// Module meM-ADfo: opto inputs are port 1, relays port 2.
class TMemAdfoControl {
public:
  virtual ~TMemAdfoControl() = default;
  virtual void SetCardId(int32_t id) = 0;
  virtual void SetDisableErrors(bool disable) = 0;
  virtual int32_t ReadPort(int16_t port) = 0;
  virtual void WritePort(int16_t port, int32_t value) = 0;
  virtual float ReadAnalog(int32_t channel) = 0;
  virtual void WriteAnalog(int32_t channel, float value) = 0;
  virtual void Refresh() = 0;
};

// Where new devices get their controls; each returns null when the control is not there.
struct TBmcControlFactories {
  std::function<std::unique_ptr<TMemPioControl>()> MemPio;
  std::function<std::unique_ptr<TPC20Control>()> PC20;
  std::function<std::unique_ptr<TMemAdfoControl>()> MemAdfo;
};
void SetBmcControlFactories(TBmcControlFactories factories);

std::unique_ptr<TMemPioControl> CreateMemPioControl();
std::unique_ptr<TPC20Control> CreatePC20Control();
std::unique_ptr<TMemAdfoControl> CreateMemAdfoControl();

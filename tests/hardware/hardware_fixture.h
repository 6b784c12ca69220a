// Shared by the hardware tests: a small device with three groups, a clock the
// test moves by hand, and a board stream round trip.
#pragma once

#include "../components/component_fixture.h"
#include "core/registry.h"
#include "hardware/bt_hardware.h"
#include "platform/clock.h"

// Inputs "I0", "I1"; outputs "A", "B", "C" in flat order (the output group comes first in the list).
class TTestDevice final : public TIOInterface {
public:
  TTestDevice() {
    Name = QStringLiteral("Test device");
    auto out = std::make_unique<TIOPort>();
    out->Name = QStringLiteral("readings");
    out->Direction = true;
    for (const char* n : {"A", "B", "C"})
      AddPin(*out, QStringLiteral("long ") + QLatin1String(n), QLatin1String(n), 0.0L, 10.0L, true);
    auto in = std::make_unique<TIOPort>();
    in->Name = QStringLiteral("commands");
    for (const char* n : {"I0", "I1"})
      AddPin(*in, QStringLiteral("long ") + QLatin1String(n), QLatin1String(n), 0.0L, 5.0L, false);
    Ports.push_back(std::move(out));
    Ports.push_back(std::move(in));
    RebuildPinList(*this);
    HelpContext = 4711;
  }
  const char* ClassName() const override { return "TTestDevice"; }
  QString Praefix() const override { return QStringLiteral("PREFIX-TOO-LONG"); }
  QString Beschriftung() const override { return QString(50, QLatin1Char('x')); }
  void MachEsJetzt() override { ++steps; }
  int steps = 0;
};

class HandClock final : public TClock {
public:
  int64_t now = 0;
  int64_t Counter() override { return now; }
  int64_t Frequency() override { return 1000; } // milliseconds
};

// Installs the hand clock for one test.
class HandClockScope {
public:
  HandClockScope() { SetClock(&clock); }
  ~HandClockScope() { SetClock(nullptr); }
  HandClock clock;
};

// Saves a board that holds the component, reads it into `reopened` and returns the component read back.
inline TBTHardware* Reopen(TPlatine& reopened, std::unique_ptr<TBTHardware> hw) {
  TPlatine board;
  board.AddObject(std::move(hw));
  LoadBoard(reopened, SaveBoard(board));
  for (const auto& object : reopened.Objects)
    if (auto* loaded = dynamic_cast<TBTHardware*>(object.get())) return loaded;
  ADD_FAILURE() << "no hardware component read back";
  return nullptr;
}

inline void RegisterHardwareForTests() {
  RegisterCoreClasses();
  RegisterHardwareClasses();
  RegisterDeviceClass<TTestDevice>();
}

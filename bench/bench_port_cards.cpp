// What a port card adds to a step beyond its register accesses: each card as a
// hardware component on the simulated port backend, against the plain loop
// that makes the same port accesses straight from the input levels and keeps
// the readings. Inputs toggle and the card's input registers change every step,
// so the readings move; the two sides must agree on them.
#include "bench_support.h"
#include "devices/pcicards.h"
#include "devices/pcidigital.h"
#include "devices/registration.h"
#include "hardware/bt_hardware.h"
#include "hardware/portio.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kBatch = 2000;
constexpr int kWatchSteps = 100;

// One card at its base on the simulated ports, started, with its inputs on
// cells of ours; `out` holds the reference loop's readings in the device's order.
struct TRig {
  TRig(const char* type, uint16_t base, uint8_t model = 0) : base(base) {
    static const bool registered = [] {
      RegisterHardwareClasses();
      RegisterDeviceClasses();
      return true;
    }();
    (void)registered;
    SetPortBackend(&ports);
    std::unique_ptr<TIOInterface> card = CreateDevice(HardwareClassByName(QLatin1String(type)));
    if (auto* digital = dynamic_cast<TPCIDigitalkarte*>(card.get())) {
      digital->Model = model;
      digital->BuildPorts();
    }
    if (auto* analog = dynamic_cast<TPCIAnalogkarte*>(card.get())) {
      analog->Model = model;
      analog->BuildPorts();
    }
    card->Address = base;
    card->AddressChanged();
    hw = std::make_unique<TBTHardware>();
    hw->SetDevice(std::move(card));
    in.assign(size_t(hw->InputCount), 0.0L);
    for (int i = 0; i < hw->InputCount; ++i)
      hw->InputCells[i] = &in[size_t(i)];
    out.assign(size_t(hw->OutputCount), 0.0L);
    hw->Reset();
  }
  ~TRig() {
    hw->SimStop();
    ResetPortAccess();
    SetPortBackend(nullptr);
  }
  bool Agree() const {
    const size_t n = out.size();
    for (size_t j = 0; j < n; ++j)
      if (hw->OutputCells[n - 1 - j] != out[j]) return false;
    return true;
  }
  void Flip(size_t i) { in[i] = in[i] >= 2.5L ? 0.0L : 5.0L; }

  uint16_t base;
  TSimulatedPorts ports;
  std::unique_ptr<TBTHardware> hw;
  std::vector<Extended> in, out;
};

uint16_t Mask16(const std::vector<Extended>& in, size_t first, size_t count) {
  uint16_t mask = 0;
  for (size_t i = 0; i < count; ++i)
    if (in[first + i] >= 2.5L) mask |= uint16_t(1u << i);
  return mask;
}

void Bits(std::vector<Extended>& out, size_t first, uint8_t bits) {
  for (size_t i = 0; i < 8; ++i)
    out[first + i] = (bits >> i) & 1 ? 5.0L : 0.0L;
}

// `change(k)` moves inputs and input registers before step k on both sides; `reference()` is the plain loop.
template <class Change, class Reference>
void Measure(benchmark::State& state, TRig& rig, Change&& change, Reference&& reference) {
  TChangeCounter watch;
  for (const Extended& cell : rig.hw->OutputCells)
    watch.Watch(&cell);
  int64_t k = 0;
  const auto both = [&] {
    change(k++);
    rig.hw->Calculate();
    reference();
  };
  if (!RequireChanges(state, watch, kWatchSteps, both, "changes_per_100_steps",
                      "the card's readings do not change: it measures a card standing still"))
    return;
  if (!rig.Agree()) {
    state.SkipWithError("the card and the reference loop disagree");
    return;
  }
  TPairedBatches turns;
  for (auto _ : state)
    turns.Run([&](int side) {
      if (side == 0)
        for (int n = 0; n < kBatch; ++n) {
          change(k++);
          rig.hw->Calculate();
        }
      else
        for (int n = 0; n < kBatch; ++n) {
          change(k++);
          reference();
        }
    });
  turns.Report(state, "ratio"); // reference time over card time
  const double card = turns.MedianSeconds(0, kBatch) * 1e9, plain = turns.MedianSeconds(1, kBatch) * 1e9;
  state.counters["card_ns"] = card;
  state.counters["reference_ns"] = plain;
  state.counters["added_ns"] = card - plain;
}

// 32 outputs as two words, 32 inputs as four bytes read back from the same registers.
void BM_Pio32(benchmark::State& state) {
  TRig rig("TBTPIO32", 0x300);
  const uint16_t b = rig.base;
  Measure(
      state, rig, [&](int64_t k) { rig.Flip(size_t(k % 32)); },
      [&] {
        PortOutWord(b, Mask16(rig.in, 0, 16));
        PortOutWord(uint16_t(b + 2), Mask16(rig.in, 16, 16));
        for (int r = 0; r < 4; ++r)
          Bits(rig.out, size_t(8 * r), PortInByte(uint16_t(b + r)));
      });
}
BENCHMARK(BM_Pio32);

void BM_Opto3(benchmark::State& state) {
  TRig rig("TBTOpto_3", 0x2A0);
  const uint16_t b = rig.base;
  Measure(
      state, rig,
      [&](int64_t k) {
        rig.Flip(size_t(k % 16));
        rig.ports.Registers[b] = uint8_t(k);
      },
      [&] {
        PortOutByte(uint16_t(b + 4), 0);
        PortOutWord(uint16_t(b + 2), Mask16(rig.in, 0, 16));
        PortOutByte(uint16_t(b + 4), 0);
        Bits(rig.out, 0, uint8_t(~PortInByte(b)));
        Bits(rig.out, 8, uint8_t(~PortInByte(uint16_t(b + 1))));
      });
}
BENCHMARK(BM_Opto3);

// Model 4: 16 opto inputs, then 16 opto outputs.
void BM_PciDigital(benchmark::State& state) {
  TRig rig("TBTPCI_Digital", 0x320, 4);
  const uint16_t b = rig.base;
  Measure(
      state, rig,
      [&](int64_t k) {
        rig.Flip(size_t(k % 16));
        rig.ports.Registers[b + 5] = uint8_t(k);
      },
      [&] {
        Bits(rig.out, 0, uint8_t(~PortInByte(uint16_t(b + 4))));
        Bits(rig.out, 8, uint8_t(~PortInByte(uint16_t(b + 5))));
        PortOutWord(b, Mask16(rig.in, 0, 16));
      });
}
BENCHMARK(BM_PciDigital);

// Model 2: four converters of -10..10 V on 12 bits, one digital output, one digital input.
void BM_PciAnalogOutputs(benchmark::State& state) {
  TRig rig("TBTPCI_Analog", 0x340, 2);
  const uint16_t b = rig.base;
  Measure(
      state, rig,
      [&](int64_t k) {
        rig.Flip(size_t(k % 5));
        rig.ports.Registers[b + 17] = uint8_t(k);
      },
      [&] {
        for (int i = 0; i < 4; ++i) {
          const Extended x = (rig.in[size_t(i)] + 10.0L) * 4095 / 20.0L;
          const uint16_t raw = x <= 0 ? 0 : x >= 4095 ? 4095 : uint16_t(std::lrint(x)); // halves to even
          PortOutByte(uint16_t(b + 32 + 8 * i), uint8_t(raw));
          PortOutByte(uint16_t(b + 36 + 8 * i), uint8_t(raw >> 8));
        }
        PortInByte(uint16_t(b + 29));
        PortOutByte(uint16_t(b + 16), rig.in[4] >= 2.5L ? 1 : 0);
        rig.out[0] = PortInByte(uint16_t(b + 17)) & 2 ? 5.0L : 0.0L;
      });
}
BENCHMARK(BM_PciAnalogOutputs);

// Three 24-bit counters with their direction, three digital outputs.
void BM_Counter1(benchmark::State& state) {
  TRig rig("TBTCounter1", 0xC000);
  const uint16_t b = rig.base;
  Measure(
      state, rig,
      [&](int64_t k) {
        rig.Flip(size_t(k % 3));
        rig.ports.Registers[b + 4] = uint8_t(k);
        rig.ports.Registers[b + 16] = uint8_t(k & 8);
      },
      [&] {
        for (int i = 0; i < 3; ++i) {
          const uint16_t a = uint16_t(b + 32 * i);
          PortInByte(a);
          int32_t count = PortInByte(uint16_t(a + 4));
          count += 256 * PortInByte(uint16_t(a + 8));
          count += 65536 * PortInByte(uint16_t(a + 12));
          rig.out[size_t(i)] = PortInByte(uint16_t(a + 16)) ? -Extended(count) : Extended(count);
        }
        PortOutByte(uint16_t(b + 252), uint8_t(Mask16(rig.in, 0, 3)));
      });
}
BENCHMARK(BM_Counter1);

} // namespace

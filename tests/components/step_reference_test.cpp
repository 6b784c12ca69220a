// The step against a plain model of the signal rules written out here: a random
// mix of gates and analog blocks, with wired ORs, analog sums, inverted pins and
// open inputs, must leave the same 80 bits in every output cell after every step.
#include "components/bt_gates.h"
#include "core/grundbt.h"
#include "core/platine.h"
#include "core/segment.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace {

// An analog block that reads its inputs all three ways.
class TAnalogMix final : public TGrundBT {
public:
  // The block has three inputs, read in Calculate as an analog value, as a level and as a logic
  // state, and one analog output.
  TAnalogMix() {
    SetInputCount(3);
    SetOutputCount(1);
  }
  const char* ClassName() const override { return "TAnalogMix"; }
  void Calculate() override {
    // Worked example: input 0 at 4.0 and input 1 at level 5.0 give 4 × 0.25 + 5 × 0.125 − 0.75 =
    // 0.875. A high input 2 passes 0.875 through, and a low one turns it into −0.875.
    const Extended v = GetInputValue(0) * 0.25L + GetInputLevel(1) * 0.125L - 0.75L;
    SetOutputValue(0, GetInputBool(2) ? v : -v);
  }
};

// The order is fixed because the test casts a random 0..6 to TKind, so Mix has to stay last at 6.
enum TKind { Not, And, Nand, Or, Nor, Exor, Mix };

// Builds the component for a kind. The input count is reset only when it differs from the
// component's own count, so the test can ask for 2 to 4 gate inputs.
std::unique_ptr<TIOBauteil> Make(TKind kind, int inputs) {
  std::unique_ptr<TIOBauteil> c;
  switch (kind) {
  case Not:
    c = std::make_unique<TBTInverter>();
    break;
  case And:
    c = std::make_unique<TBTAnd>();
    break;
  case Nand:
    c = std::make_unique<TBTNand>();
    break;
  case Or:
    c = std::make_unique<TBTOr>();
    break;
  case Nor:
    c = std::make_unique<TBTNor>();
    break;
  case Exor:
    c = std::make_unique<TBTExor>();
    break;
  case Mix:
    c = std::make_unique<TAnalogMix>();
    break;
  }
  if (c->InputCount != inputs) c->SetInputCount(inputs);
  return c;
}

// The rules of the model, one net value per net, as a user would reason about them.
class TPlainModel {
public:
  // One component as the model sees it. The nets it reads and drives, with their inversions,
  // mirror what the test sets on the board component.
  struct Part {
    TKind kind;
    std::vector<int> inNet; // -1: open
    std::vector<bool> inInverted;
    int outNet;
    bool outInverted;
    // The last value this part wrote. It is read only on nets with two or more drivers, where it
    // starts at 0 until the part first calculates.
    Extended driven = 0.0L;
  };
  std::vector<Part> parts;
  std::vector<Extended> net;
  std::vector<std::vector<int>> drivers; // per net, the parts driving it, in list order

  // Parts are calculated in list order, so a part sees the values written earlier in the same step
  // by the parts before it. The test expects the board to give exactly these values.
  void Step() {
    for (size_t k = 0; k < parts.size(); ++k)
      Calculate(int(k));
  }

private:
  // An input on a net that no output drives is open.
  bool Open(const Part& p, int i) const { return p.inNet[i] < 0 || drivers[p.inNet[i]].empty(); }
  // An open input reads high. Otherwise the threshold is inclusive, so a net at exactly 2.5 reads
  // high. Inversion is applied after the threshold.
  bool Bool(const Part& p, int i) const {
    const bool high = Open(p, i) || net[p.inNet[i]] >= 2.5L;
    return p.inInverted[i] ? !high : high;
  }
  // An open input reads 0, and an inverted input negates the net value rather than thresholding
  // it.
  Extended Value(const Part& p, int i) const {
    const Extended v = Open(p, i) ? 0.0L : net[p.inNet[i]];
    return p.inInverted[i] ? -v : v;
  }
  // A plain input returns the raw net value. An inverted one returns a logic level instead: a net
  // at 2.5 is not above 2.5, so it gives 5.0, while a net at 2.6 gives 0.0.
  Extended Level(const Part& p, int i) const {
    if (Open(p, i)) return p.inInverted[i] ? 0.0L : 5.0L;
    const Extended v = net[p.inNet[i]];
    if (!p.inInverted[i]) return v;
    return v > 2.5L ? 0.0L : 5.0L;
  }
  // Output inversion comes before mapping to 5.0 or 0.0. A net with a single driver (this part)
  // takes the value directly.
  void WriteLogic(int k, bool b) {
    Part& p = parts[k];
    if (p.outInverted) b = !b;
    const Extended v = b ? 5.0L : 0.0L;
    const std::vector<int>& d = drivers[p.outNet];
    if (d.size() < 2) {
      net[p.outNet] = v;
      return;
    }
    // On a shared net the net is the wired OR of every driver's last value. Drivers later in the
    // list still hold their value from the previous step.
    p.driven = v;
    bool any = false;
    for (int q : d)
      any = any || parts[q].driven > 2.5L;
    net[p.outNet] = any ? 5.0L : 0.0L;
  }
  // Analog outputs on a shared net add up. For example, drivers that last wrote 0.875 and −1.0
  // leave the net at −0.125.
  void WriteAnalog(int k, Extended v) {
    Part& p = parts[k];
    if (p.outInverted) v = -v;
    const std::vector<int>& d = drivers[p.outNet];
    if (d.size() < 2) {
      net[p.outNet] = v;
      return;
    }
    p.driven = v;
    Extended sum = 0.0L;
    for (int q : d)
      sum += parts[q].driven;
    net[p.outNet] = sum;
  }
  // Counts the high inputs once and derives every gate from that count. Example: 3 high inputs of
  // 4 make And false, Nand true, Or true, Nor false and Exor true, since the count is odd.
  void Calculate(int k) {
    const Part& p = parts[k];
    const int n = int(p.inNet.size());
    int high = 0;
    // Mix is skipped here because its inputs are not all logic inputs.
    for (int i = 0; i < n && p.kind != Mix; ++i)
      high += Bool(p, i);
    switch (p.kind) {
    case Not:
      return WriteLogic(k, !Bool(p, 0));
    case And:
      return WriteLogic(k, high == n);
    case Nand:
      return WriteLogic(k, high != n);
    case Or:
      return WriteLogic(k, high > 0);
    case Nor:
      return WriteLogic(k, high == 0);
    case Exor:
      return WriteLogic(k, high % 2 == 1);
    case Mix: {
      const Extended v = Value(p, 0) * 0.25L + Level(p, 1) * 0.125L - 0.75L;
      return WriteAnalog(k, Bool(p, 2) ? v : -v);
    }
    }
  }
};

TEST(StepReference, RandomGatesWithWiredOrAndAnalogSumsMatchThePlainModelValueForValue) {
  // Fixed seeds keep each run reproducible, and a failure message names its seed.
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    TPlatine board;
    TPlainModel model;
    std::vector<TIOBauteil*> components;
    // 120 outputs spread over 90 nets make nets with several drivers common. The assertion below
    // demands more than 10 of them.
    const int count = 120, nets = 90;
    model.net.assign(nets, 0.0L);
    model.drivers.assign(nets, {});
    std::vector<std::vector<TPoint>> tips(nets);

    for (int k = 0; k < count; ++k) {
      const TKind kind = TKind(pick(0, 6));
      // Not gets 1 input, Mix gets 3, and the other gates get 2 to 4.
      const int inputs = kind == Not ? 1 : kind == Mix ? 3 : pick(2, 4);
      auto c = Make(kind, inputs);
      // MoveBy is relative, so subtracting the current position places part k on a 20-column grid
      // 600 apart. For example, k = 23 goes to (2000, 800).
      c->MoveBy({(k % 20) * 600 + 200 - c->X, (k / 20) * 600 + 200 - c->Y});
      // The output net is random, and its output is inverted with a chance of 1 in 5.
      TPlainModel::Part part{kind, {}, {}, pick(0, nets - 1), pick(0, 4) == 0};
      c->OutputInverted[0] = part.outInverted;
      // Drivers are recorded in component order, the same order the model's Step uses.
      model.drivers[part.outNet].push_back(k);
      tips[part.outNet].push_back({c->Outputs[0].X, c->Outputs[0].Y});
      for (int i = 0; i < inputs; ++i) {
        // An input is left unwired with a chance of 1 in 10. A wired input may still land on a net
        // nobody drives, and the model then treats it as open too.
        const int netIndex = pick(0, 9) == 0 ? -1 : pick(0, nets - 1);
        const bool inverted = pick(0, 4) == 0;
        part.inNet.push_back(netIndex);
        part.inInverted.push_back(inverted);
        c->InputInverted[i] = inverted;
        if (netIndex >= 0) tips[netIndex].push_back({c->Inputs[i].X, c->Inputs[i].Y});
      }
      model.parts.push_back(part);
      components.push_back(c.get());
      board.AddObject(std::move(c));
    }
    // Each net: a chain of wires from pin tip to pin tip.
    int shared = 0;
    // Each net's pin tips are joined in a chain. A net with only one tip gets no wire.
    for (int n = 0; n < nets; ++n) {
      for (size_t t = 1; t < tips[n].size(); ++t)
        board.AddSegment(tips[n][t - 1], tips[n][t]);
      shared += model.drivers[n].size() > 1;
    }
    ASSERT_GT(shared, 10) << "the mix must hold shared nets";
    board.DeselectAll();
    board.StartSimulation();

    for (int step = 0; step < 1000; ++step) {
      board.SimulationStep();
      model.Step();
      for (int k = 0; k < count; ++k) {
        // Every part is compared with the value of its output net, so all drivers of a shared net
        // must show the combined OR or sum. Comparing the 10 bytes of the 80-bit value demands
        // bit-for-bit equality, not closeness.
        const Extended& expected = model.net[model.parts[k].outNet];
        ASSERT_EQ(std::memcmp(components[k]->Outputs[0].Cell, &expected, 10), 0)
            << "seed " << seed << ", step " << step << ", component " << k << " ("
            << components[k]->ClassName() << "): " << double(*components[k]->Outputs[0].Cell)
            << " instead of " << double(expected);
      }
    }
  }
}

} // namespace

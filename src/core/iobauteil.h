// Components with pins: pin records, their geometry on the board, the value
// cells through which components exchange signals, and the signal rules.
#pragma once

#include "core/bauteil.h"

#include <cstring>
#include <functional>
#include <vector>

class TSegment;
class TFrontElementLink;

// The fields a step writes through come first, in one cache line.
struct TPinRec {
  Extended* Cell = nullptr;         // this output's value cell
  std::vector<TPinRec*> NetOutputs; // outputs sharing this output's net, itself included
  Extended Driven = 0.0L;           // what this output itself drives on a shared net
  int32_t X = 0, Y = 0;             // pin tip in board units
  QString Name;                     // at most 10 characters; "/" active low, "|" edge triggered
  bool Connected = false;
  TSegment* Stub = nullptr; // zero-length segment at the tip, owned by the board
};

class TIOBauteil : public TBauteil {
public:
  TIOBauteil();
  ~TIOBauteil() override;

  // One simulation step; hot path: no allocation, no strings.
  virtual void Calculate();
  virtual void Reset();
  virtual void SetInputCount(int n);
  virtual void SetOutputCount(int n);
  virtual void SetInputNames();
  virtual void SetOutputNames();
  virtual void SimStop();
  virtual int GetBodyWidth() const;
  // Throws EStreamError (at `recordAt`) for pin counts a record of this type
  // can't bring. The reader asks before any pin is made, so no type ever
  // names, reads or writes pins it doesn't have. Any counts by default.
  virtual void CheckRecord(int inputs, int outputs, int64_t recordAt) const;

  void SetSelected(bool selected) override;
  bool HitTest(QPoint device, TCanvas& canvas) override;
  void MoveBy(TPoint delta) override;
  TRect GetBounds() const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  QString GetInfoText() const override;

  // Signal rules. Inline, with the logic levels passed as bits, because every
  // component calls them on every step.
  bool GetInputBool(int i) const {
    const Extended* cell = InputCells[i];
    const bool high = cell ? IsHigh(*cell) : true;
    return high != (InputInverted[i] != 0);
  }
  Extended GetInputValue(int i) const {
    const Extended* cell = InputCells[i];
    const Extended v = cell ? *cell : 0.0L;
    return InputInverted[i] ? -v : v;
  }
  Extended GetInputLevel(int i) const;
  void SetOutputBool(int i, bool b) {
    TPinRec& pin = Outputs[i];
    const bool high = b != (OutputInverted[i] != 0);
    if (pin.NetOutputs.size() < 2)
      StoreLevel(*pin.Cell, high);
    else
      WriteSharedLevel(pin, high);
  }
  void SetOutputValue(int i, Extended v) {
    TPinRec& pin = Outputs[i];
    if (OutputInverted[i]) v = -v;
    if (pin.NetOutputs.size() < 2)
      *pin.Cell = v;
    else
      WriteSharedValue(pin, v);
  }

  // The level a pin end shows. While running it is the level its net had at the
  // board's last refresh, as its wires show it, so that one picture shows one moment.
  static bool ShownHigh(const TPinRec& pin, const Extended* cell);

  // v >= LogicThreshold, with the two exact logic levels told apart by their bits.
  static bool IsHigh(const Extended& v) {
    uint64_t mantissa;
    uint16_t exponent;
    std::memcpy(&mantissa, &v, 8);
    std::memcpy(&exponent, reinterpret_cast<const char*>(&v) + 8, 2);
    const bool high = mantissa == LogicHighMantissa && exponent == LogicHighExponent;
    const bool low = mantissa == 0 && exponent == 0;
    if (high || low) [[likely]]
      return high;
    return v >= LogicThreshold;
  }
  // Writes LogicHigh or LogicLow as bits, without a trip through the x87 unit.
  static void StoreLevel(Extended& cell, bool high) {
    if (high) {
      std::memcpy(&cell, &LogicHighMantissa, 8);
      std::memcpy(reinterpret_cast<char*>(&cell) + 8, &LogicHighExponent, 2);
    } else {
      std::memset(&cell, 0, 10);
    }
  }

  void UpdateGeometry();
  void SetMirrored(bool mirrored);
  void TextOutRotated(TCanvas& canvas, int x, const QString& text, int angle, int y);
  void PaintCaption(TCanvas& canvas, const QString& text, TColor colour);
  // Drops every pointer into value cells and every Driven value, so nothing
  // reads a stale or deleted cell outside a run.
  void ClearNetLinks();

  // What the signal rules read on every step comes first, in few cache lines.
  int32_t InputCount = 0, OutputCount = 0;
  std::vector<Extended*> InputCells;
  std::vector<uint8_t> InputInverted;
  std::vector<TPinRec> Outputs;
  std::vector<uint8_t> OutputInverted;
  std::vector<Extended> OutputCells;
  std::vector<TPinRec> Inputs;
  int32_t X = 300, Y = 300;
  TRect Body;
  QString ElementClass; // string[20]
  TFrontElementLink* Element = nullptr;
  QString DesignatorPrefix; // string[10]
  QString PaletteCaption;
  int32_t ComponentNumber = 0;
  std::function<void(TIOBauteil&)> OnPinsChanged;
  std::function<void(TIOBauteil&)> OnPinsChanging;
  // The symbol shows a state that changed outside the step (a panel element operated).
  std::function<void(TIOBauteil&)> OnNeuZeichnen;
  bool Mirrored = false;
  TColor NameColour = 0;

private:
  // Outputs that share a net with others: the wired OR, the analog sum.
  static void WriteSharedLevel(TPinRec& pin, bool high);
  static void WriteSharedValue(TPinRec& pin, Extended v);
};

// Pin counts beyond this are refused when reading, so bad data can't allocate without bound.
constexpr int MaxPinCount = 1024;

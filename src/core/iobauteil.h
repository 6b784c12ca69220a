// Components with pins: pin records, their geometry on the board, the value
// cells through which components exchange signals, and the signal rules.
#pragma once

#include "core/bauteil.h"

#include <functional>
#include <vector>

class TSegment;
class TFrontElementLink;

struct TPinRec {
  int32_t X = 0, Y = 0; // pin tip in board units
  QString Name;         // at most 10 characters; "/" active low, "|" edge triggered
  bool Connected = false;
  TSegment* Stub = nullptr;         // zero-length segment at the tip, owned by the board
  std::vector<TPinRec*> NetOutputs; // outputs sharing this output's net, itself included
  Extended Driven = 0.0L;           // what this output itself drives on a shared net
  Extended* Cell = nullptr;         // this output's value cell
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

  void SetSelected(bool selected) override;
  bool HitTest(QPoint device, TCanvas& canvas) override;
  void MoveBy(TPoint delta) override;
  TRect GetBounds() const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  QString GetInfoText() const override;

  // Signal rules.
  bool GetInputBool(int i) const {
    const Extended* cell = InputCells[i];
    const bool high = cell ? *cell >= LogicThreshold : true;
    return InputInverted[i] ? !high : high;
  }
  Extended GetInputValue(int i) const {
    const Extended* cell = InputCells[i];
    const Extended v = cell ? *cell : 0.0L;
    return InputInverted[i] ? -v : v;
  }
  Extended GetInputLevel(int i) const;
  void SetOutputBool(int i, bool b);
  void SetOutputValue(int i, Extended v);

  void UpdateGeometry();
  void SetMirrored(bool mirrored);
  void TextOutRotated(TCanvas& canvas, int x, const QString& text, int angle, int y);
  void PaintCaption(TCanvas& canvas, const QString& text, TColor colour);
  // Drops every pointer into value cells and every Driven value, so nothing
  // reads a stale or deleted cell outside a run.
  void ClearNetLinks();

  int32_t X = 300, Y = 300;
  int32_t InputCount = 0, OutputCount = 0;
  TRect Body;
  std::vector<TPinRec> Inputs, Outputs;
  std::vector<Extended*> InputCells;
  std::vector<Extended> OutputCells;
  std::vector<uint8_t> InputInverted, OutputInverted;
  QString ElementClass; // string[20]
  TFrontElementLink* Element = nullptr;
  QString DesignatorPrefix; // string[10]
  QString PaletteCaption;
  int32_t ComponentNumber = 0;
  std::function<void(TIOBauteil&)> OnPinsChanged;
  std::function<void(TIOBauteil&)> OnPinsChanging;
  bool Mirrored = false;
  TColor NameColour = 0;

private:
  void WriteOutput(int i, Extended v, bool logic);
};

// Pin counts beyond this are refused when reading, so bad data can't allocate without bound.
constexpr int MaxPinCount = 1024;

// Logic types whose look follows from a short description: pin labels, the
// clock input that gets a wedge and the text written in the body. Flip-flops,
// multiplexers, counters and registers build on it.
#pragma once

#include "components/bt_pattern.h"

// Labels are blank-separated in pin order. A last label "X*" names every pin
// left: inputs X0, X1, ... upward, outputs from the top down (..., X1, X0), so
// a word's most significant bit sits on the first of them. No labels at all
// leave every pin unlabelled.
struct TSymbolInfo {
  const char* InputLabels = "";
  const char* OutputLabels = "";
  int ClockInput = -1;          // input that gets the clock wedge; -1 none
  const char* Text = nullptr;   // body text; the German one when TextEn is set
  const char* TextEn = nullptr; // English body text where it differs
};

// Gives each pin its label from `labels`, as TSymbolInfo describes them.
void LabelPins(std::vector<TPinRec>& pins, const char* labels, bool numberedFromTop);

class TBTLabelled : public TBTTyped {
public:
  void PaintSymbol(TCanvas& canvas) override;
  void SetInputNames() override;
  void SetOutputNames() override;

protected:
  TBTLabelled(const TTypeInfo& info, const TSymbolInfo& symbol);

  // Drives every output LOW, as most types start.
  void ClearOutputs() {
    for (int k = 0; k < OutputCount; ++k)
      SetOutputBool(k, false);
  }

  const TSymbolInfo& symbol_;
};

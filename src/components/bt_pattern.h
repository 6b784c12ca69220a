// What every component type shares: its self-description, applied in one call
// by its constructor, and the edge and on-change conventions of the step.
#pragma once

#include "core/grundbt.h"

#include <QPoint>
#include <cstdint>
#include <initializer_list>
#include <optional>

// One component type as the palette, the stream and the board know it.
struct TTypeInfo {
  const char* ClassName = nullptr;
  const char* Prefix = nullptr;    // designator prefix; the German one when PrefixEn is set
  const char* PrefixEn = nullptr;  // English prefix where it differs
  const char* Caption = nullptr;   // palette caption, "\r" splits it; the German one when CaptionEn is set
  const char* CaptionEn = nullptr; // English caption where it differs
  int Inputs = 0, Outputs = 0;     // pin counts of a new component
  int HelpContext = 0;
  bool HasDialog = false;
  bool WantsTick = false;
};

// Gives a new component its pins, prefix and caption in the current Language,
// help topic and flags. Called from the type's constructor body, so the pins
// get the type's own labels.
void ApplyTypeInfo(TIOBauteil& component, const TTypeInfo& info);

// A type that describes itself by its TTypeInfo: its class name, the symbol text
// written in its body by language (none when null) and the check of the pin
// counts its record brings. The class that labels the pins applies the
// description in its constructor, so its labels are the ones given.
class TBTTyped : public TGrundBT {
public:
  const char* ClassName() const override;
  void PaintSymbol(TCanvas& canvas) override;
  // By default only the counts of a new component fit.
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;

protected:
  TBTTyped(const TTypeInfo& info, const char* symbol = nullptr, const char* symbolEn = nullptr);

  const TTypeInfo& Info;

private:
  const char* symbol_;
  const char* symbolEn_;
};

// Refuses a record with pin counts the type can't have, before a step would
// index a pin that isn't there. `recordAt` is where the record began.
void CheckPinCounts(const TIOBauteil& component, int inputs, int outputs, int minInputs, int maxInputs,
                    int wantedOutputs, int64_t recordAt);
// The same for the counts the component has now.
inline void CheckPinCounts(const TIOBauteil& component, int minInputs, int maxInputs, int outputs,
                           int64_t recordAt) {
  CheckPinCounts(component, component.InputCount, component.OutputCount, minInputs, maxInputs, outputs,
                 recordAt);
}

// Labels `count` pins from `first` on as the letter and the decimal index: "D0", "D1", ...
void NumberPins(std::vector<TPinRec>& pins, int first, int count, const char* letter);
// Empties every label, for types whose pins show none.
void ClearLabels(std::vector<TPinRec>& pins);

// Writes a glyph text in "ARIAL" with its top-left at (dx, dy) from the body
// centre: red when the component is selected, else in its NameColour.
void PaintGlyph(const TIOBauteil& component, TCanvas& canvas, int height, int dx, int dy, const char* text);
// Draws a line through points given as offsets from the body centre, with a
// pen of `width`: red when the component is selected, else in its NameColour.
void PaintSketch(const TIOBauteil& component, TCanvas& canvas, int width,
                 std::initializer_list<TPoint> offsets);

enum class TEdge : uint8_t { None, Rising, Falling };

// Compares an edge input's level with the one of the previous step and keeps
// the new one. Call it once per step for each edge input, whatever else happens.
inline TEdge TakeEdge(uint8_t& prevLevel, bool level) {
  const TEdge edge = level == (prevLevel != 0) ? TEdge::None : level ? TEdge::Rising : TEdge::Falling;
  prevLevel = level;
  return edge;
}

// Outputs written on change: output k carries bit (OutputCount-1-k) of the
// pattern, and nothing is written while the pattern equals the last one
// written. Reset sets `lastWritten` to -1 so the first step writes.
inline void WriteOutputsOnChange(TIOBauteil& component, int32_t& lastWritten, int32_t pattern) {
  if (pattern == lastWritten) return;
  const int n = component.OutputCount;
  for (int k = 0; k < n; ++k)
    component.SetOutputBool(k, (uint32_t(pattern) >> (n - 1 - k)) & 1u);
  lastWritten = pattern;
}

// The word that `count` inputs from `first` on form, the first one as bit 0.
inline uint32_t InputWord(const TIOBauteil& component, int first, int count) {
  uint32_t word = 0;
  for (int i = 0; i < count; ++i)
    word |= uint32_t(component.GetInputBool(first + i)) << i;
  return word;
}

// Writes a short symbol text ("F", "SG", "?") in the font "ARIAL" of `height`,
// red while selected, else in the name colour: centred in the body, or with
// its top-left at `offset` from the body centre.
void PaintBodyText(const TIOBauteil& component, TCanvas& canvas, const QString& text, int height,
                   std::optional<QPoint> offset = std::nullopt);

// A macro: a sub-circuit used as one component. It owns an inner board whose
// numbered macro pins continue its outer pins, and its own front-panel design.
#pragma once

#include "core/iobauteil.h"

#include <QByteArray>
#include <memory>

class TPlatine;
class TDesignLink;

// Placement of the macro's panel inside the design that holds it. Kept here so
// that a macro stores complete data even while no front panel shows it.
struct TMacroPanel {
  int32_t ZOrder = 0;
  bool Transparent = false;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  int32_t Page = 0;
};

class TMakro final : public TIOBauteil {
public:
  TMakro();
  ~TMakro() override;
  const char* ClassName() const override { return "TMakro"; }

  void Paint(TCanvas& canvas) override;
  void EditProperties() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  QString GetInfoText() const override;

  // n rounded up to even; half inputs, half outputs.
  void SetPinCount(int n);
  // Label of macro pin k (1-based).
  void SetPinName(int k, const QString& name);
  void PaintPinStates(TCanvas& canvas);
  void PaintInnerWires(TCanvas& canvas);
  QString DesignCaption() const;

  std::function<void(TMakro&)> OnDesignationChanged;
  std::function<void(TMakro&, TReader&, int fileVersion)> ReadHook;
  std::function<void(TMakro&, TWriter&)> WriteHook;
  int32_t TotalPins = 0;
  std::unique_ptr<TPlatine> InnerBoard;
  TDesignLink* MacroDesign = nullptr;
  TDesignLink* OuterDesign = nullptr;
  QString Designation; // string[10]
  std::vector<Extended*> MacroInputCells, MacroOutputCells;
  TMacroPanel Panel;
  // The decorations record of the macro's panel as written, while no design holds them.
  QByteArray Decorations;

private:
  void DrawPinSide(TCanvas& canvas, const TPinRec& pin, bool isInput);
  bool PinHigh(const TPinRec& pin, const Extended* cell, bool isInput) const;
};

// The decorations record behind a macro's circuit: into the macro's design, or
// kept as written while it has none.
void ReadMacroDecorations(TMakro& macro, TReader& reader, int fileVersion);
void WriteMacroDecorations(const TMakro& macro, TWriter& writer);

// The macro dialog: edits a designation, true on OK.
using TEditNameFn = std::function<bool(QString& name)>;
void SetEditMacroDialog(TEditNameFn dialog);

// A free text label on a board, with its own font.
#pragma once

#include "core/bauteil.h"

#include <functional>

class TText final : public TBauteil {
public:
  TText();
  const char* ClassName() const override { return "TText"; }

  void Paint(TCanvas& canvas) override;
  // Sizes the label's frame to its text in the canvas's font metrics.
  void Measure(TCanvas& canvas);
  bool HitTest(QPoint device, TCanvas& canvas) override;
  void MoveBy(TPoint delta) override;
  TRect GetBounds() const override;
  void EditProperties() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  QString GetInfoText() const override;

  QString Text = QStringLiteral("Text"); // string[50]
  int16_t LabelWidth = 200, LabelHeight = 200;
  std::function<void(TText&)> OnNeuZeichnen;
  TFont Font;
  int32_t X = 0, Y = 0;
};

// The shared text-and-font dialog: edits text and font, returns true on OK.
using TEditLabelFn = std::function<bool(QString& text, TFont& font)>;
void SetEditLabelDialog(TEditLabelFn dialog);
// Runs the installed dialog; false when none is installed or it was cancelled.
bool EditLabel(QString& text, TFont& font);

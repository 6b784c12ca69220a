// A straight, axis-parallel wire piece; every pin also owns a zero-length one
// at its tip (its stub), which carries the pin's net number during a run.
#pragma once

#include "core/bauteil.h"

class TIOBauteil;

class TSegment final : public TBauteil {
public:
  TSegment();
  const char* ClassName() const override { return "TSegment"; }

  void Paint(TCanvas& canvas) override;
  bool ListLevelColours() const override;
  void PaintLevels(TCanvas& canvas) override { Paint(canvas); }
  bool HitTest(QPoint device, TCanvas& canvas) override;
  void MoveBy(TPoint delta) override;
  TRect GetBounds() const override;
  bool EndpointAt(TPoint p, TPoint* endpoint) const override;
  bool JunctionAt(TPoint p) const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  void Normalize();
  bool IsVertical() const { return P1.x == P2.x; }
  bool ContainsPoint(TPoint p) const;
  bool IsStub() const { return Owner != nullptr; }

  TPoint P1{0, 0}, P2{10, 10};
  int32_t Net = 0;
  bool DotAtP2 = false, DotAtP1 = false;
  int32_t DotRadius = 6;
  TIOBauteil* Owner = nullptr;
  bool IsInputStub = false;
  int32_t PinIndex = 0;
  Extended* NetCell = nullptr;
  bool ShownLevel = false;

private:
  TColor Colour() const;
};

// The inverter and the five gates with 2 to 16 inputs: unlabelled pins, a glyph
// in the body, and the output written in every step.
#pragma once

#include "core/grundbt.h"

class TBTInverter final : public TGrundBT {
public:
  TBTInverter();
  const char* ClassName() const override;
  void PaintSymbol(TCanvas& canvas) override;
  void Calculate() override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;
};

// What the five gates share: unlabelled pins and the input count, which the
// shared input-count dialog edits and the base record stores.
class TBTGate : public TGrundBT {
public:
  TBTGate() { RecolourLevels = true; }
  void SetInputNames() override;
  void SetOutputNames() override;
  void EditProperties() override;
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;
};

class TBTAnd final : public TBTGate {
public:
  TBTAnd();
  const char* ClassName() const override;
  void PaintSymbol(TCanvas& canvas) override;
  void Calculate() override;
};

class TBTNand final : public TBTGate {
public:
  TBTNand();
  const char* ClassName() const override;
  void PaintSymbol(TCanvas& canvas) override;
  void Calculate() override;
};

class TBTOr final : public TBTGate {
public:
  TBTOr();
  const char* ClassName() const override;
  void PaintSymbol(TCanvas& canvas) override;
  void Calculate() override;
};

class TBTNor final : public TBTGate {
public:
  TBTNor();
  const char* ClassName() const override;
  void PaintSymbol(TCanvas& canvas) override;
  void Calculate() override;
};

class TBTExor final : public TBTGate {
public:
  TBTExor();
  const char* ClassName() const override;
  void PaintSymbol(TCanvas& canvas) override;
  void Calculate() override;
};

void RegisterGateClasses();

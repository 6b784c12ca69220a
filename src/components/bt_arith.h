// Full adders of 2, 4 and 8 bits and magnitude comparators of 4 and 8 bits with
// cascade inputs; each family is one implementation at several widths.
#pragma once

#include "core/grundbt.h"

struct TTypeInfo;

// A + B + C0 on n bits: the sum bits and the carry, written in every step.
class TBTAdder : public TGrundBT {
public:
  TBTAdder(const TTypeInfo& info, const char* symbol, const char* symbolEn);
  const char* ClassName() const override;
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

private:
  const TTypeInfo& info_;
  const char* symbol_;
  const char* symbolEn_;
};

// Compares the n-bit words A and B; equal words pass the cascade inputs on.
class TBTComparator : public TGrundBT {
public:
  TBTComparator(const TTypeInfo& info, const char* symbol, const char* symbolEn);
  const char* ClassName() const override;
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

private:
  const TTypeInfo& info_;
  const char* symbol_;
  const char* symbolEn_;
};

class TBTADD2 final : public TBTAdder {
public:
  TBTADD2();
};

class TBTADD4 final : public TBTAdder {
public:
  TBTADD4();
};

class TBTADD8 final : public TBTAdder {
public:
  TBTADD8();
};

class TBTVGL4 final : public TBTComparator {
public:
  TBTVGL4();
};

class TBTVGL8 final : public TBTComparator {
public:
  TBTVGL8();
};

void RegisterArithClasses();

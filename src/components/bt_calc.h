// The four arithmetic blocks with 2 to 16 analog inputs E0.. and the output
// "A", and the A/D and D/A converters with 2 to 16 bits and an analog range.
#pragma once

#include "components/bt_labelled.h"

// What the four blocks share: the input count, which the shared input-count
// dialog edits and the base record stores, the sign in the body and Reset to 0.0.
class TBTArithmetic : public TBTLabelled {
public:
  void Paint(TCanvas& canvas) override;
  void Reset() override;
  void EditProperties() override;

protected:
  TBTArithmetic(const TTypeInfo& info, const char* sign);
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;

private:
  const char* sign_;
};

class TBTAdd final : public TBTArithmetic {
public:
  TBTAdd();
  void Calculate() override;
};

// E0 minus every further input.
class TBTSub final : public TBTArithmetic {
public:
  TBTSub();
  void Calculate() override;
};

class TBTMul final : public TBTArithmetic {
public:
  TBTMul();
  void Calculate() override;
};

// E0 divided by every further input; a divisor of exactly 0.0 gives 1e12.
class TBTDiv final : public TBTArithmetic {
public:
  TBTDiv();
  void Calculate() override;
};

// What the converters share: the range, the step of one code, the dialog, the
// info text and the record. A range with Max not above Min, which only a
// damaged file can hold, converts everything to 0.
class TBTConverter : public TBTLabelled {
public:
  void Reset() override;
  void EditProperties() override;
  QString GetInfoText() const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  int Bits() const { return adc_ ? OutputCount : InputCount; }
  void SetBits(int bits);

  Extended Min = 0.0L, Max = 5.0L;

protected:
  TBTConverter(const TTypeInfo& info, const TSymbolInfo& symbol, bool adc)
      : TBTLabelled(info, symbol), adc_(adc) {}
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;

  Extended step_ = 0.0L; // value of one code; 0 for a bad range
  bool valid_ = true;    // Max > Min

private:
  bool adc_;
};

// "E" to the code on D(n-1)..D0, most significant bit first.
class TBTADC final : public TBTConverter {
public:
  TBTADC();
  void Calculate() override;
};

// D0..D(n-1) to the value on "A".
class TBTDAC final : public TBTConverter {
public:
  TBTDAC();
  void Calculate() override;
};

void RegisterCalcClasses();

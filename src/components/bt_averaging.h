// The block averager, which samples its input on the 50 ms ticks, and the
// correction table, which maps its input through value pairs.
#pragma once

#include "core/grundbt.h"

#include <vector>

// Entries of the averager's interval list (0.1 s to 30 minutes).
constexpr int MeanIntervalCount = 14;

class TBTMittelwert final : public TGrundBT {
public:
  TBTMittelwert();
  const char* ClassName() const override;
  void Paint(TCanvas& canvas) override;
  void Tick() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;
  void EditProperties() override;

  // The sampling interval as an index into the interval list.
  void SetIntervalIndex(int index);
  int IntervalIndex() const { return listIndex_; }
  double Interval() const { return interval_; }
  void SetSampleCount(int n);
  int SampleCount() const { return samples_; }

  static constexpr int MinSamples = 2, MaxSamples = 1000;

private:
  void SetInterval(double seconds);

  double interval_ = 0.1; // seconds
  int16_t listIndex_ = 0;
  int32_t ticks_ = 2; // ticks per sample
  int32_t counter_ = 1;
  Extended sum_ = 0.0L;
  int32_t samples_ = 2; // samples per mean
  int32_t taken_ = 0;
  bool firstTick_ = true;
};

struct TKorrekturwert {
  Extended X = 0.0L; // input
  Extended Y = 0.0L; // output
};

// The value pairs sorted by x; a new table holds (0, 0) and (1, 1).
class TKorrekturwerte {
public:
  TKorrekturwerte();
  // Appends the pair and sorts; pairs with equal x keep their order.
  void Insert(Extended x, Extended y);
  void Sort();
  // Piecewise linear through the pairs, the end segments extended. Needs two pairs.
  Extended Lookup(Extended x) const;
  std::vector<TKorrekturwert> Items;
};

class TBTKorrekturtabelle final : public TGrundBT {
public:
  TBTKorrekturtabelle();
  const char* ClassName() const override;
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
  void SetInputNames() override;
  void SetOutputNames() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;
  void CheckRecord(int inputs, int outputs, int64_t recordAt) const override;
  void EditProperties() override;

  TKorrekturwerte Table;
};

void RegisterAveragingClasses();

// Analog signal blocks: integrator and differentiator on a time base, fixed
// value, trigger, comparator, sample and hold, the two change-over relays, the
// amplifier and the limiter. Outputs are written in every step.
#pragma once

#include "components/bt_labelled.h"

// What the integrator and the differentiator share: inputs "E" and "/RST",
// output "A", the time base (continuous or a period T) timed by the
// performance counter, the dialog and the record.
class TBTTimebased : public TBTLabelled {
public:
  void Calculate() override;
  void Reset() override;
  void EditProperties() override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  double Timebase = -1.0;    // seconds; 0 or less: continuous
  int16_t TimebaseIndex = 0; // item of the time base list

protected:
  TBTTimebased(const TTypeInfo& info, const TSymbolInfo& symbol, bool integrating)
      : TBTLabelled(info, symbol), integrating_(integrating) {}

private:
  bool integrating_;
  int64_t stamp_ = 0;
  int64_t perfFrequency_ = 1;
  int64_t period_ = 0;       // the time base in whole 10 us; 0: continuous
  int32_t periods_ = 1;      // of the time base since the stamp
  Extended sum_ = 0.0L;      // integrator
  Extended previous_ = 0.0L; // differentiator: "E" of the last period
  Extended output_ = 0.0L;
};

// The sum of E * dt; while "/RST" is LOW it is 0 and time runs on without it.
class TBTIntegrierer final : public TBTTimebased {
public:
  TBTIntegrierer();
  void Paint(TCanvas& canvas) override;
};

// The change of "E" per second over one step or one period.
class TBTDifferenzierer final : public TBTTimebased {
public:
  TBTDifferenzierer();
  void Paint(TCanvas& canvas) override;
};

// What the fixed value and the trigger share: one number, asked for in the
// fixed-value dialog and stored as 10 raw bytes.
class TBTValued : public TBTLabelled {
public:
  void EditProperties() override;
  QString GetInfoText() const override;
  void SaveToStream(TWriter& writer) override;
  void LoadFromStream(TReader& reader, int fileVersion) override;

  Extended Value = 0.0L;

protected:
  TBTValued(const TTypeInfo& info, const TSymbolInfo& symbol, const char* captionDe, const char* captionEn)
      : TBTLabelled(info, symbol), captionDe_(captionDe), captionEn_(captionEn) {}

private:
  const char* captionDe_; // the dialog's caption; nullptr: its own
  const char* captionEn_;
};

// Drives its value from the start on; computes nothing.
class TBTFest final : public TBTValued {
public:
  TBTFest();
  void Paint(TCanvas& canvas) override;
  void Reset() override;
};

// "A" HIGH exactly while "E" is above the threshold.
class TBTTrigger final : public TBTValued {
public:
  TBTTrigger();
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
};

class TBTAnalogVgl final : public TBTLabelled {
public:
  TBTAnalogVgl();
  void Calculate() override;
  void Reset() override;
};

// "A" holds the value "E" had when "/Hld" went LOW.
class TBTSample final : public TBTLabelled {
public:
  TBTSample();
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;

private:
  Extended held_ = 0.0L;
};

// "A" is E0 while "SEL" is LOW, else E1.
class TBTRelais final : public TBTLabelled {
public:
  TBTRelais();
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
};

// "E" goes to "A0" while "SEL" is LOW, else to "A1"; the other output is 0.0.
class TBTRelais_2 final : public TBTLabelled {
public:
  TBTRelais_2();
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
};

// "Out" = In * A + Off, each limited so the result stays finite.
class TBTVerstaerker final : public TBTLabelled {
public:
  TBTVerstaerker();
  void Paint(TCanvas& canvas) override;
  void Calculate() override;
  void Reset() override;
};

// "A" is "IN" kept between "LiL" and "LiH" while "EN" is HIGH; "ClpL" and
// "ClpH" tell which limit holds it.
class TBTLimiter final : public TBTLabelled {
public:
  TBTLimiter();
  void Calculate() override;
  void Reset() override;
};

void RegisterAnalogClasses();

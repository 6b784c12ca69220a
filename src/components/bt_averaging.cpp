// Averaging on ticks and interpolation through the correction table, with
// their records and dialogs.
#include "components/bt_averaging.h"

#include "components/bt_labelled.h"
#include "components/bt_pattern.h"
#include "components/dialogs_signal.h"
#include "core/registry.h"
#include "core/sprachen.h"
#include "platform/stream.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TTypeInfo MittelwertInfo{.ClassName = "TBTMittelwert",
                                   .Prefix = "MW",
                                   .PrefixEn = "MV",
                                   .Caption = "Mittelwert",
                                   .CaptionEn = "Mean value",
                                   .Inputs = 1,
                                   .Outputs = 1,
                                   .HelpContext = 18435,
                                   .HasDialog = true,
                                   .WantsTick = true};

constexpr TTypeInfo KorrekturInfo{.ClassName = "TBTKorrekturtabelle",
                                  .Prefix = "KT",
                                  .PrefixEn = "CT",
                                  .Caption = "Korrekturtabelle",
                                  .CaptionEn = "Correction table",
                                  .Inputs = 1,
                                  .Outputs = 1,
                                  .HelpContext = 18410,
                                  .HasDialog = true};

// The largest tick count the 16-bit field holds.
constexpr double MaxTicks = 65535;
// Pairs a record may hold; more would only be a damaged or hostile file.
constexpr int MaxPairs = 100000;

// Seconds per sample, by the index the dialog shows.
constexpr double MeanIntervals[MeanIntervalCount] = {0.1, 0.2, 0.5, 1,   2,   5,    10,
                                                     30,  60,  120, 300, 600, 1200, 1800};

} // namespace

TBTMittelwert::TBTMittelwert() { ApplyTypeInfo(*this, MittelwertInfo); }
const char* TBTMittelwert::ClassName() const { return MittelwertInfo.ClassName; }
void TBTMittelwert::SetInputNames() { LabelPins(Inputs, "E", false); }
void TBTMittelwert::SetOutputNames() { LabelPins(Outputs, "A", false); }
void TBTMittelwert::Paint(TCanvas& canvas) {
  TGrundBT::Paint(canvas);
  PaintBodyText(*this, canvas, Tr("MW", "MV"), 32);
}

void TBTMittelwert::SetInterval(double seconds) {
  interval_ = seconds;
  ticks_ = int32_t(std::lround(seconds * 20));
  counter_ = ticks_ - 1;
}

void TBTMittelwert::SetIntervalIndex(int index) {
  listIndex_ = int16_t(std::clamp(index, 0, MeanIntervalCount - 1));
  SetInterval(MeanIntervals[listIndex_]);
}

void TBTMittelwert::SetSampleCount(int n) { samples_ = std::clamp(n, MinSamples, MaxSamples); }

// A reset restarts the count of samples too, so the first mean of a run holds
// only samples of that run.
void TBTMittelwert::Reset() {
  sum_ = 0.0L;
  taken_ = 0;
  SetOutputValue(0, 0.0L);
  counter_ = ticks_ - 1;
  firstTick_ = true;
}

void TBTMittelwert::Tick() {
  ++counter_;
  if (firstTick_) {
    SetOutputValue(0, GetInputValue(0));
    firstTick_ = false;
  }
  if (counter_ != ticks_) return;
  ++taken_;
  sum_ += GetInputValue(0);
  if (taken_ == samples_) {
    SetOutputValue(0, sum_ / samples_);
    taken_ = 0;
    sum_ = 0.0L;
  }
  counter_ = 0;
}

void TBTMittelwert::SaveToStream(TWriter& writer) {
  TGrundBT::SaveToStream(writer);
  writer.WriteRawReal48(interval_);
  writer.WriteRawInt16(listIndex_);
  writer.WriteInteger(samples_);
}

void TBTMittelwert::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  CheckPinCounts(*this, inputs, outputs, 1, 1, 1, recordAt);
}

// An interval of less than one tick, or one the tick counter can't hold, and a
// sample count outside the dialog's range are refused: they would never give a mean.
void TBTMittelwert::LoadFromStream(TReader& reader, int fileVersion) {
  TGrundBT::LoadFromStream(reader, fileVersion);
  const int64_t fieldsAt = reader.Stream().Position();
  const double interval = reader.ReadRawReal48();
  listIndex_ = reader.ReadRawInt16();
  const int32_t samples = reader.ReadInteger();
  if (!(interval * 20 >= 0.5 && interval * 20 < MaxTicks + 0.5) || samples < MinSamples ||
      samples > MaxSamples)
    throw EStreamError(QStringLiteral("TBTMittelwert: interval %1 s or sample count %2 out of range")
                           .arg(interval)
                           .arg(samples),
                       fieldsAt);
  SetInterval(interval);
  samples_ = samples;
}

void TBTMittelwert::EditProperties() {
  int index = std::clamp<int>(listIndex_, 0, MeanIntervalCount - 1), samples = samples_;
  if (!EditMeanValue(index, samples)) return;
  SetIntervalIndex(index);
  SetSampleCount(samples);
}

TKorrekturwerte::TKorrekturwerte() : Items{{0.0L, 0.0L}, {1.0L, 1.0L}} {}

void TKorrekturwerte::Insert(Extended x, Extended y) {
  Items.push_back({x, y});
  Sort();
}

void TKorrekturwerte::Sort() {
  std::stable_sort(Items.begin(), Items.end(),
                   [](const TKorrekturwert& a, const TKorrekturwert& b) { return a.X < b.X; });
}

// Two pairs with the same x make a step rather than a division by zero: below
// that x the lower pair's y, from it on the upper one's.
Extended TKorrekturwerte::Lookup(Extended x) const {
  const size_t last = Items.size() - 1;
  size_t lo = 0, hi = last;
  if (x > Items[last].X) {
    lo = last - 1;
  } else if (x < Items[0].X) {
    hi = 1;
  } else {
    while (hi - lo >= 2) {
      const size_t mid = lo + (hi - lo) / 2;
      if (Items[mid].X >= x)
        hi = mid;
      else
        lo = mid;
    }
  }
  const TKorrekturwert &a = Items[lo], &b = Items[hi];
  if (b.X == a.X) return x < b.X ? a.Y : b.Y;
  const Extended slope = (b.Y - a.Y) / (b.X - a.X);
  return slope * x + (b.Y - slope * b.X);
}

TBTKorrekturtabelle::TBTKorrekturtabelle() { ApplyTypeInfo(*this, KorrekturInfo); }
const char* TBTKorrekturtabelle::ClassName() const { return KorrekturInfo.ClassName; }
void TBTKorrekturtabelle::SetInputNames() { LabelPins(Inputs, "E", false); }
void TBTKorrekturtabelle::SetOutputNames() { LabelPins(Outputs, "A", false); }
void TBTKorrekturtabelle::Paint(TCanvas& canvas) {
  TGrundBT::Paint(canvas);
  PaintBodyText(*this, canvas, Tr("KT", "CT"), 32);
}

void TBTKorrekturtabelle::Calculate() { SetOutputValue(0, Table.Lookup(GetInputValue(0))); }
void TBTKorrekturtabelle::Reset() { SetOutputValue(0, 0.0L); }

void TBTKorrekturtabelle::SaveToStream(TWriter& writer) {
  TGrundBT::SaveToStream(writer);
  writer.WriteInteger(int32_t(Table.Items.size()));
  for (const TKorrekturwert& pair : Table.Items) {
    writer.WriteFloat(pair.X);
    writer.WriteFloat(pair.Y);
  }
}

void TBTKorrekturtabelle::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  CheckPinCounts(*this, inputs, outputs, 1, 1, 1, recordAt);
}

// A table needs two pairs to interpolate; fewer are refused. Pairs out of
// order are sorted, so the search finds its segment.
void TBTKorrekturtabelle::LoadFromStream(TReader& reader, int fileVersion) {
  TGrundBT::LoadFromStream(reader, fileVersion);
  const int64_t countAt = reader.Stream().Position();
  const int32_t count = reader.ReadInteger();
  // Each pair takes two tagged 10-byte values.
  if (count < 2 || count > MaxPairs || count > reader.Stream().Remaining() / 22)
    throw EStreamError(QStringLiteral("TBTKorrekturtabelle: %1 value pairs; the table takes 2 to %2")
                           .arg(count)
                           .arg(MaxPairs),
                       countAt);
  std::vector<TKorrekturwert> items(static_cast<size_t>(count));
  for (TKorrekturwert& pair : items) {
    const int64_t pairAt = reader.Stream().Position();
    pair.X = reader.ReadFloat();
    pair.Y = reader.ReadFloat();
    // No order holds a NaN, and no line runs through an infinite point.
    if (!std::isfinite(pair.X) || !std::isfinite(pair.Y))
      throw EStreamError(QStringLiteral("TBTKorrekturtabelle: value pair %1 is no finite number")
                             .arg(&pair - items.data() + 1),
                         pairAt);
  }
  Table.Items = std::move(items);
  Table.Sort();
}

void TBTKorrekturtabelle::EditProperties() {
  TKorrekturwerte working = Table;
  if (!EditCorrectionTable(working)) return;
  Table.Items.clear();
  for (const TKorrekturwert& pair : working.Items)
    Table.Insert(pair.X, pair.Y);
}

void RegisterAveragingClasses() {
  RegisterClass<TBTMittelwert>();
  RegisterClass<TBTKorrekturtabelle>();
}

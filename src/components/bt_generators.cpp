// Waves from the elapsed time and random values, with symbols, records and the
// random generator's dialog.
#include "components/bt_generators.h"

#include "components/bt_labelled.h"
#include "components/bt_pattern.h"
#include "components/dialogs_signal.h"
#include "core/registry.h"
#include "platform/clock.h"
#include "platform/stream.h"

#include <cmath>
#include <numbers>

namespace {

constexpr TTypeInfo GeneratorInfo{.ClassName = "TBTFktGenerator",
                                  .Prefix = "SG",
                                  .Caption = "Signalgenerator",
                                  .CaptionEn = "Signal generator",
                                  .Inputs = 2,
                                  .Outputs = 5,
                                  .HelpContext = 18445};

constexpr TTypeInfo RandomInfo{.ClassName = "TBTRandom",
                               .Prefix = "RND",
                               .Caption = "Random\rZufallswert",
                               .CaptionEn = "Random",
                               .Inputs = 0,
                               .Outputs = 1,
                               .HelpContext = 18545,
                               .HasDialog = true};

constexpr double MinFrequency = 0.001;
constexpr int RandomEvery = 5; // steps per new value

} // namespace

TBTFktGenerator::TBTFktGenerator() { ApplyTypeInfo(*this, GeneratorInfo); }
const char* TBTFktGenerator::ClassName() const { return GeneratorInfo.ClassName; }

// Labels go on the pins there are: a record read with other counts is
// labelled before it is refused.
void TBTFktGenerator::SetInputNames() { LabelPins(Inputs, "f A", false); }
void TBTFktGenerator::SetOutputNames() { LabelPins(Outputs, "DWN RUP TRI REC SIN", false); }

void TBTFktGenerator::Paint(TCanvas& canvas) {
  TGrundBT::Paint(canvas);
  PaintBodyText(*this, canvas, QStringLiteral("SG"), 32);
}

void TBTFktGenerator::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  CheckPinCounts(*this, inputs, outputs, 2, 2, 5, recordAt);
}

void TBTFktGenerator::Reset() {
  SetOutputValue(0, 0.0L);
  t_ = 0.0;
  previous_ = Clock().Counter();
}

// The phase time is taken modulo the period, so a long step or a jump in the
// frequency never leaves it beyond one period.
void TBTFktGenerator::Calculate() {
  const int64_t now = Clock().Counter();
  t_ += double(now - previous_) / double(PerfFrequency());
  previous_ = now;
  double f = double(GetInputValue(0));
  if (!(f >= MinFrequency)) f = MinFrequency;
  const double a = double(GetInputValue(1));
  const double period = 1.0 / f;
  t_ = period > 0.0 ? std::fmod(t_, period) : 0.0;
  const double p = period > 0.0 ? t_ / period : 0.0;
  const double sine = a * std::sin(2.0 * std::numbers::pi * p);
  SetOutputValue(4, sine);
  SetOutputValue(3, sine < 0.0 ? -a : a);
  SetOutputValue(2, sine < 0.0 ? 3.0 * a - 4.0 * a * p : 4.0 * a * p - a);
  SetOutputValue(1, 2.0 * a * p - a);
  SetOutputValue(0, a - 2.0 * a * p);
}

TBTRandom::TBTRandom() { ApplyTypeInfo(*this, RandomInfo); }
const char* TBTRandom::ClassName() const { return RandomInfo.ClassName; }

void TBTRandom::SetOutputNames() { LabelPins(Outputs, digital_ ? "B*" : "A", true); }

void TBTRandom::Paint(TCanvas& canvas) {
  TGrundBT::Paint(canvas);
  PaintBodyText(*this, canvas, QStringLiteral("?"), 32);
}

int TBTRandom::BitsFor(int32_t to) {
  int bits = 1;
  for (; to > 1; to /= 2)
    ++bits;
  return bits;
}

void TBTRandom::SetRange(bool digital, int32_t from, int32_t to) {
  if (to < from) std::swap(from, to);
  from_ = from;
  to_ = to;
  digital_ = digital;
  const int outputs = digital ? BitsFor(to) : 1;
  if (outputs == OutputCount)
    SetOutputNames();
  else
    SetOutputCount(outputs);
}

void TBTRandom::Reset() {
  random_.seed(uint32_t(Clock().Counter()));
  counter_ = 0;
}

// The span is taken in 64 bits and is at least one value, whatever bounds a
// file holds.
void TBTRandom::Calculate() {
  if (++counter_ < RandomEvery) return;
  counter_ = 0;
  const int64_t span = std::abs(int64_t(to_) - int64_t(from_));
  if (digital_) {
    const int64_t v = from_ + std::uniform_int_distribution<int64_t>(0, span)(random_);
    const int n = OutputCount;
    for (int i = 0; i < n; ++i)
      SetOutputBool(n - 1 - i, (uint64_t(v) >> i) & 1u);
  } else {
    const double unit = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
    SetOutputValue(0, double(from_ + unit * double(span)));
  }
}

void TBTRandom::SaveToStream(TWriter& writer) {
  TGrundBT::SaveToStream(writer);
  writer.WriteBoolean(digital_);
  writer.WriteInteger(from_);
  writer.WriteInteger(to_);
}

// At most one output per bit of the upper bound, whatever mode and bounds follow.
void TBTRandom::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  CheckPinCounts(*this, inputs, outputs, 0, 0, std::clamp(outputs, 1, 31), recordAt);
}

// The outputs must be the ones the mode and bounds give.
void TBTRandom::LoadFromStream(TReader& reader, int fileVersion) {
  const int64_t at = reader.Stream().Position();
  TGrundBT::LoadFromStream(reader, fileVersion);
  digital_ = reader.ReadBoolean();
  from_ = reader.ReadInteger();
  to_ = reader.ReadInteger();
  const int outputs = digital_ ? BitsFor(to_) : 1;
  CheckPinCounts(*this, 0, 0, outputs, at);
  SetOutputNames();
}

void TBTRandom::EditProperties() {
  bool digital = digital_;
  int from = from_, to = to_;
  if (EditRandom(digital, from, to)) SetRange(digital, from, to);
}

QString TBTRandom::GetInfoText() const {
  const QString text = TGrundBT::GetInfoText() + QLatin1Char('\r');
  return digital_ ? text + QStringLiteral("digital") : text + QStringLiteral("%1...%2").arg(from_).arg(to_);
}

void RegisterGeneratorClasses() {
  RegisterClass<TBTFktGenerator>();
  RegisterClass<TBTRandom>();
}

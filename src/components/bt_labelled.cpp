// Labels, symbol and record check of the logic types with fixed pins.
#include "components/bt_labelled.h"

#include "core/sprachen.h"
#include "platform/stream.h"

void LabelPins(std::vector<TPinRec>& pins, const char* labels, bool numberedFromTop) {
  const QStringList names = QString::fromLatin1(labels).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const int count = int(pins.size());
  int k = 0;
  for (const QString& name : names) {
    if (name.endsWith(QLatin1Char('*'))) {
      const QString letter = name.chopped(1);
      const int rest = count - k;
      for (int i = 0; i < rest; ++i)
        pins[k + i].Name = letter + QString::number(numberedFromTop ? rest - 1 - i : i);
      return;
    }
    if (k == count) return;
    pins[k++].Name = name;
  }
}

// Labels are set from the constructor on, when SetInputCount makes the pins.
TBTLabelled::TBTLabelled(const TTypeInfo& info, const TSymbolInfo& symbol) : info_(info), symbol_(symbol) {
  ApplyTypeInfo(*this, info);
}

void TBTLabelled::SetInputNames() { LabelPins(Inputs, symbol_.InputLabels, false); }
void TBTLabelled::SetOutputNames() { LabelPins(Outputs, symbol_.OutputLabels, true); }

void TBTLabelled::PaintSymbol(TCanvas& canvas) {
  if (symbol_.ClockInput >= 0 && symbol_.ClockInput < InputCount) DrawClockMark(canvas, symbol_.ClockInput);
  if (symbol_.Text)
    PaintCaption(canvas, Tr(symbol_.Text, symbol_.TextEn ? symbol_.TextEn : symbol_.Text), NameColour);
}

void TBTLabelled::LoadFromStream(TReader& reader, int fileVersion) {
  const int64_t at = reader.Stream().Position();
  TGrundBT::LoadFromStream(reader, fileVersion);
  CheckPinCounts(*this, info_.Inputs, info_.Inputs, info_.Outputs, at);
}

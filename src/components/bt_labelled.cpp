// Labels and clock mark of the logic types with fixed pins.
#include "components/bt_labelled.h"

void LabelPins(std::vector<TPinRec>& pins, const char* labels, bool numberedFromTop) {
  const QStringList names = QString::fromLatin1(labels).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const int count = int(pins.size());
  // With no labels, the loop below has nothing to do, so clearing is the only step.
  if (names.isEmpty()) ClearLabels(pins);
  int k = 0;
  for (const QString& name : names) {
    // A starred label names all remaining pins and ends the loop. For "E*" on three inputs the
    // names are E0, E1, E2. On three outputs numbered from the top they are E2, E1, E0.
    if (name.endsWith(QLatin1Char('*'))) {
      const QString letter = name.chopped(1);
      const int rest = count - k;
      for (int i = 0; i < rest; ++i)
        pins[k + i].Name = letter + QString::number(numberedFromTop ? rest - 1 - i : i);
      return;
    }
    // Labels beyond the pin count are ignored. Pins beyond the labels, when there is no star, keep
    // the names they had.
    if (k == count) return;
    pins[k++].Name = name;
  }
}

// Labels are set from the constructor on, when SetInputCount makes the pins.
TBTLabelled::TBTLabelled(const TTypeInfo& info, const TSymbolInfo& symbol)
    : TBTTyped(info, symbol.Text, symbol.TextEn), symbol_(symbol) {
  ApplyTypeInfo(*this, info);
}

void TBTLabelled::SetInputNames() { LabelPins(Inputs, symbol_.InputLabels, false); }
void TBTLabelled::SetOutputNames() { LabelPins(Outputs, symbol_.OutputLabels, true); }

void TBTLabelled::PaintSymbol(TCanvas& canvas) {
  TBTTyped::PaintSymbol(canvas);
  // The wedge is drawn only when the clock index exists among the current inputs.
  if (symbol_.ClockInput >= 0 && symbol_.ClockInput < InputCount) DrawClockMark(canvas, symbol_.ClockInput);
}

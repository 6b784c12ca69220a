// Applying a type's self-description and checking the pin counts of its record.
#include "components/bt_pattern.h"

#include "core/sprachen.h"
#include "platform/stream.h"

void ApplyTypeInfo(TIOBauteil& component, const TTypeInfo& info) {
  component.SetInputCount(info.Inputs);
  component.SetOutputCount(info.Outputs);
  component.ElementClass.clear();
  component.DesignatorPrefix = Tr(info.Prefix, info.PrefixEn ? info.PrefixEn : info.Prefix);
  component.PaletteCaption = Tr(info.Caption, info.CaptionEn ? info.CaptionEn : info.Caption);
  component.HasDialog = info.HasDialog;
  component.HelpContext = info.HelpContext;
  component.WantsTick = info.WantsTick;
}

TBTTyped::TBTTyped(const TTypeInfo& info, const char* symbol, const char* symbolEn)
    : Info(info), symbol_(symbol), symbolEn_(symbolEn) {}

const char* TBTTyped::ClassName() const { return Info.ClassName; }

void TBTTyped::PaintSymbol(TCanvas& canvas) {
  if (symbol_) PaintCaption(canvas, Tr(symbol_, symbolEn_ ? symbolEn_ : symbol_), NameColour);
}

void TBTTyped::LoadFromStream(TReader& reader, int fileVersion) {
  const int64_t at = reader.Stream().Position();
  TGrundBT::LoadFromStream(reader, fileVersion);
  CheckRecord(at);
}

void TBTTyped::CheckRecord(int64_t recordAt) const {
  CheckPinCounts(*this, Info.Inputs, Info.Inputs, Info.Outputs, recordAt);
}

void CheckPinCounts(const TIOBauteil& component, int minInputs, int maxInputs, int outputs,
                    int64_t recordAt) {
  const int in = component.InputCount, out = component.OutputCount;
  if (in >= minInputs && in <= maxInputs && out == outputs) return;
  const QString range = minInputs == maxInputs ? QString::number(minInputs)
                                               : QStringLiteral("%1 to %2").arg(minInputs).arg(maxInputs);
  throw EStreamError(
      QStringLiteral(
          "%1: the record has %2 input(s) and %3 output(s); the type takes %4 input(s) and %5 output(s)")
          .arg(QLatin1String(component.ClassName()))
          .arg(in)
          .arg(out)
          .arg(range)
          .arg(outputs),
      recordAt);
}

void PaintGlyph(const TIOBauteil& c, TCanvas& canvas, int height, int dx, int dy, const char* text) {
  canvas.Font.Name = QStringLiteral("ARIAL");
  canvas.Font.Height = height;
  canvas.Font.Style = 0;
  canvas.Font.Escapement = 0;
  canvas.Font.Color = c.Selected ? clRed : c.NameColour;
  canvas.Brush.Style = bsClear;
  canvas.TextOut(c.Body.Left + c.Body.Width() / 2 + dx, c.Body.Top + c.Body.Height() / 2 + dy,
                 QLatin1String(text));
}

void NumberPins(std::vector<TPinRec>& pins, int first, int count, const char* letter) {
  for (int i = 0; i < count; ++i)
    pins[first + i].Name = QLatin1String(letter) + QString::number(i);
}

void ClearLabels(std::vector<TPinRec>& pins) {
  for (TPinRec& pin : pins)
    pin.Name.clear();
}

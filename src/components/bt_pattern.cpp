// Applying a type's self-description and checking the pin counts of its record.
#include "components/bt_pattern.h"

#include "core/sprachen.h"
#include "platform/stream.h"

void ApplyTypeInfo(TIOBauteil& component, const TTypeInfo& info) {
  component.SetInputCount(info.Inputs);
  component.SetOutputCount(info.Outputs);
  // ElementClass is emptied for every component that applies a type description.
  component.ElementClass.clear();
  // Where no English text is given, the German text is passed for both languages.
  component.DesignatorPrefix = Tr(info.Prefix, info.PrefixEn ? info.PrefixEn : info.Prefix);
  component.PaletteCaption = Tr(info.Caption, info.CaptionEn ? info.CaptionEn : info.Caption);
  component.HasDialog = info.HasDialog;
  component.HelpContext = info.HelpContext;
  component.WantsTick = info.WantsTick;
}

// Info is kept as a reference, so the TTypeInfo passed must outlive the component; the types shown
// pass namespace-scope constants.
TBTTyped::TBTTyped(const TTypeInfo& info, const char* symbol, const char* symbolEn)
    : Info(info), symbol_(symbol), symbolEn_(symbolEn) {
  // The symbol is a caption, and what types draw over it (glyphs, sketches) stays put in a run.
  RecolourLevels = true;
}

const char* TBTTyped::ClassName() const { return Info.ClassName; }

void TBTTyped::PaintSymbol(TCanvas& canvas) {
  // Nothing is drawn when the type gave no symbol text.
  if (symbol_) PaintCaption(canvas, Tr(symbol_, symbolEn_ ? symbolEn_ : symbol_), NameColour);
}

void TBTTyped::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  // Only the counts of a new component pass: the minimum and the maximum input count are both
  // Info.Inputs.
  CheckPinCounts(*this, inputs, outputs, Info.Inputs, Info.Inputs, Info.Outputs, recordAt);
}

void CheckPinCounts(const TIOBauteil& component, int in, int out, int minInputs, int maxInputs, int outputs,
                    int64_t recordAt) {
  if (in >= minInputs && in <= maxInputs && out == outputs) return;
  // A range from 4 to 6 inputs reads "4 to 6" in the message, a single count just "4".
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
  PaintBodyText(c, canvas, QLatin1String(text), height, QPoint(dx, dy));
}

void PaintSketch(const TIOBauteil& c, TCanvas& canvas, int width, std::initializer_list<TPoint> offsets) {
  canvas.Pen = {c.Selected ? clRed : c.NameColour, width, psSolid, pmCopy};
  const int cx = c.Body.Left + c.Body.Width() / 2, cy = c.Body.Top + c.Body.Height() / 2;
  bool first = true;
  // The first offset only moves the pen and each later one draws a line to it, so a list of fewer
  // than two points draws nothing.
  for (TPoint p : offsets) {
    if (first)
      canvas.MoveTo(cx + p.x, cy + p.y);
    else
      canvas.LineTo(cx + p.x, cy + p.y);
    first = false;
  }
}

void NumberPins(std::vector<TPinRec>& pins, int first, int count, const char* letter) {
  // pins must hold at least first + count entries; names are the letter plus the index counted
  // from 0, not from first.
  for (int i = 0; i < count; ++i)
    pins[first + i].Name = QLatin1String(letter) + QString::number(i);
}

void ClearLabels(std::vector<TPinRec>& pins) {
  for (TPinRec& pin : pins)
    pin.Name.clear();
}

void PaintBodyText(const TIOBauteil& component, TCanvas& canvas, const QString& text, int height,
                   std::optional<QPoint> offset) {
  canvas.Font.Name = QStringLiteral("ARIAL");
  canvas.Font.Height = height;
  canvas.Font.Style = 0;
  canvas.Font.Escapement = 0;
  canvas.Font.Color = component.Selected ? clRed : component.NameColour;
  canvas.Brush.Style = bsClear;
  const TRect& body = component.Body;
  // With an offset, the text's top-left sits at the body centre plus the offset; without one, the
  // measured text width and height centre it in the body.
  const QPoint at = offset ? QPoint(body.Width() / 2 + offset->x(), body.Height() / 2 + offset->y())
                           : QPoint((body.Width() - canvas.TextWidth(text)) / 2,
                                    (body.Height() - canvas.TextHeight(text)) / 2);
  canvas.TextOut(body.Left + at.x(), body.Top + at.y(), text);
}

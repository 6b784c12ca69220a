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

void PaintBodyText(TIOBauteil& component, TCanvas& canvas, const QString& text, int height,
                   std::optional<QPoint> offset) {
  canvas.Font.Name = QStringLiteral("ARIAL");
  canvas.Font.Height = height;
  canvas.Font.Style = 0;
  canvas.Font.Escapement = 0;
  canvas.Font.Color = component.Selected ? clRed : component.NameColour;
  canvas.Brush.Style = bsClear;
  const TRect& body = component.Body;
  const QPoint at = offset ? QPoint(body.Width() / 2 + offset->x(), body.Height() / 2 + offset->y())
                           : QPoint((body.Width() - canvas.TextWidth(text)) / 2,
                                    (body.Height() - canvas.TextHeight(text)) / 2);
  canvas.TextOut(body.Left + at.x(), body.Top + at.y(), text);
}

// Macro pins compute nothing: net building joins their net with the outer pin's.
#include "core/btpin.h"

#include "core/sprachen.h"
#include "platform/stream.h"

TBTPin::TBTPin() {
  // One input and no output: the only shape CheckRecord accepts when a record is read back.
  SetInputCount(1);
  SetOutputCount(0);
  DesignatorPrefix = QStringLiteral("Pin");
  HasDialog = true;
  IsMacroPin = true;
  PaletteCaption = Tr("Pin (Makros)", "Macro pin");
  HelpContext = 18520;
}

// The installed dialog lives in this function-local static. Until SetEditPinDialog installs one,
// EditProperties returns without changing anything.
static std::function<bool(QString&)>& EditPinDialog() {
  static std::function<bool(QString&)> dialog;
  return dialog;
}

void SetEditPinDialog(std::function<bool(QString& name)> dialog) { EditPinDialog() = std::move(dialog); }

void TBTPin::EditProperties() {
  QString name = PinName;
  // If no dialog is installed or the dialog is cancelled, the name stays and OnNameChanged is not
  // called.
  if (!EditPinDialog() || !EditPinDialog()(name)) return;
  PinName = name.left(5);
  if (OnNameChanged) OnNameChanged(*this);
}

// The single input gets an empty name, so DrawPin writes no label beside it.
void TBTPin::SetInputNames() { Inputs[0].Name.clear(); }
void TBTPin::SetOutputNames() {}
void TBTPin::Calculate() {}
// The pin never shows state marks, even with ShowStates set, because both Paint and PaintLevels
// reach this empty override.
void TBTPin::DrawPinStates(TCanvas&) {}

void TBTPin::Paint(TCanvas& canvas) {
  TGrundBT::Paint(canvas);
  canvas.Font.Name = QStringLiteral("ARIAL");
  canvas.Font.Height = 26;
  canvas.Font.Style = 0;
  canvas.Font.Color = Selected ? clRed : NameColour;
  canvas.Brush.Style = bsClear;
  // Centres the name over the body. For example, a body from 100 to 200 and a text width of 40
  // give x = 130.
  const int x = (Body.Left + Body.Right - canvas.TextWidth(PinName)) / 2;
  canvas.TextOut(x, (Body.Top + Body.Bottom) / 2 - 24, PinName);
}

void TBTPin::SaveToStream(TWriter& writer) {
  TIOBauteil::SaveToStream(writer);
  writer.WriteString(PinName);
}

// One input and no output, as written: the step and the macro read input 1.
void TBTPin::CheckRecord(int inputs, int outputs, int64_t recordAt) const {
  if (inputs == 1 && outputs == 0) return;
  throw EStreamError(QStringLiteral("TBTPin: the record has %1 input(s) and %2 output(s); a macro pin has 1 "
                                    "input and no output")
                         .arg(inputs)
                         .arg(outputs),
                     recordAt);
}

void TBTPin::LoadFromStream(TReader& reader, int fileVersion) {
  TIOBauteil::LoadFromStream(reader, fileVersion);
  // Read in the order SaveToStream writes. Cut to five characters, as an edited name is.
  PinName = reader.ReadString().left(5);
}

QString TBTPin::GetInfoText() const {
  QString text = TIOBauteil::GetInfoText();
  // The name is added on its own line only when one is set.
  if (!PinName.isEmpty()) text += QLatin1Char('\r') + PinName;
  return text;
}

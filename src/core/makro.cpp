// Macros: pin mapping, drawing and the record around the nested inner circuit.
#include "core/makro.h"

#include "core/frontlink.h"
#include "core/globals.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "platform/stream.h"

// Holds the dialog set by SetEditMacroDialog. While it is empty, EditProperties does nothing.
static TEditNameFn& EditMacroDialog() {
  static TEditNameFn dialog;
  return dialog;
}

void SetEditMacroDialog(TEditNameFn dialog) { EditMacroDialog() = std::move(dialog); }
TMakro::TMakro() {
  SetInputCount(1);
  SetOutputCount(1);
  TotalPins = 2;
  HasDialog = true;
  IsMacro = true;
  PaletteCaption = Tr("Makro", "Macro");
  HelpContext = 13010;
}

TMakro::~TMakro() = default;

// Odd counts round up. For example, n = 5 gives TotalPins 6, with 3 inputs and 3 outputs. Each
// setter fires the board's pin hooks.
void TMakro::SetPinCount(int n) {
  TotalPins = n + (n & 1);
  SetInputCount(TotalPins / 2);
  SetOutputCount(TotalPins / 2);
}

// Pins 1..half are inputs k−1, and the rest are outputs k−1−InputCount. With TotalPins 6, k = 4 is
// output 0. An out-of-range k is ignored.
void TMakro::SetPinName(int k, const QString& name) {
  const int half = TotalPins / 2;
  TPinRec* pin = nullptr;
  if (k >= 1 && k <= half && k - 1 < InputCount)
    pin = &Inputs[k - 1];
  else if (k > half && k - 1 - InputCount >= 0 && k - 1 - InputCount < OutputCount)
    pin = &Outputs[k - 1 - InputCount];
  if (pin) pin->Name = name.left(10);
}

// The dialog edits a copy, so Designation changes only on OK, cut to 10 characters.
void TMakro::EditProperties() {
  QString name = Designation;
  if (!EditMacroDialog() || !EditMacroDialog()(name)) return;
  Designation = name.left(10);
  // Captioned as a read gives it, so that saved settings find the macro's panel again.
  if (MacroDesign) MacroDesign->SetCaption(DesignCaption());
  if (OnDesignationChanged) OnDesignationChanged(*this);
}

// Uses the untranslated word, unlike GetInfoText, so the caption is the same in every language.
QString TMakro::DesignCaption() const {
  return QStringLiteral("Makro ") + QString::number(ComponentNumber) + QStringLiteral(": ") + Designation;
}

QString TMakro::GetInfoText() const {
  return Tr("Makro ", "Macro ") + QString::number(ComponentNumber) + QLatin1Char('\r') + Designation;
}

// Base record, designation, then the inner circuit through the board's hook. Without a hook, the
// throw comes after the designation is already written.
void TMakro::SaveToStream(TWriter& writer) {
  TIOBauteil::SaveToStream(writer);
  writer.WriteString(Designation);
  if (!WriteHook)
    throw EStreamError(
        QStringLiteral("Macro \"%1\" is not on a board and can't be written").arg(Designation));
  WriteHook(*this, writer);
}

void TMakro::LoadFromStream(TReader& reader, int fileVersion) {
  TIOBauteil::LoadFromStream(reader, fileVersion);
  // TotalPins is recomputed from the counts just read, then the rest is read in the order
  // SaveToStream writes it.
  TotalPins = InputCount + OutputCount;
  Designation = reader.ReadString().left(10);
  if (!ReadHook)
    throw EStreamError(QStringLiteral("Macro \"%1\" is not on a board and can't be read").arg(Designation));
  ReadHook(*this, reader, fileVersion);
}

// Unconnected pins are silver, selection turns everything red, and PlainDraw overrides both with
// black. Labels sit 6 units outside the body; left ones end at the body edge.
void TMakro::DrawPinSide(TCanvas& canvas, const TPinRec& pin, bool isInput) {
  TColor line = pin.Connected ? clBlack : clSilver;
  TColor label = pin.Connected ? clMaroon : clSilver;
  if (Selected) line = label = clRed;
  if (PlainDraw) line = label = clBlack;
  const bool left = isInput != Mirrored;
  canvas.Pen = {line, 3, psSolid, pmCopy};
  canvas.MoveTo(pin.X, pin.Y);
  canvas.LineTo(pin.X + (left ? 40 : -40), pin.Y);
  canvas.Font.Color = label;
  canvas.Brush.Style = bsClear;
  const int x = left ? Body.Left - 6 - canvas.TextWidth(pin.Name) : Body.Right + 6;
  canvas.TextOut(x, pin.Y - 26, pin.Name);
}

// Drawing order: pin lines, level lines over them, the body, the designation, and the state marks
// last over the body edge.
void TMakro::Paint(TCanvas& canvas) {
  canvas.Font.Name = QStringLiteral("ARIAL");
  canvas.Font.Height = 26;
  canvas.Font.Style = fsItalic;
  canvas.Font.Escapement = 0;
  for (const TPinRec& pin : Inputs)
    DrawPinSide(canvas, pin, true);
  for (const TPinRec& pin : Outputs)
    DrawPinSide(canvas, pin, false);
  if (ShowLevels) PaintInnerWires(canvas);

  const TColor fill = Selected ? clRed : clBlack;
  canvas.Pen = {PlainDraw ? clBlack : fill, 8, psSolid, pmCopy};
  canvas.Brush = {PlainDraw ? clWhite : fill, bsSolid};
  const int L = Body.Left, T = Body.Top, R = Body.Right, B = Body.Bottom - 1;
  const int cx = (L + R) / 2, d = 20;
  // A 40 by 20 notch sits at the top centre, or at the bottom when mirrored.
  if (!Mirrored)
    canvas.Polygon(
        {{L, T}, {cx - d, T}, {cx - d, T + d}, {cx + d, T + d}, {cx + d, T}, {R, T}, {R, B}, {L, B}, {L, T}});
  else
    canvas.Polygon(
        {{R, B}, {cx + d, B}, {cx + d, B - d}, {cx - d, B - d}, {cx - d, B}, {L, B}, {L, T}, {R, T}, {R, B}});

  // Uppercases the stored Designation itself, not just the drawn text.
  Designation = Designation.toUpper();
  canvas.Font.Name = QStringLiteral("ARIAL");
  canvas.Font.Height = 50;
  canvas.Font.Style = 0;
  canvas.Font.Color = PlainDraw ? clBlack : clWhite;
  canvas.Brush.Style = bsClear;
  // Characters are taken one by one while the text stays under the body height minus 32. The
  // baseline is capped at B−5 so the rotated text stays inside.
  const int room = Body.Height() - 32;
  QString text;
  for (const QChar c : Designation) {
    if (canvas.TextWidth(text + c) >= room) break;
    text += c;
  }
  const int th = canvas.TextHeight(text);
  const int tw = canvas.TextWidth(text);
  const int y = std::min((T + B) / 2 + tw / 2 + d - 5, B - 5);
  TextOutRotated(canvas, cx - th / 2, text, 90, y);
  if (ShowStates) PaintPinStates(canvas);
}

// Outside a run every mark shows low. A missing cell shows high for an input, like an unconnected
// input reading high, and low for an output.
bool TMakro::PinHigh(const TPinRec& pin, const Extended* cell, bool isInput) const {
  if (!SimRunning) return false;
  if (!cell) return isInput;
  return ShownHigh(pin, cell);
}

void TMakro::PaintPinStates(TCanvas& canvas) {
  // A triangle straddling the body edge at each pin, flipped by mirroring. Lime marks high, silver
  // low.
  auto mark = [&](const TPinRec& pin, bool isInput, bool high) {
    const int d = Mirrored ? -7 : 7;
    const int edge = (isInput != Mirrored) ? Body.Left : Body.Right;
    canvas.Pen = {high ? clGray : clBlack, 1, psSolid, pmCopy};
    canvas.Brush = {high ? clLime : clSilver, bsSolid};
    canvas.Polygon({{edge - d, pin.Y - d}, {edge + d, pin.Y}, {edge - d, pin.Y + d}});
  };
  for (int i = 0; i < InputCount; ++i)
    mark(Inputs[i], true,
         PinHigh(Inputs[i], i < int(MacroInputCells.size()) ? MacroInputCells[i] : nullptr, true));
  for (int j = 0; j < OutputCount; ++j)
    mark(Outputs[j], false,
         PinHigh(Outputs[j], j < int(MacroOutputCells.size()) ? MacroOutputCells[j] : nullptr, false));
}

// A missing cell gives red unless a stub says otherwise, since ShownHigh treats no cell as high.
void TMakro::PaintInnerWires(TCanvas& canvas) {
  auto line = [&](const TPinRec& pin, bool isInput, const Extended* cell) {
    const bool red = ShownHigh(pin, cell);
    canvas.Pen = {red ? clRed : clBlack, 3, psSolid, pmCopy};
    canvas.MoveTo(pin.X, pin.Y);
    canvas.LineTo(pin.X + ((isInput != Mirrored) ? 40 : -40), pin.Y);
  };
  for (int i = 0; i < InputCount; ++i)
    line(Inputs[i], true, i < int(MacroInputCells.size()) ? MacroInputCells[i] : nullptr);
  for (int j = 0; j < OutputCount; ++j)
    line(Outputs[j], false, j < int(MacroOutputCells.size()) ? MacroOutputCells[j] : nullptr);
}

// Three cases: the macro's design reads the record; the detached hook keeps it as bytes; or else
// only an empty record is accepted. A count beyond the remaining bytes is rejected. A nonzero
// count is rejected with an excerpt of the first decoration's text.
void ReadMacroDecorations(TMakro& macro, TReader& reader, int fileVersion) {
  macro.Decorations.clear();
  if (macro.MacroDesign) {
    macro.MacroDesign->LoadDecorations(reader, fileVersion);
    return;
  }
  if (CoreHooks().ReadDetachedDecorations) {
    macro.Decorations = CoreHooks().ReadDetachedDecorations(reader, fileVersion);
    return;
  }
  const int64_t at = reader.Stream().Position();
  const int32_t count = reader.ReadInteger();
  if (count < 0 || count > reader.Stream().Remaining())
    throw EStreamError(QStringLiteral("Invalid decoration count %1").arg(count), at);
  if (count > 0)
    throw EStreamError(
        QStringLiteral("Front-panel decoration \"%1\" can't be read: no front panel to take it")
            .arg(Excerpt(reader.ReadString())),
        at);
}

// Mirrors the reader. A macro with neither a design nor kept bytes writes count 0, which the
// reader's last case accepts.
void WriteMacroDecorations(const TMakro& macro, TWriter& writer) {
  if (macro.MacroDesign)
    macro.MacroDesign->SaveDecorations(writer);
  else if (!macro.Decorations.isEmpty())
    writer.Write(macro.Decorations.constData(), macro.Decorations.size());
  else
    writer.WriteInteger(0);
}

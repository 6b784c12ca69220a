// Text labels: drawing, editing and their fixed-layout raw record.
#include "core/text.h"

#include "platform/stream.h"

// A function-local static holds the dialog; it stays empty until SetEditLabelDialog installs one.
static TEditLabelFn& EditLabelDialog() {
  static TEditLabelFn dialog;
  return dialog;
}

void SetEditLabelDialog(TEditLabelFn dialog) { EditLabelDialog() = std::move(dialog); }

// The emptiness check comes first, so an empty std::function is never called.
bool EditLabel(QString& text, TFont& font) { return EditLabelDialog() && EditLabelDialog()(text, font); }

TText::TText() {
  Font.Name = QStringLiteral("Arial");
  Font.Height = 36;
  Font.Style = 0;
  Font.Color = clBlack;
  HasDialog = true;
  HelpContext = 9000;
}

void TText::Measure(TCanvas& canvas) {
  canvas.Font = Font;
  // TextOut draws at X+10, so the 30 extra units give a left margin of 10 and a right margin of
  // 20.
  LabelWidth = int16_t(canvas.TextWidth(Text) + 30);
  LabelHeight = int16_t(canvas.TextHeight(Text));
}

void TText::Paint(TCanvas& canvas) {
  // Measuring on every paint keeps LabelWidth and LabelHeight, which GetBounds and HitTest use, in
  // step with the current text and font.
  Measure(canvas);
  canvas.Brush.Style = bsClear;
  if (Selected) {
    canvas.Pen = {clRed, 2, psSolid, pmCopy};
    // The selection frame sits 2 units inside the label on every side.
    canvas.Rectangle(X + 2, Y + 2, X + LabelWidth - 2, Y + LabelHeight - 2);
    // Only the canvas font turns red; the label's own Font keeps its colour.
    canvas.Font.Color = clRed;
  }
  canvas.TextOut(X + 10, Y, Text);
}

TRect TText::GetBounds() const { return {X, Y, X + LabelWidth, Y + LabelHeight}; }

bool TText::HitTest(QPoint device, TCanvas& canvas) {
  return DeviceRect(canvas, GetBounds()).contains(device);
}

void TText::MoveBy(TPoint delta) {
  X += delta.x;
  Y += delta.y;
}

void TText::EditProperties() {
  if (!EditLabelDialog()) return;
  QString text = Text;
  TFont font = Font;
  // An empty font name is replaced by ARIAL for the dialog and again after it, so a stored record
  // never has an empty name.
  if (font.Name.isEmpty()) font.Name = QStringLiteral("ARIAL");
  if (!EditLabelDialog()(text, font)) return;
  // Text is cut to 50 characters, the size of the short string in the record.
  Text = text.left(50);
  Font = font;
  if (Font.Name.isEmpty()) Font.Name = QStringLiteral("ARIAL");
  // The callback runs only after OK, once Text and Font hold the new values.
  if (OnNeuZeichnen) OnNeuZeichnen(*this);
}

QString TText::GetInfoText() const {
  QString info = QStringLiteral("Text");
  if (!Text.isEmpty()) info += QStringLiteral("\r\"") + Text + QLatin1Char('"');
  return info;
}

void TText::SaveToStream(TWriter& writer) {
  TBauteil::SaveToStream(writer);
  // The record has a fixed layout: each field has a set width (the name 31 characters, height 16
  // bits, style 8 bits, colour 32 bits, X and Y 16 bits each, text 50 characters), and
  // LoadFromStream must read them in this order.
  writer.WriteShortString(Font.Name, 31);
  writer.WriteRawInt16(int16_t(Font.Height));
  writer.WriteRawInt8(int8_t(Font.Style));
  writer.WriteRawInt32(Font.Color);
  writer.WriteRawInt16(int16_t(X));
  writer.WriteRawInt16(int16_t(Y));
  writer.WriteShortString(Text, 50);
}

void TText::LoadFromStream(TReader& reader, int fileVersion) {
  TBauteil::LoadFromStream(reader, fileVersion);
  Font.Name = reader.ReadShortString(31);
  Font.Height = reader.ReadRawInt16();
  Font.Style = uint8_t(reader.ReadRawInt8());
  Font.Color = reader.ReadRawInt32();
  X = reader.ReadRawInt16();
  Y = reader.ReadRawInt16();
  Text = reader.ReadShortString(50);
}

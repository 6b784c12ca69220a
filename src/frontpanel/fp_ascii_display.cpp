// ASCII display: the terminal rules of AddChar, the bounded line store, the
// look record and the style dialog.
#include "frontpanel/fp_ascii_display.h"

#include "frontpanel/fp_colours.h"
#include "platform/codec.h"
#include "platform/stream.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

// The field order here is the order Read expects: width, height, font name, height as 16 bits,
// style byte, font colour, background colour.
void TMemoLook::Write(TWriter& writer, QSize size) const {
  writer.WriteInteger(size.width());
  writer.WriteInteger(size.height());
  writer.WriteString(Font.Name);
  writer.WriteInteger(int16_t(Font.Height));
  writer.WriteRawInt8(int8_t(Font.Style));
  writer.WriteRawInt32(Font.Color);
  writer.WriteRawInt32(Color);
}

// Every value is bounded on the way in. The name is cut to 255 characters, the style is masked to
// its low four bits, and each side is clamped to 8..4000, so a stored width of 5000 gives 4000.
QSize TMemoLook::Read(TReader& reader) {
  const int w = reader.ReadInteger();
  const int h = reader.ReadInteger();
  Font.Name = reader.ReadString().left(255);
  Font.Height = SaneFontHeight(int16_t(reader.ReadInteger()));
  Font.Style = uint8_t(reader.ReadRawInt8()) & 0x0F;
  // A negative stored colour keeps the colour already in the record, which is why LoadFromStream
  // passes in a copy of the current look.
  if (const TColor c = reader.ReadRawInt32(); c >= 0) Font.Color = c;
  if (const TColor c = reader.ReadRawInt32(); c >= 0) Color = c;
  return {std::clamp(w, 8, 4000), std::clamp(h, 8, 4000)};
}

void TMemoLook::ApplyTo(QPlainTextEdit& memo) const {
  memo.setFont(ElementFont(Font));
  SetWidgetColours(memo, Color, Font.Color);
}

bool EditMemoStyle(TFP_Element& element, TMemoLook& look) {
  TDisplayStyle style{look.Font, look.Color};
  TNDDialog dialog(&element);
  if (!dialog.ExecuteStyle(element, style)) return false;
  look.Font = style.Font;
  look.Color = style.Background;
  return true;
}

// The memo fills the element (see resizeEvent) and is read-only. It keeps at most MaxLines blocks,
// and the document drops the oldest ones first.
TASCII_Display::TASCII_Display(QWidget* parent) : TFP_Element(parent), memo_(new QPlainTextEdit(this)) {
  memo_->setReadOnly(true);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setMaximumBlockCount(MaxLines);
  memo_->setFrameShape(QFrame::Panel);
  memo_->setFrameShadow(QFrame::Sunken);
  // Mouse events arrive at the memo's viewport and not at the element, so double clicks are caught
  // here and passed to the element's own handler.
  memo_->viewport()->installEventFilter(this);
  look_.Font = {QStringLiteral("Arial"), -12, 0, 0x808000, 0};
  look_.Color = 0x09EAB7;
  look_.ApplyTo(*memo_);
  resize(120, 35);
  Hint = QStringLiteral("ASCII-Display");
}

void TASCII_Display::resizeEvent(QResizeEvent*) { memo_->setGeometry(rect()); }

bool TASCII_Display::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memo_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
    return true;
  }
  return false;
}

// All work happens at the end of the document. Only appended text and new lines reach the scroll
// to the bottom, while codes 7, 8, 10 and 18 return first. For example, the 1025th printable
// character in one line starts a new block.
void TASCII_Display::AddChar(uint8_t code) {
  QTextCursor cursor(memo_->document());
  cursor.movePosition(QTextCursor::End);
  switch (code) {
  case 7:
    QApplication::beep();
    return;
  case 8:
    // A backspace at the start of a line does nothing, so it never joins a line with the one
    // before it.
    if (cursor.positionInBlock() > 0) cursor.deletePreviousChar();
    return;
  case 10:
    return;
  case 13:
    cursor.insertBlock();
    break;
  case 18:
    Clear();
    return;
  default:
    if (cursor.positionInBlock() >= MaxLineLength) cursor.insertBlock();
    // Each byte is decoded alone as Windows-1252 into one character.
    cursor.insertText(FromCp1252(QByteArray(1, char(code))));
    break;
  }
  memo_->verticalScrollBar()->setValue(memo_->verticalScrollBar()->maximum());
}

void TASCII_Display::Clear() { memo_->clear(); }

QStringList TASCII_Display::Lines() const {
  // One string per text block. A document always has at least one block, so an empty display gives
  // one empty string, and "AB", 13, "C" gives "AB" and "C".
  QStringList lines;
  for (QTextBlock b = memo_->document()->begin(); b.isValid(); b = b.next())
    lines << b.text();
  return lines;
}

void TASCII_Display::SetLook(const TMemoLook& look) {
  look_ = look;
  look_.ApplyTo(*memo_);
}

void TASCII_Display::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  look_.Write(writer, size());
}

void TASCII_Display::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  // The look is read into a copy and applied through SetLook only after the whole record is read;
  // the size is applied by resize.
  TMemoLook look = look_;
  resize(look.Read(reader));
  SetLook(look);
}

void TASCII_Display::EditProperties() {
  TMemoLook look = look_;
  if (EditMemoStyle(*this, look)) SetLook(look);
}

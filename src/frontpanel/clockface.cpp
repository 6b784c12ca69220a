// Clock elements: face and record head.
#include "frontpanel/clockface.h"

#include "platform/stream.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

// The fill and black outline sit one pixel inside the widget. Then the shadow colour on the top
// and left and white on the bottom and right draw the bevel around them.
void PaintClockFace(QPainter& p, const QWidget& element, TColor background) {
  const int w = element.width(), h = element.height();
  p.setPen(Qt::black);
  p.setBrush(ToQColor(background));
  p.drawRect(element.rect().adjusted(1, 1, -1, -1));
  p.setPen(ToQColor(clBtnShadow));
  p.drawLine(0, 0, w - 1, 0);
  p.drawLine(0, 0, 0, h - 1);
  p.setPen(Qt::white);
  p.drawLine(1, h - 1, w - 1, h - 1);
  p.drawLine(w - 1, 1, w - 1, h - 1);
}

QFont ClockFont(int lineHeight, bool bold) {
  // Heights below 1 become 1, so the division below never divides by zero.
  lineHeight = std::max(1, lineHeight);
  QFont font(QStringLiteral("Arial"));
  font.setBold(bold);
  font.setPixelSize(lineHeight);
  const int natural = QFontMetrics(font).height();
  // A proportional first guess. With a line of 20 pixels and a natural height of 23, the size
  // becomes 20 * 20 / 23 = 17. The loop then steps down by one until the font fits.
  if (natural > lineHeight) font.setPixelSize(std::max(1, lineHeight * lineHeight / natural));
  while (font.pixelSize() > 1 && QFontMetrics(font).height() > lineHeight)
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}

void FitClockFont(QFont& font, const QString& text, int room) {
  // Shrinks one pixel at a time and stops at 1 even if the text still does not fit.
  while (font.pixelSize() > 1 && QFontMetrics(font).horizontalAdvance(text) > room)
    font.setPixelSize(font.pixelSize() - 1);
}

void WriteClockHead(TWriter& writer, const QWidget& element, const TClockHead& head) {
  // The order (width, height, text colour, background) must match ReadClockHead.
  writer.WriteRawInt16(int16_t(element.width()));
  writer.WriteRawInt16(int16_t(element.height()));
  writer.WriteRawInt32(head.Zeichen);
  writer.WriteRawInt32(head.BK);
}

TClockHead ReadClockHead(TReader& reader) {
  TClockHead head;
  head.Width = reader.ReadRawInt16();
  head.Height = reader.ReadRawInt16();
  head.Zeichen = reader.ReadRawInt32();
  head.BK = reader.ReadRawInt32();
  return head;
}

void ApplyClockSize(QWidget& element, const TClockHead& head) {
  // A stored width of 0 becomes 1, and 9000 becomes 4000.
  element.resize(std::clamp(head.Width, 1, 4000), std::clamp(head.Height, 1, 4000));
}

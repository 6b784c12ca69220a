// Clock elements: face and record head.
#include "frontpanel/clockface.h"

#include "platform/stream.h"

#include <QPainter>
#include <QWidget>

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

void WriteClockHead(TWriter& writer, const QWidget& element, const TClockHead& head) {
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
  element.resize(std::clamp(head.Width, 1, 4000), std::clamp(head.Height, 1, 4000));
}

// The hint box: lines of text in a framed box with a shadow, sized to its text.
#include "controls/hintbox.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

THintBox::THintBox(QWidget* parent) : QWidget(parent) {
  Font.Name = QStringLiteral("Arial");
  Font.Height = 12;
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setEnabled(false);
  hide();
}

void THintBox::SetText(const QString& text) {
  text_ = text;
  lines_ = text.split(QLatin1Char('\r'));
  // Measured on an image: the box must know its size before it is ever painted.
  QImage probe(1, 1, QImage::Format_ARGB32);
  QPainter painter(&probe);
  TCanvas canvas(painter);
  canvas.Font = Font;
  int widest = 0;
  for (const QString& line : lines_)
    widest = std::max(widest, canvas.TextWidth(line));
  resize(widest + 7, 5 + int(lines_.size()) * canvas.TextHeight(QStringLiteral("Ag")));
}

void THintBox::ShowAt(const QString& text, QPoint cursor) {
  if (text != text_) SetText(text);
  int x = cursor.x();
  if (parentWidget()) x = std::min(x, parentWidget()->width() - 10 - width());
  move(x, cursor.y() - 5 - height());
  show();
  raise();
}

void THintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TCanvas canvas(painter);
  const int w = width(), h = height();
  canvas.Pen = {RGB(128, 128, 128), 1, psSolid, pmCopy};
  canvas.Brush = {clInfoBk, bsSolid};
  canvas.Rectangle(0, 0, w - 1, h - 1);
  canvas.Pen.Color = clBlack;
  canvas.MoveTo(2, h - 1);
  canvas.LineTo(w - 1, h - 1);
  canvas.LineTo(w - 1, 2);
  canvas.Font = Font;
  canvas.Font.Color = clBlack;
  canvas.Brush.Style = bsClear;
  int y = 2;
  for (const QString& line : lines_) {
    canvas.TextOut(3, y, line);
    y += canvas.TextHeight(line);
  }
}

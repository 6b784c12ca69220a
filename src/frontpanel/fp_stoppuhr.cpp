// Stopwatch element: time text, drawing, menu and record.
#include "frontpanel/fp_stoppuhr.h"

#include "core/sprachen.h"
#include "frontpanel/clockface.h"
#include "frontpanel/stoppuhr_dlg.h"
#include "platform/stream.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

TStopUhr::TStopUhr(QWidget* parent) : TFP_Element(parent), menu_(new QMenu(this)) {
  resize(80, 20);
  Hint = Tr("Stoppuhr", "Stop watch");
  // The item numbers 1 to 3 pick OnStart, OnStop and OnReset in MenuClick.
  menu_->addAction(QStringLiteral("Start"), this, [this] { MenuClick(1); });
  menu_->addAction(QStringLiteral("Stop"), this, [this] { MenuClick(2); });
  menu_->addSeparator();
  menu_->addAction(QStringLiteral("Reset"), this, [this] { MenuClick(3); });
}

QString TStopUhr::FormatZehntel(int tenths) {
  // Example: 12345 tenths is 0 hours, 12345 / 600 = 20 minutes and 345 tenths left, so the text is
  // "00:20:34:5"; hours beyond 99 take more digits.
  const int hours = tenths / 36000;
  const int minutes = (tenths - hours * 36000) / 600;
  const int rest = tenths - hours * 36000 - minutes * 600;
  const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(rest / 10) + QLatin1Char(':') +
         QString::number(rest % 10);
}

void TStopUhr::DrawTime() {
  // The paint shows shown_, not Zehntel, so setting Zehntel alone changes nothing on screen until
  // DrawTime runs; an unchanged time costs no repaint.
  if (Zehntel == shown_) return;
  shown_ = Zehntel;
  update();
}

void TStopUhr::MenuClick(int item) {
  const std::function<void()>* handlers[] = {&OnStart, &OnStop, &OnReset};
  // Numbers outside 1..3 and handlers not bound are ignored.
  if (item >= 1 && item <= 3 && *handlers[item - 1]) (*handlers[item - 1])();
}

void TStopUhr::contextMenuEvent(QContextMenuEvent* event) {
  menu_->popup(event->globalPos());
  event->accept();
}

void TStopUhr::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintBackground(p);
  PaintClockFace(p, *this, BKFarbe);
  const int x = height() / 6 + 2;
  const QString text = FormatZehntel(shown_);
  QFont font = ClockFont(height() - 4);
  FitClockFont(font, text, width() - x - 3);
  p.setFont(font);
  p.setPen(ReadableInkOn(ZeichenFarbe, BKFarbe, TextContrast));
  p.setBackground(ToQColor(BKFarbe));
  // The glyph boxes are filled with BKFarbe, so the text is drawn over the background colour.
  p.setBackgroundMode(Qt::OpaqueMode);
  p.drawText(QRect(x, 2, width() - x, height() - 2), Qt::AlignLeft | Qt::AlignTop, text);
}

void TStopUhr::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  WriteClockHead(writer, *this, {.Zeichen = ZeichenFarbe, .BK = BKFarbe});
}

void TStopUhr::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const TClockHead head = ReadClockHead(reader);
  ZeichenFarbe = head.Zeichen;
  BKFarbe = head.BK;
  ApplyClockSize(*this, head);
  update();
}

void TStopUhr::EditProperties() {
  TStoppuhrDlg dialog(UserEdit());
  dialog.Load(*this);
  // The element is repainted whether or not the dialog was confirmed.
  if (dialog.Execute()) dialog.Store(*this);
  update();
}

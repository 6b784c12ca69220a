// Stopwatch element: time text, drawing, menu and record.
#include "frontpanel/fp_stoppuhr.h"

#include "core/sprachen.h"
#include "frontpanel/stoppuhr_dlg.h"
#include "platform/stream.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

TStopUhr::TStopUhr(QWidget* parent) : TFP_Element(parent), menu_(new QMenu(this)) {
  resize(80, 20);
  Hint = Tr("Stoppuhr", "Stop watch");
  menu_->addAction(QStringLiteral("Start"), this, [this] { MenuClick(1); });
  menu_->addAction(QStringLiteral("Stop"), this, [this] { MenuClick(2); });
  menu_->addSeparator();
  menu_->addAction(QStringLiteral("Reset"), this, [this] { MenuClick(3); });
}

QString TStopUhr::FormatZehntel(int tenths) {
  const int hours = tenths / 36000;
  const int minutes = (tenths - hours * 36000) / 600;
  const int rest = tenths - hours * 36000 - minutes * 600;
  const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(rest / 10) + QLatin1Char(':') +
         QString::number(rest % 10);
}

void TStopUhr::DrawTime() {
  if (Zehntel == shown_) return;
  shown_ = Zehntel;
  update();
}

void TStopUhr::MenuClick(int item) {
  const std::function<void()>* handlers[] = {&OnStart, &OnStop, &OnReset};
  if (item >= 1 && item <= 3 && *handlers[item - 1]) (*handlers[item - 1])();
}

void TStopUhr::contextMenuEvent(QContextMenuEvent* event) {
  menu_->popup(event->globalPos());
  event->accept();
}

void TStopUhr::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PaintBackground(p);
  p.setPen(Qt::black);
  p.setBrush(ToQColor(BKFarbe));
  p.drawRect(rect().adjusted(1, 1, -1, -1));
  p.setPen(ToQColor(clBtnShadow));
  p.drawLine(0, 0, width() - 1, 0);
  p.drawLine(0, 0, 0, height() - 1);
  p.setPen(Qt::white);
  p.drawLine(1, height() - 1, width() - 1, height() - 1);
  p.drawLine(width() - 1, 1, width() - 1, height() - 1);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(std::max(1, height() - 4));
  p.setFont(font);
  p.setPen(ToQColor(ZeichenFarbe));
  p.setBackground(ToQColor(BKFarbe));
  p.setBackgroundMode(Qt::OpaqueMode);
  const int x = height() / 6 + 2;
  p.drawText(QRect(x, 2, width() - x, height() - 2), Qt::AlignLeft | Qt::AlignTop, FormatZehntel(shown_));
}

void TStopUhr::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  writer.WriteRawInt16(int16_t(width()));
  writer.WriteRawInt16(int16_t(height()));
  writer.WriteRawInt32(ZeichenFarbe);
  writer.WriteRawInt32(BKFarbe);
}

void TStopUhr::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const int w = reader.ReadRawInt16();
  const int h = reader.ReadRawInt16();
  ZeichenFarbe = reader.ReadRawInt32();
  BKFarbe = reader.ReadRawInt32();
  resize(std::clamp(w, 1, 4000), std::clamp(h, 1, 4000));
  update();
}

void TStopUhr::EditProperties() {
  TStoppuhrDlg dialog(UserEdit());
  dialog.Load(*this);
  if (dialog.Execute()) dialog.Store(*this);
  update();
}

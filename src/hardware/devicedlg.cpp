// The column is laid out by hand, as the dialogs were designed: each row keeps
// its designed top and height and takes the column's width.
#include "hardware/devicedlg.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"
#include "platform/pascal.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

void FillComList(QComboBox& list, int last) {
  list.clear();
  list.addItem(Tr("KEIN", "None"));
  for (int com = 1; com <= last; ++com)
    list.addItem(QStringLiteral("COM%1").arg(com));
}

int TDeviceDlg::NarrowWidth(int columnWidth) { return int(Round(2.5L * Left)) + columnWidth; }

TDeviceDlg::TDeviceDlg(const char* objectName, QWidget* parent) : QDialog(parent) {
  setObjectName(QLatin1String(objectName));
  PinEdit1 = new TPinEdit(this);
}

void TDeviceDlg::AddRow(QWidget* widget, int top, int height) {
  rows_.push_back({widget, top, height});
  widget->setGeometry(Left, top, columnWidth_, height);
}

QPlainTextEdit* TDeviceDlg::AddMemo(int top, int height) {
  memo_ = InColumn(new QPlainTextEdit(this), top, height);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setReadOnly(true);
  return memo_;
}

QPushButton* TDeviceDlg::AddOptionsBtn(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("OptionsBtn"));
  connect(button, &QPushButton::clicked, this, [this] { OptionsBtnClick(); });
  return button;
}

void TDeviceDlg::AddButtons(int top, QPushButton*& cancel, QPushButton*& ok, const QString& okText) {
  cancel = cancel_ = new QPushButton(Tr("&Abbruch", "&Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelBtn"));
  ok = ok_ = new QPushButton(okText, this);
  ok_->setObjectName(QStringLiteral("OKBtn"));
  ok_->setDefault(true);
  buttonsTop_ = top;
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void TDeviceDlg::Finish(int height) {
  height_ = height;
  Fit();
}

void TDeviceDlg::FinishProportional(double factor) {
  Finish(int(Round(Extended(factor) * NarrowWidth(columnWidth_))));
}

void TDeviceDlg::Fit() {
  for (const TRow& row : rows_)
    row.widget->setGeometry(Left, row.top, columnWidth_, row.height);
  cancel_->setGeometry(Left, buttonsTop_, 88, 26);
  ok_->setGeometry(Left + columnWidth_ - 88, buttonsTop_, 88, 26);
  PinEdit1->move(2 * Left + columnWidth_ + 6, Left);
  setFixedSize(wide_ ? 4 * Left + columnWidth_ + PinEdit1->width() : NarrowWidth(columnWidth_), height_);
}

void TDeviceDlg::SetMemo(const QStringList& lines) { memo_->setPlainText(lines.join(QLatin1Char('\n'))); }

void TDeviceDlg::OptionsBtnClick() {
  wide_ = !wide_;
  Fit();
}

void TDeviceDlg::accept() {
  PinEdit1->CommitPending();
  QDialog::accept();
}

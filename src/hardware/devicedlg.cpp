// The column is laid out by hand, as the dialogs were designed: each row keeps
// its designed top and height, the description pushes the rows below it down
// by what it grows, and every row takes the column's width.
#include "hardware/devicedlg.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"
#include "platform/pascal.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

class TTitleWatch final : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange) {
      auto& window = static_cast<QWidget&>(*watched);
      window.setMinimumWidth(TitleWidth(window));
    }
    return false;
  }
};

} // namespace

QPlainTextEdit* MakeDescription(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QStringLiteral("Memo1"));
  memo->setReadOnly(true);
  // A scroll bar shown while the box was still too small would stay and cut the lines.
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return memo;
}

// Measured as the box lays its lines out.
QSize DescriptionSize(const QPlainTextEdit& memo) {
  const QTextDocument& document = *memo.document();
  auto& layout = static_cast<QPlainTextDocumentLayout&>(*document.documentLayout());
  qreal width = 0, height = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    layout.ensureBlockLayout(block);
    for (int i = 0; i < block.layout()->lineCount(); ++i)
      width = std::max(width, block.layout()->lineAt(i).naturalTextWidth());
    height += layout.blockBoundingRect(block).height();
  }
  const qreal margins = 2 * document.documentMargin();
  const int frame = 2 * memo.frameWidth();
  // The layout keeps room for the cursor after the longest line.
  return {int(std::ceil(width + margins)) + frame + memo.cursorWidth(),
          int(std::ceil(height + margins)) + frame};
}

void FillComList(QComboBox& list, int last) {
  list.clear();
  list.addItem(Tr("KEIN", "None"));
  for (int com = 1; com <= last; ++com)
    list.addItem(QStringLiteral("COM%1").arg(com));
}

int TitleWidth(const QWidget& window) {
  QFont font = window.font();
  font.setBold(true);
  // Beside the title the bar holds the window's icon, up to three buttons and
  // the margins between them, together about five times as wide as the bar is high.
  const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + 5 * bar;
}

void KeepTitleWhole(QDialog& dialog) {
  dialog.installEventFilter(new TTitleWatch(&dialog));
  dialog.setMinimumWidth(TitleWidth(dialog));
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

void TDeviceDlg::GrowsWithContent(QWidget* child) { growing_.emplace_back(child, child->width()); }

QPlainTextEdit* TDeviceDlg::AddMemo(int top, int height) {
  memo_ = InColumn(MakeDescription(this), top, height);
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] { Fit(); });
  return memo_;
}

QPushButton* TDeviceDlg::AddOptionsBtn(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("OptionsBtn"));
  connect(button, &QPushButton::clicked, this, [this] { OptionsBtnClick(); });
  return button;
}

void TDeviceDlg::AddPair(QGroupBox& box, QRadioButton*& first, const QString& firstText,
                         QRadioButton*& second, const QString& secondText) {
  first = new QRadioButton(firstText, &box);
  second = new QRadioButton(secondText, &box);
  auto* row = new QHBoxLayout(&box);
  row->setContentsMargins(10, 0, 10, 0);
  row->addWidget(first, 1);
  row->addWidget(second, 1);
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
  Finish(1);
  Finish(int(Round(Extended(factor) * NarrowWidth(columnWidth_))));
}

void TDeviceDlg::Fit() {
  if (height_ == 0) return; // the column is not complete yet
  int width = std::max(ColumnWidth, TitleWidth(*this) - NarrowWidth(0));
  for (const TRow& row : rows_)
    if (row.widget != memo_ && !row.widget->isHidden())
      width = std::max(width, row.widget->minimumSizeHint().width());
  for (const auto& [child, designed] : growing_) {
    child->resize(std::max(designed, child->sizeHint().width()), child->height());
    width = std::max(width, 2 * child->x() + child->width());
  }
  int memoTop = INT_MAX, growth = 0;
  for (const TRow& row : rows_)
    if (row.widget == memo_) {
      const QSize need = DescriptionSize(*memo_);
      width = std::max(width, need.width());
      memoTop = row.top;
      growth = std::max(0, need.height() - row.height);
    }
  columnWidth_ = width;
  for (const TRow& row : rows_)
    row.widget->setGeometry(Left, row.top + (row.top > memoTop ? growth : 0), width,
                            row.height + (row.widget == memo_ ? growth : 0));
  const int buttons = buttonsTop_ + (buttonsTop_ > memoTop ? growth : 0);
  cancel_->setGeometry(Left, buttons, 88, 26);
  ok_->setGeometry(Left + width - 88, buttons, 88, 26);
  PinEdit1->move(2 * Left + width + 6, Left);
  setFixedSize(wide_ ? 4 * Left + width + PinEdit1->width() : NarrowWidth(width), height_ + growth);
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

void TDeviceDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange) Fit();
}

// Devices may show rows or change their captions after the dialog was made.
void TDeviceDlg::showEvent(QShowEvent* event) {
  Fit();
  QDialog::showEvent(event);
}

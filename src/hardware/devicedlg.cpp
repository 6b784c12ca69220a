// The column is laid out by hand, as the dialogs were designed: each row keeps
// its designed top and height and takes the column's width, and so does each
// widget inside a group, until its font asks for more. A widget taller than
// designed (the description with its lines, a caption at a desktop's larger
// font) pushes what lies below it down by as much, and its group grows with it.
#include "hardware/devicedlg.h"

#include "core/sprachen.h"
#include "hardware/pinedit.h"
#include "platform/pascal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A widget of the column or of one of its groups as designed, what its font
// asks for and where it goes. A group's title stands above its widgets as one
// without a widget.
struct TPlaced {
  QWidget* widget;
  QRect designed;
  int need;
  int top = 0, height = 0;
  bool Pushes() const { return !widget || !widget->isHidden(); }
};

// What a widget's text or content needs in height at its font: a caption its
// lines (an option's box is smaller than a line), a field its frame around one
// line, the rest what the style gives it.
int HeightNeed(const QWidget& widget) {
  if (auto* label = qobject_cast<const QLabel*>(&widget))
    return label->wordWrap() ? label->heightForWidth(widget.width()) : label->sizeHint().height();
  if (qobject_cast<const QCheckBox*>(&widget) || qobject_cast<const QRadioButton*>(&widget)) {
    const QString text = static_cast<const QAbstractButton&>(widget).text();
    return text.isEmpty() ? 0 : QFontMetrics(widget.font()).size(Qt::TextShowMnemonic, text).height();
  }
  if (auto* field = qobject_cast<const QLineEdit*>(&widget)) {
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QRect text = field->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                           .marginsRemoved(field->textMargins());
    return field->height() - text.height() + QFontMetrics(field->font()).height();
  }
  return widget.minimumSizeHint().height();
}

// Each widget keeps its designed top unless one that starts above it and shares
// some of its width ends lower than designed, or, designed across its top, lower
// than it; then it moves down by as much. Each takes the height it needs. A
// hidden widget moves with the others but pushes none. Returns how far the
// bottom, designed at `bottom`, moves down.
int Stack(std::vector<TPlaced>& placed, int bottom) {
  std::sort(placed.begin(), placed.end(),
            [](const TPlaced& a, const TPlaced& b) { return a.designed.top() < b.designed.top(); });
  const auto below = [&placed](const QRect& designed, int upTo) {
    int top = designed.top();
    for (int j = 0; j < upTo; ++j) {
      const TPlaced& above = placed[size_t(j)];
      if (!above.Pushes() || above.designed.top() >= designed.top() ||
          above.designed.right() < designed.left() || above.designed.left() > designed.right())
        continue;
      const int gap = std::max(0, designed.top() - above.designed.bottom() - 1);
      top = std::max(top, above.top + above.height + gap);
    }
    return top;
  };
  for (size_t i = 0; i < placed.size(); ++i) {
    TPlaced& p = placed[i];
    p.top = below(p.designed, int(i));
    p.height = std::max(p.designed.height(), p.need);
  }
  return below(QRect(INT_MIN / 2, bottom, INT_MAX, 1), int(placed.size())) - bottom;
}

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

int StackByFont(QGroupBox& group, int height, const std::function<QRect(QWidget&)>& designed) {
  std::vector<TPlaced> placed;
  int first = height;
  for (QWidget* child : group.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    placed.push_back({child, designed(*child), HeightNeed(*child)});
    first = std::min(first, placed.back().designed.top());
  }
  // The title stands above the first widget.
  QStyleOptionGroupBox title;
  title.initFrom(&group);
  title.text = group.title();
  title.lineWidth = 1;
  title.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  const QRect label =
      group.style()->subControlRect(QStyle::CC_GroupBox, &title, QStyle::SC_GroupBoxLabel, &group);
  placed.push_back({nullptr, QRect(0, 0, INT_MAX / 2, first), label.bottom() + 1});
  const int growth = Stack(placed, height);
  for (const TPlaced& p : placed)
    if (p.widget) p.widget->setGeometry(p.widget->x(), p.top, p.widget->width(), p.height);
  return growth;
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

QRect TDeviceDlg::Designed(QWidget& widget) {
  const auto it = designed_.constFind(&widget);
  return it != designed_.constEnd() ? *it : *designed_.insert(&widget, widget.geometry());
}

int TDeviceDlg::StackGroup(QGroupBox& group, int height) {
  return StackByFont(group, height, [this](QWidget& child) { return Designed(child); });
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
  if (memo_) width = std::max(width, DescriptionSize(*memo_).width());
  columnWidth_ = width;

  std::vector<TPlaced> column;
  for (const TRow& row : rows_) {
    int need = HeightNeed(*row.widget);
    if (row.widget == memo_)
      need = DescriptionSize(*memo_).height();
    else if (auto* group = qobject_cast<QGroupBox*>(row.widget); group && !group->layout())
      need = row.height + StackGroup(*group, row.height);
    column.push_back({row.widget, QRect(Left, row.top, width, row.height), need});
  }
  const auto isRow = [this](const QWidget* widget) {
    return std::any_of(rows_.begin(), rows_.end(),
                       [widget](const TRow& row) { return row.widget == widget; });
  };
  // Widgets the dialog places beside the rows move with them.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isWindow() && child != PinEdit1 && child != cancel_ && child != ok_ && !isRow(child))
      column.push_back({child, Designed(*child), HeightNeed(*child)});
  const QSize buttonSize(std::max({88, cancel_->sizeHint().width(), ok_->sizeHint().width()}),
                         std::max({26, cancel_->sizeHint().height(), ok_->sizeHint().height()}));
  column.push_back({cancel_, QRect(Left, buttonsTop_, width, 26), buttonSize.height()});
  const int growth = Stack(column, height_);
  for (const TPlaced& p : column) {
    if (p.widget == cancel_) {
      cancel_->setGeometry(Left, p.top, buttonSize.width(), p.height);
      ok_->setGeometry(Left + width - buttonSize.width(), p.top, buttonSize.width(), p.height);
    } else if (isRow(p.widget)) {
      p.widget->setGeometry(Left, p.top, width, p.height);
    } else {
      p.widget->setGeometry(p.widget->x(), p.top, p.widget->width(), p.height);
    }
  }
  PinEdit1->move(2 * Left + width + 6, Left);
  setFixedSize(wide_ ? 4 * Left + width + PinEdit1->width() : NarrowWidth(width),
               std::max(height_ + growth, Left + PinEdit1->height()));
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

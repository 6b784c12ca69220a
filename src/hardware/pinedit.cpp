// The pin list editor's children sit at the places the device dialogs expect,
// and grow from there until every group name, pin, description and heading
// shows whole at the editor's font.
#include "hardware/pinedit.h"

#include "core/sprachen.h"
#include "hardware/devicedlg.h"
#include "hardware/iointerface.h"
#include "platform/pascal.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>
#include <charconv>

namespace {

// The shortest text that reads back as the same value, so a range confirmed unchanged stays bit-identical.
QString RangeText(Extended value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return QString::fromLatin1(text, int(end - text));
}

bool ParseRange(const QString& text, Extended& value) {
  QByteArray bytes = text.trimmed().toLatin1();
  if (bytes.startsWith('+')) bytes.remove(0, 1);
  const char* end = bytes.constData() + bytes.size();
  const auto result = std::from_chars(bytes.constData(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

} // namespace

TPinEdit::TPinEdit(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PinEdit1"));
  PortList = new QListWidget(this);
  Grid = new QTableWidget(0, 2, this);
  Grid->verticalHeader()->hide();
  Grid->verticalHeader()->setDefaultSectionSize(16);
  // The descriptions take what the connections leave: wider, the grid would
  // scroll sideways to a selected description and hide the connection column.
  Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setHorizontalHeaderLabels({Tr("Anschluss", "Connection"), Tr("Beschreibung", "Comment")});
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  range_ = new QGroupBox(Tr("Bereich", "Range"), this);
  MinEdit = new QLineEdit(range_);
  MinEdit->setGeometry(23, 32, 60, 20);
  MaxEdit = new QLineEdit(range_);
  MaxEdit->setGeometry(115, 32, 60, 20);
  Fit();
  ShowRange(nullptr);
  connect(PortList, &QListWidget::currentRowChanged, this, [this](int line) {
    if (line >= 0) ListClicked(line);
  });
  connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    if (row != previous && row >= 0) GridSelected(row);
  });
}

// Designed 210 x 274: the group list 65 high, the grid 120, the range 65. Each
// grows until what it shows of every group of pins, and its heading, shows whole.
void TPinEdit::Fit() {
  const QHeaderView& header = *Grid->horizontalHeader();
  const int line = QFontMetrics(font()).height() + 2, row = Grid->verticalHeader()->defaultSectionSize();
  const int listHeight = std::max(65, 3 * line + 2 * PortList->frameWidth());
  const int gridHeight = std::max(120, header.sizeHint().height() + 5 * row + 2 * Grid->frameWidth());
  // A list scrolls up and down where its lines need more than its height, and
  // its scroll bar takes that much of its width.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const auto scrolls = [](int lines, int lineHeight, int room) { return lines * lineHeight > room; };
  int names = std::max(60, header.sectionSizeHint(0));
  if (ports_)
    for (const auto& port : *ports_)
      for (int i = 0; i < port->PinCount(); ++i)
        names = std::max(names, CellWidth(*Grid, port->Pins[i]->ShortName));
  const int gridRoom = gridHeight - header.sizeHint().height() - 2 * Grid->frameWidth();
  int width = std::max(200, names + header.sectionSizeHint(1) + 2 * Grid->frameWidth());
  if (ports_)
    for (const auto& port : *ports_) {
      int comments = header.sectionSizeHint(1);
      for (int i = 0; i < port->PinCount(); ++i)
        comments = std::max(comments, CellWidth(*Grid, port->Pins[i]->LongName));
      const int scrollBar = scrolls(port->PinCount(), row, gridRoom) ? bar : 0;
      width = std::max(width, names + comments + 2 * Grid->frameWidth() + scrollBar);
    }
  const int listRoom = listHeight - 2 * PortList->frameWidth();
  const int listBar = scrolls(PortList->count(), PortList->sizeHintForRow(0), listRoom) ? bar : 0;
  width = std::max(width, PortList->sizeHintForColumn(0) + 2 * PortList->frameWidth() + listBar);
  Grid->setColumnWidth(0, names);
  const int rangeHeight =
      65 + StackByFont(*range_, 65, [](QWidget& edit) { return QRect(edit.x(), 32, edit.width(), 20); });
  PortList->setGeometry(5, 5, width, listHeight);
  Grid->setGeometry(5, PortList->geometry().bottom() + 11, width, gridHeight);
  range_->setGeometry(4, Grid->geometry().bottom() + 5, width + 1, rangeHeight);
  setFixedSize(width + 10, range_->geometry().bottom() + 6);
}

void TPinEdit::SetPortliste(std::vector<std::unique_ptr<TIOPort>>* ports) {
  ports_ = ports;
  const QSignalBlocker block(PortList);
  PortList->clear();
  for (const auto& port : *ports)
    PortList->addItem(port->Name);
  Fit();
  group_ = 0;
  if (!ports->empty()) {
    PortList->setCurrentRow(0);
    ShowPort(0);
  }
}

void TPinEdit::ShowPort(int group) {
  const TIOPort& port = *(*ports_)[group];
  const QSignalBlocker block(Grid);
  Grid->setEnabled(port.PinCount() > 0);
  Grid->setRowCount(port.PinCount());
  for (int i = 0; i < port.PinCount(); ++i) {
    auto* name = new QTableWidgetItem(port.Pins[i]->ShortName);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    Grid->setItem(i, 0, name);
    Grid->setItem(i, 1, new QTableWidgetItem(port.Pins[i]->LongName));
  }
  if (port.PinCount() == 0) {
    ShowRange(nullptr);
    pin_ = -1;
  } else {
    Grid->setCurrentCell(0, 1);
    ShowRange(port.Pins[0].get());
    pin_ = 0;
  }
}

void TPinEdit::ShowRange(const TPin* pin) {
  const bool editable = pin && pin->RangeEditable;
  MinEdit->setEnabled(editable);
  MaxEdit->setEnabled(editable);
  MinEdit->setText(pin ? RangeText(pin->Minimum) : QStringLiteral("0"));
  MaxEdit->setText(pin ? RangeText(pin->Maximum) : QStringLiteral("0"));
}

void TPinEdit::StoreComments(int group) {
  if (!ports_ || group < 0 || group >= int(ports_->size())) return;
  TIOPort& port = *(*ports_)[group];
  for (int i = 0; i < port.PinCount() && i < Grid->rowCount(); ++i)
    if (const QTableWidgetItem* item = Grid->item(i, 1)) port.Pins[i]->LongName = item->text();
}

// A text that is no number stops there: an invalid minimum keeps both, an invalid maximum keeps the maximum.
void TPinEdit::StoreRange(int pin) {
  if (!ports_ || group_ < 0 || group_ >= int(ports_->size())) return;
  TIOPort& port = *(*ports_)[group_];
  if (pin < 0 || pin >= port.PinCount()) return;
  Extended minimum = 0.0L, maximum = 0.0L;
  if (!ParseRange(MinEdit->text(), minimum)) return;
  port.Pins[pin]->Minimum = minimum;
  if (!ParseRange(MaxEdit->text(), maximum)) return;
  port.Pins[pin]->Maximum = maximum;
}

void TPinEdit::CommitPending() {
  if (!ports_) return;
  if (pin_ != -1) StoreRange(pin_);
  StoreComments(group_);
}

void TPinEdit::GridSelected(int row) {
  StoreComments(group_);
  if (pin_ != -1) StoreRange(pin_);
  const TIOPort& port = *(*ports_)[group_];
  ShowRange(row < port.PinCount() ? port.Pins[row].get() : nullptr);
  pin_ = row;
}

void TPinEdit::ListClicked(int line) {
  if (!ports_) return;
  StoreComments(group_);
  if (pin_ != -1) StoreRange(pin_);
  group_ = line;
  ShowPort(line);
}

void TPinEdit::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) Fit();
}

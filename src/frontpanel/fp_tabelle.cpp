// Table element: the grid of recorded rows, its columns, export, record and dialog.
#include "frontpanel/fp_tabelle.h"

#include "core/sprachen.h"
#include "frontpanel/schaltzeiten.h"
#include "frontpanel/tabelle_dlg.h"
#include "platform/codec.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "platform/wallclock.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <algorithm>

namespace {

// Channel columns are 60 pixels wide, the time column 70.
constexpr int ChannelWidth = 60, TimeWidth = 70;
constexpr int HeadingLength = 4; // characters a heading keeps in the record

QString TimeHeading() { return Tr("Zeit", "Time"); }

} // namespace

// The grid's rows as the element holds them; the heading row is the header.
class TTabellenModell final : public QAbstractTableModel {
public:
  // The model is a child of the table, so it is freed with it.
  explicit TTabellenModell(TTabelle& table) : QAbstractTableModel(&table), table_(table) {}

  // Reports shown_, not the table's own count; SyncView brings the two together.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : table_.Kanal() + 1;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Cell counts rows from 1, so view row 0 is table row 1.
    return table_.Cell(index.column(), index.row() + 1);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return table_.Heading(section);
  }

  // Shows `rows` rows; `changedFrom` is the first row whose text changed.
  void Show(int rows, int changedFrom) {
    // Only rows present both before and after get dataChanged; rows added or dropped are reported
    // by the insert or remove below. Example: with 5 rows shown, 7 to show and changes from row 4,
    // row 4 is changed and rows 5 and 6 are inserted.
    if (changedFrom < std::min(shown_, rows))
      emit dataChanged(index(changedFrom, 0), index(std::min(shown_, rows) - 1, table_.Kanal()));
    if (rows > shown_) {
      beginInsertRows({}, shown_, rows - 1);
      shown_ = rows;
      endInsertRows();
    } else if (rows < shown_) {
      beginRemoveRows({}, rows, shown_ - 1);
      shown_ = rows;
      endRemoveRows();
    }
  }
  void Relayout() {
    // An empty reset makes the view take the new column count after SetKanal.
    beginResetModel();
    endResetModel();
  }
  void HeadingChanged(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }

private:
  TTabelle& table_;
  // Starts at 1 to match RowCount() - 1 for an empty table, which shows one blank row.
  int shown_ = 1;
};

TTabelle::TTabelle(QWidget* parent)
    : TFP_Element(parent), grid_(new QTableView(this)), model_(new TTabellenModell(*this)),
      menu_(new QMenu(this)) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(14);
  grid_->setFont(font);
  grid_->horizontalHeader()->setFont(font);
  grid_->setModel(model_);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(18);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->horizontalHeader()->setFixedHeight(18);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setShowGrid(true);
  grid_->setContextMenuPolicy(Qt::NoContextMenu); // the element's menu
  // Double clicks on the cells and the header reach the element through eventFilter instead of the
  // grid.
  grid_->viewport()->installEventFilter(this);
  grid_->horizontalHeader()->viewport()->installEventFilter(this);
  menu_->addAction(Tr("Exportieren", "Export"), this, [this] { ExportClick(); });
  headings_[1] = TimeHeading();
  SetColours(zeichen_, bk_);
  for (int c = 0; c <= kanal_; ++c)
    grid_->setColumnWidth(c, c < kanal_ ? ChannelWidth : TimeWidth);
  resize(208, 134);
  Hint = Tr("Tabelle", "Table");
}

TTabelle::~TTabelle() = default;

bool TTabelle::SetKanal(int n) {
  if (n < 1 || n > MaxKanal) return false;
  // The time heading moves from the old last column to the new one: going from 2 to 3 channels
  // clears it from column 2, which becomes an empty channel heading, and puts it in column 3;
  // lower headings keep their text.
  headings_[size_t(kanal_)].clear();
  kanal_ = n;
  headings_[size_t(n)] = TimeHeading();
  model_->Relayout();
  for (int c = 0; c <= n; ++c)
    grid_->setColumnWidth(c, c < n ? ChannelWidth : TimeWidth);
  // The width follows the channel count; the height stays.
  resize(n * 61 + 73, height());
  return true;
}

void TTabelle::SetHeading(int column, const QString& text) {
  headings_[size_t(column)] = text;
  model_->HeadingChanged(column);
}

void TTabelle::SetColours(TColor zeichen, TColor bk) {
  zeichen_ = zeichen;
  bk_ = bk;
  QPalette palette = grid_->palette();
  palette.setColor(QPalette::Base, ToQColor(bk));
  palette.setColor(QPalette::Window, ToQColor(bk));
  palette.setColor(QPalette::Text, ToQColor(zeichen));
  palette.setColor(QPalette::WindowText, ToQColor(zeichen));
  palette.setColor(QPalette::ButtonText, ToQColor(zeichen));
  grid_->setPalette(palette);
}

// The heading row plus at least one data row, so 0 or 1 recorded rows both give 2.
int TTabelle::RowCount() const { return 1 + std::max<int>(1, int(rows_.size())); }

void TTabelle::AddRow(const TValues& values) {
  // Rows beyond MaxRows are dropped without notice.
  if (RowCount() >= MaxRows) return;
  const TLocalTime now = WallClock().Now();
  // The new row's index in rows_ is its view row, so the first row recorded refreshes view row 0,
  // the blank row already shown.
  dirtyFrom_ = std::min(dirtyFrom_, int(rows_.size()));
  // Each row keeps the channel count it was recorded with, and Cell leaves columns past it empty.
  rows_.push_back({values, kanal_, now.Hour, now.Minute, now.Second});
  ScheduleSync();
}

void TTabelle::Clear() {
  if (rows_.empty()) return;
  rows_.clear();
  // From 0, so the one blank row left is refreshed too.
  dirtyFrom_ = 0;
  ScheduleSync();
}

QString TTabelle::Cell(int column, int row) const {
  if (row < 1 || row > int(rows_.size())) return {};
  const TRow& r = rows_[size_t(row - 1)];
  // The time column is the last one, index kanal_.
  if (column == kanal_) return LongTimeText(r.Hour, r.Minute, r.Second);
  if (column < 0 || column > kanal_ || column >= r.Channels) return {};
  return FloatToStrPoint(r.Values[size_t(column)]);
}

void TTabelle::ScheduleSync() {
  if (syncPending_) return;
  syncPending_ = true;
  // Many rows added within one pass of the event loop cost one queued SyncView.
  QMetaObject::invokeMethod(this, &TTabelle::SyncView, Qt::QueuedConnection);
}

void TTabelle::SyncView() {
  syncPending_ = false;
  model_->Show(RowCount() - 1, dirtyFrom_);
  // MaxRows as dirtyFrom_ means no row has changed since this update.
  dirtyFrom_ = MaxRows;
  // Keeps the newest row in sight.
  grid_->scrollToBottom();
}

QString TTabelle::ExportText() const {
  const QString point = QLocale().decimalPoint();
  QString text;
  // Fields are separated by ';' and lines end with CR LF.
  for (int c = 0; c < kanal_; ++c)
    text += headings_[size_t(c)] + QLatin1Char(';');
  text += TimeHeading() + QStringLiteral("\r\n");
  for (int row = 1; row < RowCount(); ++row) {
    // Only the numbers take the locale's decimal sign: a heading or a time may hold a '.'.
    for (int c = 0; c < kanal_; ++c)
      text += Cell(c, row).replace(QLatin1Char('.'), point) + QLatin1Char(';');
    text += Cell(kanal_, row) + QStringLiteral("\r\n");
  }
  return text;
}

QString TTabelle::ExportTo(const QString& path) const {
  try {
    // Errors of the stream layer come back as their message; an empty string means the file was
    // written.
    SaveFileContents(path, ToCp1252(ExportText()));
  } catch (const EStreamError& error) {
    return error.Message();
  }
  return {};
}

void TTabelle::ExportClick() {
  TFileDialogRequest request;
  request.Filter = Tr("Textdateien (*.txt)", "Text files (*.txt)");
  request.DefaultExt = QStringLiteral("TXT");
  const QString path = SaveFileDialog(request);
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  const QString failure = ExportTo(path);
  if (!failure.isEmpty())
    MessageDlg(Tr("Die Tabelle wurde nicht exportiert:\r%1", "The table was not exported:\r%1").arg(failure),
               Tr("Tabelle", "Table"), TMsgIcon::Error);
}

void TTabelle::resizeEvent(QResizeEvent*) { grid_->setGeometry(rect()); }

void TTabelle::contextMenuEvent(QContextMenuEvent* event) {
  menu_->popup(event->globalPos());
  event->accept();
}

bool TTabelle::eventFilter(QObject*, QEvent* event) {
  // Only double clicks are taken; every other event goes on to the grid.
  if (event->type() != QEvent::MouseButtonDblClick) return false;
  mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
  return true;
}

void TTabelle::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  // The width is not stored: SetKanal works it out from the channel count on load.
  writer.WriteRawInt16(int16_t(height()));
  writer.WriteRawInt32(zeichen_);
  writer.WriteRawInt32(bk_);
  writer.WriteRawInt16(int16_t(kanal_));
  for (int c = 0; c < kanal_; ++c)
    writer.WriteShortString(headings_[size_t(c)].left(HeadingLength), HeadingLength);
}

void TTabelle::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const int h = reader.ReadRawInt16();
  const TColor zeichen = reader.ReadRawInt32();
  const TColor bk = reader.ReadRawInt32();
  // The error carries the offset where the bad channel count was read.
  const int64_t at = reader.Stream().Position();
  const int kanal = reader.ReadRawInt16();
  if (kanal < 1 || kanal > MaxKanal)
    throw EStreamError(QStringLiteral("table with %1 channels (1 to 10 are possible)").arg(kanal), at);
  resize(width(), std::clamp(h, 1, 4000));
  // A stored system colour is left to the default.
  SetColours(zeichen < 0 ? zeichen_ : zeichen, bk < 0 ? bk_ : bk);
  SetKanal(kanal);
  // Files before version 2 always hold four headings; those past the channel count are read and
  // dropped so the stream stays aligned.
  const int records = fileVersion >= 2 ? kanal : 4;
  for (int c = 0; c < records; ++c) {
    const QString heading = reader.ReadShortString(HeadingLength);
    if (c < kanal) SetHeading(c, heading);
  }
}

void TTabelle::EditProperties() {
  TTabDlg dialog(UserEdit(), this);
  dialog.Load(*this);
  if (dialog.Execute()) dialog.Store(*this);
}

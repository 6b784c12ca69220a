// Slide projector element: slide choice, aspect ratio, tray record that finds
// moved slides again, and the tray dialog.
#include "frontpanel/fp_projector.h"

#include "core/globals.h"
#include "core/sprachen.h"
#include "frontpanel/fp_pictures.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

// The label shows the slide across the whole element and lets mouse events through to it; it stays
// hidden until a picture loads.
TProjektor::TProjektor(QWidget* parent) : TFP_Element(parent), image_(new QLabel(this)) {
  image_->setScaledContents(true);
  image_->setAttribute(Qt::WA_TransparentForMouseEvents);
  image_->hide();
  setMinimumSize(16, 16);
  resize(100, 100);
  Hint = Tr("Projektor", "Projector");
}

// Keeps the label covering the element, including after ApplyPicture changes the width.
void TProjektor::resizeEvent(QResizeEvent*) { image_->setGeometry(rect()); }

bool TProjektor::PictureShown() const { return !image_->isHidden(); }

// index_ counts slides from 1. A number past the tray is cut to the last slide, so with 3 slides 7
// shows slide 3; 0 or less shows no picture.
void TProjektor::SetPictureIndex(int n) {
  if (n == index_) return;
  if (n > int(Bilder.size())) {
    n = int(Bilder.size());
    if (index_ == n) return;
  }
  index_ = n;
  ApplyPicture();
}

// The file is read again on each call. A missing or unreadable file hides the label, leaving the
// frame visible. Otherwise the width follows the picture's aspect at the present height: 400x300
// at height 90 gives width 120, never below 16.
void TProjektor::ApplyPicture() {
  QPixmap picture;
  if (index_ >= 1 && index_ <= int(Bilder.size()))
    picture = QPixmap::fromImage(ReadPictureFile(Bilder[index_ - 1]));
  if (picture.isNull()) {
    image_->hide();
    return;
  }
  image_->setPixmap(picture);
  image_->show();
  resize(std::max(16, int(std::lround(double(picture.width()) / picture.height() * height()))), height());
}

// The empty projector shows a dotted frame only while designing.
void TProjektor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor background = ToQColor(FrontPanelColor());
  p.fillRect(rect(), background);
  p.setPen(QPen(UserEdit() ? InkOn(clBlack, FrontPanelColor()) : background, 1, Qt::DotLine));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TProjektor::SaveToStream(TWriter& writer) {
  TFP_Element::SaveToStream(writer);
  writer.WriteInteger(width());
  writer.WriteInteger(height());
  // The count is stored as the last index, so an empty tray writes -1.
  writer.WriteInteger(int(Bilder.size()) - 1);
  for (const QString& name : Bilder)
    writer.WriteString(name);
}

void TProjektor::LoadFromStream(TReader& reader, int fileVersion) {
  TFP_Element::LoadFromStream(reader, fileVersion);
  const int w = reader.ReadInteger();
  const int h = reader.ReadInteger();
  resize(std::clamp(w, 16, 4000), std::clamp(h, 16, 4000));
  Bilder.clear();
  const int last = reader.ReadInteger();
  // Counts outside -1..9999 stop the load with an exception before any name is read.
  if (last < -1 || last > 9999) throw EStreamError(QStringLiteral("slide tray with a bad count"));
  for (int i = 0; i <= last; ++i) {
    QString name = reader.ReadString();
    // The stored names may be another machine's: a copy next to the program,
    // or better next to the project, is taken instead.
    const QString bare = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (!bare.isEmpty() && QFileInfo::exists(ProgramDir + bare)) name = ProgramDir + bare;
    // When neither copy exists, the stored name is kept as it is.
    if (!bare.isEmpty() && !ProjectDir.isEmpty() && QFileInfo::exists(ProjectDir + bare))
      name = ProjectDir + bare;
    Bilder << name;
  }
}

void TProjektor::EditProperties() {
  TProjektor_Dlg dialog(this);
  dialog.Execute(*this);
  // Also runs after Cancel. A shortened tray may leave index_ past its end, which then hides the
  // picture.
  ApplyPicture();
}

TProjektor_Dlg::TProjektor_Dlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr("Diaprojektor", "Slide projector"));
  Grid = new QTableWidget(0, 2, this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setHorizontalHeaderLabels({Tr("Bild", "Slide"), Tr("Datei", "File")});
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Each change of current cell refreshes the buttons and the preview.
  connect(Grid, &QTableWidget::currentCellChanged, this, [this] { Preview(); });
  AddBtn = new QPushButton(Tr("Bild hin&zufügen", "&Add slide"), this);
  AddBtn->setObjectName(QStringLiteral("AddBtn"));
  DelBtn = new QPushButton(Tr("Bild &löschen", "&Delete slide"), this);
  DelBtn->setObjectName(QStringLiteral("DelBtn"));
  UpBtn = new QPushButton(Tr("Bild nach oben", "Slide &up"), this);
  UpBtn->setObjectName(QStringLiteral("UpBtn"));
  DownBtn = new QPushButton(Tr("Bild nach unten", "Slide &down"), this);
  DownBtn->setObjectName(QStringLiteral("DownBtn"));
  connect(AddBtn, &QPushButton::clicked, this, [this] {
    TFileDialogRequest request;
    request.Filter =
        Tr("Bilder (*.bmp *.png *.jpg *.jpeg *.gif)", "Pictures (*.bmp *.png *.jpg *.jpeg *.gif)");
    const QString file = OpenFileDialog(request);
    if (file.isEmpty()) return;
    tray_ << file;
    // The new slide goes at the end and is selected.
    ShowTray(int(tray_.size()) - 1);
  });
  connect(DelBtn, &QPushButton::clicked, this, [this] {
    const int row = Grid->currentRow();
    if (row < 0 || row >= tray_.size()) return;
    tray_.removeAt(row);
    // Selects the row that moved into the removed one's place, or the new last row. An empty tray
    // gives -1, which ShowTray turns into row 0.
    ShowTray(std::min(row, int(tray_.size()) - 1));
  });
  connect(UpBtn, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(DownBtn, &QPushButton::clicked, this, [this] { Move(1); });
  Image1 = new QLabel(this);
  Image1->setScaledContents(true);
  Image1->setFixedSize(120, 90);

  auto* trayBox = new QGroupBox(Tr("Magazin", "Slide tray"), this);
  auto* trayLayout = new QHBoxLayout(trayBox);
  trayLayout->addWidget(Grid);
  auto* trayButtons = new QVBoxLayout;
  for (QPushButton* b : {AddBtn, DelBtn, UpBtn, DownBtn})
    trayButtons->addWidget(b);
  trayButtons->addStretch();
  trayLayout->addLayout(trayButtons);
  auto* preview = new QGroupBox(Tr("Vorschau", "Preview"), this);
  (new QVBoxLayout(preview))->addWidget(Image1, 0, Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(trayBox);
  layout->addWidget(preview);
  Common = std::make_unique<TElementDlgParts>(*this, *layout);
}

void TProjektor_Dlg::ShowTray(int selectRow) {
  // Every item is rebuilt from tray_. An empty tray gets one placeholder row with a message, which
  // Preview does not count as a slide.
  Grid->setRowCount(std::max(1, int(tray_.size())));
  if (tray_.isEmpty()) {
    Grid->setItem(0, 0, new QTableWidgetItem);
    Grid->setItem(0, 1, new QTableWidgetItem(Tr("keine Bilder geladen", "No slides loaded")));
  }
  for (int i = 0; i < tray_.size(); ++i) {
    Grid->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
    Grid->setItem(i, 1, new QTableWidgetItem(QFileInfo(tray_[i]).fileName().toLower()));
  }
  // The numbers take what they need, the names the rest; the tray grows until each name shows whole.
  Grid->resizeColumnToContents(0);
  const int names = std::max(Grid->horizontalHeader()->sectionSizeHint(1),
                             static_cast<QAbstractItemView*>(Grid)->sizeHintForColumn(1));
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Grid);
  Grid->setMinimumWidth(Grid->columnWidth(0) + names + 2 * Grid->frameWidth() + bar);
  Grid->setCurrentCell(std::max(selectRow, 0), 0);
  // Called directly as well, because setCurrentCell emits no signal when that cell was already
  // current.
  Preview();
}

void TProjektor_Dlg::Preview() {
  const int row = Grid->currentRow();
  const bool valid = row >= 0 && row < tray_.size();
  // Delete depends only on the tray having slides; Up and Down need a real row that is not first
  // or last respectively.
  DelBtn->setEnabled(!tray_.isEmpty());
  UpBtn->setEnabled(valid && row > 0);
  DownBtn->setEnabled(valid && row + 1 < tray_.size());
  Image1->setVisible(!tray_.isEmpty());
  // The file is read for each selection; an unreadable one leaves the preview empty.
  Image1->setPixmap(valid ? QPixmap::fromImage(ReadPictureFile(tray_[row])) : QPixmap());
}

void TProjektor_Dlg::Move(int by) {
  const int row = Grid->currentRow(), other = row + by;
  if (row < 0 || other < 0 || other >= tray_.size()) return;
  tray_.swapItemsAt(row, other);
  // ShowTray selects the moved slide at its new row.
  ShowTray(other);
}

bool TProjektor_Dlg::Execute(TProjektor& element) {
  // The dialog edits a copy of the tray. The element's list and common settings change only after
  // OK, and the return value says whether they did.
  tray_ = element.Bilder;
  ShowTray(0);
  Common->Show(element);
  if (ShowModal(*this) != QDialog::Accepted) return false;
  Common->Take(element);
  element.Bilder = tray_;
  return true;
}

// Print preview: page layout, size factor, dragging, text dialog, printer set-up
// and the printout.
#include "instruments/previewdlg.h"

#include "controls/ctlsysin.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace {

// Gap in pixels kept between the page and each edge of the paper area.
constexpr int Margin = 5;

// Rejects NaN, infinities, zero and negative scales; with one of those nothing is drawn on the
// page or printed.
bool UsableScale(double s) { return std::isfinite(s) && s > 0.0; }

// Lays the page out whenever the paper area changes size.
class PaperArea final : public QWidget {
public:
  // Runs the callback on every resize, which here lays the page out again.
  PaperArea(std::function<void()> onResize, QWidget* parent)
      : QWidget(parent), onResize_(std::move(onResize)) {}

protected:
  void resizeEvent(QResizeEvent*) override { onResize_(); }

private:
  std::function<void()> onResize_;
};

} // namespace

// OK is the only button and the only path here to mrOk.
TprTextDlg::TprTextDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("prTextDlg"));
  setWindowTitle(Tr("Ausdruck beschriften...", "Inscription for printout"));
  HeadlineEdit = new QLineEdit(this);
  HeadlineEdit->setObjectName(QStringLiteral("HeadlineEdit"));
  HeadlineEdit->setMaxLength(40);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  OKBtn = new QPushButton(Tr("Beschriftung fertigstellen", "&Finished"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Tr("Überschrift", "Headline"), this));
  layout->addWidget(HeadlineEdit);
  layout->addWidget(new QLabel(Tr("Kommentar", "Comment"), this));
  layout->addWidget(Memo1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(OKBtn);
  layout->addLayout(row);
}

// The white page: the owner's drawing, and the mouse that drags it.
class TPreviewDlg::TPage final : public QWidget {
public:
  TPage(TPreviewDlg& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
    setCursor(Qt::SizeAllCursor);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    dialog_.PaintPage(painter);
  }
  // Every press, move and release goes to PageMouse with its event type and its position in page
  // coordinates.
  void mousePressEvent(QMouseEvent* e) override { dialog_.PageMouse(e->type(), e->position().toPoint()); }
  void mouseMoveEvent(QMouseEvent* e) override { dialog_.PageMouse(e->type(), e->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* e) override { dialog_.PageMouse(e->type(), e->position().toPoint()); }

private:
  TPreviewDlg& dialog_;
};

// The printer is high-resolution and owned by the dialog; every layout pass and the printout read
// its page.
TPreviewDlg::TPreviewDlg(TPrintable& item, QWidget* parent)
    : QDialog(parent), item_(item), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("PreviewDlg"));
  setWindowTitle(Tr("Schreiber-Druckvorschau", "Preview"));
  setMinimumSize(300, 300);
  setWindowState(Qt::WindowMaximized);
  // Without an installed printer the printout becomes a PDF file.
  if (CtlPrinterNames().isEmpty()) printer_->setOutputFormat(QPrinter::PdfFormat);

  // The page box is a child of the paper area with no layout; LayoutPage positions it on each
  // resize.
  Paper = new PaperArea([this] { LayoutPage(); }, this);
  Paper->setObjectName(QStringLiteral("Paper"));
  pvPaintBox = new TPage(*this, Paper);
  pvPaintBox->setObjectName(QStringLiteral("pvPaintBox"));

  TextBtn = new QPushButton(Tr("&Beschriftung...", "&Inscription..."), this);
  TextBtn->setObjectName(QStringLiteral("TextBtn"));
  BitBtn1 = new QPushButton(QStringLiteral("&Setup"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  CB_SW = new QCheckBox(Tr("s/w-&Druck", "&Black&&White"), this);
  CB_SW->setObjectName(QStringLiteral("CB_SW"));
  auto* sizeBox = new QGroupBox(Tr("Größe", "Size"), this);
  ZoomScroller = new QScrollBar(Qt::Vertical, sizeBox);
  ZoomScroller->setObjectName(QStringLiteral("ZoomScroller"));
  // Position 100 is size factor 1; the top end, 0, gives the largest factor, hence the "Max" label
  // at the top.
  ZoomScroller->setRange(0, 200);
  ZoomScroller->setValue(100);
  ZoomScroller->setMinimumHeight(120);
  auto* sizeLayout = new QGridLayout(sizeBox);
  sizeLayout->addWidget(ZoomScroller, 0, 0, 2, 1);
  sizeLayout->addWidget(new QLabel(QStringLiteral("Max"), sizeBox), 0, 1, Qt::AlignTop);
  sizeLayout->addWidget(new QLabel(QStringLiteral("Min"), sizeBox), 1, 1, Qt::AlignBottom);
  CB_Mitte = new QCheckBox(Tr("Seitenmitte", "&Center"), this);
  CB_Mitte->setObjectName(QStringLiteral("CB_Mitte"));
  CB_Mitte->setChecked(true);
  OK = new QPushButton(Tr("Drucken", "&Print"), this);
  OK->setObjectName(QStringLiteral("OK"));
  OK->setDefault(true);
  CancelBtn = new QPushButton(Tr("&Abbruch", "&Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* tools = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{TextBtn, BitBtn1, CB_SW, sizeBox, CB_Mitte})
    tools->addWidget(w);
  tools->addStretch();
  tools->addWidget(OK);
  tools->addWidget(CancelBtn);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Paper, 1);
  layout->addLayout(tools);

  TextDlg = new TprTextDlg(this);
  // The inscription dialog starts with the item's headline and its comment lines joined by
  // newlines.
  TextDlg->HeadlineEdit->setText(item.PrintHeadline());
  TextDlg->Memo1->setPlainText(item.PrintComments().join(QLatin1Char('\n')));

  // Zoom and both check boxes only repaint the page; the view is recomputed on every paint.
  connect(ZoomScroller, &QScrollBar::valueChanged, pvPaintBox, qOverload<>(&QWidget::update));
  connect(CB_SW, &QCheckBox::clicked, pvPaintBox, qOverload<>(&QWidget::update));
  connect(CB_Mitte, &QCheckBox::clicked, pvPaintBox, qOverload<>(&QWidget::update));
  connect(TextBtn, &QPushButton::clicked, this, &TPreviewDlg::TextBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TPreviewDlg::SetupClick);
  connect(OK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TPreviewDlg::~TPreviewDlg() = default;

QWidget* TPreviewDlg::PageBox() const { return pvPaintBox; }

bool TPreviewDlg::PrintWithPreview(TPrintable& item, QWidget* parent) {
  TPreviewDlg dialog(item, parent);
  // False on Cancel; otherwise the printout's own result.
  if (ShowModal(dialog) != mrOk) return false;
  return dialog.PrintOut();
}

// 10^((200 - p) / 100) / 10: p = 0 gives 10, p = 100 gives 1, p = 200 gives 0.1.
double TPreviewDlg::SizeFactorAt(int position) { return std::pow(10.0, (200 - position) / 100.0) / 10.0; }
double TPreviewDlg::SizeFactor() const { return SizeFactorAt(ZoomScroller->value()); }

void TPreviewDlg::showEvent(QShowEvent* event) {
  // Each showing starts at size factor 1 and reads the printer name and page afresh.
  ZoomScroller->setValue(100);
  ShowPrinterName();
  LayoutPage();
  QDialog::showEvent(event);
}

void TPreviewDlg::ShowPrinterName() {
  const QString name = printer_->printerName();
  // The title names the printer, or the PDF file when no printer name is set.
  setWindowTitle(name.isEmpty() ? Tr("PDF-Datei", "PDF file") : name);
}

// The page keeps the paper's shape inside the area, 5 pixels from its edges.
void TPreviewDlg::LayoutPage() {
  // The printable area in printer pixels; only its proportions matter here.
  const QSizeF paper = printer_->pageLayout().paintRectPixels(printer_->resolution()).size();
  const int w = Paper->width() - 2 * Margin, h = Paper->height() - 2 * Margin;
  // A page without size, or an area no larger than the margins, collapses the box to nothing.
  if (paper.width() <= 0 || paper.height() <= 0 || w < 1 || h < 1) {
    pvPaintBox->setGeometry(Margin, Margin, 0, 0);
    return;
  }
  // ratio is height over width. For a 1000 x 1400 page in a 600 x 500 area, portrait gives ph =
  // 500 and pw = round(357.1) = 357, which fits the width; landscape fills the width first and
  // falls back to the height.
  const double ratio = paper.height() / paper.width();
  const bool landscape = paper.width() >= paper.height();
  int pw = 0, ph = 0;
  if (landscape) {
    pw = w;
    ph = int(std::lround(w * ratio));
    if (ph > h) {
      ph = h;
      pw = int(std::lround(h / ratio));
    }
  } else {
    ph = h;
    pw = int(std::lround(h / ratio));
    if (pw > w) {
      pw = w;
      ph = int(std::lround(w * ratio));
    }
  }
  // Centred in the whole area, so the margin only bounds the size.
  pvPaintBox->setGeometry((Paper->width() - pw) / 2, (Paper->height() - ph) / 2, pw, ph);
  pvPaintBox->update();
}

TPrintView TPreviewDlg::PreviewView() {
  const QSizeF box = pvPaintBox->size();
  TPrintView view;
  view.Target = TPrintTarget::Preview;
  view.BlackWhite = CB_SW->isChecked();
  // The item's fit scale for this box, times the zoom factor.
  view.Scale = item_.PrintFitScale(box, TPrintTarget::Preview) * SizeFactor();
  if (!UsableScale(view.Scale)) return view;
  // Centred mode stores the item's centring offset back into drag_ in pixels, so a drag starts
  // from where the page was; drag mode turns drag_ back into drawing units, so scale 0.5 and drag_
  // (40, 20) give offset (80, 40).
  if (CB_Mitte->isChecked()) {
    view.Offset = item_.PrintCentreOffset(box, view.Scale);
    drag_ = QPoint(int(std::lround(view.Offset.x() * view.Scale)),
                   int(std::lround(view.Offset.y() * view.Scale)));
  } else {
    view.Offset = QPoint(int(std::lround(drag_.x() / view.Scale)), int(std::lround(drag_.y() / view.Scale)));
  }
  return view;
}

void TPreviewDlg::PaintPage(QPainter& painter) {
  // The page is cleared even when the scale is unusable.
  painter.fillRect(pvPaintBox->rect(), Qt::white);
  const TPrintView view = PreviewView();
  if (!UsableScale(view.Scale)) return;
  // save and restore keep the item's pen, brush and transform changes from leaking out.
  painter.save();
  item_.DrawTo(painter, view);
  painter.restore();
}

void TPreviewDlg::PageMouse(QEvent::Type type, QPoint at) {
  switch (type) {
  case QEvent::MouseButtonPress:
    // A press ends centring, so dragging continues from the last centred offset PreviewView put
    // into drag_; setChecked emits no clicked signal, so no extra repaint follows.
    CB_Mitte->setChecked(false);
    dragging_ = true;
    dragFrom_ = at;
    break;
  case QEvent::MouseMove:
    if (!dragging_) return;
    // Each move adds only its step since the previous event, in page pixels.
    drag_ += at - dragFrom_;
    dragFrom_ = at;
    pvPaintBox->update();
    break;
  case QEvent::MouseButtonRelease:
    dragging_ = false;
    break;
  default:
    break;
  }
}

void TPreviewDlg::TextBtnClick() {
  if (ShowModal(*TextDlg) != mrOk) return;
  // KeepEmptyParts keeps blank comment lines; an empty memo gives one empty line.
  item_.SetPrintText(TextDlg->HeadlineEdit->text(),
                     TextDlg->Memo1->toPlainText().split(QLatin1Char('\n'), Qt::KeepEmptyParts));
  pvPaintBox->update();
}

void TPreviewDlg::SetupClick() {
  QPrintDialog dialog(printer_.get(), this);
  // The dialog's answer is ignored; the page is laid out again in any case, since paper or
  // orientation may have changed.
  ShowModal(dialog);
  ShowPrinterName();
  LayoutPage();
}

bool TPreviewDlg::PrintOut() {
  // A PDF without a file name asks for one; cancelling that abandons the printout with false.
  if (printer_->outputFormat() == QPrinter::PdfFormat && printer_->outputFileName().isEmpty()) {
    TFileDialogRequest request;
    request.Title = Tr("Drucken als PDF-Datei", "Print to a PDF file");
    request.Filter = QStringLiteral("PDF (*.pdf)");
    request.DefaultExt = QStringLiteral("pdf");
    const QString file = SaveFileDialog(request);
    if (file.isEmpty()) return false;
    printer_->setOutputFileName(file);
  }
  // The same drawing-unit offset as the page shows, at the printer's own scale.
  const QPoint offset = PreviewView().Offset;
  QPainter painter;
  if (!painter.begin(printer_.get())) {
    MessageDlg(Tr("Der Druck kann nicht beginnen.", "Printing can't start."), windowTitle(), TMsgIcon::Error);
    return false;
  }
  // The printer's printable area in its own pixels sets the fit scale, and the zoom factor applies
  // as on screen.
  const QSizeF page = printer_->pageLayout().paintRectPixels(printer_->resolution()).size();
  TPrintView view;
  view.Target = TPrintTarget::Printer;
  view.BlackWhite = CB_SW->isChecked();
  view.Scale = item_.PrintFitScale(page, TPrintTarget::Printer) * SizeFactor();
  view.Offset = offset;
  // With an unusable scale nothing is drawn, and the result is still that of end().
  if (UsableScale(view.Scale)) {
    painter.save();
    item_.DrawTo(painter, view);
    painter.restore();
  }
  return painter.end();
}

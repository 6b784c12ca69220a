// The print preview. The board draws itself through the same painting as on the
// screen, onto a canvas whose mapping turns board units into paper millimetres
// divided by the scale; the printout uses the same mapping on the printer.
#include "app/printpreview.h"

#include "app/boardview.h"
#include "app/printing.h"
#include "core/globals.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Bound, in board units, on each axis of the drag offset; DragTo clamps to ±31000.
constexpr int OffsetLimit = 31000;
// The mapping works in hundredths of millimetres, so small scales stay exact.
constexpr double MappingSteps = 100;

} // namespace

class TPrintDlg::TSheet final : public QWidget {
public:
  // The sheet owns no state: painting and dragging act on the dialog's private members, which it
  // reaches as a friend.
  explicit TSheet(TPrintDlg& dialog) : QWidget(&dialog), dialog_(dialog) {
    setObjectName(QStringLiteral("PB_Seite"));
    setCursor(Qt::SizeAllCursor);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    dialog_.PaintPreview(painter);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // A second press during a drag is ignored, so last_ stays at the point where the drag began.
    if (event->button() != Qt::LeftButton || dialog_.dragging_) return;
    dialog_.last_ = event->position().toPoint();
    dialog_.dragging_ = true;
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if ((event->buttons() & Qt::LeftButton) && dialog_.dragging_) dialog_.DragTo(event->position().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) dialog_.dragging_ = false;
  }

private:
  TPrintDlg& dialog_;
};

TPrintDlg::TPrintDlg(QWidget* parent)
    : QDialog(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("PrintDlg"));
  setWindowTitle(Tr("Druckvorschau", "Preview"));
  // Maximised; the size holds where no window manager maximises.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  setWindowState(Qt::WindowMaximized);
  SpeedButton1 = new QPushButton(Tr("Drucker-S&etup...", "Printer &setup"), this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton2 = new QPushButton(Tr("Aus&druck starten", "&Print"), this);
  SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
  BitBtn2 = new QPushButton(Tr("S&chliessen", "&Close"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  S_Wert = new QSlider(Qt::Horizontal, this);
  S_Wert->setObjectName(QStringLiteral("S_Wert"));
  S_Wert->setRange(10, 120);
  S_Wert->setValue(30);
  S_Wert->setTickInterval(10);
  S_Wert->setTickPosition(QSlider::TicksBelow);
  S_Wert->setMinimumWidth(200);
  PB_Seite = new TSheet(*this);

  auto* bar = new QHBoxLayout;
  bar->addWidget(SpeedButton1);
  bar->addWidget(SpeedButton2);
  bar->addSpacing(20);
  bar->addWidget(new QLabel(Tr("Skalierung:", "Size:"), this));
  bar->addWidget(S_Wert);
  bar->addStretch(1);
  bar->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(PB_Seite, 1);

  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SetupBtnClick(); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(S_Wert, &QSlider::valueChanged, this, [this](int position) { S_WertChange(position); });
  ShowPrinterName();
  // The value was set before valueChanged was connected, so S_WertChange never ran for it and the
  // scale is taken here.
  scale_ = ScaleOf(S_Wert->value());
}

TPrintDlg::~TPrintDlg() = default;

void TPrintDlg::SetBoard(const TPlatineView* view) {
  view_ = view;
  PB_Seite->update();
}

// Each 26 positions change the scale by a factor of e, and a higher position gives fewer board
// units per millimetre, so a larger drawing; position 10 gives exp(119/26) ≈ 97.2.
double TPrintDlg::ScaleOf(int position) { return std::exp((130 - position - 1) / 26.0); }

QSizeF TPrintDlg::PaperMm() const { return printer_->pageLayout().paintRect(QPageLayout::Millimeter).size(); }

void TPrintDlg::ShowPrinterName() {
  // Without an installed printer, or without a name, the title stays "Preview".
  if (!InstalledPrinters().isEmpty() && !printer_->printerName().isEmpty())
    setWindowTitle(printer_->printerName());
}

void TPrintDlg::S_WertChange(int position) {
  scale_ = ScaleOf(position);
  PB_Seite->update();
}

void TPrintDlg::SetupBtnClick() {
  // Without a printer the page setup still chooses the PDF file's paper.
  if (InstalledPrinters().isEmpty()) {
    QPageSetupDialog dialog(printer_.get(), this);
    ShowModal(dialog);
  } else {
    QPrintDialog dialog(printer_.get(), this);
    ShowModal(dialog);
  }
  ShowPrinterName();
  PB_Seite->update();
}

void TPrintDlg::BitBtn1Click() {
  // With an installed printer this prints at once on the settings from the setup button; without
  // one, PreparePrinter asks for the PDF file first.
  if (PreparePrinter(*printer_, this, false)) PrintTo(*printer_);
}

bool TPrintDlg::PrintTo(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    MessageDlg(Tr("Der Druck kann nicht beginnen.", "Printing can't start."), windowTitle(), TMsgIcon::Error);
    return false;
  }
  const QPageLayout layout = printer.pageLayout();
  // The same paint rectangle in millimetres and in device pixels lets PaintPage derive the
  // printer's pixels per board unit.
  PaintPage(painter, layout.paintRect(QPageLayout::Millimeter).size(),
            layout.paintRectPixels(printer.resolution()).size());
  return painter.end();
}

void TPrintDlg::DrawCircuit(TCanvas& canvas) const {
  if (!view_) return;
  TPlatine& board = view_->Board();
  // Only GradientBodies is saved and put back; PlainDraw and ScreenDrawing are set back to the
  // fixed values false and 1.
  const bool gradients = GradientBodies;
  board.PlainDraw = true;
  ScreenDrawing = 0;
  GradientBodies = false;
  view_->PaintObjects(canvas);
  GradientBodies = gradients;
  ScreenDrawing = 1;
  board.PlainDraw = false;
}

void TPrintDlg::PaintPage(QPainter& painter, QSizeF pageMm, QSize pagePixels, QPoint topLeft) const {
  // A page too small to hold a pixel per board unit range draws nothing rather
  // than falling back to an unscaled mapping.
  const int windowExt = int(std::lround(pageMm.width() * MappingSteps));
  const int viewportExt = int(std::lround(pagePixels.width() * MappingSteps / scale_));
  if (windowExt < 1 || viewportExt < 1) return;
  const double pixelsPerUnit = double(viewportExt) / windowExt;
  painter.save();
  painter.setClipRect(QRect(topLeft, pagePixels));
  painter.setRenderHint(QPainter::TextAntialiasing);
  {
    TCanvas canvas(painter);
    // Shifting the origin left and up by the offset in pixels puts the board point offset_ at
    // topLeft.
    canvas.SetMapping(windowExt, viewportExt,
                      topLeft - QPoint(int(std::lround(offset_.x() * pixelsPerUnit)),
                                       int(std::lround(offset_.y() * pixelsPerUnit))));
    DrawCircuit(canvas);
  }
  painter.restore();
}

void TPrintDlg::PaintPreview(QPainter& painter) {
  // Cleared first so that an early return leaves a zero factor, and DragTo then moves nothing.
  mmFactor_ = {};
  const QSizeF paper = PaperMm();
  const double w = paper.width(), h = paper.height();
  const int fw = PB_Seite->width() - 20, fh = PB_Seite->height() - 20;
  // A window too small for a sheet, or a printer without paper, shows nothing and drags nothing.
  if (fw < 1 || fh < 1 || w <= 0 || h <= 0) return;
  // Fits the height first, then the width if the sheet would be too wide. Paper 200 × 287 mm in a
  // 580 × 400 area gives f = 0.7175 and a sheet of 278 × 400 px.
  double f = h / fh;
  int pw = int(w / f), ph = int(h / f);
  if (fw < pw) {
    f = w / fw;
    pw = int(w / f);
    ph = int(h / f);
  }
  if (pw < 1 || ph < 1) return;
  // Centres the sheet in the area inside a 10 px margin.
  const QPoint at(fw / 2 - pw / 2 + 10, fh / 2 - ph / 2 + 10);

  painter.save();
  painter.translate(at);
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::white);
  // The page outline with its bottom-right corner cut 10 px; the polyline draws the fold and the
  // grey triangle the turned-down corner.
  painter.drawPolygon(QPolygon({{pw, ph - 10}, {pw, 0}, {0, 0}, {0, ph}, {pw - 10, ph}, {pw, ph - 10}}));
  painter.drawPolyline(QPolygon({{pw - 10, ph}, {pw - 10, ph - 10}, {pw, ph - 10}}));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(192, 192, 192));
  painter.drawPolygon(QPolygon({{pw - 9, ph}, {pw, ph - 9}, {pw, ph}}));
  painter.restore();

  // Board units per preview pixel on each axis: 200 mm over 278 px at scale 45 gives about 32.4.
  mmFactor_ = {w / (pw / scale_), h / (ph / scale_)};
  PaintPage(painter, paper, {pw, ph}, at);
}

void TPrintDlg::DragTo(QPoint p) {
  const auto moved = [](int offset, int by, double factor) {
    // The mouse's movement is subtracted, so dragging right lowers the offset and the drawing
    // follows the mouse.
    return int(std::clamp<double>(offset + std::round(by * factor), -OffsetLimit, OffsetLimit));
  };
  offset_ = {moved(offset_.x(), last_.x() - p.x(), mmFactor_.x()),
             moved(offset_.y(), last_.y() - p.y(), mmFactor_.y())};
  PB_Seite->update();
  // Taken after each move so that successive moves add up and none is counted twice.
  last_ = p;
}

// Front-panel window: the run-look tool bar, the edit-look tool bar and status
// bar, and the help document.
#include "controls/moretools.h"
#include "core/sprachen.h"
#include "frontpanel/design.h"
#include "frontpanel/frontplatte.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// The grid as lines over the designer while its button is held.
class TGridLines final : public QWidget {
public:
  // A grid below 1 becomes 1, so the line counts in paintEvent never divide by zero.
  TGridLines(QWidget* over, int grid) : QWidget(over), grid_(std::max(1, grid)) {
    // Clicks pass through to the designer beneath; the overlay covers the designer's area as it is
    // when created.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(over->rect());
    show();
    raise();
  }

protected:
  // Lines start 6 pixels in from each edge. For width 100 and grid 8, (100-12)/8 is 11, so 12
  // vertical lines run from x 6 to 94, the last one 6 pixels from the right edge.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(InkOn(clBlack, FrontPanelColor()), 1));
    const int w = width(), h = height();
    for (int k = 0; k <= (w - 12) / grid_; ++k)
      painter.drawLine(6 + k * grid_, 6, 6 + k * grid_, h - 6);
    for (int k = 0; k <= (h - 12) / grid_; ++k)
      painter.drawLine(6, 6 + k * grid_, w - 6, 6 + k * grid_);
  }

private:
  int grid_;
};

// Help, text, PDF, web and office documents: what a project may name as its help.
bool IsDocument(const QString& file) {
  // Suffixes are compared in lower case, so "Manual.PDF" counts; a file without a suffix never
  // does.
  static const QStringList suffixes = {"chm",  "hlp", "txt", "rtf",  "pdf", "htm", "html", "doc",
                                       "docx", "odt", "xls", "xlsx", "ods", "ppt", "pptx", "odp"};
  return suffixes.contains(QFileInfo(file).suffix().toLower());
}
} // namespace

bool OpenHelpDocument(const QString& file) {
  QString path = file;
  const QString local = ProgramDir + QFileInfo(file).fileName();
  // A file of the same name in ProgramDir wins over the given path; an empty name skips the
  // search.
  if (!file.isEmpty() && QFileInfo(local).isFile()) path = local;
  // Both the suffix check and an existing regular file are required before the desktop is asked to
  // open it.
  if (!IsDocument(path) || !QFileInfo(path).isFile()) return false;
  return OpenWithDesktop(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

// The icon number is cast to a QStyle standard pixmap; the object name is what RunTool later finds
// with findChild, so it must equal the names in RunToolNames.
QAction* TFrontplatte::AddTool(QToolBar* bar, const char* name, const QString& hint, int icon) {
  QAction* action = bar->addAction(style()->standardIcon(QStyle::StandardPixmap(icon)), hint);
  action->setObjectName(QLatin1String(name));
  action->setToolTip(hint);
  return action;
}

// toolBar1_ holds the run-look tools, each bound to its handler; toolBar2_ holds only the
// properties button.
void TFrontplatte::CreateToolBars() {
  toolBar1_ = new QToolBar(toolPanel_);
  toolBar1_->setObjectName(QStringLiteral("ToolBar1"));
  connect(AddTool(toolBar1_, "OpenBtn", Tr("Einstellungen laden... (F3)", "Load setting... F3"),
                  QStyle::SP_DialogOpenButton),
          &QAction::triggered, this, [this] { OpenBtnClick(); });
  connect(AddTool(toolBar1_, "SaveBtn", Tr("Einstellungen speichern... (F2)", "Save setting... F2"),
                  QStyle::SP_DialogSaveButton),
          &QAction::triggered, this, [this] { SaveBtnClick(ProjectFileName); });
  connect(AddTool(toolBar1_, "PrintBtn", Tr("Frontplatte drucken... (F5)", "Print front panel... F5"),
                  QStyle::SP_FileIcon),
          &QAction::triggered, this, [this] { PrintBtnClick(); });
  connect(AddTool(toolBar1_, "CopyBtn",
                  Tr("Frontplatte in Zwischenablage kopieren (F4)", "Copy front panel to clipboard F4"),
                  QStyle::SP_FileDialogNewFolder),
          &QAction::triggered, this, [this] { CopyBtnClick(); });
  // Without an OnHardware handler the button does nothing.
  connect(AddTool(toolBar1_, "HWBtn", Tr("Hardware konfigurieren... (F6)", "Hardware configuration... F6"),
                  QStyle::SP_DriveHDIcon),
          &QAction::triggered, this, [this] {
            if (OnHardware) OnHardware();
          });
  connect(AddTool(toolBar1_, "DlgBtn",
                  Tr("Frontplatteneigenschaften... (F7)", "Front panel properties... F7"),
                  QStyle::SP_FileDialogDetailedView),
          &QAction::triggered, this, [this] { SetupBtnClick(); });
  // The hint button starts from options_.ShowHint at creation; pressing it writes the new state
  // back into the options and reapplies the element hints.
  QAction* hint = AddTool(toolBar1_, "HintBtn", Tr("Hinweistexte ein-/ausschalten (F8)", "Hints on/off F8"),
                          QStyle::SP_MessageBoxInformation);
  hint->setCheckable(true);
  hint->setChecked(options_.ShowHint);
  connect(hint, &QAction::triggered, this, [this](bool down) {
    options_.ShowHint = down;
    ApplyElementHints();
  });
  connect(AddTool(toolBar1_, "HelpBtn", Tr("Hilfedokument anzeigen... (F1)", "Show help document... F1"),
                  QStyle::SP_DialogHelpButton),
          &QAction::triggered, this, [this] { HelpBtnClick(); });
  toolPanel_->layout()->addWidget(toolBar1_);

  toolBar2_ = new QToolBar(toolPanel_);
  toolBar2_->setObjectName(QStringLiteral("ToolBar2"));
  connect(AddTool(toolBar2_, "SetupBtn", Tr("Frontplatteneigenschaften...", "Front panel properties..."),
                  QStyle::SP_FileDialogDetailedView),
          &QAction::triggered, this, [this] { SetupBtnClick(); });
  toolPanel_->layout()->addWidget(toolBar2_);
  for (QToolBar* bar : {toolBar1_, toolBar2_})
    KeepMoreToolsReadable(*bar);
}

// The status bar holds capture, the four grid sizes, the grid overlay button, the four moves and
// the six alignments, in that order.
void TFrontplatte::CreateStatusbar() {
  statusbar_ = new QToolBar(this);
  statusbar_->setObjectName(QStringLiteral("Statusbar"));
  QAction* capture = statusbar_->addAction(Tr("Rasterfang ein/aus", "Capture on/off"));
  capture->setObjectName(QStringLiteral("SB_Raster"));
  capture->setCheckable(true);
  // Capture starts on and the 4-pixel grid starts selected; the QActionGroup makes the four grid
  // sizes exclusive.
  capture->setChecked(true);
  auto* grids = new QActionGroup(this);
  for (const int grid : {4, 8, 16, 32}) {
    QAction* button = statusbar_->addAction(QString::number(grid));
    button->setObjectName(QStringLiteral("SB_R%1").arg(grid));
    button->setToolTip(Tr("Raster: %1 Pixel", "Grid: %1 pixels").arg(grid));
    button->setCheckable(true);
    button->setChecked(grid == 4);
    grids->addAction(button);
    connect(button, &QAction::triggered, this, [this, grid] { SetGrid(grid); });
  }
  zeichneRaster_ = new QToolButton(statusbar_);
  zeichneRaster_->setObjectName(QStringLiteral("SB_ZeichneRaster"));
  zeichneRaster_->setText(QStringLiteral("#"));
  zeichneRaster_->setToolTip(Tr("Raster einblenden", "Show grid"));
  statusbar_->addWidget(zeichneRaster_);
  connect(zeichneRaster_, &QToolButton::pressed, this, [this] { ShowGrid(true); });
  connect(zeichneRaster_, &QToolButton::released, this, [this] { ShowGrid(false); });
  // Without capture the grid is one pixel and its buttons rest.
  connect(capture, &QAction::toggled, this, [this, grids](bool on) {
    // The grid size comes back from the checked button's object name: "SB_R16".mid(4) is "16",
    // giving 16. checkedAction must not be null here, which the initial check of the 4 button
    // provides.
    grids->setEnabled(on);
    zeichneRaster_->setEnabled(on);
    SetGrid(on ? grids->checkedAction()->objectName().mid(4).toInt() : 1);
  });
  statusbar_->addSeparator();
  const std::tuple<const char*, QString, int, QPoint> moves[] = {
      {"SB_Left", Tr("Nach links verschieben", "Move left"), QStyle::SP_ArrowLeft, {-1, 0}},
      {"SB_Up", Tr("Nach oben verschieben", "Move up"), QStyle::SP_ArrowUp, {0, -1}},
      {"SB_Down", Tr("Nach unten verschieben", "Move down"), QStyle::SP_ArrowDown, {0, 1}},
      {"SB_Right", Tr("Nach rechts verschieben", "Move right"), QStyle::SP_ArrowRight, {1, 0}}};
  // Each arrow moves the selection of the shown designer by one grid step, e.g. grid 8 and Right
  // move it by (8, 0); an empty selection does nothing.
  for (const auto& [name, hint, icon, direction] : moves)
    connect(AddTool(statusbar_, name, hint, icon), &QAction::triggered, this, [this, direction = direction] {
      TDesign& design = ShownDesign();
      if (design.Selection().empty()) return;
      design.BeforeChange();
      design.MoveSelection(direction.x() * design.Grid, direction.y() * design.Grid);
    });
  statusbar_->addSeparator();
  const std::pair<const char*, QString> aligns[] = {
      {"ar_Links_Btn", Tr("Links ausrichten", "Adjust left")},
      {"ar_Rechts_Btn", Tr("Rechts ausrichten", "Adjust right")},
      {"ar_Oben_Btn", Tr("Oben ausrichten", "Adjust top")},
      {"ar_Unten_Btn", Tr("Unten ausrichten", "Adjust bottom")},
      {"SpeedButton3", Tr("Mittig ausrichten", "Adjust center")},
      {"SpeedButton4", Tr("Mittig ausrichten", "Adjust center")}};
  // The loop bound matches the six aligns entries; the index is the mode AlignSelection receives,
  // so the two "centre" buttons pass 4 and 5.
  for (int mode = 0; mode < 6; ++mode) {
    QAction* button = statusbar_->addAction(aligns[mode].second);
    button->setObjectName(QLatin1String(aligns[mode].first));
    connect(button, &QAction::triggered, this, [this, mode] { ShownDesign().AlignSelection(mode); });
  }
  layout()->addWidget(statusbar_);
  KeepMoreToolsReadable(*statusbar_);
}

// The root, the shown designer and the shown designer's sizers all get the same grid; when the
// root is shown the first two are one designer.
void TFrontplatte::SetGrid(int grid) {
  design_->Grid = grid;
  ShownDesign().Grid = grid;
  for (TSizer* sizer : ShownDesign().Sizers())
    sizer->Grid = grid;
}

void TFrontplatte::ShowGrid(bool on) {
  // Any old overlay goes first; QPointer is null once the overlay is gone, and deleting null does
  // nothing.
  delete gridOverlay_.data();
  // The overlay is a child of the shown designer and uses its current grid; releasing the button
  // deletes it.
  gridOverlay_ = on ? new TGridLines(&ShownDesign(), ShownDesign().Grid) : nullptr;
}

// Null outside the run look, for names the table lacks, and for tools whose option is off;
// otherwise the action created under that object name.
QAction* TFrontplatte::RunTool(const char* name) const {
  if (!runLook_) return nullptr;
  const std::pair<const char*, bool> options[] = {
      {"OpenBtn", options_.cb_Open},   {"SaveBtn", options_.cb_Save}, {"DlgBtn", options_.cb_Setup},
      {"HelpBtn", options_.cb_Help},   {"HWBtn", options_.cb_HW},     {"HintBtn", options_.cb_HintBtn},
      {"PrintBtn", options_.cb_Print}, {"CopyBtn", options_.cb_Copy}};
  for (const auto& [tool, shown] : options)
    if (qstrcmp(tool, name) == 0 && shown) return findChild<QAction*>(QLatin1String(name));
  return nullptr;
}

// True when at least one of the eight run-look tools would show.
bool TFrontplatte::RunToolVisible() const {
  for (const char* name : RunToolNames)
    if (RunTool(name)) return true;
  return false;
}

void TFrontplatte::CopyBtnClick() {
  // The grab covers the whole window, bars included; the designer is repainted afterwards.
  QGuiApplication::clipboard()->setImage(grab().toImage());
  design_->update();
}

void TFrontplatte::PrintBtnClick() {
  QPrinter printer;
  // With no OnPrinterSetup handler nothing is printed; the picture is grabbed only after the setup
  // returns true.
  if (!OnPrinterSetup || !OnPrinterSetup(printer)) return;
  const QImage image = grab().toImage();
  QPainter painter(&printer);
  // As large as the page allows, the shape kept.
  const QRect page = painter.viewport();
  // An 800x600 picture on a 4000x5000 page becomes 4000x3000, drawn at the page's top-left.
  const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
  painter.drawImage(QRect(page.topLeft(), size), image);
}

void TFrontplatte::HelpBtnClick() {
  if (OpenHelpDocument(options_.HelpFile)) return;
  MessageDlg(
      Tr("Das Hilfedokument \"%1\" kann nicht geöffnet werden.", "The help document \"%1\" cannot be opened.")
          .arg(options_.HelpFile),
      windowTitle(), TMsgIcon::Warning);
}

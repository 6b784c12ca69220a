// Front-panel window: pages, looks and the window record.
#include "frontpanel/frontplatte.h"

#include "core/globals.h"
#include "core/sprachen.h"
#include "frontpanel/design.h"
#include "frontpanel/dialogs_fpl.h"
#include "frontpanel/dialogs_titel.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
TFrontplatte* instance = nullptr;
} // namespace

TFrontplatte::TFrontplatte(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TFrontplatte"));
  setWindowTitle(Tr("Frontplatte", "Front panel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolPanel_ = new QWidget(this);
  toolPanel_->setObjectName(QStringLiteral("ToolPanel"));
  auto* top = new QHBoxLayout(toolPanel_);
  top->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabBar(toolPanel_);
  tabs_->setObjectName(QStringLiteral("TabControl1"));
  tabs_->setShape(QTabBar::RoundedNorth);
  tabs_->setDrawBase(false);
  tabs_->addTab(GetPanelCaption());
  tabs_->hide();
  top->addWidget(tabs_);
  top->addStretch(1);
  layout->addWidget(toolPanel_);
  design_ = new TDesign(this);
  design_->setObjectName(QStringLiteral("RootDesign"));
  layout->addWidget(design_, 1);
  CreateToolBars();
  CreateStatusbar();
  FrontPanelColor() = options_.Color;
  connect(tabs_, &QTabBar::currentChanged, this, [this] { TabChanged(); });
  tabs_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tabs_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    QMenu menu(this);
    menu.addAction(Tr("Frontplatte umbenennen...", "&Rename front panel..."), this, [this] { RenamePage(); });
    QAction* left = menu.addAction(Tr("Nach links setzen", "Move left"), this, [this] { MovePage(-1); });
    left->setEnabled(tabs_->currentIndex() > 0);
    QAction* right = menu.addAction(Tr("Nach rechts setzen", "Move right"), this, [this] { MovePage(1); });
    right->setEnabled(tabs_->currentIndex() < tabs_->count() - 1);
    menu.addAction(Tr("Neue Frontplatte hinzufügen", "Add new front panel"), this, [this] { AddPage(); });
    menu.addAction(Tr("Frontplatte löschen", "Remove front panel"), this, [this] { DeletePage(); });
    menu.exec(tabs_->mapToGlobal(at));
  });
  resize(options_.Width, options_.Height);
  SetRunMode(false);
  instance = this;
}

TFrontplatte* TFrontplatte::Instance() { return instance; }

TFrontplatte::~TFrontplatte() {
  if (instance == this) instance = nullptr;
}

QString TFrontplatte::GetPanelCaption() const {
  return Tr("Frontplatte ", "Front panel ") + QString::number(tabs_->count() + 1);
}

void TFrontplatte::SetRunMode(bool run) {
  const int hiddenBefore = HiddenBarsHeight();
  runLook_ = run;
  design_->SetisEditing(!run);
  toolBar1_->setVisible(run);
  toolBar2_->setVisible(!run);
  for (const char* name : RunToolNames)
    findChild<QAction*>(QLatin1String(name))->setVisible(RunTool(name) != nullptr);
  findChild<QAction*>(QStringLiteral("HintBtn"))->setChecked(options_.ShowHint);
  toolPanel_->setVisible(!run || tabs_->count() >= 2 || RunToolVisible());
  statusbar_->setVisible(!run);
  ApplyBorder(hiddenBefore - HiddenBarsHeight());
  design_->update();
}

int TFrontplatte::HiddenBarsHeight() const {
  int height = 0;
  if (statusbar_->isHidden()) height += statusbar_->sizeHint().height();
  if (toolPanel_->isHidden()) height += toolPanel_->sizeHint().height();
  return height;
}

void TFrontplatte::ApplyBorder(int heightChange) {
  const bool toolTitle = options_.cb_ToolTitel;
  const bool sizeable = !runLook_ || options_.cb_skalierbar;
  const Qt::WindowType type = toolTitle ? Qt::Tool : Qt::Window;
  if (windowType() != type) {
    const bool shown = isVisible();
    setWindowFlags(type);
    if (shown) show();
  }
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The run look gives the space of its hidden bars to the panel; the edit look takes it back.
  if (!isMaximized() && !isFullScreen()) resize(width(), height() + heightChange);
  if (!sizeable) setFixedSize(size());
}

void TFrontplatte::TabChanged() {
  design_->Deselect(-1);
  design_->SetAktiveFrontplatte(std::max(0, tabs_->currentIndex()));
  tabs_->setVisible(tabs_->count() >= 2);
  if (tabs_->count() >= 2) toolPanel_->show();
}

void TFrontplatte::ActivatePage(int page) {
  if (page < 0 || page >= tabs_->count()) return;
  tabs_->setCurrentIndex(page);
  TabChanged();
}

void TFrontplatte::CheckeFrontplattenNummern() {
  int last = 0;
  for (const TFP_Element* element : design_->Elements())
    last = std::max(last, element->FrontplattenNR);
  if (last >= tabs_->count()) {
    const QSignalBlocker block(tabs_);
    while (tabs_->count() <= last)
      tabs_->addTab(GetPanelCaption());
    tabs_->setCurrentIndex(tabs_->count() - 1);
  }
  TabChanged();
}

void TFrontplatte::AddPage() {
  {
    const QSignalBlocker block(tabs_);
    tabs_->addTab(GetPanelCaption());
  }
  design_->MoveSelectionToPanel(tabs_->count() - 1);
  ActivatePage(tabs_->count() - 1);
}

bool TFrontplatte::DeletePage() {
  const int page = tabs_->currentIndex();
  for (const TFP_Element* element : design_->Elements())
    if (element->FrontplattenNR == page) {
      MessageDlg(
          Tr("Es können nur leere Frontplatten gelöscht werden!", "Only empty front panels can be deleted!"),
          Tr("Frontplatte löschen", "Delete front panel"), TMsgIcon::Information);
      return false;
    }
  if (tabs_->count() < 2) return false;
  for (TFP_Element* element : design_->Elements())
    if (element->FrontplattenNR > page) element->SetFrontplattenNR(element->FrontplattenNR - 1);
  {
    const QSignalBlocker block(tabs_);
    tabs_->removeTab(page);
    tabs_->setCurrentIndex(std::min(page, tabs_->count() - 1));
  }
  TabChanged();
  return true;
}

void TFrontplatte::MovePage(int direction) {
  const int page = tabs_->currentIndex(), other = page + direction;
  if (other < 0 || other >= tabs_->count()) return;
  for (TFP_Element* element : design_->Elements())
    if (element->FrontplattenNR == page)
      element->SetFrontplattenNR(other);
    else if (element->FrontplattenNR == other)
      element->SetFrontplattenNR(page);
  {
    const QSignalBlocker block(tabs_);
    tabs_->moveTab(page, other);
    tabs_->setCurrentIndex(other);
  }
  TabChanged();
}

void TFrontplatte::RenamePage() {
  const int page = tabs_->currentIndex();
  QString caption = tabs_->tabText(page);
  if (EditPanelTitle(caption, this)) tabs_->setTabText(page, caption);
}

void TFrontplatte::SetTitle(const QString& title) {
  options_.Title = title.left(50);
  setWindowTitle(options_.Title);
}

void TFrontplatte::SetupBtnClick() {
  TFplDlg dialog(this);
  dialog.setWindowTitle(windowTitle());
  dialog.CopyIn(options_, runLook_);
  if (ShowModal(dialog) != mrOk) return;
  dialog.CopyOut(options_);
  FrontPanelColor() = options_.Color;
  design_->ShowActivePanel();
  SetRunMode(runLook_);
  if (!options_.cb_AutoSave && !runLook_) design_->ApplyState();
  update();
}

void TFrontplatte::CloseAllPanels() {
  while (!design_->Elements().empty())
    design_->RemoveElement(design_->Elements().back());
}

void TFrontplatte::ApplyRecord(const TFrontPanelRecord& record) {
  options_ = record;
  const QRect bounds(record.Left, record.Top, std::max<int>(record.Width, 60),
                     std::max<int>(record.Height, 40));
  setGeometry(bounds);
  setWindowTitle(record.Title);
  {
    const QSignalBlocker block(tabs_);
    while (tabs_->count() > 0)
      tabs_->removeTab(0);
    for (const QString& caption : record.TabCaptions)
      tabs_->addTab(caption);
    if (tabs_->count() == 0) tabs_->addTab(GetPanelCaption());
    tabs_->setCurrentIndex(std::clamp<int>(record.TabIndex, 0, tabs_->count() - 1));
  }
  FrontPanelColor() = record.Color;
  TabChanged();
  SetRunMode(runLook_);
  design_->update();
}

TFrontPanelRecord TFrontplatte::Record() const {
  TFrontPanelRecord record = options_;
  const QRect g = geometry();
  record.Left = int16_t(g.x());
  record.Top = int16_t(g.y());
  record.Width = int16_t(g.width());
  record.Height = int16_t(g.height() + HiddenBarsHeight());
  record.TabCaptions.clear();
  for (int i = 0; i < tabs_->count(); ++i)
    record.TabCaptions << tabs_->tabText(i);
  record.TabIndex = tabs_->currentIndex();
  record.Color = FrontPanelColor();
  return record;
}

void TFrontplatte::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && OnStop) {
    OnStop();
    return;
  }
  if (event->key() == Qt::Key_F9 && OnStart) {
    OnStart();
    return;
  }
  if (!runLook_) {
    // The arrow keys move the selection by one grid step.
    const int step = std::max(1, design_->Grid);
    const std::pair<int, QPoint> moves[] = {{Qt::Key_Left, {-step, 0}},
                                            {Qt::Key_Right, {step, 0}},
                                            {Qt::Key_Up, {0, -step}},
                                            {Qt::Key_Down, {0, step}}};
    for (const auto& [key, delta] : moves)
      if (event->key() == key && !design_->Selection().empty()) {
        design_->BeforeChange();
        design_->MoveSelection(delta.x(), delta.y());
        return;
      }
  }
  // The run look's keys act as its buttons, each only while its button shows.
  const std::pair<int, const char*> keys[] = {
      {Qt::Key_F1, "HelpBtn"},  {Qt::Key_F2, "SaveBtn"}, {Qt::Key_F3, "OpenBtn"}, {Qt::Key_F4, "CopyBtn"},
      {Qt::Key_F5, "PrintBtn"}, {Qt::Key_F6, "HWBtn"},   {Qt::Key_F7, "DlgBtn"},  {Qt::Key_F8, "HintBtn"}};
  for (const auto& [key, name] : keys)
    if (event->key() == key)
      if (QAction* tool = RunTool(name)) {
        tool->trigger();
        return;
      }
  QWidget::keyPressEvent(event);
}

void TFrontplatte::closeEvent(QCloseEvent* event) {
  if (RuntimeMode) {
    event->ignore();
    if (OnClose) OnClose();
    return;
  }
  // While the run look is on, closing stops the run and keeps the window.
  if (runLook_) {
    event->ignore();
    if (OnStop) OnStop();
    return;
  }
  QWidget::closeEvent(event);
}

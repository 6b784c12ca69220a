// Front-panel window: pages, looks and the window record.
#include "frontpanel/frontplatte.h"

#include "controls/hintbox.h"
#include "controls/windowplace.h"
#include "core/globals.h"
#include "core/sprachen.h"
#include "frontpanel/design.h"
#include "frontpanel/dialogs_fpl.h"
#include "frontpanel/dialogs_titel.h"
#include "frontpanel/fp_pictures.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {
TFrontplatte* instance = nullptr;

// The caption of a new page with this index.
QString PageCaption(int page) { return Tr("Frontplatte ", "Front panel ") + QString::number(page + 1); }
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
  splitter1_ = new QFrame(toolPanel_);
  splitter1_->setObjectName(QStringLiteral("Splitter1"));
  splitter1_->setFrameShape(QFrame::VLine);
  splitter1_->setFrameShadow(QFrame::Sunken);
  splitter1_->hide();
  top->addWidget(splitter1_);
  layout->addWidget(toolPanel_);
  trennerPanel_ = new QFrame(this);
  trennerPanel_->setObjectName(QStringLiteral("TrennerPanel"));
  trennerPanel_->setFrameShape(QFrame::HLine);
  trennerPanel_->setFrameShadow(QFrame::Sunken);
  layout->addWidget(trennerPanel_);
  design_ = new TDesign(this);
  design_->setObjectName(QStringLiteral("RootDesign"));
  layout->addWidget(design_, 1);
  shown_ = design_;
  CreateToolBars();
  CreateStatusbar();
  FrontPanelColor() = options_.Color;
  connect(tabs_, &QTabBar::currentChanged, this, [this] { TabChanged(); });
  tabs_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tabs_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    // Pages are designed in the edit look only.
    if (runLook_) return;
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
  hintBox_ = new THintBox(this);
  hintBox_->setObjectName(QStringLiteral("HintBox"));
  resize(options_.Width, options_.Height);
  SetRunMode(false);
  instance = this;
}

TFrontplatte* TFrontplatte::Instance() { return instance; }

TFrontplatte::~TFrontplatte() {
  // A macro's panel goes back to the designer that owns it before the window's children go.
  if (shown_ != design_) ShowDesign(design_);
  if (instance == this) instance = nullptr;
}

QString TFrontplatte::GetPanelCaption() const { return PageCaption(tabs_->count()); }

TDesign& TFrontplatte::ShownDesign() const { return shown_ ? *shown_ : *design_; }

void TFrontplatte::SetRunMode(bool run) {
  const int hiddenBefore = HiddenBarsHeight();
  // A compiled program only operates its panel: stopping there never unlocks editing.
  run = run || RuntimeMode;
  runLook_ = run;
  SetEditMode(*design_, !run);
  toolBar1_->setVisible(run);
  toolBar2_->setVisible(!run);
  for (const char* name : RunToolNames)
    findChild<QAction*>(QLatin1String(name))->setVisible(RunTool(name) != nullptr);
  findChild<QAction*>(QStringLiteral("HintBtn"))->setChecked(options_.ShowHint);
  splitter1_->setVisible(!run || options_.cb_Help || options_.cb_Setup || options_.cb_Save ||
                         options_.cb_Open || options_.cb_HintBtn || options_.cb_HW);
  UpdateToolPanel();
  statusbar_->setVisible(!run);
  if (run) hintBox_->hide();
  ApplyElementHints();
  ApplyBorder(hiddenBefore - HiddenBarsHeight());
  ShownDesign().update();
}

void TFrontplatte::SetEditMode(TDesign& design, bool editing) {
  for (TFP_Element* element : design.Elements())
    if (auto* nested = dynamic_cast<TDesign*>(element)) SetEditMode(*nested, editing);
  design.SetisEditing(editing);
  // The shown designer takes the mouse itself in the edit look, whatever its level.
  ShownDesign().setAttribute(Qt::WA_TransparentForMouseEvents, false);
  ShownDesign().setEnabled(true);
}

bool TFrontplatte::ToolsVisible() const {
  return (RunToolVisible() || tabs_->count() >= 2 || !runLook_) && shown_ == design_;
}

void TFrontplatte::UpdateToolPanel() {
  const bool visible = ToolsVisible();
  toolPanel_->setVisible(visible);
  trennerPanel_->setVisible(visible);
}

void TFrontplatte::ApplyElementHints() {
  const bool on = runLook_ && options_.ShowHint;
  std::function<void(const TDesign&)> apply = [&](const TDesign& design) {
    for (TFP_Element* element : design.Elements()) {
      if (auto* nested = dynamic_cast<TDesign*>(element))
        apply(*nested);
      else
        element->setToolTip(on ? element->Hint : QString());
    }
  };
  apply(*design_);
}

void TFrontplatte::ShowHintBox(const QString& text) {
  if (text.isEmpty()) {
    hintBox_->hide();
    return;
  }
  hintBox_->ShowAt(text, mapFromGlobal(QCursor::pos()));
}

void TFrontplatte::ShowDesign(TDesign* design) {
  if (!design) design = design_;
  if (shown_ == design) {
    // Shown already: only the caption and the page may have changed.
    if (design != design_) setWindowTitle(design->Caption().toUpper());
    design->ShowActivePanel();
    return;
  }
  if (shown_ && shown_ != design_) {
    // Back to its place in the designer that holds it.
    TDesign* previous = shown_;
    previous->Deselect(-1);
    previous->NumberZOrder();
    previous->RestoreZOrder();
    layout()->removeWidget(previous);
    previous->setParent(previous->Designer);
    // Elements added while it was shown would otherwise lie outside its old bounds.
    QRect home = shownHome_;
    if (!previous->Elements().empty()) {
      const QRect inner = previous->GetElementsBounds();
      home.setWidth(std::max(home.width(), inner.x() + inner.width() + 12));
      home.setHeight(std::max(home.height(), inner.y() + inner.height() + 12));
    }
    previous->setGeometry(home);
    previous->SetUserEdit(previous->Designer->IsEditing());
    previous->show();
    // Back at its place in the stacking of the designer that holds it.
    TDesign* holder = previous->Designer;
    holder->Deselect(-1);
    for (TFP_Element* element : holder->Elements())
      element->raise();
  }
  if (design != design_) {
    shownHome_ = design->geometry();
    if (design->Designer) design->Designer->DeselectElement(design);
    design->setParent(this);
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->insertWidget(box->indexOf(design_), design, 1);
  }
  shown_ = design;
  design_->setVisible(design == design_);
  design->show();
  design->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  design->setEnabled(true);
  design->RestoreZOrder();
  design->Grid = design_->Grid;
  if (design == design_) {
    setWindowTitle(options_.Title);
    UpdateToolPanel();
    TabChanged();
    return;
  }
  setWindowTitle(design->Caption().toUpper());
  // The page of the root that holds the macro's panel.
  const TDesign* top = design;
  while (top->Designer && top->Designer != design_)
    top = top->Designer;
  if (top->FrontplattenNR < tabs_->count()) {
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(top->FrontplattenNR);
    design_->SetAktiveFrontplatte(top->FrontplattenNR);
  }
  tabs_->hide();
  UpdateToolPanel();
  design->ShowActivePanel();
}

void TFrontplatte::LoadIcon(const QString& file) {
  QString path = file;
  const QString local = ProgramDir + QFileInfo(file).fileName();
  if (!file.isEmpty() && QFileInfo(local).isFile()) path = local;
  if (!file.isEmpty() && QFileInfo(path).isFile()) {
    setWindowIcon(QIcon(QPixmap::fromImage(ReadPictureFile(path))));
    options_.IconFile = path;
  } else {
    setWindowIcon(QApplication::windowIcon());
    options_.IconFile.clear();
  }
}

void TFrontplatte::SetBounds(const QRect& bounds) {
  // A run look without a sizeable border holds the window at its size: lifted for the new one.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  PlaceByFrame(*this, bounds);
  if (runLook_ && !options_.cb_skalierbar) setFixedSize(size());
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
  // Every button named: the window takes them as they are, with nothing added.
  // A fixed window and a tool window have no minimise and maximise buttons.
  Qt::WindowFlags flags = (toolTitle ? Qt::Tool : Qt::Window) | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (!toolTitle && sizeable) flags |= Qt::WindowMinMaxButtonsHint;
  if (windowFlags() != flags) {
    // The native window takes the new border as it is. setWindowFlags() would make a
    // new one, hidden first: a window manager may place that afresh, and a Wayland
    // compositor always does, so the panel would jump at every start and stop. An X
    // window manager learns a tool window's owner only as it is shown, though: there
    // a change to or from a tool window takes a new one, placed where the old one was.
    // A Wayland compositor that draws the border itself shows none of these flags, and
    // answers the request for its border that they make with the size it last knew:
    // there the window keeps them, and the fixed size below is what the user sees.
    QWindow* native = windowHandle();
    const bool typeChanges = windowType() != (flags & Qt::WindowType_Mask);
    if (native && !(typeChanges && ScreenPositionsKnown())) {
      overrideWindowFlags(flags);
      if (ScreenPositionsKnown() || !native->frameMargins().isNull()) native->setFlags(flags);
    } else {
      const bool shown = isVisible();
      const QRect bounds = StoredBounds(*this);
      setWindowFlags(flags);
      if (native) PlaceByFrame(*this, bounds);
      if (shown) show();
    }
  }
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The run look gives the space of its hidden bars to the panel; the edit look takes
  // it back. A maximised or minimised window has it in the bounds it goes back to.
  if (!InNormalState(*this)) {
    QRect bounds = StoredBounds(*this);
    bounds.setHeight(std::max(40, bounds.height() + heightChange));
    PlaceByFrame(*this, bounds);
    return; // held at its size, it could not stay maximised
  }
  TakeKeptSize(*this);
  resize(width(), height() + heightChange);
  if (!sizeable) setFixedSize(size());
}

void TFrontplatte::TabChanged() {
  design_->Deselect(-1);
  design_->SetAktiveFrontplatte(std::max(0, tabs_->currentIndex()));
  design_->ShowActivePanel();
  tabs_->setVisible(tabs_->count() >= 2 && shown_ == design_);
  UpdateToolPanel();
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
    QStringList captions;
    for (int page = tabs_->count(); page <= last; ++page)
      captions << PageCaption(page);
    AppendTabs(captions);
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(tabs_->count() - 1);
  }
  TabChanged();
}

void TFrontplatte::AppendTabs(const QStringList& captions) {
  // The tab bar lays out every visible tab at each tab added, so a panel of many
  // pages would cost the square of its pages: the bar and the new tabs stay
  // hidden until all are in, and the tab change lays them out once.
  const QSignalBlocker block(tabs_);
  tabs_->hide();
  const int first = tabs_->count();
  for (const QString& caption : captions) {
    const int index = tabs_->addTab(caption);
    if (index > 0) tabs_->setTabVisible(index, false);
  }
  for (int index = std::max(first, 1); index < tabs_->count(); ++index)
    tabs_->setTabVisible(index, true);
}

bool TFrontplatte::AppendPage() {
  if (tabs_->count() >= MaxFrontPanelPages) {
    MessageDlg(Tr("Es sind höchstens %1 Frontplatten möglich!", "At most %1 front panels are possible!")
                   .arg(MaxFrontPanelPages),
               Tr("Neue Frontplatte hinzufügen", "Add new front panel"), TMsgIcon::Information);
    return false;
  }
  const QSignalBlocker block(tabs_);
  tabs_->addTab(GetPanelCaption());
  return true;
}

void TFrontplatte::AddPage() {
  if (!AppendPage()) return;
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
  LoadIcon(dialog.IconFile());
  design_->ShowActivePanel();
  SetRunMode(runLook_);
  if (!options_.cb_AutoSave && !runLook_) design_->ApplyState();
  update();
}

void TFrontplatte::CloseAllPanels() {
  ShowDesign(design_);
  while (!design_->Elements().empty())
    design_->RemoveElement(design_->Elements().back());
}

void TFrontplatte::ApplyRecord(const TFrontPanelRecord& record, int fileVersion) {
  options_ = record;
  // Older records held the panel without the bars that now take room in the window.
  int height = record.Height;
  if (fileVersion == 1) height += statusbar_->sizeHint().height();
  if (fileVersion < 3) height += toolPanel_->sizeHint().height();
  // The record holds edit-look heights; the run look (always on in a compiled program) has its bars hidden.
  height -= HiddenBarsHeight();
  SetBounds(QRect(record.Left, record.Top, std::max<int>(record.Width, 60), std::max<int>(height, 40)));
  setWindowTitle(record.Title);
  {
    // The tabs there take the record's captions. Tabs go from the end and never
    // the current one: a removal elsewhere lays out all tabs again.
    const QStringList captions =
        record.TabCaptions.isEmpty() ? QStringList{PageCaption(0)} : record.TabCaptions;
    const QSignalBlocker block(tabs_);
    tabs_->hide();
    tabs_->setCurrentIndex(0);
    const int kept = std::min<int>(tabs_->count(), captions.size());
    while (tabs_->count() > kept)
      tabs_->removeTab(tabs_->count() - 1);
    for (int page = 0; page < kept; ++page)
      tabs_->setTabText(page, captions[page]);
    AppendTabs(captions.mid(kept));
    tabs_->setCurrentIndex(std::clamp<int>(record.TabIndex, 0, tabs_->count() - 1));
  }
  FrontPanelColor() = record.Color;
  LoadIcon(record.IconFile);
  TabChanged();
  SetRunMode(runLook_);
  design_->update();
}

TFrontPanelRecord TFrontplatte::Record() const {
  TFrontPanelRecord record = options_;
  const QRect g = StoredBounds(*this);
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
  if (!runLook_ && event->key() == Qt::Key_F1) {
    ShowHelp(0);
    return;
  }
  if (!runLook_) {
    // The arrow keys move the selection by one grid step.
    TDesign& design = ShownDesign();
    const int step = std::max(1, design.Grid);
    const std::pair<int, QPoint> moves[] = {{Qt::Key_Left, {-step, 0}},
                                            {Qt::Key_Right, {step, 0}},
                                            {Qt::Key_Up, {0, -step}},
                                            {Qt::Key_Down, {0, step}}};
    for (const auto& [key, delta] : moves)
      if (event->key() == key && !design.Selection().empty()) {
        design.BeforeChange();
        design.MoveSelection(delta.x(), delta.y());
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

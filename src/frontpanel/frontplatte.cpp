// Front-panel window: pages, looks and the window record.
#include "frontpanel/frontplatte.h"

#include "core/sprachen.h"
#include "frontpanel/design.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QVBoxLayout>

TFrontplatte::TFrontplatte(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TFrontplatte"));
  setWindowTitle(Tr("Frontplatte", "Front panel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("TabControl1"));
  tabs_->setShape(QTabBar::RoundedNorth);
  tabs_->setDrawBase(false);
  tabs_->addTab(GetPanelCaption());
  tabs_->hide();
  layout->addWidget(tabs_);
  design_ = new TDesign(this);
  design_->setObjectName(QStringLiteral("RootDesign"));
  layout->addWidget(design_, 1);
  FrontPanelColor() = options_.Color;
  connect(tabs_, &QTabBar::currentChanged, this, [this] { TabChanged(); });
  resize(options_.Width, options_.Height);
  SetRunMode(false);
}

TFrontplatte::~TFrontplatte() = default;

QString TFrontplatte::GetPanelCaption() const {
  return Tr("Frontplatte ", "Front panel ") + QString::number(tabs_->count() + 1);
}

void TFrontplatte::SetRunMode(bool run) {
  runLook_ = run;
  design_->SetisEditing(!run);
  design_->update();
}

void TFrontplatte::TabChanged() {
  design_->Deselect(-1);
  design_->SetAktiveFrontplatte(std::max(0, tabs_->currentIndex()));
  tabs_->setVisible(tabs_->count() >= 2);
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
  record.Height = int16_t(g.height());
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
  QWidget::keyPressEvent(event);
}

void TFrontplatte::closeEvent(QCloseEvent* event) {
  // While the run look is on, closing stops the run and keeps the window.
  if (runLook_) {
    event->ignore();
    if (OnStop) OnStop();
    return;
  }
  QWidget::closeEvent(event);
}

// Designer: element list, selection, pages, stacking and the two records.
#include "frontpanel/design.h"

#include "core/sprachen.h"
#include "frontpanel/frontplatte.h"
#include "platform/ini.h"
#include "platform/stream.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

// Selected elements get a frame that reaches this far beyond their edges. Hit tests and move
// limits use that larger rectangle.
constexpr int FrameMargin = TSizer::Margin;

QRect FrameRect(const QWidget* element) {
  return element->geometry().adjusted(-FrameMargin, -FrameMargin, FrameMargin, FrameMargin);
}

} // namespace

// Mouse tracking delivers moves with no button held, which the hover hints need.
TDesign::TDesign(QWidget* parent) : TFP_Element(parent), menu_(new QMenu(this)) {
  setGeometry(0, 0, 60, 90);
  setMouseTracking(true);
  BuildMenu();
}

// elements_ holds raw pointers to its children. Deleting a QObject child takes it out of its
// parent's child list, so nothing is deleted twice.
TDesign::~TDesign() {
  selection_.clear();
  for (TFP_Element* element : elements_)
    delete element;
}

void TDesign::BeforeChange() {
  if (OnBeforeChange) OnBeforeChange();
}

TFP_Element* TDesign::AddElement(const QString& className) {
  // Returns nullptr when CreateElement makes nothing for the name.
  std::unique_ptr<TFP_Element> made = CreateElement(className);
  if (!made) return nullptr;
  TFP_Element* element = made.release();
  // The last child lies on top of the others.
  element->setParent(this);
  elements_.push_back(element);
  // The new element is shifted by FrameMargin from where it was created.
  element->move(element->x() + FrameMargin, element->y() + FrameMargin);
  element->SetUserEdit(editing_);
  element->SetFrontplattenNR(activePage_);
  element->Designer = this;
  // zOrders_ holds one entry per element, duplicates included. The element's present number goes
  // in first, so that ZOrderChanged later finds it to erase.
  zOrders_.insert(element->ZOrder());
  element->setVisible(true);
  // On top, also at the next restoring of the stacking (run start, undo).
  element->SetZOrder(TopZOrder(element));
  return element;
}

void TDesign::RemoveElement(TFP_Element* element) {
  const int index = IndexOfElement(element);
  if (index < 0) return;
  // Deselecting first drops its sizer before the element is deleted.
  DeselectElement(element);
  elements_.erase(elements_.begin() + index);
  // find and then erase by iterator removes one instance; erasing by value would remove every
  // element that shares the number.
  zOrders_.erase(zOrders_.find(element->ZOrder()));
  delete element;
  update();
}

TFP_Element* TDesign::DuplicateElement(TFP_Element* element) {
  if (IndexOfElement(element) < 0) return nullptr;
  DeselectElement(element);
  // The twin is made by saving the source into memory and loading that record into a new element
  // of the same class.
  TMemoryStream copy;
  TWriter writer(copy);
  element->SaveToStream(writer);
  TFP_Element* twin = AddElement(QString::fromLatin1(element->ClassName()));
  if (!twin) return nullptr;
  copy.SetPosition(0);
  TReader reader(copy);
  // LoadFromStream brings along the source's number. Restoring z afterwards keeps the twin on top.
  const int z = twin->ZOrder(); // the copy lies on top, not beside its source
  twin->LoadFromStream(reader, 10);
  twin->SetZOrder(z);
  // The twin is offset 4 pixels right and down from the source.
  twin->move(element->x() + 4, element->y() + 4);
  return twin;
}

int TDesign::IndexOfElement(const TFP_Element* element) const {
  const auto it = std::find(elements_.begin(), elements_.end(), element);
  return it == elements_.end() ? -1 : int(it - elements_.begin());
}

void TDesign::SelectElement(int index) {
  if (index < 0 || index >= int(elements_.size())) return;
  TFP_Element* element = elements_[index];
  // Elements already selected and hidden elements are ignored.
  if (IsSelected(element) || !element->isVisible()) return;
  selection_.push_back(element);
  SyncSizers();
  update();
}

bool TDesign::IsSelected(const TFP_Element* element) const {
  return std::find(selection_.begin(), selection_.end(), element) != selection_.end();
}

// -1 clears all. An index out of range changes nothing, but the sizers are still synced and the
// designer repainted.
void TDesign::Deselect(int index) {
  if (index == -1)
    selection_.clear();
  else if (index >= 0 && index < int(selection_.size()))
    selection_.erase(selection_.begin() + index);
  SyncSizers();
  update();
}

void TDesign::DeselectElement(TFP_Element* element) {
  const auto it = std::find(selection_.begin(), selection_.end(), element);
  if (it != selection_.end()) Deselect(int(it - selection_.begin()));
}

int TDesign::HitTest(QPoint point) const {
  // Searches from the end because later elements lie on top, so the topmost hit wins.
  for (int i = int(elements_.size()) - 1; i >= 0; --i) {
    const TFP_Element* element = elements_[i];
    // A selected element is hit anywhere in its frame, margin included.
    if (IsSelected(element) ? FrameRect(element).contains(point)
                            : element->isVisible() && element->geometry().contains(point))
      return i;
  }
  return -1;
}

void TDesign::ReadElement(TFP_Element* element, TReader& reader, int fileVersion) {
  if (IndexOfElement(element) < 0) return;
  DeselectElement(element);
  // The position comes before the element's own data in the record, the order WriteElement uses.
  const int left = ClampPosition(reader.ReadInteger());
  const int top = ClampPosition(reader.ReadInteger());
  element->move(left, top);
  element->LoadFromStream(reader, fileVersion);
}

void TDesign::WriteElement(TFP_Element* element, TWriter& writer) {
  if (IndexOfElement(element) < 0) return;
  writer.WriteInteger(element->x());
  writer.WriteInteger(element->y());
  element->SaveToStream(writer);
}

void TDesign::LoadDecorations(TReader& reader, int fileVersion) {
  // The start of the record, kept to report it in the error.
  const int64_t at = reader.Stream().Position();
  const int32_t count = reader.ReadInteger();
  // Each decoration needs at least its class name and position.
  if (count < 0 || count > reader.Stream().Remaining() / 4)
    throw EStreamError(QStringLiteral("Invalid decoration count %1").arg(count), at);
  // A record that fails part-way leaves none of its decorations behind.
  std::vector<TFP_Element*> added;
  try {
    for (int32_t i = 0; i < count; ++i) {
      const int64_t nameAt = reader.Stream().Position();
      const QString className = reader.ReadString();
      // Classes that CreateElement knows but that are not decorations are refused here too.
      TFP_Element* element = IsDecorationClass(className) ? AddElement(className) : nullptr;
      if (!element)
        throw EStreamError(QStringLiteral("Front-panel decoration \"%1\" can't be read: unknown class")
                               .arg(Excerpt(className)),
                           nameAt);
      added.push_back(element);
      ReadElement(element, reader, fileVersion);
    }
  } catch (...) {
    // The element that failed inside ReadElement is already in added, so it is removed with the
    // rest.
    for (TFP_Element* element : added)
      RemoveElement(element);
    throw;
  }
}

void TDesign::SaveDecorations(TWriter& writer) {
  // The count written must equal the records that follow. Both loops use IsDecoration.
  int32_t count = 0;
  for (const TFP_Element* element : elements_)
    count += IsDecoration(element);
  writer.WriteInteger(count);
  for (TFP_Element* element : elements_) {
    if (!IsDecoration(element)) continue;
    writer.WriteString(QString::fromLatin1(element->ClassName()));
    WriteElement(element, writer);
  }
}

void TDesign::RemoveDecorations() {
  // Goes backwards because RemoveElement erases from elements_, which keeps the indices still to
  // be visited valid.
  for (int i = int(elements_.size()) - 1; i >= 0; --i)
    if (IsDecoration(elements_[i])) RemoveElement(elements_[i]);
}

bool TDesign::IsDecorationClass(const QString& className) {
  // Class names match regardless of case.
  for (const char* name : {"TBeschriftung", "TFlaeche", "TRahmen", "TLogo", "TSkale"})
    if (className.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool TDesign::IsDecoration(const TFP_Element* element) {
  return IsDecorationClass(QString::fromLatin1(element->ClassName()));
}

// Numbers become 1..n in list order, which removes gaps and duplicates.
void TDesign::NumberZOrder() {
  for (size_t i = 0; i < elements_.size(); ++i)
    elements_[i]->SetZOrder(int(i) + 1);
}

void TDesign::ZOrderChanged(int from, int to) {
  // Removes one instance of the old number; from must be present in zOrders_.
  zOrders_.erase(zOrders_.find(from));
  zOrders_.insert(to);
}

// Returns at least the element count. With numbers {0, 1, 2, 3} for four elements and a new
// element numbered 0, the highest other number is 3, giving max(4, 4) = 4.
int TDesign::TopZOrder(const TFP_Element* element) const {
  const int count = int(elements_.size());
  if (zOrders_.empty()) return count;
  // The highest number of the others: passing one instance of the element's own.
  auto highest = std::prev(zOrders_.end());
  if (*highest == element->ZOrder()) {
    if (highest == zOrders_.begin()) return count;
    --highest;
  }
  // Stays at INT32_MAX instead of overflowing.
  return std::max(count, *highest == INT32_MAX ? INT32_MAX : *highest + 1);
}

void TDesign::RestoreZOrder() {
  // Equal numbers keep their order; numbers left above the count by deletions still rank.
  std::stable_sort(elements_.begin(), elements_.end(),
                   [](const TFP_Element* a, const TFP_Element* b) { return a->ZOrder() < b->ZOrder(); });
  // The widgets stack as the list. Moving one costs a pass over all of them, so
  // the longest run of the list that stacks in its order already stays where it
  // is: the elements below it go to the bottom, those above it to the top. A
  // macro's panel shown in the window itself is raised there, as before.
  std::unordered_map<const QObject*, int> stacked;
  // Maps each child to its position in the stacking; a higher index lies higher.
  const QObjectList& children = this->children();
  for (int k = 0; k < int(children.size()); ++k)
    stacked[children[k]] = k;
  const int count = int(elements_.size());
  // [first, end) is the longest run found so far, start begins the current run, and previous is
  // the stacking index of the last element seen.
  int first = 0, end = 0, start = 0, previous = -1;
  for (int k = 0; k < count; ++k) {
    const auto at = stacked.find(elements_[k]);
    if (at == stacked.end()) continue;
    // A drop in stacking index starts a new run. With indices 2, 0, 1, 3, the run restarts at k =
    // 1 and ends up as [1, 4). Elements that are not children are skipped.
    if (at->second < previous) start = k;
    previous = at->second;
    if (k + 1 - start > end - first) {
      first = start;
      end = k + 1;
    }
  }
  // Lowering from first - 1 down to 0 leaves element 0 lowest.
  for (int k = first - 1; k >= 0; --k)
    if (stacked.count(elements_[k])) elements_[k]->lower();
  // Raising in list order leaves the last element on top. Elements missing from the map are raised
  // too.
  for (int k = 0; k < count; ++k)
    if (k >= end || !stacked.count(elements_[k])) elements_[k]->raise();
  for (TSizer* sizer : sizers_)
    sizer->raise();
}

void TDesign::ToFront() {
  BeforeChange();
  // Collected in list order, so the moved elements keep their order among themselves.
  std::vector<TFP_Element*> moved;
  for (TFP_Element* element : elements_)
    if (IsSelected(element)) moved.push_back(element);
  for (TFP_Element* element : moved) {
    elements_.erase(std::find(elements_.begin(), elements_.end(), element));
    elements_.push_back(element);
    element->raise();
  }
  NumberZOrder();
  SyncSizers(); // the frames stay above the elements
  if (OnModified) OnModified();
  update();
}

void TDesign::ToBack() {
  BeforeChange();
  std::vector<TFP_Element*> moved;
  for (TFP_Element* element : elements_)
    if (IsSelected(element)) moved.push_back(element);
  // Walking backwards while inserting each at the front keeps their order at the bottom.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    elements_.erase(std::find(elements_.begin(), elements_.end(), *it));
    elements_.insert(elements_.begin(), *it);
    (*it)->lower();
  }
  NumberZOrder();
  SyncSizers(); // the frames stay above the elements
  if (OnModified) OnModified();
  update();
}

bool TDesign::SelectAtCursor(const TFP_Element* framed, QPoint at, bool shift) {
  const int hit = HitTest(at);
  // False when nothing is hit, when the hit is the framed element itself, or when it is already
  // selected.
  if (hit < 0 || elements_[hit] == framed || IsSelected(elements_[hit])) return false;
  if (!shift) Deselect(-1);
  SelectElement(hit);
  return true;
}

void TDesign::ShowActivePanel() {
  SendHint({});
  // Reapplying the page refreshes visibility and selection, then the same is done in each nested
  // designer.
  SetAktiveFrontplatte(activePage_);
  for (TFP_Element* element : elements_)
    if (auto* nested = dynamic_cast<TDesign*>(element)) nested->ShowActivePanel();
}

void TDesign::SendHint(const QString& text) {
  // Only a window that is a TFrontplatte shows hints.
  if (auto* panel = dynamic_cast<TFrontplatte*>(window())) panel->ShowHintBox(text);
}

void TDesign::ShowHoverHint(QPoint point) {
  // While a drag, a resize or a handle is under the mouse, the hint is cleared.
  if (moving_ || std::any_of(sizers_.begin(), sizers_.end(), [](const TSizer* s) {
        return s->Moving() || s->Resizing() || s->OverHandle();
      })) {
    SendHint({});
    return;
  }
  const int hit = HitTest(point);
  if (hit < 0) {
    SendHint({});
    return;
  }
  const QString text = elements_[hit]->Hint + QLatin1Char(' ') + elements_[hit]->Caption();
  // With both Hint and Caption empty the text is a single space, and nothing is sent.
  if (text != QLatin1String(" ")) SendHint(text);
}

void TDesign::SetAktiveFrontplatte(int page) {
  activePage_ = page;
  for (int i = int(elements_.size()) - 1; i >= 0; --i) {
    TFP_Element* element = elements_[i];
    // A nested designer shown in the window itself stays visible.
    if (auto* nested = dynamic_cast<TDesign*>(element))
      nested->setVisible((nested->FrontplattenNR == page && !nested->elements_.empty()) ||
                         !dynamic_cast<TDesign*>(nested->parentWidget()));
    else
      element->setVisible(element->FrontplattenNR == page);
    // Anything hidden by the page switch leaves the selection.
    if (!element->isVisibleTo(this)) DeselectElement(element);
  }
  update();
}

void TDesign::MoveSelectionToPanel(int page) {
  BeforeChange();
  // Only the page number changes here. The menu entry that calls this then activates the target
  // page.
  for (TFP_Element* element : selection_)
    element->SetFrontplattenNR(page);
  Deselect(-1);
  if (OnModified) OnModified();
}

QRect TDesign::GetElementsBounds() {
  // Covers every element on every page. It clears the selection first, so no frames remain.
  Deselect(-1);
  QRect bounds;
  for (const TFP_Element* element : elements_)
    bounds = bounds.isNull() ? element->geometry() : bounds.united(element->geometry());
  return bounds.isNull() ? QRect(0, 0, 0, 0) : bounds;
}

void TDesign::AlignSelection(int mode) {
  // Modes 0 to 5 align left, right, top, bottom, horizontal centre and vertical centre. The last
  // selected element is the reference and is not moved.
  if (selection_.size() < 2 || mode < 0 || mode > 5) return;
  BeforeChange();
  const TFP_Element* reference = selection_.back();
  Deselect(int(selection_.size()) - 1);
  const QRect r = reference->geometry();
  const int c = std::array{r.x(),
                           r.x() + r.width(),
                           r.y(),
                           r.y() + r.height(),
                           r.x() + r.width() / 2,
                           r.y() + r.height() / 2}[mode];
  // Each element leaves the selection as it moves, so the selection ends empty. In mode 4, with a
  // reference at x 10 and width 40, c is 30, so a 20-wide element goes to x 20.
  while (!selection_.empty()) {
    TFP_Element* element = selection_.front();
    Deselect(0);
    const int w = element->width(), h = element->height();
    switch (mode) {
    case 0:
      element->move(c, element->y());
      break;
    case 1:
      element->move(c - w, element->y());
      break;
    case 2:
      element->move(element->x(), c);
      break;
    case 3:
      element->move(element->x(), c - h);
      break;
    case 4:
      element->move(c - w / 2, element->y());
      break;
    case 5:
      element->move(element->x(), c - h / 2);
      break;
    }
  }
  if (OnModified) OnModified();
}

void TDesign::MoveSelection(int dx, int dy) {
  for (const TFP_Element* element : selection_) {
    const QRect f = FrameRect(element);
    // A move to the left or up is cut so that no frame passes -FrameMargin. With f.x() at 5 and dx
    // at -20, dx becomes -5 - FrameMargin. Overshooting the right or bottom cancels the move along
    // that axis.
    if (f.x() + dx < -FrameMargin) dx = -f.x() - FrameMargin;
    if (f.y() + dy < -FrameMargin) dy = -f.y() - FrameMargin;
    if (f.x() + f.width() + dx > width() + FrameMargin) dx = 0;
    if (f.y() + f.height() + dy > height() + FrameMargin) dy = 0;
  }
  if (dx == 0 && dy == 0) return;
  for (TFP_Element* element : selection_)
    element->move(element->pos() + QPoint(dx, dy));
  // The frames follow the moved elements.
  for (TSizer* sizer : sizers_)
    sizer->Fit();
  if (OnModified) OnModified();
  update();
}

void TDesign::SetisEditing(bool editing) {
  editing_ = editing;
  if (!editing) Deselect(-1);
  for (TFP_Element* element : elements_)
    element->SetUserEdit(editing);
  SetUserEdit(editing);
  // The designer itself takes the mouse in the edit look; the one that holds it
  // makes it inert again when it is nested.
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  setEnabled(true);
}

void TDesign::ApplyState() {
  for (TFP_Element* element : elements_)
    element->ApplyState();
}

void TDesign::Reset() {
  for (TFP_Element* element : elements_)
    element->Reset();
}

// With the prefix "P" and the caption "A" this gives "P.A". With no caption the prefix is passed
// on as given.
QString TDesign::ChildPrefix(const QString& prefix) const {
  return Caption().isEmpty() ? prefix : prefix + QLatin1Char('.') + Caption();
}

void TDesign::SaveState(TIniFile& ini, const QString& prefix) {
  const QString p = ChildPrefix(prefix);
  // Saving and loading both go from the topmost element down.
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
    (*it)->SaveState(ini, p);
}

bool TDesign::LoadState(TIniFile& ini, const QString& prefix, bool onlyTest) {
  const QString p = ChildPrefix(prefix);
  bool all = true;
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
    all = (*it)->LoadState(ini, p, onlyTest) && all;
  return all;
}

QStringList TDesign::ReferencedFiles() const {
  QStringList files;
  for (const TFP_Element* element : elements_)
    files += element->ReferencedFiles();
  return files;
}

void TDesign::AddSectionNames(const QString& prefix, QSet<QString>& names) const {
  const QString p = ChildPrefix(prefix);
  for (const TFP_Element* element : elements_)
    element->AddSectionNames(p, names);
}

TSizer* TDesign::MakeSizer(TFP_Element* element) {
  auto* sizer = new TSizer(element, this);
  // A press selects through SelectAtCursor and records the state for undo first.
  sizer->OnPress = [this](TSizer* s, QPoint at, bool shift) {
    BeforeChange();
    return SelectAtCursor(s->Element(), at, shift);
  };
  // A Shift-press on a frame deselects its element.
  sizer->OnShiftPress = [this](TSizer* s) { DeselectElement(s->Element()); };
  sizer->OnChange = [this](int dx, int dy) { MoveSelection(dx, dy); };
  sizer->OnResized = [this] {
    if (OnModified) OnModified();
    update();
  };
  sizer->OnHover = [this](QPoint at) { ShowHoverHint(at); };
  sizer->show();
  return sizer;
}

// Sizers of elements still selected are reused; their slots are set to nullptr, so only stale ones
// remain in the old list.
void TDesign::SyncSizers() {
  std::vector<TSizer*> kept;
  for (TFP_Element* element : selection_) {
    const auto it = std::find_if(sizers_.begin(), sizers_.end(),
                                 [&](const TSizer* s) { return s && s->Element() == element; });
    if (it != sizers_.end()) {
      kept.push_back(*it);
      *it = nullptr;
    } else {
      kept.push_back(MakeSizer(element));
    }
  }
  // A frame may be dropped from inside its own mouse handler (Shift-click).
  for (TSizer* stale : sizers_)
    if (stale) {
      stale->hide();
      // deleteLater, because the sizer may be inside its own mouse handler.
      stale->deleteLater();
    }
  sizers_ = std::move(kept);
  for (TSizer* sizer : sizers_) {
    sizer->Grid = Grid;
    // Only a single selection can be resized.
    sizer->SetSizeable(sizers_.size() == 1);
    sizer->Fit();
    sizer->raise();
  }
}

void TDesign::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintBackground(painter);
  if (!editing_) return;
  if (banding_) {
    // The rubber band is dotted, in an ink chosen against the panel colour.
    painter.setPen(QPen(InkOn(clBlack, FrontPanelColor()), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(band_.normalized());
  }
}

void TDesign::mousePressEvent(QMouseEvent* event) {
  // Right clicks are left to the context menu.
  if (!editing_ || event->button() == Qt::RightButton) return;
  BeforeChange();
  press_ = event->position().toPoint();
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const int hit = HitTest(press_);
  if (hit < 0) {
    // Shift keeps the selection while the band adds to it.
    if (!shift) Deselect(-1);
    banding_ = true;
    band_ = QRect(press_, press_);
    return;
  }
  TFP_Element* element = elements_[hit];
  // Shift-clicking a selected element only deselects it.
  if (shift && IsSelected(element)) {
    DeselectElement(element);
    return;
  }
  if (!shift && !IsSelected(element)) Deselect(-1);
  SelectElement(hit);
  moving_ = true;
  update();
}

void TDesign::mouseMoveEvent(QMouseEvent* event) {
  if (!editing_) return;
  const QPoint p = event->position().toPoint();
  const bool held = event->buttons() & Qt::LeftButton;
  // A drag of the selection hides the hint, as a frame's own move does.
  if (!held || moving_) ShowHoverHint(p);
  if (!held) return;
  if (banding_) {
    // The band's corner follows the mouse; paintEvent normalizes it.
    band_.setBottomRight(p);
    update();
    return;
  }
  if (!moving_ || selection_.empty()) return;
  // Ctrl moves without snapping to the grid.
  const bool exact = event->modifiers() & Qt::ControlModifier;
  const QRect f = FrameRect(selection_.front());
  int dx = p.x() - press_.x(), dy = p.y() - press_.y();
  if (!exact) {
    // Snapping is worked out from the first selected frame's position.
    dx = TSizer::SnapOffset(f.x(), dx, Grid);
    dy = TSizer::SnapOffset(f.y(), dy, Grid);
  }
  MoveSelection(dx, dy);
  // press_ advances by the requested offset, so the next move measures from there.
  press_ += QPoint(dx, dy);
}

void TDesign::mouseReleaseEvent(QMouseEvent* event) {
  if (!editing_ || event->button() == Qt::RightButton) return;
  if (banding_) {
    banding_ = false;
    const QRect band = band_.normalized();
    // Every element the band touches is selected; hidden ones are refused by SelectElement.
    for (int i = 0; i < int(elements_.size()); ++i)
      if (elements_[i]->geometry().intersects(band)) SelectElement(i);
  }
  moving_ = false;
  update();
}

void TDesign::leaveEvent(QEvent*) {
  if (editing_) SendHint({});
}

void TDesign::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!editing_) return;
  const int hit = HitTest(event->position().toPoint());
  // Nested designers open no property dialog here.
  if (hit < 0 || dynamic_cast<TDesign*>(elements_[hit])) return;
  Deselect(-1);
  elements_[hit]->OpenProperties();
}

void TDesign::contextMenuEvent(QContextMenuEvent* event) {
  if (!editing_) return;
  PrepareMenu();
  menu_->exec(event->globalPos());
}

void TDesign::BuildMenu() {
  propertiesItem_ = menu_->addAction(Tr("Eigenschaften", "Properties"), this, [this] {
    // Acts only with exactly one element selected; the selection is cleared after the dialog.
    if (selection_.size() != 1) return;
    selection_.front()->OpenProperties();
    Deselect(0);
  });
  transparentItem_ = menu_->addAction(QStringLiteral("Transparent"), this, [this](bool on) {
    if (selection_.size() != 1) return;
    selection_.front()->SetBisteTransparent(on);
    // Shows the panel again with the new transparency.
    ShowActivePanel();
  });
  transparentItem_->setCheckable(true);
  menu_->addSeparator();
  frontItem_ = menu_->addAction(Tr("Nach vorne holen", "To front"), this, [this] { ToFront(); });
  backItem_ = menu_->addAction(Tr("Nach hinten setzen", "To back"), this, [this] { ToBack(); });
  menu_->addSeparator();
  // Each entry holds the German caption, the English caption and the class name.
  const char* const items[5][3] = {{"Neuer Text", "Add label", "TBeschriftung"},
                                   {"Neue Fläche", "Add shape", "TFlaeche"},
                                   {"Neuer Rahmen", "Add frame", "TRahmen"},
                                   {"Neue Bitmap", "Add bitmap", "TLogo"},
                                   {"Neue Skale", "Add scale", "TSkale"}};
  for (const auto& item : items) {
    const char* className = item[2];
    // The class name points to a string literal, so capturing the pointer stays valid.
    menu_->addAction(Tr(item[0], item[1]), this, [this, className] { AddDecoration(className); });
  }
  menu_->addSeparator();
  deleteItem_ = menu_->addAction(Tr("Löschen", "Delete"), this, [this] { DeleteSelection(); });
  duplicateItem_ = menu_->addAction(Tr("Duplizieren", "Dublicate"), this, [this] { DuplicateSelection(); });
  menu_->addSeparator();
}

void TDesign::PrepareMenu() {
  const bool one = selection_.size() == 1;
  const bool any = !selection_.empty();
  // Disabled for a nested designer, which has no property dialog.
  propertiesItem_->setEnabled(one && !dynamic_cast<TDesign*>(selection_.front()));
  transparentItem_->setEnabled(one);
  transparentItem_->setChecked(one && selection_.front()->GetBisteTransparent());
  frontItem_->setEnabled(any);
  backItem_->setEnabled(any);
  // Delete and duplicate are offered only when every selected element is a decoration.
  const bool decorations = any && std::all_of(selection_.begin(), selection_.end(), IsDecoration);
  deleteItem_->setEnabled(decorations);
  duplicateItem_->setEnabled(decorations);
  BuildPageItems();
}

void TDesign::BuildPageItems() {
  // The object names mark the page entries added the last time the menu opened, so they are
  // removed before being built again.
  for (QAction* action : menu_->actions())
    if (action->objectName() == QLatin1String("NEUEFP") || action->objectName() == QLatin1String("FPLSUB")) {
      menu_->removeAction(action);
      // The submenu owns its own action.
      if (QMenu* submenu = action->menu())
        submenu->deleteLater();
      else
        action->deleteLater();
    }
  TFrontplatte* window = TFrontplatte::Instance();
  // Only the window's root designer gets the page entries.
  if (!window || &window->RootDesign() != this) return;
  QAction* add = menu_->addAction(Tr("Neue Frontplatte hinzufügen", "Add new front panel"), window, [window] {
    // The new page is activated only when AppendPage succeeds; it is the last tab.
    if (window->AppendPage()) window->ActivatePage(window->Tabs().count() - 1);
  });
  add->setObjectName(QStringLiteral("NEUEFP"));
  auto* move = new QMenu(Tr("Auf andere Frontplatte setzen...", "Move to front panel..."), menu_);
  move->menuAction()->setObjectName(QStringLiteral("FPLSUB"));
  move->setEnabled(!selection_.empty());
  move->addAction(Tr("Neue Frontplatte hinzufügen", "Add new front panel"), window,
                  [window] { window->AddPage(); });
  move->addSeparator();
  // One entry per tab, each moving the selection there and showing that page.
  for (int page = 0; page < window->Tabs().count(); ++page)
    move->addAction(window->Tabs().tabText(page), this, [this, window, page] {
      MoveSelectionToPanel(page);
      window->ActivatePage(page);
    });
  menu_->addMenu(move);
}

void TDesign::AddDecoration(const char* className) {
  TFP_Element* element = AddElement(QLatin1String(className));
  if (!element) return;
  // Numbering again puts the new decoration in the sequence 1..n.
  NumberZOrder();
  if (OnModified) OnModified();
}

void TDesign::DeleteSelection() {
  BeforeChange();
  // A copy, since RemoveElement deselects and so changes selection_ during the loop.
  const std::vector<TFP_Element*> doomed = selection_;
  for (TFP_Element* element : doomed)
    RemoveElement(element);
  NumberZOrder();
  if (OnModified) OnModified();
}

void TDesign::DuplicateSelection() {
  BeforeChange();
  // A copy, since DuplicateElement deselects each source.
  const std::vector<TFP_Element*> sources = selection_;
  for (TFP_Element* element : sources)
    DuplicateElement(element);
  NumberZOrder();
  if (OnModified) OnModified();
}

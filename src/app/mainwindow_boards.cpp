// Boards and the main window: creating a board with its events, what happens
// when a board reads, adds or removes a component, macros read from a stream,
// and macro boards in tabs of their own.
#include "app/boardview.h"
#include "app/mainwindow.h"
#include "core/btpin.h"
#include "core/globals.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/sprachen.h"
#include "frontpanel/binding.h"
#include "frontpanel/frontplatte.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <algorithm>

namespace {

// The owner macro's pins follow the macro pins on its inner board: their count
// (rounded up to even by the macro) and, by number, their names.
void SetMacroPins(TMakro& macro, const std::vector<const TBTPin*>& pins) {
  // An unchanged count would only detach the wires of the board that holds the
  // macro, with nothing to tidy them again.
  const int count = int(pins.size());
  if (count + (count & 1) != macro.TotalPins || macro.InputCount != macro.OutputCount)
    macro.SetPinCount(count);
  for (int k = 1; k <= macro.TotalPins; ++k)
    macro.SetPinName(k, k <= int(pins.size()) ? pins[k - 1]->PinName : QString());
}

std::vector<const TBTPin*> MacroPinsByNumber(const TPlatine& board) {
  std::vector<const TBTPin*> pins;
  for (const auto& object : board.Objects)
    if (const auto* pin = dynamic_cast<const TBTPin*>(object.get())) pins.push_back(pin);
  std::stable_sort(pins.begin(), pins.end(),
                   [](const TBTPin* a, const TBTPin* b) { return a->ComponentNumber < b->ComponentNumber; });
  return pins;
}

} // namespace

TPlatine& TForm1::CurrentBoard() const { return open_[current_]->Board(); }

std::unique_ptr<TPlatine> TForm1::CreateBoard() {
  auto board = std::make_unique<TPlatine>();
  // A root board: its elements and macro panels go on the root designer.
  SetBoardDesign(*board, &frontPlatte_->RootDesign());
  board->OnNeuesBauteil = [this](TPlatine& sender, TIOBauteil& component, int version, TReader& reader) {
    ComponentAdded(sender, component, version, reader);
  };
  board->OnWriteFPDaten = [this](TPlatine&, TIOBauteil& component, TWriter& writer) {
    WriteFrontElement(component, writer);
  };
  board->OnEntferneBauteil = [this](TPlatine& sender, TIOBauteil& component) {
    ComponentDeleted(sender, component);
  };
  board->OnNeuesMakro = [this](TPlatine& sender, TMakro& macro, TReader& reader, int version) {
    ReadMacroCallback(sender, macro, reader, version);
  };
  board->ShowGrid = Raster && Raster->isChecked();
  board->ShowLevels = SB_HILO && SB_HILO->isChecked();
  board->ShowStates = SB_Status && SB_Status->isChecked();
  return board;
}

TPlatineView* TForm1::AddView(TPlatine& board, const QString& caption) {
  auto* view = new TPlatineView(board, boards_);
  view->OnPopupRequest = [this](QPoint global) { ShowComponentMenu(global); };
  view->OnModeChange = [this] { SyncToolButtons(); };
  view->OnAktTools = [this] { UpdateEditActions(); };
  view->SetEditorLocked(inRun_);
  const int mode = StandardBtn->isChecked() ? 1 : ZoomBtn->isChecked() ? 0 : LineBtn->isChecked() ? 2 : 1;
  view->SetMode(mode, mode == 0 ? 1 : mode == 2 ? -1 : 0);
  view->PreviousMode = mode;
  boards_->addWidget(view);
  open_.push_back(view);
  const QSignalBlocker block(tabSet_);
  tabSet_->addTab(caption);
  return view;
}

void TForm1::InstallRoot(std::unique_ptr<TPlatine> board) {
  {
    const QSignalBlocker block(tabSet_);
    while (open_.size() > 1)
      RemoveTab(int(open_.size()) - 1);
    if (!open_.empty()) {
      // Out of the list first: its going may send the board area a Leave, which asks for the current view.
      TPlatineView* view = open_[0];
      open_.clear();
      delete view;
      tabSet_->removeTab(0);
    }
  }
  root_ = std::move(board);
  AddView(*root_, Tr("Hauptschaltung", "Main circuit"));
  current_ = 0;
  boards_->setCurrentWidget(open_[0]);
  open_[0]->ZoomToObjects(false);
}

void TForm1::RemoveTab(int tab) {
  TPlatineView* view = open_[tab];
  open_.erase(open_.begin() + tab);
  if (current_ >= tab && current_ > 0) --current_;
  delete view;
  {
    const QSignalBlocker block(tabSet_);
    tabSet_->removeTab(tab);
    tabSet_->setCurrentIndex(current_);
  }
  if (!open_.empty()) ShowCircuit(current_);
}

void TForm1::ShowCircuit(int tab) {
  if (tab < 0 || tab >= int(open_.size())) return;
  current_ = tab;
  boards_->setCurrentWidget(open_[tab]);
  if (tabSet_->currentIndex() != tab) {
    const QSignalBlocker block(tabSet_);
    tabSet_->setCurrentIndex(tab);
  }
  if (!inRun_) {
    UpdateEditActions();
    SyncToolButtons();
    // Editing a macro's circuit shows its panel.
    frontPlatte_->ShowDesign(DesignOf(CurrentBoard()));
  }
}

void TForm1::OpenMacroBoard(TMakro& macro) {
  if (!macro.InnerBoard) return;
  for (size_t i = 0; i < open_.size(); ++i)
    if (&open_[i]->Board() == macro.InnerBoard.get()) {
      ShowCircuit(int(i));
      return;
    }
  TPlatineView* view = AddView(*macro.InnerBoard, macro.Designation);
  macro.InnerBoard->DeselectAll();
  ShowCircuit(int(open_.size()) - 1);
  view->ZoomToObjects(false);
}

void TForm1::Makrofensterschliessen1Click() {
  if (current_ == 0) return;
  const int closing = current_;
  ShowCircuit(closing == int(open_.size()) - 1 ? closing - 1 : closing + 1);
  RemoveTab(closing);
}

void TForm1::naechstes1Click() { ShowCircuit((current_ + 1) % int(open_.size())); }

void TForm1::MacroCaptionChanged(TMakro& macro) {
  CurrentView().RepaintObject(macro);
  // The caption of the panel shown may have changed with it.
  frontPlatte_->ShowDesign(&frontPlatte_->ShownDesign());
  for (size_t i = 0; i < open_.size(); ++i)
    if (&open_[i]->Board() == macro.InnerBoard.get()) tabSet_->setTabText(int(i), macro.Designation);
}

void TForm1::BindMacro(TMakro& macro) {
  macro.OnDesignationChanged = [this](TMakro& m) { MacroCaptionChanged(m); };
}

void TForm1::ComponentAdded(TPlatine& board, TIOBauteil& component, int fileVersion, TReader& reader) {
  AddFrontElement(board, component, fileVersion, reader);
  if (component.IsMacroPin && board.OwnerMacro && board.OwnerMacro != readingMacro_) {
    std::vector<const TBTPin*> pins = MacroPinsByNumber(board);
    const auto* pin = static_cast<const TBTPin*>(&component);
    if (std::find(pins.begin(), pins.end(), pin) == pins.end()) pins.push_back(pin);
    SetMacroPins(*board.OwnerMacro, pins);
  }
}

namespace {

// A macro's board and the boards of the macros inside it, at any depth.
void CollectInnerBoards(const TMakro& macro, std::vector<const TPlatine*>& boards) {
  if (!macro.InnerBoard) return;
  boards.push_back(macro.InnerBoard.get());
  for (const auto& object : macro.InnerBoard->Objects)
    if (const auto* inner = dynamic_cast<const TMakro*>(object.get())) CollectInnerBoards(*inner, boards);
}

} // namespace

void TForm1::ComponentDeleted(TPlatine& board, TIOBauteil& component) {
  if (auto* macro = dynamic_cast<TMakro*>(&component)) {
    // Its tabs go first, nested macros' too, which takes their panels out of the window.
    std::vector<const TPlatine*> inner;
    CollectInnerBoards(*macro, inner);
    for (int i = int(open_.size()) - 1; i > 0; --i)
      if (std::find(inner.begin(), inner.end(), &open_[i]->Board()) != inner.end()) RemoveTab(i);
    RemoveMacroDesign(*macro);
  }
  RemoveFrontElement(component);
  // Only the board's delete operation: a board being destroyed takes its owner
  // macro along, so there is nothing to keep in step then.
  if (component.IsMacroPin && board.OwnerMacro && board.DeletingMacroPin) {
    // The remaining pins, numbered in list order as the board renumbers them.
    std::vector<const TBTPin*> pins;
    for (const auto& object : board.Objects)
      if (const auto* pin = dynamic_cast<const TBTPin*>(object.get()); pin && pin != &component)
        pins.push_back(pin);
    SetMacroPins(*board.OwnerMacro, pins);
  }
}

void TForm1::ReadMacroCallback(TPlatine& board, TMakro& macro, TReader& reader, int fileVersion) {
  {
    const QScopedValueRollback reading(readingMacro_, &macro);
    ReadMacroCircuit(board, macro, reader, fileVersion);
  }
  SetMacroPins(macro, MacroPinsByNumber(*macro.InnerBoard));
  BindMacro(macro);
}

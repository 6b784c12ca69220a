// The board's object list: adding and removing objects, pin stubs and numbering.
#include "core/platine.h"

#include "core/btpin.h"
#include "core/frontlink.h"
#include "core/makro.h"
#include "core/segment.h"
#include "core/text.h"

#include <QSet>
#include <algorithm>
#include <unordered_set>

TPlatine::TPlatine() = default;

TPlatine::~TPlatine() {
  // Set before Clear so that tearing down objects asks the view for no repaint.
  NoPaint = true;
  Clear();
}

int TPlatine::IndexOf(const TBauteil* object) const {
  for (int i = 0; i < Count(); ++i)
    if (Objects[i].get() == object) return i;
  return -1;
}

// The top board is 0, and a board inside one macro is 1.
int TPlatine::Depth() const {
  int depth = 0;
  for (const TPlatine* b = ParentBoard; b; b = b->ParentBoard)
    ++depth;
  return depth;
}

void TPlatine::Repaint(TBauteil& object) {
  if (!NoPaint && IsShown()) View->RepaintObject(object);
}

void TPlatine::RepaintLevels(TBauteil& object) {
  if (!NoPaint && IsShown()) View->RepaintLevels(object);
}

// Replaces any earlier inner board. Hooks and display flags are copied by value, so later changes
// on this board don't reach it.
TPlatine& TPlatine::MakeInnerBoard(TMakro& macro) {
  macro.InnerBoard = std::make_unique<TPlatine>();
  TPlatine& inner = *macro.InnerBoard;
  inner.ParentBoard = this;
  inner.OwnerMacro = &macro;
  inner.RootBoard = RootBoard;
  inner.OnChange = OnChange;
  inner.OnNeuesBauteil = OnNeuesBauteil;
  inner.OnWriteFPDaten = OnWriteFPDaten;
  inner.OnNeuesMakro = OnNeuesMakro;
  inner.OnEntferneBauteil = OnEntferneBauteil;
  inner.ShowLevels = ShowLevels;
  inner.ShowStates = ShowStates;
  return inner;
}

// The hooks call this board's ReadMacroData and WriteMacroData, whichever board later asks the
// macro to read or write.
void TPlatine::InstallMacroHooks(TMakro& macro) {
  macro.ReadHook = [this](TMakro& m, TReader& r, int version) { ReadMacroData(m, r, version); };
  macro.WriteHook = [this](TMakro& m, TWriter& w) { WriteMacroData(m, w); };
}

// Texts only get a repaint hook, and other non-components get nothing.
void TPlatine::InstallHandlers(TBauteil& object) {
  if (auto* text = dynamic_cast<TText*>(&object)) {
    text->OnNeuZeichnen = [this](TText& t) { Repaint(t); };
    return;
  }
  auto* component = dynamic_cast<TIOBauteil*>(&object);
  if (!component) return;
  // New pins get new stubs. A component edited with the selection has the
  // selection's wires detached first and tidied after; one whose pins change
  // while it isn't selected (a macro whose inner pins changed) is tidied alone,
  // and the selection is left as it is.
  component->OnPinsChanged = [this](TIOBauteil& c) {
    // The selected path removes the old stubs and makes new, selected ones before tidying.
    if (c.Selected) {
      RemovePinStubs(c);
      ConnectObject(c);
      TidySelectedWires();
    } else {
      RenewPinStubs(c);
    }
    Repaint(c);
  };
  component->OnPinsChanging = [this](TIOBauteil& c) {
    if (c.Selected) DetachSelectedWires();
  };
  component->OnNeuZeichnen = [this](TIOBauteil& c) { Repaint(c); };
  if (auto* macro = dynamic_cast<TMakro*>(component)) InstallMacroHooks(*macro);
  if (auto* pin = dynamic_cast<TBTPin*>(component)) {
    // On an inner board, renaming a macro pin relabels the owner macro's pin with the same number
    // through SetPinName's 1-based k.
    pin->OnNameChanged = [this](TBTPin& p) {
      Repaint(p);
      if (OwnerMacro) OwnerMacro->SetPinName(p.ComponentNumber, p.PinName);
    };
  }
}

// The number is assigned before the object joins the list, so it is one above the highest of its
// class, not counting itself.
void TPlatine::AddObject(std::unique_ptr<TBauteil> object) {
  InstallHandlers(*object);
  if (auto* component = dynamic_cast<TIOBauteil*>(object.get())) {
    ConnectObject(*component);
    TRunningNumbers(*this).Assign(*component);
  }
  Objects.push_back(std::move(object));
}

void TPlatine::DeleteObject(TBauteil* object) {
  const int index = IndexOf(object);
  // Objects not on this board are ignored.
  if (index < 0) return;
  auto* component = dynamic_cast<TIOBauteil*>(object);
  if (component) {
    if (OnEntferneBauteil) OnEntferneBauteil(*this, *component);
    // RemovePinStubs erases segments and shifts indices, so the index is looked up again below.
    RemovePinStubs(*component);
  } else if (auto* segment = dynamic_cast<TSegment*>(object); segment && segment->Owner) {
    // A stub dies with its pin only; forget the pin's link to it first.
    auto& pins = segment->IsInputStub ? segment->Owner->Inputs : segment->Owner->Outputs;
    if (segment->PinIndex >= 0 && segment->PinIndex < int(pins.size()))
      pins[segment->PinIndex].Stub = nullptr;
  }
  const auto it = Objects.begin() + IndexOf(object);
  // Owned keeps the object alive to the end of the call, so RenumberClass can still read its
  // class.
  const std::unique_ptr<TBauteil> owned = std::move(*it);
  Objects.erase(it);
  if (component) RenumberClass(*component);
}

// Macro pins go one by one with DeletingMacroPin set. Everything else is removed in a single pass,
// and each affected class is renumbered once afterwards.
void TPlatine::DeleteObjects(const std::vector<TBauteil*>& objects) {
  std::unordered_set<const TBauteil*> doomed;
  // The classes to renumber, each once its last object is gone.
  std::vector<const TIOBauteil*> renumbered;
  QSet<QByteArray> classes;
  for (TBauteil* object : objects) {
    auto* component = dynamic_cast<TIOBauteil*>(object);
    if (!component) {
      doomed.insert(object);
      continue;
    }
    // The owner macro takes its pins from those left on the board, one pin at a time.
    if (component->IsMacroPin) {
      DeletingMacroPin = true;
      DeleteObject(component);
      DeletingMacroPin = false;
      continue;
    }
    if (OnEntferneBauteil) OnEntferneBauteil(*this, *component);
    doomed.insert(component);
    const QByteArray name = NumberingClass(*component);
    if (!classes.contains(name)) {
      classes.insert(name);
      renumbered.push_back(component);
    }
  }
  std::vector<std::unique_ptr<TBauteil>> gone;
  size_t kept = 0;
  // In-place compaction keeps the order of surviving objects. Stubs whose owner is doomed go too.
  // Gone keeps removed objects alive until renumbering is done.
  for (size_t i = 0; i < Objects.size(); ++i) {
    const auto* s = dynamic_cast<const TSegment*>(Objects[i].get());
    if (doomed.contains(Objects[i].get()) || (s && s->Owner && doomed.contains(s->Owner))) {
      gone.push_back(std::move(Objects[i]));
    } else {
      if (kept != i) Objects[kept] = std::move(Objects[i]);
      ++kept;
    }
  }
  Objects.resize(kept);
  for (const TIOBauteil* component : renumbered)
    RenumberClass(*component);
}

// The removal hook hears of every component before any object is destroyed.
void TPlatine::Clear() {
  if (OnEntferneBauteil)
    for (auto& object : Objects)
      if (auto* component = dynamic_cast<TIOBauteil*>(object.get())) OnEntferneBauteil(*this, *component);
  Objects.clear();
}

void TPlatine::DeselectAll() {
  for (auto& object : Objects)
    object->Selected = false;
}

// The segment is owned by Objects; the returned pointer stays valid only while it is on the board.
TSegment* TPlatine::AddSegment(TPoint from, TPoint to) {
  auto segment = std::make_unique<TSegment>();
  segment->P1 = from;
  segment->P2 = to;
  segment->Normalize();
  TSegment* raw = segment.get();
  Objects.push_back(std::move(segment));
  return raw;
}

void TPlatine::ConnectObject(TIOBauteil& component) {
  // Owner, side and index let DeleteObject clear the pin's link when the stub is deleted alone.
  auto stubFor = [&](TPinRec& pin, bool isInput, int index) {
    TSegment* stub = AddSegment({pin.X, pin.Y}, {pin.X, pin.Y});
    stub->Owner = &component;
    stub->IsInputStub = isInput;
    stub->Selected = true;
    stub->PinIndex = index;
    pin.Stub = stub;
  };
  for (int i = 0; i < component.InputCount; ++i)
    stubFor(component.Inputs[i], true, i);
  for (int j = 0; j < component.OutputCount; ++j)
    stubFor(component.Outputs[j], false, j);
}

// Pin links are cleared first, then every segment owned by the component is erased.
void TPlatine::RemovePinStubs(TIOBauteil& component) {
  for (TPinRec& pin : component.Inputs)
    pin.Stub = nullptr;
  for (TPinRec& pin : component.Outputs)
    pin.Stub = nullptr;
  std::erase_if(Objects, [&](const std::unique_ptr<TBauteil>& o) {
    const auto* s = dynamic_cast<const TSegment*>(o.get());
    return s && s->Owner == &component;
  });
}

// Uppercasing makes numbering ignore case, as the qstricmp in RenumberClass does.
QByteArray NumberingClass(const TIOBauteil& component) { return QByteArray(component.ClassName()).toUpper(); }

// For example, two TAND objects numbered 1 and 3 make the next Assign give 4.
TRunningNumbers::TRunningNumbers(const TPlatine& board) {
  for (const auto& object : board.Objects)
    if (const auto* component = dynamic_cast<const TIOBauteil*>(object.get())) {
      int32_t& highest = highest_[NumberingClass(*component)];
      highest = std::max(highest, component->ComponentNumber);
    }
}

void TRunningNumbers::Assign(TIOBauteil& component) {
  component.ComponentNumber = ++highest_[NumberingClass(component)];
}

// Numbers every other object of the class 1, 2, … in board order, skipping the given one, and
// updates its captions. For example, deleting AND 2 of 1, 2, 3 turns 3 into 2.
void TPlatine::RenumberClass(const TIOBauteil& component) {
  int32_t number = 0;
  for (const auto& object : Objects) {
    auto* other = dynamic_cast<TIOBauteil*>(object.get());
    if (!other || other == &component || qstricmp(other->ClassName(), component.ClassName()) != 0) continue;
    other->ComponentNumber = ++number;
    Repaint(*other);
    if (auto* window = dynamic_cast<TNumberedWindowOwner*>(other)) window->SetWindowCaption();
    if (auto* macro = dynamic_cast<TMakro*>(other); macro && macro->MacroDesign)
      macro->MacroDesign->SetCaption(macro->DesignCaption());
    if (other->Element) other->Element->SetCaption(other->DesignatorPrefix + QString::number(number));
  }
}

// The first macro pin whose ComponentNumber matches, or null.
TBTPin* TPlatine::FindMacroPin(int number) const {
  for (const auto& object : Objects)
    if (auto* pin = dynamic_cast<TBTPin*>(object.get()); pin && pin->ComponentNumber == number) return pin;
  return nullptr;
}

// Empty when no pin has that number.
QString TPlatine::GetMacroPinName(int number) const {
  const TBTPin* pin = FindMacroPin(number);
  return pin ? pin->PinName : QString();
}

int TPlatine::CountMacroPins() const {
  return int(std::count_if(Objects.begin(), Objects.end(),
                           [](const auto& o) { return dynamic_cast<const TBTPin*>(o.get()) != nullptr; }));
}

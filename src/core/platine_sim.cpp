// Preparing a run (capability lists, net numbering across macro levels, value
// cells), the simulation step, the tick, the live level display and the stop.
#include "core/platine.h"

#include "core/btpin.h"
#include "core/frontlink.h"
#include "core/makro.h"
#include "core/segment.h"
#include "core/sprachen.h"

#include <unordered_map>

namespace {

uint64_t PointKey(TPoint p) { return uint64_t(uint32_t(p.x)) << 32 | uint32_t(p.y); }

void Progress(const QString& text, int position = -1) {
  TProgressWindow* progress = CoreHooks().Progress;
  if (!progress) return;
  if (!text.isNull()) progress->SetText(text);
  if (position >= 0) progress->SetPosition(position);
  if (CoreHooks().ProcessMessages) CoreHooks().ProcessMessages();
}

} // namespace

// Numbers the nets of a whole circuit and wires the value cells. Work lists
// instead of recursion per wire, and an index of end points per board, keep
// large boards fast and the stack flat.
class TNetBuilder {
public:
  void Run(TPlatine& root) {
    Index(root);
    int32_t counter = 0;
    NumberNets(root, counter);
    Collect(root);
    Prepare(root);
    LinkOutputs();
  }

private:
  struct Item {
    TPlatine* board;
    TSegment* segment;
  };

  void Index(TPlatine& board) {
    auto& ends = ends_[&board];
    for (TSegment* s : board.SegmentList) {
      ends[PointKey(s->P1)].push_back(s);
      if (!(s->P2 == s->P1)) ends[PointKey(s->P2)].push_back(s);
    }
    for (TMakro* m : board.MacroList)
      if (m->InnerBoard) Index(*m->InnerBoard);
  }

  void NumberNets(TPlatine& board, int32_t& counter) {
    for (TSegment* s : board.SegmentList)
      if (s->Net == 0) Flood(board, s, ++counter);
    for (TMakro* m : board.MacroList)
      if (m->InnerBoard) {
        Progress(m->Designation);
        NumberNets(*m->InnerBoard, counter);
      }
  }

  void Flood(TPlatine& board, TSegment* start, int32_t net) {
    std::vector<Item> work{{&board, start}};
    while (!work.empty()) {
      const Item item = work.back();
      work.pop_back();
      TSegment* s = item.segment;
      if (s->Net != 0) continue;
      s->Net = net;
      auto& ends = ends_[item.board];
      for (TPoint p : {s->P1, s->P2})
        if (auto it = ends.find(PointKey(p)); it != ends.end())
          for (TSegment* other : it->second)
            if (other->Net == 0) work.push_back({item.board, other});
      if (!s->Owner) continue;
      // Into a macro: outer pin -> the inner macro pin of the same number.
      if (auto* macro = dynamic_cast<TMakro*>(s->Owner); macro && macro->InnerBoard) {
        const int number = s->IsInputStub ? s->PinIndex + 1 : macro->InputCount + s->PinIndex + 1;
        TBTPin* pin = macro->InnerBoard->FindMacroPin(number);
        if (pin && pin->InputCount > 0 && pin->Inputs[0].Stub && pin->Inputs[0].Stub->Net == 0)
          work.push_back({macro->InnerBoard.get(), pin->Inputs[0].Stub});
      }
      // Out of a macro: inner macro pin -> the outer pin of the same number.
      TMakro* owner = item.board->OwnerMacro;
      if (owner && s->Owner->IsMacroPin && item.board->ParentBoard) {
        const int k = s->Owner->ComponentNumber;
        TPinRec* outer = nullptr;
        if (k >= 1 && k <= owner->InputCount)
          outer = &owner->Inputs[k - 1];
        else if (k > owner->InputCount && k - owner->InputCount - 1 < owner->OutputCount)
          outer = &owner->Outputs[k - owner->InputCount - 1];
        if (outer && outer->Stub && outer->Stub->Net == 0)
          work.push_back({item.board->ParentBoard, outer->Stub});
      }
    }
  }

  // Depth first over the whole circuit: the first output on each net drives it.
  void Collect(TPlatine& board) {
    for (auto& object : board.Objects) {
      if (auto* macro = dynamic_cast<TMakro*>(object.get())) {
        if (macro->InnerBoard) Collect(*macro->InnerBoard);
        continue;
      }
      auto* c = dynamic_cast<TIOBauteil*>(object.get());
      if (!c || !c->IsComponent || c->IsMacroPin) continue;
      for (int j = 0; j < c->OutputCount; ++j) {
        TPinRec& pin = c->Outputs[j];
        if (!pin.Stub) continue;
        cells_.try_emplace(pin.Stub->Net, pin.Cell);
        nets_[pin.Stub->Net].push_back(&pin);
        outputs_.push_back(&pin);
      }
    }
  }

  Extended* CellOf(const TPinRec& pin) const {
    if (!pin.Stub) return nullptr;
    const auto it = cells_.find(pin.Stub->Net);
    return it == cells_.end() ? nullptr : it->second;
  }

  void Prepare(TPlatine& board) {
    Progress(Tr("Schaltung vorbereiten... ", "Preparing... ") + board.BoardCaption());
    for (TIOBauteil* c : board.CalcList) {
      if (auto* macro = dynamic_cast<TMakro*>(c)) {
        for (int i = 0; i < macro->InputCount; ++i)
          macro->MacroInputCells[i] = CellOf(macro->Inputs[i]);
        for (int j = 0; j < macro->OutputCount; ++j)
          macro->MacroOutputCells[j] = CellOf(macro->Outputs[j]);
      } else if (!c->IsMacroPin) {
        for (int i = 0; i < c->InputCount; ++i)
          c->InputCells[i] = CellOf(c->Inputs[i]);
      }
    }
    const int count = int(board.SegmentList.size());
    for (int k = 0; k < count; ++k) {
      TSegment* s = board.SegmentList[k];
      const auto it = cells_.find(s->Net);
      s->NetCell = it == cells_.end() ? nullptr : it->second;
      if (k % 256 == 0) Progress(QString(), int(Round(Extended(k) / count * 100)));
    }
    for (TMakro* m : board.MacroList)
      if (m->InnerBoard) Prepare(*m->InnerBoard);
  }

  void LinkOutputs() {
    for (TPinRec* pin : outputs_)
      pin->NetOutputs = nets_[pin->Stub->Net];
  }

  std::unordered_map<TPlatine*, std::unordered_map<uint64_t, std::vector<TSegment*>>> ends_;
  std::unordered_map<int32_t, Extended*> cells_;
  std::unordered_map<int32_t, std::vector<TPinRec*>> nets_;
  std::vector<TPinRec*> outputs_;
};

void TPlatine::BuildSimLists() {
  CalcList.clear();
  TickList.clear();
  MacroList.clear();
  SegmentList.clear();
  for (auto& object : Objects) {
    TBauteil* o = object.get();
    if (o->HasDevice)
      if (auto* owner = dynamic_cast<TDeviceOwner*>(o))
        owner->SetStepCallback([root = RootBoard] { root->SimulationStep(); });
    if (o->IsComponent) CalcList.push_back(static_cast<TIOBauteil*>(o));
    if (o->WantsTick) TickList.push_back(o);
    if (o->IsMacro && static_cast<TMakro*>(o)->InnerBoard) {
      auto* macro = static_cast<TMakro*>(o);
      MacroList.push_back(macro);
      macro->MacroInputCells.assign(macro->InputCount, nullptr);
      macro->MacroOutputCells.assign(macro->OutputCount, nullptr);
    }
    if (auto* s = dynamic_cast<TSegment*>(o)) {
      s->Net = 0;
      s->NetCell = nullptr;
      SegmentList.push_back(s);
    }
    o->ShowLevels = RootBoard->ShowLevels;
    o->LinesDirty = false;
  }
  for (auto& object : Objects)
    if (object->HasDevice)
      if (auto* owner = dynamic_cast<TDeviceOwner*>(object.get())) owner->RefreshDevices();
  for (TMakro* m : MacroList)
    if (m->InnerBoard) m->InnerBoard->BuildSimLists();
}

void TPlatine::ClearNetLinks() {
  for (auto& object : Objects) {
    if (auto* c = dynamic_cast<TIOBauteil*>(object.get())) c->ClearNetLinks();
    if (auto* s = dynamic_cast<TSegment*>(object.get())) s->NetCell = nullptr;
    if (auto* m = dynamic_cast<TMakro*>(object.get())) {
      std::fill(m->MacroInputCells.begin(), m->MacroInputCells.end(), nullptr);
      std::fill(m->MacroOutputCells.begin(), m->MacroOutputCells.end(), nullptr);
      if (m->InnerBoard) m->InnerBoard->ClearNetLinks();
    }
  }
}

void TPlatine::StartSimulation() {
  if (preparing_) return; // a start requested while the progress window lets events through
  preparing_ = true;
  struct Done {
    TPlatine* board;
    ~Done() {
      board->preparing_ = false;
      if (CoreHooks().Progress) CoreHooks().Progress->Close();
    }
  } done{this};
  if (TProgressWindow* progress = CoreHooks().Progress) {
    progress->SetPosition(0);
    progress->SetText(QStringLiteral("Start..."));
    progress->Show();
  }
  DeselectAll();
  stepsRefreshed_ = false;
  BuildSimLists();
  ClearNetLinks();
  TNetBuilder().Run(*this);
  ResetComponents();
}

void TPlatine::SimulationStep() {
  TPlatine* root = RootBoard;
  if (root == this) {
    ++StepCounter;
    refreshDue_ = RefreshDue();
    stepsRefreshed_ = stepsRefreshed_ || refreshDue_;
  }
  // Components lie all over the heap: their objects and pin tables are fetched a few ahead.
  const size_t count = CalcList.size();
  TIOBauteil* const* list = CalcList.data();
  for (size_t k = 0; k < count; ++k) {
    if (k + 8 < count) __builtin_prefetch(list[k + 8]);
    if (k + 4 < count) {
      const TIOBauteil* next = list[k + 4];
      __builtin_prefetch(next->InputCells.data());
      __builtin_prefetch(next->Outputs.data());
    }
    list[k]->Calculate();
  }
  for (TMakro* m : MacroList)
    m->InnerBoard->SimulationStep();
  if (root->refreshDue_ && IsShown()) {
    if (root->ShowLevels) RefreshNets();
    if (root->ShowStates) RefreshComponents();
  }
}

// StepCounter is a multiple of (StepRate div 57), with a known rate above 60.
// The remainder is counted along instead of divided out on every step; it is
// worked out afresh whenever the counter or the rate was set from outside.
bool TPlatine::RefreshDue() {
  if (StepRate <= 60) return false;
  if (StepRate != phaseRate_ || StepCounter != phaseCounter_ + 1) {
    phaseRate_ = StepRate;
    refreshEvery_ = StepRate / 57;
    phase_ = StepCounter % refreshEvery_;
  } else if (++phase_ == refreshEvery_) {
    phase_ = 0;
  }
  phaseCounter_ = StepCounter;
  return phase_ == 0;
}

void TPlatine::TimerTick() {
  for (TBauteil* o : TickList)
    o->Tick();
  for (TMakro* m : MacroList)
    m->InnerBoard->TimerTick();
  // Once the rate is known the steps refresh at the display's pace; the tick
  // refreshes only where they have not since the last tick (a slowed run).
  const bool stepsRefreshed = RootBoard->stepsRefreshed_;
  if (RootBoard == this) stepsRefreshed_ = false;
  if (stepsRefreshed || !IsShown()) return;
  if (RootBoard->ShowLevels) RefreshNets();
  if (RootBoard->ShowStates) RefreshComponents();
}

// Notes the level of every net; the components at a pin whose net changed level
// are to be redrawn, and with `repaintWires` the wires too.
void TPlatine::NoteLevelChanges(bool repaintWires) {
  for (TSegment* s : SegmentList) {
    const bool level = !s->NetCell || *s->NetCell >= LogicThreshold;
    if (level == s->ShownLevel) continue;
    s->ShownLevel = level;
    if (repaintWires) RepaintLevels(*s);
    if (s->Owner) s->Owner->LinesDirty = s->Owner->StatesDirty = true;
  }
}

void TPlatine::RefreshNets() {
  NoteLevelChanges(true);
  if (View) View->Update();
  for (TIOBauteil* c : CalcList)
    if (c->LinesDirty) {
      RepaintLevels(*c);
      c->LinesDirty = false;
    }
}

// Only components whose nets changed level repaint their state marks.
void TPlatine::RefreshComponents() {
  // Without the level display nothing else notes which nets changed.
  if (!RootBoard->ShowLevels) NoteLevelChanges(false);
  for (TIOBauteil* c : CalcList)
    if (c->StatesDirty) {
      RepaintLevels(*c);
      c->StatesDirty = false;
    }
}

void TPlatine::StopSimulation() {
  for (auto& object : Objects)
    if (object->IsComponent) static_cast<TIOBauteil*>(object.get())->SimStop();
  for (TMakro* m : MacroList)
    m->InnerBoard->StopSimulation();
  if (RootBoard == this) ClearNetLinks();
}

void TPlatine::ResetComponents() {
  for (auto& object : Objects)
    if (object->IsComponent) static_cast<TIOBauteil*>(object.get())->Reset();
  for (TMakro* m : MacroList)
    m->InnerBoard->ResetComponents();
}

void TPlatine::SetShowLevels(bool on) {
  ShowLevels = on;
  for (auto& object : Objects) {
    object->LinesDirty = false;
    object->ShowLevels = on;
    Repaint(*object);
    if (auto* m = dynamic_cast<TMakro*>(object.get()); m && m->InnerBoard) m->InnerBoard->SetShowLevels(on);
  }
}

void TPlatine::SetDisplayFlag(bool on) {
  ShowStates = on;
  for (auto& object : Objects) {
    object->StatesDirty = false;
    object->ShowStates = on;
    Repaint(*object);
    if (auto* m = dynamic_cast<TMakro*>(object.get()); m && m->InnerBoard) m->InnerBoard->SetDisplayFlag(on);
  }
}

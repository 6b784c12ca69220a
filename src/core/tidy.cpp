// Wire tidying: keeps a board's wires canonical, so that nets join only where
// end points are equal. Collinear pieces meeting without a branch are merged,
// a piece is split where another ends on it, junctions of three or more ends
// get a dot and a pin is marked connected when a wire ends on its stub. The
// rules work on the small list of pieces around an edit (the board's TidyList).
#include "core/iobauteil.h"
#include "core/platine.h"
#include "core/segment.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace {

bool HasEnd(const TSegment& s, TPoint p) { return s.P1 == p || s.P2 == p; }

// A stub moves with its component only: one left selected after its component
// was deselected stays where it is, like everything unselected.
bool Moves(const TSegment& s) { return s.Selected && (!s.Owner || s.Owner->Selected); }

bool Touches(const TSegment& a, const TSegment& b) {
  return HasEnd(b, a.P1) || HasEnd(b, a.P2) || a.ContainsPoint(b.P1) || a.ContainsPoint(b.P2) ||
         b.ContainsPoint(a.P1) || b.ContainsPoint(a.P2);
}

TPinRec& PinOf(const TSegment& stub) {
  return (stub.IsInputStub ? stub.Owner->Inputs : stub.Owner->Outputs)[stub.PinIndex];
}

uint64_t Key(TPoint p) { return uint64_t(uint32_t(p.x)) << 32 | uint32_t(p.y); }

} // namespace

// The steps of tidying, over the board's TidyList.
class TWireTidy {
public:
  explicit TWireTidy(TPlatine& board) : board_(board), list_(board.TidyList) {}

  void CollectTouching(const TSegment& s) {
    for (const auto& object : board_.Objects) {
      auto* other = dynamic_cast<TSegment*>(object.get());
      if (other && other != &s && !Moves(*other) && Touches(s, *other)) AddToTidyList(other);
    }
  }

  void AddToTidyList(TSegment* s) {
    if (std::find(list_.begin(), list_.end(), s) == list_.end()) list_.push_back(s);
  }

  void ClearTidyList() { list_.clear(); }

  void MergeAll() {
    for (bool again = true; again;) {
      again = false;
      for (size_t i = 0; i + 1 < list_.size() && !again; ++i)
        for (size_t j = i + 1; j < list_.size(); ++j) {
          if (Moves(*list_[i]) && Moves(*list_[j])) continue;
          if (!CanMerge(*list_[i], *list_[j])) continue;
          TSegment* gone = list_[j];
          list_.erase(list_.begin() + j);
          MergeInto(*list_[i], *gone);
          again = true;
          break;
        }
    }
  }

  void SplitAll() {
    for (bool again = true; again;) {
      again = false;
      for (size_t i = 0; i + 1 < list_.size() && !again; ++i)
        for (size_t j = i + 1; j < list_.size() && !again; ++j) {
          // Splits append to the list, so take the pieces by pointer.
          TSegment* a = list_[i];
          TSegment* b = list_[j];
          if (Moves(*a) && Moves(*b)) continue;
          auto split = [&again, this](TSegment& s, TPoint p) {
            if (!s.ContainsPoint(p)) return;
            SplitAt(s, p);
            again = true;
          };
          split(*a, b->P1);
          split(*a, b->P2); // a may be shorter now
          for (const TPoint end : {a->P1, a->P2})
            split(*b, end);
        }
    }
  }

  // Splits every piece of the list wherever an end of another lies inside it, in
  // one pass by an index of the end points: a whole board read from a file may
  // hold junctions that no edit has split.
  void SplitAtEveryEnd() {
    std::unordered_map<int32_t, std::vector<int32_t>> ysAtX, xsAtY;
    for (const TSegment* s : list_)
      for (const TPoint p : {s->P1, s->P2}) {
        ysAtX[p.x].push_back(p.y);
        xsAtY[p.y].push_back(p.x);
      }
    for (auto* index : {&ysAtX, &xsAtY})
      for (auto& [line, along] : *index) {
        std::sort(along.begin(), along.end());
        along.erase(std::unique(along.begin(), along.end()), along.end());
      }
    const size_t count = list_.size(); // the pieces split off have no end inside them
    for (size_t i = 0; i < count; ++i) {
      TSegment& s = *list_[i];
      const bool vertical = s.IsVertical();
      if (!vertical && s.P1.y != s.P2.y) continue;
      const std::vector<int32_t>& along = vertical ? ysAtX[s.P1.x] : xsAtY[s.P1.y];
      const int32_t from = vertical ? s.P1.y : s.P1.x, to = vertical ? s.P2.y : s.P2.x;
      const auto first = std::upper_bound(along.begin(), along.end(), from);
      // From the far end back, so that s keeps its start and each rest is one span.
      for (auto it = std::lower_bound(first, along.end(), to); it != first;) {
        --it;
        SplitAt(s, vertical ? TPoint{s.P1.x, *it} : TPoint{*it, s.P1.y});
      }
    }
  }

  void UpdateJunctionDots() {
    const auto counts = EndCounts();
    auto update = [&](bool& dot, TPoint p) {
      const int n = counts.at(Key(p));
      const bool before = dot;
      if (n > 2) dot = true;
      if (n == 2) dot = false;
      return dot != before;
    };
    for (TSegment* s : list_) {
      const bool first = update(s->DotAtP1, s->P1);
      const bool second = update(s->DotAtP2, s->P2);
      if (first || second) board_.Repaint(*s);
    }
  }

  void MarkConnectedPins() { SetPinMarks(true); }
  void UnmarkLoosePins() { SetPinMarks(false); }

private:
  // How many pieces of the list end at each point; a piece with both ends there counts once.
  std::unordered_map<uint64_t, int> EndCounts() const {
    std::unordered_map<uint64_t, int> counts;
    for (const TSegment* s : list_) {
      ++counts[Key(s->P1)];
      if (!(s->P2 == s->P1)) ++counts[Key(s->P2)];
    }
    return counts;
  }

  int EndCount(TPoint p) const {
    return int(std::count_if(list_.begin(), list_.end(), [p](const TSegment* s) { return HasEnd(*s, p); }));
  }

  // Marks the pins that a wire reaches (connect) or unmarks those it no longer reaches.
  void SetPinMarks(bool connect) {
    const auto counts = EndCounts();
    for (TSegment* s : list_) {
      if (!s->IsStub()) continue;
      const bool reached = counts.at(Key(s->P1)) > 1;
      TPinRec& pin = PinOf(*s);
      if (reached != connect || pin.Connected == connect) continue;
      pin.Connected = connect;
      board_.Repaint(*s->Owner);
    }
  }

  bool CanMerge(const TSegment& a, const TSegment& b) const {
    if (a.IsVertical() != b.IsVertical() || a.IsStub() || b.IsStub()) return false;
    auto joins = [this](bool meets, TPoint p) { return meets && EndCount(p) < 3; };
    return joins(a.P1 == b.P2, a.P1) || joins(a.P2 == b.P1, a.P2) || joins(a.P1 == b.P1, a.P1) ||
           joins(a.P2 == b.P2, a.P2) || joins(a.ContainsPoint(b.P1), b.P1) ||
           joins(a.ContainsPoint(b.P2), b.P2) || joins(b.ContainsPoint(a.P1), a.P1) ||
           joins(b.ContainsPoint(a.P2), a.P2);
  }

  // Extends a over b and deletes b. An end that a takes over from b keeps b's dot.
  void MergeInto(TSegment& a, TSegment& b) {
    const bool vertical = a.IsVertical();
    auto before = [vertical](TPoint p, TPoint q) { return vertical ? p.y < q.y : p.x < q.x; };
    if (before(b.P1, a.P1)) {
      a.P1 = b.P1;
      a.DotAtP1 = b.DotAtP1;
    }
    if (before(a.P2, b.P2)) {
      a.P2 = b.P2;
      a.DotAtP2 = b.DotAtP2;
    }
    board_.DeleteObject(&b);
    board_.Repaint(a);
  }

  // Shortens s to end at p and adds the rest as a new piece, which keeps the
  // dot of the far end and belongs to the selection when s does.
  void SplitAt(TSegment& s, TPoint p) {
    const TPoint end = s.P2;
    if (s.IsVertical())
      s.P2.y = p.y;
    else
      s.P2.x = p.x;
    TSegment* rest = board_.AddSegment(p, end);
    rest->DotAtP2 = s.DotAtP2;
    rest->Selected = s.Selected;
    list_.push_back(rest);
    board_.Repaint(s);
    board_.Repaint(*rest);
  }

  TPlatine& board_;
  std::vector<TSegment*>& list_;
};

TPoint TPlatine::AxisSnap(TPoint from, TPoint to) {
  if (std::abs(from.x - to.x) <= std::abs(from.y - to.y))
    to.x = from.x;
  else
    to.y = from.y;
  return to;
}

void TPlatine::AddWire(TPoint from, TPoint to) {
  // A click on the anchor again would leave an invisible piece and a false dot.
  if (from == to) return;
  TSegment* piece = AddSegment(from, to);
  Repaint(*piece);
  TWireTidy tidy(*this);
  tidy.CollectTouching(*piece);
  tidy.AddToTidyList(piece);
  tidy.MergeAll();
  tidy.SplitAll();
  tidy.UpdateJunctionDots();
  tidy.MarkConnectedPins();
  tidy.ClearTidyList();
}

void TPlatine::DetachSelectedWires() {
  TWireTidy tidy(*this);
  for (const auto& object : Objects) {
    auto* s = dynamic_cast<TSegment*>(object.get());
    if (!s || !Moves(*s)) continue;
    tidy.CollectTouching(*s);
    if (s->DotAtP1 || s->DotAtP2) Repaint(*s);
    s->DotAtP1 = s->DotAtP2 = false;
    if (s->IsStub() && PinOf(*s).Connected) {
      PinOf(*s).Connected = false;
      Repaint(*s->Owner);
    }
  }
  tidy.UpdateJunctionDots();
  tidy.MergeAll();
  tidy.UnmarkLoosePins();
  tidy.ClearTidyList();
}

void TPlatine::TidySelectedWires() {
  TWireTidy tidy(*this);
  std::vector<TSegment*> moved;
  for (const auto& object : Objects)
    if (auto* s = dynamic_cast<TSegment*>(object.get()); s && Moves(*s)) moved.push_back(s);
  for (TSegment* s : moved) {
    tidy.CollectTouching(*s);
    tidy.AddToTidyList(s);
  }
  tidy.MergeAll();
  tidy.SplitAll();
  tidy.UpdateJunctionDots();
  tidy.MarkConnectedPins();
  tidy.ClearTidyList();
}

void TPlatine::RenewPinStubs(TIOBauteil& component) {
  TWireTidy tidy(*this);
  // Every piece at a stub, selected or not: nothing moves here.
  auto collectAround = [&](const TSegment& stub) {
    for (const auto& object : Objects)
      if (auto* s = dynamic_cast<TSegment*>(object.get()); s && s->Owner != &component && Touches(stub, *s))
        tidy.AddToTidyList(s);
  };
  for (const auto& object : Objects)
    if (auto* s = dynamic_cast<TSegment*>(object.get()); s && s->Owner == &component) collectAround(*s);
  RemovePinStubs(component);
  ConnectObject(component);
  for (auto* pins : {&component.Inputs, &component.Outputs})
    for (TPinRec& pin : *pins) {
      collectAround(*pin.Stub);
      tidy.AddToTidyList(pin.Stub);
    }
  tidy.MergeAll();
  tidy.SplitAll();
  tidy.UpdateJunctionDots();
  tidy.UnmarkLoosePins();
  tidy.MarkConnectedPins();
  tidy.ClearTidyList();
}

void TPlatine::TidyWires() {
  TidyList.clear();
  for (const auto& object : Objects)
    if (auto* s = dynamic_cast<TSegment*>(object.get())) TidyList.push_back(s);
  TWireTidy tidy(*this);
  tidy.SplitAtEveryEnd();
  tidy.UpdateJunctionDots();
  tidy.MarkConnectedPins();
  tidy.ClearTidyList();
}

// Wire tidying: keeps a board's wires canonical, so that nets join only where
// end points are equal. Collinear pieces meeting without a branch are merged,
// a piece is split where another ends on it, junctions of three or more ends
// get a dot and a pin is marked connected when a wire ends on its stub. The
// rules work on the small list of pieces around an edit (the board's TidyList).
#include "core/iobauteil.h"
#include "core/platine.h"
#include "core/segment.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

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

// The vertical line x = c or the horizontal line y = c.
uint64_t Line(bool vertical, int32_t c) { return uint64_t(vertical) << 32 | uint32_t(c); }

// Where pieces touch: their ends by point and along the lines through them,
// and the pieces by the line that their inside lies on, as ContainsPoint sees
// it. Pieces are known by numbers the caller gives; a piece that changes is
// added again, and what it left behind is for the caller to check.
class TTouchIndex {
public:
  void Add(int32_t id, const TSegment& s) {
    AddEnd(id, s.P1);
    if (!(s.P2 == s.P1)) AddEnd(id, s.P2);
    if (Along(s, s.P1) < Along(s, s.P2)) insides_[InsideLine(s)].push_back(id);
  }
  void AddEnd(int32_t id, TPoint p) {
    ends_[Key(p)].push_back(id);
    along_[Line(true, p.x)].insert({p.y, id});
    along_[Line(false, p.y)].insert({p.x, id});
  }
  // The pieces with an end at p.
  template <class F> void EndingAt(TPoint p, F&& f) const {
    if (const auto it = ends_.find(Key(p)); it != ends_.end())
      for (const int32_t id : it->second)
        f(id);
  }
  // The pieces with an end strictly inside s.
  template <class F> void EndsInside(const TSegment& s, F&& f) const {
    const auto it = along_.find(InsideLine(s));
    if (it == along_.end() || Along(s, s.P1) >= Along(s, s.P2)) return;
    for (auto e = it->second.upper_bound({Along(s, s.P1), INT32_MAX});
         e != it->second.end() && e->first < Along(s, s.P2); ++e)
      f(e->second);
  }
  // The pieces whose inside lies on a line through p: those that may hold it.
  template <class F> void Around(TPoint p, F&& f) const {
    for (const uint64_t line : {Line(true, p.x), Line(false, p.y)})
      if (const auto it = insides_.find(line); it != insides_.end())
        for (const int32_t id : it->second)
          f(id);
  }
  // The pieces that share an end with s or end inside it: each pair that
  // touches is met from one side at least.
  template <class F> void Meeting(const TSegment& s, F&& f) const {
    EndingAt(s.P1, f);
    if (!(s.P2 == s.P1)) EndingAt(s.P2, f);
    EndsInside(s, f);
  }
  // Every piece that may touch s.
  template <class F> void Touching(const TSegment& s, F&& f) const {
    Meeting(s, f);
    Around(s.P1, f);
    if (!(s.P2 == s.P1)) Around(s.P2, f);
  }

private:
  // ContainsPoint takes a piece that is not vertical along x at the height of P1.
  static uint64_t InsideLine(const TSegment& s) {
    return Line(s.IsVertical(), s.IsVertical() ? s.P1.x : s.P1.y);
  }
  static int32_t Along(const TSegment& s, TPoint p) { return s.IsVertical() ? p.y : p.x; }

  std::unordered_map<uint64_t, std::vector<int32_t>> ends_;
  std::unordered_map<uint64_t, std::set<std::pair<int32_t, int32_t>>> along_;
  std::unordered_map<uint64_t, std::vector<int32_t>> insides_;
};

// The pairs of the tidy list that a rule may change, in the order in which a
// pass over all pairs from the start of the list meets them.
using TPairs = std::set<std::pair<int32_t, int32_t>>;

void Note(TPairs& pairs, int32_t i, int32_t j) {
  if (i != j) pairs.insert({std::min(i, j), std::max(i, j)});
}

} // namespace

// The steps of tidying, over the board's TidyList. The rules are told pair by
// pair, from the start of the list again after every merge or split; the steps
// find the pairs through an index of where pieces touch, and take them in the
// same order, so the result is the same however large the board.
class TWireTidy {
public:
  explicit TWireTidy(TPlatine& board) : board_(board), list_(board.TidyList) {
    listed_.insert(list_.begin(), list_.end());
  }

  // Collecting ends before the list is worked on: the index is of the board
  // as it stood at the first segment collected.
  void CollectTouching(const TSegment& s) {
    if (!still_) IndexStill();
    std::vector<int32_t> found;
    still_->Touching(s, [&found](int32_t id) { found.push_back(id); });
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (const int32_t id : found)
      if (stillSegments_[id] != &s && Touches(s, *stillSegments_[id])) AddToTidyList(stillSegments_[id]);
  }

  void AddToTidyList(TSegment* s) {
    if (listed_.insert(s).second) list_.push_back(s);
  }

  void ClearTidyList() {
    list_.clear();
    listed_.clear();
  }

  // Merges the first pair that may merge, and again, until none may.
  void MergeAll() {
    const auto n = int32_t(list_.size());
    TTouchIndex index;
    for (int32_t i = 0; i < n; ++i)
      index.Add(i, *list_[i]);
    auto counts = EndCounts();
    std::vector<bool> gone(size_t(n), false);
    TPairs pairs;
    // The pairs of piece i that may merge: with every piece it touches, or
    // with those it meets when each piece is looked at in turn.
    auto consider = [&](int32_t i, bool touching) {
      if (list_[i]->IsStub()) return; // stubs never merge
      auto note = [&](int32_t j) {
        if (i != j && !gone[size_t(j)] && MayMerge(*list_[i], *list_[j], counts)) Note(pairs, i, j);
      };
      if (touching)
        index.Touching(*list_[i], note);
      else
        index.Meeting(*list_[i], note);
    };
    for (int32_t i = 0; i < n; ++i)
      consider(i, false);
    std::vector<TBauteil*> merged;
    while (!pairs.empty()) {
      const auto [i, j] = *pairs.begin();
      pairs.erase(pairs.begin());
      TSegment& a = *list_[i];
      TSegment& b = *list_[j];
      if (gone[size_t(i)] || gone[size_t(j)] || !MayMerge(a, b, counts)) continue;
      // Counts change at the ends of both: a pair meeting there may merge now.
      const TPoint changed[] = {a.P1, a.P2, b.P1, b.P2};
      for (const TSegment* s : {&a, &b})
        CountEnds(counts, *s, -1);
      MergeInto(a, b);
      gone[size_t(j)] = true;
      merged.push_back(&b);
      CountEnds(counts, a, +1);
      index.Add(i, a);
      consider(i, true);
      for (const TPoint p : changed)
        index.EndingAt(p, [&](int32_t k) {
          if (!gone[size_t(k)] && HasEnd(*list_[k], p)) consider(k, true);
        });
    }
    size_t kept = 0;
    for (int32_t k = 0; k < n; ++k)
      if (!gone[size_t(k)]) list_[kept++] = list_[k];
    list_.resize(kept);
    if (!merged.empty()) board_.DeleteObjects(merged);
  }

  // Splits the first pair that may split, and again, until none may. Pieces
  // split off join the end of the list.
  void SplitAll() {
    TTouchIndex index;
    for (size_t i = 0; i < list_.size(); ++i)
      index.Add(int32_t(i), *list_[i]);
    TPairs pairs;
    auto consider = [&](int32_t i, int32_t j) {
      if (MaySplit(*list_[i], *list_[j])) Note(pairs, i, j);
    };
    for (size_t i = 0; i < list_.size(); ++i)
      index.EndsInside(*list_[i], [&](int32_t j) { consider(int32_t(i), j); });
    while (!pairs.empty()) {
      const auto [i, j] = *pairs.begin();
      pairs.erase(pairs.begin());
      TSegment& a = *list_[i];
      TSegment& b = *list_[j];
      if (!MaySplit(a, b)) continue;
      const auto before = int32_t(list_.size());
      SplitPair(a, b);
      // What changed: both ends moved in, the new pieces came.
      index.AddEnd(i, a.P2);
      index.AddEnd(j, b.P2);
      std::vector<int32_t> changed{i, j};
      for (auto k = before; k < int32_t(list_.size()); ++k) {
        index.Add(k, *list_[k]);
        changed.push_back(k);
      }
      for (const int32_t k : changed) {
        const TSegment& s = *list_[k];
        index.EndsInside(s, [&](int32_t other) { consider(k, other); });
        for (const TPoint p : {s.P1, s.P2})
          index.Around(p, [&](int32_t other) { consider(k, other); });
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
  using TCounts = std::unordered_map<uint64_t, int>;

  // How many pieces of the list end at each point; a piece with both ends there counts once.
  TCounts EndCounts() const {
    TCounts counts;
    for (const TSegment* s : list_)
      CountEnds(counts, *s, +1);
    return counts;
  }

  static void CountEnds(TCounts& counts, const TSegment& s, int by) {
    counts[Key(s.P1)] += by;
    if (!(s.P2 == s.P1)) counts[Key(s.P2)] += by;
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

  // The segments that stay where they are, in board order, and where they lie.
  void IndexStill() {
    still_ = std::make_unique<TTouchIndex>();
    for (const auto& object : board_.Objects)
      if (auto* s = dynamic_cast<TSegment*>(object.get()); s && !Moves(*s)) {
        still_->Add(int32_t(stillSegments_.size()), *s);
        stillSegments_.push_back(s);
      }
  }

  // Two pieces of the list that the merge rule joins, unless both move.
  static bool MayMerge(const TSegment& a, const TSegment& b, const TCounts& counts) {
    if (Moves(a) && Moves(b)) return false;
    if (a.IsVertical() != b.IsVertical() || a.IsStub() || b.IsStub()) return false;
    auto joins = [&counts](bool meets, TPoint p) { return meets && counts.at(Key(p)) < 3; };
    return joins(a.P1 == b.P2, a.P1) || joins(a.P2 == b.P1, a.P2) || joins(a.P1 == b.P1, a.P1) ||
           joins(a.P2 == b.P2, a.P2) || joins(a.ContainsPoint(b.P1), b.P1) ||
           joins(a.ContainsPoint(b.P2), b.P2) || joins(b.ContainsPoint(a.P1), a.P1) ||
           joins(b.ContainsPoint(a.P2), a.P2);
  }

  // Two pieces of the list that the split rule cuts, unless both move.
  static bool MaySplit(const TSegment& a, const TSegment& b) {
    if (Moves(a) && Moves(b)) return false;
    return a.ContainsPoint(b.P1) || a.ContainsPoint(b.P2) || b.ContainsPoint(a.P1) || b.ContainsPoint(a.P2);
  }

  // Extends a over b, which leaves the list; the caller deletes it from the
  // board. An end that a takes over from b keeps b's dot.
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
    listed_.erase(&b);
    board_.Repaint(a);
  }

  // The split rule on one pair: a at the ends of b, then b at the ends of a.
  void SplitPair(TSegment& a, TSegment& b) {
    auto split = [this](TSegment& s, TPoint p) {
      if (s.ContainsPoint(p)) SplitAt(s, p);
    };
    split(a, b.P1);
    split(a, b.P2); // a may be shorter now
    for (const TPoint end : {a.P1, a.P2})
      split(b, end);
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
    AddToTidyList(rest);
    board_.Repaint(s);
    board_.Repaint(*rest);
  }

  TPlatine& board_;
  std::vector<TSegment*>& list_;
  std::unordered_set<const TSegment*> listed_;
  std::unique_ptr<TTouchIndex> still_;
  std::vector<TSegment*> stillSegments_;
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

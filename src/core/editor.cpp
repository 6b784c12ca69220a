// The board editor's edits on the model: selecting, dragging, deleting,
// reordering, mirroring, copy and paste, labels, pin inversion and wires. The
// view turns mouse and keys into these; nothing here needs a widget.
#include "core/frontlink.h"
#include "core/globals.h"
#include "core/iobauteil.h"
#include "core/makro.h"
#include "core/platine.h"
#include "core/segment.h"
#include "core/text.h"
#include "platform/stream.h"

#include <QByteArray>
#include <QHash>
#include <algorithm>

namespace {

bool IsStub(const TBauteil& object) {
  const auto* s = dynamic_cast<const TSegment*>(&object);
  return s && s->IsStub();
}

// A stub goes wherever its component goes, and nowhere on its own.
bool InSelection(const TBauteil& object) {
  if (!object.Selected) return false;
  const auto* s = dynamic_cast<const TSegment*>(&object);
  return !(s && s->IsStub()) || s->Owner->Selected;
}

int32_t RoundToGrid(int32_t v) {
  return int32_t(Round(Extended(v) / TPlatine::GridSpacing)) * TPlatine::GridSpacing;
}

// A move along one axis, in whole grid steps, cut back so that [lo, hi] stays
// on the board. It is only ever cut toward zero: a selection already reaching
// past an edge can still move back in.
int32_t ClampMove(int32_t d, int32_t lo, int32_t hi, int32_t size) {
  const int32_t g = TPlatine::GridSpacing;
  if (d < 0 && lo + d < 0) d = lo >= 0 ? -(lo / g) * g : 0;
  if (d > 0 && hi + d > size) d = hi <= size ? (size - hi) / g * g : 0;
  return d;
}

// Reading numbers the components of each class in list order, and a macro's outer
// pins, a panel element's caption and its remembered state follow those numbers.
// So a reorder keeps each class in number order: a component sent to the back
// takes those of its class numbered below it along, one brought to the front
// those numbered above it. `objects` holds the order the command asked for.
void KeepNumberOrder(std::vector<std::unique_ptr<TBauteil>>& objects, bool toBack) {
  const size_t n = objects.size();
  // To the back the list is walked from its start, to the front from its end.
  auto place = [&](size_t k) { return toBack ? k : n - 1 - k; };
  struct TClass {
    std::vector<size_t> at; // places in the list, in the order the walk must give them
    size_t next = 0;
  };
  QHash<QByteArray, TClass> classes;
  auto number = [&](size_t i) { return static_cast<const TIOBauteil&>(*objects[i]).ComponentNumber; };
  for (size_t k = 0; k < n; ++k)
    if (const auto* c = dynamic_cast<const TIOBauteil*>(objects[place(k)].get()))
      classes[NumberingClass(*c)].at.push_back(place(k));
  for (TClass& c : classes)
    std::stable_sort(c.at.begin(), c.at.end(), [&](size_t a, size_t b) {
      return toBack ? number(a) < number(b) : number(b) < number(a);
    });
  std::vector<std::unique_ptr<TBauteil>> walked;
  walked.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    const size_t i = place(k);
    if (!objects[i]) continue; // taken along already
    const auto* c = dynamic_cast<const TIOBauteil*>(objects[i].get());
    if (!c) {
      walked.push_back(std::move(objects[i]));
      continue;
    }
    TClass& members = classes[NumberingClass(*c)];
    for (bool reached = false; !reached; ++members.next) {
      const size_t j = members.at[members.next];
      reached = j == i;
      walked.push_back(std::move(objects[j]));
    }
  }
  if (!toBack) std::reverse(walked.begin(), walked.end());
  objects = std::move(walked);
}

} // namespace

TPoint TPlatine::SnapToGrid(TPoint p) { return {RoundToGrid(p.x), RoundToGrid(p.y)}; }

bool TPlatine::HasSelection() const {
  return std::any_of(Objects.begin(), Objects.end(),
                     [](const auto& o) { return o->Selected && !IsStub(*o); });
}

int TPlatine::CountSelected() const {
  return int(std::count_if(Objects.begin(), Objects.end(), [](const auto& o) {
    return o->Selected && dynamic_cast<const TIOBauteil*>(o.get()) != nullptr;
  }));
}

TIOBauteil* TPlatine::GetSelectedComponent() const {
  if (CountSelected() != 1) return nullptr;
  for (const auto& o : Objects)
    if (auto* c = dynamic_cast<TIOBauteil*>(o.get()); c && c->Selected) return c;
  return nullptr;
}

bool TPlatine::OneComponentSelected() const {
  const TIOBauteil* c = GetSelectedComponent();
  return c && c->IsComponent;
}

bool TPlatine::SelectionIsMacro() const {
  const TIOBauteil* c = GetSelectedComponent();
  return c && c->IsMacro;
}

bool TPlatine::CanEditSelected() const {
  const TBauteil* only = nullptr;
  for (const auto& o : Objects) {
    if (!o->Selected || IsStub(*o)) continue;
    if (only) return false;
    only = o.get();
  }
  return only && !dynamic_cast<const TSegment*>(only) && only->HasDialog;
}

bool TPlatine::CanPaste(const TStream& copyStream) const { return copyStream.Size() > 0; }

bool TPlatine::SelectionBounds(bool selectedOnly, TRect& bounds) const {
  bool any = false;
  for (const auto& o : Objects) {
    if (selectedOnly ? !InSelection(*o) : IsStub(*o)) continue;
    bounds = any ? bounds.United(o->GetBounds()) : o->GetBounds();
    any = true;
  }
  return any;
}

void TPlatine::SelectObject(TBauteil& object, bool selected) {
  if (object.Selected == selected) return;
  object.SetSelected(selected);
  // A stub left selected without its component would be an orphan of every later edit.
  if (auto* c = dynamic_cast<TIOBauteil*>(&object); c && !selected)
    for (auto* pins : {&c->Inputs, &c->Outputs})
      for (TPinRec& pin : *pins)
        if (pin.Stub) pin.Stub->Selected = false;
  Repaint(object);
}

void TPlatine::SelectAll(bool selected) {
  for (size_t i = 0; i < Objects.size(); ++i)
    if (!IsStub(*Objects[i])) SelectObject(*Objects[i], selected);
}

TBauteil* TPlatine::ObjectAt(QPoint device, TCanvas& canvas, bool topmost) const {
  for (int k = 0; k < Count(); ++k) {
    TBauteil* o = Objects[topmost ? Count() - 1 - k : k].get();
    if (!IsStub(*o) && o->HitTest(device, canvas)) return o;
  }
  return nullptr;
}

TPlatine::THit TPlatine::SelectAt(QPoint device, TCanvas& canvas, bool shift) {
  THit hit = THit::Nothing;
  // Of several unselected objects under the point the last one, drawn on top, ends up selected.
  for (size_t i = 0; i < Objects.size(); ++i) {
    TBauteil& o = *Objects[i];
    if (IsStub(o) || !o.HitTest(device, canvas)) continue;
    if (shift) {
      SelectObject(o, !o.Selected);
      hit = THit::Toggled;
    } else {
      if (!o.Selected) {
        SelectAll(false);
        SelectObject(o, true);
      }
      hit = THit::Selected;
    }
  }
  return hit;
}

void TPlatine::SelectInRect(const TRect& r) {
  const TRect band{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right) + 1,
                   std::max(r.Top, r.Bottom) + 1};
  for (size_t i = 0; i < Objects.size(); ++i)
    if (!IsStub(*Objects[i]) && Objects[i]->GetBounds().Intersects(band)) SelectObject(*Objects[i], true);
}

TPoint TPlatine::DragMove(TPoint delta) {
  TRect b;
  if (!SelectionBounds(true, b)) return {};
  TPoint d{RoundToGrid(delta.x), RoundToGrid(delta.y)};
  d.x = ClampMove(d.x, b.Left, b.Right, BoardWidth);
  d.y = ClampMove(d.y, b.Top, b.Bottom, BoardHeight);
  if (d.x == 0 && d.y == 0) return {};
  Moved = true;
  if (FirstMove) {
    BeforeChange();
    FirstMove = false;
    DetachSelectedWires();
  }
  for (const auto& o : Objects)
    if (InSelection(*o)) {
      Repaint(*o);
      o->MoveBy(d);
      Repaint(*o);
    }
  return d;
}

void TPlatine::EndDrag(bool left) {
  if (left)
    TidySelectedWires();
  else
    DeleteSelected();
  if (Moved) {
    BoardModified = true;
    Moved = false;
  }
  Dragging = false;
  FirstMove = true;
}

void TPlatine::DeleteSelected() {
  if (!NoPaint) DetachSelectedWires();
  std::vector<TBauteil*> doomed;
  for (const auto& o : Objects)
    if (o->Selected && !IsStub(*o)) doomed.push_back(o.get());
  for (TBauteil* o : doomed)
    Repaint(*o);
  const bool noPaint = NoPaint;
  NoPaint = true;
  DeleteObjects(doomed);
  NoPaint = noPaint;
  if (!doomed.empty()) BoardModified = true;
  if (OnAktTools) OnAktTools(*this);
}

// The list order is drawing and simulation order.
void TPlatine::BringToFront() {
  BeforeChange();
  std::stable_partition(Objects.begin(), Objects.end(),
                        [](const auto& o) { return !o->Selected || IsStub(*o); });
  KeepNumberOrder(Objects, false);
  for (const auto& o : Objects)
    if (InSelection(*o)) Repaint(*o);
  BoardModified = true;
}

// Each selected object in turn goes to the start, so they end up there in reverse order.
void TPlatine::SendToBack() {
  BeforeChange();
  for (size_t i = 0; i < Objects.size(); ++i)
    if (Objects[i]->Selected && !IsStub(*Objects[i]))
      std::rotate(Objects.begin(), Objects.begin() + i, Objects.begin() + i + 1);
  KeepNumberOrder(Objects, true);
  for (const auto& o : Objects)
    if (InSelection(*o)) Repaint(*o);
  BoardModified = true;
}

bool TPlatine::EditObject(TBauteil& object) {
  if (!object.HasDialog) return false;
  BeforeChange();
  object.EditProperties();
  TidySelectedWires();
  BoardModified = true;
  return true;
}

void TPlatine::EditSelected() {
  for (const auto& o : Objects)
    if (o->Selected && !dynamic_cast<TSegment*>(o.get())) {
      EditObject(*o);
      return;
    }
}

void TPlatine::MirrorSelected() {
  TIOBauteil* c = nullptr;
  for (const auto& o : Objects)
    if ((c = dynamic_cast<TIOBauteil*>(o.get())) && c->Selected) break;
  if (!c || !c->Selected) return;
  BeforeChange();
  Repaint(*c);
  c->SetMirrored(!c->Mirrored);
  RemovePinStubs(*c);
  ConnectObject(*c);
  for (auto* pins : {&c->Inputs, &c->Outputs})
    for (TPinRec& pin : *pins)
      pin.Connected = false;
  TidySelectedWires();
  BoardModified = true;
  Repaint(*c);
}

void TPlatine::CopySelection(TMemoryStream& copyStream) {
  copyStream.Clear();
  TWriter writer(copyStream);
  SaveToStream(writer, true);
  copyStream.SetPosition(0);
  if (OnAktTools) OnAktTools(*this);
}

bool TPlatine::PasteFromStream(TStream& stream, int fileVersion) {
  if (stream.Size() < 3) return false;
  BoardModified = true;
  BeforeChange();
  SelectAll(false);
  stream.SetPosition(0);
  TReader reader(stream);
  const size_t first = Objects.size();
  try {
    LoadFromStream(reader, fileVersion);
  } catch (...) {
    stream.SetPosition(0);
    throw;
  }
  stream.SetPosition(0);
  // The copies lie above everything on their panels, not at their sources' places.
  for (size_t i = first; i < Objects.size(); ++i)
    if (auto* component = dynamic_cast<TIOBauteil*>(Objects[i].get())) {
      if (component->Element) component->Element->StackOnTop();
      if (auto* macro = dynamic_cast<TMakro*>(component); macro && macro->MacroDesign)
        macro->MacroDesign->StackOnTop();
    }
  // Deselected and selected again, so that whatever follows the selection hears of it.
  for (size_t i = 0; i < Objects.size(); ++i) {
    TBauteil& o = *Objects[i];
    if (!o.Selected || IsStub(o)) continue;
    SelectObject(o, false);
    SelectObject(o, true);
  }
  return true;
}

TText& TPlatine::PlaceText(TPoint p, const TFont& font) {
  BeforeChange();
  auto owned = std::make_unique<TText>();
  TText& text = *owned;
  const TPoint at = SnapToGrid(p);
  text.X = at.x;
  text.Y = at.y;
  text.Font = font;
  AddObject(std::move(owned));
  SelectAll(false);
  SelectObject(text, true);
  Repaint(text);
  BoardModified = true;
  text.EditProperties();
  return text;
}

TSegment* TPlatine::PinEndAt(TPoint p) const {
  for (const auto& o : Objects)
    if (auto* s = dynamic_cast<TSegment*>(o.get()); s && s->EndpointAt(p, nullptr)) return s;
  return nullptr;
}

TSegment* TPlatine::PinStubAt(TPoint p) const {
  for (const auto& o : Objects)
    if (auto* s = dynamic_cast<TSegment*>(o.get()); s && s->IsStub() && s->JunctionAt(p)) return s;
  return nullptr;
}

bool TPlatine::ToggleInversionAt(TPoint p) {
  TSegment* stub = PinStubAt(p);
  if (!stub) return false;
  BeforeChange();
  auto& flags = stub->IsInputStub ? stub->Owner->InputInverted : stub->Owner->OutputInverted;
  flags[stub->PinIndex] = !flags[stub->PinIndex];
  BoardModified = true;
  Repaint(*stub->Owner);
  return true;
}

bool TPlatine::DrawWire(TPoint p, bool left) {
  if (!TempLine) {
    if (!left) {
      BoardModified = true;
      return false;
    }
    BeforeChange();
    TempLine = std::make_unique<TTempline>();
    TempLine->PenWidth = 5;
    TempLine->Colour = clSilver;
    TempLine->DrawPalette = AppPalette;
    TempLine->OnInvalidate = InvalidateArea;
    SelectAll(false);
    Dragging = true;
    Anchor = DragEnd = SnapToGrid(p);
    TempLine->SetPoints(Anchor, Anchor);
    TempLine->Show();
    return true;
  }
  if (left) {
    BeforeChange();
    const TPoint end = SnapToGrid(AxisSnap(Anchor, p));
    AddWire(Anchor, end);
    Anchor = DragEnd = end;
    TempLine->SetPoints(Anchor, Anchor);
    return true;
  }
  TempLine->Hide();
  TempLine.reset();
  Dragging = false;
  BoardModified = true;
  return true;
}

void TPlatine::MoveWireEnd(TPoint p) {
  if (!TempLine) return;
  DragEnd = SnapToGrid(AxisSnap(Anchor, p));
  TempLine->SetPoints(Anchor, DragEnd);
}

// Undo and redo of a board. The ring holds one linear history: the states
// before each change, oldest first, then a slot for the current state, then
// the states that redo brings back. Undo and redo only move the current state
// along it, so undoing always walks back through earlier states in order.
#include "core/frontlink.h"
#include "core/globals.h"
#include "core/platine.h"
#include "core/segment.h"

namespace {

// Snapshots are read back as the format of this version wrote them.
constexpr int SnapshotVersion = 3;

int32_t Next(int32_t i) { return (i + 1) % UndoRingSize; }
int32_t Prev(int32_t i) { return (i + UndoRingSize - 1) % UndoRingSize; }

} // namespace

void TPlatine::NextUndoIndex(int32_t& index) {
  index = Next(index);
  if (index == OldestUndo) OldestUndo = Next(OldestUndo);
}

void TPlatine::SaveSnapshot(TBackupStream& stream) {
  stream.Clear();
  TWriter writer(stream);
  SaveToStream(writer, false);
  // The panel's decorations belong to no component: the snapshot takes them along.
  if (Design) Design->SaveDecorations(writer);
}

void TPlatine::RestoreSnapshot(TBackupStream& stream) {
  for (const auto& object : Objects)
    Repaint(*object);
  // Everything goes through the delete operation, so the main window hears of
  // every component; pin stubs go with their components, never on their own.
  std::vector<TBauteil*> doomed;
  for (const auto& object : Objects) {
    const auto* s = dynamic_cast<const TSegment*>(object.get());
    if (!s || !s->IsStub()) doomed.push_back(object.get());
  }
  const bool noPaint = NoPaint;
  NoPaint = true;
  DeleteObjects(doomed);
  NoPaint = noPaint;
  stream.SetPosition(0);
  TReader reader(stream);
  LoadFromStream(reader, SnapshotVersion);
  if (!Design) return;
  Design->RemoveDecorations();
  Design->LoadDecorations(reader, SnapshotVersion);
  Design->RestoreZOrder();
}

// Restores a slot; when that fails the current state, saved in `live` just
// before, comes back, so a failed step loses nothing.
void TPlatine::RestoreSlot(int32_t slot, int32_t live) {
  try {
    RestoreSnapshot(UndoRing[slot]);
  } catch (...) {
    RestoreSnapshot(UndoRing[live]);
    AfterRestore();
    throw;
  }
}

void TPlatine::AfterRestore() {
  if (OnChange) OnChange(*this);
  DeselectAll();
  TidyWires();
  for (const auto& object : Objects)
    Repaint(*object);
  // The board differs from the state before, so the next edit takes a snapshot.
  BoardModified = true;
}

void TPlatine::BeforeChange() {
  if (!BoardModified) return;
  const int32_t slot = CanUndo ? Next(RestoreIndex) : OldestUndo;
  SaveSnapshot(UndoRing[slot]);
  BoardModified = false;
  RedoCount = 0;
  UndoIndex = slot;
  RestoreIndex = slot;
  CanUndo = true;
  // The state after the change needs a slot of its own; when the ring is full the oldest gives way.
  int32_t live = slot;
  NextUndoIndex(live);
}

void TPlatine::Undo() {
  if (Dragging || RubberBand || !CanUndo) return;
  const int32_t live = Next(RestoreIndex);
  SaveSnapshot(UndoRing[live]);
  RestoreSlot(RestoreIndex, live);
  UndoIndex = live;
  RedoIndex = live;
  ++RedoCount;
  CanUndo = RestoreIndex != OldestUndo;
  RestoreIndex = Prev(RestoreIndex);
  AfterRestore();
}

void TPlatine::Redo() {
  if (Dragging || RubberBand || RedoCount <= 0) return;
  const int32_t live = Prev(RedoIndex);
  SaveSnapshot(UndoRing[live]);
  RestoreSlot(RedoIndex, live);
  UndoIndex = live;
  RestoreIndex = live;
  CanUndo = true;
  RedoIndex = Next(RedoIndex);
  --RedoCount;
  AfterRestore();
}

// Display elements whose look follows a value the simulation step stores: the
// step only stores and marks; the look is worked out once before the next
// paint, for all marked elements together, whatever number of values came.
// While a circuit runs that happens at the display's pace, so a value that
// changes in every step costs one repaint per frame, not one per change.
#pragma once

// Milliseconds from the first mark to the settling during a run: within one
// display refresh of the step that made the change.
constexpr int DisplayPaceMs = 16;

class TSettling {
public:
  TSettling() = default;
  TSettling(const TSettling&) = delete;
  TSettling& operator=(const TSettling&) = delete;
  // Works out the look now when a value came since the last time.
  void SettleNow() {
    if (!unsettled_) return;
    unsettled_ = false;
    Settle();
  }

protected:
  ~TSettling();
  // Cheap enough for every step: one flag test once marked.
  void MarkUnsettled() {
    if (!unsettled_) Enqueue();
  }
  // Takes the stored value into the look (and requests the repaint it needs).
  virtual void Settle() = 0;

private:
  void Enqueue();
  friend void SettleAllElements();
  bool unsettled_ = false;
  bool queued_ = false; // in the list of the posted call
};

// Settles every marked element; the posted call does this before the paint.
void SettleAllElements();

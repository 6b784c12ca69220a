// The keys and the wheel of the elements the operator steps through values:
// Page Up and Page Down or a wheel notch one step, End and Home to either end.
#pragma once

class QKeyEvent;
class QWheelEvent;

class TStepping {
protected:
  ~TStepping() = default;
  // One step up (+1) or down (-1).
  virtual void Step(int direction) = 0;
  virtual void StepToEnd(bool top) = 0;
  // True, with the event taken, for a stepping key; other keys are left alone.
  bool StepByKey(QKeyEvent& event);
  void StepByWheel(QWheelEvent& event);
};

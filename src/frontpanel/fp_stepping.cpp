// Stepping keys and wheel of the selector elements.
#include "frontpanel/fp_stepping.h"

#include <QKeyEvent>
#include <QWheelEvent>

bool TStepping::StepByKey(QKeyEvent& event) {
  switch (event.key()) {
  case Qt::Key_PageUp:
    Step(1);
    break;
  case Qt::Key_PageDown:
    Step(-1);
    break;
  case Qt::Key_End:
    StepToEnd(true);
    break;
  case Qt::Key_Home:
    StepToEnd(false);
    break;
  default:
    return false;
  }
  event.accept();
  return true;
}

void TStepping::StepByWheel(QWheelEvent& event) {
  const int dy = event.angleDelta().y();
  // Only the sign counts, so one event makes one step however far the wheel turned; the event is
  // taken even when the vertical delta is zero.
  if (dy != 0) Step(dy > 0 ? 1 : -1);
  event.accept();
}

// One posted call settles every marked element, so a step never pays for more
// than a flag and the event loop pays once per round, not once per value.
#include "frontpanel/fp_settle.h"

#include "core/globals.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {

std::vector<TSettling*>& Marked() {
  static std::vector<TSettling*> marked;
  return marked;
}
bool posted = false;

} // namespace

TSettling::~TSettling() {
  if (!queued_) return;
  auto& marked = Marked();
  marked.erase(std::remove(marked.begin(), marked.end(), this), marked.end());
}

void TSettling::Enqueue() {
  unsettled_ = true;
  if (queued_) return;
  queued_ = true;
  Marked().push_back(this);
  if (posted || !QCoreApplication::instance()) return;
  posted = true;
  if (SimRunning)
    QTimer::singleShot(DisplayPaceMs, Qt::PreciseTimer, QCoreApplication::instance(), &SettleAllElements);
  else
    QMetaObject::invokeMethod(QCoreApplication::instance(), &SettleAllElements, Qt::QueuedConnection);
}

void SettleAllElements() {
  posted = false;
  auto& marked = Marked();
  // An element settled by hand before still sits here; SettleNow passes it by.
  while (!marked.empty()) {
    TSettling* element = marked.back();
    marked.pop_back();
    element->queued_ = false;
    element->SettleNow();
  }
}

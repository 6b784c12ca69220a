// Change notification of the library's bases: suspended while an update runs.
#include "controls/ctlobject.h"

void TCtlObject::EndUpdate(bool notify) {
  updateLock_ = 0;
  if (notify) Change();
}

void TCtlObject::Change() {
  if (updateLock_ != 1 && OnChange) OnChange(this);
}

void TCtlCustomComponent::EndUpdate(bool notify) {
  updating_ = false;
  if (notify) Changed();
}

void TCtlCustomComponent::DoChange() {
  if (!updating_ && OnChange) OnChange(this);
}

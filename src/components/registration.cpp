// One call per component family; each family registers its own types.
#include "components/registration.h"

#include "components/bt_gates.h"
#include "core/registry.h"

void RegisterComponentClasses() {
  RegisterCoreClasses();
  RegisterGateClasses();
}

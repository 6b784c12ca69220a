// One call per component family; each family registers its own types.
#include "components/registration.h"

#include "components/bt_analog.h"
#include "components/bt_arith.h"
#include "components/bt_clocks.h"
#include "components/bt_counters.h"
#include "components/bt_flipflops.h"
#include "components/bt_gates.h"
#include "components/bt_mux.h"
#include "components/bt_registers.h"
#include "components/bt_timers.h"
#include "core/registry.h"

void RegisterComponentClasses() {
  RegisterCoreClasses();
  RegisterGateClasses();
  RegisterFlipFlopClasses();
  RegisterMuxClasses();
  RegisterCounterClasses();
  RegisterRegisterClasses();
  RegisterClockClasses();
  RegisterTimerClasses();
  RegisterArithmeticClasses();
  RegisterAnalogClasses();
}

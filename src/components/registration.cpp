// One call per component family; each family registers its own types.
#include "components/registration.h"

#include "components/bt_arith.h"
#include "components/bt_counters.h"
#include "components/bt_decoders.h"
#include "components/bt_dll.h"
#include "components/bt_exe.h"
#include "components/bt_files.h"
#include "components/bt_flipflops.h"
#include "components/bt_freqcount.h"
#include "components/bt_gates.h"
#include "components/bt_memory.h"
#include "components/bt_message.h"
#include "components/bt_mux.h"
#include "components/bt_registers.h"
#include "components/bt_sound.h"
#include "components/bt_sources.h"
#include "components/bt_systime.h"
#include "core/registry.h"

// The core's classes go first, then each component family in turn; every family's call registers
// its own types, so a new family of components only becomes known to the registry once its call is
// added to this list.
void RegisterComponentClasses() {
  RegisterCoreClasses();
  RegisterGateClasses();
  RegisterFlipFlopClasses();
  RegisterMuxClasses();
  RegisterCounterClasses();
  RegisterRegisterClasses();
  RegisterDecoderClasses();
  RegisterArithClasses();
  RegisterMemoryClasses();
  RegisterSourceClasses();
  RegisterFileClasses();
  RegisterExeClasses();
  RegisterSoundClasses();
  RegisterMessageClasses();
  RegisterSysTimeClasses();
  RegisterFreqCountClasses();
  RegisterDLLClasses();
}

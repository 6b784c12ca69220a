// The instruments' classes: recorders, oscilloscope, logic analyser, data recorder, sampler.
#include "instruments/registration.h"

#include "core/registry.h"
#include "instruments/bt_analyser.h"
#include "instruments/bt_graf.h"
#include "instruments/bt_messwertrecorder.h"
#include "instruments/bt_sampler.h"
#include "instruments/bt_scope.h"
#include "instruments/bt_xy.h"
#include "instruments/fp_analyser.h"
#include "instruments/fp_graf.h"
#include "instruments/fp_scope.h"
#include "instruments/fp_xy.h"

// Registers each instrument class once per call. The BT classes go through RegisterClass; the FP
// classes are registered under an explicit name string, with a factory lambda that makes a fresh
// default-constructed object on every call.
void RegisterInstrumentClasses() {
  RegisterClass<TBTMesswertRecorder>();
  RegisterClass<TBTGraf>();
  RegisterElementClass(QStringLiteral("TFPGraf"), [] { return std::make_unique<TFPGraf>(); });
  RegisterClass<TBTXY>();
  RegisterElementClass(QStringLiteral("TFPXY"), [] { return std::make_unique<TFPXY>(); });
  RegisterClass<TBT_Scope>();
  RegisterElementClass(QStringLiteral("TFP_Scope"), [] { return std::make_unique<TFP_Scope>(); });
  RegisterClass<TBT_Analyser>();
  RegisterElementClass(QStringLiteral("TFP_Analyser"), [] { return std::make_unique<TFP_Analyser>(); });
  RegisterClass<TBTSampler>();
}

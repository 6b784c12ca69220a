// The instruments' classes: recorders, oscilloscope, logic analyser, data recorder, sampler.
#include "instruments/registration.h"

#include "core/registry.h"
#include "instruments/bt_graf.h"
#include "instruments/bt_messwertrecorder.h"
#include "instruments/bt_xy.h"
#include "instruments/fp_graf.h"
#include "instruments/fp_xy.h"

void RegisterInstrumentClasses() {
  RegisterClass<TBTMesswertRecorder>();
  RegisterClass<TBTGraf>();
  RegisterElementClass(QStringLiteral("TFPGraf"), [] { return std::make_unique<TFPGraf>(); });
  RegisterClass<TBTXY>();
  RegisterElementClass(QStringLiteral("TFPXY"), [] { return std::make_unique<TFPXY>(); });
}

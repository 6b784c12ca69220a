// The instruments' classes: recorders, oscilloscope, logic analyser, data recorder, sampler.
#include "instruments/registration.h"

#include "core/registry.h"
#include "instruments/bt_messwertrecorder.h"

void RegisterInstrumentClasses() { RegisterClass<TBTMesswertRecorder>(); }

// The instruments' classes: recorders, oscilloscope, logic analyser, data recorder, sampler.
#include "instruments/registration.h"

void RegisterInstrumentClasses() {}

#include "devices/registration.h"

#include "devices/labinstruments.h"

void RegisterDeviceClasses() { RegisterLabInstruments(); }

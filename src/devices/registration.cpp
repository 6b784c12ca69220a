#include "devices/registration.h"

#include "devices/compulab.h"

void RegisterDeviceClasses() { RegisterCompuLabDevices(); }

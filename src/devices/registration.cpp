#include "devices/registration.h"

#include "devices/converterlines.h"

void RegisterDeviceClasses() { RegisterConverterDevices(); }

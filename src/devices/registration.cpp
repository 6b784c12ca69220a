#include "devices/registration.h"

#include "devices/kolterusb.h"

void RegisterDeviceClasses() { RegisterShiftModuleDevices(); }

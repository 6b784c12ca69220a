#include "devices/registration.h"

#include "devices/hiddmm.h"

void RegisterDeviceClasses() { RegisterHIDMeterDevices(); }

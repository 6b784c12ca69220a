#include "devices/registration.h"

#include "devices/dmm.h"

void RegisterDeviceClasses() { RegisterDmmDevices(); }

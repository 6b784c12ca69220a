#include "devices/registration.h"

#include "devices/serrelais.h"

void RegisterDeviceClasses() { RegisterSerRelaisDevices(); }

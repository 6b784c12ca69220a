#include "devices/registration.h"

#include "devices/portcards.h"

void RegisterDeviceClasses() { RegisterPortCardDevices(); }

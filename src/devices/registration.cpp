#include "devices/registration.h"

void RegisterDeviceClasses() {}

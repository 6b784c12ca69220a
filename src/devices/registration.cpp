#include "devices/registration.h"

#include "devices/htsensors.h"

void RegisterDeviceClasses() { RegisterHygrotecSensorDevices(); }

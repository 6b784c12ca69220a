#include "devices/registration.h"

#include "devices/fischertechnik.h"
#include "devices/htsensors.h"

void RegisterDeviceClasses() {
  RegisterHygrotecSensorDevices();
  RegisterFischertechnikDevices();
}

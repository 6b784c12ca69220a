#include "devices/registration.h"

#include "devices/serrelais.h"
#include "devices/wettersensor.h"

void RegisterDeviceClasses() {
  RegisterSerRelaisDevices();
  RegisterWettersensorDevices();
}

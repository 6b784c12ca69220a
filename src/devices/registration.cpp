#include "devices/registration.h"

#include "devices/m232.h"
#include "devices/serrelais.h"
#include "devices/wettersensor.h"

void RegisterDeviceClasses() {
  RegisterSerRelaisDevices();
  RegisterM232Devices();
  RegisterWettersensorDevices();
}

#include "devices/registration.h"

#include "devices/hiddmm.h"
#include "devices/labinstruments.h"

void RegisterDeviceClasses() {
  RegisterLabInstruments();
  RegisterHIDMeterDevices();
}

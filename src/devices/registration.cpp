#include "devices/registration.h"

#include "devices/compulab.h"
#include "devices/elvframed.h"
#include "devices/usbio24.h"

void RegisterDeviceClasses() {
  RegisterCompuLabDevices();
  RegisterElvFramedDevices();
  RegisterUsbIo24Devices();
}

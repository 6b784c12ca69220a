#include "devices/registration.h"

#include "devices/compulab.h"
#include "devices/elvframed.h"

void RegisterDeviceClasses() {
  RegisterCompuLabDevices();
  RegisterElvFramedDevices();
}

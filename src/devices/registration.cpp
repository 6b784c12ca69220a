#include "devices/registration.h"

#include "devices/chip8255.h"
#include "devices/lptdevices.h"
#include "devices/relaiskarte.h"

void RegisterDeviceClasses() {
  RegisterChip8255Devices();
  RegisterRelaiskarteDevices();
  RegisterElvLptDevices();
}

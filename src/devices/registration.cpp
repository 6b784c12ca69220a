#include "devices/registration.h"

#include "devices/chip8255.h"
#include "devices/hiddmm.h"
#include "devices/isacards.h"
#include "devices/labinstruments.h"
#include "devices/lptdevices.h"
#include "devices/relaiskarte.h"
#include "devices/usbdrivers.h"

void RegisterDeviceClasses() {
  RegisterLabInstruments();
  RegisterHIDMeterDevices();
  RegisterChip8255Devices();
  RegisterRelaiskarteDevices();
  RegisterElvLptDevices();
  RegisterIsaCardDevices();
  RegisterUsbDriverDevices();
}

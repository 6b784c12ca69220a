#include "devices/registration.h"

#include "devices/bmc.h"
#include "devices/chip8255.h"
#include "devices/dmm.h"
#include "devices/hiddmm.h"
#include "devices/labinstruments.h"
#include "devices/labjacku12.h"
#include "devices/lptdevices.h"
#include "devices/pmd1008.h"
#include "devices/portcards.h"
#include "devices/relaiskarte.h"

void RegisterDeviceClasses() {
  RegisterLabInstruments();
  RegisterHIDMeterDevices();
  RegisterChip8255Devices();
  RegisterRelaiskarteDevices();
  RegisterElvLptDevices();
  RegisterPortCardDevices();
  RegisterDmmDevices();
  RegisterLabJackDevices();
  RegisterPmd1008Devices();
  RegisterBmcDevices();
}

/*
 * Calls each driver family's registration function once, in a fixed order, so that every device
 * class those functions register can later be created by its class name. RegisterDeviceClasses is
 * the single entry point; RegisterPortCardDevices also covers the Kolter PCI cards, and
 * RegisterPmd1008Devices covers the PMD-1008. Nothing is returned, and the calls cannot report a
 * failure.
 */
#include "devices/registration.h"

#include "devices/bmc.h"
#include "devices/chip8255.h"
#include "devices/compulab.h"
#include "devices/converterlines.h"
#include "devices/dmm.h"
#include "devices/elvframed.h"
#include "devices/fischertechnik.h"
#include "devices/hiddmm.h"
#include "devices/htsensors.h"
#include "devices/isacards.h"
#include "devices/kolterusb.h"
#include "devices/labinstruments.h"
#include "devices/labjacku12.h"
#include "devices/lptdevices.h"
#include "devices/m232.h"
#include "devices/pmd1008.h"
#include "devices/portcards.h"
#include "devices/relaiskarte.h"
#include "devices/serrelais.h"
#include "devices/usbdrivers.h"
#include "devices/usbio24.h"
#include "devices/wettersensor.h"

void RegisterDeviceClasses() {
  RegisterLabInstruments();
  RegisterHIDMeterDevices();
  RegisterChip8255Devices();
  RegisterRelaiskarteDevices();
  RegisterElvLptDevices();
  RegisterPortCardDevices();
  RegisterDmmDevices();
  RegisterCompuLabDevices();
  RegisterElvFramedDevices();
  RegisterUsbIo24Devices();
  RegisterSerRelaisDevices();
  RegisterM232Devices();
  RegisterWettersensorDevices();
  RegisterHygrotecSensorDevices();
  RegisterFischertechnikDevices();
  RegisterConverterDevices();
  RegisterShiftModuleDevices();
  RegisterIsaCardDevices();
  RegisterUsbDriverDevices();
  RegisterLabJackDevices();
  RegisterPmd1008Devices();
  RegisterBmcDevices();
}

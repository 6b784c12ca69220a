#include "devices/registration.h"

#include "devices/chip8255.h"

void RegisterDeviceClasses() { RegisterChip8255Devices(); }

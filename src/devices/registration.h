// Start-up of the device drivers: every device class of the drivers becomes
// known by the class name its records are stored under.
#pragma once

void RegisterDeviceClasses();

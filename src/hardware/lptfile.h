// The printer ports as device files: which file stands for LPT1..LPT3 on this
// machine (a local setting, never stored in a project) and the one-byte write
// that devices addressed like a printer use.
#pragma once

#include <QString>
#include <cstdint>

class TIniFile;

// LPT1-3 default to /dev/lp0-2.
QString LptDevicePath(int lptNumber);
void SetLptDevicePath(int lptNumber, const QString& path); // an empty path restores the default
// Takes the keys "LPT1".."LPT3" of section [ParallelPorts] in the program's settings.
void LoadLptDevicePaths(const TIniFile& ini);

// Writes one byte to the printer port's device file, as a printer driver takes
// it: the open never waits (a busy printer or a FIFO without reader lets the
// byte go), nothing is created, and a failure goes untold.
void WriteLptByte(int lptNumber, uint8_t value);

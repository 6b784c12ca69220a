// Read-only queries of the machine and the operating system behind the system
// information component, each a thin wrapper around one Linux or Qt query.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Memory figures in bytes, as the platform's memory status gives them.
struct TCtlMemoryStatus {
  int MemoryLoad = 0; // physical memory in use, percent
  uint64_t TotalPhys = 0, AvailPhys = 0;
  uint64_t TotalPageFile = 0, AvailPageFile = 0; // the commit limit and what is left of it
  uint64_t TotalVirtual = 0, AvailVirtual = 0;   // this process's address space
};
TCtlMemoryStatus CtlMemoryStatus();
// The same from the texts of /proc/meminfo and /proc/self/status and the address
// space limit in bytes.
TCtlMemoryStatus CtlMemoryStatusFrom(const QByteArray& meminfo, const QByteArray& processStatus,
                                     uint64_t addressSpace);

uint8_t CtlColorDepth(); // bits per pixel of the screen, 0 without one
// Lock-key states from the keyboard LEDs the kernel exposes (false when none).
bool CtlNumLockOn();
bool CtlCapsLockOn();
bool CtlScrollLockOn();
// Whether any LED under `ledsDir` named "...::<name>" is lit.
bool CtlLockKeyOn(const QString& name, const QString& ledsDir);

// The kernel version: release "6.1.0-18" gives major 6, minor 1, build 0.
int CtlMajorVersion();
int CtlMinorVersion();
int CtlBuildNumber();
QString CtlWindowsVersion(); // "major.minor"
QString CtlPlatformName();   // the kernel's name, "Linux"
int CtlProcessorCount();
// The processor type number of the table below, from the processor architecture:
// 8664 for x86-64, 586 for 32-bit x86, 0 for architectures the table does not know.
int CtlProcessorTypeNumber();
// "Intel 386", "Intel 486", "Intel Pentium", "Alpha 21064", "Mips R2000/3000/4000",
// else the number in decimal.
QString CtlProcessorTypeName(int type);
QString CtlProcessorType(); // the name, or the architecture for a type number of 0

QString CtlTempPath(); // the private temporary folder, ending with '/'
// The printer names of the platform's print system, through a replaceable function
// so that tests can give their own; an empty function restores the platform's.
QStringList CtlPrinterNames();
using TCtlPrinterNamesFn = std::function<QStringList()>;
TCtlPrinterNamesFn SetCtlPrinterNamesHandler(TCtlPrinterNamesFn handler);
QStringList CtlEnvironment();              // the process environment in its own order
QString CtlComputerName();                 // empty when unknown
QString CtlUserName();                     // empty when unknown
uint16_t CtlLangID(const QLocale& locale); // the Windows language identifier, 0 when unknown
uint16_t CtlDefaultLangID();
QString CtlTimeZoneName();
int CtlTimeZoneBias(); // minutes, UTC minus standard local time

// One locale item by its Windows number (LOCALE_S..., LOCALE_I...); "Hallo" for an
// item that cannot be read.
QString CtlLocaleString(const QLocale& locale, int item);

// The vendor measurement library as the device drivers use it: the calls they
// make, behind an interface so that a Linux library exporting the same
// functions, or in tests a fake, serves them.
#pragma once

#include <QString>
#include <cstdint>

class TIniFile;

class TUniversalLibrary {
public:
  virtual ~TUniversalLibrary() = default;
  virtual int SetConfig(int infoType, int board, int devNum, int configItem, int value) = 0;
  virtual int AIn(int board, int channel, int range, uint16_t& value) = 0;
  virtual int AOut(int board, int channel, int range, uint16_t value) = 0;
  virtual int DBitIn(int board, int portType, int bit, uint16_t& value) = 0;
  virtual int DBitOut(int board, int portType, int bit, uint16_t value) = 0;
  virtual int DConfigBit(int board, int portType, int bit, int direction) = 0;
  virtual int DConfigPort(int board, int port, int direction) = 0;
  virtual int DIn(int board, int port, uint16_t& value) = 0;
  virtual int DOut(int board, int port, uint16_t value) = 0;
  virtual int CLoad32(int board, int reg, uint32_t value) = 0;
  virtual int CIn32(int board, int counter, uint32_t& count) = 0;
};

// The loaded library; null while none is.
TUniversalLibrary* UniversalLibrary();
// Loads the library named in the local settings unless one is loaded; false
// when there is none, it can't be loaded or it lacks a function.
bool LoadUniversalLibrary();
// Serves the calls from `library` instead (nullptr: back to the named library).
void SetUniversalLibrary(TUniversalLibrary* library);

// The name in the local settings ([Libraries] UniversalLibrary); empty means none.
void LoadUniversalLibraryPath(const TIniFile& ini);
void SetUniversalLibraryPath(const QString& path);
// Why the named library was refused (a function it lacks); empty when it was not.
QString UniversalLibraryProblem();

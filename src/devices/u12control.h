// The LabJack U12 as the device driver sees it: the three calls of the vendor's
// control, behind an interface so the module can be reached through the
// vendor's Linux library or, in tests, a fake.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TIniFile;

class TU12Control {
public:
  virtual ~TU12Control() = default;
  // The channel word that ReadAnalog takes for these four channels.
  virtual int32_t ChannelWord(int32_t ch0, int32_t ch1, int32_t ch2, int32_t ch3) = 0;
  // Reads the four channels of the word into `voltages`.
  virtual int32_t ReadAnalog(int32_t& localId, int32_t demo, int32_t& stateIO, int32_t updateIO,
                             int32_t ledOn, int32_t numChannels, int32_t channelWord, int32_t gainWord,
                             int32_t disableCal, int32_t& overVoltage, float (&voltages)[4]) = 0;
  // Writes directions, digital and analogue outputs, resets the counter on
  // request; returns the digital states and the count through the references.
  virtual int32_t Update(int32_t& localId, int32_t demo, int32_t trisD, int32_t trisIO, int32_t& stateD,
                         int32_t& stateIO, int32_t updateDigital, int32_t resetCounter, double& count,
                         float ao0, float ao1) = 0;
};

// The control for a new device; null when none can be had.
std::unique_ptr<TU12Control> CreateU12Control();
// Replaces where controls come from (an empty function restores the library).
using TU12ControlFactory = std::function<std::unique_ptr<TU12Control>()>;
void SetU12ControlFactory(TU12ControlFactory factory);

// The library named in the local settings ([Libraries] LabJackU12); an empty
// name means none.
void LoadU12LibraryPath(const TIniFile& ini);
void SetU12LibraryPath(const QString& path);
// Why the named library was refused (a function it lacks); empty when it was not.
QString U12LibraryProblem();

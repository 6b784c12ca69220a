// The five serial A/D converter boxes that hang on a COM port's modem lines:
// the program clocks them bit by bit through DTR, RTS and the break state of
// TXD and reads their data on CTS (SERAI 6-10 tells its readiness on DSR). The
// same boxes are driven through the UART's registers or through the serial
// port object; what both ways share lives here.
#pragma once

#include "platform/clock.h"

#include "hardware/iointerface.h"

#include <optional>

enum class TConverter { Serai18, Serai610, Serai812, Conrad8, Ads12 };

// The lines as a converter sees them.
class TConverterLines {
public:
  virtual ~TConverterLines() = default;
  virtual void Dtr(bool on) = 0;
  virtual void Rts(bool on) = 0;
  virtual void Break(bool on) = 0;
  virtual bool Cts() = 0;
  virtual bool Dsr() = 0;
  // False once the port is gone: a transfer ends there.
  virtual bool Open() = 0;
};

// The analogue input group of the converter: caption, pins, ranges and raw
// ranges, its layout fixed. Fed by the box, so it feeds component outputs.
void AddConverterPins(TIOPort& group, TConverter kind);

// Device name, prefix, library name, caption, description and help context.
QString ConverterName(TConverter kind);
QString ConverterPraefix(TConverter kind);
QString ConverterBiboName(TConverter kind);
QString ConverterBeschriftung(TConverter kind);
QStringList ConverterMemo(TConverter kind);
int32_t ConverterHelp(TConverter kind);

// The state a multi-channel group keeps from one step to the next.
struct TConverterState {
  uint8_t Channel = 0;
  int64_t LastTick = 0;
};

// SERAI 6-10: one transfer per interval while DSR tells the box is ready. The
// box returns the conversion of the channel addressed one transfer earlier.
void Serai610Step(TIOPort& group, TConverterLines& lines, TConverterState& state, int intervalMs);

// Conrad 8-channel: one command transfer per interval; the box returns the
// conversion of the channel addressed one transfer earlier.
void ConradStep(TIOPort& group, TConverterLines& lines, TConverterState& state, int intervalMs);

// SERAI 8-12: the control byte that starts a conversion of the channel (channel 0 is select code 7).
uint8_t Serai812Control(int channel);

// ADS12: all eight channels, each with its control byte, a wait for the
// conversion and a 16-clock read. Stops at once when the port is gone. Each
// control byte begins by releasing the break `breakReleases` times: once on the
// registers, twice through the serial port object.
void Ads12Step(TIOPort& group, TConverterLines& lines, TConverterState& state, int breakReleases);

// The converter devices on the UART registers and their twins on the serial port object.
void RegisterConverterDevices();

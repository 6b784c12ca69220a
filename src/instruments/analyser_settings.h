// What the logic analyser's record holds: the 260-byte block of channel names,
// clock choice and window position, then trigger, size, fill and colours.
#pragma once

#include "platform/color.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class TReader;
class TWriter;

struct TAnalyserSettings {
  static constexpr int Channels = 8;
  static constexpr int BlockSize = 260;
  static constexpr int NameLength = 30;
  static constexpr int TriggerModes = 11; // manual, loop, "|Trg", D0..D7

  QString Names[Channels];
  bool SysClock = true, TimeClock = false, ExtClock = false;
  int16_t SysIndex = 0, TimeIndex = 0;
  int16_t Left = 40, Top = 40;
  int32_t Trigger = 0;
  int32_t Width = 400, Height = 310;
  bool Fill = false;
  TColor Colours[Channels];

  TAnalyserSettings();

  QByteArray Block() const;
  // Takes a block; throws EStreamError naming the offset (`at` is where the
  // block starts) for a clock flag other than 0 or 1. Names longer than 30
  // characters are cut. Leaves the settings as they were on error.
  void SetBlock(const QByteArray& block, int64_t at);

  void Write(TWriter& writer) const;
  // The block and, from format version 3 on, the fields after it; older files
  // give trigger 0, no fill, 300 x 165 and green channels. Refuses a short block
  // and a window size outside 0..32767; clamps the trigger into 0..10.
  static TAnalyserSettings Read(TReader& reader, int fileVersion);
};

// The colours of the level display (wire levels, pin lines, pin marks) all come
// from LevelColour, so that the board view can tell their pixels from the rest
// of a picture and recolour them in place while a circuit runs.
#pragma once

#include "platform/color.h"

#include <cstdint>
#include <vector>

enum class TLevelPass : uint8_t {
  Normal,   // the colour of the level
  Inverted, // the colour of the other level
  Keyed,    // a colour of its own for each call, numbered on from NextLevelKey
};

extern TLevelPass LevelPass;
extern uint32_t NextLevelKey;
// When set, every colour LevelColour gives is appended here too.
extern std::vector<TColor>* LevelListing;

TColor LevelColour(bool high, TColor ifHigh, TColor ifLow);

// The colour choice of the level display, in the passes the board view paints it in.
#include "core/levelpaint.h"

TLevelPass LevelPass = TLevelPass::Normal;
uint32_t NextLevelKey = 0;
std::vector<TColor>* LevelListing = nullptr;

TColor LevelColour(bool high, TColor ifHigh, TColor ifLow) {
  TColor colour = high ? ifHigh : ifLow;
  if (LevelPass == TLevelPass::Inverted) colour = high ? ifLow : ifHigh;
  if (LevelPass == TLevelPass::Keyed) colour = TColor(NextLevelKey++);
  if (LevelListing) LevelListing->push_back(colour);
  return colour;
}

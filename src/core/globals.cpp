// Process-wide state and the core's hooks into the layers above.
#include "core/globals.h"

#include "core/frontlink.h"

bool SimRunning = false;
bool RuntimeMode = false;
bool BoardModified = false;
bool GradientBodies = true;
bool ComponentHints = true;
uint8_t ScreenDrawing = 1;
QString ProjectDir;

TCoreHooks& CoreHooks() {
  static TCoreHooks hooks;
  return hooks;
}

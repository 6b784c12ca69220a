// Process-wide state that the main window owns and every subsystem reads.
#pragma once

#include "platform/color.h"

#include <QString>

extern bool SimRunning;       // the run loop is stepping the circuit
extern bool RuntimeMode;      // started as a compiled program, not the editor
extern bool BoardModified;    // an edit changed the circuit since the last save
extern bool GradientBodies;   // component bodies get their gradient (printing turns it off)
extern bool ComponentHints;   // hover hints over components
extern uint8_t ScreenDrawing; // 1 while drawing for the screen, 0 for the printer
extern QString ProjectDir;    // folder of the last project, with a trailing '/'

// The application palette: four soft colours the boards and the palette panel paint with.
constexpr TColor AppPalette[4] = {RGB(230, 240, 248), RGB(255, 255, 246), RGB(230, 230, 230),
                                  RGB(220, 220, 250)};

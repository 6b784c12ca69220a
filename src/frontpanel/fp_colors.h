// The colour choice of the element dialogs, with the custom colours kept in
// "Colors.dat" beside the program (or in the user's configuration folder when
// the program's folder can't be written).
#pragma once

#include "platform/color.h"

class QWidget;

// Shows the colour dialog preset with `color`; on OK `color` takes the choice
// and the custom colours are written back.
bool PickElementColor(TColor& color, QWidget* parent);
// The file the custom colours are read from and written to.
QString CustomColorsFile();

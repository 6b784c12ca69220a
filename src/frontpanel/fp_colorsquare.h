// A colour square of an element dialog: shows the colour and opens the colour
// dialog on a click; the chosen colour is written to the given variable, which
// must outlive the square.
#pragma once

#include "platform/color.h"

class QPushButton;
class QWidget;

QPushButton* ColorSquare(QWidget* owner, TColor& color);

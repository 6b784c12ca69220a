// Colour choices shared by the element dialogs.
#pragma once

#include "platform/color.h"

class QPushButton;
class QWidget;

// Runs the element colour dialog (with the custom colours of "Colors.dat") on
// `colour`; true when a colour was chosen.
bool PickColour(QWidget* parent, TColor& colour);
// Background and text colour of an edit or list widget.
void SetWidgetColours(QWidget& widget, TColor background, TColor text);
// A button that stands for a colour and opens its choice.
void ShowPanelColour(QPushButton& panel, TColor colour);

// Colour choices shared by the element dialogs: the colour dialog itself comes
// with them from fp_colors.h.
#pragma once

#include "frontpanel/fp_colors.h"
#include "platform/color.h"

class QPushButton;
class QWidget;

// Background and text colour of an edit or list widget.
void SetWidgetColours(QWidget& widget, TColor background, TColor text);
// A button that stands for a colour and opens its choice.
void ShowPanelColour(QPushButton& panel, TColor colour);

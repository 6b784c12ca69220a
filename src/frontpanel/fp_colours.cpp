// Widget colours for the element dialogs.
#include "frontpanel/fp_colours.h"

#include <QPushButton>

// Sets the base and button colours of a widget's palette to the background, and its text colours
// to InkOn of the text and background colours. ShowPanelColour fills a button's face with a colour
// through a style sheet.
void SetWidgetColours(QWidget& widget, TColor background, TColor text) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Base, ToQColor(background));
  palette.setColor(QPalette::Button, ToQColor(background));
  palette.setColor(QPalette::Text, InkOn(text, background));
  palette.setColor(QPalette::ButtonText, InkOn(text, background));
  widget.setPalette(palette);
}

void ShowPanelColour(QPushButton& panel, TColor colour) {
  panel.setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(colour).name()));
}

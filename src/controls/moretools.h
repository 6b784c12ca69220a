// The button of a tool bar that shows the tools which don't fit, readable on
// every desktop.
#pragma once

class QToolBar;

// The style draws the button's arrows in a fixed dark grey: on a dark desktop
// they take its text colour, again whenever the desktop changes its colours or
// the bar turns.
void KeepMoreToolsReadable(QToolBar& bar);

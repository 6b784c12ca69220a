// The letters of a menu bar's menus, as a user of the desktop expects them: Alt
// with a letter opens the first menu that bears it, every time.
#pragma once

class QMenuBar;

// Qt hands a letter that several menus bear to each of them in turn, so Alt+F
// opened "File" once and "Front panel" the next time. After this call it opens
// the first of them each time; the others stay reachable by the arrow keys, and
// by the letter alone while the bar is in keyboard mode.
void OpenFirstMenuOfLetter(QMenuBar& bar);

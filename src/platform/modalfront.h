// Keeps whichever window is modal in front of the program's windows that it
// blocks, whoever opened it: the program's dialogs, the questions that Qt's own
// dialogs ask inside them, and a dialog opened from another dialog.
#pragma once

// Starts the keeping once; later calls do nothing. Needs the application object.
void KeepModalInFront();

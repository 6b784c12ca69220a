// Keeps whichever window is modal in front of the program's windows that it
// blocks, whoever opened it: the program's dialogs, the questions that Qt's own
// dialogs ask inside them, and a dialog opened from another dialog. When a
// dialog closes, the keys go back to the window that opened it. It sees the
// window system's events before Qt drops those of a blocked window, and tells
// where the pointer goes.
#pragma once

#include <functional>

class QObject;
class QWindow;

// Starts the keeping once; later calls do nothing. Needs the application object.
void KeepModalInFront();

// Raises a window of the program and gives it the keys, as the user's own
// doing: by the window manager under X, and by a Wayland desktop's activation
// protocol where it offers one, on the strength of the window of the program
// that has the keys. Starts the keeping.
void ActivateInFront(QWindow& window);

// Tells `watcher` each time the pointer enters (true) or leaves (false) a window
// of the program, also one a modal window blocks, of which Qt tells nothing,
// until it stops watching or is destroyed. Starts the keeping.
void WatchPointerCrossings(QObject& watcher, std::function<void(bool entered)> crossed);
void StopWatchingPointerCrossings(QObject& watcher);

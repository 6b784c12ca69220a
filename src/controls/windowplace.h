// Top-level windows placed where files store them. A stored Left/Top is the outer
// window's, frame and title bar included, as in the files this program reads.
// Where the platform tells no position, the stored one is kept as it came.
#pragma once

#include <QRect>

class QWidget;

// The frame's top-left corner at the stored position and the inner area at the
// stored size, moved the least that brings the whole title bar onto a screen and
// cut to fit it. Until the window manager has framed the window, the window keeps
// the stored position as its own, and the title bar is checked again once framed.
// A maximised or minimised window stays so and goes back to the stored bounds.
void PlaceByFrame(QWidget& window, const QRect& stored);

// Neither maximised, minimised nor full screen.
bool InNormalState(const QWidget& window);

// What to store again: the frame's top-left corner and the inner area's size of
// the window's normal state, also while it is maximised or minimised. Where the
// platform tells no position, the corner is the one the window was placed at.
QRect StoredBounds(const QWidget& window);

// Gives the window back the size the program gave it where a compositor's late
// answer with an older size has just replaced that, which the window was about to
// undo: a size the program gives next is then the window's own.
void TakeKeptSize(QWidget& window);

// Whether the platform tells a program where its windows are on the screen and
// lets it move them and the mouse pointer. A Wayland compositor does neither: it
// places each new window itself, and the positions Qt reports there are made up.
bool ScreenPositionsKnown();

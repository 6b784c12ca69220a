// Top-level windows placed where files store them. A stored Left/Top is the outer
// window's, frame and title bar included, as in the files this program reads.
#pragma once

#include <QRect>

class QWidget;

// The frame's top-left corner at the stored position and the inner area at the
// stored size. Until the window manager has framed the window, the window keeps
// the stored position as its own. A window off every screen comes onto the
// primary one, centred.
void PlaceByFrame(QWidget& window, const QRect& stored);

// What to store again: the frame's top-left corner and the inner area's size.
QRect StoredBounds(const QWidget& window);
// The same for the normal state a maximised window goes back to.
QRect StoredNormalBounds(const QWidget& window);

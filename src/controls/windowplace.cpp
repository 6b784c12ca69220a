// Placing top-level windows by their frame, and keeping them within reach.
#include "controls/windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

// A position stored for a screen that is gone would leave the window out of sight:
// unless a fair part of it lies on some screen, it moves onto the primary one.
void KeepOnSomeScreen(QWidget& window) {
  const QRect frame = window.frameGeometry();
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect seen = screen->availableGeometry().intersected(frame);
    if (seen.width() >= 100 && seen.height() >= 50) return;
  }
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  window.resize(window.size().boundedTo(screen.size()));
  window.move(
      QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.frameGeometry().size(), screen).topLeft());
}

} // namespace

void PlaceByFrame(QWidget& window, const QRect& stored) {
  window.resize(stored.size());
  // A window's move() places its frame; one not yet framed holds the position
  // and has the window manager put the frame there.
  window.move(stored.topLeft());
  KeepOnSomeScreen(window);
}

QRect StoredBounds(const QWidget& window) { return {window.pos(), window.size()}; }

QRect StoredNormalBounds(const QWidget& window) {
  if (!window.isMaximized() && !window.isFullScreen()) return StoredBounds(window);
  const QRect normal = window.normalGeometry();
  if (!normal.isValid()) return StoredBounds(window);
  // The normal geometry is the inner area's; the frame around it is the one seen now.
  return {normal.topLeft() - (window.geometry().topLeft() - window.pos()), normal.size()};
}

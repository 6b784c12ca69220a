// Placing top-level windows by their frame, and keeping them within reach.
#include "controls/windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace {

// A window's move() places its frame; one not yet shown holds the position and has
// the window manager put the frame there.
void MoveFrame(QWidget& window, QPoint frame) {
  window.move(frame);
  // Made but never shown, it knows no frame yet and took the position for its inner
  // area: the window manager is asked for the frame's place all the same. Its native
  // window takes the size first, else showing it would place the inner area again.
  if (window.testAttribute(Qt::WA_WState_Created) && !window.isVisible() &&
      window.frameGeometry() == window.geometry()) {
    window.windowHandle()->resize(window.size());
    window.windowHandle()->setFramePosition(frame);
  }
}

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
  MoveFrame(
      window,
      QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.frameGeometry().size(), screen).topLeft());
}

} // namespace

void PlaceByFrame(QWidget& window, const QRect& stored) {
  window.resize(stored.size());
  MoveFrame(window, stored.topLeft());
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

// Placement of dialogs relative to the screen, its work area, the main window or
// the active window.
#include "controls/ctldraw.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// Converts Qt's left, top, width and height into TRect's left, top, right and bottom, where right
// and bottom lie one past the last pixel; a 300-wide rectangle at x 10 gives Left 10 and Right
// 310.
TRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The program's main window: its one top-level main window.
QWidget* MainForm() {
  // Only a QMainWindow without a parent widget qualifies; the first one in the top-level list is
  // returned, and nullptr when none exists.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(widget) && !widget->parentWidget()) return widget;
  return nullptr;
}

} // namespace

TRect CtlGetReferenceRect(TCtlDlgPosRel relation) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The whole screen is taken from (0, 0) and not from the screen's own position, and is an empty
  // rectangle without a primary screen; every case that finds no window falls back to it.
  const TRect whole = screen ? TRect{0, 0, screen->geometry().width(), screen->geometry().height()} : TRect{};
  switch (relation) {
  case brScreen:
    return whole;
  case brScreenWorkArea:
    return screen ? FromQRect(screen->availableGeometry()) : whole;
  case brMainForm:
    if (const QWidget* form = MainForm()) return FromQRect(form->frameGeometry());
    return whole;
  case brActiveWindow:
    if (const QWidget* form = QApplication::activeWindow()) return FromQRect(form->frameGeometry());
    return whole;
  }
  return whole;
}

void CtlPositionWindow(QWidget& window, const TRect& referenceRect, TCtlDlgPosition position) {
  const int w = window.frameGeometry().width(), h = window.frameGeometry().height();
  const TRect& r = referenceRect;
  // The right and bottom positions put the window's far edge on the reference's far edge; a
  // 1000-wide reference at 0 and a 300-wide window give centreX 350 and right 700.
  const int left = r.Left, right = r.Right - w, centreX = r.Left + (r.Width() - w) / 2;
  const int top = r.Top, bottom = r.Bottom - h, centreY = r.Top + (r.Height() - h) / 2;
  int x = left, y = top;
  switch (position) {
  case bpCustom:
  case bpTopLeft:
    break;
  case bpTopCenter:
    x = centreX;
    break;
  case bpTopRight:
    x = right;
    break;
  case bpCenterLeft:
    y = centreY;
    break;
  case bpCenter:
    x = centreX;
    y = centreY;
    break;
  case bpCenterRight:
    x = right;
    y = centreY;
    break;
  case bpBottomLeft:
    y = bottom;
    break;
  case bpBottomCenter:
    x = centreX;
    y = bottom;
    break;
  case bpBottomRight:
    x = right;
    y = bottom;
    break;
  }
  // Kept on the screen: pulled back from its far edges, never above or left of it.
  const TRect screen = CtlGetReferenceRect(brScreen);
  // With no screen the width and height are 0 and these checks are skipped, but the final clamp to
  // 0 still applies; on a 1920-wide screen a 400-wide window at x 1700 moves to 1520.
  if (screen.Width() > 0 && x + w > screen.Right) x = screen.Right - w;
  if (screen.Height() > 0 && y + h > screen.Bottom) y = screen.Bottom - h;
  window.move(std::max(x, 0), std::max(y, 0));
}

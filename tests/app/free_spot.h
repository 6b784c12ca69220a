// Where a window test clicks a window of the program: only to give it the keys,
// where a click on a control could open a dialog, or be the second click of a
// double click that opens one; and on its title bar or its close button.
#pragma once

#include "app/mainwindow.h"
#include "frontpanel/design.h"
#include "frontpanel/frontplatte.h"
#include "kwin_windows.h"
#include "x_display.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QStatusBar>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

// A spot of the editor or the panel, in the window's own coordinates, where no
// control is: the middle of the editor's status bar, or a place on the panel's
// shown page that no element is near.
inline QPoint FreeSpot(QWidget& window) {
  if (auto* editor = dynamic_cast<TForm1*>(&window)) {
    const QStatusBar& bar = *editor->statusBar();
    return bar.mapTo(editor, bar.rect().center());
  }
  auto* panel = dynamic_cast<TFrontplatte*>(&window);
  if (!panel) {
    ADD_FAILURE() << "no free spot known on " << window.objectName().toStdString();
    return {};
  }
  TDesign& page = panel->ShownDesign();
  const QRegion shown = page.visibleRegion();
  constexpr int margin = 6;
  const auto free = [&](QPoint at) {
    return shown.contains(at) && page.HitTest(at) < 0 && !page.childAt(at);
  };
  const QRect area = shown.boundingRect();
  for (int y = area.top() + margin; y <= area.bottom() - margin; y += 2)
    for (int x = area.left() + margin; x <= area.right() - margin; x += 2) {
      const QPoint at(x, y);
      if (free(at) && free(at + QPoint(-margin, -margin)) && free(at + QPoint(margin, -margin)) &&
          free(at + QPoint(-margin, margin)) && free(at + QPoint(margin, margin)))
        return page.mapTo(panel, at);
    }
  ADD_FAILURE() << "the panel's page has no free spot";
  return {};
}

// Where a test clicks a window beside an open dialog, in X screen coordinates:
// on its title bar where the desktop tells where that is, an X window manager or
// kwin, which draws the bars itself, as a dialog in the middle of the screen
// may cover the window's inner area; else at a free spot, found by the pointer
// (mutter), which the test finds before it opens the dialog.
inline QPoint BesideADialog(QWidget& window, std::optional<TKWinWindows>& kwin) {
  if (!kwin && !OnXServer()) return OnXScreen(window, FreeSpot(window));
  const QRect frame = kwin ? kwin->Frame(window.windowTitle()).value_or(QRect()) : window.frameGeometry();
  return {frame.left() + frame.width() / 4, frame.top() + (frame.height() - window.height()) / 3};
}

// A window's frame on the X screen, its title bar included, whoever draws that:
// the window manager tells under X, and kwin, which draws the bars itself, over
// its bus; under mutter Qt draws the bar, in the margins it keeps around the
// inner area the pointer finds.
inline QRect FrameOnXScreen(QWidget& window, TKWinWindows* kwin) {
  if (OnXServer()) return window.frameGeometry();
  if (kwin) return kwin->Frame(window.windowTitle()).value_or(QRect());
  return QRect(InnerOnScreen(window), window.size()).marginsAdded(window.windowHandle()->frameMargins());
}

// A window's title bar on the X screen, its width the inner area's.
inline QRect TitleBarOnXScreen(QWidget& window, TKWinWindows* kwin) {
  const QRect frame = FrameOnXScreen(window, kwin);
  const int border = (frame.width() - window.width()) / 2;
  return {frame.left() + border, frame.top(), window.width(), frame.height() - window.height() - border};
}

// The middle of a window's close button, at the right end of its title bar.
inline QPoint CloseButtonOnXScreen(QWidget& window, TKWinWindows* kwin) {
  const QRect bar = TitleBarOnXScreen(window, kwin);
  return {bar.right() - bar.height() / 2, bar.center().y()};
}

// Where a window test clicks a window of the program only to give it the keys:
// a click on a control could open a dialog, or be the second click of a double
// click that opens one.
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

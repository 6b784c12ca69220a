// Runs a test's body from inside the main window's run loop.
#pragma once

#include "core/globals.h"

#include <QObject>
#include <QTimer>
#include <functional>

// Runs `body` once from inside the run loop, as an event that arrives while it steps.
// The preparation of the run lets events in as well; this one waits for the loop.
inline void DuringRun(QObject* context, std::function<void()> body) {
  QTimer::singleShot(0, context, [context, body = std::move(body)]() mutable {
    if (SimRunning)
      body();
    else
      DuringRun(context, std::move(body));
  });
}

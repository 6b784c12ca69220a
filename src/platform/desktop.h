// Files and web pages opened with the desktop's own programs, through one
// process-wide replaceable function, so that tests see what would open.
#pragma once

#include <QUrl>
#include <functional>

// Opens `url` with the program the desktop picks for it; false when none took it.
bool OpenWithDesktop(const QUrl& url);

// Replaces the opener and returns the one it replaced; an empty function restores
// the desktop.
using TOpenUrlFn = std::function<bool(const QUrl&)>;
TOpenUrlFn SetOpenUrlHandler(TOpenUrlFn handler);

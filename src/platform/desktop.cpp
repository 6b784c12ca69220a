/*
 * Sends each URL to the opener set by SetOpenUrlHandler if there is one, else to QDesktopServices;
 * the opener is a static made on first use.
 */
#include "platform/desktop.h"

#include <QDesktopServices>

namespace {

TOpenUrlFn& Handler() {
  static TOpenUrlFn handler;
  return handler;
}

} // namespace

bool OpenWithDesktop(const QUrl& url) {
  if (Handler()) return Handler()(url);
  return QDesktopServices::openUrl(url);
}

TOpenUrlFn SetOpenUrlHandler(TOpenUrlFn handler) {
  TOpenUrlFn previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

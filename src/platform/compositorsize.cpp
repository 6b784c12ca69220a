// Qt's Wayland client tells the compositor a window's new size only while it
// counts the window as shown, and it counts a window as hidden while the
// compositor leaves a frame of it unanswered for more than a tenth of a second,
// as a busy desktop does. A size the program gives the window meanwhile, as the
// panel's at a run's stop or when a project is opened, reaches the window's
// picture but not the compositor, which keeps the old one: mutter starts a drag
// of the window's edge from there. The window's size is told again as soon as
// it counts as shown again.
#include "platform/compositorsize.h"

#include "platform/waylandactivation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>
#include <qpa/qplatformwindow.h>

namespace {

// Set on a window while Qt counts it as not shown.
constexpr char Unshown[] = "kestraUnshown";

class TSizeTeller final : public QObject {
public:
  TSizeTeller() : QObject(qApp) { qApp->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Expose) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    // Popups and tips are placed once, beside their window.
    if (!window || !window->handle() || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
      return false;
    if (!window->isExposed()) {
      window->setProperty(Unshown, true);
    } else if (window->property(Unshown).toBool()) {
      window->setProperty(Unshown, QVariant());
      // The platform window sends its size again: unchanged to Qt, which tells
      // the window of no change.
      window->handle()->setGeometry(window->handle()->geometry());
    }
    return false;
  }
};

} // namespace

void KeepCompositorToldOfSizes() {
  static QPointer<TSizeTeller> teller;
  if (!teller && OnWayland()) teller = new TSizeTeller;
}

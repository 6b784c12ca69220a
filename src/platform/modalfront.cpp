// A desktop keeps a dialog above its owner only: a click on another window of
// the program raises that one over the dialog and gives it the keys, which Qt
// withholds from a window the dialog blocks, and the program seems frozen. When
// such a window takes the keys, the modal window is brought back above it and
// takes them again; the keys typed meanwhile go to the modal window.
#include "platform/modalfront.h"

#include "platform/waylandactivation.h"

#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface_p.h>

namespace {

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// Whether the modal window blocks a window that took the keys: a window of the
// program of its own, such as the editor, the panel, an instrument's window or a
// dialog beneath. A popup (a completion list, a drop-down, a menu, a tip) is no
// such window, wherever it hangs: it takes the keys for a moment for the modal
// window's own use, and the modal window shown anew as its child would end with it.
bool Blocks(QWindow& modal, QWindow& focused) {
  switch (focused.type()) {
  case Qt::Window:
  case Qt::Dialog:
  case Qt::Tool:
    return &focused != &modal && !modal.isAncestorOf(&focused, QWindow::IncludeTransients);
  default:
    return false;
  }
}

class TModalFront final : public QObject, public QWindowSystemEventHandler {
public:
  TModalFront() : QObject(qApp) {
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TModalFront::FocusChanged);
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
  }
  ~TModalFront() override { QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this); }

  // The desktop sends the keys to the window clicked until the modal window has
  // them back, and to a dialog just closed until the one beneath has them; Qt
  // drops the keys of a window that is blocked or gone, and the letters typed
  // right after the click, or the Escape for the dialog beneath, were lost.
  // They go to the modal window instead.
  bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
    if (event->type == QWindowSystemInterfacePrivate::Key) {
      auto& key = *static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
      if (QWindow* modal = ModalFor(key.nullWindow() ? QGuiApplication::focusWindow() : key.window.data())) {
        key.window = modal;
        key.flags &= ~QWindowSystemInterfacePrivate::WindowSystemEvent::NullWindow;
      }
    }
    return QWindowSystemEventHandler::sendEvent(event);
  }

private:
  // The modal window that gets the keys sent to `target`: the one that blocks it,
  // or the topmost one where the keys have no shown window. None while no modal
  // window shows.
  static QWindow* ModalFor(QWindow* target) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || !modal->isVisible()) return nullptr;
    if (!target || !target->isVisible()) return modal;
    QWindow* blocking = nullptr;
    return QGuiApplicationPrivate::instance()->isWindowBlocked(target, &blocking) ? blocking : nullptr;
  }

  void FocusChanged(QWindow* focused) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!focused || !modal) return;
    if (focused == modal) {
      Remember(*modal);
      return;
    }
    // A compositor gives the keys back to the owner from a menu that closed as it
    // opened the dialog, and to the dialog only then: that is no click.
    if (!Blocks(*modal, *focused) || (!hadKeys_.contains(modal) && focused == modal->transientParent()))
      return;
    // Not from inside the platform's change of focus, and only while that window
    // still has the keys.
    QMetaObject::invokeMethod(
        this,
        [this, modal = QPointer<QWindow>(modal), clicked = QPointer<QWindow>(focused)] {
          if (modal && clicked && clicked->isVisible() && clicked == QGuiApplication::focusWindow() &&
              modal->isVisible() && QGuiApplication::modalWindow() == modal)
            BringBack(*modal, *clicked);
        },
        Qt::QueuedConnection);
  }

  // An X window manager raises and activates a window when asked. A Wayland
  // compositor does so on a request that names the window with the keys,
  // where it offers activation; one that offers none puts a window shown anew
  // as the child of the window clicked above that window, with the keys. Only
  // the native window: hiding a dialog itself would end its exec(). The window
  // comes back where the compositor places a new one.
  void BringBack(QWindow& modal, QWindow& clicked) {
    if (!OnWayland()) {
      modal.raise();
      modal.requestActivate();
      return;
    }
    if (activation_.Offered()) {
      if (!activation_.Activate(modal)) modal.requestActivate();
      return;
    }
    showingAnew_ = true;
    modal.setVisible(false);
    modal.setTransientParent(&clicked);
    modal.setVisible(true);
    showingAnew_ = false;
  }

  // A modal window has had the keys since it was shown; it forgets that when it
  // hides, so a dialog shown again starts afresh.
  void Remember(QWindow& modal) {
    if (hadKeys_.contains(&modal)) return;
    hadKeys_ << &modal;
    connect(&modal, &QWindow::visibleChanged, this, [this, window = QPointer<QWindow>(&modal)](bool shown) {
      if (shown || showingAnew_) return;
      hadKeys_.removeAll(window);
      hadKeys_.removeAll(nullptr);
      if (window) window->disconnect(this);
    });
  }

  TWaylandActivation activation_;
  QList<QPointer<QWindow>> hadKeys_;
  bool showingAnew_ = false;
};

} // namespace

void KeepModalInFront() {
  static QPointer<TModalFront> front;
  if (!front) front = new TModalFront;
}

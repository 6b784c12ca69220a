// A desktop keeps a dialog above its owner only: a click on another window of
// the program raises that one over the dialog and gives it the keys, which Qt
// withholds from a window the dialog blocks, and the program seems frozen. When
// such a window takes the keys, the modal window is brought back above it and
// takes them again; the keys typed meanwhile go to the modal window, and a
// request to close a window it blocks is refused.
#include "platform/modalfront.h"

#include "platform/waylandactivation.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface_p.h>
#include <vector>

namespace {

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
    qApp->installEventFilter(this);
    // Qt's Wayland client asks the desktop to activate the window with the keys
    // whenever they move to another widget, under the serial of the last input.
    // After a click on a window a dialog blocks, that request comes when the
    // dialog has the keys back: GNOME refuses it and shows its notice that the
    // window clicked "is ready". The program asks only for the windows it means
    // to bring in front.
    if (OnWayland()) disconnect(qApp, &QGuiApplication::focusObjectChanged, qApp, nullptr);
  }
  ~TModalFront() override { QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this); }

  // Where the desktop offers no way to activate a window (weston), nothing is asked.
  void Activate(QWindow& window) {
    if (OnWayland()) {
      activation_.Activate(window);
      return;
    }
    window.raise();
    window.requestActivate();
  }

  void Watch(QObject& watcher, std::function<void(bool)> crossed) {
    Unwatch(watcher);
    crossingWatchers_.push_back({&watcher, std::move(crossed)});
  }
  void Unwatch(QObject& watcher) {
    std::erase_if(crossingWatchers_,
                  [&](const TCrossingWatch& w) { return !w.Watcher || w.Watcher == &watcher; });
  }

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
    if (event->type == QWindowSystemInterfacePrivate::Enter ||
        event->type == QWindowSystemInterfacePrivate::Leave) {
      const std::vector<TCrossingWatch> watchers = crossingWatchers_; // a call may stop watching
      for (const TCrossingWatch& w : watchers)
        if (w.Watcher) w.Crossed(event->type == QWindowSystemInterfacePrivate::Enter);
    }
    return QWindowSystemEventHandler::sendEvent(event);
  }

protected:
  // Qt refuses the window manager's request to close a window that a modal
  // window blocks, but its Wayland client closes a window at the desktop's
  // request without asking: a click on the close button that kwin draws, or
  // Alt+F4, made the editor ask to save and end under an open file dialog. The
  // request is refused here. Where the desktop gave the window the keys with
  // the click, the modal window comes back as after any click.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || !Blocker(*window)) return false;
    event->ignore();
    return true;
  }

private:
  // The shown modal window that blocks `window`, if any.
  static QWindow* Blocker(QWindow& window) {
    QWindow* blocking = nullptr;
    if (!QGuiApplication::modalWindow() ||
        !QGuiApplicationPrivate::instance()->isWindowBlocked(&window, &blocking) || !blocking ||
        !blocking->isVisible())
      return nullptr;
    return blocking;
  }

  // The modal window that gets the keys sent to `target`: the one that blocks it,
  // or the topmost one where the keys have no shown window. None while no modal
  // window shows.
  static QWindow* ModalFor(QWindow* target) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || !modal->isVisible()) return nullptr;
    if (!target || !target->isVisible()) return modal;
    return Blocker(*target);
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
    if (!Blocks(*modal, *focused) || (!Remembered(*modal) && focused == modal->transientParent())) return;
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

  // An X window manager raises and activates a window when asked, and so does
  // a Wayland compositor where it offers activation. One that offers none puts
  // a window shown anew as the child of the window clicked above that window,
  // with the keys. Only the native window: hiding a dialog itself would end its
  // exec(). The window comes back where the compositor places a new one.
  void BringBack(QWindow& modal, QWindow& clicked) {
    if (!OnWayland() || activation_.Offered()) {
      Activate(modal);
      return;
    }
    showingAnew_ = true;
    modal.setVisible(false);
    modal.setTransientParent(&clicked);
    modal.setVisible(true);
    showingAnew_ = false;
  }

  // A modal window that has had the keys since it was shown, and the window that
  // opened it. When it hides, it is forgotten, so a dialog shown again starts
  // afresh, and the keys go back to that window.
  struct TShown {
    QPointer<QWindow> Modal, Opener;
  };

  bool Remembered(const QWindow& modal) const {
    return std::any_of(shown_.begin(), shown_.end(), [&](const TShown& s) { return s.Modal == &modal; });
  }

  void Remember(QWindow& modal) {
    if (Remembered(modal)) return;
    shown_.push_back({&modal, modal.transientParent()});
    // kwin lifted the panel, a child of the editor, above the file dialog when
    // that dialog's question came in front, as it had learned of the panel
    // first: the windows the modal window blocks are the children they were.
    for (QWindow* other : QGuiApplication::topLevelWindows())
      if (other->isVisible() && other->modality() == Qt::NonModal && Blocks(modal, *other))
        RenewParent(*other);
    connect(&modal, &QWindow::visibleChanged, this, [this, window = QPointer<QWindow>(&modal)](bool shown) {
      if (shown || showingAnew_ || !window) return;
      const auto it =
          std::find_if(shown_.begin(), shown_.end(), [&](const TShown& s) { return s.Modal == window; });
      if (it != shown_.end()) {
        ReturnKeys(*window, it->Opener);
        shown_.erase(it);
      }
      std::erase_if(shown_, [](const TShown& s) { return !s.Modal; });
      window->disconnect(this);
    });
  }

  // A window manager or compositor gives the keys of a dialog that closes to a
  // window of the program of its own choice, the panel rather than the editor
  // that opened the dialog, and the next shortcut went to the panel. The keys
  // go back to the window that opened the dialog, where they were the dialog's,
  // a question's it asked, or no shown window's: not where the user had moved
  // to another window or program meanwhile. Once the desktop has seen the
  // dialog go, else it would give them to the dialog still there.
  void ReturnKeys(QWindow& modal, QWindow* opener) {
    QWindow* focused = QGuiApplication::focusWindow();
    if (!opener || QGuiApplication::applicationState() != Qt::ApplicationActive ||
        (focused && focused->isVisible() && focused != &modal &&
         !modal.isAncestorOf(focused, QWindow::IncludeTransients)))
      return;
    QMetaObject::invokeMethod(
        this,
        [this, opener = QPointer<QWindow>(opener)] {
          if (opener && opener->isVisible() && !Blocker(*opener)) Activate(*opener);
        },
        Qt::QueuedConnection);
  }

  struct TCrossingWatch {
    QPointer<QObject> Watcher;
    std::function<void(bool)> Crossed;
  };

  TWaylandActivation activation_;
  std::vector<TShown> shown_;
  std::vector<TCrossingWatch> crossingWatchers_;
  bool showingAnew_ = false;
};

TModalFront& Keeper() {
  static QPointer<TModalFront> front;
  if (!front) front = new TModalFront;
  return *front;
}

} // namespace

void KeepModalInFront() { Keeper(); }

void ActivateInFront(QWindow& window) { Keeper().Activate(window); }

void WatchPointerCrossings(QObject& watcher, std::function<void(bool entered)> crossed) {
  Keeper().Watch(watcher, std::move(crossed));
}

void StopWatchingPointerCrossings(QObject& watcher) { Keeper().Unwatch(watcher); }

// Placing top-level windows by their frame, keeping them within reach, and
// remembering where a maximised or minimised window goes back to.
#include "controls/windowplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>

namespace {

constexpr Qt::WindowStates NotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Until the window manager has framed a shown window, its frame is its inner area.
bool Framed(const QWidget& window) { return window.frameGeometry() != window.geometry(); }

// A window's move() places its frame by the frame Qt knows: none before the window
// manager framed the window, and just after a restore the frame of the state it
// left. Its native window asks the window manager to put the frame there itself;
// hidden, it would take the bounds only when shown, maximised perhaps, so it takes
// the size first, else showing it would place the inner area again.
void MoveFrame(QWidget& window, QPoint frame) {
  window.move(frame);
  if (!window.testAttribute(Qt::WA_WState_Created)) return;
  if (!window.isVisible()) window.windowHandle()->resize(window.size());
  window.windowHandle()->setFramePosition(frame);
}

// A window is within reach when its whole title bar lies on a screen and its frame
// is no larger than that screen's free area, which a larger one is cut to and then
// fills: of the screens, the one that needs the least move takes it. A frame not
// yet known counts as a title bar of one pixel.
void KeepWithinReach(QWidget& window) {
  const QRect frame = window.frameGeometry();
  const int titleBar = std::max(1, window.geometry().top() - frame.top());
  QRect best = frame;
  long long bestDistance = std::numeric_limits<long long>::max();
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    const QSize size = frame.size().boundedTo(area.size());
    const int lowest =
        size.height() < frame.height() ? area.top() : area.bottom() + 1 - std::min(titleBar, size.height());
    const QPoint place(std::clamp(frame.left(), area.left(), area.right() + 1 - size.width()),
                       std::clamp(frame.top(), area.top(), lowest));
    const QPoint move = place - frame.topLeft();
    const long long distance = 1LL * move.x() * move.x() + 1LL * move.y() * move.y();
    if (distance < bestDistance || (distance == bestDistance && size == frame.size())) {
      best = QRect(place, size);
      bestDistance = distance;
    }
  }
  if (best.size() != frame.size()) window.resize(window.size() - (frame.size() - best.size()));
  if (best.topLeft() != frame.topLeft()) MoveFrame(window, best.topLeft());
}

void Place(QWidget& window, QRect stored);

// The normal state's bounds as the window takes them. A window placed before its
// frame is known has its title bar checked again once the window manager framed
// it; one placed while maximised or minimised takes the place when restored.
class TNormalPlace final : public QObject {
public:
  explicit TNormalPlace(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

  static TNormalPlace* Of(const QWidget& window) {
    for (QObject* child : window.children())
      if (auto* place = dynamic_cast<TNormalPlace*>(child)) return place;
    return nullptr;
  }
  static TNormalPlace& Made(QWidget& window) {
    TNormalPlace* place = Of(window);
    return place ? *place : *new TNormalPlace(window);
  }

  QRect Bounds;
  bool CheckWhenFramed = false;
  bool PlaceWhenRestored = false;

  // The size the program gave the window, where the window's own is a stale answer.
  void TakeKept() {
    if (InNormalState(window_) && Stale(window_.size())) window_.resize(asked_);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched != &window_) return false;
    if (type == QEvent::Resize && !ScreenPositionsKnown()) NoteSize(*static_cast<QResizeEvent*>(event));
    if (type == QEvent::Paint && !ScreenPositionsKnown()) KeepAskedSize();
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize &&
        type != QEvent::WindowStateChange)
      return false;
    if (!InNormalState(window_)) {
      // Shown in another state, it goes back to the bounds as placed, and on its way
      // back it shows the other state's size at the normal place: no check then.
      if (window_.isVisible()) CheckWhenFramed = false;
      return false;
    }
    if (PlaceWhenRestored) {
      PlaceWhenRestored = false;
      Place(window_, Bounds);
      return false;
    }
    // A state's change may reach the window after the geometry of the state that
    // follows it: only the geometry's own events tell the normal bounds.
    if (!window_.isVisible() || type == QEvent::WindowStateChange) return false;
    if (CheckWhenFramed && Framed(window_)) {
      CheckWhenFramed = false;
      KeepWithinReach(window_);
    }
    Bounds = {ScreenPositionsKnown() ? window_.pos() : Bounds.topLeft(), window_.size()};
    return false;
  }

private:
  // A Wayland compositor answers the program's requests, and a change of activation,
  // with the size it last knew, however late: one the program has since changed, as
  // when the run look hides its bars or another project's panel is placed. Such a
  // size is one the window had before, or one the program held it to, which a
  // compositor may take as the window's border included: Qt states the limits of a
  // window whose border it draws itself without that border. The window takes the
  // program's size again. Any other size the compositor sends is the user's, which
  // the window keeps, whenever it comes. Qt may take the compositor's size without
  // telling the window: it shows at the next paint.
  void NoteSize(const QResizeEvent& event) {
    if (!InNormalState(window_)) return;
    // The window's own: Qt may tell a compositor's size with the event of the one before.
    const QSize size = window_.size();
    if (!event.spontaneous()) {
      const QSize old = event.oldSize();
      if (old.isValid() && old != size && !earlier_.contains(old)) {
        if (earlier_.size() == 8) earlier_.removeFirst();
        earlier_.append(old);
      }
      earlier_.removeAll(size);
      asked_ = size;
    } else if (!Stale(size)) {
      asked_ = size;
      earlier_.clear();
    }
    KeepAskedSize();
  }
  void KeepAskedSize() {
    if (correcting_ || !InNormalState(window_) || !Stale(window_.size())) return;
    // Not from inside the platform's own resize.
    correcting_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          correcting_ = false;
          if (InNormalState(window_) && Stale(window_.size())) window_.resize(asked_);
        },
        Qt::QueuedConnection);
  }

  bool Stale(QSize size) const {
    const QWindow* native = window_.windowHandle();
    const QMargins border = native ? native->frameMargins() : QMargins();
    return size != asked_ && (earlier_.contains(size) || earlier_.contains(size.grownBy(border)));
  }

  QWidget& window_;
  QSize asked_;          // the size the program last gave the window
  QList<QSize> earlier_; // the sizes it gave before, since the user last sized it
  bool correcting_ = false;
};

// In the normal state. The native window is made first, in that state: some
// platforms take what a maximised window goes back to from there. It is made for
// this window alone: winId() would make every widget of the window's parent a
// native window too, and Wayland loses the updates of such widgets. The bounds
// are a copy: placing changes the noted ones as it goes.
void Place(QWidget& window, QRect stored) {
  TNormalPlace& place = TNormalPlace::Made(window);
  window.createWinId();
  window.resize(stored.size());
  MoveFrame(window, stored.topLeft());
  KeepWithinReach(window);
  place.Bounds = {ScreenPositionsKnown() ? window.pos() : stored.topLeft(), window.size()};
  place.CheckWhenFramed = !window.isVisible() || !Framed(window);
}

} // namespace

void PlaceByFrame(QWidget& window, const QRect& stored) {
  if (InNormalState(window)) {
    Place(window, stored);
    return;
  }
  // Moved out of its state and back, the window would meet the window manager's
  // answers to both on its way: it stays as it is until restored. What the window
  // manager restores it to may be another place, as after a new native window.
  TNormalPlace& place = TNormalPlace::Made(window);
  place.PlaceWhenRestored = true;
  place.Bounds = stored;
}

bool InNormalState(const QWidget& window) { return !(window.windowState() & NotNormal); }

QRect StoredBounds(const QWidget& window) {
  const TNormalPlace* place = TNormalPlace::Of(window);
  if (!place) return {window.pos(), window.size()};
  if (!InNormalState(window)) return place->Bounds;
  return {ScreenPositionsKnown() ? window.pos() : place->Bounds.topLeft(), window.size()};
}

void TakeKeptSize(QWidget& window) {
  if (TNormalPlace* place = TNormalPlace::Of(window)) place->TakeKept();
}

bool ScreenPositionsKnown() {
  // The plugin's variants (wayland-egl and the like) all start so.
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

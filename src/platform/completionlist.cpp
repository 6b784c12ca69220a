// The completion list as a window that shows beside the field, as a tip does,
// which the desktop never gives the keys. A popup closes on a click anywhere
// else and when its window loses the keys; this list does the same by hand, and
// goes when its window moves.
#include "platform/completionlist.h"

#include "platform/modalfront.h"
#include "platform/waylandactivation.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>

namespace {

// The keys that Qt's list acts on itself or that its completer ends it with;
// every other key goes to the field, as the completer passes it there.
bool ListKey(const QKeyEvent& key) {
  switch (key.key()) {
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return true;
  default:
    return key.matches(QKeySequence::Cancel);
  }
}

class TCompletionList final : public QObject {
public:
  // As widgets: a field or list that is being destroyed is one no more.
  TCompletionList(QWidget& field, QWidget& list) : QObject(&field), field_(field), list_(&list) {
    setObjectName(QStringLiteral("CompletionList"));
    list.setWindowFlags(Qt::ToolTip);
    list.installEventFilter(this);
    field.installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!list_) return false;
    if (watched == list_) {
      if (event->type() == QEvent::Show) Shown();
      if (event->type() == QEvent::Hide) Hidden();
      return false;
    }
    if (!list_->isVisible()) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
      if (watched != &field_ || !ListKey(*static_cast<QKeyEvent*>(event))) return false;
      // Handled there, whatever the list made of it: else Qt passes it on to the
      // dialog, where Escape would close it.
      QCoreApplication::sendEvent(list_, event);
      event->accept();
      return true;
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
    case QEvent::Move:
    case QEvent::Resize:
      // The field loses the keys or goes, or the user clicks or moves its window.
      list_->hide();
      return false;
    default:
      return false;
    }
  }

private:
  // The list hangs on the field's window, whatever window had the last input,
  // and watches that window's clicks and moves while it shows. A Wayland
  // desktop tells no window's moves: where it draws the title bars itself
  // (kwin), the user drags the window away from its list without a word to the
  // program, but that the pointer left the program's windows for the bar,
  // which Qt tells only of a window no dialog blocks. So the list watches where
  // the pointer goes, too.
  void Shown() {
    window_ = field_.window()->windowHandle();
    if (!window_) return;
    list_->windowHandle()->setTransientParent(window_);
    window_->installEventFilter(this);
    if (OnWayland()) WatchPointerCrossings(*this, [this](bool entered) { PointerCrossed(entered); });
  }
  void Hidden() {
    if (window_) window_->removeEventFilter(this);
    StopWatchingPointerCrossings(*this);
  }

  // Leaving a window of the program for no other, the pointer is on a title
  // bar, a border or another program's window: the list goes. The entry into a
  // window it moves to comes with the leave, before the list looks.
  void PointerCrossed(bool entered) {
    pointerInProgram_ = entered;
    if (entered) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (list_ && !pointerInProgram_) list_->hide();
        },
        Qt::QueuedConnection);
  }

  QWidget& field_;
  QPointer<QWidget> list_;
  QPointer<QWindow> window_;
  bool pointerInProgram_ = false; // in a window of the program, as the last crossing told
};

} // namespace

void KeepKeysInField(QLineEdit& field) {
  QCompleter* completer = field.completer();
  if (!completer || completer->completionMode() == QCompleter::InlineCompletion) return;
  if (field.findChild<QObject*>(QStringLiteral("CompletionList"), Qt::FindDirectChildrenOnly)) return;
  new TCompletionList(field, *completer->popup());
}

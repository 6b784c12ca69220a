// Alt with a letter that several menus of a bar bear opens the first of them.
#include "platform/menuletters.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcutEvent>
#include <private/qmenubar_p.h>

namespace {

class TMenuLetters final : public QObject {
public:
  explicit TMenuLetters(QMenuBar& bar) : QObject(&bar), bar_(bar) { bar.installEventFilter(this); }

protected:
  // The shortcut map tells the bar that a letter is ambiguous and names one of
  // the menus that bear it, the next one each time; and where the keys reach
  // the bar itself, in its keyboard mode, while the desktop has not yet given
  // its window the keys back from a menu just closed, the bar takes Alt with the
  // letter as the letter alone and moves on to the next menu. The first is
  // opened instead, as the bar opens a menu by a letter no other one bears.
  bool eventFilter(QObject*, QEvent* event) override {
    QKeySequence letter;
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->isAmbiguous())
      letter = static_cast<QShortcutEvent*>(event)->key();
    if (event->type() == QEvent::KeyPress) {
      const auto& key = *static_cast<QKeyEvent*>(event);
      if (key.modifiers() == Qt::AltModifier) letter = QKeySequence(key.keyCombination());
    }
    const int first = letter.isEmpty() ? -1 : FirstWithLetter(letter);
    // The bar keeps the shortcut of each of its menus by the menu's place.
    const auto& ids = static_cast<QMenuBarPrivate*>(QWidgetPrivate::get(&bar_))->shortcutIndexMap;
    if (first < 0 || first >= ids.size()) return false;
    QShortcutEvent own(letter, ids.at(first));
    QCoreApplication::sendEvent(&bar_, &own);
    return true;
  }

private:
  // The place of the first shown and enabled menu whose letter is `key`; -1 without one.
  int FirstWithLetter(const QKeySequence& key) const {
    const QList<QAction*> menus = bar_.actions();
    for (int i = 0; i < menus.size(); ++i)
      if (menus[i]->isVisible() && menus[i]->isEnabled() && QKeySequence::mnemonic(menus[i]->text()) == key)
        return i;
    return -1;
  }

  QMenuBar& bar_;
};

} // namespace

void OpenFirstMenuOfLetter(QMenuBar& bar) { new TMenuLetters(bar); }

// Alt with a letter that several menus of a bar bear opens the first of them.
#include "platform/menuletters.h"

#include <QAction>
#include <QCoreApplication>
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
  // the menus that bear it, the next one each time: the first is sent instead,
  // as the bar sends its own letter that no other menu bears.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    auto& shortcut = *static_cast<QShortcutEvent*>(event);
    if (!shortcut.isAmbiguous()) return false;
    const int first = FirstWithLetter(shortcut.key());
    if (first < 0) return false;
    // The bar keeps the shortcut of each of its menus by the menu's place.
    const auto& ids = static_cast<QMenuBarPrivate*>(QWidgetPrivate::get(&bar_))->shortcutIndexMap;
    if (first >= ids.size()) return false;
    QShortcutEvent own(shortcut.key(), ids.at(first));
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

// The window tests' watch over the program's modal dialogs. A test that means a
// dialog to open says what to do with it, and the watch does that from within
// the dialog's own loop, while the test waits in the call that opened it. A
// dialog the test did not mean to open, such as one a click on a control opened,
// fails the test at once, by its name, and is closed, so the code that waits for
// it goes on instead of holding the whole run until ctest's limit.
#pragma once

#include "test_support.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

class TModalWatch final : public QObject {
public:
  TModalWatch() {
    EnsureApplication(); // a fixture's members come before its SetUp
    connect(&poll_, &QTimer::timeout, this, [this] { Look(); });
    poll_.start(20);
  }
  ~TModalWatch() override {
    EXPECT_TRUE(acts_.empty()) << acts_.size() << " dialog(s) the test meant to open did not open";
    EXPECT_EQ(menusMeant_, 0) << "menu(s) the test meant to open did not open";
  }

  // The next dialog that opens is the test's, and `act` acts on it; one that
  // `act` leaves open fails the test and is closed.
  void Expect(std::function<void(QWidget&)> act) { acts_.push_back(std::move(act)); }
  // The next menu that opens is the test's, as one it opens by its letter.
  void ExpectMenu() { ++menusMeant_; }

  // The dialog's class and title, a message box's text, and a menu's items.
  static std::string Name(const QWidget& dialog) {
    std::string name =
        std::string(dialog.metaObject()->className()) + " \"" + dialog.windowTitle().toStdString() + "\"";
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog)) name += ": " + box->text().toStdString();
    if (const auto* menu = qobject_cast<const QMenu*>(&dialog))
      for (const QAction* item : menu->actions())
        if (!item->isSeparator()) name += " [" + item->text().toStdString() + "]";
    return name;
  }

private:
  static void Close(QWidget& dialog) {
    if (auto* box = qobject_cast<QDialog*>(&dialog))
      box->done(QDialog::Rejected);
    else
      dialog.close();
  }

  // A menu holds the code that opened it in a loop of its own, where no dialog
  // opens: it is looked at first.
  void LookAtMenu() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) meantMenu_ = nullptr; // the next that opens is another
    if (!menu || menu == meantMenu_) return;
    if (menusMeant_ > 0) {
      --menusMeant_;
      meantMenu_ = menu;
      return;
    }
    ADD_FAILURE() << "a menu opened that the test did not mean to open: " << Name(*menu);
    menu->close();
  }

  void Look() {
    LookAtMenu();
    const QPointer<QWidget> dialog = QApplication::activeModalWidget();
    if (!dialog || acting_.contains(dialog)) return;
    if (acts_.empty()) {
      ADD_FAILURE() << "a dialog opened that the test did not mean to open: " << Name(*dialog);
      Close(*dialog);
      return;
    }
    acting_ << dialog;
    // In a call of its own, so that this poll goes on meanwhile and sees the
    // dialogs that `act` opens.
    QMetaObject::invokeMethod(
        this,
        [this, dialog, act = std::move(acts_.front())] {
          if (dialog) act(*dialog);
          if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << Name(*dialog) << " stayed open";
            Close(*dialog);
          }
          acting_.removeAll(dialog);
        },
        Qt::QueuedConnection);
    acts_.pop_front();
  }

  QTimer poll_;
  std::deque<std::function<void(QWidget&)>> acts_;
  QList<QPointer<QWidget>> acting_;
  int menusMeant_ = 0;
  QPointer<QMenu> meantMenu_;
};

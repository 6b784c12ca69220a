// The window tests' watch over modal dialogs fails a test at once, by the
// dialog's name, on a dialog or a menu it did not mean to open, and closes that
// dialog or menu, so the code waiting for it goes on; and it fails a test whose
// dialog or menu never opened.
#include "modal_watch.h"
#include "platform/dialogs.h"
#include "test_support.h"

#include <QDialog>
#include <QMenu>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(ModalWatch, ADialogTheTestDidNotMeanToOpenFailsItAndCloses) {
  EnsureApplication();
  EXPECT_NONFATAL_FAILURE(
      {
        const TModalWatch watch;
        QDialog stray;
        stray.setWindowTitle(QStringLiteral("Stray"));
        EXPECT_EQ(ShowModal(stray), QDialog::Rejected);
      },
      "a dialog opened that the test did not mean to open: QDialog \"Stray\"");
}

// A menu's own loop, as a click on a tool button with a menu runs it, ends.
TEST(ModalWatch, AMenuTheTestDidNotMeanToOpenFailsItAndCloses) {
  EnsureApplication();
  EXPECT_NONFATAL_FAILURE(
      {
        const TModalWatch watch;
        QMenu stray;
        stray.addAction(QStringLiteral("Stray item"));
        EXPECT_EQ(stray.exec(QPoint(20, 20)), nullptr);
      },
      "a menu opened that the test did not mean to open: QMenu \"\" [Stray item]");
}

TEST(ModalWatch, ADialogTheTestMeantToOpenThatNeverOpenedFailsIt) {
  EnsureApplication();
  EXPECT_NONFATAL_FAILURE(
      {
        TModalWatch watch;
        watch.Expect([](QWidget&) {});
      },
      "1 dialog(s) the test meant to open did not open");
  EXPECT_NONFATAL_FAILURE(
      {
        TModalWatch watch;
        watch.ExpectMenu();
      },
      "menu(s) the test meant to open did not open");
}

} // namespace

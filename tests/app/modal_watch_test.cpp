// The window tests' watch over modal dialogs fails a test at once, by the
// dialog's name, on a dialog it did not mean to open, and closes that dialog, so
// the code waiting for it goes on; and it fails a test whose dialog never opened.
#include "modal_watch.h"
#include "platform/dialogs.h"
#include "test_support.h"

#include <QDialog>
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

TEST(ModalWatch, ADialogTheTestMeantToOpenThatNeverOpenedFailsIt) {
  EnsureApplication();
  EXPECT_NONFATAL_FAILURE(
      {
        TModalWatch watch;
        watch.Expect([](QWidget&) {});
      },
      "1 dialog(s) the test meant to open did not open");
}

} // namespace

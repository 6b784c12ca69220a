// The front-panel page number dialog: its texts in both languages, the limits of
// the page number and the results of its buttons.
#include "app/dialogs_page.h"

#include "controls/ctlspinedit.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"
#include "test_support.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PageDialog : public ApplicationTest {
protected:
  // Resets the global Language after each test, so a test that switches to English does not leave
  // it at 1 for the tests that follow.
  void TearDown() override { Language = 0; }
};

TEST_F(PageDialog, TextsInBothLanguages) {
  // Indexed by Language: entry 0 holds the German group title and cancel text, entry 1 the English
  // ones; the title, label and OK text are the same in both.
  const std::pair<const char*, const char*> texts[2] = {{"Frontplatte aktivieren", "&Abbrechen"},
                                                        {"Activate front panel", "&Cancel"}};
  for (uint8_t language : {0, 1}) {
    Language = language;
    TNummer_Dlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("FPA"));
    EXPECT_EQ(dialog.GroupBox1->title(), QString::fromLatin1(texts[language].first));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("#"));
    EXPECT_EQ(dialog.OKBtn->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    EXPECT_EQ(dialog.CancelBtn->text(), QString::fromLatin1(texts[language].second));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
  }
}

// A new dialog starts at page 2. The arrows stop at the ends, and CheckValue clamps a typed value
// into 1..50: 0 and -5 become 1, 51 and 999 become 50, and 17 stays 17.
TEST_F(PageDialog, PageNumberStaysWithinOneToFifty) {
  TNummer_Dlg dialog;
  TCtlSpinEdit& edit = *dialog.NREdit;
  EXPECT_EQ(edit.Value(), 2);
  EXPECT_EQ(edit.MinValue(), 1);
  EXPECT_EQ(edit.MaxValue(), 50);
  edit.SetValue(1);
  edit.DownClick();
  EXPECT_EQ(edit.Value(), 1);
  edit.SetValue(50);
  edit.UpClick();
  EXPECT_EQ(edit.Value(), 50);
  const std::pair<int64_t, int32_t> typed[] = {{0, 1}, {-5, 1}, {51, 50}, {999, 50}, {17, 17}};
  for (auto [value, kept] : typed)
    EXPECT_EQ(edit.CheckValue(value), kept) << value;
}

// Escape gives the same mrCancel result as the Cancel button, and every way of closing must also
// hide the dialog.
TEST_F(PageDialog, ButtonsAndEscapeCloseWithTheirResults) {
  struct Case {
    const char* What;
    std::function<void(TNummer_Dlg&)> Close;
    int Result;
  };
  const Case cases[] = {
      {"OK", [](TNummer_Dlg& d) { d.OKBtn->click(); }, mrOk},
      {"Cancel", [](TNummer_Dlg& d) { d.CancelBtn->click(); }, mrCancel},
      {"Escape", [](TNummer_Dlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, mrCancel},
  };
  for (const Case& c : cases) {
    TNummer_Dlg dialog;
    // The dialog is shown first, so the visibility check proves that closing hid it.
    dialog.show();
    c.Close(dialog);
    EXPECT_EQ(dialog.result(), c.Result) << c.What;
    EXPECT_FALSE(dialog.isVisible()) << c.What;
  }
}

} // namespace

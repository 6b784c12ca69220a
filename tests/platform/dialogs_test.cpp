// The dialog wrappers: test hooks answer them, and the real dialogs behind them
// are driven through the modal-run hook without a user.
#include "platform/dialogs.h"
#include "test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DialogWrappers : public ApplicationTest {
protected:
  void SetUp() override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) GTEST_SKIP() << "no widget application";
  }
  void TearDown() override {
    SetMessageDlgHandler({});
    SetFileDlgHandler({});
    SetFontDlgHandler({});
    SetShowModalHandler({});
  }
};

TEST_F(DialogWrappers, HooksAnswerInPlaceOfTheUser) {
  TMessageRequest seen;
  SetMessageDlgHandler([&](const TMessageRequest& request) {
    seen = request;
    return int(mrNo);
  });
  EXPECT_EQ(MessageDlg(QStringLiteral("Save changes?"), QStringLiteral("Tessovar"), TMsgIcon::Question,
                       TMsgButtons::YesNoCancel),
            mrNo);
  EXPECT_EQ(seen.Text, QStringLiteral("Save changes?"));
  EXPECT_EQ(seen.Caption, QStringLiteral("Tessovar"));
  EXPECT_EQ(seen.Icon, TMsgIcon::Question);
  EXPECT_EQ(seen.Buttons, TMsgButtons::YesNoCancel);

  std::vector<bool> saves;
  SetFileDlgHandler([&](const TFileDialogRequest& request, bool save) {
    saves.push_back(save);
    return request.InitialDir + QStringLiteral("/x.") + request.DefaultExt;
  });
  TFileDialogRequest request;
  request.InitialDir = QStringLiteral("/d");
  request.DefaultExt = QStringLiteral("prj");
  EXPECT_EQ(OpenFileDialog(request), QStringLiteral("/d/x.prj"));
  EXPECT_EQ(SaveFileDialog(request), QStringLiteral("/d/x.prj"));
  EXPECT_EQ(saves, (std::vector<bool>{false, true}));

  // A setter hands back the handler it replaced.
  const TFileDlgFn previous = SetFileDlgHandler({});
  EXPECT_TRUE(bool(previous));
}

TEST_F(DialogWrappers, MessageBoxReturnsThePressedButton) {
  struct Case {
    TMsgButtons buttons;
    QMessageBox::StandardButton press; // NoButton: closed without a button
    int result;
  };
  const Case cases[] = {
      {TMsgButtons::YesNoCancel, QMessageBox::Yes, mrYes},
      {TMsgButtons::YesNoCancel, QMessageBox::No, mrNo},
      {TMsgButtons::YesNoCancel, QMessageBox::Cancel, mrCancel},
      {TMsgButtons::YesNo, QMessageBox::No, mrNo},
      {TMsgButtons::OkCancel, QMessageBox::Ok, mrOk},
      {TMsgButtons::OkCancel, QMessageBox::Cancel, mrCancel},
      {TMsgButtons::Ok, QMessageBox::Ok, mrOk},
      {TMsgButtons::YesNoCancel, QMessageBox::NoButton, mrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.press));
    QString text, title;
    int buttonCount = 0;
    SetShowModalHandler([&](QDialog& dialog) {
      auto& box = dynamic_cast<QMessageBox&>(dialog);
      text = box.text();
      title = box.windowTitle();
      buttonCount = int(box.buttons().size());
      if (c.press != QMessageBox::NoButton) box.button(c.press)->click();
      return box.result();
    });
    EXPECT_EQ(
        MessageDlg(QStringLiteral("one\rtwo"), QStringLiteral("Tessovar"), TMsgIcon::Question, c.buttons),
        c.result);
    EXPECT_EQ(text, QStringLiteral("one\ntwo"));
    EXPECT_EQ(title, QStringLiteral("Tessovar"));
    EXPECT_EQ(buttonCount, c.buttons == TMsgButtons::YesNoCancel ? 3 : c.buttons == TMsgButtons::Ok ? 1 : 2);
  }
}

TEST_F(DialogWrappers, FileDialogStartsWhereAskedAndAddsTheDefaultExtension) {
  QTemporaryDir dir;
  TFileDialogRequest request;
  request.Title = QStringLiteral("Speichern");
  request.InitialDir = dir.path();
  request.DefaultExt = QStringLiteral("prj");
  request.Filter = QStringLiteral("Projekte (*.prj);;Makros (*.mak)");
  request.FilterIndex = 2;
  request.FileName = QStringLiteral("*.prj");
  bool accept = true;
  SetShowModalHandler([&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    EXPECT_EQ(files.windowTitle(), QStringLiteral("Speichern"));
    EXPECT_EQ(files.directory().absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(files.selectedNameFilter(), QStringLiteral("Makros (*.mak)"));
    if (!accept) return int(QDialog::Rejected);
    files.selectFile(dir.filePath(QStringLiteral("neu")));
    dialog.accept(); // the file dialog checks the name as its OK button would
    return files.result();
  });
  EXPECT_EQ(SaveFileDialog(request), dir.filePath(QStringLiteral("neu.prj")));
  accept = false;
  EXPECT_EQ(SaveFileDialog(request), QString());
}

TEST_F(DialogWrappers, FontDialogChangesTheFontOnlyOnOk) {
  const TFont start{QStringLiteral("Arial"), 36, 0, clBlack, 0};
  bool accept = true;
  SetShowModalHandler([&](QDialog& dialog) {
    auto* chooser = dialog.findChild<QFontDialog*>();
    auto* colors = dialog.findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_NE(chooser, nullptr);
    EXPECT_NE(colors, nullptr);
    if (!chooser || !colors || !accept) return int(QDialog::Rejected);
    EXPECT_EQ(colors->currentText(), QStringLiteral("Black"));
    EXPECT_DOUBLE_EQ(chooser->currentFont().pointSizeF(), 27.0); // 36 pixels at 96 dots per inch
    // The user picks a style the family has: take a family with a bold face.
    QFont font = chooser->currentFont();
    for (const QString& family : QFontDatabase::families())
      if (QFontDatabase::styles(family).contains(QStringLiteral("Bold"))) {
        font.setFamily(family);
        break;
      }
    font.setBold(true);
    font.setUnderline(true);
    font.setPointSizeF(18);
    chooser->setCurrentFont(font);
    colors->setCurrentIndex(colors->findText(QStringLiteral("Red")));
    return int(QDialog::Accepted);
  });
  TFont font = start;
  EXPECT_TRUE(FontDialog(font));
  EXPECT_EQ(font.Height, 24);
  EXPECT_EQ(font.Style, fsBold | fsUnderline);
  EXPECT_EQ(font.Color, clRed);
  EXPECT_FALSE(font.Name.isEmpty());

  accept = false;
  font = start;
  EXPECT_FALSE(FontDialog(font));
  EXPECT_EQ(font, start);
}

} // namespace

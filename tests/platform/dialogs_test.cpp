// The dialog wrappers: test hooks answer them, and the real dialogs behind them
// are driven through the modal-run hook without a user.
#include "dark_palette.h"
#include "platform/dialogs.h"
#include "platform/language.h"
#include "test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

class DialogWrappers : public ApplicationTest {
protected:
  void SetUp() override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) GTEST_SKIP() << "no widget application";
  }
  void TearDown() override {
    Language = 0;
    SetMessageDlgHandler({});
    SetFileDlgHandler({});
    SetFontDlgHandler({});
    SetShowModalHandler({});
    SetMainWindow(nullptr);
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
  Language = 1;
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

// The sample shows its text in the colour of the colour box, also where the
// desktop's field is dark; a field colour the ink doesn't read on gives way.
TEST_F(DialogWrappers, FontDialogSampleShowsTheChosenColour) {
  Language = 1;
  const PaletteScope dark(DarkPalette());
  struct Shown {
    QColor Text, Base;
  };
  std::map<std::string, Shown> shown;
  SetShowModalHandler([&](QDialog& dialog) {
    auto* colors = dialog.findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
    QLineEdit* sample = nullptr;
    for (auto* edit : dialog.findChildren<QLineEdit*>())
      if (qobject_cast<QGroupBox*>(edit->parentWidget())) sample = edit;
    if (!colors || !sample) return int(QDialog::Rejected);
    for (const char* name : {"Black", "White", "Red", "Navy"}) {
      colors->setCurrentIndex(colors->findText(QLatin1String(name)));
      shown[name] = {sample->palette().color(QPalette::Text), sample->palette().color(QPalette::Base)};
    }
    return int(QDialog::Rejected);
  });
  TFont font{QStringLiteral("Arial"), 36, 0, clBlack, 0};
  EXPECT_FALSE(FontDialog(font));
  ASSERT_EQ(shown.size(), 4u);
  const QColor field = DarkPalette().color(QPalette::Base);
  EXPECT_EQ(shown["Black"].Text, QColor(Qt::black));
  EXPECT_EQ(shown["Black"].Base, QColor(Qt::white));
  EXPECT_EQ(shown["White"].Text, QColor(Qt::white));
  EXPECT_EQ(shown["White"].Base, field);
  EXPECT_EQ(shown["Red"].Text, QColor(Qt::red));
  EXPECT_EQ(shown["Navy"].Base, QColor(Qt::white));
  for (const auto& [name, s] : shown)
    EXPECT_GE(ContrastRatio(s.Text, s.Base), 3.0) << name;
}

// OK with the colour box left alone keeps the stored colour: a system colour
// shows as what it resolves to, but stays a system colour.
TEST_F(DialogWrappers, FontDialogKeepsAColourLeftAlone) {
  SetShowModalHandler([](QDialog&) { return int(QDialog::Accepted); });
  for (const TColor colour : {clWindowText, clBlack, TColor(0x123456)}) {
    TFont font{QStringLiteral("Arial"), 36, 0, colour, 0};
    EXPECT_TRUE(FontDialog(font));
    EXPECT_EQ(font.Color, colour);
  }
}

TEST_F(DialogWrappers, FontDialogSpeaksTheInterfacesLanguage) {
  const struct {
    uint8_t language;
    const char* title;
    const char* colour;
    const char* black;
    const char* custom;
  } cases[] = {
      {0, "Schriftart", "Farbe", "Schwarz", "Benutzerdefiniert"},
      {1, "Font", "Color", "Black", "Custom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Language = c.language;
    QStringList seen;
    SetShowModalHandler([&](QDialog& dialog) {
      auto* colors = dialog.findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
      auto* row = dialog.findChild<QFormLayout*>();
      if (!colors || !row) return int(QDialog::Rejected);
      seen << dialog.windowTitle() << qobject_cast<QLabel*>(row->labelForField(colors))->text()
           << colors->itemText(0) << colors->currentText();
      return int(QDialog::Rejected);
    });
    TFont font{QStringLiteral("Arial"), 36, 0, TColor(0x123456), 0}; // no colour of the list
    EXPECT_FALSE(FontDialog(font));
    EXPECT_EQ(seen, (QStringList{QString::fromUtf8(c.title), QString::fromUtf8(c.colour),
                                 QString::fromUtf8(c.black), QString::fromUtf8(c.custom)}));
  }
}

// A size the chooser's list lacks (36 pixels are 27 points) stays when Tab
// passes through every field: the list shows no current size and must not take
// its first as the user's choice.
TEST_F(DialogWrappers, FontDialogTabThroughItsFieldsChangesNothing) {
  SetShowModalHandler([](QDialog& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.findChild<QFontDialog*>()->findChild<QLineEdit*>()->setFocus();
    for (int k = 0; k < 20; ++k)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    dialog.accept();
    return dialog.result();
  });
  TFont font{QStringLiteral("Arial"), 36, 0, clBlack, 0};
  EXPECT_TRUE(FontDialog(font));
  EXPECT_EQ(font.Height, 36);
}

// The chooser inside is a dialog of its own, whose Escape and Return used to
// close just that part and leave an empty window. In every field they act on
// the whole dialog: Escape cancels it, Return takes what it shows.
TEST_F(DialogWrappers, FontDialogEscapeCancelsAndReturnTakesTheWholeDialog) {
  Language = 1;
  // The fields a key can reach: the chooser's lists, edits, boxes and writing
  // systems, and the colour box; not the buttons, which take Return themselves.
  const auto fields = [](QDialog& dialog) {
    QList<QWidget*> found;
    for (QWidget* field : dialog.findChildren<QWidget*>())
      if (field->focusPolicy() != Qt::NoFocus && !qobject_cast<QPushButton*>(field) &&
          field->isVisibleTo(&dialog))
        found << field;
    return found;
  };
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool accepted;
  } keys[] = {{Qt::Key_Escape, Qt::NoModifier, false},
              {Qt::Key_Return, Qt::NoModifier, true},
              {Qt::Key_Enter, Qt::KeypadModifier, true}};
  qsizetype count = 1;
  bool sizeTyped = false;
  for (qsizetype i = 0; i < count; ++i)
    for (const auto& k : keys) {
      QString field;
      bool shown = true, whole = false, typed = false;
      SetShowModalHandler([&](QDialog& dialog) {
        dialog.show();
        const QList<QWidget*> all = fields(dialog);
        count = all.size();
        QWidget* target = all.value(i);
        if (!target) return int(QDialog::Rejected);
        field = QString::fromLatin1(target->metaObject()->className());
        if (auto* size = qobject_cast<QLineEdit*>(target); size && size->validator()) {
          size->selectAll();
          QTest::keyClicks(size, QStringLiteral("18")); // what Return takes
          typed = true;
        }
        QTest::keyClick(target, Qt::Key(k.key), k.modifiers);
        shown = dialog.isVisible();
        whole = dialog.findChild<QFontDialog*>()->isVisibleTo(&dialog);
        return dialog.result();
      });
      TFont font{QStringLiteral("Arial"), 36, 0, clBlack, 0};
      const bool accepted = FontDialog(font);
      SCOPED_TRACE(field.toStdString() + " " + std::to_string(i) + " key " + std::to_string(k.key));
      EXPECT_EQ(accepted, k.accepted);
      EXPECT_FALSE(shown) << "the dialog stays open";
      EXPECT_TRUE(whole) << "the chooser was closed alone";
      EXPECT_EQ(font.Height, typed && k.accepted ? 24 : 36);
      sizeTyped |= typed;
    }
  EXPECT_GE(count, 8) << "three lists, the size edit, two boxes, the writing systems and the colours";
  EXPECT_TRUE(sizeTyped);
}

// A field's completion list never takes the keys: they stay in the field, which
// hands the list those that move in it, pick from it or close it. Escape closes
// the list alone, Return takes the entry picked, and a field that loses the keys
// takes the list with it.
TEST_F(DialogWrappers, ACompletionListLeavesTheKeysInItsField) {
  QDialog dialog;
  auto* field = new QLineEdit(&dialog);
  auto* other = new QLineEdit(&dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(field);
  layout->addWidget(other);
  field->setCompleter(
      new QCompleter(QStringList{QStringLiteral("Frontplatte.prj"), QStringLiteral("Frontplatte2.prj"),
                                 QStringLiteral("Multimeter.prj")},
                     field));
  SetShowModalHandler([&](QDialog& shown) {
    shown.show();
    shown.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
    field->setFocus();
    const QAbstractItemView& list = *field->completer()->popup();
    EXPECT_EQ(list.windowType(), Qt::ToolTip) << "a popup, which takes the keys";
    QTest::keyClicks(field, QStringLiteral("Fr"));
    EXPECT_TRUE(list.isVisible());
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->text(), QStringLiteral("Frontplatte2.prj"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
    EXPECT_TRUE(shown.isVisible()) << "Escape in the list closed the dialog";

    field->clear();
    QTest::keyClicks(field, QStringLiteral("Mu"));
    EXPECT_TRUE(list.isVisible());
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("Multimeter.prj"));
    EXPECT_TRUE(shown.isVisible());

    field->clear();
    QTest::keyClicks(field, QStringLiteral("F"));
    EXPECT_TRUE(list.isVisible());
    other->setFocus();
    EXPECT_FALSE(list.isVisible()) << "the list stayed when its field lost the keys";
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
}

// Every dialog and message is the child of the window it is opened from: the
// active window, else the main window. A popup or the splash owns none. Only
// the native window learns the owner, so a dialog the program made for one
// window and opens from another belongs to the other.
TEST_F(DialogWrappers, EveryDialogBelongsToTheWindowItIsOpenedFrom) {
  QWidget main, splash(nullptr, Qt::SplashScreen);
  auto* panel = new QWidget(&main, Qt::Window); // as the front panel is the editor's
  SetMainWindow(&main);
  for (QWidget* window : {&main, panel, &splash}) {
    window->resize(200, 100);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  const struct {
    const char* name;
    std::function<void()> open;
  } kinds[] = {
      {"message", [] { MessageDlg(QStringLiteral("Save changes?"), QStringLiteral("Tessovar")); }},
      {"file open", [] { OpenFileDialog({}); }},
      {"file save", [] { SaveFileDialog({}); }},
      {"font",
       [] {
         TFont font{QStringLiteral("Arial"), 36, 0, clBlack, 0};
         FontDialog(font);
       }},
      {"own dialog",
       [] {
         QDialog dialog;
         ShowModal(dialog);
       }},
      {"own dialog made for the main window",
       [&main] {
         QDialog dialog(&main);
         ShowModal(dialog);
       }},
  };
  const struct {
    const char* name;
    QWidget* active;
    QWidget* owner;
  } states[] = {{"panel active", panel, panel},
                {"main window active", &main, &main},
                {"nothing active", nullptr, &main},
                {"splash active", &splash, &main}};
  for (const auto& state : states)
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(state.name) + ", " + kind.name);
      QApplication::setActiveWindow(state.active);
      ASSERT_EQ(QApplication::activeWindow(), state.active);
      const QWindow* parent = nullptr;
      bool shown = false;
      SetShowModalHandler([&](QDialog& dialog) {
        dialog.show();
        shown = true;
        parent = dialog.windowHandle()->transientParent();
        dialog.hide();
        return int(QDialog::Rejected);
      });
      kind.open();
      EXPECT_TRUE(shown);
      EXPECT_EQ(parent, state.owner->windowHandle());
    }
}

// A window deleted while a message it owns is open takes nothing with it: the
// message stays open until answered, and the answer comes back.
TEST_F(DialogWrappers, AWindowDeletedUnderItsOpenMessageLeavesTheMessage) {
  QWidget main;
  auto* panel = new QWidget(&main, Qt::Window);
  SetMainWindow(&main);
  for (QWidget* window : {&main, panel}) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  QApplication::setActiveWindow(panel);
  const QWindow* panelWindow = panel->windowHandle();
  const QWindow* parent = nullptr;
  bool open = false;
  // Runs once the message is shown and waits for its answer.
  QTimer::singleShot(0, [&] {
    QPointer<QMessageBox> box;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible()) box = shown;
    if (!box) return;
    parent = box->windowHandle()->transientParent();
    delete panel;
    open = box && box->isVisible();
    if (box) box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(MessageDlg(QStringLiteral("Go on?"), QStringLiteral("Tessovar"), TMsgIcon::Question,
                       TMsgButtons::YesNo),
            mrYes);
  EXPECT_EQ(parent, panelWindow);
  EXPECT_TRUE(open);
}

} // namespace

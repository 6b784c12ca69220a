// The program's dialogs used by the keyboard alone, as a user does who types a
// file's name: the keys come through the X server of the test's desktop, to the
// program as an X client of a window manager and as a Wayland client of GNOME's
// and KDE's compositors nested in that server. A completion list, a drop-down or
// a menu takes the keys for a moment; the dialog stays open and in front.
#include "app/mainwindow.h"
#include "components/bt_mux.h"
#include "core/circuit_fixture.h"
#include "file_bytes.h"
#include "free_spot.h"
#include "frontpanel/frontplatte.h"
#include "kwin_windows.h"
#include "modal_watch.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "test_support.h"
#include "window_fixture.h"
#include "x_display.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

class KeyedDesktop : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetFileDlgHandler({}); // the real file dialogs
    if (XDisplay().isEmpty())
      GTEST_SKIP() << "needs an X server (tests/x11_run.sh, tests/mutter_run.sh, tests/kwin_run.sh)";
    if (TKWinWindows::Runs()) kwin_.emplace();
  }

  // The example, copied into the test's folder with another, opened from there,
  // where the file dialogs then start; the editor has the keys.
  TFrontplatte& OpenCopy(const char* example) {
    for (const char* name : {"Frontplatte.prj", "Multimeter.prj"})
      QFile::copy(QDir(QStringLiteral(KESTRA_EXAMPLES_DIR)).filePath(QLatin1String(name)), Path(name));
    TForm1& form = Start();
    EXPECT_TRUE(form.OpenProject(Path(example)));
    TFrontplatte& panel = *TFrontplatte::Instance();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    AwaitDesktop();
    GiveKeys(form);
    return panel;
  }

  // A click where no control is gives a window the keys.
  static void GiveKeys(QWidget& window) {
    PointAt(OnXScreen(window, FreeSpot(window)), true);
    EXPECT_TRUE(AwaitKeys(window)) << window.objectName().toStdString() << " did not take the keys";
  }

  // Whether the desktop stacks `window` above `below`, where it tells: an X
  // window manager, and kwin by the windows' titles. mutter tells none.
  bool Above(const QWidget& window, const QWidget& below) {
    if (OnXServer()) return StackedAboveOnX(window, below);
    return !kwin_ || kwin_->StackedAbove(window.windowTitle(), below.windowTitle());
  }

  // A file dialog's field for the name, and its list of the names it completes to.
  static QLineEdit& NameField(QWidget& dialog) {
    return *dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  }
  static QWidget& CompletionList(QWidget& dialog) { return *NameField(dialog).completer()->popup(); }

  // Types the first letters of a name into a file dialog that has the keys, and
  // waits for its completion list.
  static void TypeUntilCompleted(QWidget& dialog, const QString& prefix) {
    ASSERT_TRUE(AwaitKeys(dialog)) << "the dialog has no keys";
    TypeOn(dialog, prefix);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CompletionList(dialog).isVisible(); }, 20000))
        << "no completion list for " << prefix.toStdString();
  }

  // Types on in a file dialog's name field key after key, as a hand does, each
  // once the one before shows in the field and on the screen with the completion
  // list that came or went with it: a compositor loses a key sent while a
  // closing list gives the keys back. The dialog is still open after each key.
  static void TypeOn(QWidget& dialog, const QString& text) {
    QLineEdit& field = NameField(dialog);
    const QString before = field.text().remove(field.selectionStart(), field.selectionLength()); // typed over
    for (qsizetype typed = 1; typed <= text.size(); ++typed) {
      TypeOnXScreen(text.mid(typed - 1, 1));
      const QString name = before + text.left(typed);
      ASSERT_TRUE(QTest::qWaitFor([&] { return field.text() == name; }, 20000))
          << "the name field shows " << field.text().toStdString() << ", not " << name.toStdString();
      AwaitDesktop();
      ASSERT_TRUE(dialog.isVisible()) << "the dialog ended with its completion list";
    }
  }

  static void AwaitClosed(const QWidget& dialog) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 20000))
        << TModalWatch::Name(dialog) << " did not close";
  }

  TModalWatch modals;

private:
  std::optional<TKWinWindows> kwin_;
};

// Ctrl+L, a name's first letters, the completion list, the name completed by
// typing or picked from the list, Return: the project opens.
TEST_F(KeyedDesktop, AProjectOpensByTheNameTypedIntoTheOpenDialog) {
  const struct {
    const char* what;
    std::function<void(QWidget& dialog)> complete;
  } ways[] = {
      {"the rest of the name typed", [](QWidget& dialog) { TypeOn(dialog, QStringLiteral("ltimeter.prj")); }},
      {"the name picked from the list", [](QWidget&) { PressOnXScreen("Down"); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    OpenCopy("Frontplatte.prj");
    modals.Expect([&](QWidget& dialog) {
      TypeUntilCompleted(dialog, QStringLiteral("Mu"));
      way.complete(dialog);
      PressOnXScreen("Return");
      AwaitClosed(dialog);
    });
    PressOnXScreen("ctrl+l");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ProjectFileName() == Path("Multimeter.prj"); }, 20000))
        << "open is " << window->ProjectFileName().toStdString();
    window.reset();
  }
}

// The menu by its letters, then Save As, in either language; a name begun like
// an existing one and typed on to a new one, Return: the project is written to
// the new file.
TEST_F(KeyedDesktop, SaveAsWritesTheNameTypedIntoItsDialog) {
  const struct {
    int language;
    const char* menu;
    const char* item;
    const char* rest;
  } languages[] = {{0, "alt+d", "u", "ontplatte2.prj"}, {1, "alt+f", "a", "ontplatte3.prj"}};
  for (const auto& in : languages) {
    SCOPED_TRACE(in.menu);
    {
      TIniFile languageFile(Path("SPRACHE.INI")); // read by the editor as it starts
      languageFile.WriteInteger("Sprache", "Sprache", in.language);
      languageFile.UpdateFile();
    }
    OpenCopy("Frontplatte.prj");
    const QString saved = Path(QStringLiteral("Fr") + QLatin1String(in.rest));
    modals.Expect([&](QWidget& dialog) {
      int hidden = 0;
      const QMetaObject::Connection counted =
          QObject::connect(dialog.windowHandle(), &QWindow::visibleChanged, &dialog,
                           [&hidden](bool shown) { hidden += !shown; });
      TypeUntilCompleted(dialog, QStringLiteral("Fr"));
      TypeOn(dialog, QLatin1String(in.rest));
      QObject::disconnect(counted);
      EXPECT_EQ(hidden, 0) << "the dialog was shown anew when the keys came back from the menu";
      PressOnXScreen("Return");
      AwaitClosed(dialog);
    });
    PressOnXScreen(in.menu);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget(); }, 20000)) << "no menu";
    AwaitDesktop(); // the compositor has shown it, and gives it the keys
    ASSERT_TRUE(QApplication::activePopupWidget()) << "the menu closed";
    PressOnXScreen(in.item);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ProjectFileName() == saved; }, 20000))
        << "the project is " << window->ProjectFileName().toStdString();
    EXPECT_TRUE(FileBytes(saved) == FileBytes(Path("Frontplatte.prj")));
    window.reset();
  }
}

// A drop-down opened by Alt+Down and chosen with the arrow key and Return; then
// Return is the dialog's OK.
TEST_F(KeyedDesktop, ADropDownIsChosenByKeysAndTheDialogStays) {
  OpenCopy("Frontplatte.prj");
  TBTAnalogMux& mux = Place<TBTAnalogMux>(window->CurrentBoard(), 9000, 9000);
  mux.SetWidthIndex(0);
  TFont font;
  ASSERT_EQ(font.Color, clBlack);
  const struct {
    const char* what;
    std::function<void()> open;
    std::function<bool()> chosen;
  } cases[] = {
      {"a component's properties", [&] { mux.EditProperties(); }, [&] { return mux.GetWidthIndex() == 1; }},
      {"the font dialog's colour", [&] { EXPECT_TRUE(FontDialog(font, window.get())); },
       [&] { return font.Color == clMaroon; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    modals.Expect([](QWidget& dialog) {
      ASSERT_TRUE(AwaitKeys(dialog)) << "the dialog has no keys";
      auto* list = dialog.findChild<QComboBox*>();
      ASSERT_TRUE(list);
      list->setFocus();
      PressOnXScreen("alt+Down");
      ASSERT_TRUE(QTest::qWaitFor([&] { return list->view()->isVisible(); }, 20000))
          << "the list did not open";
      AwaitDesktop();
      PressOnXScreen("Down");
      PressOnXScreen("Return");
      EXPECT_TRUE(
          QTest::qWaitFor([&] { return !list->view()->isVisible() && list->currentIndex() == 1; }, 20000))
          << "chosen: " << list->currentIndex();
      AwaitDesktop(); // the compositor has closed the list
      ASSERT_TRUE(dialog.isVisible()) << "the dialog ended with its list";
      PressOnXScreen("Return");
      AwaitClosed(dialog);
    });
    c.open();
    EXPECT_TRUE(c.chosen());
  }
}

// The file dialog opened from the panel's properties: it and the properties stay
// above the panel, while its completion list shows and after a click on the
// editor, which brings it back in front with the keys; the name typed into it
// comes into the properties.
TEST_F(KeyedDesktop, AFileDialogOpenedFromThePanelsPropertiesStaysAboveThem) {
  TFrontplatte& panel = OpenCopy("Multimeter.prj");
  for (const char* name : {"Hilfe.CHM", "Hinweise.CHM"}) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TForm1& editor = *window;
  const QPoint onEditor = OnXScreen(editor, FreeSpot(editor));
  bool typedIn = false;
  modals.Expect([&](QWidget& properties) {
    ASSERT_TRUE(AwaitKeys(properties)) << "no keys";
    // kwin tells the windows apart by their titles, and these had the panel's.
    properties.setWindowTitle(QStringLiteral("Panel properties"));
    auto* help = properties.findChild<QLineEdit*>(QStringLiteral("HelpFileEdit"));
    help->setText(Path("Hilfe.CHM")); // where the file dialog starts
    modals.Expect([&](QWidget& files) {
      const auto inFront = [&] { return Above(files, properties) && Above(properties, panel); };
      TypeUntilCompleted(files, QStringLiteral("Hi"));
      EXPECT_TRUE(QTest::qWaitFor(inFront, 20000)) << "not in front while the list shows";
      TypeOn(files, QStringLiteral("nweise.CHM"));
      // Escape closes the list, which stays while the name matches: a click
      // beside a list only closes it on some desktops.
      PressOnXScreen("Escape");
      ASSERT_TRUE(QTest::qWaitFor([&] { return !CompletionList(files).isVisible(); }, 20000));
      AwaitDesktop();
      ASSERT_TRUE(files.isVisible()) << "Escape in the list ended the dialog";
      ClickBesideDialog(files, editor, onEditor);
      EXPECT_TRUE(AwaitKeys(files)) << "no keys back after a click on the editor";
      EXPECT_TRUE(QTest::qWaitFor(inFront, 20000)) << "not back in front after a click on the editor";
      PressOnXScreen("Return");
      AwaitClosed(files);
    });
    properties.findChild<QPushButton*>(QStringLiteral("HelpFileButton"))->setFocus();
    PressOnXScreen("space");
    typedIn = QTest::qWaitFor([&] { return help->text() == Path("Hinweise.CHM"); }, 20000);
    ASSERT_TRUE(AwaitKeys(properties)) << "no keys again";
    PressOnXScreen("Escape");
    AwaitClosed(properties);
  });
  panel.SetupBtnClick();
  EXPECT_TRUE(typedIn) << "the name typed did not come into the properties";
}

} // namespace

// The program's dialogs used by the keyboard alone, as a user does who types a
// file's name: the keys come through the X server of the test's desktop, to the
// program as an X client of a window manager and as a Wayland client of GNOME's
// and KDE's compositors nested in that server. A completion list comes and goes
// as a name is typed at a person's pace, and a drop-down or a menu takes the keys
// for a moment; the dialog stays open and in front and gets every key. A click
// on another window of the program brings it back with the keys, also a
// question that Qt's file dialog asks, and the keys typed right after the click
// are the dialog's.
#include "app/mainwindow.h"
#include "components/bt_mux.h"
#include "core/circuit_fixture.h"
#include "core/sprachen.h"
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
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTranslator>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

// Counts the events of a kind that reach the program's windows, before the
// program answers them.
class TWindowEvents final : public QObject {
public:
  explicit TWindowEvents(std::function<bool(const QWindow&, const QEvent&)> counted)
      : counted_(std::move(counted)) {
    qApp->installEventFilter(this);
  }
  int Count = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* window = qobject_cast<QWindow*>(watched);
    if (window && counted_(*window, *event)) ++Count;
    return false;
  }

private:
  std::function<bool(const QWindow&, const QEvent&)> counted_;
};

// The keys that the desktop gives a popup of the program (a list, a tip) rather
// than the window it belongs to.
bool KeyToAPopup(const QWindow& window, const QEvent& event) {
  return event.type() == QEvent::KeyPress && event.spontaneous() &&
         (window.type() == Qt::Popup || window.type() == Qt::ToolTip);
}

class KeyedDesktop : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetFileDlgHandler({}); // the real file dialogs
    if (XDisplay().isEmpty())
      GTEST_SKIP() << "needs an X server (tests/x11_run.sh, tests/mutter_run.sh, tests/kwin_run.sh)";
    if (TKWinWindows::Runs()) kwin_.emplace();
  }

  // The language the editor starts in, from the file it reads as it starts.
  void UseLanguage(int language) {
    TIniFile languageFile(Path("SPRACHE.INI"));
    languageFile.WriteInteger("Sprache", "Sprache", language);
    languageFile.UpdateFile();
  }

  // Opens a menu of the editor by its letter, and waits until it shows with the keys.
  void OpenMenu(const char* letter) {
    modals.ExpectMenu();
    PressOnXScreen(letter);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget(); }, 20000)) << "no menu";
    AwaitDesktop(); // the compositor has shown it, and gives it the keys
    ASSERT_TRUE(QApplication::activePopupWidget()) << "the menu closed";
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

  // The user drags the panel by its title bar to the top of the editor's right
  // side, where a dialog, in the middle or at the top left, leaves it in sight;
  // the editor has the keys again.
  void MoveAside(TFrontplatte& panel) {
    const QRect bar = TitleBarOnXScreen(panel, kwin_ ? &*kwin_ : nullptr);
    const QPoint grip(bar.left() + bar.width() / 4, bar.center().y());
    DragOnScreen(grip, grip + QPoint(panel.screen()->geometry().right() - 40 - bar.right(), 80 - bar.top()));
    AwaitDesktop();
    GiveKeys(*window);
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

  // Types a text as a person does, a key each `pace` milliseconds, without a
  // wait for what each key does: the result is checked once, at the end.
  static void TypeAtPace(const QString& text, int pace) {
    RunOnXDisplay(QStringLiteral("xdotool"),
                  {QStringLiteral("type"), QStringLiteral("--delay"), QString::number(pace), text});
  }

  static void AwaitClosed(const QWidget& dialog) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 20000))
        << TModalWatch::Name(dialog) << " did not close";
  }

  TModalWatch modals;
  std::optional<TKWinWindows> kwin_;
};

// Ctrl+L, a name's first letters, the completion list, the name completed by
// typing, picked from the list by a key or clicked there, Return: the project
// opens.
TEST_F(KeyedDesktop, AProjectOpensByTheNameTypedIntoTheOpenDialog) {
  const struct {
    const char* what;
    std::function<void(QWidget& dialog)> name;
  } ways[] = {
      {"the name typed at a person's pace, its list showing",
       [](QWidget& dialog) {
         ASSERT_TRUE(AwaitKeys(dialog)) << "the dialog has no keys";
         TypeAtPace(QStringLiteral("Multimeter.prj"), 40);
       }},
      {"the name picked from the list",
       [](QWidget& dialog) {
         TypeUntilCompleted(dialog, QStringLiteral("Mu"));
         PressOnXScreen("Down");
       }},
      {"the name clicked in the list",
       [](QWidget& dialog) {
         // Found before the list shows: on Wayland the pointer searches the screen.
         const QPoint inner = OnXScreen(dialog, QPoint());
         TypeUntilCompleted(dialog, QStringLiteral("Mu"));
         auto& list = static_cast<QAbstractItemView&>(CompletionList(dialog));
         // The list shows where the program puts it beside the field, which a
         // compositor takes as a place relative to the dialog.
         const QRect item = list.visualRect(list.model()->index(0, 0));
         const QPoint at = inner + list.viewport()->mapToGlobal(item.center()) - dialog.mapToGlobal(QPoint());
         // A hand is over the name before it clicks: the list takes a press it
         // has not seen the pointer come in for as one beside it.
         PointAt(at, false);
         ASSERT_TRUE(QTest::qWaitFor([&] { return list.viewport()->underMouse(); }, 20000))
             << "the pointer is not over the list";
         // The list is made anew each time the file system model learns more of
         // a file, which a busy machine tells it late: a click pressed on one
         // list and released on the next does nothing. The hand clicks once the
         // list stays as it is for two frames.
         int remade = 0;
         const QObject counting;
         QObject::connect(list.model(), &QAbstractItemModel::modelReset, &counting, [&] { ++remade; });
         ASSERT_TRUE(QTest::qWaitFor(
             [&] {
               const int before = remade;
               AwaitDesktop();
               return remade == before;
             },
             20000))
             << "the list is made anew on and on";
         PointAt(at, true);
         ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isVisible(); }, 20000))
             << "the click missed the list, which was made anew " << remade << " times";
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    OpenCopy("Frontplatte.prj");
    modals.Expect([&](QWidget& dialog) {
      way.name(dialog);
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
// an existing one and typed on to a new one at a person's pace, while the
// completion list shows and closes, Return: the project is written to the new file.
TEST_F(KeyedDesktop, SaveAsWritesTheNameTypedIntoItsDialog) {
  const struct {
    int language;
    const char* menu;
    const char* item;
    const char* name;
    int pace;
  } languages[] = {{0, "alt+d", "u", "Frontplatte2.prj", 30}, {1, "alt+f", "a", "Frontplatte3.prj", 60}};
  for (const auto& in : languages) {
    SCOPED_TRACE(in.menu);
    UseLanguage(in.language);
    OpenCopy("Frontplatte.prj");
    const QString saved = Path(QLatin1String(in.name));
    modals.Expect([&](QWidget& dialog) {
      const TShownAnew anew(dialog);
      ASSERT_TRUE(AwaitKeys(dialog)) << "the dialog has no keys";
      // The completion list comes and goes as the name is typed; the desktop
      // never gives it the keys, which a compositor loses as it closes.
      const TWindowEvents keysToList(KeyToAPopup);
      TypeAtPace(QLatin1String(in.name), in.pace);
      PressOnXScreen("Return");
      AwaitClosed(dialog);
      EXPECT_EQ(keysToList.Count, 0) << "the completion list took the keys";
      EXPECT_EQ(anew.Count, 0) << "the dialog was shown anew when the keys came back from the menu";
    });
    OpenMenu(in.menu);
    PressOnXScreen(in.item);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ProjectFileName() == saved; }, 20000))
        << "the project is " << window->ProjectFileName().toStdString();
    EXPECT_TRUE(FileBytes(saved) == FileBytes(Path("Frontplatte.prj")));
    window.reset();
  }
}

// Save As by the File menu's letter four times in a row, each name typed at a
// person's pace: the letter opens the File menu every time, never the Front
// panel menu that bears it too, where "a" adds a page to the panel. After each
// save the editor has the keys again, for the next letter.
TEST_F(KeyedDesktop, AMenuLetterThatTwoMenusBearOpensTheFirstEveryTime) {
  UseLanguage(1);
  TFrontplatte& panel = OpenCopy("Frontplatte.prj");
  const int pages = panel.Tabs().count();
  for (int time = 1; time <= 4; ++time) {
    SCOPED_TRACE("time " + std::to_string(time));
    const QString name = QStringLiteral("Saved%1.prj").arg(time);
    modals.Expect([&](QWidget& dialog) {
      ASSERT_TRUE(AwaitKeys(dialog)) << "the dialog has no keys";
      TypeAtPace(name, 50);
      PressOnXScreen("Return");
      AwaitClosed(dialog);
    });
    ASSERT_TRUE(AwaitKeys(*window)) << "the editor has no keys";
    OpenMenu("alt+f");
    EXPECT_EQ(QApplication::activePopupWidget()->objectName(), QLatin1String("Datei1"));
    PressOnXScreen("a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ProjectFileName() == Path(name); }, 20000))
        << "the project is " << window->ProjectFileName().toStdString();
  }
  EXPECT_EQ(panel.Tabs().count(), pages) << "a page was added to the panel";
  window.reset();

  // In German "&Frontplatte" and "&Fenster" share the letter. An Escape closes
  // the menu and leaves the bar's keyboard mode on, where the letter opens the
  // first menu again.
  UseLanguage(0);
  OpenCopy("Frontplatte.prj");
  for (int time = 1; time <= 3; ++time) {
    SCOPED_TRACE("German, time " + std::to_string(time));
    OpenMenu("alt+f");
    EXPECT_EQ(QApplication::activePopupWidget()->objectName(), QLatin1String("Frontplatte1"));
    PressOnXScreen("Escape");
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 20000))
        << "the menu stayed";
    AwaitDesktop();
  }
}

// The main menu's shortcuts act while the panel has the keys: F12 gives them to
// it, Ctrl+S saves the project and Ctrl+O adds a page to the panel.
TEST_F(KeyedDesktop, TheMainMenusShortcutsActFromThePanel) {
  TFrontplatte& panel = OpenCopy("Frontplatte.prj");
  const int pages = panel.Tabs().count();
  PressOnXScreen("F12");
  ASSERT_TRUE(AwaitKeys(panel)) << "F12 did not give the panel the keys";
  ASSERT_TRUE(QFile::remove(Path("Frontplatte.prj")));
  PressOnXScreen("ctrl+s");
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(Path("Frontplatte.prj")); }, 20000))
      << "Ctrl+S saved nothing";
  PressOnXScreen("ctrl+o");
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel.Tabs().count() == pages + 1; }, 20000))
      << "Ctrl+O added no page";
}

// The title bars' close buttons, clicked while Save As is open, ask the program
// to close the editor and the panel moved aside. kwin, which draws the bars, sends that as
// a request Qt's Wayland client obeys at once, also for a window a dialog
// blocks. Nothing closes and nothing asks to save: the dialog keeps the keys,
// and the name typed on is saved.
TEST_F(KeyedDesktop, ACloseButtonClickedUnderADialogClosesNothing) {
  TFrontplatte& panel = OpenCopy("Frontplatte.prj");
  TForm1& editor = *window;
  TKWinWindows* kwin = kwin_ ? &*kwin_ : nullptr;
  MoveAside(panel);
  const std::pair<QWidget*, QPoint> closeButtons[] = {{&editor, CloseButtonOnXScreen(editor, kwin)},
                                                      {&panel, CloseButtonOnXScreen(panel, kwin)}};
  modals.Expect([&](QWidget& dialog) {
    ASSERT_TRUE(AwaitKeys(dialog)) << "the dialog has no keys";
    TypeAtPace(QStringLiteral("Unclosed"), 50);
    for (const auto& [clicked, at] : closeButtons) {
      SCOPED_TRACE(TModalWatch::Name(*clicked));
      const TWindowEvents requests(
          [](const QWindow&, const QEvent& event) { return event.type() == QEvent::Close; });
      PointAt(at, true);
      // Under X and mutter Qt refuses the request before any window hears of it.
      if (kwin) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return requests.Count > 0; }, 20000)) << "kwin asked nothing";
      }
      ASSERT_TRUE(AwaitKeys(dialog)) << "the dialog has no keys after the click";
      EXPECT_TRUE(QTest::qWaitFor([&] { return Above(dialog, *clicked); }, 20000))
          << "the dialog is not in front";
    }
    TypeAtPace(QStringLiteral(".prj"), 50);
    PressOnXScreen("Return");
    AwaitClosed(dialog);
  });
  editor.findChild<QAction*>(QStringLiteral("Speichernals1"))->trigger();
  EXPECT_EQ(editor.ProjectFileName(), Path("Unclosed.prj"));
  EXPECT_TRUE(QFile::exists(Path("Unclosed.prj")));
  EXPECT_TRUE(editor.isVisible());
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(messages.isEmpty()) << "the program asked: "
                                  << messages.join(QStringLiteral(" | ")).toStdString();
}

// A name's completion list goes when the user drags its dialog away by the
// title bar: kwin, which draws the bar, tells the program nothing of the move.
TEST_F(KeyedDesktop, ACompletionListGoesWhenItsDialogIsDragged) {
  OpenCopy("Frontplatte.prj");
  bool closed = false;
  modals.Expect([&](QWidget& dialog) {
    ASSERT_TRUE(AwaitKeys(dialog)) << "the dialog has no keys";
    const QRect bar = TitleBarOnXScreen(dialog, kwin_ ? &*kwin_ : nullptr);
    TypeUntilCompleted(dialog, QStringLiteral("Mu"));
    const QPoint grip(bar.left() + bar.width() / 4, bar.center().y());
    DragOnScreen(grip, grip + QPoint(120, 80));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !CompletionList(dialog).isVisible(); }, 20000))
        << "the list stayed where the dialog was";
    ASSERT_TRUE(AwaitKeys(dialog)) << "the dialog has no keys after the drag";
    PressOnXScreen("Escape");
    AwaitClosed(dialog);
    closed = true;
  });
  PressOnXScreen("ctrl+l");
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 20000)) << "the Open dialog did not open and close";
}

// A drop-down opened by Alt+Down and chosen with the arrow key and Return; then
// Return is the dialog's OK, typed on as the list closes.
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
      // The choice and the dialog's OK at a person's pace, the second Return as
      // the list closes.
      RunOnXDisplay(QStringLiteral("xdotool"),
                    {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"),
                     QStringLiteral("Down"), QStringLiteral("Return"), QStringLiteral("Return")});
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

// The questions that Qt's file dialog asks inside it, brought back with the keys
// by a click on the editor and then on the panel, and answered by keys: Save As
// onto a file that exists, yes, it is replaced; Open of a name that is not
// there, OK, and the file dialog has the keys again. When the file dialog
// closes, the editor that opened it has the keys, not the panel clicked last.
TEST_F(KeyedDesktop, TheFileDialogsOwnQuestionComesBackWithTheKeysAfterAClick) {
  const std::unique_ptr<QTranslator> german(InstallQtTranslation(0)); // the questions as the user read them
  const struct {
    const char* what;
    const char* name;
    QMessageBox::StandardButton answer;
    std::function<void()> open;
    QString project;
  } cases[] = {
      {"Save As onto a file that exists", "Multimeter.prj", QMessageBox::Yes,
       [this] { window->findChild<QAction*>(QStringLiteral("Speichernals1"))->trigger(); },
       Path("Multimeter.prj")},
      {"Open of a name that is not there", "Fehlt.prj", QMessageBox::Ok, [] { PressOnXScreen("ctrl+l"); },
       Path("Frontplatte.prj")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TFrontplatte& panel = OpenCopy("Frontplatte.prj");
    MoveAside(panel);
    TForm1& editor = *window;
    const QPoint onEditor = OnXScreen(editor, FreeSpot(editor)), onPanel = BesideADialog(panel, kwin_);
    bool closed = false;
    modals.Expect([&](QWidget& files) {
      modals.Expect([&](QWidget& question) {
        // kwin tells the windows apart by their titles, and this one had the file dialog's.
        question.setWindowTitle(QStringLiteral("Question"));
        const TShownAnew anew(question);
        // The question and the file dialog beneath it stay above the panel.
        const auto inFront = [&] { return Above(question, files) && Above(files, panel); };
        ASSERT_TRUE(AwaitKeys(question)) << "the question has no keys";
        EXPECT_TRUE(QTest::qWaitFor(inFront, 20000)) << "the panel came in front of the file dialog";
        for (const auto& [clicked, at] :
             {std::pair<QWidget*, QPoint>{&editor, onEditor}, {&panel, onPanel}}) {
          ClickBesideDialog(question, *clicked, at);
          EXPECT_TRUE(AwaitKeys(question)) << "no keys back after a click on " << TModalWatch::Name(*clicked);
          EXPECT_TRUE(QTest::qWaitFor([&] { return Above(question, *clicked); }, 20000))
              << "not back in front of " << TModalWatch::Name(*clicked);
          EXPECT_TRUE(QTest::qWaitFor(inFront, 20000))
              << "the panel came in front of the file dialog after a click on "
              << TModalWatch::Name(*clicked);
        }
        EXPECT_EQ(anew.Count, 0) << "the question was shown anew";
        // The answer's letter with Alt, where it has one; OK is the default button.
        const QKeySequence letter =
            QKeySequence::mnemonic(static_cast<QMessageBox&>(question).button(c.answer)->text());
        PressOnXScreen(letter.isEmpty() ? "Return" : letter.toString().toLower().toLatin1().constData());
        AwaitClosed(question);
      });
      ASSERT_TRUE(AwaitKeys(files)) << "the dialog has no keys";
      TypeAtPace(QLatin1String(c.name), 50);
      PressOnXScreen("Return");
      if (c.answer == QMessageBox::Ok) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !QApplication::activeModalWidget() || QApplication::activeModalWidget() == &files; },
            20000));
        ASSERT_TRUE(AwaitKeys(files)) << "the file dialog has no keys after the question";
        PressOnXScreen("Escape");
      }
      AwaitClosed(files);
      closed = true;
    });
    c.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 20000)) << "the file dialog did not open and close";
    EXPECT_TRUE(AwaitKeys(editor)) << "the keys did not come back to the editor";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ProjectFileName() == c.project; }, 20000))
        << "the project is " << window->ProjectFileName().toStdString();
    EXPECT_TRUE(FileBytes(c.project) == FileBytes(Path("Frontplatte.prj")));
    window.reset();
  }
}

// A click on the editor while the Open dialog has the keys, and the name typed
// at once: every key is the dialog's, none is lost while the desktop gives the
// keys to the editor and the dialog takes them back.
TEST_F(KeyedDesktop, KeysTypedRightAfterAClickOnAnotherWindowGoToTheDialog) {
  OpenCopy("Frontplatte.prj");
  TForm1& editor = *window;
  const QPoint onEditor = OnXScreen(editor, FreeSpot(editor));
  modals.Expect([&](QWidget& dialog) {
    const TShownAnew anew(dialog);
    ASSERT_TRUE(AwaitKeys(dialog)) << "the dialog has no keys";
    RunOnXDisplay(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(onEditor.x()), QString::number(onEditor.y()),
                   QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("type"),
                   QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("Multimeter.prj")});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return NameField(dialog).text() == QLatin1String("Multimeter.prj"); }, 20000))
        << "the name field shows " << NameField(dialog).text().toStdString();
    EXPECT_TRUE(AwaitKeys(dialog)) << "no keys back after the click";
    EXPECT_EQ(anew.Count, 0) << "the dialog was shown anew";
    PressOnXScreen("Return");
    AwaitClosed(dialog);
  });
  PressOnXScreen("ctrl+l");
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->ProjectFileName() == Path("Multimeter.prj"); }, 20000))
      << "open is " << window->ProjectFileName().toStdString();
}

// A file dialog opened from the panel's properties, brought back by a click on
// the editor, then two Escapes at a person's pace: the first closes the file
// dialog, the second the properties, which stayed as they were, with the keys.
TEST_F(KeyedDesktop, TwoKeysCloseADialogBroughtBackAndTheDialogItWasOpenedFrom) {
  TFrontplatte& panel = OpenCopy("Multimeter.prj");
  TForm1& editor = *window;
  const QPoint onEditor = OnXScreen(editor, FreeSpot(editor));
  bool closedBoth = false;
  modals.Expect([&](QWidget& properties) {
    ASSERT_TRUE(AwaitKeys(properties)) << "no keys";
    const TShownAnew anew(properties);
    const QSize size = properties.size();
    modals.Expect([&](QWidget& files) {
      ASSERT_TRUE(AwaitKeys(files)) << "the file dialog has no keys";
      ClickBesideDialog(files, editor, onEditor);
      ASSERT_TRUE(AwaitKeys(files)) << "no keys back after a click on the editor";
      RunOnXDisplay(QStringLiteral("xdotool"),
                    {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"),
                     QStringLiteral("Escape"), QStringLiteral("Escape")});
      AwaitClosed(files);
    });
    properties.findChild<QPushButton*>(QStringLiteral("HelpFileButton"))->setFocus();
    PressOnXScreen("space");
    closedBoth = QTest::qWaitFor([&] { return !properties.isVisible(); }, 20000);
    EXPECT_EQ(anew.Count, 0) << "the properties were shown anew";
    EXPECT_EQ(properties.size(), size);
  });
  panel.SetupBtnClick();
  EXPECT_TRUE(closedBoth) << "the second Escape did not close the properties";
}

// Under GNOME, Qt loads GNOME's platform theme where it is installed, as Qt's
// package recommends, which offers GTK's own file and colour choosers. The
// test program runs as a GNOME session starts programs (test_app.gnome).
class GnomeDesktop : public KeyedDesktop {
protected:
  void SetUp() override {
    KeyedDesktop::SetUp();
    if (IsSkipped()) return;
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") != QLatin1String("GNOME"))
      GTEST_SKIP() << "needs a GNOME session (tests/gnome_run.sh)";
    ASSERT_TRUE(ThemeLoaded()) << "Qt did not load GNOME's platform theme";
  }

  // The theme is a plugin that Qt loads into the program.
  static bool ThemeLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/platformthemes/libqgtk3.so");
  }
};

// The file dialog and a colour dialog are the program's own, shown by Qt's
// widgets, and come back in front with the keys after a click on the editor.
TEST_F(GnomeDesktop, TheFileAndColourDialogsAreTheProgramsOwnAndStayInFront) {
  OpenCopy("Frontplatte.prj");
  TForm1& editor = *window;
  const QPoint onEditor = OnXScreen(editor, FreeSpot(editor));
  const struct {
    const char* what;
    std::function<void()> open;
  } cases[] = {
      {"the Open dialog", [] { PressOnXScreen("ctrl+l"); }},
      {"a colour dialog",
       [&editor] {
         QColorDialog dialog(Qt::red, &editor);
         EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool closed = false;
    modals.Expect([&](QWidget& dialog) {
      // A chooser of GTK's would show instead of the dialog, which stays unexposed.
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 20000)) << "the dialog itself does not show";
      ASSERT_TRUE(AwaitKeys(dialog)) << "the dialog has no keys";
      ClickBesideDialog(dialog, editor, onEditor);
      EXPECT_TRUE(AwaitKeys(dialog)) << "no keys back after a click on the editor";
      PressOnXScreen("Escape");
      AwaitClosed(dialog);
      closed = true;
    });
    c.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 20000)) << "the dialog did not open and close";
  }
  EXPECT_EQ(window->ProjectFileName(), Path("Frontplatte.prj"));
}

} // namespace

// The editor and its front panel as a desktop shows them, whatever the desktop:
// CI runs these tests offscreen and once more as a Wayland client under weston,
// where the compositor places the windows and no program moves the pointer.
#include "app/boardview.h"
#include "app/mainwindow.h"
#include "components/bt_gates.h"
#include "controls/windowplace.h"
#include "core/circuit_fixture.h"
#include "core/globals.h"
#include "file_bytes.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_poti.h"
#include "frontpanel/frontplatte.h"
#include "platform/ini.h"
#include "platform/stream.h"
#include "run_during.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

const QString Example = QDir(QStringLiteral(KESTRA_EXAMPLES_DIR)).filePath(QStringLiteral("Frontplatte.prj"));

class AnyDesktop : public WindowTest {
protected:
  // The example open, its panel shown and the editor beneath it.
  TFrontplatte& OpenExample() {
    TForm1& form = Start();
    EXPECT_TRUE(form.OpenProject(Example));
    TFrontplatte& panel = *TFrontplatte::Instance();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    return panel;
  }
  // A run started as F9 starts it, and stopped from inside it.
  void RunOnce(const std::function<void()>& during = {}) {
    DuringRun(window.get(), [this, during] {
      if (during) during();
      window->SB_StopClick();
    });
    window->StartSimulation();
  }
};

// Counts the times a window is hidden: a hidden window comes back as a new one,
// which the desktop may place afresh.
class THideCount final : public QObject {
public:
  explicit THideCount(QWidget& window) { window.installEventFilter(this); }
  int Hidden = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) ++Hidden;
    return false;
  }
};

// A native widget inside a window is a window of its own to the desktop, and
// Wayland loses its updates: the board, the palette and the bars showed stale
// pictures. Showing the panel, running and stopping make none.
TEST_F(AnyDesktop, NoWidgetBecomesANativeWindowOfItsOwn) {
  OpenExample();
  window->findChild<QAction*>(QStringLiteral("FPAnzeigen"))->trigger();
  RunOnce();
  for (QWidget* widget : QApplication::allWidgets()) {
    if (widget->isWindow()) continue;
    EXPECT_FALSE(widget->testAttribute(Qt::WA_NativeWindow))
        << widget->metaObject()->className() << " " << widget->objectName().toStdString() << " in "
        << widget->window()->objectName().toStdString();
  }
}

// Saved as it was opened, the example keeps its bytes, its panel's place
// included, and so does the copy saved after opening that again.
TEST_F(AnyDesktop, AnUnchangedExampleSavesItsOwnBytesTwice) {
  OpenExample();
  ASSERT_TRUE(window->SaveProject(Path("first.prj")));
  ASSERT_TRUE(window->OpenProject(Path("first.prj")));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(TFrontplatte::Instance()));
  ASSERT_TRUE(window->SaveProject(Path("second.prj")));
  const QByteArray example = FileBytes(Example);
  EXPECT_TRUE(FileBytes(Path("first.prj")) == example);
  EXPECT_TRUE(FileBytes(Path("second.prj")) == example);
}

// Both windows' places come back unchanged from starts and exits; a size the
// user gives a window is stored, at the stored place where the platform tells
// no position, else at the frame's.
TEST_F(AnyDesktop, SettingsKeepThePlacesOverStartsAndExits) {
  const QRect editor(30, 40, 600, 400), panel(300, 200, 250, 150);
  {
    TIniFile ini(Path("KESTRA.INI"));
    ini.WriteBool("HAUPTFENSTER", "MAX", false);
    ini.WriteBool("OPTIONS", "FPMAX", false);
    const int values[] = {editor.x(), editor.y(), editor.width(), editor.height(),
                          panel.x(),  panel.y(),  panel.width(),  panel.height()};
    const char* keys[] = {"X", "Y", "W", "H", "FPX", "FPY", "FPW", "FPH"};
    for (int i = 0; i < 8; ++i)
      ini.WriteInteger(i < 4 ? "HAUPTFENSTER" : "OPTIONS", keys[i], values[i]);
    ini.UpdateFile();
  }
  const auto startAndExit = [&](const std::function<void(TForm1&, TFrontplatte&)>& use) {
    TForm1& form = Start();
    TFrontplatte& frontPanel = *TFrontplatte::Instance();
    form.findChild<QAction*>(QStringLiteral("FPAnzeigen"))->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frontPanel));
    use(form, frontPanel);
    EXPECT_TRUE(form.close());
    window.reset();
    return FileBytes(Path("KESTRA.INI"));
  };
  const QByteArray first = startAndExit([](TForm1&, TFrontplatte&) {});
  const QByteArray second = startAndExit([](TForm1&, TFrontplatte&) {});
  EXPECT_TRUE(second == first) << first.toStdString() << "\n" << second.toStdString();
  const auto bounds = [](const TIniFile& ini, const char* section, const char* const keys[4]) {
    return QRect(ini.ReadInteger(section, keys[0], 0), ini.ReadInteger(section, keys[1], 0),
                 ini.ReadInteger(section, keys[2], 0), ini.ReadInteger(section, keys[3], 0));
  };
  const char* const editorKeys[] = {"X", "Y", "W", "H"};
  const char* const panelKeys[] = {"FPX", "FPY", "FPW", "FPH"};
  {
    const TIniFile ini(Path("KESTRA.INI"));
    EXPECT_EQ(bounds(ini, "HAUPTFENSTER", editorKeys), editor);
    EXPECT_EQ(bounds(ini, "OPTIONS", panelKeys), panel);
  }

  QPoint editorPlace, panelPlace;
  startAndExit([&](TForm1& form, TFrontplatte& frontPanel) {
    form.resize(640, 420);
    frontPanel.resize(260, 170);
    const bool told = ScreenPositionsKnown();
    editorPlace = told ? form.frameGeometry().topLeft() : editor.topLeft();
    panelPlace = told ? frontPanel.frameGeometry().topLeft() : panel.topLeft();
  });
  const TIniFile ini(Path("KESTRA.INI"));
  EXPECT_EQ(bounds(ini, "HAUPTFENSTER", editorKeys), QRect(editorPlace, QSize(640, 420)));
  EXPECT_EQ(bounds(ini, "OPTIONS", panelKeys), QRect(panelPlace, QSize(260, 170)));
}

// The run look changes the panel's border on the window it has: a new window
// would be placed afresh, and the panel would jump at every start and stop.
TEST_F(AnyDesktop, ThePanelKeepsItsWindowThroughARun) {
  TFrontplatte& panel = OpenExample();
  ASSERT_FALSE(panel.Options().cb_skalierbar) << "the run look's border differs from the edit look's";
  const QPointer<QWindow> native = panel.windowHandle();
  const QPoint place = panel.frameGeometry().topLeft();
  const THideCount hides(panel);
  bool singleBorder = false;
  RunOnce([&] {
    singleBorder =
        native && panel.windowHandle() == native && !native->flags().testFlag(Qt::WindowMaximizeButtonHint);
  });
  EXPECT_TRUE(singleBorder) << "the run look's border, on the same window";
  EXPECT_EQ(hides.Hidden, 0);
  ASSERT_TRUE(native);
  ASSERT_EQ(panel.windowHandle(), native.data());
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(native->flags().testFlag(Qt::WindowMaximizeButtonHint)) << "the edit look's border again";
  if (ScreenPositionsKnown()) {
    EXPECT_EQ(panel.frameGeometry().topLeft(), place);
  }
}

// A part taken from the palette comes where the user sees it: the pointer is
// moved to it, or, where the platform moves no pointer, it comes into the view.
TEST_F(AnyDesktop, APartTakenFromThePaletteShowsInTheView) {
  TForm1& form = Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TPlatineView& view = form.CurrentView();
  // Scrolled away from the board's corner, where the part lies in the palette's stream.
  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum() / 2);
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
  TMemoryStream pick;
  {
    TPlatine scratch;
    Place<TBTInverter>(scratch, 0, 0);
    TWriter writer(pick);
    scratch.SaveToStream(writer, false);
  }
  pick.SetPosition(0);
  form.InsertFromLibrary(pick);
  ASSERT_EQ(view.Mode(), 3);
  TPlatine& board = form.RootBoard();
  TRect bounds;
  ASSERT_TRUE(board.SelectionBounds(true, bounds));
  const QPoint centre =
      view.BoardToDevice({(bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2});
  if (ScreenPositionsKnown()) {
    EXPECT_EQ(QCursor::pos(), view.viewport()->mapToGlobal(centre));
    return;
  }
  EXPECT_TRUE(view.viewport()->rect().contains(centre))
      << centre.x() << "," << centre.y() << " outside the view";
  // The click drops it there.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.BoardToDevice(board.Anchor));
  EXPECT_EQ(view.Mode(), 1);
  ASSERT_TRUE(board.SelectionBounds(true, bounds));
  EXPECT_TRUE(view.viewport()->rect().contains(
      view.BoardToDevice({(bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2})))
      << "dropped where it was seen";
}

// A knob turns by the drag; afterwards the pointer goes back where the drag
// began, unless the platform moves no pointer, which is then not asked to.
TEST_F(AnyDesktop, AKnobTurnsByTheDragAndAsksNoPointerMoveThatCantBe) {
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
  {
    TPoti knob;
    knob.resize(60, 60);
    knob.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&knob));
    knob.SetPosition(90);
    QTest::mousePress(&knob, Qt::LeftButton, {}, QPoint(30, 40));
    QTest::mouseMove(&knob, QPoint(30, 35));
    QTest::mouseRelease(&knob, Qt::LeftButton, {}, QPoint(30, 35));
    EXPECT_EQ(knob.Position(), 95);
  }
  qInstallMessageHandler(previous);
  for (const QString& text : warnings)
    EXPECT_FALSE(text.contains(QLatin1String("cursor position"), Qt::CaseInsensitive)) << text.toStdString();
}

// A compositor may leave the keyboard with the panel at a click into the editor,
// which parents it (weston does): what is typed then is the editor's, until the
// panel is clicked or activated. The panel stays in front of the editor.
TEST_F(AnyDesktop, KeysTypedAfterAClickIntoTheEditorAreTheEditors) {
  TFrontplatte& panel = OpenExample();
  EXPECT_EQ(panel.windowHandle()->transientParent(), window->windowHandle());
  int examples = 0; // Ctrl+B: the editor's examples, through the file dialog
  const HandlerScope<TFileDlgFn> files(SetFileDlgHandler, [&](const TFileDialogRequest&, bool) {
    ++examples;
    return QString();
  });
  TPlatineView& view = window->CurrentView();
  const auto clickEditor = [&] { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 5)); };
  struct Step {
    const char* what;
    std::function<void()> before;
    int examples;
  };
  const Step steps[] = {{"a click into the editor", clickEditor, 1},
                        {"a click into the panel",
                         [&] { QTest::mouseClick(&panel.RootDesign(), Qt::LeftButton, {}, QPoint(5, 5)); },
                         0},
                        {"a click into the editor, then the panel activated",
                         [&] {
                           clickEditor();
                           QEvent activate(QEvent::WindowActivate);
                           QCoreApplication::sendEvent(&panel, &activate);
                         },
                         0}};
  for (const Step& step : steps) {
    QApplication::setActiveWindow(&panel); // where the compositor leaves the keyboard
    examples = 0;
    step.before();
    QTest::keyClick(&panel, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(examples, step.examples) << step.what;
  }
}

} // namespace

// The editor and its front panel as a desktop shows them, whatever the desktop:
// CI runs these tests offscreen and once more as a Wayland client under weston,
// GNOME's mutter and KDE's kwin, where the compositor places the windows and no
// program moves the pointer. The tests that need a real desktop's answers run
// only under the desktops that give them.
#include "app/boardview.h"
#include "app/mainwindow.h"
#include "components/bt_gates.h"
#include "controls/windowplace.h"
#include "core/circuit_fixture.h"
#include "core/globals.h"
#include "file_bytes.h"
#include "free_spot.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_poti.h"
#include "frontpanel/frontplatte.h"
#include "kwin_windows.h"
#include "modal_watch.h"
#include "platform/ini.h"
#include "platform/stream.h"
#include "run_during.h"
#include "test_support.h"
#include "window_fixture.h"
#include "x_display.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString ExampleFile(const char* name) {
  return QDir(QStringLiteral(KESTRA_EXAMPLES_DIR)).filePath(QLatin1String(name));
}
const QString Example = ExampleFile("Frontplatte.prj");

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

  TModalWatch modals;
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
  const TEventCount hides(panel, QEvent::Hide);
  // The border as the user sees it: no desktop lets the user size or maximise a
  // window held at one size. A border that Qt or an X window manager draws shows
  // its maximise button by the window's flags, one a compositor draws by the size.
  const auto held = [&] { return native->minimumSize() == native->maximumSize(); };
  const auto maximiseButton = [&] {
    const bool flagsShow = ScreenPositionsKnown() || !native->frameMargins().isNull();
    return flagsShow ? native->flags().testFlag(Qt::WindowMaximizeButtonHint) : !held();
  };
  bool singleBorder = false;
  RunOnce([&] { singleBorder = native && panel.windowHandle() == native && held() && !maximiseButton(); });
  EXPECT_TRUE(singleBorder) << "the run look's border, on the same window";
  EXPECT_EQ(hides.Count, 0);
  ASSERT_TRUE(native);
  ASSERT_EQ(panel.windowHandle(), native.data());
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(!held() && maximiseButton()) << "the edit look's border again";
  if (ScreenPositionsKnown()) {
    EXPECT_EQ(panel.frameGeometry().topLeft(), place);
  }
}

// The panel keeps the size the project stores over five runs: a compositor
// answers the run look's border, or the program's own size, with the size it
// knew before.
void ExpectSizeKeptOverRuns(TForm1& form, const char* example, bool toolTitle, bool sizeable) {
  const std::string what =
      std::string(example) + (toolTitle ? " with the small title" : "") + (sizeable ? " sizeable" : "");
  ASSERT_TRUE(form.OpenProject(ExampleFile(example))) << what;
  TFrontplatte& panel = *TFrontplatte::Instance();
  TFrontPanelRecord record = panel.Record();
  record.cb_ToolTitel = toolTitle;
  record.cb_skalierbar = sizeable;
  panel.ApplyRecord(record);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel)) << what;
  AwaitDesktop();
  const QSize size = panel.size();
  for (int run = 1; run <= 5; ++run) {
    DuringRun(&form, [&form] { form.SB_StopClick(); });
    form.StartSimulation();
    AwaitDesktop();
    EXPECT_EQ(panel.size(), size) << what << " after run " << run;
  }
  EXPECT_EQ(panel.Record().Height, record.Height) << what;
  EXPECT_EQ(panel.Record().Width, record.Width) << what;
}

TEST_F(AnyDesktop, ThePanelKeepsItsSizeOverRunsWithEveryBorder) {
  TForm1& form = Start();
  ExpectSizeKeptOverRuns(form, "Frontplatte.prj", false, false);
  ExpectSizeKeptOverRuns(form, "Multimeter.prj", false, false);
  ExpectSizeKeptOverRuns(form, "Frontplatte.prj", true, false);
}

// Sizeable in the run look, the border stays and only the bars' height changes.
TEST_F(AnyDesktop, ASizeablePanelKeepsItsSizeOverRuns) {
  ExpectSizeKeptOverRuns(Start(), "Frontplatte.prj", false, true);
}

// A part taken from the palette comes where the user sees it: the pointer is
// moved to it, or, where the platform moves no pointer, it comes into the view
// beside the palette, away from the middle, where a compositor puts the panel.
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
  const QRect part(view.BoardToDevice({bounds.Left, bounds.Top}),
                   view.BoardToDevice({bounds.Right, bounds.Bottom}));
  const QRect viewRect = view.viewport()->rect();
  EXPECT_TRUE(QRect(viewRect.topLeft(), viewRect.size() / 2).contains(part))
      << part.x() << "," << part.y() << " " << part.width() << "x" << part.height()
      << " outside the view's top-left quarter";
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
  TPlatine& board = window->RootBoard();
  ASSERT_GT(board.Count(), 0);
  TPlatineView& view = window->CurrentView();
  const auto clickEditor = [&] { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 5)); };
  // Ctrl+A, an editing key, which acts on the editor's board only: it selects all there.
  struct Step {
    const char* what;
    std::function<void()> before;
    bool selects;
  };
  const Step steps[] = {{"a click into the editor", clickEditor, true},
                        {"a click into the panel",
                         [&] { QTest::mouseClick(&panel.RootDesign(), Qt::LeftButton, {}, QPoint(5, 5)); },
                         false},
                        {"a click into the editor, then the panel activated",
                         [&] {
                           clickEditor();
                           QEvent activate(QEvent::WindowActivate);
                           QCoreApplication::sendEvent(&panel, &activate);
                         },
                         false}};
  for (const Step& step : steps) {
    QApplication::setActiveWindow(&panel); // where the compositor leaves the keyboard
    step.before();
    board.DeselectAll();
    QTest::keyClick(&panel, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(board.HasSelection(), step.selects) << step.what;
  }
}

// Under a compositor nested in an X server, whose screen a test clicks into.
class NestedDesktop : public AnyDesktop {
protected:
  void SetUp() override {
    AnyDesktop::SetUp();
    if (XDisplay().isEmpty() || ScreenPositionsKnown())
      GTEST_SKIP() << "needs a Wayland compositor nested in an X server (tests/mutter_run.sh)";
  }
  static void ClickOnScreen(QPoint at) {
    PointAt(at, true);
    AwaitDesktop();
  }
};

// A second project's panel keeps its own size when a click activates it or the
// editor: the compositor answers with the first panel's size.
TEST_F(NestedDesktop, ASecondProjectsPanelKeepsItsSizeAfterAClick) {
  OpenExample();
  AwaitDesktop();
  ASSERT_TRUE(window->OpenProject(ExampleFile("Multimeter.prj")));
  TFrontplatte& panel = *TFrontplatte::Instance();
  AwaitDesktop();
  const TFrontPanelRecord record = panel.Record();
  const QSize size = panel.size();
  ASSERT_TRUE(window->isMaximized());
  ClickOnScreen(OnXScreen(panel, FreeSpot(panel)));
  EXPECT_TRUE(panel.isActiveWindow()) << "the click missed the panel";
  EXPECT_EQ(panel.size(), size) << "after a click into the panel";
  // The maximised editor's lower corner, then the panel activated again.
  const QRect screen = window->screen()->geometry();
  ClickOnScreen({screen.left() + 10, screen.bottom() - 10});
  ClickOnScreen(OnXScreen(panel, FreeSpot(panel)));
  EXPECT_EQ(panel.size(), size);
  ASSERT_TRUE(window->SaveProject(Path("saved.prj")));
  EXPECT_TRUE(FileBytes(Path("saved.prj")) == FileBytes(ExampleFile("Multimeter.prj")));
  EXPECT_EQ(panel.Record().Height, record.Height);
}

// The user's drag of the panel's right edge gives the panel the user's size, which
// it keeps, also when the drag comes right after the program sized the panel itself.
TEST_F(NestedDesktop, ThePanelKeepsTheSizeTheUserDragsItTo) {
  TFrontplatte& shown = OpenExample();
  TFrontPanelRecord record = shown.Record();
  record.cb_skalierbar = true; // the user may size it in the run look too
  shown.ApplyRecord(record);
  AwaitDesktop();
  const QPoint inner = InnerOnScreen(shown);
  const auto near = [](int seen, int wanted) { return std::abs(seen - wanted) <= 1; }; // Qt's border rounds
  struct Case {
    const char* when;
    int distance; // none ends on a size the program gave before
    std::function<void(const std::function<void()>& drag)> act;
  };
  const Case cases[] = {
      {"right after a start", 40, [&](const auto& drag) { RunOnce(drag); }},
      {"right after a stop", 56,
       [&](const auto& drag) {
         RunOnce();
         drag();
       }},
      {"right after a project opened", 72,
       [&](const auto& drag) {
         ASSERT_TRUE(window->OpenProject(Example));
         drag();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    c.act([&] {
      TFrontplatte& panel = *TFrontplatte::Instance();
      AwaitDesktop(); // the new size shown, a frame later, as soon as a hand can follow
      const QSize before = panel.size();
      // Just right of the inner area: on the border Qt draws, or where kwin lets the
      // user size a window whose border it draws without sides.
      const QPoint edge = inner + QPoint(before.width() + 1, before.height() / 2);
      const QPoint end = edge + QPoint(c.distance, 0);
      // The pointer comes to the edge from outside the window, where the drag ends:
      // the window learns where the pointer enters it, while mutter nested in an X
      // server tells no moves before the first press of a session.
      PointAt(end, false);
      AwaitDesktop();
      DragOnScreen(edge, end);
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            return near(panel.width(), before.width() + c.distance) && near(panel.height(), before.height());
          },
          10000))
          << panel.width() << "x" << panel.height() << " from " << before.width() << "x" << before.height();
      const QSize dragged = panel.size();
      AwaitDesktop();
      AwaitDesktop();
      EXPECT_EQ(panel.size(), dragged) << "a moment later";
    });
  }
}

// kwin, which tells how it frames the program's windows.
class KWinDesktop : public AnyDesktop {
protected:
  void SetUp() override {
    AnyDesktop::SetUp();
    if (!TKWinWindows::Runs()) GTEST_SKIP() << "needs kwin (tests/kwin_run.sh)";
    kwin_.emplace();
  }
  std::optional<TKWinWindows> kwin_;
};

// A size the program gives the panel while the compositor has yet to answer its
// last frame, as a busy desktop answers late, reaches the compositor all the
// same: kwin frames the panel at that size.
TEST_F(KWinDesktop, ASizeGivenWhileAFrameIsUnansweredReachesTheCompositor) {
  // Qt counts a window whose frame is a millisecond unanswered as not shown, and
  // takes the setting as it makes the window.
  struct TLateFrames {
    TLateFrames() { qputenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT", "1"); }
    ~TLateFrames() { qunsetenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT"); }
  } lateFrames;
  TFrontplatte& panel = OpenExample();
  const QWindow& native = *panel.windowHandle();
  const auto framed = [&] {
    const std::optional<QRect> frame = kwin_->Frame(panel.windowTitle());
    return frame ? frame->size() : QSize();
  };
  AwaitDesktop();
  const QSize before = panel.size(), frameBefore = framed();
  ASSERT_TRUE(frameBefore.isValid()) << "kwin shows no panel";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        panel.update(); // a frame that waits for kwin's answer
        return !native.isExposed();
      },
      10000))
      << "kwin answers every frame at once";
  panel.resize(before + QSize(60, 40));
  EXPECT_TRUE(QTest::qWaitFor([&] { return framed() - frameBefore == panel.size() - before; }, 10000))
      << "kwin frames the panel at " << framed().width() << "x" << framed().height() << ", framed at "
      << frameBefore.width() << "x" << frameBefore.height() << " before it grew from " << before.width()
      << "x" << before.height() << " to " << panel.width() << "x" << panel.height();
}

// An editor stored maximised starts maximised and covering the screen: a
// compositor that takes the first picture's size before the maximised one keeps
// the smaller window.
TEST_F(NestedDesktop, AMaximisedEditorStartsMaximisedAndWhole) {
  {
    TIniFile ini(Path("KESTRA.INI"));
    ini.WriteBool("HAUPTFENSTER", "MAX", true);
    ini.WriteInteger("HAUPTFENSTER", "W", 700);
    ini.WriteInteger("HAUPTFENSTER", "H", 500);
    ini.UpdateFile();
  }
  window = std::make_unique<TForm1>(TStartOptions{Path("tessovar30"), {}, true});
  TForm1& form = *window;
  ASSERT_TRUE(form.ShowAndStart());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QRect screen = form.screen()->availableGeometry();
  // The frame the user sees: under kwin, which draws the title bar itself,
  // kwin's; elsewhere Qt's, which holds the title bar Qt draws, at a place
  // Wayland keeps from the program.
  std::optional<TKWinWindows> kwin;
  if (TKWinWindows::Runs()) kwin.emplace();
  QRect frame;
  const auto whole = [&] {
    if (!kwin) {
      frame = form.frameGeometry();
      return form.isMaximized() && frame.size() == screen.size();
    }
    frame = kwin->Frame(form.windowTitle()).value_or(QRect());
    return form.isMaximized() && frame == screen;
  };
  const auto seen = [&] {
    return QStringLiteral("%1x%2 at %3,%4, maximised: %5")
        .arg(frame.width())
        .arg(frame.height())
        .arg(frame.x())
        .arg(frame.y())
        .arg(form.isMaximized())
        .toStdString();
  };
  EXPECT_TRUE(QTest::qWaitFor(whole, 5000)) << seen();
  AwaitDesktop();
  EXPECT_TRUE(whole()) << "a moment later: " << seen();
  form.showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.size() == QSize(700, 500); }, 5000))
      << "restored: " << form.width() << "x" << form.height();
}

// Under an X server with a window manager.
class X11Desktop : public AnyDesktop {
protected:
  void SetUp() override {
    AnyDesktop::SetUp();
    if (XDisplay().isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server with a window manager (tests/x11_run.sh)";
  }
};

// A project named at the start opens fitted to the maximised editor's board view,
// not to the smaller view the editor had on its way there, nor to the sizes its
// texts have before they are first drawn.
TEST_F(X11Desktop, AProjectOpensFittedToTheMaximisedEditor) {
  for (const char* example : {"Zaehler.prj", "Schieberegister.prj"}) {
    SCOPED_TRACE(example);
    // A fresh program folder each, as at a first start.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(example)));
    window = std::make_unique<TForm1>(TStartOptions{
        Path(QLatin1String(example) + QStringLiteral("/tessovar30")), {ExampleFile(example)}, false});
    ASSERT_TRUE(window->ShowAndStart());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QSize screen = window->screen()->availableGeometry().size();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->isMaximized() && window->frameGeometry().width() >= screen.width() - 2; },
        20000));
    AwaitDesktop();
    TPlatineView& view = window->CurrentView();
    // The share of the view the circuit fills the one way it fills most, its
    // texts measured as drawn at the view's zoom.
    const auto fill = [&] {
      view.viewport()->repaint();
      TRect bounds;
      EXPECT_TRUE(window->RootBoard().SelectionBounds(false, bounds));
      const QRect circuit = QRect(view.BoardToDevice({bounds.Left, bounds.Top}),
                                  view.BoardToDevice({bounds.Right, bounds.Bottom}))
                                .normalized();
      const QSize area = view.viewport()->size();
      EXPECT_TRUE(view.viewport()->rect().contains(circuit));
      return std::max(double(circuit.width()) / area.width(), double(circuit.height()) / area.height());
    };
    const double opened = fill();
    // The program's own fit to the view as it is now. A text measured at another
    // zoom than it is drawn at, and the zoom's rounding to whole pixels per unit,
    // part the two by about 0.01; a fit to the smaller view on the way there, or
    // to texts not yet drawn, falls short by 0.1 and more.
    view.ZoomToObjects(false);
    const double fitted = fill();
    EXPECT_NEAR(opened, fitted, 0.03)
        << "in a view of " << view.viewport()->width() << "x" << view.viewport()->height();
    window.reset();
  }
}

// A panel switched to the small title is a tool window of the editor, which the
// window manager keeps in front of it, in the edit look and through a run.
TEST_F(X11Desktop, APanelGivenTheSmallTitleIsTheEditors) {
  TFrontplatte& panel = OpenExample();
  TFrontPanelRecord record = panel.Record();
  record.cb_ToolTitel = true;
  panel.ApplyRecord(record);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  const auto owner = [&] {
    AwaitDesktop();
    const QString property =
        RunOnXDisplay(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(panel.winId()),
                                                QStringLiteral("WM_TRANSIENT_FOR")});
    const QString id = property.section(QLatin1Char('#'), 1).trimmed();
    bool number = false;
    const qulonglong window = id.toULongLong(&number, 0);
    return number ? window : 0;
  };
  const qulonglong editor = window->winId();
  EXPECT_EQ(owner(), editor) << "in the edit look";
  RunOnce([&] { EXPECT_EQ(owner(), editor) << "in the run look"; });
  EXPECT_EQ(owner(), editor) << "after the run";
  EXPECT_EQ(panel.windowType(), Qt::Tool);
}

// A modal dialog stays in front of every window of the program: a click on
// another of them brings it back above that one, and the keys go to it.
// Under a desktop the test clicks into through its X server: an X window
// manager, which tells where the windows are and how they are stacked, or a
// compositor nested in the server, kwin, which tells the frames it draws over its
// bus, or mutter, where the pointer finds the windows.
class ClickedDesktop : public AnyDesktop {
protected:
  void SetUp() override {
    AnyDesktop::SetUp();
    if (XDisplay().isEmpty()) GTEST_SKIP() << "needs an X server (tests/x11_run.sh, tests/mutter_run.sh)";
    if (TKWinWindows::Runs()) kwin_.emplace();
  }
  // Above `below` where the window manager tells the stacking; a compositor tells
  // none, and its raising shows in the keys the dialog takes.
  static bool Above(const QWidget& window, const QWidget& below) {
    return !OnXServer() || StackedAboveOnX(window, below);
  }

  std::optional<TKWinWindows> kwin_;
};

// A question the editor asks and the panel's properties, each clicked away
// from: the panel on its title bar, the maximised editor at its lower corner.
// The program asks the desktop to activate no window but the dialog: a request
// the desktop refuses makes it tell the user the window clicked "is ready".
TEST_F(ClickedDesktop, AModalDialogStaysInFrontOfTheWindowClicked) {
  TFrontplatte& panel = OpenExample();
  TForm1& form = *window;
  AwaitDesktop();
  ASSERT_TRUE(form.isMaximized());
  const HandlerScope<TMessageDlgFn> questions(SetMessageDlgHandler, {});
  const QRect screen = form.screen()->geometry();
  const QPoint onEditor(screen.left() + 10, screen.bottom() - 10), onPanel = BesideADialog(panel, kwin_);
  const struct {
    const char* what;
    std::function<void()> open;
    QWidget* clicked;
    QPoint at;
  } cases[] = {
      {"the editor's question, the panel clicked",
       [] {
         EXPECT_EQ(MessageDlg(QStringLiteral("Save?"), QStringLiteral("Question"), TMsgIcon::Question,
                              TMsgButtons::YesNoCancel),
                   mrCancel);
       },
       &panel, onPanel},
      {"the panel's properties, the editor clicked", [&panel] { panel.SetupBtnClick(); }, &form, onEditor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The user works in the editor, away from where the editor is clicked later:
    // two clicks at one spot would be a double click.
    PointAt(onEditor + QPoint(40, 0), true);
    ASSERT_TRUE(AwaitKeys(form)) << "the editor is not active";
    bool acted = false;
    modals.Expect([&](QWidget& dialog) {
      acted = true;
      ASSERT_TRUE(AwaitKeys(dialog)) << "never active";
      const TShownAnew anew(dialog);
      const QSize size = dialog.size();
      ClickBesideDialog(dialog, *c.clicked, c.at);
      EXPECT_TRUE(AwaitKeys(dialog)) << "the dialog did not take the keys back";
      EXPECT_TRUE(QTest::qWaitFor([&] { return Above(dialog, *c.clicked); }, 20000))
          << "the dialog is not back in front";
      // The program asked kwin to activate the dialog only, not the window
      // clicked, which kwin would refuse and mark as demanding attention.
      if (kwin_) {
        EXPECT_FALSE(kwin_->DemandsAttention(c.clicked->windowTitle())) << "activation was refused";
      }
      // Brought back as it was, not as a new window the desktop places afresh.
      EXPECT_EQ(anew.Count, 0) << "the dialog was shown anew";
      EXPECT_EQ(dialog.size(), size);
      PressOnXScreen("Escape");
      EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 20000)) << "Escape did not reach it";
    });
    c.open();
    EXPECT_TRUE(acted);
  }
}

// The panel's properties are the panel's also when the keys that open them go
// to the editor: the window manager raises the panel with them, and the panel
// stays in front of the maximised editor when they close.
TEST_F(X11Desktop, ThePanelIsInSightWhenItsPropertiesClose) {
  TFrontplatte& panel = OpenExample();
  RunOnXDisplay(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                            QString::number(window->winId())});
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 20000));
  bool closed = false;
  modals.Expect([&](QWidget& dialog) {
    EXPECT_EQ(dialog.windowHandle()->transientParent(), panel.windowHandle());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isActiveWindow(); }, 20000));
    PressOnXScreen("Escape");
    closed = QTest::qWaitFor([&] { return !dialog.isVisible(); }, 20000);
  });
  PressOnXScreen("ctrl+f");
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 20000)) << "the properties did not open and close";
  EXPECT_TRUE(QTest::qWaitFor([&] { return StackedAboveOnX(panel, *window); }, 20000))
      << "the panel is behind the editor";
}

} // namespace

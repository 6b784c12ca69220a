// The main window without a user: its mode by program name, the settings it
// writes, opening and saving projects, macros read through its events, the
// board's context menu, hover hint and stub repaints, and the help menu.
#include "app/mainwindow.h"

#include "app/boardview.h"
#include "app/dialogs_info.h"
#include "app/dialogs_progress.h"
#include "app/registration.h"
#include "components/bt_gates.h"
#include "controls/ctlspeedbtn.h"
#include "controls/hintbox.h"
#include "core/circuit_fixture.h"
#include "core/frontlink.h"
#include "core/globals.h"
#include "core/registry.h"
#include "core/sprachen.h"
#include "core/text.h"
#include "devices/u12control.h"
#include "devices/universallibrary.h"
#include "failing_saves.h"
#include "file_bytes.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_decorations.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/frontplatte.h"
#include "frontpanel/macro_panel_fixture.h"
#include "hardware/bt_hardware.h"
#include "hardware/cate.h"
#include "hardware/hardwaredlg.h"
#include "hardware/iointerface.h"
#include "hardware/lptfile.h"
#include "hardware/portio.h"
#include "hardware/serialinterface.h"
#include "paint_recorder.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/shell.h"
#include "platform/stream.h"
#include "run_during.h"
#include "run_levels.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A program folder of its own per test, and every dialog answered by the test.
class MainWindowTest : public ::testing::Test {
protected:
  // The application must exist before any widget; language 0 makes every message German, which
  // several tests compare word for word.
  void SetUp() override {
    EnsureApplication();
    Language = 0;
    // Every message is recorded, whatever its icon, and answered with `answer`, which tests switch
    // to Yes or Cancel.
    previousMessage_ = SetMessageDlgHandler([this](const TMessageRequest& r) {
      messages.push_back(r.Text);
      return answer;
    });
    // The file dialog returns `chosenFile`; left empty it acts as a cancelled choice, as the Save
    // as test relies on.
    previousFile_ = SetFileDlgHandler([this](const TFileDialogRequest&, bool) { return chosenFile; });
    // Pages are recorded instead of launched, and reported as opened.
    previousOpen_ = SetOpenUrlHandler([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  void TearDown() override {
    // The window goes before the handlers it may still call; BoardModified is global, so it is
    // cleared for the next test.
    window.reset();
    SetMessageDlgHandler(previousMessage_);
    SetFileDlgHandler(previousFile_);
    SetOpenUrlHandler(previousOpen_);
    BoardModified = false;
  }

  // The program path lies in the test's folder under `programName`, and that name decides editor
  // or compiled program; `started` keeps whether the start went through.
  TForm1& Start(const QString& programName = QStringLiteral("tessovar30"), QStringList arguments = {}) {
    window = std::make_unique<TForm1>(TStartOptions{dir.filePath(programName), arguments, false});
    started = window->ShowAndStart();
    return *window;
  }
  QString Path(const QString& name) const { return dir.filePath(name); }

  const GlobalsScope globals;
  QTemporaryDir dir;
  std::unique_ptr<TForm1> window;
  bool started = false;
  QStringList messages;
  // No is the default reply, so a save question on closing or opening discards rather than writes.
  int answer = mrNo;
  QString chosenFile;
  QList<QUrl> opened; // what went to the desktop's programs

private:
  TMessageDlgFn previousMessage_;
  TFileDlgFn previousFile_;
  TOpenUrlFn previousOpen_;
};

// Two inverters in a row inside macro B, which lies inside macro A.
void SaveNestedMacroProject(const QString& path) {
  // Registered before saving, so every object on the boards can be streamed.
  RegisterStreamClasses();
  TPlatine root;
  auto& in = Place<TBTInverter>(root, 300, 300); // its open input reads HIGH: it drives LOW
  // Two macro pins: the wiring below uses pin 1 as the way in and pin 2 as the way out.
  TMakro& a = PlaceMacro(root, 1000, 300, 2);
  auto& out = Place<TBTInverter>(root, 2000, 300);
  Wire(root, in.Outputs[0], a.Inputs[0]);
  Wire(root, a.Outputs[0], out.Inputs[0]);
  TPlatine& aInner = *a.InnerBoard;
  TMakro& b = PlaceMacro(aInner, 1000, 300, 2);
  // Macro pin 1 of A feeds B's input; the outer input reaches B only through this wire.
  Wire(aInner, aInner.FindMacroPin(1)->Inputs[0], b.Inputs[0]);
  // Back to the macro pin below the first one: down first, not across the circuit.
  Wire(aInner, b.Outputs[0], aInner.FindMacroPin(2)->Inputs[0], true);
  TPlatine& bInner = *b.InnerBoard;
  auto& n1 = Place<TBTInverter>(bInner, 1000, 300);
  auto& n2 = Place<TBTInverter>(bInner, 1600, 300);
  Wire(bInner, bInner.FindMacroPin(1)->Inputs[0], n1.Inputs[0]);
  Wire(bInner, n1.Outputs[0], n2.Inputs[0]);
  Wire(bInner, n2.Outputs[0], bInner.FindMacroPin(2)->Inputs[0], true);
  root.DeselectAll();
  // Stored with an empty front panel record.
  SaveProjectFile(path, root, TFrontPanelRecord());
}

// The last macro on a board, or null.
TMakro* LastMacro(const TPlatine& board) {
  // Each match replaces the last, so the result is the macro furthest down the object list.
  TMakro* macro = nullptr;
  for (auto& o : board.Objects)
    if (auto* m = dynamic_cast<TMakro*>(o.get())) macro = m;
  return macro;
}

// A macro of three macro pins named A, B and Q.
void SaveNamedPinsMacroProject(const QString& path) {
  TPlatine root;
  TMakro& macro = PlaceMacro(root, 1000, 300, 3);
  const char* names[] = {"A", "B", "Q"};
  for (int k = 1; k <= 3; ++k)
    macro.InnerBoard->FindMacroPin(k)->PinName = names[k - 1];
  SaveProjectFile(path, root, TFrontPanelRecord());
}

// An inverter driving a bar to a second one, with a stem from the middle of the
// bar to a third (the bar split at the stem as drawn, or whole as another program
// may store it); a macro of four pins with two of them inverted, passing its first
// input through an inverter to its first output; and a label.
void BuildJunctionMacroLabel(TPlatine& root, bool junctionWhole) {
  auto& source = Place<TBTInverter>(root, 300, 300); // its open input reads HIGH: it drives LOW
  auto& end = Place<TBTInverter>(root, 1500, 300);
  auto& branch = Place<TBTInverter>(root, 1500, 900);
  const TPoint from = Tip(source.Outputs[0]), to = Tip(end.Inputs[0]), stemTo = Tip(branch.Inputs[0]);
  // The joint sits halfway along the bar, snapped down to a multiple of 20: ends at x 400 and 1450
  // give 925, stored as 920.
  const TPoint joint{(from.x + to.x) / 2 / 20 * 20, from.y}, corner{joint.x, stemTo.y};
  // Bar, stem down and stem across; whether each piece goes in through AddSegment or AddWire is
  // the only difference between the two builds.
  for (const auto& [a, b] : {std::pair{from, to}, std::pair{joint, corner}, std::pair{corner, stemTo}}) {
    if (junctionWhole)
      root.AddSegment(a, b);
    else
      root.AddWire(a, b);
  }

  // Four pins; the inner wiring runs from pin 1 to pin 3, and the checks below read that as first
  // input to first output.
  TMakro& macro = PlaceMacro(root, 2500, 300, 4);
  macro.Designation = QStringLiteral("PASS");
  macro.Panel.ZOrder = 1; // its panel's place in the stacking order, numbered as the program saves it
  // The second input and the first output are inverted; only the first input gets a wire outside.
  macro.InputInverted[1] = 1;
  macro.OutputInverted[0] = 1;
  TPlatine& inner = *macro.InnerBoard;
  auto& inside = Place<TBTInverter>(inner, 1000, 300);
  inner.AddWire(Tip(inner.FindMacroPin(1)->Inputs[0]), Tip(inside.Inputs[0]));
  // The output wire goes 200 units right before turning to the macro pin, in two straight pieces.
  inner.AddWire(Tip(inside.Outputs[0]), {Tip(inside.Outputs[0]).x + 200, Tip(inside.Outputs[0]).y});
  inner.AddWire({Tip(inside.Outputs[0]).x + 200, Tip(inside.Outputs[0]).y},
                Tip(inner.FindMacroPin(3)->Inputs[0]));
  // From the third inverter round to the macro's first input, clear of its second.
  const TPoint out = Tip(branch.Outputs[0]), in = Tip(macro.Inputs[0]);
  // The route turns 160 units left of the first input and reaches it horizontally at its own
  // height.
  const int32_t lane = in.x - 160;
  root.AddWire(out, {lane, out.y});
  root.AddWire({lane, out.y}, {lane, in.y});
  root.AddWire({lane, in.y}, in);

  auto label = std::make_unique<TText>();
  label->Text = QStringLiteral("Verzweigung");
  label->X = 300;
  label->Y = 1500;
  // The label plays no part in the run; it only has to survive the round trip.
  root.AddObject(std::move(label));
  root.DeselectAll();
}

// Where two files first differ, for the failure message; -1 when they are equal.
qsizetype FirstDifference(const QByteArray& a, const QByteArray& b) {
  // Used so a failure names the first differing byte: "abc" against "abd" gives 2, "ab" against
  // "abc" gives 2, the shorter length.
  for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return i;
  return a.size() == b.size() ? -1 : std::min(a.size(), b.size());
}

// A window's bounds in KESTRA.INI: four keys of one section.
struct TBoundKeys {
  // Keys are in the order x, y, width, height, the order WriteBounds and ReadBounds use.
  const char* Section;
  const char* Keys[4];
};
constexpr TBoundKeys MainWindowKeys{"HAUPTFENSTER", {"X", "Y", "W", "H"}};
constexpr TBoundKeys PanelKeys{"OPTIONS", {"FPX", "FPY", "FPW", "FPH"}};

void WriteBounds(TIniFile& ini, const TBoundKeys& keys, const QRect& bounds) {
  const int values[] = {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
  for (int i = 0; i < 4; ++i)
    ini.WriteInteger(keys.Section, keys.Keys[i], values[i]);
}

QRect ReadBounds(const TIniFile& ini, const TBoundKeys& keys) {
  // A missing key reads 0.
  const auto read = [&](int i) { return ini.ReadInteger(keys.Section, keys.Keys[i], 0); };
  return QRect(read(0), read(1), read(2), read(3));
}

TEST(ProgramName, EditorOnlyUnderItsOwnName) {
  // Any case and an optional ".exe" pass; another extension, a shorter name or an empty one does
  // not.
  const std::pair<const char*, bool> cases[] = {
      {"tessovar30", true}, {"tessovar30.exe", true},  {"TESSOVAR30.EXE", true}, {"Tessovar30", true},
      {"myprogram", false}, {"tessovar30.bin", false}, {"tessovar", false},      {"", false}};
  for (auto [name, editor] : cases)
    EXPECT_EQ(IsEditorFileName(QString::fromLatin1(name)), editor) << name;
}

// A new folder has no KESTRA.INI, so everything below is a default, and closing writes the file
// for the first time.
TEST_F(MainWindowTest, FreshStartUsesDefaultsAndWritesExactlyTheKeys) {
  TForm1& form = Start();
  ASSERT_TRUE(started);
  EXPECT_FALSE(RuntimeMode);
  EXPECT_TRUE(form.isMaximized());
  EXPECT_TRUE(ComponentHints);
  EXPECT_FALSE(form.RootBoard().ShowGrid);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Tessovar Kestra 3.0"));
  // Nothing was changed, so closing asks nothing and succeeds.
  ASSERT_TRUE(form.close());

  const TIniFile ini(form.SettingsFile());
  // Compared as ordered lists, so the order of sections and keys counts as well as their names.
  EXPECT_EQ(ini.ReadSections(), (QStringList{"History", "OPTIONS", "HAUPTFENSTER", "DIRECTORIES"}));
  EXPECT_EQ(ini.ReadSection("OPTIONS"), (QStringList{"RASTER", "TextOnly", "HINT", "COMPONENTHINT", "FPMAX",
                                                     "FPX", "FPY", "FPW", "FPH"}));
  EXPECT_EQ(ini.ReadSection("HAUPTFENSTER"), (QStringList{"MAX", "X", "Y", "W", "H"}));
  EXPECT_EQ(ini.ReadSection("DIRECTORIES"), (QStringList{"MACROS", "PROJECTS"}));
  EXPECT_EQ(ini.ReadSection("History"), (QStringList{"D1", "D2", "D3", "D4"}));
  const std::pair<const char*, const char*> values[] = {
      {"RASTER", "0"}, {"TextOnly", "0"}, {"HINT", "1"},  {"COMPONENTHINT", "1"}, {"FPMAX", "0"},
      {"FPX", "60"},   {"FPY", "60"},     {"FPW", "220"}, {"FPH", "180"}};
  for (auto [key, value] : values)
    EXPECT_EQ(ini.ReadString("OPTIONS", key, "-"), QLatin1String(value)) << key;
  EXPECT_EQ(ini.ReadString("HAUPTFENSTER", "MAX", "-"), "1");
  EXPECT_EQ(ini.ReadString("DIRECTORIES", "PROJECTS", "-"), ProgramDir);
  // The size the window takes when it is no longer maximised: a good part of the screen.
  const QRect normal(ini.ReadInteger("HAUPTFENSTER", "X", -1), ini.ReadInteger("HAUPTFENSTER", "Y", -1),
                     ini.ReadInteger("HAUPTFENSTER", "W", 0), ini.ReadInteger("HAUPTFENSTER", "H", 0));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(normal))
      << normal.x() << "," << normal.y() << " " << normal.width() << "x" << normal.height();
  // At least half the screen each way: the size to fall back on when leaving the maximised state.
  EXPECT_GE(normal.width(), screen.width() / 2);
  EXPECT_GE(normal.height(), screen.height() / 2);
}

// Whatever the file stores, the window opens with its whole title bar on the
// screen, moved the least that achieves it; one larger than the screen is cut to
// it, frame included. What is written back is where the window is.
TEST_F(MainWindowTest, AWindowStoredOutOfReachIsMovedTheLeastThatBringsItsTitleBarOntoTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* where;
    QRect stored;
    QPoint expected; // the frame's place: -1 for the screen's far edge less the frame or title bar
    bool cut;
  };
  // Stored x,y is the frame's place and w,h the inner size; "above" at y -300 must open at y 0
  // with x kept, "left" at x -2000 at x 0.
  for (const Case c : {Case{"inside", {20, 30, 400, 300}, {20, 30}, false},
                       Case{"above", {200, -300, 400, 300}, {200, 0}, false},
                       Case{"left", {-2000, 100, 400, 300}, {0, 100}, false},
                       Case{"beyond the right", {screen.right() + 3000, 40, 400, 300}, {-1, 40}, false},
                       Case{"below", {100, screen.bottom() + 5000, 400, 300}, {100, -1}, false},
                       Case{"larger than the screen", {-500, 100, 3000, 2000}, {0, 0}, true}}) {
    SCOPED_TRACE(c.where);
    {
      // The ini object closes at the end of the block, so the file is complete before the form
      // reads it.
      TIniFile ini(Path("KESTRA.INI"));
      ini.WriteBool("HAUPTFENSTER", "MAX", false);
      WriteBounds(ini, MainWindowKeys, c.stored);
      ini.UpdateFile();
    }
    TForm1& form = Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect frame = form.frameGeometry();
    // The height between the frame's top and the inner area's top: a 30-pixel bar gives 30.
    const int titleBar = form.geometry().top() - frame.top();
    ASSERT_GT(titleBar, 0) << "the platform frames its windows";
    // -1 stands for the far edge: with the screen's bottom at 1079 and a 30-pixel bar, "below"
    // expects y 1050, leaving just the title bar in view.
    const QPoint expected(c.expected.x() < 0 ? screen.right() + 1 - frame.width() : c.expected.x(),
                          c.expected.y() < 0 ? screen.bottom() + 1 - titleBar : c.expected.y());
    EXPECT_EQ(frame.topLeft(), expected);
    // A window larger than the screen gets the screen's size for its whole frame; the others keep
    // their stored inner size.
    if (c.cut)
      EXPECT_EQ(frame.size(), screen.size());
    else
      EXPECT_EQ(form.size(), c.stored.size());
    const QSize inner = form.size();
    ASSERT_TRUE(form.close());
    // The window is gone before the file is read, so the close has written everything and the next
    // case starts afresh.
    window.reset();
    const TIniFile ini(Path("KESTRA.INI"));
    // Written back as frame position with inner size, the same form as stored.
    EXPECT_EQ(ReadBounds(ini, MainWindowKeys), QRect(frame.topLeft(), inner)) << "written";
  }
}

// Each window, started or put in any state, goes back to its stored place when
// restored, and what is written at the end is that place, never the maximised
// frame's: the next start finds the same.
TEST_F(MainWindowTest, EachWindowRestoresToItsStoredPlaceAndWritesItBackInEveryState) {
  enum State { Normal, Maximised, Minimised };
  const QRect mainPlace(30, 40, 500, 400), panelPlace(300, 200, 250, 150);
  // The frame's top-left with the inner size, the form KESTRA.INI uses.
  const auto place = [](const QWidget& w) { return QRect(w.frameGeometry().topLeft(), w.size()); };
  const auto enter = [](QWidget& w, State state) {
    // Minimising adds the flag to the state, maximising replaces it.
    if (state == Minimised) w.setWindowState(w.windowState() | Qt::WindowMinimized);
    if (state == Maximised) w.setWindowState(Qt::WindowMaximized);
  };
  const auto restore = [](QWidget& w) {
    w.setWindowState(Qt::WindowNoState);
    // The platform's geometry reaches the widget from the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.geometry() == w.windowHandle()->geometry(); }));
  };
  const char* names[] = {"normal", "maximised", "minimised"};
  // Nine passes: each state of the main window with each state of the panel.
  for (const State mainState : {Normal, Maximised, Minimised}) {
    for (const State panelState : {Normal, Maximised, Minimised}) {
      SCOPED_TRACE(std::string("main window ") + names[mainState] + ", panel " + names[panelState]);
      {
        TIniFile ini(Path("KESTRA.INI"));
        ini.WriteBool("HAUPTFENSTER", "MAX", mainState == Maximised);
        WriteBounds(ini, MainWindowKeys, mainPlace);
        ini.WriteBool("OPTIONS", "FPMAX", panelState == Maximised);
        WriteBounds(ini, PanelKeys, panelPlace);
        ini.UpdateFile();
      }
      TForm1& form = Start();
      TFrontplatte& panel = *TFrontplatte::Instance();
      // The action named FPAnzeigen is triggered so the panel is on screen to be waited for.
      form.findChild<QAction*>("FPAnzeigen")->trigger();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
      // Without a frame, the frame's place and the inner area's place coincide and the checks
      // below could not tell them apart.
      ASSERT_NE(form.geometry().topLeft(), form.frameGeometry().topLeft())
          << "the platform frames its windows";
      // The MAX flags written above must already apply at start.
      EXPECT_EQ(form.isMaximized(), mainState == Maximised);
      EXPECT_EQ(panel.isMaximized(), panelState == Maximised);
      enter(form, mainState);
      enter(panel, panelState);
      // From Normal nothing changes; from the other states the window must come back to the stored
      // place.
      restore(form);
      restore(panel);
      EXPECT_EQ(place(form), mainPlace) << "restored";
      EXPECT_EQ(place(panel), panelPlace) << "restored";
      // Both windows are put back into their states before closing, so what is written must be the
      // stored place even from a maximised or minimised window.
      enter(form, mainState);
      enter(panel, panelState);
      ASSERT_TRUE(form.close());
      window.reset();
      const TIniFile ini(Path("KESTRA.INI"));
      EXPECT_EQ(ini.ReadBool("HAUPTFENSTER", "MAX", false), mainState == Maximised);
      EXPECT_EQ(ReadBounds(ini, MainWindowKeys), mainPlace) << "written";
      EXPECT_EQ(ini.ReadBool("OPTIONS", "FPMAX", false), panelState == Maximised);
      EXPECT_EQ(ReadBounds(ini, PanelKeys), panelPlace) << "written";
    }
  }
}

// Each key written here must both take effect and be written back unchanged; keys not written keep
// their defaults.
TEST_F(MainWindowTest, SettingsReadBackOnTheNextStart) {
  {
    TIniFile ini(Path("KESTRA.INI"));
    ini.WriteBool("OPTIONS", "RASTER", true);
    ini.WriteBool("OPTIONS", "COMPONENTHINT", false);
    ini.WriteInteger("OPTIONS", "FPX", 17);
    ini.WriteBool("HAUPTFENSTER", "MAX", false);
    ini.WriteInteger("HAUPTFENSTER", "W", 640);
    // D1 names a file that does not exist, and still comes back unchanged.
    ini.WriteString("History", "D1", Path("a.prj"));
    ini.UpdateFile();
  }
  TForm1& form = Start();
  EXPECT_EQ(form.SettingsFile(), Path("KESTRA.INI"));
  EXPECT_TRUE(form.RootBoard().ShowGrid);
  EXPECT_FALSE(ComponentHints);
  EXPECT_FALSE(form.isMaximized());
  EXPECT_EQ(form.width(), 640);
  ASSERT_TRUE(form.close());
  const TIniFile ini(Path("KESTRA.INI"));
  EXPECT_EQ(ini.ReadString("OPTIONS", "RASTER", "-"), "1");
  EXPECT_EQ(ini.ReadString("OPTIONS", "COMPONENTHINT", "-"), "0");
  EXPECT_EQ(ini.ReadString("OPTIONS", "FPX", "-"), "17");
  EXPECT_EQ(ini.ReadString("HAUPTFENSTER", "W", "-"), "640");
  EXPECT_EQ(ini.ReadString("History", "D1", "-"), Path("a.prj"));
}

TEST_F(MainWindowTest, RuntimeModeWithoutCompModRefusesToStart) {
  // "myprogram" is not the editor's name, so the start looks for comp.mod in the folder, finds
  // none and gives up with one message.
  Start(QStringLiteral("myprogram"));
  EXPECT_TRUE(RuntimeMode);
  EXPECT_FALSE(started);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("comp.mod")) << messages[0].toStdString();
}

TEST_F(MainWindowTest, RuntimeModeWithDamagedCompModRefusesToStart) {
  // A file whose bytes are no readable project: the start must still fail with one message.
  QFile file(Path("comp.mod"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x02\x03\x04garbage");
  file.close();
  Start(QStringLiteral("myprogram"));
  EXPECT_FALSE(started);
  EXPECT_EQ(messages.size(), 1);
}

// A window manager moves a window shown off screen back into sight, so the
// editor's window of a compiled program is never shown at all.
TEST_F(MainWindowTest, ACompiledProgramShowsOnlyItsFrontPanel) {
  RegisterStreamClasses();
  {
    TPlatine compiled;
    Place<TBTInverter>(compiled, 300, 300);
    // Saved as comp.mod in the program's folder, where a start under another name looks for it.
    SaveProjectFile(Path("comp.mod"), compiled, TFrontPanelRecord(), true);
  }
  TForm1& form = Start(QStringLiteral("myprogram"));
  ASSERT_TRUE(started);
  bool editorShown = true, panelShown = false;
  // The callback reads both windows while the run goes, then stops it.
  DuringRun(&form, [&] {
    editorShown = form.isVisible();
    panelShown = TFrontplatte::Instance()->isVisible();
    form.SB_StopClick();
  });
  // Events are processed for up to five seconds until the panel has been seen.
  QDeadlineTimer deadline(5000);
  while (!panelShown && !deadline.hasExpired())
    QCoreApplication::processEvents();
  EXPECT_FALSE(editorShown);
  EXPECT_TRUE(panelShown);
}

// A compiled program opens its panel where and as large as the project keeps it,
// shown, also when its settings file lacks the place or says minimised, and its end
// writes the same window record back into "comp.mod".
TEST_F(MainWindowTest, ACompiledProgramKeepsItsPanelsWindowRecord) {
  RegisterStreamClasses();
  TFrontPanelRecord record;
  record.Left = 30;
  record.Top = 40;
  record.Width = 500;
  record.Height = 400;
  record.Title = QStringLiteral("Motor");
  record.cb_AutoSave = true;
  // The record's bytes as the writer produces them, to compare with the file's end.
  TMemoryStream recordBytes;
  TWriter writer(recordBytes);
  record.Write(writer);
  // -1 runs with no settings file, 1 with one whose "Window state" is 1, which the trace calls
  // minimised.
  for (const int settingsState : {-1, 1}) {
    SCOPED_TRACE(settingsState < 0 ? "no settings file" : "a settings file saying minimised");
    {
      TPlatine compiled;
      Place<TBTInverter>(compiled, 300, 300);
      // Written again each pass, since the end of the previous pass rewrote it.
      SaveProjectFile(Path("comp.mod"), compiled, record, true);
    }
    // Removed so each pass starts without one.
    QFile::remove(Path("COMP_Default.set"));
    if (settingsState >= 0) {
      TIniFile ini(Path("COMP_Default.set"));
      ini.WriteInteger("Tessovar", "Window state", settingsState);
      ini.UpdateFile();
    }
    const QByteArray compiled = FileBytes(Path("comp.mod"));
    // The fresh file already ends with the record, so the later check compares like with like.
    ASSERT_TRUE(compiled.endsWith(recordBytes.Data()));

    TForm1& form = Start(QStringLiteral("myprogram"));
    ASSERT_TRUE(started);
    TFrontplatte* panel = TFrontplatte::Instance();
    QRect shown;
    bool minimised = true;
    DuringRun(&form, [&] {
      shown = QRect(panel->frameGeometry().topLeft(), panel->size());
      // A panel not shown counts as minimised, so the check below fails either way.
      minimised = panel->isMinimized() || !panel->isVisible();
      panel->close();
    });
    QDeadlineTimer deadline(5000);
    // The end writes comp.mod after the panel closes, so the test waits up to five seconds for its
    // bytes to change.
    while (FileBytes(Path("comp.mod")) == compiled && !deadline.hasExpired())
      QCoreApplication::processEvents();
    EXPECT_FALSE(minimised);
    EXPECT_EQ(shown.topLeft(), QPoint(30, 40));
    EXPECT_EQ(shown.width(), 500);
    EXPECT_GT(shown.height(), 300) << "400 less the bars the run look hides";
    const QByteArray written = FileBytes(Path("comp.mod"));
    EXPECT_NE(written, compiled) << "the end saves the project again";
    EXPECT_TRUE(written.endsWith(recordBytes.Data())) << "the window record, byte for byte";
    window.reset();
  }
}

// The machine's own settings reach a compiled program as they reach the editor.
TEST_F(MainWindowTest, ACompiledProgramTakesTheLocalSettings) {
  RegisterStreamClasses();
  {
    TPlatine compiled;
    Place<TBTInverter>(compiled, 300, 300);
    SaveProjectFile(Path("comp.mod"), compiled, TFrontPanelRecord(), true);
  }
  // A library that loads but lacks the vendor's functions: the refusal names it.
  Dl_info info{};
  // dladdr reports the file of the shared object that holds dlopen: a library that certainly
  // loads.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&dlopen), &info), 0);
  const QString library = QString::fromLocal8Bit(info.dli_fname);
  {
    TIniFile ini(Path("KESTRA.INI"));
    ini.WriteString("SerialPorts", "COM3", "/dev/ttyUSB0");
    ini.WriteString("ParallelPorts", "LPT1", "/dev/usb/lp0");
    // Both library keys name that same file.
    ini.WriteString("Libraries", "LabJackU12", library);
    ini.WriteString("Libraries", "UniversalLibrary", library);
    ini.UpdateFile();
  }
  Start(QStringLiteral("myprogram"));
  ASSERT_TRUE(started);
  EXPECT_EQ(ComDevicePath(3).toStdString(), "/dev/ttyUSB0");
  EXPECT_EQ(LptDevicePath(1).toStdString(), "/dev/usb/lp0");
  // No control is made, and the reason given names the library.
  EXPECT_EQ(CreateU12Control(), nullptr);
  EXPECT_TRUE(U12LibraryProblem().contains(library)) << U12LibraryProblem().toStdString();
  EXPECT_FALSE(LoadUniversalLibrary());
  EXPECT_TRUE(UniversalLibraryProblem().contains(library)) << UniversalLibraryProblem().toStdString();
  // Reading a settings file that does not exist resets the port and library settings, which are
  // global, before later tests.
  window.reset();
  ReadLocalSettings(TIniFile(Path("none.ini")));
  ResetPortAccess();
}

// The icon beside a compiled program is read as a regular file, every picture of it.
TEST_F(MainWindowTest, ACompiledProgramTakesItsIconFromTheFolderItStartsIn) {
  RegisterStreamClasses();
  TPlatine empty;
  SaveProjectFile(Path("comp.mod"), empty, TFrontPanelRecord(), true);
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  // PNG data under the name ICON.ICO: the check passes when the icon is read by its content.
  ASSERT_TRUE(picture.save(Path("ICON.ICO"), "PNG"));
  const QIcon before = QApplication::windowIcon();
  const QString previous = QDir::currentPath();
  // The start looks in the current folder for the icon, so the test's folder is made current just
  // for the start.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  Start(QStringLiteral("myprogram"));
  QDir::setCurrent(previous);
  EXPECT_TRUE(QApplication::windowIcon().availableSizes().contains(QSize(16, 16)));
  // The application's icon is global and is put back.
  QApplication::setWindowIcon(before);
}

TEST_F(MainWindowTest, ArgumentsJoinToOneProjectNameUpToAnEmptyOne) {
  SaveNestedMacroProject(Path("two words.prj"));
  // The first two arguments join with a space into "two words.prj"; the empty argument ends the
  // name, so "ignored" plays no part.
  TForm1& form = Start(QStringLiteral("tessovar30"), {Path("two"), "words.prj", "", "ignored"});
  EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
  EXPECT_EQ(form.ProjectFileName(), Path("two words.prj"));
  EXPECT_EQ(form.windowTitle(), "Tessovar Kestra 3.0 - [" + Path("two words.prj") + "]");
}

// Linux names keep their case: "beispiele" is another folder than "Beispiele".
TEST_F(MainWindowTest, CaptionAndRecentFilesShowThePathAsItIsOnDisk) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("Beispiele"));
  const QString project = Path("Beispiele/Multimeter.prj");
  SaveNestedMacroProject(project);
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(project));
  EXPECT_EQ(form.windowTitle(), "Tessovar Kestra 3.0 - [" + project + "]");
  const auto* recent = form.findChild<QAction*>(QStringLiteral("History1"));
  ASSERT_NE(recent, nullptr);
  // The menu text is "&1 " and the path: the number is the item's shortcut letter.
  EXPECT_EQ(recent->text(), "&1 " + project);
  EXPECT_TRUE(form.close());
  EXPECT_EQ(TIniFile(form.SettingsFile()).ReadString("History", "D1", "-"), project);
}

// The folders and recent projects the settings file keeps come back after a
// restart whatever letters their names hold, and open from the File menu.
TEST_F(MainWindowTest, FoldersAndRecentProjectsComeBackAfterARestart) {
  struct Case {
    const char* what;
    QString folder, project;
  };
  // The long case gives a folder and a project name of 140 characters each, over 255 in the path
  // together.
  const Case cases[] = {
      {"Greek", QStringLiteral("Μετρήσεις Ω"), QStringLiteral("Πείραμα α")},
      {"CJK", QStringLiteral("測定"), QStringLiteral("実験")},
      {"emoji", QStringLiteral("Messung 📈"), QStringLiteral("Lauf 🧪")},
      {"over 255 characters", QString(140, u'x'), QString(140, u'y')},
      {"umlauts and sharp s", QStringLiteral("Prüfstand ß"), QStringLiteral("Übung")},
      {"spaces and quotes", QStringLiteral("mein \"Test\""), QStringLiteral("'Lauf' 2")},
      {"a leading dash", QStringLiteral("-Versuche"), QStringLiteral("-a")},
  };
  SaveNestedMacroProject(Path("start.prj"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case begins without a settings file, so only this case's save can fill the history.
    QFile::remove(Path("KESTRA.INI"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(c.folder));
    // The slash at the end matches how MacroFolder and ProjectDir report a folder.
    const QString folder = Path(c.folder) + u'/';
    const QString project = folder + c.project + QStringLiteral(".prj");
    {
      TForm1& form = Start();
      ASSERT_TRUE(form.OpenProject(Path("start.prj")));
      // Save as writes the project into the new folder; the macro of that project is then saved
      // there as inner.mak through the macro menu.
      chosenFile = project;
      form.findChild<QAction*>("Speichernals1")->trigger();
      form.OpenMacroBoard(*LastMacro(form.RootBoard()));
      chosenFile = folder + QStringLiteral("inner.mak");
      form.findChild<QAction*>("MakroSpeichern1")->trigger();
      ASSERT_TRUE(form.close());
      window.reset();
    }
    // None of the names holds a question mark, so one in the file would come from a character it
    // failed to store.
    EXPECT_FALSE(FileBytes(Path("KESTRA.INI")).contains('?'));
    messages.clear();
    TForm1& form = Start();
    EXPECT_EQ(form.MacroFolder(), folder);
    EXPECT_EQ(ProjectDir, folder);
    QAction* recent = form.findChild<QAction*>("History1");
    EXPECT_EQ(recent->text(), "&1 " + project);
    // The recent entry must open the project it names.
    recent->trigger();
    EXPECT_EQ(form.ProjectFileName(), project);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    window.reset();
  }
}

// A read-only settings file is refused at every write; the user hears of it once.
TEST_F(MainWindowTest, ASettingsFileThatCantBeWrittenIsToldOnce) {
  SaveNestedMacroProject(Path("one.prj"));
  SaveNestedMacroProject(Path("two.prj"));
  const QString settings = Path("KESTRA.INI");
  // A settings file with a single section, then made read-only.
  SaveFileContents(settings, "[Options]\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(settings).constData(), 0444), 0);
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("one.prj")));
  // Two openings each add to the history, and closing writes again: three refused writes, but one
  // message.
  ASSERT_TRUE(form.OpenProject(Path("two.prj")));
  EXPECT_TRUE(form.close());
  EXPECT_EQ(messages.filter(QStringLiteral("schreibgeschützt")).size(), 1)
      << messages.join(QLatin1Char('|')).toStdString();
  // The refused writes left the file untouched.
  EXPECT_EQ(ReadFileContents(settings), "[Options]\r\n");
}

TEST_F(MainWindowTest, AProjectNamedOnTheCommandLineFillsTheMaximisedWindow) {
  SaveNestedMacroProject(Path("start.prj"));
  TForm1& form = Start(QStringLiteral("tessovar30"), {Path("start.prj")});
  // Lets the window's layout and the fit to the circuit take place before measuring.
  QCoreApplication::processEvents();
  const TPlatineView& view = form.CurrentView();
  TRect r;
  ASSERT_TRUE(form.RootBoard().SelectionBounds(false, r));
  const QPoint a = view.BoardToDevice({r.Left, r.Top}), b = view.BoardToDevice({r.Right, r.Bottom});
  const QSize area = view.viewport()->size();
  // The circuit spans the viewport's width or height, less the margin the fit leaves.
  EXPECT_GE(
      std::max(double(b.x() - a.x()) / (area.width() - 30), double(b.y() - a.y()) / (area.height() - 30)),
      0.9);
  EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(QRect(a, b)));
}

TEST_F(MainWindowTest, AFileThatFailsLeavesThePreviousProjectAndItsName) {
  SaveNestedMacroProject(Path("good.prj"));
  QFile bad(Path("bad.prj"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // A short file the reader fails on; its error is expected to mention "count".
  bad.write(QByteArray("\x02\x3e\xbc\x03\x00", 5) + QByteArray("\x04\x10\x00\x00\x00\x06\x06TBTAnd", 13));
  bad.close();
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("good.prj")));
  const int objects = form.RootBoard().Count();

  EXPECT_FALSE(form.OpenProject(Path("bad.prj")));
  ASSERT_EQ(messages.size(), 2); // the save question, then the error
  EXPECT_TRUE(messages[1].contains("count")) << messages[1].toStdString();
  EXPECT_EQ(form.ProjectFileName(), Path("good.prj"));
  EXPECT_EQ(form.RootBoard().Count(), objects);

  // Saving goes to the file that was read, never to the one that failed.
  const QByteArray badBytes = [&] {
    QFile f(Path("bad.prj"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // The name kept after the failure is good.prj, so this save goes there.
  ASSERT_TRUE(form.SaveProject(form.ProjectFileName()));
  QFile f(Path("bad.prj"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), badBytes);
}

// Every class name a stream may hold makes its object; a name the program does
// not know is refused with a message naming it.
TEST_F(MainWindowTest, EveryStoredClassIsBuiltAndAnUnknownOneIsReported) {
  TForm1& form = Start();
  // Each registered name builds an object.
  for (const QString& name : StreamClassNames())
    EXPECT_NE(CreateRegistered(name), nullptr) << name.toStdString();
  const QString unbuilt = QStringLiteral("TBTNoSuchComponent");
  QFile file(Path("recorder.prj"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  TMemoryStream stream;
  TWriter writer(stream);
  // A stream with the project header and one entry under a class name nobody registered.
  WriteFileHeader(writer);
  writer.WriteInteger(1);
  writer.WriteString(unbuilt);
  writer.WriteInteger(0);
  file.write(stream.Data());
  file.close();
  EXPECT_FALSE(form.OpenProject(Path("recorder.prj")));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(unbuilt)) << messages[0].toStdString();
  // The refusal leaves the board empty.
  EXPECT_EQ(form.RootBoard().Count(), 0);
}

TEST_F(MainWindowTest, CancelledSaveAsAfterYesKeepsTheCircuit) {
  TForm1& form = Start();
  // A circuit without a name: Yes asks for one, the user cancels.
  form.RootBoard().AddObject(std::make_unique<TBTInverter>());
  const int objects = form.RootBoard().Count();
  // Yes to the save question opens the file dialog, which returns nothing, so the save and with it
  // the question fail.
  answer = mrYes;
  chosenFile.clear();
  EXPECT_FALSE(form.AskSaveChanges());
  EXPECT_EQ(form.RootBoard().Count(), objects);
  // Closing asks again and fails the same way, so the window stays.
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
}

// Work on the front panel alone is work to keep: New, Open and closing ask for it,
// and with nothing on the board or any panel page they ask nothing.
TEST_F(MainWindowTest, TheSaveQuestionCoversThePanelsOwnWork) {
  SaveNestedMacroProject(Path("p.prj"));
  const std::pair<const char*, std::function<bool(TForm1&)>> ways[] = {
      {"New",
       [](TForm1& form) {
         form.findChild<QAction*>("DateiNeuBtn")->trigger();
         // New counts as done when the panel's design has no elements left.
         return TFrontplatte::Instance()->RootDesign().Elements().empty();
       }},
      {"Open", [this](TForm1& form) { return form.OpenProject(Path("p.prj")); }},
      {"Close", [](TForm1& form) { return form.close(); }}};
  for (const auto& [way, act] : ways) {
    for (const bool onPanel : {false, true}) {
      SCOPED_TRACE(std::string(way) + (onPanel ? ", a text on the second page" : ", nothing anywhere"));
      TForm1& form = Start();
      TFrontplatte::Instance()->AddPage(); // an empty page is no work
      if (onPanel) TFrontplatte::Instance()->RootDesign().AddElement(QStringLiteral("TBeschriftung"));
      messages.clear();
      answer = mrCancel;
      // Cancel stops the action only when the panel holds work; with nothing to keep, no question
      // is asked and the action goes through.
      EXPECT_EQ(act(form), !onPanel) << "Cancel keeps the panel's work";
      EXPECT_EQ(messages, onPanel
                              ? QStringList{QStringLiteral("Möchten Sie die aktuelle Schaltung speichern?")}
                              : QStringList{});
      // No before the reset, so the question on destroying the window discards.
      answer = mrNo;
      window.reset();
    }
  }
}

TEST_F(MainWindowTest, SavingAMacroKeepsTheProjectName) {
  SaveNestedMacroProject(Path("p.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("p.prj")));
  TMakro* a = LastMacro(form.RootBoard());
  ASSERT_NE(a, nullptr);
  form.OpenMacroBoard(*a);
  // The mixed-case ending is still taken as a macro: the file is written and only the macro folder
  // changes.
  ASSERT_TRUE(form.SaveProject(Path("inner.MaK")));
  EXPECT_EQ(form.ProjectFileName(), Path("p.prj"));
  // The macro folder is the saving folder, with a slash at the end.
  EXPECT_EQ(form.MacroFolder(), dir.path() + "/");
  EXPECT_TRUE(QFile::exists(Path("inner.MaK")));
}

TEST_F(MainWindowTest, MacroPinsFollowTheInnerBoard) {
  RegisterStreamClasses();
  SaveNamedPinsMacroProject(Path("m.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("m.prj")));
  TMakro* macro = LastMacro(form.RootBoard());
  ASSERT_NE(macro, nullptr);
  // Three pins read back as two inputs and two outputs, the second output without a name.
  EXPECT_EQ(macro->InputCount, 2);
  EXPECT_EQ(macro->OutputCount, 2);
  EXPECT_EQ(macro->Inputs[0].Name, "A");
  EXPECT_EQ(macro->Inputs[1].Name, "B");
  EXPECT_EQ(macro->Outputs[0].Name, "Q");
  EXPECT_EQ(macro->Outputs[1].Name, "");

  // Deleting pin 1 on the open macro board: 2 pins left, renumbered in list order.
  form.OpenMacroBoard(*macro);
  TPlatine& inner = *macro->InnerBoard;
  inner.DeselectAll();
  inner.FindMacroPin(1)->SetSelected(true);
  // With pin 1 gone, the macro counts one input, named B, and keeps Q as its first output.
  inner.DeleteSelected();
  EXPECT_EQ(macro->InputCount, 1);
  EXPECT_EQ(macro->Inputs[0].Name, "B");
  EXPECT_EQ(macro->Outputs[0].Name, "Q");
  // A pasted pin counts at once.
  TMemoryStream clip;
  TWriter writer(clip);
  inner.DeselectAll();
  inner.FindMacroPin(1)->Selected = true;
  // The remaining pin 1 is written as a selection and read back into the same board, as a paste
  // does.
  inner.SaveToStream(writer, true);
  clip.SetPosition(0);
  TReader reader(clip);
  inner.LoadFromStream(reader, FormatVersion);
  // The macro's pins change as soon as the pasted pin lands, with the names placed as recorded
  // below.
  EXPECT_EQ(macro->TotalPins, 4);
  EXPECT_EQ(macro->Inputs[1].Name, "Q");
  EXPECT_EQ(macro->Outputs[0].Name, "B");
}

TEST_F(MainWindowTest, EveryWayOfDeletingAMacroPinKeepsTheMacroInStep) {
  RegisterStreamClasses();
  SaveNamedPinsMacroProject(Path("m.prj"));
  // Del, Cut, and both from the context menu.
  for (const char* action : {"Lschen1", "Ausschneiden1", "Lschen2", "Ausschneiden2"}) {
    TForm1& form = Start();
    ASSERT_TRUE(form.OpenProject(Path("m.prj")));
    TMakro* macro = LastMacro(form.RootBoard());
    ASSERT_NE(macro, nullptr);
    form.OpenMacroBoard(*macro);
    TPlatine& inner = *macro->InnerBoard;
    const TBTPin& pin = *inner.FindMacroPin(1);
    TPlatineView& view = form.CurrentView();
    // A click inside the pin's body, 10 units below its top, selects it.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.BoardToDevice({(pin.Body.Left + pin.Body.Right) / 2, pin.Body.Top + 10}));
    ASSERT_TRUE(pin.Selected) << action;
    QApplication::setActiveWindow(&form);
    form.findChild<QAction*>(action)->trigger();
    // Two macro pins are left, and the macro's inputs follow: one input, B, and Q as the output.
    EXPECT_EQ(inner.CountMacroPins(), 2) << action;
    EXPECT_EQ(macro->InputCount, 1) << action;
    EXPECT_EQ(macro->Inputs[0].Name, "B") << action;
    EXPECT_EQ(macro->Outputs[0].Name, "Q") << action;
    window.reset();
  }
}

TEST_F(MainWindowTest, ASignalCrossesTwoMacroLevelsReadByTheWindow) {
  SaveNestedMacroProject(Path("nested.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("nested.prj")));
  TPlatine& root = form.RootBoard();
  // Each match replaces the last, so this is the inverter placed after the macro, the one the
  // macro's output drives.
  TBTInverter* last = nullptr;
  for (auto& o : root.Objects)
    if (auto* inv = dynamic_cast<TBTInverter*>(o.get())) last = inv;
  ASSERT_NE(last, nullptr);
  root.StartSimulation();
  for (int i = 0; i < 8; ++i)
    root.SimulationStep();
  // LOW went in, two inverters inside: LOW comes out. An unconnected input would read HIGH.
  EXPECT_FALSE(last->GetInputBool(0));
  root.StopSimulation();
}

TEST_F(MainWindowTest, AProjectOpensSavesByteForByteAndRunsAsBeforeSaving) {
  RegisterStreamClasses();
  std::vector<Extended> before;
  {
    TPlatine root;
    BuildJunctionMacroLabel(root, false);
    // Levels taken from the circuit as built, before it ever went through a file.
    before = RunLevels(root);
    SaveProjectFile(Path("first.prj"), root, TFrontPanelRecord());
  }
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("first.prj")));
  ASSERT_TRUE(form.SaveProject(Path("second.prj")));
  // Compared as hex, so a failure shows the differing bytes readably.
  EXPECT_EQ(FileBytes(Path("second.prj")).toHex(), FileBytes(Path("first.prj")).toHex());
  // Pins that a wire reaches draw as connected.
  TMakro* macro = LastMacro(form.RootBoard());
  ASSERT_NE(macro, nullptr);
  EXPECT_TRUE(macro->Inputs[0].Connected);
  // Only the first input has a wire outside, so only it is drawn connected.
  EXPECT_FALSE(macro->Inputs[1].Connected);
  for (auto& o : macro->InnerBoard->Objects) {
    if (auto* inside = dynamic_cast<TBTInverter*>(o.get())) {
      EXPECT_TRUE(inside->Inputs[0].Connected);
    }
  }
  // The reopened circuit runs to the same levels as the built one.
  EXPECT_EQ(RunLevels(form.RootBoard()), before);
}

TEST_F(MainWindowTest, AJunctionStoredWholeRunsAsTheDrawnOne) {
  RegisterStreamClasses();
  std::vector<Extended> drawn;
  {
    TPlatine root;
    BuildJunctionMacroLabel(root, false);
    drawn = RunLevels(root);
    TPlatine whole;
    BuildJunctionMacroLabel(whole, true);
    SaveProjectFile(Path("whole.prj"), whole, TFrontPanelRecord());
    SaveProjectFile(Path("drawn.prj"), root, TFrontPanelRecord());
  }
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("whole.prj")));
  // The bar stored whole runs to the levels of the bar drawn split.
  EXPECT_EQ(RunLevels(form.RootBoard()), drawn);
  ASSERT_TRUE(form.SaveProject(Path("tidy.prj")));
  // Only sizes are compared: saving again gives a file as large as the drawn version.
  EXPECT_EQ(FileBytes(Path("tidy.prj")).size(), FileBytes(Path("drawn.prj")).size());
}

// Notes the caption text each time a widget is shown.
class TShowRecorder final : public QObject {
public:
  // Installs itself on the progress window, and returns false from the filter so every event still
  // reaches it.
  explicit TShowRecorder(TProgressForm& form) : form_(form) { form.installEventFilter(this); }
  QStringList Shown;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) Shown << form_.Text();
    return false;
  }

private:
  TProgressForm& form_;
};

TEST_F(MainWindowTest, TheProgressWindowShowsWhileAFileIsReadAndARunIsPrepared) {
  SaveNestedMacroProject(Path("nested.prj"));
  TForm1& form = Start();
  auto* progress = dynamic_cast<TProgressForm*>(CoreHooks().Progress);
  ASSERT_NE(progress, nullptr);
  TShowRecorder recorder(*progress);
  ASSERT_TRUE(form.OpenProject(Path("nested.prj")));
  // Shown once, with the opening caption; hidden afterwards at 100.
  EXPECT_EQ(recorder.Shown, QStringList{QStringLiteral("Öffnen... ")});
  EXPECT_FALSE(progress->isVisible());
  EXPECT_EQ(progress->Position(), 100);

  recorder.Shown.clear();
  form.RootBoard().StartSimulation();
  form.RootBoard().StopSimulation();
  // Starting shows it once as "Start..."; by the end the text has moved on to preparing the
  // circuit.
  EXPECT_EQ(recorder.Shown, QStringList{QStringLiteral("Start...")});
  EXPECT_TRUE(progress->Text().startsWith(QStringLiteral("Schaltung vorbereiten... ")))
      << progress->Text().toStdString();
  EXPECT_FALSE(progress->isVisible());
  window.reset();
  // Destroying the window clears the progress hook.
  EXPECT_EQ(CoreHooks().Progress, nullptr);
}

// Stands for a hardware component: it counts the openings of its dialog.
class TPlacedDevice final : public TGrundBT {
public:
  // One input and both flags set, so placing it opens its dialog; EditProperties only counts.
  TPlacedDevice() {
    SetInputCount(1);
    HasDevice = true;
    HasDialog = true;
  }
  const char* ClassName() const override { return "TPlacedDevice"; }
  void EditProperties() override { ++Opened; }
  static inline int Opened = 0;
};

TEST_F(MainWindowTest, ASecondPickWhilePlacingLeavesTheFirstOpeningItsDialog) {
  // Registered so the stream below can build it.
  RegisterClass<TPlacedDevice>();
  TForm1& form = Start();
  TMemoryStream pick;
  {
    TPlatine scratch;
    Place<TPlacedDevice>(scratch, 300, 300);
    TWriter writer(pick);
    // The scratch board is written whole, as a library pick.
    scratch.SaveToStream(writer, false);
  }
  TPlacedDevice::Opened = 0;
  pick.SetPosition(0);
  form.InsertFromLibrary(pick);
  TPlatineView& view = form.CurrentView();
  // Mode 3 is the placing that follows a pick.
  ASSERT_EQ(view.Mode(), 3);
  pick.SetPosition(0);
  form.InsertFromLibrary(pick); // refused: one placing at a time
  const QPoint at = view.BoardToDevice(form.RootBoard().Anchor);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
  // One click drops the first pick and ends placing; the dialog opened once, so the second pick
  // never placed anything.
  EXPECT_EQ(view.Mode(), 1);
  EXPECT_EQ(TPlacedDevice::Opened, 1);
}

TEST_F(MainWindowTest, AnImportedMacroHangsAtTheMouseUntilAClickDropsIt) {
  RegisterStreamClasses();
  {
    TPlatine inner;
    // Two pins, 300 units apart, as the macro's inside.
    for (int k = 0; k < 2; ++k)
      Place<TBTPin>(inner, 300, 300 + 300 * k);
    SaveProjectFile(Path("Zaehler.mak"), inner, TFrontPanelRecord());
  }
  TForm1& form = Start();
  TPlatine& root = form.RootBoard();
  chosenFile = Path("Zaehler.mak");
  // The import action takes its file from the file dialog.
  form.findChild<QAction*>("Makroimportieren1")->trigger();
  TPlatineView& view = form.CurrentView();
  EXPECT_EQ(view.Mode(), 3);
  EXPECT_TRUE(root.Dragging);
  ASSERT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
  auto* macro = dynamic_cast<TMakro*>(root.Object(root.Count() - 1)); // after its two stubs
  ASSERT_NE(macro, nullptr);
  EXPECT_TRUE(macro->Selected);
  // Named after the file, compared without case.
  EXPECT_EQ(macro->Designation.toUpper(), QStringLiteral("ZAEHLER"));
  EXPECT_FALSE(form.findChild<QAction*>("Einfgen1")->isEnabled()) << "the clipboard keeps what it held";
  // It follows the mouse and stays where the click drops it.
  const TPoint from = root.Anchor;
  const TPoint to{from.x + 400, from.y + 200};
  // A move 400 right and 200 down from the anchor; the macro must follow before the click drops it
  // there.
  QMouseEvent move(QEvent::MouseMove, QPointF(view.BoardToDevice(to)),
                   view.viewport()->mapToGlobal(QPointF(view.BoardToDevice(to))), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &move);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.BoardToDevice(to));
  EXPECT_EQ(view.Mode(), 1);
  EXPECT_FALSE(root.Dragging);
  EXPECT_EQ(root.Object(root.Count() - 1), macro);
  // The macro's x is about 300 plus the mouse's travel of 400, within 40 units.
  EXPECT_NEAR(macro->X, 300 + to.x - from.x, 40);
}

// A right click that cancels a placing deletes what was placed: the tool buttons
// follow at once, as the Edit menu does when it opens.
TEST_F(MainWindowTest, CancellingAPlacingDisablesTheSelectionTools) {
  TForm1& form = Start();
  auto& gate = Place<TBTInverter>(form.RootBoard(), 300, 300);
  TPlatineView& view = form.CurrentView();
  // A click in the middle of the gate's body selects it.
  QTest::mouseClick(
      view.viewport(), Qt::LeftButton, {},
      view.BoardToDevice({(gate.Body.Left + gate.Body.Right) / 2, (gate.Body.Top + gate.Body.Bottom) / 2}));
  ASSERT_TRUE(gate.Selected);
  // Duplicating starts a placing, with the copy selected and the tools on.
  form.findChild<QAction*>("Duplizieren1")->trigger();
  ASSERT_EQ(view.Mode(), 3);
  const char* tools[] = {"Ausschneiden1", "Kopieren1", "Duplizieren1", "Lschen1", "ZoomMarked"};
  for (const char* tool : tools)
    ASSERT_TRUE(form.findChild<QAction*>(tool)->isEnabled()) << tool;
  // A right click at the anchor cancels the placing and deletes the copy.
  QTest::mouseClick(view.viewport(), Qt::RightButton, {}, view.BoardToDevice(form.RootBoard().Anchor));
  EXPECT_EQ(view.Mode(), 1);
  EXPECT_FALSE(form.RootBoard().HasSelection());
  for (const char* tool : tools)
    EXPECT_FALSE(form.findChild<QAction*>(tool)->isEnabled()) << tool;
}

TEST_F(MainWindowTest, MacroTabsOpenCloseAndFollowTheirMacro) {
  SaveNestedMacroProject(Path("nested.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("nested.prj")));
  TMakro* a = LastMacro(form.RootBoard());
  ASSERT_NE(a, nullptr);
  TMakro* b = LastMacro(*a->InnerBoard);
  ASSERT_NE(b, nullptr);

  form.OpenMacroBoard(*a);
  form.OpenMacroBoard(*b);
  // Root, A and B are open: three boards.
  EXPECT_EQ(form.OpenBoardCount(), 3);
  EXPECT_EQ(&form.CurrentBoard(), b->InnerBoard.get());
  form.OpenMacroBoard(*a); // already open: its tab is selected
  EXPECT_EQ(form.OpenBoardCount(), 3);
  // Selecting A's open tab makes no new tab; it is the second one.
  EXPECT_EQ(form.TabSet().currentIndex(), 1);
  form.Makrofensterschliessen1Click(); // a middle tab: the one after it shows
  EXPECT_EQ(form.OpenBoardCount(), 2);
  EXPECT_EQ(&form.CurrentBoard(), b->InnerBoard.get());
  form.Makrofensterschliessen1Click(); // the last tab: the one before it shows
  EXPECT_EQ(form.OpenBoardCount(), 1);
  EXPECT_EQ(&form.CurrentBoard(), &form.RootBoard());

  // Removing a macro closes the tabs of its board and of the boards inside it.
  form.OpenMacroBoard(*a);
  form.OpenMacroBoard(*b);
  // The root is shown before A is deleted from it.
  form.ShowCircuit(0);
  // Deleting A closes the tabs of A's board and of B's, leaving the root.
  form.RootBoard().DeleteObject(a);
  EXPECT_EQ(form.OpenBoardCount(), 1);
  EXPECT_EQ(form.TabSet().count(), 1);

  // Also when only the nested macro's board is open.
  ASSERT_TRUE(form.OpenProject(Path("nested.prj")));
  a = LastMacro(form.RootBoard());
  b = LastMacro(*a->InnerBoard);
  form.OpenMacroBoard(*b);
  ASSERT_EQ(form.OpenBoardCount(), 2);
  form.ShowCircuit(0);
  form.RootBoard().DeleteObject(a);
  EXPECT_EQ(form.OpenBoardCount(), 1);
}

void RightClick(TPlatineView& view, QPoint at) {
  // Only a press is sent; the context menu is open right after it.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &press);
}

// X of each component in list order, so a reorder shows as a changed sequence.
std::vector<int32_t> ComponentXs(const TPlatine& board) {
  std::vector<int32_t> xs;
  for (const auto& o : board.Objects)
    if (const auto* c = dynamic_cast<const TIOBauteil*>(o.get())) xs.push_back(c->X);
  return xs;
}

TEST_F(MainWindowTest, ContextMenuOffersWhatTheSelectionAllows) {
  SaveNestedMacroProject(Path("p.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("p.prj")));
  TPlatine& root = form.RootBoard();
  TMakro* macro = nullptr;
  std::vector<TIOBauteil*> gates;
  for (auto& o : root.Objects) {
    if (auto* m = dynamic_cast<TMakro*>(o.get())) macro = m;
    if (auto* g = dynamic_cast<TBTInverter*>(o.get())) gates.push_back(g);
  }
  ASSERT_TRUE(macro && gates.size() == 2);
  // A caption with a line break: the help item shows it with a space instead.
  gates[0]->PaletteCaption = QStringLiteral("Nicht\rGatter");
  auto* menu = form.findChild<QMenu*>("BauteilMenu");
  ASSERT_NE(menu, nullptr);
  auto action = [&](const char* name) { return form.findChild<QAction*>(name); };
  const char* const selectionActions[] = {"Ausschneiden2", "Kopieren", "Duplizieren",
                                          "Lschen2",       "NachVorn", "NachHinten"};

  struct Case {
    const char* name;
    std::vector<TIOBauteil*> selected;
    const char* help; // empty: no help item
    bool macro;
  };
  // Help is offered for a single selected component only, named in acute accents; for nothing or
  // two gates the item is hidden.
  const Case cases[] = {{"nothing", {}, "", false},
                        {"one gate", {gates[0]}, "Hilfe zu \u00b4Nicht Gatter\u00b4", false},
                        {"the macro", {macro}, "Hilfe zu \u00b4Makro\u00b4", true},
                        {"two gates", {gates[0], gates[1]}, "", false}};
  for (const Case& c : cases) {
    root.DeselectAll();
    for (TIOBauteil* component : c.selected)
      component->SetSelected(true);
    RightClick(form.CurrentView(), {20, 20});
    EXPECT_TRUE(menu->isVisible()) << c.name;
    EXPECT_EQ(action("Hilfe2")->isVisible(), *c.help != 0) << c.name;
    if (*c.help) {
      EXPECT_EQ(action("Hilfe2")->text(), QString::fromUtf8(c.help)) << c.name;
    }
    for (const char* name : selectionActions)
      EXPECT_EQ(action(name)->isEnabled(), !c.selected.empty()) << c.name << " " << name;
    // Nothing has been copied yet, so paste stays off in every case.
    EXPECT_FALSE(action("Einfgen")->isEnabled()) << c.name;
    // Only a macro can be edited.
    EXPECT_EQ(action("Bearbeiten2")->isEnabled(), c.macro) << c.name;
    menu->hide();
  }
  QStringList items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items.push_back(a->objectName());
  EXPECT_EQ(items, (QStringList{"Hilfe2", "Ausschneiden2", "Kopieren", "Einfgen", "Duplizieren", "Lschen2",
                                "NachVorn", "NachHinten", "Tauschen", "Eigenschaften", "Bearbeiten2"}));

  // Copies what the last case left selected, the two gates, so paste turns on.
  action("Kopieren")->trigger();
  root.DeselectAll();
  macro->SetSelected(true);
  // Language 1 gives the English help text.
  Language = 1;
  RightClick(form.CurrentView(), {20, 20});
  EXPECT_TRUE(action("Einfgen")->isEnabled());
  EXPECT_EQ(action("Hilfe2")->text(), QString::fromUtf8("Help for \u00b4Makro\u00b4"));
  // Editing opens the macro's board as a second tab and shows it.
  action("Bearbeiten2")->trigger();
  EXPECT_EQ(form.OpenBoardCount(), 2);
  EXPECT_EQ(&form.CurrentBoard(), macro->InnerBoard.get());
  menu->hide();
}

TEST_F(MainWindowTest, EditCommandsLeaveAStateToUndoAndOrderTheList) {
  TForm1& form = Start();
  TPlatine& board = form.RootBoard();
  // The gates' x values in list order before each command.
  const std::vector<int32_t> start{300, 900, 1500, 2100};
  // The gates moved are of classes of their own, which the reorder takes as asked.
  Place<TBTInverter>(board, 300, 300);
  Place<TBTAnd>(board, 900, 300);
  Place<TBTInverter>(board, 1500, 300);
  Place<TBTOr>(board, 2100, 300);
  struct Case {
    const char* action;
    std::vector<int32_t> after;
  };
  // The second and the fourth gate are selected.
  const Case cases[] = {{"NachVorn", {300, 1500, 900, 2100}},
                        {"NachHinten", {2100, 900, 300, 1500}},
                        {"Lschen2", {300, 1500}},
                        {"Ausschneiden2", {300, 1500}},
                        {"Duplizieren", {300, 900, 1500, 2100, 900, 2100}}};
  for (const Case& c : cases) {
    board.DeselectAll();
    // The gates at 900 and 2100 are selected anew for each command.
    for (auto& o : board.Objects)
      if (auto* g = dynamic_cast<TIOBauteil*>(o.get()); g && (g->X == 900 || g->X == 2100))
        g->SetSelected(true);
    BoardModified = true;
    RightClick(form.CurrentView(), {20, 20});
    form.findChild<QAction*>(c.action)->trigger();
    form.findChild<QMenu*>("BauteilMenu")->hide();
    // A duplicate hangs at the mouse until it is dropped; dropped unmoved it
    // leaves the modified flag as a paste does.
    const bool duplicate = QLatin1String(c.action) == QLatin1String("Duplizieren");
    if (duplicate) form.CurrentView().SetMode(1, 0);
    EXPECT_EQ(ComponentXs(board), c.after) << c.action;
    if (!duplicate) {
      EXPECT_TRUE(BoardModified) << c.action;
    }
    // No stub is left inconsistent by the command.
    EXPECT_EQ(StubProblem(board), QString()) << c.action;
    // A single undo brings back the starting order for each command.
    board.Undo();
    EXPECT_EQ(ComponentXs(board), start) << c.action;
  }
}

TEST_F(MainWindowTest, DeletingAWireLeavesItsPinsUnconnected) {
  TForm1& form = Start();
  TPlatine& board = form.RootBoard();
  auto& a = Place<TBTInverter>(board, 300, 300);
  auto& b = Place<TBTInverter>(board, 1500, 600);
  Wire(board, a.Outputs[0], b.Inputs[0]);
  // Tidying joins the wire to the pins, which then read as connected.
  board.TidyWires();
  ASSERT_TRUE(a.Outputs[0].Connected && b.Inputs[0].Connected);
  for (auto& o : board.Objects)
    if (auto* s = dynamic_cast<TSegment*>(o.get()); s && !s->IsStub()) s->Selected = true;
  RightClick(form.CurrentView(), {20, 20});
  form.findChild<QAction*>("Lschen2")->trigger();
  form.findChild<QMenu*>("BauteilMenu")->hide();
  // Two inverters, each with an input and an output stub.
  EXPECT_EQ(board.Count(), 2 + 2 * 2); // the gates and their stubs
  EXPECT_FALSE(a.Outputs[0].Connected);
  EXPECT_FALSE(b.Inputs[0].Connected);
}

TEST_F(MainWindowTest, TheCoresHoverHintShowsAboveTheCursorUntilTheCursorLeavesTheBoards) {
  TForm1& form = Start();
  auto* hint = dynamic_cast<THintBox*>(form.findChild<QWidget*>("HintBox"));
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->isVisible());
  ASSERT_TRUE(CoreHooks().ShowHint);

  const QPoint middle(200, 300), right(form.width() - 20, 300);
  // Puts the cursor back where it was when the test ends.
  const CursorScope cursor;
  QCursor::setPos(form.mapToGlobal(middle));
  // The line break splits the hint into two lines.
  CoreHooks().ShowHint(QStringLiteral("Inverter\rN1"));
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->Lines().size(), 2);
  EXPECT_EQ(hint->x(), middle.x());
  // Left edge at the cursor, bottom edge 5 pixels above it.
  EXPECT_EQ(hint->y() + hint->height(), middle.y() - 5);
  QCursor::setPos(form.mapToGlobal(right));
  CoreHooks().ShowHint(QStringLiteral("Inverter\rN1"));
  // Near the right side the hint stops 10 pixels from the window's right edge.
  EXPECT_EQ(hint->x() + hint->width(), form.width() - 10);
  // An empty text hides the hint.
  CoreHooks().ShowHint(QString());
  EXPECT_FALSE(hint->isVisible());

  // A rubber band in zoom mode, then the cursor leaves: first onto the tabs, still
  // inside the board area, then out of it.
  form.findChild<QAction*>("ZoomBtn")->trigger();
  TPlatineView& view = form.CurrentView();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // A press in zoom mode starts the rubber band.
  QCoreApplication::sendEvent(view.viewport(), &press);
  ASSERT_NE(form.CurrentBoard().RubberBand, nullptr);
  CoreHooks().ShowHint(QStringLiteral("Inverter"));
  QEvent leave(QEvent::Leave);
  // Leaving onto the tabs is still inside the board area: the hint and the band stay.
  QCoreApplication::sendEvent(&form.TabSet(), &leave);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_NE(form.CurrentBoard().RubberBand, nullptr);
  // Leaving the board area hides the hint and drops the band.
  QCoreApplication::sendEvent(form.findChild<QStackedWidget*>("PlatineScrollbox"), &leave);
  EXPECT_FALSE(hint->isVisible());
  EXPECT_EQ(form.CurrentBoard().RubberBand, nullptr);

  window.reset();
  // Destroying the window clears the hook.
  EXPECT_FALSE(CoreHooks().ShowHint);
}

TEST_F(MainWindowTest, RunPanelButtonsLatchInTheirGroupsAndFollowTheEditMode) {
  TForm1& form = Start();
  auto button = [&](const char* name) { return form.findChild<TCtlSpeedButton*>(name); };
  // Clicks 3 pixels inside the button's corner.
  auto click = [&](const char* name) { QTest::mouseClick(button(name), Qt::LeftButton, {}, QPoint(3, 3)); };
  for (const char* name :
       {"SB_Start", "SB_Stop", "SB_HILO", "StandardBtn", "LineBtn", "ZoomBtn", "SB_Status", "HintBtn"}) {
    ASSERT_NE(button(name), nullptr) << name;
    EXPECT_EQ(button(name)->Style(), ubsFlat) << name;
    EXPECT_FALSE(button(name)->Glyph().isNull()) << name;
  }
  EXPECT_TRUE(button("SB_Stop")->Pressed());
  EXPECT_FALSE(button("SB_Start")->Pressed());

  // Edit modes: one button down; a click on the pressed one changes nothing, and
  // a mode chosen through the action presses its button.
  struct ModeCase {
    const char* click;
    int mode;
  };
  // LineBtn twice shows that clicking the pressed button keeps mode 2; ZoomBtn gives 0 and
  // StandardBtn 1.
  const ModeCase modes[] = {{"LineBtn", 2}, {"LineBtn", 2}, {"ZoomBtn", 0}, {"StandardBtn", 1}};
  for (const ModeCase& c : modes) {
    click(c.click);
    EXPECT_EQ(form.CurrentView().Mode(), c.mode) << c.click;
    for (const char* name : {"StandardBtn", "LineBtn", "ZoomBtn"})
      EXPECT_EQ(button(name)->Pressed(), std::string(name) == c.click) << c.click << " " << name;
  }
  // The action presses LineBtn and lifts StandardBtn, as a click would.
  form.findChild<QAction*>("LineBtn")->trigger();
  EXPECT_EQ(form.CurrentView().Mode(), 2);
  EXPECT_TRUE(button("LineBtn")->Pressed());
  EXPECT_FALSE(button("StandardBtn")->Pressed());

  // The display toggles: each click flips its button and what it shows.
  struct ToggleCase {
    const char* name;
    std::function<bool()> shown;
  };
  const ToggleCase toggles[] = {{"SB_HILO", [&] { return form.RootBoard().ShowLevels; }},
                                {"SB_Status", [&] { return form.RootBoard().ShowStates; }},
                                {"HintBtn", [] { return ComponentHints != 0; }}};
  for (const ToggleCase& c : toggles) {
    const bool before = button(c.name)->Pressed();
    EXPECT_EQ(c.shown(), before) << c.name;
    // Two clicks: the first flips the state, the second flips it back.
    for (bool expected : {!before, before}) {
      click(c.name);
      EXPECT_EQ(button(c.name)->Pressed(), expected) << c.name;
      EXPECT_EQ(c.shown(), expected) << c.name;
    }
  }
}

TEST_F(MainWindowTest, ASelectedPinStubIsRepaintedOnTheCurrentBoard) {
  TForm1& form = Start();
  auto& gate = Place<TBTInverter>(form.RootBoard(), 1000, 1000);
  TPlatineView& view = form.CurrentView();
  // A fixed zoom and scroll so the board points map to known pixels.
  view.SetZoom(5);
  view.SetScroll(0, 0);
  form.RootBoard().DeselectAll();
  QCoreApplication::processEvents();
  // Starts recording after the deselection has been painted, so only repaints caused by the
  // selection count.
  TPaintRecorder recorder(view.viewport());
  gate.SetSelected(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(recorder.Painted.contains(view.BoardToDevice(Tip(gate.Inputs[0]))));
  EXPECT_TRUE(recorder.Painted.contains(view.BoardToDevice(Tip(gate.Outputs[0]))));
  // The viewport's corner is not repainted, so the selection did not repaint everything.
  EXPECT_FALSE(recorder.Painted.contains(QPoint(2, 2)));
}

TEST_F(MainWindowTest, WindowsBeyondTheScreenComeBackWhenAProjectOpens) {
  SaveNestedMacroProject(Path("p.prj"));
  TForm1& form = Start();
  QWidget right, below, inside;
  right.move(5000, 10);
  below.move(10, 5000);
  inside.move(100, 120);
  ASSERT_TRUE(form.OpenProject(Path("p.prj")));
  EXPECT_EQ(inside.pos(), QPoint(100, 120));
  // The two windows off screen land at 50,50 and 70,70, in either order; the one inside stays put.
  const std::pair<QPoint, QPoint> placed{right.pos(), below.pos()};
  const bool inOrder = placed == std::pair{QPoint(50, 50), QPoint(70, 70)};
  const bool reversed = placed == std::pair{QPoint(70, 70), QPoint(50, 50)};
  EXPECT_TRUE(inOrder || reversed) << right.x() << "," << right.y() << " " << below.x() << "," << below.y();
}

TEST_F(MainWindowTest, TheMakersWebPageOpensFromTheHelpMenuAndTheAboutBox) {
  TForm1& form = Start();
  auto* item = form.findChild<QAction*>("Homepage");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(form.findChild<QMenu*>("Hilfe1")->actions().contains(item));
  // The menu item opens the page once, the about box's label once more.
  item->trigger();

  TInfoDlg info;
  EXPECT_EQ(info.WebLabel->text(), QString::fromLatin1(MakerWebPage));
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), info.WebLabel->mapToGlobal(QPointF(2, 2)),
                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(info.WebLabel, &click);
  const QUrl page(QString::fromLatin1(MakerWebPage));
  EXPECT_EQ(opened, (QList<QUrl>{page, page}));
}

} // namespace

// A full disk fails each save the window makes: the project, the settings and a
// compiled program's "comp.mod" keep every byte, and the user reads why.
TEST_F(MainWindowTest, AFullDiskFailsEachSaveAndKeepsTheOldFiles) {
  // An unreadable file gives no bytes.
  auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  SaveNestedMacroProject(Path("p.prj"));
  {
    TIniFile ini(Path("KESTRA.INI"));
    // A setting written so KESTRA.INI exists before the start.
    ini.WriteBool("OPTIONS", "RASTER", true);
    ini.UpdateFile();
  }
  const QByteArray project = bytes(Path("p.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("p.prj")));
  const QByteArray settings = bytes(Path("KESTRA.INI")); // with the project in its history
  form.RootBoard().AddObject(std::make_unique<TBTInverter>());
  BoardModified = true;
  {
    // The fault holds for the save and for closing, which writes the settings too.
    const TFailingSaves full(TFailingSaves::TFault::FullOnSync);
    EXPECT_FALSE(form.SaveProject(form.ProjectFileName()));
    EXPECT_TRUE(BoardModified);
    // No to the question on closing, so the unsaved circuit does not stop the close.
    answer = mrNo;
    EXPECT_TRUE(form.close());
  }
  ASSERT_EQ(messages.size(), 3); // the save, the question on closing, the settings
  EXPECT_EQ(messages[0],
            QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: der Datenträger ist voll")
                .arg(Path("p.prj")));
  EXPECT_EQ(messages[2],
            QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: der Datenträger ist voll")
                .arg(Path("KESTRA.INI")));
  EXPECT_EQ(bytes(Path("p.prj")), project);
  EXPECT_EQ(bytes(Path("KESTRA.INI")), settings);

  window.reset();
  messages.clear();
  RegisterStreamClasses();
  TPlatine compiled;
  Place<TBTInverter>(compiled, 300, 300);
  // Now a compiled program, whose end writes comp.mod again.
  SaveProjectFile(Path("comp.mod"), compiled, TFrontPanelRecord(), true);
  const QByteArray program = bytes(Path("comp.mod"));
  TForm1& runtime = Start(QStringLiteral("myprogram"));
  ASSERT_TRUE(started);
  {
    // FullOnWrite here, where the first half used FullOnSync.
    const TFailingSaves full(TFailingSaves::TFault::FullOnWrite);
    EXPECT_TRUE(runtime.close());
  }
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0],
            QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: der Datenträger ist voll")
                .arg(Path("comp.mod")));
  EXPECT_EQ(bytes(Path("comp.mod")), program);
  // No file beyond these four remains, so no failed save left a temporary file.
  QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  files.sort();
  // A compiled program always writes its hardware settings anew; this one has none.
  EXPECT_EQ(files, (QStringList{"HARDWARE.INI", "KESTRA.INI", "comp.mod", "p.prj"}));
}

// A read-only project opens, but saving it is refused with the reason, as saving
// into a read-only folder is; the circuit stays modified for Save as.
TEST_F(MainWindowTest, SavingOntoAReadOnlyProjectIsRefusedWithItsReason) {
  SaveNestedMacroProject(Path("p.prj"));
  const QByteArray project = FileBytes(Path("p.prj"));
  // Read-only for everyone.
  ASSERT_TRUE(QFile::setPermissions(Path("p.prj"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("p.prj")));
  form.RootBoard().AddObject(std::make_unique<TBTInverter>());
  BoardModified = true;
  EXPECT_FALSE(form.SaveProject(form.ProjectFileName()));
  EXPECT_EQ(
      messages,
      QStringList{QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: sie ist schreibgeschützt")
                      .arg(Path("p.prj"))});
  // The circuit still counts as modified.
  EXPECT_TRUE(BoardModified);
  EXPECT_EQ(FileBytes(Path("p.prj")), project);
}

// `tessovar30 sub/x.prj` from the folder above: the name is resolved before
// opening changes the working folder, and the history keeps the full path.
TEST_F(MainWindowTest, ARelativeNameOnTheCommandLineOpensAndIsRememberedInFull) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  SaveNestedMacroProject(Path("sub/x.prj"));
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  // The name goes through ".." relative to the test's folder; the form must report it resolved and
  // absolute.
  TForm1& form = Start(QStringLiteral("tessovar30"), {"sub/../sub/x.prj"});
  EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
  EXPECT_EQ(form.ProjectFileName(), Path("sub/x.prj"));
  EXPECT_GT(form.RootBoard().Count(), 0);
  EXPECT_TRUE(form.close());
  const TIniFile ini(form.SettingsFile());
  EXPECT_EQ(ini.ReadString("History", "D1", "-"), Path("sub/x.prj"));
  // The working folder is put back for later tests.
  QDir::setCurrent(previous);
}
TEST_F(MainWindowTest, StatusMessagesShowInTheStatusLineWhileTheWindowLives) {
  TForm1& form = Start();
  ShowStatusMessage(QStringLiteral("Could not play the wave file: ding.wav"));
  // The message appears in the window's status bar while the window lives.
  EXPECT_EQ(form.statusBar()->currentMessage(), QStringLiteral("Could not play the wave file: ding.wav"));
  window.reset();
  ShowStatusMessage(QStringLiteral("dropped")); // nobody shows it once the window is gone
}

// Every shortcut of the main menu acts from the panel's window as from the
// editor's, as its menu enables it; the Edit menu's keys act on the editor's
// board only and stay the editor's.
TEST_F(MainWindowTest, TheMenusShortcutsServeThePanelButTheEditMenusStayTheEditors) {
  TForm1& form = Start();
  Place<TBTInverter>(form.RootBoard(), 300, 300);
  ASSERT_TRUE(form.SaveProject(Path("p.prj")));
  ASSERT_TRUE(form.OpenProject(Path("p.prj")));
  QApplication::setActiveWindow(&form);
  // Selects everything on the editor's board, so the delete action is on and an editing key
  // reaching the board would change it.
  QTest::keyClick(&form, Qt::Key_A, Qt::ControlModifier); // the editor's select all
  const int objects = form.RootBoard().Count();
  ASSERT_TRUE(form.findChild<QAction*>(QStringLiteral("Lschen1"))->isEnabled()) << "nothing to delete";
  TFrontplatte& panel = *TFrontplatte::Instance();
  panel.show();
  answer = mrCancel; // a new project asks first
  // Any modal dialog a shortcut opens is rejected at once.
  const HandlerScope<TShowModalFn> dialogs(SetShowModalHandler,
                                           [](QDialog&) { return int(QDialog::Rejected); });
  const auto* editMenu = form.findChild<QMenu*>(QStringLiteral("Bearbeiten1"));
  int acted = 0;
  // The menu bar's own menus and every menu named Frontplatte1.
  for (const QMenu* menu : form.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly) +
                               form.findChildren<QMenu*>(QStringLiteral("Frontplatte1")))
    for (QAction* item : menu->actions()) {
      if (item->shortcut().isEmpty()) continue;
      SCOPED_TRACE(item->shortcut().toString().toStdString());
      const bool enabled = item->isEnabled();
      int triggered = 0;
      // Counted through a connection removed after the key, so each item counts only its own
      // shortcut.
      const QMetaObject::Connection counted =
          QObject::connect(item, &QAction::triggered, [&] { ++triggered; });
      QApplication::setActiveWindow(&panel);
      QTest::keySequence(&panel, item->shortcut());
      QObject::disconnect(counted);
      // From the panel, an enabled item outside the Edit menu acts once; an Edit menu item or a
      // disabled one does not act.
      EXPECT_EQ(triggered, menu == editMenu || !enabled ? 0 : 1) << item->text().toStdString();
      acted += triggered;
    }
  EXPECT_GE(acted, 14); // Ctrl+N, L, S, B, I, M, P, O, T, F, H, Tab, F4, F1 and F12
  // The board kept all its objects, so no editing key reached it.
  EXPECT_EQ(form.RootBoard().Count(), objects) << "an editing key acted on the board";
}

TEST_F(MainWindowTest, FrontPanelHardwareKeyOpensTheOverviewOnlyWhenOffered) {
  Start();
  // The panel found by object name among the window's children.
  auto* panel = dynamic_cast<TFrontplatte*>(window->findChild<QWidget*>(QStringLiteral("TFrontplatte")));
  ASSERT_NE(panel, nullptr);
  int overviews = 0;
  const TShowModalFn previous = SetShowModalHandler([&](QDialog& dialog) {
    overviews += dynamic_cast<THardware_Dlg*>(&dialog) != nullptr;
    return int(QDialog::Rejected);
  });
  TFrontPanelRecord record = panel->Record();
  for (const bool offered : {false, true}) {
    record.cb_HW = offered;
    panel->ApplyRecord(record);
    // F6 is pressed once in the run look and once in the edit look.
    panel->SetRunMode(true);
    QTest::keyClick(panel, Qt::Key_F6);
    panel->SetRunMode(false);
    QTest::keyClick(panel, Qt::Key_F6); // the edit look has no hardware key
    // Counted over both passes: none while the key is not offered, one after it is.
    EXPECT_EQ(overviews, offered ? 1 : 0);
  }
  SetShowModalHandler(previous);
}

TEST_F(MainWindowTest, PortsOpenFromAnEarlierRunAreClosedAtStartAndEnd) {
  TSimulatedPorts ports;
  SetPortBackend(&ports);
  // Granted before the start, as an earlier run would leave it.
  ASSERT_EQ(SetPortAccess(0x378, 0x378, true), 0);
  Start();
  PortOutByte(0x378, 1);
  // The start has closed the access granted above, so the write goes nowhere.
  EXPECT_EQ(ports.Writes, 0) << "the start replaces what an earlier run left";
  ASSERT_EQ(SetPortAccess(0x378, 0x378, true), 0);
  window->close();
  PortOutByte(0x378, 1);
  EXPECT_EQ(ports.Writes, 0) << "closing the window closes the ports";
  SetPortBackend(nullptr);
}

// Stands for the machine's ports where the system opens none.
class TRefusingPorts final : public TPortBackend {
public:
  // Asked to allow, it refuses with a system's text; asked to release, it succeeds.
  QString Grant(uint16_t, uint16_t, bool allow) override {
    return allow ? QStringLiteral("Function not implemented") : QString();
  }
  // Counts as real hardware, so the start asks for access.
  bool TouchesHardware() const override { return true; }
  uint8_t InByte(uint16_t) override { return 0; }
  void OutByte(uint16_t, uint8_t) override {}
  uint16_t InWord(uint16_t) override { return 0; }
  void OutWord(uint16_t, uint16_t) override {}
};

// Four port ranges, one of them in a macro: one question lists them all before
// the progress window shows, and the system's refusal is told once for the session.
TEST_F(MainWindowTest, AStartAsksOnceForAllPortRangesAndTellsARefusalOnce) {
  RegisterStreamClasses();
  TForm1& form = Start();
  TPlatine& root = form.RootBoard();
  // One pin; its inner board holds the fourth device.
  TPlatine& inner = *PlaceMacro(root, 2000, 300, 1).InnerBoard;
  const std::pair<TPlatine*, uint16_t> devices[] = {
      {&root, 0x378}, {&root, 0x278}, {&root, 0x3BC}, {&inner, 0x2BC}};
  int y = 300;
  for (const auto& [board, base] : devices) {
    // Placed at y 900, 1500, 2100 and 2700 on their boards.
    auto& hw = Place<TBTHardware>(*board, 300, y += 600, QStringLiteral("TBTLPT"));
    hw.Device()->Address = base;
    hw.Device()->AddressChanged();
  }
  TRefusingPorts ports;
  SetPortBackend(&ports);
  auto* progress = dynamic_cast<TProgressForm*>(CoreHooks().Progress);
  ASSERT_NE(progress, nullptr);
  bool progressShown = false;
  // Every question is answered Yes, and the test notes whether the progress window was up at any
  // of them.
  SetMessageDlgHandler([&](const TMessageRequest& r) {
    messages.push_back(r.Text);
    progressShown = progressShown || progress->isVisible();
    return int(mrYes);
  });
  // Two runs: the question and the refusal must each come only once over both.
  for (int run = 0; run < 2; ++run) {
    DuringRun(&form, [&] { form.SB_StopClick(); });
    form.StartSimulation();
  }
  EXPECT_FALSE(progressShown);
  ASSERT_EQ(messages.size(), 2) << messages.join('|').toStdString();
  // Each range runs from its base four addresses on: 0x278 gives "0278..027B".
  for (const char* range : {"0278..027B", "02BC..02BF", "0378..037B", "03BC..03BF"})
    EXPECT_TRUE(messages[0].contains(QLatin1String(range))) << range << " " << messages[0].toStdString();
  EXPECT_TRUE(messages[1].contains(QLatin1String("Function not implemented"))) << messages[1].toStdString();
  // The window, the granted ranges and the backend are all put back for later tests.
  window.reset();
  ResetPortAccess();
  SetPortBackend(nullptr);
}

TEST_F(MainWindowTest, SharedSerialPortsAreReleasedAtStartAndEnd) {
  TSerialInterface device;
  device.ComNumber = 3;
  // Only a weak pointer is kept, so the entry lives only as long as the shared table holds it.
  std::weak_ptr<TCate> left = GetComm(device);
  Start();
  EXPECT_TRUE(left.expired()) << "the start empties the shared port table";
  left = GetComm(device);
  window->close();
  EXPECT_TRUE(left.expired()) << "closing the window empties it";
}

// A switch and an LED on the root panel, and a macro with a switch and an LED on
// its own panel, which sits on the second page.
void SavePanelProject(const QString& path, const QString& macroName = QStringLiteral("PASS"),
                      bool rememberSettings = false) {
  RegisterStreamClasses();
  TDesign design;
  TPlatine root;
  // Binding makes components placed below put their elements on the design.
  BindBoardToDesign(root, design);
  PlaceOnPanel<TBTSchalter>(root, 300, 300);
  PlaceOnPanel<TBTLed>(root, 900, 300);
  TMakro& macro = PlaceMacroWithPanel(root, macroName);
  // Moves the macro by the difference, so it lands at 1500,300.
  macro.MoveBy({1500 - macro.X, 300 - macro.Y});
  PlaceOnPanel<TBTSchalter>(*macro.InnerBoard, 300, 300);
  PlaceOnPanel<TBTLed>(*macro.InnerBoard, 900, 300);
  // A macro pin is added to the macro's board.
  macro.InnerBoard->AddObject(std::make_unique<TBTPin>());
  TDesign& panel = NestedDesign(design);
  // The macro's panel gets this place, which EditingAMacrosCircuitShowsItsPanel checks.
  panel.setGeometry(20, 30, 150, 90);
  // Page number 1, the second page.
  panel.SetFrontplattenNR(1);
  design.NumberZOrder();
  root.DeselectAll();
  TFrontPanelRecord record;
  record.TabCaptions = QStringList{"Frontplatte 1", "Frontplatte 2"};
  record.TabIndex = 1; // showing the macro's panel selects the page that holds it
  // Whether the project remembers its panel settings.
  record.cb_AutoSave = rememberSettings;
  SaveProjectFile(path, root, record, false, &design);
}

// The switch element inside the last macro of the window's circuit.
TSchalter& MacroSwitch(const TForm1& form) {
  // The first switch component in the last macro, read through its panel element; the throw fails
  // the test instead of returning nothing.
  for (auto& object : LastMacro(form.RootBoard())->InnerBoard->Objects)
    if (auto* component = dynamic_cast<TBTSchalter*>(object.get()))
      return *static_cast<TSchalter*>(static_cast<TFP_Element*>(component->Element));
  throw std::runtime_error("no switch in the macro");
}

// A picture's name goes into the project as 255 characters of Windows-1252:
// a name the record can't hold is refused with the reason and the picture
// shown before stays; every other name comes back with its picture.
TEST_F(MainWindowTest, APictureNameIsTakenOnlyWhenTheProjectComesBackWithIt) {
  struct Case {
    const char* what;
    QString folder;
    const char* reason; // empty: taken
  };
  // Greek, CJK and emoji are refused for their characters, the long name for its length of over
  // 255 characters; the others are taken.
  const Case cases[] = {
      {"Greek", QStringLiteral("Μετρήσεις Ω/Λογότυπο"), "Zeichen"},
      {"CJK", QStringLiteral("測定/ロゴ"), "Zeichen"},
      {"emoji", QStringLiteral("Bilder 🖼"), "Zeichen"},
      {"over 255 characters", QString(130, u'x') + u'/' + QString(130, u'y'), "länger als die 255 Zeichen"},
      {"umlauts and sharp s", QStringLiteral("Prüfstand ß/Übung"), ""},
      {"spaces and quotes", QStringLiteral("mein \"Logo\"/'Firma' 2"), ""},
      {"a leading dash", QStringLiteral("-Bilder/-a"), ""},
  };
  QImage before(12, 8, QImage::Format_RGB32), chosen(30, 20, QImage::Format_RGB32);
  before.fill(Qt::red);
  chosen.fill(Qt::blue);
  ASSERT_TRUE(before.save(Path("alt.bmp"), "BMP"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QDir(dir.path()).mkpath(c.folder));
    const QString picture = Path(c.folder) + QStringLiteral("/logo.bmp");
    ASSERT_TRUE(chosen.save(picture, "BMP"));
    const bool taken = *c.reason == 0;
    TForm1& form = Start();
    TDesign& design = TFrontplatte::Instance()->RootDesign();
    auto* logo = static_cast<TLogo*>(design.AddElement(QStringLiteral("TLogo")));
    ASSERT_TRUE(logo->UserEdit());
    // A picture is chosen first, so a refused choice has one to leave in place.
    chosenFile = Path("alt.bmp");
    logo->OpenProperties();
    chosenFile = picture;
    logo->OpenProperties();
    ASSERT_EQ(messages.size(), taken ? 0 : 1);
    if (!taken) {
      // The refusal starts with the path and a line break, then the reason.
      EXPECT_TRUE(messages[0].startsWith(picture + u'\r'));
      EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.reason))) << messages[0].toStdString();
    }
    const QString kept = taken ? picture : Path("alt.bmp");
    EXPECT_EQ(logo->FileName(), kept);
    EXPECT_EQ(logo->Picture().size(), taken ? chosen.size() : before.size());
    // Saving and reopening must bring back the kept name with its picture.
    ASSERT_TRUE(form.SaveProject(Path("logo.prj")));
    ASSERT_TRUE(form.OpenProject(Path("logo.prj")));
    const TLogo* reopened = nullptr;
    for (const TFP_Element* element : design.Elements())
      if (const auto* found = dynamic_cast<const TLogo*>(element)) reopened = found;
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->FileName(), kept);
    EXPECT_EQ(reopened->Picture().size(), taken ? chosen.size() : before.size());
    messages.clear();
    window.reset();
  }
}

// The panel settings of a macro come back through F2 and F3, and through the
// remembered last setting, whatever letters the names of the macro and of the
// project hold.
TEST_F(MainWindowTest, PanelSettingsOfAMacroComeBackWhateverItsName) {
  const std::pair<const char*, QString> cases[] = {
      {"Greek", QStringLiteral("Ωμ Schalte")},
      {"CJK", QStringLiteral("測定マクロ")},
      {"emoji", QStringLiteral("Motor 😀")},
      {"umlauts and sharp s", QStringLiteral("Prüf ß Öl")},
      {"spaces and quotes", QStringLiteral("\"A\" 'B'")},
      {"a leading dash", QStringLiteral("-Makro")},
  };
  for (const auto& [what, name] : cases) {
    SCOPED_TRACE(what);
    const QString project = Path(name + QStringLiteral(".prj"));
    SavePanelProject(project, name, true);
    TForm1& form = Start();
    ASSERT_TRUE(form.OpenProject(project));
    EXPECT_EQ(LastMacro(form.RootBoard())->Designation, name);
    TFrontplatte& panel = *TFrontplatte::Instance();
    // The switch is turned on, saved through SaveBtn under a name the file dialog returns, then
    // turned off and read back through OpenBtn.
    MacroSwitch(form).SetEingeschaltet(true);
    chosenFile = Path(name + QStringLiteral(".EST"));
    panel.findChild<QAction*>("SaveBtn")->trigger();
    MacroSwitch(form).SetEingeschaltet(false);
    panel.findChild<QAction*>("OpenBtn")->trigger();
    EXPECT_TRUE(MacroSwitch(form).Eingeschaltet()) << "F3";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // Saved and reopened, the switch is still on: the project remembers its settings.
    ASSERT_TRUE(form.SaveProject(project));
    ASSERT_TRUE(form.OpenProject(project));
    EXPECT_TRUE(MacroSwitch(form).Eingeschaltet()) << "remembered";
    messages.clear();
    window.reset();
  }
}

TEST_F(MainWindowTest, AProjectWithElementsAndAMacroPanelSavesOpensAndSavesAgainByteForByte) {
  SavePanelProject(Path("panel.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("panel.prj")));
  ASSERT_TRUE(form.SaveProject(Path("again.prj")));
  const QByteArray first = FileBytes(Path("panel.prj"));
  // -1 means the files are equal; otherwise the first differing byte is reported.
  EXPECT_EQ(FirstDifference(FileBytes(Path("again.prj")), first), -1);
  // Saved while the macro's panel shows: the same bytes.
  form.OpenMacroBoard(*LastMacro(form.RootBoard()));
  // Saved again while the macro's board and panel show: still the same bytes.
  ASSERT_TRUE(form.SaveProject(Path("third.prj")));
  EXPECT_EQ(FirstDifference(FileBytes(Path("third.prj")), first), -1);
}

// A project keeps its panel's place through opening and saving, whatever state
// the panel is in and whatever its settings file lacks: the saved file is the
// same, and the panel goes back to the record's place when restored.
TEST_F(MainWindowTest, APanelRecordIsSavedUnchangedWhateverStateThePanelIsIn) {
  RegisterStreamClasses();
  const QRect recordPlace(60, 70, 220, 180);
  {
    TDesign design;
    TPlatine root;
    BindBoardToDesign(root, design);
    PlaceOnPanel<TBTSchalter>(root, 300, 300);
    TFrontPanelRecord record;
    record.Left = int16_t(recordPlace.x());
    record.Top = int16_t(recordPlace.y());
    record.Width = int16_t(recordPlace.width());
    record.Height = int16_t(recordPlace.height());
    record.cb_AutoSave = true; // the project remembers its settings
    SaveProjectFile(Path("motor.prj"), root, record, false, &design);
  }
  const QByteArray stored = FileBytes(Path("motor.prj"));
  struct Case {
    const char* what;
    bool startMaximised;
    int settingsState; // "Window state" of the project's settings file, -1 for none
  };
  for (const Case c :
       {Case{"the panel maximised at the start", true, -1},
        Case{"a settings file saying maximised", false, 2},
        Case{"a settings file saying minimised", false, 1}, Case{"no settings file", false, -1}}) {
    SCOPED_TRACE(c.what);
    // Removed so each case starts from only what it writes.
    QFile::remove(Path("MOTOR_Default.set"));
    if (c.settingsState >= 0) {
      TIniFile ini(Path("MOTOR_Default.set"));
      ini.WriteInteger("Tessovar", "Window state", c.settingsState);
      ini.UpdateFile();
    }
    {
      TIniFile ini(Path("KESTRA.INI"));
      ini.WriteBool("OPTIONS", "FPMAX", c.startMaximised);
      ini.UpdateFile();
    }
    TForm1& form = Start();
    ASSERT_TRUE(form.OpenProject(Path("motor.prj")));
    TFrontplatte& panel = *TFrontplatte::Instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel)) << "opening shows the panel, also a minimised one";
    EXPECT_FALSE(panel.isMinimized());
    // Maximised when started so or when the settings file says 2.
    EXPECT_EQ(panel.isMaximized(), c.startMaximised || c.settingsState == 2);
    ASSERT_TRUE(form.SaveProject(Path("again.prj")));
    // Saved again, the file holds exactly the stored bytes, whatever state the panel is in.
    EXPECT_EQ(FirstDifference(FileBytes(Path("again.prj")), stored), -1);
    panel.setWindowState(Qt::WindowNoState);
    // Waits until the platform's geometry has reached the panel before measuring.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.geometry() == panel.windowHandle()->geometry(); }));
    EXPECT_EQ(QRect(panel.frameGeometry().topLeft(), panel.size()), recordPlace);
    window.reset();
  }
}

TEST_F(MainWindowTest, EditingAMacrosCircuitShowsItsPanel) {
  SavePanelProject(Path("panel.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("panel.prj")));
  TFrontplatte* panel = TFrontplatte::Instance();
  ASSERT_NE(panel, nullptr);
  TMakro* macro = LastMacro(form.RootBoard());
  ASSERT_NE(macro, nullptr);
  TDesign& design = NestedDesign(panel->RootDesign());
  // The macro's panel is captioned with the macro's number and name; shown, the window's title is
  // in capitals.
  EXPECT_EQ(design.Caption(), "Makro 1: PASS");
  EXPECT_EQ(design.Elements().size(), 2u);
  EXPECT_EQ(design.geometry(), QRect(20, 30, 150, 90));

  form.OpenMacroBoard(*macro);
  EXPECT_EQ(&panel->ShownDesign(), &design);
  EXPECT_EQ(panel->windowTitle(), "MAKRO 1: PASS");
  // A component placed on the macro's board puts its element on the macro's panel.
  auto& added = PlaceOnPanel<TBTLed>(form.CurrentBoard(), 1500, 300);
  EXPECT_EQ(design.Elements().size(), 3u);

  auto* addedElement = static_cast<TFP_Element*>(added.Element);
  addedElement->move(200, 10);
  form.ShowCircuit(0);
  EXPECT_EQ(&panel->ShownDesign(), &panel->RootDesign());
  EXPECT_EQ(design.pos(), QPoint(20, 30)) << "back in its place";
  // The panel grows to hold the moved element plus 12: an element 30 wide at x 200 gives 242,
  // while the height stays 90.
  EXPECT_EQ(design.size(), QSize(200 + addedElement->width() + 12, 90))
      << "grown to hold the element added meanwhile";
  // Showing the root selects the page that holds the macro's panel.
  EXPECT_EQ(panel->Tabs().currentIndex(), 1) << "the page that holds the macro's panel";
}

TEST_F(MainWindowTest, TheFrontPanelShowsForAProjectNamedOnTheCommandLineAndKeepsItsPlace) {
  SavePanelProject(Path("panel.prj"));
  {
    TIniFile ini(Path("KESTRA.INI"));
    for (const auto& [key, value] : {std::pair{"FPX", 40}, {"FPY", 50}, {"FPW", 300}, {"FPH", 200}})
      ini.WriteInteger("OPTIONS", key, value);
    ini.UpdateFile();
  }
  TForm1& form = Start(QStringLiteral("tessovar30"), {Path("panel.prj")});
  TFrontplatte* panel = TFrontplatte::Instance();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  // Moved and resized as a user would; closing must write these values, not the ones stored
  // before.
  panel->move(70, 80); // the frame, as the user drags it
  panel->resize(320, 210);
  ASSERT_TRUE(form.close());
  const TIniFile ini(Path("KESTRA.INI"));
  EXPECT_EQ(ini.ReadString("OPTIONS", "FPMAX", "-"), "0");
  EXPECT_EQ(QRect(ini.ReadInteger("OPTIONS", "FPX", 0), ini.ReadInteger("OPTIONS", "FPY", 0),
                  ini.ReadInteger("OPTIONS", "FPW", 0), ini.ReadInteger("OPTIONS", "FPH", 0)),
            QRect(70, 80, 320, 210))
      << "written from the panel";
}

TEST_F(MainWindowTest, StoredPanelBoundsApplyAtStart) {
  {
    TIniFile ini(Path("KESTRA.INI"));
    for (const auto& [key, value] : {std::pair{"FPX", 40}, {"FPY", 50}, {"FPW", 300}, {"FPH", 200}})
      ini.WriteInteger("OPTIONS", key, value);
    ini.UpdateFile();
  }
  Start();
  TFrontplatte* panel = TFrontplatte::Instance();
  ASSERT_NE(panel, nullptr);
  // Without a named project the panel is not shown at start.
  EXPECT_FALSE(panel->isVisible()) << "no project named: the panel waits for F12";
  panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
  EXPECT_EQ(QRect(panel->frameGeometry().topLeft(), panel->size()), QRect(40, 50, 300, 200))
      << "the frame's place, the inner area's size";
}

TEST_F(MainWindowTest, AMacroSavedWithItsPanelImportsWithItAndShowsOnTheMacroPage) {
  SavePanelProject(Path("panel.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("panel.prj")));
  form.OpenMacroBoard(*LastMacro(form.RootBoard()));
  QDir(dir.path()).mkdir("macros");
  // With the macro's board open, saving as .mak writes the macro and its panel.
  ASSERT_TRUE(form.SaveProject(Path("macros/pass.mak")));
  // The macro page built from the folder lists the one file with its two pins.
  const TMacroPage page = BuildMacroPage(Path("macros"));
  ASSERT_EQ(page.Entries.size(), 1u);
  EXPECT_EQ(page.Entries[0].PinCount, 2);

  form.ShowCircuit(0);
  // Inserted from the library: the macro and its panel come along without a message.
  form.InsertMacroFromLibrary(Path("macros/pass.mak"));
  EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
  TMakro* placed = LastMacro(form.RootBoard());
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(placed->MacroDesign, nullptr);
  TDesign& root = TFrontplatte::Instance()->RootDesign();
  EXPECT_EQ(NestedDesign(root, 1).Elements().size(), 2u) << "the switch and the LED came along";
  // The second macro in the project, named after the file it came from.
  EXPECT_EQ(NestedDesign(root, 1).Caption(), "Makro 2: pass") << "named after the file";
}

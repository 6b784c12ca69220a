// The front-panel window: the record of old projects, pages and page activation,
// and the settings files.
#include "controls/hintbox.h"
#include "core/globals.h"
#include "core/sprachen.h"
#include "frontpanel/bt_fpactivate.h"
#include "frontpanel/design.h"
#include "frontpanel/dialogs_fpl.h"
#include "frontpanel/fp_schalter.h"
#include "frontpanel/frontplatte.h"
#include "frontpanel/registration.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/stream.h"
#include "tab_measures.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QProxyStyle>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives each test a fresh TFrontplatte and routes message boxes to a handler that logs their text
// in messages and answers with answer. That answer is No unless a test changes it, so no dialog
// blocks and every warning can be counted.
class FrontPanelWindow : public ApplicationTest {
protected:
  static void SetUpTestSuite() {
    ApplicationTest::SetUpTestSuite();
    RegisterFrontPanelClasses();
  }
  void SetUp() override {
    SetMessageDlgHandler([this](const TMessageRequest& r) {
      messages << r.Text;
      return answer;
    });
  }
  void TearDown() override { SetMessageDlgHandler(nullptr); }

  // Adds a switch to the window's root design on the given zero-based page. Tests call
  // CheckeFrontplattenNummern afterwards so the tabs match.
  TSchalter& AddSwitch(const QString& caption, int page = 0) {
    auto* s = static_cast<TSchalter*>(window.RootDesign().AddElement("TSchalter"));
    s->SetCaption(caption);
    s->SetFrontplattenNR(page);
    return *s;
  }

  TFrontplatte window;
  QStringList messages;
  int answer = mrNo;
};

TEST_F(FrontPanelWindow, VersionTwoRecordGivesOnePageAndOldOptions) {
  TMemoryStream stream;
  TWriter writer(stream);
  // Four raw 16-bit values and a short string of at most 50 characters make up the version 2
  // record read below.
  for (int16_t v : {10, 20, 300, 200})
    writer.WriteRawInt16(v);
  writer.WriteShortString("Anlage", 50);
  stream.SetPosition(0);
  TReader reader(stream);
  TFrontPanelRecord record;
  record.Read(reader, 2);
  window.ApplyRecord(record);
  ASSERT_EQ(window.Tabs().count(), 1);
  // The default caption depends on the language in use.
  EXPECT_TRUE(window.Tabs().tabText(0) == "Frontplatte 1" || window.Tabs().tabText(0) == "Front panel 1");
  // A version 2 record carries neither of these options, and both come back switched on.
  EXPECT_TRUE(window.Options().cb_skalierbar);
  EXPECT_TRUE(window.Options().ShowHint);
  EXPECT_EQ(uint32_t(window.Record().Color), 0x8000000Fu);
  EXPECT_EQ(window.windowTitle(), "Anlage");
}

TEST_F(FrontPanelWindow, PagesActivateAndOnlyEmptyOnesGo) {
  TSchalter& s = AddSwitch("S1", 2);
  // The switch sits on page index 2, so three tabs are needed.
  window.CheckeFrontplattenNummern();
  ASSERT_EQ(window.Tabs().count(), 3);
  window.ActivatePage(0);
  window.show();
  // Page 0 is active, so the switch on page 2 stays hidden once the window shows.
  EXPECT_FALSE(s.isVisible());
  window.ActivatePage(2);
  EXPECT_EQ(window.Tabs().currentIndex(), 2);
  EXPECT_TRUE(s.isVisible());
  // A page number past the last tab leaves the current page as it is.
  window.ActivatePage(7); // beyond the pages: ignored, never a blank panel
  EXPECT_EQ(window.Tabs().currentIndex(), 2);

  // Page 2 holds the switch, so deletion is refused with exactly one message.
  EXPECT_FALSE(window.DeletePage());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0] == "Es können nur leere Frontplatten gelöscht werden!" ||
              messages[0] == "Only empty front panels can be deleted!");
  window.ActivatePage(1);
  // Page 1 is empty, so it can go.
  EXPECT_TRUE(window.DeletePage());
  EXPECT_EQ(window.Tabs().count(), 2);
  EXPECT_EQ(s.FrontplattenNR, 1) << "later pages move down";
}

TEST_F(FrontPanelWindow, SettingsFileRoundTripAndChecks) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.EST");
  {
    TIniFile stale(path);
    // A section for an element the design does not have, which saving must drop.
    stale.WriteString("MainModul.OLD", "Status", "1");
    stale.UpdateFile();
  }
  TSchalter& s1 = AddSwitch("S1");
  TSchalter& s2 = AddSwitch("S2");
  s1.SetEingeschaltet(true);
  // The project path sets the Project key to the upper-cased base name without extension:
  // /lab/motor.prj gives MOTOR.
  window.SaveSettings(path, "/lab/motor.prj");
  {
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Tessovar", "Project", ""), "MOTOR");
    EXPECT_FALSE(ini.SectionExists("MainModul.OLD")) << "stale sections are removed";
    EXPECT_TRUE(ini.ReadBool("MainModul.S1", "Status", false));
  }
  s1.SetEingeschaltet(false);
  s2.SetEingeschaltet(true);
  // The states are flipped before loading so the assertions can only pass if the file's values
  // were applied.
  EXPECT_TRUE(window.LoadSettings(path));
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(s1.Eingeschaltet());
  EXPECT_FALSE(s2.Eingeschaltet());

  // Another project's file: warned; No changes nothing.
  s2.SetCaption("S9");
  s1.SetEingeschaltet(false);
  // With S2 renamed, the file's elements no longer match the design. The warning is answered No,
  // LoadSettings still returns true, and S1 stays off.
  EXPECT_TRUE(window.LoadSettings(path));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_FALSE(s1.Eingeschaltet());

  const QString empty = dir.filePath("empty.EST");
  { TIniFile(empty).WriteString("Other", "x", "1"); }
  messages.clear();
  // A file holding only an unrelated section is rejected with one message.
  EXPECT_FALSE(window.LoadSettings(empty));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0] == "No valid setting found in this file!" ||
              messages[0] == "Diese Datei enthält keine gültigen Einstellungen!");
}

TEST_F(FrontPanelWindow, DefaultSettingsFileBesideTheProject) {
  // The folder part keeps its separators as written. Only the base name is upper-cased and given
  // the _Default.set suffix.
  EXPECT_EQ(DefaultSettingsFile("C:\\Lab\\motor.prj"), "C:\\Lab\\MOTOR_Default.set");
  EXPECT_EQ(DefaultSettingsFile("/lab/motor.prj"), "/lab/MOTOR_Default.set");
  QTemporaryDir dir;
  const QString project = dir.filePath("anlage.prj");
  TSchalter& s = AddSwitch("S1");
  s.SetEingeschaltet(true);
  window.SaveDefaultSettings(project);
  s.SetEingeschaltet(false);
  // Loads from the same file SaveDefaultSettings wrote beside the project.
  window.LoadDefaultSettings(project);
  EXPECT_TRUE(s.Eingeschaltet());
  EXPECT_TRUE(QFile::exists(dir.filePath("ANLAGE_Default.set")));
}

} // namespace

namespace {

TEST_F(FrontPanelWindow, PageActivationAtTheFallingEdgeOnly) {
  AddSwitch("S1", 2);
  window.CheckeFrontplattenNummern();
  window.ActivatePage(0);
  TBTFPActivate activate;
  EXPECT_EQ(activate.Inputs[0].Name, "|CLK");
  // PageNumber counts from 1, so page 3 is tab index 2.
  activate.PageNumber = 3;
  Extended level = LogicLow;
  activate.InputCells[0] = &level;
  // Reset takes the low level as the last one seen, so the first Calculate sees no edge.
  activate.Reset();
  activate.Calculate();
  EXPECT_EQ(window.Tabs().currentIndex(), 0) << "held low from the start";
  level = LogicHigh;
  activate.Calculate();
  EXPECT_EQ(window.Tabs().currentIndex(), 0) << "a rising edge does nothing";
  level = LogicLow;
  activate.Calculate();
  // High to low is the edge that switches pages.
  EXPECT_EQ(window.Tabs().currentIndex(), 2);

  activate.PageNumber = 9; // beyond the pages: ignored
  level = LogicHigh;
  activate.Calculate();
  level = LogicLow;
  activate.Calculate();
  EXPECT_EQ(window.Tabs().currentIndex(), 2);

  TMemoryStream stream;
  TWriter writer(stream);
  activate.SaveToStream(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TBTFPActivate copy;
  // The record keeps even a page number that no tab can show.
  copy.LoadFromStream(reader, 3);
  EXPECT_EQ(copy.PageNumber, 9);
  EXPECT_TRUE(copy.GetInfoText().endsWith("# 9"));
}

} // namespace

namespace {

TEST_F(FrontPanelWindow, RenameThroughTheTitleDialog) {
  QString preset;
  SetShowModalHandler([&preset](QDialog& dialog) {
    // The dialog's edit is found by its object name, Titel.
    auto* edit = dialog.findChild<QLineEdit*>("Titel");
    preset = edit->text();
    edit->setText(QString(60, 'x')); // the edit takes 50
    return int(mrOk);
  });
  window.RenamePage();
  SetShowModalHandler(nullptr);
  EXPECT_TRUE(preset == "Frontplatte 1" || preset == "Front panel 1");
  // The 60 characters typed are cut to the edit's 50.
  EXPECT_EQ(window.Tabs().tabText(0), QString(50, 'x'));
  window.SetTitle(QString(70, 'T'));
  // SetTitle applies the same 50-character limit to the record.
  EXPECT_EQ(window.Record().Title, QString(50, 'T'));
}

} // namespace

namespace {

TEST_F(FrontPanelWindow, PropertiesDialogAppliesOnOkAndKeepsItselfReachable) {
  window.SetRunMode(true);
  SetShowModalHandler([](QDialog& dialog) {
    auto* d = static_cast<TFplDlg*>(&dialog);
    EXPECT_FALSE(d->cb_Setup->isEnabled()) << "can't be cleared in the run look";
    d->cb_Print->setChecked(false);
    d->HelpFileEdit->setText("anleitung.pdf");
    // setText does not emit textEdited in Qt, so the signal is raised by hand to act like typing.
    d->HelpFileEdit->textEdited("anleitung.pdf");
    return int(mrCancel);
  });
  window.SetupBtnClick();
  // The cancelled dialog leaves the options as they were.
  EXPECT_TRUE(window.Options().cb_Print);
  SetShowModalHandler([](QDialog& dialog) {
    auto* d = static_cast<TFplDlg*>(&dialog);
    d->cb_Print->setChecked(false);
    d->HelpFileEdit->textEdited("anleitung.pdf");
    d->HelpFileEdit->setText("anleitung.pdf");
    // The box is ticked by the textEdited signal, before setText in this order.
    EXPECT_TRUE(d->cb_Help->isChecked()) << "typing a help document ticks its box";
    return int(mrOk);
  });
  window.SetupBtnClick();
  SetShowModalHandler(nullptr);
  EXPECT_FALSE(window.Options().cb_Print);
  EXPECT_TRUE(window.Options().cb_Help);
  // OK applies every change at once: print off, help on, and the help file name.
  EXPECT_EQ(window.Record().HelpFile, "anleitung.pdf");
  window.SetRunMode(false);
}

TEST_F(FrontPanelWindow, CloseStopsTheRunOrEndsACompiledProgram) {
  struct Case {
    bool runtime, runLook;
    int stops, closes;
    bool staysOpen;
  };
  // The first case is the editor in the edit look, which closes with no callbacks. The second is
  // the editor in the run look, which calls OnStop once and stays open. The third is a compiled
  // program in the run look, which calls OnClose once and stays open.
  const Case cases[] = {{false, false, 0, 0, false}, {false, true, 1, 0, true}, {true, true, 0, 1, true}};
  for (const Case& c : cases) {
    int stops = 0, closes = 0;
    window.OnStop = [&] { ++stops; };
    window.OnClose = [&] { ++closes; };
    RuntimeMode = c.runtime;
    window.SetRunMode(c.runLook);
    window.show();
    window.close();
    // RuntimeMode is global, so it is reset right after close to keep it out of the next case and
    // test.
    RuntimeMode = false;
    EXPECT_EQ(stops, c.stops) << c.runtime << c.runLook;
    EXPECT_EQ(closes, c.closes) << c.runtime << c.runLook;
    EXPECT_EQ(window.isVisible(), c.staysOpen) << c.runtime << c.runLook;
  }
}

TEST_F(FrontPanelWindow, HelpOpensOnlyDocumentsAndPrefersTheProgramFolder) {
  QTemporaryDir dir, programDir;
  // The files cover documents with upper- and lower-case extensions, a script, an executable, and
  // an HTML page that also exists in the program folder.
  for (const char* name : {"guide.pdf", "readme.TXT", "tool.sh", "tool.exe", "page.html"}) {
    QFile file(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QFile local(programDir.filePath("page.html"));
  ASSERT_TRUE(local.open(QIODevice::WriteOnly));
  QList<QUrl> opened;
  const TOpenUrlFn previous = SetOpenUrlHandler([&](const QUrl& url) {
    opened << url;
    return true;
  });
  const QString oldProgramDir = ProgramDir;
  // ProgramDir is global. It is set with a trailing slash and put back at the end.
  ProgramDir = programDir.path() + QLatin1Char('/');
  // Refused names expect nothing opened. page.html resolves to the program folder's copy, not the
  // one named.
  const std::pair<QString, QString> cases[] = {{dir.filePath("guide.pdf"), dir.filePath("guide.pdf")},
                                               {dir.filePath("readme.TXT"), dir.filePath("readme.TXT")},
                                               {dir.filePath("tool.sh"), {}},
                                               {dir.filePath("tool.exe"), {}},
                                               {dir.filePath("missing.pdf"), {}},
                                               {{}, {}},
                                               {dir.filePath("page.html"), programDir.filePath("page.html")}};
  for (const auto& [file, expected] : cases) {
    opened.clear();
    // Returns true exactly when a URL was handed to the opener.
    EXPECT_EQ(OpenHelpDocument(file), !expected.isEmpty()) << file.toStdString();
    EXPECT_EQ(opened, expected.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl::fromLocalFile(expected)})
        << file.toStdString();
  }
  // The button says so when the project names no document.
  TFrontPanelRecord record = window.Record();
  record.cb_Help = true;
  record.HelpFile = dir.filePath("tool.sh");
  // Help is switched on, but the file named is a script the opener refuses.
  window.ApplyRecord(record);
  window.SetRunMode(true);
  opened.clear();
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // F1 in the run look asks for help. Nothing opens, and one message explains why.
  QApplication::sendEvent(&window, &f1);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(messages.size(), 1);
  ProgramDir = oldProgramDir;
  SetOpenUrlHandler(previous);
}

TEST_F(FrontPanelWindow, ToolBarsFollowTheLookAndTheOptions) {
  const auto tool = [this](const char* name) { return window.findChild<QAction*>(QLatin1String(name)); };
  const auto bar = [this](const char* name) { return window.findChild<QWidget*>(QLatin1String(name)); };
  // In the edit look, the status bar and ToolBar2 show and ToolBar1 is hidden. The run look swaps
  // them.
  EXPECT_FALSE(bar("Statusbar")->isHidden());
  EXPECT_FALSE(bar("ToolBar2")->isHidden());
  EXPECT_TRUE(bar("ToolBar1")->isHidden());

  TFrontPanelRecord record = window.Record();
  record.cb_Help = false;
  record.cb_HintBtn = true;
  record.ShowHint = true;
  // Help off and the hints button on decide which run-look tools appear below.
  window.ApplyRecord(record);
  const int editHeight = window.height();
  window.SetRunMode(true);
  EXPECT_TRUE(bar("Statusbar")->isHidden());
  EXPECT_TRUE(bar("ToolBar2")->isHidden());
  EXPECT_FALSE(bar("ToolBar1")->isHidden());
  EXPECT_FALSE(tool("HelpBtn")->isVisible());
  EXPECT_TRUE(tool("SaveBtn")->isVisible());
  // The window shrinks by the bars the run look hides.
  EXPECT_LT(window.height(), editHeight) << "the panel takes the space of the status bar";
  EXPECT_EQ(window.Record().Height, editHeight) << "the record keeps the edit-look height";

  // F8 clicks the hints button.
  QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
  // F8 turns hints off through the hints button, unchecking it.
  QApplication::sendEvent(&window, &f8);
  EXPECT_FALSE(window.Options().ShowHint);
  EXPECT_FALSE(tool("HintBtn")->isChecked());

  // Writing the placement twice in a compiled program neither grows the window nor the height.
  QTemporaryDir dir;
  // RuntimeMode makes WritePlacement behave as in a compiled program.
  RuntimeMode = true;
  for (int i = 0; i < 2; ++i) {
    TIniFile ini(dir.filePath("place.ini"));
    window.WritePlacement(ini);
    // Each write stores the edit-look height, though the window itself is shorter in the run look.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Tessovar"), QStringLiteral("Height"), 0), editHeight);
  }
  RuntimeMode = false;
  EXPECT_LT(window.height(), editHeight);
  window.SetRunMode(false);
  // Leaving the run look restores the edit-look height.
  EXPECT_EQ(window.height(), editHeight);
}

TEST_F(FrontPanelWindow, StatusBarSetsTheGridAndMovesTheSelection) {
  const auto tool = [this](const char* name) { return window.findChild<QAction*>(QLatin1String(name)); };
  TDesign& design = window.RootDesign();
  window.resize(600, 500);
  window.show();
  // SB_R16 sets the grid to 16. SB_Raster toggles to a grid of 1 and back to the previous 16, and
  // the size buttons are disabled while it is off.
  tool("SB_R16")->trigger();
  EXPECT_EQ(design.Grid, 16);
  tool("SB_Raster")->trigger();
  EXPECT_EQ(design.Grid, 1);
  EXPECT_FALSE(tool("SB_R8")->isEnabled());
  tool("SB_Raster")->trigger();
  EXPECT_EQ(design.Grid, 16);

  TSchalter& s = AddSwitch("S1");
  s.move(40, 40);
  design.SelectElement(design.IndexOfElement(&s));
  tool("SB_Right")->trigger();
  tool("SB_Down")->trigger();
  // With the grid at 16, each arrow moves the selection one step: 40+16 = 56 on both axes.
  EXPECT_EQ(s.pos(), QPoint(56, 56));
}

TEST_F(FrontPanelWindow, PrintsAndCopiesThePicture) {
  AddSwitch("S1");
  window.resize(300, 200);
  window.show();
  window.SetRunMode(true);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("panel.pdf");
  bool ready = false;
  // The set-up callback steers the printer into a PDF file, and its return value decides whether
  // printing goes on.
  window.OnPrinterSetup = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return ready;
  };
  const auto press = [this](int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
  };
  // F5 prints and F4 copies the picture to the clipboard.
  press(Qt::Key_F5);
  EXPECT_FALSE(QFile::exists(pdf)) << "cancelled set-up prints nothing";
  ready = true;
  press(Qt::Key_F5);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(4).startsWith("%PDF"));

  QGuiApplication::clipboard()->clear();
  press(Qt::Key_F4);
  const QImage copied = QGuiApplication::clipboard()->image();
  // The copied picture has the window's size in device pixels.
  EXPECT_EQ(copied.size(), window.size() * window.devicePixelRatio());
}

TEST_F(FrontPanelWindow, EditLookHoverShowsHintAndCaptionAboveTheCursor) {
  window.resize(400, 300);
  window.show();
  TSchalter& s = AddSwitch("S1");
  s.Hint = "Schalter";
  s.move(50, 60);
  window.RootDesign().ShowHoverHint(s.geometry().center());
  ASSERT_TRUE(window.HintBox().isVisible());
  // The hover line joins the element's hint and its caption.
  EXPECT_EQ(window.HintBox().Lines(), QStringList{"Schalter S1"});
  window.RootDesign().ShowHoverHint({5, 5});
  EXPECT_FALSE(window.HintBox().isVisible()) << "nothing under the cursor hides it";
  // \r splits the text into lines, and empty text hides the box.
  window.ShowHintBox("Zeile 1\rZeile 2");
  EXPECT_EQ(window.HintBox().Lines(), (QStringList{"Zeile 1", "Zeile 2"}));
  window.ShowHintBox({});
  EXPECT_FALSE(window.HintBox().isVisible());
}

TEST_F(FrontPanelWindow, EditLookHintGoesWhenAnElementIsDragged) {
  window.resize(400, 300);
  window.show();
  TSchalter& s = AddSwitch("S1");
  s.Hint = "Schalter";
  s.move(50, 60); // its frame on the grid
  TDesign& design = window.RootDesign();
  auto mouse = [](QWidget* w, QEvent::Type type, QPoint at) {
    // The left button counts as held for press and move, and as released on the release event.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, held, {});
    QApplication::sendEvent(w, &event);
  };
  // First by the element (the press selects it), then by the frame it then has.
  for (const bool framed : {false, true}) {
    SCOPED_TRACE(framed);
    const int left = s.x();
    design.ShowHoverHint(s.geometry().center());
    ASSERT_TRUE(window.HintBox().isVisible());
    // After the first pass the switch is selected, and Sizers().at(0) is the frame it carries.
    QWidget* target = framed ? static_cast<QWidget*>(design.Sizers().at(0)) : &design;
    // The switch's centre is mapped into the coordinates of whichever widget gets the events.
    const QPoint at = target->mapFrom(&design, s.geometry().center());
    mouse(target, QEvent::MouseButtonPress, at);
    mouse(target, QEvent::MouseMove, at + QPoint(40, 0));
    mouse(target, QEvent::MouseButtonRelease, at + QPoint(40, 0));
    // The drag moves the switch by the full 40 pixels, and the hint box closes.
    EXPECT_EQ(s.x(), left + 40);
    EXPECT_FALSE(window.HintBox().isVisible());
  }
}

TEST_F(FrontPanelWindow, RunLookShowsElementHintsWhileHintsAreOn) {
  TSchalter& s = AddSwitch("S1");
  s.Hint = "Pumpe";
  window.SetRunMode(true);
  // In the run look, the tooltip mirrors the element's hint while hints are on.
  EXPECT_EQ(s.toolTip(), "Pumpe");
  window.findChild<QAction*>("HintBtn")->trigger(); // off
  EXPECT_TRUE(s.toolTip().isEmpty());
  window.findChild<QAction*>("HintBtn")->trigger();
  window.SetRunMode(false);
  EXPECT_TRUE(s.toolTip().isEmpty()) << "the edit look has its own hover hint";
}

TEST_F(FrontPanelWindow, OldRecordsGetRoomForTheBarsTheyLacked) {
  std::map<int, int> heights;
  for (const int version : {1, 2, 3}) {
    TFrontPanelRecord record;
    record.Height = 200;
    // ApplyRecord is told the record's version. Older versions get extra height for the bars they
    // lacked, and version 3 keeps its 200.
    window.ApplyRecord(record, version);
    heights[version] = window.height();
  }
  EXPECT_EQ(heights[3], 200);
  EXPECT_GT(heights[2], heights[3]) << "the tool panel";
  EXPECT_GT(heights[1], heights[2]) << "and the status bar";
}

TEST_F(FrontPanelWindow, GridShowsWhileItsButtonIsHeld) {
  window.resize(300, 250);
  window.show();
  auto* button = window.findChild<QToolButton*>("SB_ZeichneRaster");
  ASSERT_NE(button, nullptr);
  TDesign& design = window.RootDesign();
  auto blackAt = [&](QPoint p) { return design.grab().toImage().pixelColor(p) == QColor(Qt::black); };
  // A point on a grid line two grid steps in, which is plain background while the grid is not
  // drawn.
  const QPoint onLine(6 + 2 * design.Grid, 20);
  EXPECT_FALSE(blackAt(onLine));
  // The button's signals are emitted directly, not clicked.
  button->pressed();
  EXPECT_TRUE(blackAt(onLine));
  button->released();
  EXPECT_FALSE(blackAt(onLine));
}

TEST_F(FrontPanelWindow, IconKeepsItsFileOnlyWhileTheFileExists) {
  QTemporaryDir dir;
  const QString icon = dir.filePath("panel.ico");
  // PNG content saved under a .ico name is enough for LoadIcon to keep the file.
  QImage(16, 16, QImage::Format_ARGB32).save(icon, "PNG");
  window.LoadIcon(icon);
  EXPECT_EQ(window.Record().IconFile, icon);
  // A file that is gone clears the stored icon name.
  window.LoadIcon(dir.filePath("missing.ico"));
  EXPECT_TRUE(window.Record().IconFile.isEmpty());
}

TEST_F(FrontPanelWindow, SavingAndLoadingSettingsKeepsTheWindowSize) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.EST");
  TFrontPanelRecord record = window.Record();
  record.cb_skalierbar = true;
  record.Height = 300;
  window.ApplyRecord(record);
  window.show();
  // Both in the editor and in a compiled program, three save-and-load cycles in the run look must
  // leave the size untouched.
  for (const bool runtime : {false, true}) {
    RuntimeMode = runtime;
    window.SetRunMode(true);
    const QSize size = window.size();
    for (int i = 0; i < 3; ++i) {
      window.SaveSettings(path, "/lab/motor.prj");
      window.LoadSettings(path);
    }
    EXPECT_EQ(window.size(), size) << "compiled program " << runtime;
    RuntimeMode = false;
    window.SetRunMode(false);
  }
  EXPECT_TRUE(messages.isEmpty());
  // Bounds from a damaged file stay within what a screen can show.
  {
    TIniFile ini(path);
    for (const char* key : {"Left", "Top", "Width", "Height"})
      ini.WriteInteger("Tessovar", QLatin1String(key), std::string(key) == "Top" ? INT32_MIN : INT32_MAX);
    ini.UpdateFile();
  }
  window.LoadSettings(path);
  // LoadSettings clamps the bounds to MaxPanelCoordinate.
  EXPECT_LE(window.x(), MaxPanelCoordinate);
  EXPECT_LE(window.width(), MaxPanelCoordinate);
}

TEST_F(FrontPanelWindow, ACompiledProgramNeverLeavesTheRunLook) {
  TSchalter& s = AddSwitch("S1");
  RuntimeMode = true;
  // Even with this handler, Escape leaves a compiled program in the run look.
  window.OnStop = [this] { window.SetRunMode(false); }; // as the main window stops a run
  window.SetRunMode(true);
  window.show();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&window, &esc);
  EXPECT_TRUE(window.RunLook());
  EXPECT_FALSE(window.RootDesign().IsEditing());
  EXPECT_TRUE(window.findChild<QWidget*>("Statusbar")->isHidden()) << "no grid or align tools";
  EXPECT_TRUE(s.isEnabled());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(s.geometry().center()),
                    window.RootDesign().mapToGlobal(QPointF(s.geometry().center())), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window.RootDesign(), &press);
  // Pressing on the switch gives it no sizing frame, so nothing is being designed.
  EXPECT_TRUE(window.RootDesign().Sizers().empty()) << "no element takes handles";
  RuntimeMode = false;
  window.SetRunMode(false);
  EXPECT_TRUE(window.RootDesign().IsEditing());
}

TEST_F(FrontPanelWindow, BorderButtonsFollowTheLookAndTheOptions) {
  struct Case {
    bool run, toolTitle, sizeable;
    bool minMax; // minimise and maximise buttons
    bool fixed;
  };
  // In the run look the size is fixed unless the panel is sizeable. A tool-style title drops
  // minimise and maximise in either look. The edit look is never fixed.
  const Case cases[] = {{true, false, false, false, true},
                        {true, false, true, true, false},
                        {true, true, false, false, true},
                        {false, false, false, true, false},
                        {false, true, false, false, false}};
  for (const Case& c : cases) {
    TFrontPanelRecord record = window.Record();
    record.cb_ToolTitel = c.toolTitle;
    record.cb_skalierbar = c.sizeable;
    window.ApplyRecord(record);
    window.SetRunMode(c.run);
    const Qt::WindowFlags flags = window.windowFlags();
    const bool minMax =
        flags.testFlag(Qt::WindowMinimizeButtonHint) && flags.testFlag(Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(minMax, c.minMax) << c.run << c.toolTitle << c.sizeable;
    EXPECT_EQ(window.minimumSize() == window.maximumSize(), c.fixed) << c.run << c.toolTitle << c.sizeable;
    window.SetRunMode(false);
  }
}

TEST_F(FrontPanelWindow, PagesAreDesignedInTheEditLookOnly) {
  window.resize(400, 300);
  window.show();
  window.AddPage();
  for (const bool run : {true, false}) {
    window.SetRunMode(run);
    bool menu = false;
    // The zero timer runs once the event loop turns, inside the menu's own loop or in
    // processEvents, and closes any popup so the test cannot hang.
    QTimer::singleShot(0, [&menu] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        menu = true;
        popup->close();
      }
    });
    // The signal is emitted directly, as a right-click on the tabs would emit it.
    emit window.Tabs().customContextMenuRequested(QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(menu, !run) << "run look " << run;
  }
}

TEST_F(FrontPanelWindow, PagesStopAtWhatAProjectMayHold) {
  // Filling up to the limit raises no message.
  while (window.Tabs().count() < MaxFrontPanelPages)
    window.AddPage();
  EXPECT_TRUE(messages.isEmpty());
  // One page past the limit is refused with exactly one message.
  window.AddPage();
  EXPECT_EQ(window.Tabs().count(), MaxFrontPanelPages);
  ASSERT_EQ(messages.size(), 1);
  // Written and read back, the record keeps them all.
  TMemoryStream stream;
  TWriter writer(stream);
  window.Record().Write(writer);
  stream.SetPosition(0);
  TReader reader(stream);
  TFrontPanelRecord record;
  // Read back as version 3, every page caption comes back.
  record.Read(reader, 3);
  EXPECT_EQ(record.TabCaptions.size(), MaxFrontPanelPages);
}

// Pages up to a far one cost a few layouts of their tabs, not a layout per tab added.
TEST_F(FrontPanelWindow, AFarPageCostsFewLayoutsOfTheTabs) {
  // TTabMeasures counts tab measurements in its measured field, which is reset before each step.
  TTabMeasures style;
  window.Tabs().setStyle(&style);
  window.show();
  AddSwitch("S1", MaxFrontPanelPages - 1);
  TFrontPanelRecord record = window.Record();
  struct Step {
    const char* what;
    std::function<void()> run;
    int pages;
  };
  // The copied record was taken while there was one page, so applying it shrinks the tabs back to
  // one. The element then makes them grow again.
  const Step steps[] = {
      {"element on the last page", [&] { window.CheckeFrontplattenNummern(); }, MaxFrontPanelPages},
      {"record of one page", [&] { window.ApplyRecord(record); }, 1},
      {"and the element again", [&] { window.CheckeFrontplattenNummern(); }, MaxFrontPanelPages},
      {"record of all pages", [&] { window.ApplyRecord(window.Record()); }, MaxFrontPanelPages}};
  for (const Step& step : steps) {
    style.measured = 0;
    step.run();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Tabs().count(), step.pages) << step.what;
    // A layout measures each tab twice, so this bound allows fewer than ten full layouts per step.
    EXPECT_LT(style.measured, 20 * MaxFrontPanelPages) << step.what; // a layout measures each tab twice
  }
  // The last tab's default caption ends with its page number, and that page is the current one.
  EXPECT_EQ(window.Tabs().tabText(MaxFrontPanelPages - 1).right(5), " 1000");
  EXPECT_EQ(window.Tabs().currentIndex(), MaxFrontPanelPages - 1);
  window.Tabs().setStyle(nullptr);
}

TEST_F(FrontPanelWindow, TheRecordKeepsItsHeightInEitherLook) {
  for (const bool run : {false, true}) {
    window.SetRunMode(run);
    // The record keeps 300 in both looks, though the run look changes the window's own height.
    TFrontPanelRecord record = window.Record();
    record.Height = 300;
    window.ApplyRecord(record);
    EXPECT_EQ(window.Record().Height, 300) << "run look " << run;
    window.SetRunMode(false);
  }
}

// Files keep the outer window's Left/Top: the title bar lands there, whether the
// position comes before the window is first shown, while it shows or while it is
// hidden again, and the window writes the position back as it came.
TEST_F(FrontPanelWindow, AStoredPositionPlacesTheFrameAndIsWrittenBackAsItCame) {
  QTemporaryDir dir;
  TFrontPanelRecord stored = window.Record();
  stored.Left = 10;
  stored.Top = 10;
  stored.Width = 400;
  stored.Height = 300;
  // Whole records are compared as their serialized bytes, so any changed field shows.
  const auto bytes = [](const TFrontPanelRecord& record) {
    TMemoryStream stream;
    TWriter writer(stream);
    record.Write(writer);
    return stream.Data();
  };
  // Left and Top are read back from WritePlacement with -1 as the default, so a missing key fails
  // the check.
  const auto placement = [&](TFrontplatte& w) {
    TIniFile ini(dir.filePath("place.ini"));
    w.WritePlacement(ini);
    return QPoint(ini.ReadInteger("Tessovar", "Left", -1), ini.ReadInteger("Tessovar", "Top", -1));
  };
  // The settings file carries the same bounds as the stored record.
  const auto fromSettings = [&](TFrontplatte& w) {
    {
      TIniFile ini(dir.filePath("stored.EST"));
      ini.WriteString("Tessovar", "Project", "MOTOR");
      for (const auto& [key, value] : {std::pair{"Left", 10}, {"Top", 10}, {"Width", 400}, {"Height", 300}})
        ini.WriteInteger("Tessovar", QLatin1String(key), value);
      ini.UpdateFile();
    }
    ASSERT_TRUE(w.LoadSettings(dir.filePath("stored.EST")));
  };
  const auto show = [](TFrontplatte& w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  };
  struct Case {
    const char* when;
    bool shownBefore, hiddenAgain;
  };
  // Three moments times two sources, each with a fresh window.
  for (const Case c : {Case{"before the first show", false, false}, Case{"while shown", true, false},
                       Case{"while hidden again", true, true}}) {
    for (const bool settingsFile : {false, true}) {
      SCOPED_TRACE(std::string(c.when) + (settingsFile ? ", from a settings file" : ", from the record"));
      TFrontplatte w;
      // Moved elsewhere first, so only the stored position can put the frame at 10,10.
      w.move(200, 150);
      if (c.shownBefore) show(w);
      if (c.hiddenAgain) w.hide();
      if (settingsFile)
        fromSettings(w);
      else
        w.ApplyRecord(stored);
      EXPECT_EQ(bytes(w.Record()), bytes(stored));
      EXPECT_EQ(placement(w), QPoint(10, 10));
      show(w);
      // Without a frame, client and frame positions would coincide and the check below would prove
      // nothing.
      ASSERT_NE(w.geometry().topLeft(), w.frameGeometry().topLeft()) << "the platform frames its windows";
      EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(10, 10));
      EXPECT_EQ(w.size(), QSize(400, 300));
      EXPECT_EQ(bytes(w.Record()), bytes(stored));
      EXPECT_EQ(placement(w), QPoint(10, 10));
    }
  }
  EXPECT_TRUE(messages.isEmpty());

  // Kept within reach: a position off every screen comes onto the primary one.
  stored.Left = -3000;
  stored.Top = -2000;
  window.ApplyRecord(stored);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // An off-screen position is moved so the whole frame lies in the primary screen's available
  // area.
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(window.frameGeometry()));
}

// A maximised panel of a fixed size in the run look stays maximised through a run,
// its record stays as it came, and restored it goes to the record's place.
TEST_F(FrontPanelWindow, AMaximisedPanelKeepsItsRecordThroughTheRunLook) {
  TFrontPanelRecord stored = window.Record();
  stored.Left = 30;
  stored.Top = 40;
  stored.Width = 300;
  stored.Height = 250;
  stored.cb_skalierbar = false; // the run look gives the window a fixed border
  const auto bytes = [](const TFrontPanelRecord& record) {
    TMemoryStream stream;
    TWriter writer(stream);
    record.Write(writer);
    return stream.Data();
  };
  window.ApplyRecord(stored);
  // Maximised before the run look is entered.
  window.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const bool run : {true, false}) {
    window.SetRunMode(run);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.isMaximized()) << run;
    EXPECT_EQ(bytes(window.Record()), bytes(stored)) << run;
  }
  window.setWindowState(Qt::WindowNoState);
  // Restoring completes on the platform's side, so the test waits until the widget and its native
  // window agree on geometry.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.geometry() == window.windowHandle()->geometry(); }));
  // Once restored, the frame goes to the record's Left and Top with the record's size.
  EXPECT_EQ(QRect(window.frameGeometry().topLeft(), window.size()), QRect(30, 40, 300, 250));
}

} // namespace

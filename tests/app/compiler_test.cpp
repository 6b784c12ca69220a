// The project compiler: names it refuses, the folder it proposes, the copies and
// their log, and a compiled program that starts into its run and ends itself.
#include "app/compiler.h"

#include "app/dialogs_compiler.h"
#include "app/mainwindow.h"
#include "app/registration.h"
#include "components/bt_files.h"
#include "components/bt_gates.h"
#include "components/bt_memory.h"
#include "components/bt_sound.h"
#include "components/bt_sources.h"
#include "controls/windowplace.h"
#include "core/circuit_fixture.h"
#include "core/globals.h"
#include "core/makro.h"
#include "core/platine.h"
#include "file_bytes.h"
#include "frontpanel/design.h"
#include "frontpanel/fp_decorations.h"
#include "frontpanel/frontplatte.h"
#include "hardware/bt_hardware.h"
#include "hardware/hardwaredlg.h"
#include "instruments/bt_sampler.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Parent folders are made first, so a test can write straight into nested paths such as
// "a/table.txt"; a failed open fails the test and returns from the helper before anything is
// written.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A non-empty return is the refusal text: refused are empty and dot names, names with either
// slash, a leading "..", and names of files the compiled folder already holds, also when they
// differ only by case or carry ".EXE".
TEST(Compiler, RefusesProgramNamesThatAreNoPlainNewFile) {
  EnsureApplication();
  for (const char* bad : {"", ".", "..", "a/b", "..x", "a\\b", "tessovar30", "Tessovar30.EXE", "comp.mod",
                          "hardware.ini", "Kestra.ini"})
    EXPECT_FALSE(RefuseProgramName(QString::fromLatin1(bad)).isEmpty()) << bad;
  // A dot inside the name, as in "a.b", and a space are accepted; only the leading ".." form above
  // is refused.
  for (const char* good : {"motor", "Motor 2", "a.b"})
    EXPECT_TRUE(RefuseProgramName(QString::fromLatin1(good)).isEmpty()) << good;
}

// The folder is "compilation_" plus the lower-cased base name of the project, inside the project's
// folder, and the program takes that base name; without a project the folder goes under the third
// argument and the program is named "compilation".
TEST(Compiler, ProposesALowerCaseFolderBesideTheProject) {
  const TCompileTarget motor = ProposeCompileTarget(QStringLiteral("/home/Lab/Proj/Motor.prj"),
                                                    QStringLiteral("/home/Lab/Proj/"), "/p/");
  // Only the appended part is lower-cased, so "/home/Lab/Proj/" stays as given.
  EXPECT_EQ(motor.Folder, QStringLiteral("/home/Lab/Proj/compilation_motor/")) << "the path keeps its case";
  EXPECT_EQ(motor.Program, QStringLiteral("motor"));
  const TCompileTarget none = ProposeCompileTarget({}, {}, QStringLiteral("/opt/kestra/"));
  EXPECT_EQ(none.Folder, QStringLiteral("/opt/kestra/compilation_/"));
  EXPECT_EQ(none.Program, QStringLiteral("compilation"));
}

class CopierTest : public ::testing::Test {
protected:
  void SetUp() override { EnsureApplication(); }
  // The first callback starts a log line and the second appends to the last one, so each copy ends
  // as one entry such as "<target>table.txt ... OK"; the append assumes a line was started first.
  TCompileCopier Copier() {
    return TCompileCopier(Target(), {[this](const QString& line) { lines << line; },
                                     [this](const QString& text) { lines.last() += text; }});
  }
  // The target ends in a slash, so the tests build file paths in it by plain concatenation.
  QString Target() const { return dir.filePath(QStringLiteral("target/")); }
  QString Path(const QString& name) const { return dir.filePath(name); }

  const GlobalsScope globals;
  QTemporaryDir dir;
  QStringList lines;
};

TEST_F(CopierTest, CopiesRegularFilesAndRefusesToReplaceWhatIsTaken) {
  QDir().mkpath(Target());
  WriteFile(Path("a/table.txt"), "first");
  WriteFile(Path("b/table.txt"), "second");
  WriteFile(Path("a/comp.mod"), "not the project");
  WriteFile(Target() + "comp.mod", "the project");
  WriteFile(Target() + "own.dat", "already here");
  ASSERT_TRUE(QDir().mkpath(Path("a/folder.dat")));
  TCompileCopier copier = Copier();
  // Reserving comp.mod keeps any component file of that name, in any case, from replacing the
  // project file already written into the target.
  copier.Reserve(QStringLiteral("comp.mod"));

  EXPECT_TRUE(copier.CopyIntoFolder(Path("a/table.txt")));
  EXPECT_TRUE(copier.CopyIntoFolder(Path("a/table.txt"))) << "the same file twice is no clash";
  EXPECT_FALSE(copier.CopyIntoFolder(Path("b/table.txt"))) << "another file of the same name";
  EXPECT_FALSE(copier.CopyIntoFolder(Path("a/COMP.MOD"))) << "names compare without case";
  EXPECT_FALSE(copier.CopyIntoFolder(Path("a/comp.mod")));
  EXPECT_FALSE(copier.CopyIntoFolder(Path("a/missing.wav")));
  EXPECT_FALSE(copier.CopyIntoFolder(Path("a/folder.dat")));
  // A source that already lies in the target counts as copied, and its contents stay as they were.
  EXPECT_TRUE(copier.CopyIntoFolder(Target() + "own.dat")) << "a file copied onto itself";

  EXPECT_EQ(FileBytes(Target() + "table.txt"), QByteArray("first"));
  EXPECT_EQ(FileBytes(Target() + "comp.mod"), QByteArray("the project"));
  EXPECT_EQ(FileBytes(Target() + "own.dat"), QByteArray("already here"));
  // Each call logs exactly one line, whether it succeeds or fails.
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], Target() + "table.txt ... OK");
  for (int i : {2, 3, 4, 5, 6})
    EXPECT_TRUE(lines[i].contains(QLatin1String(" ... *** FEHLER *** ("))) << lines[i].toStdString();
  EXPECT_EQ(lines[7], Target() + "own.dat ... OK");
}

// A program file of a debug build, or a long recording, is larger than any file
// read whole: it is copied all the same, with its permissions.
TEST_F(CopierTest, CopiesAFileLargerThanAWholeFileRead) {
  QDir().mkpath(Target());
  QFile big(Path("program"));
  // One byte above MaxFileSize means the copy cannot go through a whole-file read and still
  // succeed.
  ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(MaxFileSize + 1)); // sparse: takes no disk
  big.close();
  // The owner's execute bit is set so the copy can be checked for carrying the permissions over.
  ASSERT_TRUE(big.setPermissions(big.permissions() | QFile::ExeOwner));
  EXPECT_TRUE(Copier().CopyIntoFolder(big.fileName())) << lines.join('|').toStdString();
  const QFileInfo copy(Target() + "program");
  EXPECT_EQ(copy.size(), MaxFileSize + 1);
  EXPECT_TRUE(copy.permissions().testFlag(QFile::ExeOwner));
}

// A sound on the root board, and a file reader and a ROM inside a macro, are all found; the
// expected log fixes the order root board first, then the macro, then the sampler.
TEST_F(CopierTest, CopiesTheFilesOfComponentsInMacrosToo) {
  RegisterStreamClasses();
  ProjectDir = Path("project/");
  WriteFile(Path("sounds/bell.wav"), "RIFF");
  WriteFile(Path("project/bytes.bin"), "bytes");
  WriteFile(Path("project/rom.txt"), "00");
  QDir().mkpath(Target());
  TPlatine board;
  auto& sound = Place<TBTSound>(board, 300, 300);
  sound.FileName = Path("sounds/bell.wav");
  TMakro& macro = PlaceMacro(board, 900, 300, 1);
  auto& reader = Place<TBTFileRead>(*macro.InnerBoard, 900, 300);
  // Only the base name of a path from another system is used, matched against ProjectDir, and the
  // case in which the copy is logged is the one found on disk.
  reader.FileName = QStringLiteral("C:\\elsewhere\\BYTES.BIN"); // found by its name in the project folder
  auto& rom = Place<TBTROM>(*macro.InnerBoard, 900, 900);
  rom.FileName = QStringLiteral("rom.txt");
  auto& unused = Place<TBTRAM>(board, 300, 900);
  // The RAM keeps AutoLoad unset while the ROM gets it, so only rom.txt is copied; ram.txt does
  // not even exist and never shows in the log.
  unused.FileName = QStringLiteral("ram.txt"); // not loaded from a file, so not copied
  rom.AutoLoad = true;
  WriteFile(Path("project/take.smp"), "frames");
  auto& sampler = Place<TBTSampler>(board, 300, 1500);
  sampler.FileName = QStringLiteral("D:\\rec\\take.smp");
  // A sampler's recording is copied only because SaveToFile is set, again found by its base name
  // in the project folder.
  sampler.SaveToFile = true;

  TCompileCopier copier = Copier();
  copier.CopyComponentFiles(board);
  EXPECT_EQ(lines, (QStringList{Target() + "bell.wav ... OK", Target() + "bytes.bin ... OK",
                                Target() + "rom.txt ... OK", Target() + "take.smp ... OK"}))
      << lines.join('|').toStdString();
  EXPECT_EQ(FileBytes(Target() + "bytes.bin"), QByteArray("bytes"));
}

// A logo on the panel and one inside a nested designer are both copied, the outer one logged
// first.
TEST_F(CopierTest, CopiesThePicturesOfThePanelAndOfNestedDesigners) {
  RegisterStreamClasses();
  QDir().mkpath(Target());
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QDir().mkpath(Path("pictures"));
  ASSERT_TRUE(picture.save(Path("pictures/logo.png")));
  ASSERT_TRUE(picture.save(Path("pictures/inner.png")));
  TDesign panel;
  auto* logo = static_cast<TLogo*>(panel.AddElement(QStringLiteral("TLogo")));
  ASSERT_TRUE(logo->LoadPicture(Path("pictures/logo.png"), Path("pictures/logo.png")));
  auto* macroPanel = static_cast<TDesign*>(panel.AddElement(QStringLiteral("TDesign")));
  auto* inner = static_cast<TLogo*>(macroPanel->AddElement(QStringLiteral("TLogo")));
  ASSERT_TRUE(inner->LoadPicture(Path("pictures/inner.png"), Path("pictures/inner.png")));
  TCompileCopier copier = Copier();
  copier.CopyFrontPanelFiles(panel);
  EXPECT_EQ(lines, (QStringList{Target() + "logo.png ... OK", Target() + "inner.png ... OK"}))
      << lines.join('|').toStdString();
}

// The runtime reads the sections under the names the compiler wrote them: a
// counter that starts at 1 on the root board and grows by one at each macro met.
TEST_F(CopierTest, HardwareSectionsAreNumberedByBoardLevel) {
  RegisterStreamClasses();
  TPlatine board;
  std::vector<TBTHardware*> devices;
  // Each device is placed 600 units below the one before, counting over all boards, so no two
  // share a position.
  auto add = [&](TPlatine& on) {
    devices.push_back(
        &Place<TBTHardware>(on, 300, 300 + 600 * int(devices.size()), QStringLiteral("TBTLPT")));
  };
  add(board);
  add(board);
  add(*PlaceMacro(board, 900, 300, 1).InnerBoard);
  add(*PlaceMacro(board, 900, 900, 1).InnerBoard);
  for (TBTHardware* hw : devices)
    hw->Device()->Address = 0x278;
  const QString file = Path("HARDWARE.INI");
  SaveHardwareIni(board, file);
  QStringList expected;
  // Traced: the two devices on the root board get ".1", the first macro ".2" and the second ".3":
  // sibling macros get different numbers, because the counter grows per macro met and not per
  // depth.
  for (const char* level : {".1", ".1", ".2", ".3"}) {
    const TBTHardware& hw = *devices[expected.size()];
    expected << hw.DesignatorPrefix + QString::number(hw.ComponentNumber) + QLatin1String(level);
  }
  EXPECT_EQ(TIniFile(file).ReadSections(), expected);
  {
    TIniFile ini(file);
    ini.WriteString(expected[3], QStringLiteral("Basisadresse"), QStringLiteral("3BC"));
    ini.UpdateFile();
  }
  LoadHardwareIni(board, file);
  // Only the fourth device's section was rewritten, so it alone reads 0x3BC while the third keeps
  // 0x278.
  EXPECT_EQ(devices[3]->Device()->Ports[1]->Address, 0x3BC) << "read back from its own section";
  EXPECT_EQ(devices[2]->Device()->Ports[1]->Address, 0x278);
}

class CompileCommandTest : public CopierTest {
protected:
  void SetUp() override {
    CopierTest::SetUp();
    RegisterStreamClasses();
    Language = 0;
    // Every message goes into `messages` and is answered with `answer`, which starts as mrNo.
    previousMessage_ = SetMessageDlgHandler([this](const TMessageRequest& r) {
      messages << r.Text;
      return answer;
    });
    // The dialog is answered by the test: it compiles when asked to.
    previousModal_ = SetShowModalHandler([this](QDialog& dialog) {
      if (compileOnShow) static_cast<TCompiler&>(dialog).CompileBtn->click();
      // Returning mrCancel closes the dialog either way; with compileOnShow false it stays
      // uncompiled, so a test can edit its fields and compile itself.
      return int(mrCancel);
    });
  }
  void TearDown() override {
    // The window is destroyed before the handlers are restored, so anything it shows while closing
    // still goes to the test's handlers.
    window.reset();
    SetMessageDlgHandler(previousMessage_);
    SetShowModalHandler(previousModal_);
    // A test that set BoardModified would otherwise leave unsaved changes flagged for the next
    // one.
    BoardModified = false;
  }
  // The editor as a program file in the temporary folder, a link to the one built.
  TForm1& Start() {
    const QString program = Path("tessovar30");
    QFile::link(QStringLiteral(KESTRA_EDITOR_PROGRAM), program);
    // ShowAndStart returns false when the start is refused, as the last test shows.
    window = std::make_unique<TForm1>(TStartOptions{program, {}, false});
    EXPECT_TRUE(window->ShowAndStart());
    return *window;
  }
  // An inverter fed back onto itself drives the stop component LOW in the second step.
  void SaveSelfStoppingProject(TForm1& form, const QString& fileName) {
    TPlatine& board = form.RootBoard();
    auto& inverter = Place<TBTInverter>(board, 300, 300);
    auto& stop = Place<TBTStop>(board, 800, 300);
    const TPoint out = Tip(inverter.Outputs[0]), in = Tip(inverter.Inputs[0]);
    // The three segments lead the inverter's output 200 units up, across and down into its own
    // input, closing the loop that toggles it.
    board.AddSegment(out, {out.x, out.y - 200});
    board.AddSegment({out.x, out.y - 200}, {in.x, in.y - 200});
    board.AddSegment({in.x, in.y - 200}, in);
    Wire(board, inverter.Outputs[0], stop.Inputs[0]);
    ASSERT_TRUE(form.SaveProject(fileName));
  }

  std::unique_ptr<TForm1> window;
  QStringList messages;
  int answer = mrNo;
  bool compileOnShow = true;

private:
  TMessageDlgFn previousMessage_;
  TShowModalFn previousModal_;
};

TEST_F(CompileCommandTest, CompilesIntoAProgramThatRunsItsProjectAndEndsItself) {
  TForm1& form = Start();
  SaveSelfStoppingProject(form, Path("Motor.prj"));
  // Set before compiling, to check that compiling a copy leaves the flag of unsaved changes alone.
  BoardModified = true;
  form.CompilierenClick();
  TCompiler& dialog = form.CompilerDialog();
  const QString folder = Path("compilation_motor/");
  EXPECT_EQ(dialog.CompilePath->text(), folder);
  EXPECT_EQ(dialog.FileEdit->text(), QStringLiteral("motor"));
  const QStringList log = dialog.Lines();
  ASSERT_GE(log.size(), 5);
  // The log opens with the created folder, then the program file copied under the chosen name, and
  // ends with a blank line and "Fertig.".
  EXPECT_EQ(log.first(), folder + " ... OK");
  EXPECT_EQ(log[1], folder + "motor ... OK") << log[1].toStdString();
  EXPECT_TRUE(log.contains(folder + "comp.mod ... OK"));
  EXPECT_TRUE(log.contains(folder + "HARDWARE.INI ... OK"));
  EXPECT_EQ(log.mid(log.size() - 2), (QStringList{QString(), QStringLiteral("Fertig.")}));
  // No message at all, since the folder did not exist before.
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(form.ProjectFileName(), Path("Motor.prj")) << "compiling keeps the project's own name";
  EXPECT_TRUE(BoardModified) << "and its unsaved changes";
  EXPECT_TRUE(QFileInfo(folder + "COMP_Default.set").isFile());

  // The settings the program rewrites at its end.
  WriteFile(folder + "HARDWARE.INI", "[Stale]\r\nKey=1\r\n");
  // An icon that is a FIFO would hold the start in open(): it is left alone.
  ASSERT_EQ(mkfifo(QFile::encodeName(folder + "ICON.ICO").constData(), 0600), 0);
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the compiled program run without a display, and turning off leak
  // detection keeps a sanitizer's leak report from changing its exit code.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  // Its start looks into the user's data folder for recordings left behind: this one.
  env.insert(QStringLiteral("XDG_DATA_HOME"), Path("data"));
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(folder);
  program.start(folder + "motor", {});
  // It is given two minutes and must end normally with code 0; the stale section gone afterwards
  // shows it rewrote HARDWARE.INI at its end.
  ASSERT_TRUE(program.waitForFinished(120000)) << "the stop component ends the compiled program";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_FALSE(FileBytes(folder + "HARDWARE.INI").contains("Stale"));
}

// The compiled program starts with its panel shown where the editor's panel
// would go back to, whatever state the editor's panel is in while compiling.
TEST_F(CompileCommandTest, TheCompiledSettingsShowThePanelAtItsNormalPlace) {
  // Traced: the panel is placed at (70, 80, 320, 210) and then minimised or maximised, yet the
  // settings record window state 0 and that frame.
  for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
    SCOPED_TRACE(state == Qt::WindowMinimized ? "minimised" : "maximised");
    TForm1& form = Start();
    SaveSelfStoppingProject(form, Path("Motor.prj"));
    TFrontplatte& panel = *TFrontplatte::Instance();
    PlaceByFrame(panel, QRect(70, 80, 320, 210));
    panel.show();
    panel.setWindowState(state);
    form.CompilierenClick();
    const TIniFile ini(Path("compilation_motor/COMP_Default.set"));
    EXPECT_EQ(ini.ReadInteger("Tessovar", "Window state", -1), 0);
    EXPECT_EQ(QRect(ini.ReadInteger("Tessovar", "Left", 0), ini.ReadInteger("Tessovar", "Top", 0),
                    ini.ReadInteger("Tessovar", "Width", 0), ini.ReadInteger("Tessovar", "Height", 0)),
              QRect(70, 80, 320, 210));
    // The window and the folder are removed between the two rounds, since an existing folder would
    // bring the answered-no prompt instead of a compile.
    window.reset();
    QDir(Path("compilation_motor")).removeRecursively();
  }
}

// With mrNo to the prompt about an existing folder there is one message, a single "NICHT ERSTELLT"
// log line, and the folder stays empty.
TEST_F(CompileCommandTest, AnExistingFolderAnsweredNoCompilesNothing) {
  TForm1& form = Start();
  SaveSelfStoppingProject(form, Path("Motor.prj"));
  const QString folder = Path("compilation_motor/");
  ASSERT_TRUE(QDir().mkpath(folder));
  answer = mrNo;
  form.CompilierenClick();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QLatin1String("Das Zielerzeichnis existiert schon.")));
  EXPECT_EQ(form.CompilerDialog().Lines(), QStringList{folder + " ... *** NICHT ERSTELLT ***"});
  EXPECT_TRUE(QDir(folder).isEmpty());
}

// The program name is edited to "../motor" after the dialog opened; it is refused with one message
// before the log starts or any folder is made.
TEST_F(CompileCommandTest, ABadProgramNameIsRefusedBeforeAnythingIsWritten) {
  TForm1& form = Start();
  SaveSelfStoppingProject(form, Path("Motor.prj"));
  compileOnShow = false;
  form.CompilierenClick();
  TCompiler& dialog = form.CompilerDialog();
  dialog.FileEdit->setText(QStringLiteral("../motor"));
  form.CompileBtnClick();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(dialog.Lines().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Path("compilation_motor")));
}

TEST_F(CompileCommandTest, ACompiledProgramWithoutItsProjectSaysSoAndDoesNotStart) {
  // Started under the name "motor" from a folder without comp.mod, the form refuses to start and
  // its one message names the missing file.
  window = std::make_unique<TForm1>(TStartOptions{Path("motor"), {}, false});
  EXPECT_FALSE(window->ShowAndStart());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QLatin1String("\"comp.mod\" fehlt"))) << messages[0].toStdString();
}

} // namespace

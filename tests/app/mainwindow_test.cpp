// The main window without a user: its mode by program name, the settings it
// writes, opening and saving projects, and macros read through its events.
#include "app/mainwindow.h"

#include "app/boardview.h"
#include "app/registration.h"
#include "components/bt_gates.h"
#include "core/circuit_fixture.h"
#include "core/globals.h"
#include "core/sprachen.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "mainwindow_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// A program folder of its own per test, and every dialog answered by the test.
class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    Language = 0;
    previousMessage_ = SetMessageDlgHandler([this](const TMessageRequest& r) {
      messages.push_back(r.Text);
      return answer;
    });
    previousFile_ = SetFileDlgHandler([this](const TFileDialogRequest&, bool) { return chosenFile; });
  }
  void TearDown() override {
    window.reset();
    SetMessageDlgHandler(previousMessage_);
    SetFileDlgHandler(previousFile_);
    BoardModified = false;
  }

  TForm1& Start(const QString& programName = QStringLiteral("tessovar30"), QStringList arguments = {}) {
    window = std::make_unique<TForm1>(TStartOptions{dir.filePath(programName), arguments, false});
    started = window->ShowAndStart();
    return *window;
  }
  QString Path(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  std::unique_ptr<TForm1> window;
  bool started = false;
  QStringList messages;
  int answer = mrNo;
  QString chosenFile;

private:
  TMessageDlgFn previousMessage_;
  TFileDlgFn previousFile_;
};

// Two inverters in a row inside macro B, which lies inside macro A.
void SaveNestedMacroProject(const QString& path) {
  RegisterStreamClasses();
  TPlatine root;
  auto& in = Place<TBTInverter>(root, 300, 300); // its open input reads HIGH: it drives LOW
  TMakro& a = PlaceMacro(root, 1000, 300, 2);
  auto& out = Place<TBTInverter>(root, 2000, 300);
  Wire(root, in.Outputs[0], a.Inputs[0]);
  Wire(root, a.Outputs[0], out.Inputs[0]);
  TPlatine& aInner = *a.InnerBoard;
  TMakro& b = PlaceMacro(aInner, 1000, 300, 2);
  Wire(aInner, aInner.FindMacroPin(1)->Inputs[0], b.Inputs[0]);
  Wire(aInner, b.Outputs[0], aInner.FindMacroPin(2)->Inputs[0]);
  TPlatine& bInner = *b.InnerBoard;
  auto& n1 = Place<TBTInverter>(bInner, 1000, 300);
  auto& n2 = Place<TBTInverter>(bInner, 1600, 300);
  Wire(bInner, bInner.FindMacroPin(1)->Inputs[0], n1.Inputs[0]);
  Wire(bInner, n1.Outputs[0], n2.Inputs[0]);
  Wire(bInner, n2.Outputs[0], bInner.FindMacroPin(2)->Inputs[0]);
  root.DeselectAll();
  SaveProjectFile(path, root, TFrontPanelRecord());
}

TEST(ProgramName, EditorOnlyUnderItsOwnName) {
  const std::pair<const char*, bool> cases[] = {
      {"tessovar30", true}, {"tessovar30.exe", true},  {"TESSOVAR30.EXE", true}, {"Tessovar30", true},
      {"myprogram", false}, {"tessovar30.bin", false}, {"tessovar", false},      {"", false}};
  for (auto [name, editor] : cases)
    EXPECT_EQ(IsEditorFileName(QString::fromLatin1(name)), editor) << name;
}

TEST_F(MainWindowTest, FreshStartUsesDefaultsAndWritesExactlyTheKeys) {
  TForm1& form = Start();
  ASSERT_TRUE(started);
  EXPECT_FALSE(RuntimeMode);
  EXPECT_TRUE(form.isMaximized());
  EXPECT_TRUE(ComponentHints);
  EXPECT_FALSE(form.RootBoard().ShowGrid);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Tessovar Kestra 3.0"));
  ASSERT_TRUE(form.close());

  const TIniFile ini(form.SettingsFile());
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
}

TEST_F(MainWindowTest, SettingsReadBackOnTheNextStart) {
  {
    TIniFile ini(Path("KESTRA.INI"));
    ini.WriteBool("OPTIONS", "RASTER", true);
    ini.WriteBool("OPTIONS", "COMPONENTHINT", false);
    ini.WriteInteger("OPTIONS", "FPX", 17);
    ini.WriteBool("HAUPTFENSTER", "MAX", false);
    ini.WriteInteger("HAUPTFENSTER", "W", 640);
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
  Start(QStringLiteral("myprogram"));
  EXPECT_TRUE(RuntimeMode);
  EXPECT_FALSE(started);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("comp.mod")) << messages[0].toStdString();
}

TEST_F(MainWindowTest, RuntimeModeWithDamagedCompModRefusesToStart) {
  QFile file(Path("comp.mod"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x02\x03\x04garbage");
  file.close();
  Start(QStringLiteral("myprogram"));
  EXPECT_FALSE(started);
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(MainWindowTest, ArgumentsJoinToOneProjectNameUpToAnEmptyOne) {
  SaveNestedMacroProject(Path("two words.prj"));
  TForm1& form = Start(QStringLiteral("tessovar30"), {Path("two"), "words.prj", "", "ignored"});
  EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
  EXPECT_EQ(form.ProjectFileName(), Path("two words.prj"));
  EXPECT_EQ(form.windowTitle(), "Tessovar Kestra 3.0 - [" + Path("two words.prj").toLower() + "]");
}

TEST_F(MainWindowTest, AFileThatFailsLeavesThePreviousProjectAndItsName) {
  SaveNestedMacroProject(Path("good.prj"));
  QFile bad(Path("bad.prj"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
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
  ASSERT_TRUE(form.SaveProject(form.ProjectFileName()));
  QFile f(Path("bad.prj"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), badBytes);
}

TEST_F(MainWindowTest, ANameOfAClassNotBuiltYetIsReported) {
  QFile file(Path("led.prj"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  TMemoryStream stream;
  TWriter writer(stream);
  WriteFileHeader(writer);
  writer.WriteInteger(1);
  writer.WriteString("TBTLed");
  writer.WriteInteger(0);
  file.write(stream.Data());
  file.close();
  TForm1& form = Start();
  EXPECT_FALSE(form.OpenProject(Path("led.prj")));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("TBTLed")) << messages[0].toStdString();
  EXPECT_EQ(form.RootBoard().Count(), 0);
}

TEST_F(MainWindowTest, CancelledSaveAsAfterYesKeepsTheCircuit) {
  TForm1& form = Start();
  // A circuit without a name: Yes asks for one, the user cancels.
  form.RootBoard().AddObject(std::make_unique<TBTInverter>());
  const int objects = form.RootBoard().Count();
  answer = mrYes;
  chosenFile.clear();
  EXPECT_FALSE(form.AskSaveChanges());
  EXPECT_EQ(form.RootBoard().Count(), objects);
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
}

TEST_F(MainWindowTest, SavingAMacroKeepsTheProjectName) {
  SaveNestedMacroProject(Path("p.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("p.prj")));
  TMakro* a = nullptr;
  for (auto& o : form.RootBoard().Objects)
    if (auto* m = dynamic_cast<TMakro*>(o.get())) a = m;
  ASSERT_NE(a, nullptr);
  form.OpenMacroBoard(*a);
  ASSERT_TRUE(form.SaveProject(Path("inner.MaK")));
  EXPECT_EQ(form.ProjectFileName(), Path("p.prj"));
  EXPECT_EQ(form.MacroFolder(), dir.path() + "/");
  EXPECT_TRUE(QFile::exists(Path("inner.MaK")));
}

TEST_F(MainWindowTest, MacroPinsFollowTheInnerBoard) {
  RegisterStreamClasses();
  {
    TPlatine root;
    TMakro& macro = PlaceMacro(root, 1000, 300, 3);
    const char* names[] = {"A", "B", "Q"};
    for (int k = 1; k <= 3; ++k)
      macro.InnerBoard->FindMacroPin(k)->PinName = names[k - 1];
    SaveProjectFile(Path("m.prj"), root, TFrontPanelRecord());
  }
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("m.prj")));
  TMakro* macro = nullptr;
  for (auto& o : form.RootBoard().Objects)
    if (auto* m = dynamic_cast<TMakro*>(o.get())) macro = m;
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->InputCount, 2);
  EXPECT_EQ(macro->OutputCount, 2);
  EXPECT_EQ(macro->Inputs[0].Name, "A");
  EXPECT_EQ(macro->Inputs[1].Name, "B");
  EXPECT_EQ(macro->Outputs[0].Name, "Q");
  EXPECT_EQ(macro->Outputs[1].Name, "");

  // Deleting pin 1 on the open macro board: 2 pins left, renumbered in list order.
  form.OpenMacroBoard(*macro);
  TPlatine& inner = *macro->InnerBoard;
  inner.DeleteObject(inner.FindMacroPin(1));
  EXPECT_EQ(macro->InputCount, 1);
  EXPECT_EQ(macro->Inputs[0].Name, "B");
  EXPECT_EQ(macro->Outputs[0].Name, "Q");
  // A pasted pin counts at once.
  TMemoryStream clip;
  TWriter writer(clip);
  inner.DeselectAll();
  inner.FindMacroPin(1)->Selected = true;
  inner.SaveToStream(writer, true);
  clip.SetPosition(0);
  TReader reader(clip);
  inner.LoadFromStream(reader, FormatVersion);
  EXPECT_EQ(macro->TotalPins, 4);
  EXPECT_EQ(macro->Inputs[1].Name, "Q");
  EXPECT_EQ(macro->Outputs[0].Name, "B");
}

TEST_F(MainWindowTest, ASignalCrossesTwoMacroLevelsReadByTheWindow) {
  SaveNestedMacroProject(Path("nested.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("nested.prj")));
  TPlatine& root = form.RootBoard();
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

TEST_F(MainWindowTest, MacroTabsOpenCloseAndFollowTheirMacro) {
  SaveNestedMacroProject(Path("nested.prj"));
  TForm1& form = Start();
  ASSERT_TRUE(form.OpenProject(Path("nested.prj")));
  TMakro* a = nullptr;
  for (auto& o : form.RootBoard().Objects)
    if (auto* m = dynamic_cast<TMakro*>(o.get())) a = m;
  ASSERT_NE(a, nullptr);
  TMakro* b = nullptr;
  for (auto& o : a->InnerBoard->Objects)
    if (auto* m = dynamic_cast<TMakro*>(o.get())) b = m;
  ASSERT_NE(b, nullptr);

  form.OpenMacroBoard(*a);
  form.OpenMacroBoard(*b);
  EXPECT_EQ(form.OpenBoardCount(), 3);
  EXPECT_EQ(&form.CurrentBoard(), b->InnerBoard.get());
  form.OpenMacroBoard(*a); // already open: its tab is selected
  EXPECT_EQ(form.OpenBoardCount(), 3);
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
  form.ShowCircuit(0);
  form.RootBoard().DeleteObject(a);
  EXPECT_EQ(form.OpenBoardCount(), 1);
  EXPECT_EQ(form.TabSet().count(), 1);
}

} // namespace

// The user library component with the test libraries CMake builds: pins and
// values through the interface, the user values in the record, and nothing of
// a library run while a project is only opened.
#include "logic_fixture.h"

#include "components/bt_dll.h"
#include "components/bt_exe.h"
#include "core/globals.h"
#include "platform/dialogs.h"
#include "platform/shell.h"

#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

// KESTRA_TESTLIB is a compile definition that gives the path of the test library.
const QString TestLib = QStringLiteral(KESTRA_TESTLIB);

// A board holding one new user library component (DLL1).
struct DLLBoard {
  // The raw pointer is taken before the component moves into the board. The board owns it, so dll
  // is valid for the lifetime of the DLLBoard.
  DLLBoard() {
    auto made = MakeComponent(QStringLiteral("TBTDLL"));
    dll = static_cast<TBTDLL*>(made.get());
    board.AddObject(std::move(made));
  }
  TPlatine board;
  TBTDLL* dll;
};

// Returns the first TBTDLL in the board's object list, or nullptr if there is none. The tests use
// it to find the component after LoadBoard.
TBTDLL* FirstDLL(TPlatine& board) {
  for (auto& object : board.Objects)
    if (auto* dll = dynamic_cast<TBTDLL*>(object.get())) return dll;
  return nullptr;
}

} // namespace

TEST(UserLibrary, TheLibraryGivesPinsAndComputesTheOutputsLastPinFirst) {
  DLLBoard b;
  b.dll->LoadDLL(TestLib);
  ASSERT_EQ(b.dll->InputCount, 2);
  ASSERT_EQ(b.dll->OutputCount, 3);
  EXPECT_EQ(b.dll->Inputs[1].Name, QStringLiteral("B"));
  EXPECT_EQ(b.dll->Outputs[2].Name, QStringLiteral("SUM")) << "output name 0 labels the last pin";
  // StartSimulation comes before Calculate so that the library's SimStart has run, which output 1
  // reports as 1.0. Input A gets 1.5 and the open input B reads 5.0, so the sum is 6.5. That sum
  // appears on OutputCells[2] because output indices run opposite to the library's POutput
  // indices.
  b.board.StartSimulation();
  Extended a = 1.5L;
  b.dll->InputCells[0] = &a; // input B stays open and reads 5.0
  b.dll->Calculate();
  EXPECT_EQ(b.dll->OutputCells[2], 6.5L) << "POutput[0] drives the third output";
  EXPECT_EQ(b.dll->OutputCells[1], 1.0L) << "SimStart ran once";
  EXPECT_EQ(b.dll->OutputCells[0], 1.0L) << "PUser[100] is the component's number";
  EXPECT_EQ(b.dll->PUser[100], 1.0L);
  b.board.StopSimulation();
}

TEST(UserLibrary, UserValuesSurviveSaveAndReopenAndOldRecordsHaveNone) {
  DLLBoard b;
  b.dll->LoadDLL(TestLib);
  b.dll->PUser[0] = 42.0L;
  b.dll->PUser[99] = -0.125L;
  const QByteArray saved = SaveBoard(b.board);
  TPlatine copy;
  LoadBoard(copy, saved);
  TBTDLL* reopened = FirstDLL(copy);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->PUser[0], 42.0L);
  EXPECT_EQ(reopened->PUser[99], -0.125L);
  // Saving the reopened board must give the same bytes as the first save, user values included.
  EXPECT_EQ(SaveBoard(copy), saved);

  // A version 4 record: the base record and the path, no user values.
  TMemoryStream stream;
  // A version 4 record is written by hand: the object count, the class name, the base record's
  // integers and flags, the path and the front-panel flag. Loading it leaves every PUser value at
  // zero and raises DataVersion to 5.
  TWriter w(stream);
  w.WriteInteger(1);
  w.WriteString(QStringLiteral("TBTDLL"));
  for (int v : {4, 300, 300, 2, 3})
    w.WriteInteger(v);
  for (int k = 0; k < 6; ++k)
    w.WriteBoolean(false);
  w.WriteString(TestLib);
  w.WriteBoolean(false); // no front-panel element
  TPlatine old;
  LoadBoard(old, stream.Data());
  TBTDLL* oldDll = FirstDLL(old);
  ASSERT_NE(oldDll, nullptr);
  EXPECT_TRUE(std::all_of(oldDll->PUser.begin(), oldDll->PUser.end(), [](Extended v) { return v == 0.0L; }));
  EXPECT_EQ(oldDll->DataVersion, 5);
}

TEST(UserLibrary, OpeningAProjectStartsNoProgramAndLoadsNoLibrary) {
  QTemporaryDir folder;
  // A copy under a fresh name cannot already be loaded in this process. The test takes the
  // variable KESTRA_TESTLIB_LOADED as the sign that the library was loaded.
  const QString copy = folder.filePath(QStringLiteral("libfresh.so")); // a library no test has loaded
  ASSERT_TRUE(QFile::copy(TestLib, copy));
  TPlatine board;
  auto dll = MakeComponent(QStringLiteral("TBTDLL"));
  static_cast<TBTDLL&>(*dll).DLLPath = copy;
  dll->SetInputCount(2);
  dll->SetOutputCount(3);
  board.AddObject(std::move(dll));
  auto exe = MakeComponent(QStringLiteral("TBTEXE"));
  static_cast<TBTEXE&>(*exe).CommandLine = QStringLiteral("/bin/true");
  board.AddObject(std::move(exe));
  const QByteArray saved = SaveBoard(board);

  unsetenv("KESTRA_TESTLIB_LOADED");
  int launches = 0;
  // Launches are counted instead of started; bool(++launches) reports success. The previous
  // handler is restored after the run, and the count must still be 0.
  const TLaunchFn savedLaunch = SetLaunchHandler([&](const TLaunchRequest&) { return bool(++launches); });
  TPlatine opened;
  LoadBoard(opened, saved);
  // Building the info text of every object must not load the library either.
  for (auto& object : opened.Objects)
    (void)object->GetInfoText();
  EXPECT_EQ(std::getenv("KESTRA_TESTLIB_LOADED"), nullptr);
  opened.StartSimulation();
  EXPECT_NE(std::getenv("KESTRA_TESTLIB_LOADED"), nullptr) << "a run loads the library";
  opened.SimulationStep();
  opened.StopSimulation();
  SetLaunchHandler(savedLaunch);
  unsetenv("KESTRA_TESTLIB_LOADED");
  EXPECT_EQ(launches, 0);
}

// The stored pins, names and inversion flags stay while the library is away,
// the info text names the missing file, and the record is saved as it came.
TEST(UserLibrary, AMissingLibraryKeepsTheComponentAndItsRecord) {
  DLLBoard b;
  b.dll->LoadDLL(TestLib);
  b.dll->InputInverted[1] = 1;
  // The path is changed only after loading, so the component already has its two inputs and three
  // outputs. It must keep these, along with the inversion flag, while the file is missing. The
  // file name must appear in the info text and in Problem, and the record must save back
  // unchanged.
  b.dll->DLLPath = QStringLiteral("C:\\Bibliotheken\\gone.so");
  const QByteArray saved = SaveBoard(b.board);
  TPlatine opened;
  LoadBoard(opened, saved);
  TBTDLL* dll = FirstDLL(opened);
  ASSERT_NE(dll, nullptr);
  EXPECT_TRUE(dll->GetInfoText().contains(QStringLiteral("gone.so"))) << dll->GetInfoText().toStdString();
  opened.StartSimulation();
  opened.SimulationStep();
  EXPECT_TRUE(dll->Problem.contains(QStringLiteral("gone.so")));
  opened.StopSimulation();
  EXPECT_EQ(dll->InputCount, 2);
  EXPECT_EQ(dll->OutputCount, 3);
  EXPECT_EQ(dll->InputInverted[1], 1);
  EXPECT_EQ(SaveBoard(opened), saved);
}

TEST(UserLibrary, MoreThan101PinsAreRefusedWithAMessage) {
  QStringList messages;
  // The handler collects message texts instead of showing them. It is restored right after
  // LoadDLL, so a failed ASSERT cannot leave it set. The wide library's 120 pins are refused,
  // leaving one input and an empty path.
  const TMessageDlgFn saved = SetMessageDlgHandler([&](const TMessageRequest& r) {
    messages << r.Text;
    return int(mrOk);
  });
  DLLBoard b;
  b.dll->LoadDLL(QStringLiteral(KESTRA_TESTLIB_WIDE));
  SetMessageDlgHandler(saved);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("120"))) << messages[0].toStdString();
  EXPECT_EQ(b.dll->InputCount, 1);
  EXPECT_TRUE(b.dll->DLLPath.isEmpty());
}

// The dialog lists the exports of its own copy; "Configure" changes the user values.
TEST(UserLibrary, TheDialogShowsTheExportsAndConfigures) {
  EnsureApplication();
  DLLBoard b;
  b.dll->DLLPath = TestLib;
  QString memo;
  // The handler reads the export list from Memo1, clicks Configure and then cancels. PUser[0]
  // becomes 42 through Configure, while the pins stay at their initial single input because cancel
  // applies nothing.
  const TShowModalFn saved = SetShowModalHandler([&](QDialog& dialog) {
    memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
    auto* configure = dialog.findChild<QPushButton*>(QStringLiteral("DlgBtn"));
    EXPECT_TRUE(configure->isEnabled());
    configure->click();
    return int(mrCancel);
  });
  b.dll->EditProperties();
  SetShowModalHandler(saved);
  EXPECT_EQ(memo, QStringLiteral("SimStart\nSimStop\nNumInputs = 2\nNumOutputs = 3\nCalculate\nInputName\n"
                                 "OutputName\nConfigure"));
  EXPECT_EQ(b.dll->PUser[0], 42.0L) << "configured values stay although the dialog was cancelled";
  EXPECT_EQ(b.dll->InputCount, 1) << "cancel leaves the pins";
}

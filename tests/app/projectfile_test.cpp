// Project, macro, library and compiled-project files: layouts, round trips, and
// damaged or refused files that must leave nothing behind.
#include "app/projectfile.h"

#include "core/circuit_fixture.h"
#include "core/frontlink.h"
#include "core/sprachen.h"
#include "core/text.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // A file that can't be opened reads as empty, and the comparisons below then fail.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A fatal assertion inside a helper only returns from the helper, which is why this function
  // returns void.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Class names of the stored objects (pin stubs are never stored), in list order.
QStringList StoredClasses(const TPlatine& board) {
  QStringList names;
  for (const auto& object : board.Objects) {
    const auto* segment = dynamic_cast<const TSegment*>(object.get());
    if (!(segment && segment->IsStub())) names << QString::fromLatin1(object->ClassName());
  }
  return names;
}

QByteArray CircuitBytes(TPlatine& board) {
  // The circuit alone, without header or panel record, lets tests find where the circuit ends
  // inside a project file and compare that part.
  TMemoryStream stream;
  TWriter writer(stream);
  board.SaveToStream(writer, false);
  return stream.Data();
}

class ProjectFile : public ::testing::Test {
protected:
  // The application and test classes are set up once for the whole suite, not for every test.
  static void SetUpTestSuite() {
    // The macro page reads the macros' elements onto a panel, which needs the application.
    EnsureApplication();
    RegisterTestClasses();
  }

  QString Path(const QString& name) const { return dir.filePath(name); }

  // Wires, a label and a macro with named macro pins holding a nested macro.
  static void BuildSample(TPlatine& board) {
    TTestNot& a = Place<TTestNot>(board, 0, 0);
    TTestNot& b = Place<TTestNot>(board, 600, 0);
    Wire(board, a.Outputs[0], b.Inputs[0]);
    auto label = std::make_unique<TText>();
    label->Text = QStringLiteral("Zähler");
    label->X = 100;
    label->Y = 900;
    label->Font.Style = fsBold;
    board.AddObject(std::move(label));
    TMakro& macro = PlaceMacro(board, 1200, 0, 3);
    macro.Designation = QStringLiteral("ADDER");
    macro.InnerBoard->FindMacroPin(1)->PinName = QStringLiteral("CLK");
    macro.InnerBoard->FindMacroPin(3)->PinName = QStringLiteral("Q");
    PlaceMacro(*macro.InnerBoard, 900, 900, 2);
  }

  QTemporaryDir dir;
};

TEST_F(ProjectFile, SavedProjectReopensWithTheSameObjectsAndSavesByteForByte) {
  TPlatine board;
  BuildSample(board);
  TFrontPanelRecord panel;
  panel.Title = QStringLiteral("Anlage");
  panel.TabCaptions = {QStringLiteral("Start"), QStringLiteral("Mess")};
  panel.TabIndex = 1;
  SaveProjectFile(Path("a.prj"), board, panel);
  const QByteArray first = ReadAll(Path("a.prj"));
  // The first five bytes are the file header, the same bytes HeaderIsChecked accepts as version 3.
  EXPECT_EQ(first.left(5).toHex(), "023ebc0300");

  TPlatine copy;
  const TProjectInfo info = OpenProjectFile(Path("a.prj"), copy);
  EXPECT_EQ(info.FileVersion, 3);
  EXPECT_EQ(info.FrontPanel, panel);
  EXPECT_EQ(StoredClasses(copy), StoredClasses(board));
  for (const auto& object : copy.Objects)
    EXPECT_FALSE(object->Selected) << object->ClassName();
  auto* macro = dynamic_cast<TMakro*>(copy.Object(copy.Count() - 1));
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->Designation, QStringLiteral("ADDER"));
  EXPECT_EQ(macro->InnerBoard->GetMacroPinName(3), QStringLiteral("Q"));

  SaveProjectFile(Path("b.prj"), copy, info.FrontPanel);
  // Saving the reopened copy must give exactly the same bytes, which shows that loading loses
  // nothing.
  EXPECT_EQ(ReadAll(Path("b.prj")).toHex(), first.toHex());
}

TEST_F(ProjectFile, NewProjectWindowRecordHasTheCurrentLayout) {
  const TFrontPanelRecord panel;
  TMemoryStream stream;
  TWriter writer(stream);
  panel.Write(writer);
  QByteArray expected = QByteArray::fromHex("3c003c00dc00b400");           // 60, 60, 220, 180
  // A length byte of 11, the 11 characters and 39 zero bytes make the 51 bytes of a string[50].
  expected += char(11) + QByteArray("Frontplatte") + QByteArray(39, '\0'); // string[50]
  expected += QByteArray::fromHex("0201") + char(6) + char(13) + QByteArray("Frontplatte 1");
  expected += QByteArray::fromHex("0200");                             // page 0
  expected += QByteArray::fromHex("09090908080808");                   // setup, open, save on; auto-save off
  expected += QByteArray::fromHex("0600");                             // no help document
  expected += QByteArray::fromHex("09080909");                         // hints, hint button, print, copy
  expected += QByteArray::fromHex("0600") + QByteArray::fromHex("08"); // no icon, no hardware button
  expected += QByteArray::fromHex("0f000080");                         // button face
  EXPECT_EQ(stream.Data().toHex(), expected.toHex());
}

TEST_F(ProjectFile, Version2FileLoadsWithOlderWindowRecordAndSavesAsVersion3) {
  TPlatine original;
  original.AddSegment({0, 0}, {300, 0});
  auto label = std::make_unique<TText>();
  label->Text = QStringLiteral("alt");
  original.AddObject(std::move(label));
  const QByteArray circuit = CircuitBytes(original);

  // A version 2 file is built by hand: header, circuit, an empty decorations list, four 16-bit
  // window values, then the title.
  TMemoryStream v2;
  TWriter writer(v2);
  // These header bytes are the version 2 header that HeaderIsChecked accepts.
  writer.Write("\x02\x3e\xbc\x02\x00", 5);
  writer.Write(circuit.constData(), circuit.size());
  writer.WriteInteger(0); // no decorations
  for (int16_t v : {10, 20, 300, 200})
    writer.WriteRawInt16(v);
  writer.WriteShortString(QStringLiteral("Altes Pult"), 50);
  WriteAll(Path("old.prj"), v2.Data());

  TPlatine board;
  const TProjectInfo info = OpenProjectFile(Path("old.prj"), board);
  EXPECT_EQ(info.FileVersion, 2);
  EXPECT_EQ(StoredClasses(board), StoredClasses(original));
  const TFrontPanelRecord& panel = info.FrontPanel;
  EXPECT_EQ(panel.Left, 10);
  EXPECT_EQ(panel.Height, 200);
  EXPECT_EQ(panel.Title, QStringLiteral("Altes Pult"));
  EXPECT_EQ(panel.TabCaptions, QStringList{QStringLiteral("Frontplatte 1")});
  // The older record has none of these fields, so loading sets them to the fixed values checked
  // here.
  EXPECT_FALSE(panel.cb_Setup || panel.cb_Open || panel.cb_Save || panel.cb_Help || panel.cb_ToolTitel ||
               panel.cb_HintBtn || panel.cb_Print || panel.cb_Copy || panel.cb_HW);
  EXPECT_TRUE(panel.cb_skalierbar && panel.cb_AutoSave && panel.ShowHint);
  EXPECT_EQ(panel.Color, clBtnFace);

  SaveProjectFile(Path("new.prj"), board, info.FrontPanel);
  const QByteArray saved = ReadAll(Path("new.prj"));
  EXPECT_EQ(saved.left(5).toHex(), "023ebc0300");
  // After the 5-byte header the circuit bytes are copied through unchanged.
  EXPECT_EQ(saved.mid(5, circuit.size()).toHex(), circuit.toHex());
  TPlatine again;
  const TProjectInfo reread = OpenProjectFile(Path("new.prj"), again);
  EXPECT_EQ(reread.FileVersion, 3);
  EXPECT_EQ(reread.FrontPanel, info.FrontPanel);
}

TEST_F(ProjectFile, TruncatedFileGivesAMessageAndKeepsNothing) {
  TPlatine board;
  BuildSample(board);
  SaveProjectFile(Path("full.prj"), board, TFrontPanelRecord());
  const QByteArray full = ReadAll(Path("full.prj"));
  // The circuit ends 5 header bytes plus the circuit's own length into the file.
  const int circuitEnd = 5 + int(CircuitBytes(board).size());
  // The cuts fall in an empty file, inside the header, just after it, inside the circuit, on
  // either side of its end, a few bytes into the panel record, and one byte short of the full
  // file.
  for (int length : {0, 3, 5, 40, circuitEnd - 1, circuitEnd, circuitEnd + 12, int(full.size()) - 1}) {
    SCOPED_TRACE(length);
    WriteAll(Path("cut.prj"), full.left(length));
    TPlatine target;
    int removed = 0, announced = 0;
    // Each component the reader announces has its element Boolean read here, and is counted so it
    // can be matched against removals.
    target.OnNeuesBauteil = [&](TPlatine&, TIOBauteil&, int, TReader& reader) {
      ++announced;
      reader.ReadBoolean();
    };
    target.OnEntferneBauteil = [&](TPlatine&, TIOBauteil&) { ++removed; };
    const QString message = MessageOf<EStreamError>([&] { OpenProjectFile(Path("cut.prj"), target); });
    EXPECT_TRUE(message.contains(Path("cut.prj"))) << message.toStdString();
    EXPECT_EQ(target.Count(), 0);
    EXPECT_EQ(removed, announced); // every component made known was taken back
  }
}

TEST_F(ProjectFile, HeaderIsChecked) {
  struct Case {
    const char* bytes;
    int version;         // 0: refused
    const char* message; // part of the refusal
  };
  const Case cases[] = {
      {"023ebc0100", 1, ""},
      {"023ebc0200", 2, ""},
      {"023ebc0377", 3, ""}, // the reserved byte is not looked at
      {"023ebc0400", 0, "version 4"},
      {"023ebc0000", 0, "version 0"},
      {"504b030400", 0, "Not a Tessovar file"},
      {"023ebd0300", 0, "Not a Tessovar file"},
      {"023e", 0, "end of data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Each case reads from a fresh stream of its own bytes.
    TMemoryStream stream(QByteArray::fromHex(c.bytes));
    TReader reader(stream);
    if (c.version) {
      EXPECT_EQ(ReadFileHeader(reader), c.version);
      continue;
    }
    const QString message = MessageOf<EStreamError>([&] { ReadFileHeader(reader); });
    EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
  }
}

TEST_F(ProjectFile, FrontPanelContentThatNoFrontPanelCanTakeIsRefusedByName) {
  TPlatine board;
  board.AddSegment({0, 0}, {100, 0});
  const QByteArray circuit = CircuitBytes(board);
  TMemoryStream stream;
  TWriter writer(stream);
  WriteFileHeader(writer);
  writer.Write(circuit.constData(), circuit.size());
  // One decoration is announced, by a class name that no front panel can take.
  writer.WriteInteger(1);
  writer.WriteString(QStringLiteral("TBeschriftung"));
  WriteAll(Path("deco.prj"), stream.Data());

  // A component whose element Boolean is set carries an element record.
  TPlatine pins;
  Place<TBTPin>(pins, 0, 0);
  QByteArray withElement = CircuitBytes(pins);
  // The assertion makes sure the byte flipped next is the pin's element Boolean at the end of the
  // circuit.
  ASSERT_EQ(withElement.right(1).toHex(), "08");
  withElement.back() = char(9);
  TMemoryStream elementStream;
  TWriter elementWriter(elementStream);
  WriteFileHeader(elementWriter);
  elementWriter.Write(withElement.constData(), withElement.size());
  WriteAll(Path("element.prj"), elementStream.Data());

  for (auto [file, name] : {std::pair{"deco.prj", "TBeschriftung"}, std::pair{"element.prj", "TBTPin"}}) {
    SCOPED_TRACE(file);
    TPlatine target;
    const QString message = MessageOf<EStreamError>([&] { OpenProjectFile(Path(file), target); });
    EXPECT_TRUE(message.contains(QLatin1String(name))) << message.toStdString();
    // After the refusal the target board is empty.
    EXPECT_EQ(target.Count(), 0);
  }
}

TEST_F(ProjectFile, CompiledProjectCarries59IntegersBeforeTheHeader) {
  TPlatine board;
  BuildSample(board);
  SaveProjectFile(Path("comp.mod"), board, TFrontPanelRecord(), true);
  TFileStream file(Path("comp.mod"), TFileStream::Mode::Read);
  TReader reader(file);
  for (int i = 0; i < CompiledPrefixCount; ++i) {
    const int32_t value = reader.ReadInteger();
    // Every prefix integer lies between 0 and 29999.
    EXPECT_TRUE(value >= 0 && value < 30000) << value;
  }
  EXPECT_EQ(ReadFileHeader(reader), 3);

  TPlatine compiled;
  TReadOptions options;
  options.Compiled = true;
  OpenProjectFile(Path("comp.mod"), compiled, options);
  EXPECT_EQ(StoredClasses(compiled), StoredClasses(board));

  TPlatine plain;
  // Without the Compiled option the prefix integers stand where the header should be, so the open
  // fails and the board stays empty.
  EXPECT_THROW(OpenProjectFile(Path("comp.mod"), plain), EStreamError);
  EXPECT_EQ(plain.Count(), 0);
}

TEST_F(ProjectFile, FailedSaveLeavesTheOldFile) {
  // An element with nothing behind it, attached to a component so that writing its element record
  // needs a front panel, which this save lacks.
  struct Element final : TFrontElementLink {
    void SetCaption(const QString&) override {}
  } element;
  TPlatine good;
  BuildSample(good);
  SaveProjectFile(Path("keep.prj"), good, TFrontPanelRecord());
  const QByteArray before = ReadAll(Path("keep.prj"));

  // No front panel is there to write the element record: the save fails midway.
  TPlatine bad;
  Place<TTestNot>(bad, 0, 0).Element = &element;
  EXPECT_THROW(SaveProjectFile(Path("keep.prj"), bad, TFrontPanelRecord()), EStreamError);
  // The failed save leaves the old file's bytes unchanged.
  EXPECT_EQ(ReadAll(Path("keep.prj")), before);
  // No other file is left in the folder after the failure.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.prj")});

  QDir(dir.path()).mkdir(QStringLiteral("folder.prj"));
  // A folder with a project's name can't be saved over.
  EXPECT_THROW(SaveProjectFile(Path("folder.prj"), good, TFrontPanelRecord()), EStreamError);
}

// Root may write any file, so the file's own write bits decide; what is not a
// regular file is never replaced by one.
TEST_F(ProjectFile, AReadOnlyFileOrOneThatIsNoRegularFileIsNotReplaced) {
  TPlatine good;
  BuildSample(good);
  WriteAll(Path("locked.prj"), "old contents");
  ASSERT_TRUE(
      QFile::setPermissions(Path("locked.prj"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  // A FIFO is a file of another kind that must not be replaced by a regular file.
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo.prj")).constData(), 0644), 0);
  QDir(dir.path()).mkdir(QStringLiteral("folder.prj"));
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"locked.prj", "the file is read-only"},
      {"fifo.prj", "it is not a regular file"},
      {"folder.prj", "it is a folder"},
  };
  const GlobalsScope globals;
  // Language 1 gives the English messages this test expects.
  Language = 1;
  for (const auto& c : cases) {
    const QString path = Path(QLatin1String(c.name));
    EXPECT_EQ(
        MessageOf<EStreamError>([&] { SaveProjectFile(path, good, TFrontPanelRecord()); }).toStdString(),
        QStringLiteral("Cannot write \"%1\": %2").arg(path, QLatin1String(c.reason)).toStdString());
  }
  EXPECT_EQ(ReadAll(Path("locked.prj")), "old contents");
  // The save must not have added write permission to the locked file.
  EXPECT_EQ(QFile::permissions(Path("locked.prj")) &
                (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(Path("fifo.prj")).constData(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  // Only the FIFO and the locked file are files; the folder isn't listed under these filters.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
            (QStringList{"fifo.prj", "locked.prj"}));
}

// Saving someone else's project keeps it theirs; giving a file away takes root.
TEST_F(ProjectFile, ASavedFileKeepsItsOwnerAndGroup) {
  TPlatine good;
  BuildSample(good);
  WriteAll(Path("theirs.prj"), "old contents");
  const QByteArray name = QFile::encodeName(Path("theirs.prj"));
  // Giving the file to another user succeeds only with root rights; otherwise the test is skipped.
  if (::chown(name.constData(), 4321, 4322) != 0) GTEST_SKIP() << "only root gives a file to another user";
  SaveProjectFile(Path("theirs.prj"), good, TFrontPanelRecord());
  struct stat info {};
  ASSERT_EQ(::stat(name.constData(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  // The contents were rewritten, yet the owner and group stayed.
  EXPECT_NE(ReadAll(Path("theirs.prj")), "old contents");
}

TEST_F(ProjectFile, MacroFileNamesGoByExtensionInAnyCase) {
  const std::pair<const char*, bool> cases[] = {
      {"adder.mak", true},      {"ADDER.MaK", true}, {"/x/y.MAK", true},   {"adder.prj", false},
      {"adder.mak.bak", false}, {"mak", false},      {"adder.bib", false},
  };
  for (auto [name, macro] : cases)
    EXPECT_EQ(IsMacroFileName(QString::fromLatin1(name)), macro) << name;
}

TEST_F(ProjectFile, ImportedMacroTakesItsNameAndPinsFromTheFile) {
  TPlatine inner;
  for (int k = 0; k < 3; ++k)
    Place<TBTPin>(inner, 300, 300 + 300 * k);
  // Pin 1 is named A and pin 3 SUM; the wire from pin 1 to the gate is what the Connected check
  // below expects.
  inner.FindMacroPin(1)->PinName = QStringLiteral("A");
  inner.FindMacroPin(3)->PinName = QStringLiteral("SUM");
  TTestNot& gate = Place<TTestNot>(inner, 900, 300);
  inner.AddWire(Tip(inner.FindMacroPin(1)->Inputs[0]), Tip(gate.Inputs[0]));
  SaveProjectFile(Path("Volladdierer.MAK"), inner, TFrontPanelRecord());

  TPlatine board;
  // A macro is already on the board, and the imported one gets component number 2.
  PlaceMacro(board, 0, 0, 1);
  const int before = board.Count();
  TMakro& macro = ImportMacroFile(Path("Volladdierer.MAK"), board);
  EXPECT_EQ(board.Object(board.Count() - 1), &macro);
  EXPECT_GT(board.Count(), before);
  // The base name Volladdierer, 12 characters, arrives as the 10-character Volladdier.
  EXPECT_EQ(macro.Designation, QStringLiteral("Volladdier"));
  EXPECT_EQ(macro.ComponentNumber, 2);
  EXPECT_EQ(macro.TotalPins, 4); // three macro pins, rounded up to even
  // Two of the four pin places are inputs, and the first input and first output carry the names A
  // and SUM.
  EXPECT_EQ(macro.InputCount, 2);
  EXPECT_EQ(macro.Inputs[0].Name, QStringLiteral("A"));
  EXPECT_EQ(macro.Outputs[0].Name, QStringLiteral("SUM"));
  ASSERT_NE(macro.Inputs[0].Stub, nullptr);
  EXPECT_EQ(StoredClasses(*macro.InnerBoard), StoredClasses(inner));
  // Pins that a wire reaches inside draw as connected.
  auto* inside = dynamic_cast<TTestNot*>(macro.InnerBoard->Object(inner.IndexOf(&gate)));
  ASSERT_NE(inside, nullptr);
  EXPECT_TRUE(inside->Inputs[0].Connected);

  // A damaged macro file adds nothing.
  WriteAll(Path("broken.mak"), ReadAll(Path("Volladdierer.MAK")).left(30));
  const int count = board.Count();
  EXPECT_THROW(ImportMacroFile(Path("broken.mak"), board), EStreamError);
  EXPECT_EQ(board.Count(), count);
}

TEST_F(ProjectFile, SaveAsMacroIsRefusedWithoutPinsOrWithSeveralPanels) {
  TPlatine withoutPins, withPins;
  Place<TTestNot>(withoutPins, 0, 0);
  Place<TBTPin>(withPins, 0, 0);
  const QString noPins = QStringLiteral("Diese Schaltung hat keine Pins für Makros definiert.\r"
                                        "Wechseln Sie evt. in das Innenleben eines Makros\r"
                                        "um dieses zu ändern und zu speichern.");
  const QString pages = QStringLiteral("Diese Schaltung verwendet mehr als eine Frontplatte.\r"
                                       "Dies ist für Makros nicht erlaubt. Setzen Sie alle Bedienungs-\r"
                                       "elemente des Makros nur auf eine Frontplatte.");
  // Without pins the answer is the same whatever the Boolean; with pins, two panels are refused
  // only when the Boolean is true, and one panel is always accepted.
  EXPECT_EQ(MacroSaveProblem(withoutPins, true, 1), noPins);
  EXPECT_EQ(MacroSaveProblem(withoutPins, false, 1), noPins);
  EXPECT_EQ(MacroSaveProblem(withPins, true, 2), pages);
  EXPECT_EQ(MacroSaveProblem(withPins, false, 2), QString());
  EXPECT_EQ(MacroSaveProblem(withPins, true, 1), QString());
  EXPECT_EQ(MacroSaveCaption(QStringLiteral("ADDER")), QStringLiteral("Als Makro speichern (ADDER)"));
}

TEST_F(ProjectFile, MacroPageHoldsEveryMacroOfTheFolderInListOrder) {
  QDir(dir.path()).mkdir(QStringLiteral("macros"));
  auto saveMacro = [&](const char* name, int pins) {
    TPlatine inner;
    for (int k = 0; k < pins; ++k)
      Place<TBTPin>(inner, 300, 300 + 300 * k);
    inner.FindMacroPin(1)->PinName = QStringLiteral("IN");
    SaveProjectFile(Path(QStringLiteral("macros/") + QLatin1String(name)), inner, TFrontPanelRecord());
  };
  // The three-pin Addierer shows up as 4 pins, rounded up to even as for imported macros, while
  // notes.txt isn't a macro and is skipped.
  saveMacro("zaehler.MAK", 2);
  saveMacro("Addierer.mak", 3);
  WriteAll(Path("macros/notes.txt"), "x");

  std::vector<int> progress;
  const TMacroPage page = BuildMacroPage(Path("macros"), [&](int percent) { progress.push_back(percent); });
  ASSERT_EQ(page.Entries.size(), 2u);
  EXPECT_EQ(page.Entries[0].Designation, QStringLiteral("Addierer"));
  EXPECT_EQ(page.Entries[0].FileName, Path("macros/Addierer.mak"));
  EXPECT_EQ(page.Entries[0].PinCount, 4);
  EXPECT_EQ(page.Entries[0].PinNames, (QStringList{QStringLiteral("IN"), QString(), QString(), QString()}));
  EXPECT_EQ(page.Entries[1].Designation, QStringLiteral("zaehler"));
  EXPECT_EQ(page.Entries[1].PinCount, 2);
  // Progress is reported once per macro file as a percentage: with two files, 50 then 100.
  EXPECT_EQ(progress, (std::vector<int>{50, 100}));

  // The page is a library group: header, then prototypes without element Booleans.
  TMemoryStream stream(page.Library);
  TReader reader(stream);
  EXPECT_EQ(ReadLibraryHeader(reader), 3);
  TPlatine palette;
  palette.LibraryMode = true;
  palette.LoadFromStream(reader, 3);
  // The prototypes use up the library bytes exactly.
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_EQ(StoredClasses(palette), (QStringList{QStringLiteral("TMakro"), QStringLiteral("TMakro")}));

  // A file that can't be read is left out and named; the others stay.
  WriteAll(Path("macros/bad.mak"), QByteArray::fromHex("023ebc030004")); // an Int32 cut short
  const TMacroPage withBad = BuildMacroPage(Path("macros"));
  ASSERT_EQ(withBad.Entries.size(), 2u);
  EXPECT_EQ(withBad.Entries[1].Designation, QStringLiteral("zaehler"));
  ASSERT_EQ(withBad.Problems.size(), 1);
  EXPECT_TRUE(withBad.Problems[0].contains(QStringLiteral("bad.mak"))) << withBad.Problems[0].toStdString();
  // A damaged file adds nothing, so the library bytes are the same as without it.
  EXPECT_EQ(withBad.Library, page.Library);
}

TEST_F(ProjectFile, LibraryFileOpensAsProjectWithoutFrontPanelSections) {
  TPlatine board;
  Place<TBTPin>(board, 0, 0);
  board.AddSegment({0, 0}, {0, 300});
  TMemoryStream stream;
  TWriter writer(stream);
  WriteLibraryGroup(writer, board);
  // Writing the group doesn't leave the board in library mode.
  EXPECT_FALSE(board.LibraryMode);
  WriteAll(Path("group.bib"), stream.Data());

  TPlatine target;
  TReadOptions options;
  options.Library = true;
  EXPECT_EQ(OpenProjectFile(Path("group.bib"), target, options).FileVersion, 3);
  EXPECT_FALSE(target.LibraryMode);
  EXPECT_EQ(StoredClasses(target), StoredClasses(board));
}

TEST_F(ProjectFile, MacroFoldersFallBackToTheProgramFolder) {
  const QString program = dir.path() + QLatin1Char('/');
  // Without a Makros folder both lookups fall back to the program folder.
  EXPECT_EQ(StartMacroFolder(program), program);
  EXPECT_EQ(ExistingMacroFolder(Path("gone"), program), program);
  QDir(dir.path()).mkpath(QStringLiteral("Makros/ttl"));
  EXPECT_EQ(StartMacroFolder(program), program + QStringLiteral("Makros/ttl/"));
  // A folder that doesn't exist falls back to Makros once it exists, and a path from another
  // machine falls back the same way.
  EXPECT_EQ(ExistingMacroFolder(Path("gone"), program), program + QStringLiteral("Makros/"));
  EXPECT_EQ(ExistingMacroFolder(Path("Makros/ttl"), program), program + QStringLiteral("Makros/ttl/"));
  EXPECT_EQ(ExistingMacroFolder(QStringLiteral("C:\\Tessovar\\MAKROS\\"), program),
            program + QStringLiteral("Makros/"));
}

} // namespace

// Errors of a file name it, say it is damaged and give the offset once.
TEST_F(ProjectFile, ErrorsNameTheFileAndTheOffsetOnce) {
  const GlobalsScope globals;
  Language = 1;
  TPlatine board;
  Place<TTestNot>(board, 12340, 0);
  SaveProjectFile(Path("far.prj"), board, TFrontPanelRecord());
  QByteArray far = ReadAll(Path("far.prj"));
  const qsizetype at = far.indexOf(QByteArray::fromHex("033430")); // X = 12340
  // Three bytes are replaced by five, and the first expected message reports both the resulting
  // coordinate and this offset.
  far.replace(at, 3, QByteArray::fromHex("04ffffff7f"));
  WriteAll(Path("far.prj"), far);
  // Three bytes can't hold the 5-byte header, which gives the "5 bytes needed, 3 present at offset
  // 0" message.
  WriteAll(Path("cut.prj"), far.left(3));
  const std::pair<QString, QString> cases[] = {
      {Path("far.prj"), QStringLiteral("Coordinate 2147483647 lies far off the board at offset %1").arg(at)},
      {Path("cut.prj"), QStringLiteral("Unexpected end of data: 5 bytes needed, 3 present at offset 0")},
  };
  for (const auto& [path, message] : cases) {
    TPlatine target;
    try {
      OpenProjectFile(path, target);
      ADD_FAILURE() << "no error";
    } catch (const EStreamError& error) {
      // Each error names its file once, says it is damaged, and ends with the detail after a
      // carriage return.
      EXPECT_EQ(error.Message(),
                QStringLiteral("The file \"%1\" is damaged or in a format this program does not read.\r%2")
                    .arg(path, message));
    }
  }
}

// The parts list: counting by the prototypes of the library categories, gates by
// input count, macros with and without their contents, headlines, and the text
// file round trip of the parts-list window.
#include "app/slist.h"

#include "app/bibo.h"
#include "app/printing.h"
#include "app/projectfile.h"
#include "app/registration.h"
#include "core/circuit_fixture.h"
#include "core/sprachen.h"
#include "hardware/bt_hardware.h"
#include "platform/dialogs.h"
#include "platform/stream.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PartsListTest : public ::testing::Test {
protected:
  // Classes are registered before WriteGroup because CreateRegistered makes parts by class name.
  // Language 0 gives the German captions and headlines the expectations spell out; TearDown resets
  // it because one test switches to 1.
  void SetUp() override {
    EnsureApplication();
    RegisterStreamClasses();
    Language = 0;
    // Gates; the logic file that two categories share; a second file that also holds AND.
    WriteGroup("gatter.bib", {"TBTAnd", "TBTOr", "TBTInverter"});
    WriteGroup("digital.bib", {"TBTInverter"});
    WriteGroup("diverses.bib", {"TBTAnd"});
    catalog.Load(dir.path() + QLatin1Char('/'));
  }
  void TearDown() override { Language = 0; }
  // WriteGroup writes one library file, a board of prototypes, from which the catalog takes a
  // category.
  void WriteGroup(const char* file, std::initializer_list<const char*> classes) {
    TPlatine board;
    for (const char* name : classes)
      board.AddObject(CreateRegistered(QLatin1String(name)));
    TFileStream stream(dir.filePath(QLatin1String(file)), TFileStream::Mode::Create);
    TWriter writer(stream);
    WriteLibraryGroup(writer, board);
    stream.Commit();
  }
  // Add fails with std::bad_cast for a class that is no TIOBauteil. An inputs value of 0 keeps the
  // class's own count. The returned reference stays valid, since AddObject takes the unique_ptr
  // and the object itself does not move.
  static TIOBauteil& Add(TPlatine& board, const char* className, int inputs = 0) {
    auto object = CreateRegistered(QLatin1String(className));
    auto& component = dynamic_cast<TIOBauteil&>(*object);
    if (inputs > 0) component.SetInputCount(inputs);
    board.AddObject(std::move(object));
    return component;
  }
  static TMakro& AddMacro(TPlatine& board, const QString& designation) {
    TMakro& macro = PlaceMacro(board, 1000, 1000, 1);
    macro.Designation = designation;
    return macro;
  }
  // The options are passed in the order {macros, groups}.
  QStringList List(const TPlatine& board, bool macros, bool groups) {
    return PartsList(board, catalog, {macros, groups});
  }

  QTemporaryDir dir;
  TPartsCatalog catalog;
};

TEST_F(PartsListTest, GatesAreCountedByTheirInputs) {
  TPlatine board;
  // Three two-input ANDs give one line "3x"; the four-input AND gets a line of its own. The
  // 17-input OR gets no line at all.
  for (int i = 0; i < 3; ++i)
    Add(board, "TBTAnd", 2);
  Add(board, "TBTAnd", 4);
  Add(board, "TBTOr", 17); // beyond 16 inputs: not listed
  Add(board, "TBTInverter");
  Add(board, "TBTInverter");
  board.AddSegment({0, 0}, {100, 0}); // wires are no parts
  // The inverter's caption comes from OneLineCaption, so the expectation follows the class's own
  // text.
  const QString inverter = "2x " + TBibo::OneLineCaption(*CreateRegistered("TBTInverter"));
  // The logic file that two categories share counts once; AND shows under both its files.
  EXPECT_EQ(List(board, false, false),
            (QStringList{"Stückliste", "", "3x AND, 2 Eingänge", "1x AND, 4 Eingänge", inverter,
                         "3x AND, 2 Eingänge", "1x AND, 4 Eingänge", inverter}));
}

// Two hardware prototypes that differ only in their device: the board's three parts count as 2 LPT
// and 1 COMD.
TEST_F(PartsListTest, HardwareIsCountedByItsDevice) {
  {
    TPlatine group;
    group.AddObject(std::make_unique<TBTHardware>(QStringLiteral("TBTLPT")));
    group.AddObject(std::make_unique<TBTHardware>(QStringLiteral("TBTCOMD")));
    TFileStream stream(dir.filePath(QStringLiteral("ports.bib")), TFileStream::Mode::Create);
    TWriter writer(stream);
    WriteLibraryGroup(writer, group);
    stream.Commit();
  }
  // The catalog is loaded again because SetUp loaded it before ports.bib existed.
  catalog.Load(dir.path() + QLatin1Char('/'));
  TPlatine board;
  for (const char* type : {"TBTLPT", "TBTLPT", "TBTCOMD"})
    board.AddObject(std::make_unique<TBTHardware>(QLatin1String(type)));
  board.AddObject(std::make_unique<TBTHardware>()); // no device: matches neither prototype
  const auto caption = [](const char* type) {
    return TBibo::OneLineCaption(TBTHardware(QLatin1String(type)));
  };
  EXPECT_EQ(List(board, false, false),
            (QStringList{"Stückliste", "", "2x " + caption("TBTLPT"), "1x " + caption("TBTCOMD")}));
}

TEST_F(PartsListTest, HeadlinesOnlyWhenAsked) {
  TPlatine board;
  Add(board, "TBTAnd", 2);
  EXPECT_EQ(List(board, false, true),
            (QStringList{"Stückliste", "", "", "--- Gatter ---", "1x AND, 2 Eingänge", "", "--- Diverses ---",
                         "1x AND, 2 Eingänge"}));
  Language = 1;
  // The catalog is reloaded after the switch. Index 3, the first headline ("--- Gatter ---" in
  // German), must now be the other language's.
  catalog.Load(dir.path() + QLatin1Char('/'));
  EXPECT_EQ(List(board, false, true).mid(3, 1), QStringList{"--- Gates ---"});
}

TEST_F(PartsListTest, MacrosWithAndWithoutTheirContents) {
  TPlatine board;
  // Two macros named ZAEHLER, each holding a three-input AND, and TAKT, which is empty. Without
  // contents, they count by designation: "2x ZAEHLER". With contents, the lines are indented by
  // three spaces and each macro block ends with a blank line.
  TMakro& first = AddMacro(board, "ZAEHLER");
  Add(*first.InnerBoard, "TBTAnd", 3);
  TMakro& second = AddMacro(board, "ZAEHLER");
  Add(*second.InnerBoard, "TBTAnd", 3);
  AddMacro(board, "TAKT");

  EXPECT_EQ(List(board, false, false), (QStringList{"Stückliste", "", "2x ZAEHLER", "1x TAKT"}));
  // Same designation: one line, and the contents once, under the first.
  EXPECT_EQ(List(board, true, false), (QStringList{"Stückliste", "", "2x ZAEHLER", "   1x AND, 3 Eingänge",
                                                   "   1x AND, 3 Eingänge", "", "1x TAKT", ""}));
  EXPECT_EQ(List(board, true, true),
            (QStringList{"Stückliste", "", "", "--- Makros ---", "2x ZAEHLER", "", "   --- Gatter ---",
                         "   1x AND, 3 Eingänge", "", "   --- Diverses ---", "   1x AND, 3 Eingänge", "",
                         "1x TAKT", ""}));
}

TEST_F(PartsListTest, EmptyMacroHeadlineGoesAgain) {
  TPlatine board;
  // An empty board gives only the title and a blank line, with no "Makros" headline even though
  // both options are on.
  EXPECT_EQ(List(board, true, true), (QStringList{"Stückliste", ""}));
}

TEST_F(PartsListTest, UnreadableFilesArePassedOver) {
  // mux.bib holds four bytes that are no library. A fresh catalog over the folder must have as
  // many categories as the fixture's: the bad file adds none and takes none away.
  TFileStream bad(dir.filePath("mux.bib"), TFileStream::Mode::Create);
  bad.Write("junk", 4);
  bad.Commit();
  TPartsCatalog withBad;
  withBad.Load(dir.path() + QLatin1Char('/'));
  EXPECT_EQ(withBad.Categories().size(), catalog.Categories().size());
}

TEST_F(PartsListTest, WindowRebuildsAndKeepsTextFiles) {
  TSList window;
  int rebuilds = 0;
  // Each checkbox toggle calls OnRebuild once, so two toggles count 2. Options reflects the boxes.
  window.OnRebuild = [&] { ++rebuilds; };
  window.findChild<QCheckBox*>("CB_Makros")->setChecked(true);
  window.findChild<QCheckBox*>("CB_Gruppen")->setChecked(true);
  EXPECT_EQ(rebuilds, 2);
  EXPECT_TRUE(window.Options().Macros);
  EXPECT_TRUE(window.Options().Groups);

  const QStringList lines{"Stückliste", "", "3x AND, 2 Eingänge", "   1x Ω-Meter"};
  // The first pass writes three lines that fit Windows-1252; the second adds one with Ω, beyond
  // it. Both must read back unchanged.
  for (const QStringList& text : {lines.mid(0, 3), lines}) { // Windows-1252, and beyond it
    window.SetLines(text);
    const QString file = dir.filePath("list.txt");
    ASSERT_TRUE(window.SaveToFile(file));
    window.SetLines({});
    ASSERT_TRUE(window.LoadFromFile(file));
    EXPECT_EQ(window.Lines(), text);
  }
  // The original's files: Windows-1252 with CR LF.
  window.SetLines(lines.mid(0, 3));
  window.SaveToFile(dir.filePath("ansi.txt"));
  TFileStream ansi(dir.filePath("ansi.txt"), TFileStream::Mode::Read);
  // These are the file's exact bytes: Windows-1252, with CR LF after every line, the empty second
  // line and the last one included.
  EXPECT_EQ(ansi.Data(), QByteArray("St\xFC"
                                    "ckliste\r\n\r\n3x AND, 2 Eing\xE4nge\r\n"));
}

TEST_F(PartsListTest, PrintsIntoAPdfFileWithoutPrinter) {
  // With no printer listed, printing goes to a PDF file at the path the file-dialog handler gives.
  // Both handlers are put back right after the click, before an ASSERT can end the test early.
  const TPrinterListFn printers = SetPrinterListHandler([] { return QStringList(); });
  const TFileDlgFn files =
      SetFileDlgHandler([&](const TFileDialogRequest&, bool) { return dir.filePath("list.pdf"); });
  TSList window;
  window.SetLines({"Stückliste", "", "3x AND, 2 Eingänge"});
  window.SB_PrintClick();
  SetPrinterListHandler(printers);
  SetFileDlgHandler(files);
  QFile pdf(dir.filePath("list.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // A PDF starts with "%PDF"; "/Font" shows the lines were written as text.
  EXPECT_TRUE(bytes.contains("/Font")) << "the lines are printed as text";
}

TEST_F(PartsListTest, MissingFileIsReported) {
  QStringList messages;
  const TMessageDlgFn previous = SetMessageDlgHandler([&](const TMessageRequest& r) {
    messages << r.Text;
    return int(mrOk);
  });
  TSList window;
  window.SetLines({"kept"});
  // Loading a missing file returns false, keeps the lines already shown, and shows exactly one
  // message.
  EXPECT_FALSE(window.LoadFromFile(dir.filePath("none.txt")));
  EXPECT_EQ(window.Lines(), QStringList{"kept"});
  EXPECT_EQ(messages.size(), 1);
  SetMessageDlgHandler(previous);
}

} // namespace

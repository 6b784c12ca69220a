// The library panel: the category table and its grouped menu, stepping through the
// categories, groups that can't be read, the macro page, the written group files,
// and a prototype placed on the main window's board.
#include "app/library.h"

#include "app/bibo.h"
#include "app/boardview.h"
#include "app/mainwindow.h"
#include "app/registration.h"
#include "components/bt_gates.h"
#include "controls/ctlbrowse.h"
#include "core/circuit_fixture.h"
#include "core/sprachen.h"
#include "core/text.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Every test starts and ends with Language at 0, the German texts, and records each message box as
// "caption|text" instead of showing it.
class LibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    RegisterStreamClasses();
    Language = 0;
    // The handler answers every message with the current value of answer; the previous handler is
    // kept and put back in TearDown.
    previous_ = SetMessageDlgHandler([this](const TMessageRequest& r) {
      messages << r.Caption + QLatin1Char('|') + r.Text;
      return answer;
    });
  }
  void TearDown() override {
    SetMessageDlgHandler(previous_);
    Language = 0;
  }
  // Every category file as a group with one AND gate, but those named missing.
  void WriteAllGroups(const QStringList& missing = {}) {
    // One board with a single AND gate is written to every category file, so each readable
    // category shows exactly one prototype.
    TPlatine board;
    board.AddObject(CreateRegistered(QStringLiteral("TBTAnd")));
    for (const TLibraryCategory& c : LibraryCategories()) {
      if (missing.contains(c.File)) continue;
      TFileStream file(dir.filePath(c.File), TFileStream::Mode::Create);
      TWriter writer(file);
      WriteLibraryGroup(writer, board);
      // The file is committed so that it holds the group when the panel reads it.
      file.Commit();
    }
  }
  // The panel is created on first use, so a test can reset it and get a new one that reads the
  // library folder again.
  TLibraryPanel& Panel() {
    if (!panel) {
      panel = std::make_unique<TLibraryPanel>();
      panel->LibraryFolder = dir.path() + QLatin1Char('/');
    }
    return *panel;
  }
  QString ButtonText() { return Panel().findChild<QToolButton*>(QStringLiteral("BiboButton"))->text(); }

  QTemporaryDir dir;
  std::unique_ptr<TLibraryPanel> panel;
  QStringList messages;
  // mrOk by default; a test changes it to refuse a question, as the macro deletion does with
  // mrCancel.
  int answer = mrOk;

private:
  TMessageDlgFn previous_;
};

// Language 0 gives the German captions and 1 the English ones; the file and group of a category
// are the same in both.
TEST_F(LibraryTest, CategoryTableInBothLanguages) {
  struct Row {
    int Index;
    const char* German;
    const char* English;
    const char* File;
    int Group;
  };
  // A doubled ampersand in a caption stands for one ampersand shown in a menu.
  const Row rows[] = {{0, "Bedienung digital", "Digital controls", "bedien_d.bib", 0},
                      {4, "Zähler", "Counter", "zaehler.bib", 1},
                      {9, "Ram && Rom", "RAM && ROM", "ramrom.bib", 1},
                      {12, "Diverse", "Miscellaneous", "hardware.bib", 4},
                      {15, "Analogfunktionen", "Analogue", "analog.bib", 2},
                      {16, "Anzeigen", "Displays", "anzeigen.bib", 0},
                      {22, "Uhren", "Clocks", "uhren.bib", 0},
                      {27, "Digitales", "Logic", "digital.bib", 1},
                      {28, "BMC", "BMC", "bmc.bib", 4}};
  for (uint8_t language : {0, 1}) {
    Language = language;
    const auto table = LibraryCategories();
    for (const Row& r : rows) {
      EXPECT_EQ(table[r.Index].Caption, QString::fromUtf8(language ? r.English : r.German)) << r.Index;
      EXPECT_EQ(table[r.Index].File, QString::fromLatin1(r.File));
      EXPECT_EQ(table[r.Index].Group, r.Group);
    }
  }
}

// The top menu holds five group submenus, a separator, the macro page, another separator and the
// delete item: nine actions.
TEST_F(LibraryTest, MenuHoldsTwentySevenCategoriesInTheirGroups) {
  for (uint8_t language : {0, 1}) {
    Language = language;
    panel.reset();
    const QList<QAction*> top = Panel().PopupBibo().actions();
    ASSERT_EQ(top.size(), 9);
    const char* titles[5][2] = {{"Frontplattenelemente", "Control elements"},
                                {"Logikbauteile", "Logic components"},
                                {"Analoges", "Analogue components"},
                                {"Diverses", "Miscellaneous"},
                                {"Hardware", "Hardware components"}};
    // Each submenu's items carry their category index as data, in the order listed here; together
    // the five groups hold 27 categories.
    const std::vector<int> expected[5] = {{16, 0, 1, 22},
                                          {2, 10, 3, 4, 5, 6, 7, 23, 8, 9, 14},
                                          {15, 13},
                                          {11},
                                          {24, 25, 18, 28, 19, 20, 21, 26, 12}};
    const auto table = LibraryCategories();
    int items = 0;
    for (int g = 0; g < 5; ++g) {
      ASSERT_NE(top[g]->menu(), nullptr);
      EXPECT_EQ(top[g]->text(), QString::fromUtf8(titles[g][language]));
      std::vector<int> tags;
      for (QAction* item : top[g]->menu()->actions()) {
        tags.push_back(item->data().toInt());
        EXPECT_EQ(item->text(), table[tags.back()].Caption);
      }
      EXPECT_EQ(tags, expected[g]) << g;
      items += int(tags.size());
    }
    EXPECT_EQ(items, 27);
    EXPECT_TRUE(top[5]->isSeparator());
    EXPECT_EQ(top[6]->text(), language ? QStringLiteral("Macros") : QStringLiteral("Makros"));
    // The macro item is tagged 1000 rather than a category index.
    EXPECT_EQ(top[6]->data().toInt(), 1000);
    EXPECT_TRUE(top[7]->isSeparator());
    EXPECT_EQ(top[8]->objectName(), QStringLiteral("Del1"));
  }
}

TEST_F(LibraryTest, NextAndPreviousRunThroughTheGroups) {
  WriteAllGroups();
  struct Case {
    int From; // -1 the macro page
    bool Next;
    int To;
  };
  // Next and previous move within a group, cross into the neighbouring group at its ends, and wrap
  // between the last and first groups.
  const Case cases[] = {
      {22, true, 2},   // "Uhren", last of its group, to "Gatter"
      {16, true, 0},   // inside a group
      {12, true, 16},  // the last group wraps to the first
      {11, true, 24},  // a group of one
      {-1, true, 16},  // the macro page starts from group 0
      {2, false, 22},  // first of a group back to the last of the one before
      {16, false, 12}, // the first group wraps to the last
      {0, false, 16},  {13, false, 15},
  };
  for (const Case& c : cases) {
    if (c.From < 0) {
      Panel().SetMacroFolder(dir.path());
      Panel().MakroClick();
    } else {
      ASSERT_TRUE(Panel().ShowLibraryCategory(c.From));
    }
    // The starting tag is checked first, so a failed step is not mistaken for a failed start.
    ASSERT_EQ(Panel().Tag(), c.From);
    c.Next ? Panel().SB_BiboPlusClick() : Panel().SB_BiboMinusClick();
    EXPECT_EQ(Panel().Tag(), c.To) << c.From << (c.Next ? " next" : " previous");
    EXPECT_EQ(ButtonText(), LibraryCategories()[c.To].Caption);
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Category 17 appears in no menu item, so FindCategoryItem finds none and next starts from the
// first item of group 0, category 16.
TEST_F(LibraryTest, CategoriesWithoutAMenuItemAreShownOnlyByCode) {
  WriteAllGroups();
  ASSERT_TRUE(Panel().ShowLibraryCategory(17));
  EXPECT_EQ(Panel().FindCategoryItem(), (std::pair<int, int>{-1, -1}));
  Panel().SB_BiboPlusClick();
  EXPECT_EQ(Panel().Tag(), 16) << "not found: from the start of group 0";
  EXPECT_EQ(Panel().FindCategoryItem(), (std::pair<int, int>{0, 0}));
}

TEST_F(LibraryTest, MissingGroupFileShowsItsCategoryEmptyAndSaysSo) {
  WriteAllGroups({"uhren.bib", "anzeigen.bib"});
  // Category 1 reads its one AND gate, so the palette is known to fill before the missing file is
  // tried.
  ASSERT_TRUE(Panel().ShowLibraryCategory(1));
  ASSERT_EQ(Panel().Palette().Count(), 1);

  // Showing a category with no file returns false but still switches the tag and the button
  // caption, empties the palette, and shows one message.
  EXPECT_FALSE(Panel().ShowLibraryCategory(22));
  EXPECT_EQ(Panel().Tag(), 22);
  EXPECT_EQ(ButtonText(), QStringLiteral("Uhren"));
  EXPECT_EQ(Panel().Palette().Count(), 0);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Uhren|Die Bibliothek kann nicht geladen werden:\r")))
      << messages[0].toStdString();

  // At the editor's start the category shows empty, quietly.
  panel.reset();
  messages.clear();
  // The second argument true shows the start category, 16, without any message, even though its
  // file is missing.
  EXPECT_FALSE(Panel().ShowLibraryCategory(StartCategory, true));
  EXPECT_EQ(Panel().Tag(), 16);
  EXPECT_EQ(ButtonText(), QStringLiteral("Anzeigen"));
  EXPECT_EQ(Panel().Palette().Count(), 0);
  EXPECT_TRUE(messages.isEmpty());
}

// The arrows step on past a category whose file can't be read, in both directions.
TEST_F(LibraryTest, ArrowsStepPastGroupsThatCantBeRead) {
  // The presses land on the three categories with missing files like any other and move on at the
  // next press: 16, 0, 1, 22, then 2 in the next group.
  WriteAllGroups({"bedien_d.bib", "bedien_a.bib", "uhren.bib"});
  ASSERT_TRUE(Panel().ShowLibraryCategory(16));
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Panel().SB_BiboPlusClick();
    seen.push_back(Panel().Tag());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 22, 2}));
  seen.clear();
  for (int i = 0; i < 4; ++i) {
    Panel().SB_BiboMinusClick();
    seen.push_back(Panel().Tag());
  }
  EXPECT_EQ(seen, (std::vector<int>{22, 1, 0, 16}));
  // Each landing on one of the three missing categories adds a message: three forward and three
  // back.
  EXPECT_EQ(messages.size(), 6);
}

TEST_F(LibraryTest, GroupFilesHoldTheBuiltTypesOfTheirKind) {
  const QString folder = dir.filePath("KES_BIBO");
  const QStringList written = WriteLibraryGroups(folder);
  EXPECT_TRUE(written.contains("gatter.bib"));
  EXPECT_TRUE(written.contains("anzeigen.bib")) << "the LEDs are built";

  TBibo bibo;
  bibo.OnReadHeader = [](TBibo& b, TStream&, TReader& r) { b.FileVersion = ReadLibraryHeader(r); };
  bibo.LoadGroup(folder + "/gatter.bib");
  QStringList classes;
  for (int i = 0; i < bibo.Count(); ++i)
    classes << bibo.Prototype(i)->ClassName();
  // The gate group holds six types in this order.
  EXPECT_EQ(classes, (QStringList{"TBTInverter", "TBTAnd", "TBTNand", "TBTOr", "TBTNor", "TBTExor"}));
}

TEST_F(LibraryTest, PickedPrototypeAndTextOnlyReachTheOwner) {
  WriteAllGroups();
  int inserted = 0;
  Panel().OnInsert = [&](TStream& pick) {
    ++inserted;
    EXPECT_GT(pick.Size(), 0);
  };
  bool textOnly = false;
  Panel().OnTextOnlyChanged = [&](bool on) { textOnly = on; };
  ASSERT_TRUE(Panel().ShowLibraryCategory(2));
  TBibo& bibo = Panel().Palette();
  // Palette units are scaled by 80/254 to pixels and the click falls 3 pixels above the first
  // item's bottom; a bottom at 254 gives y 77.
  QTest::mouseClick(&bibo, Qt::LeftButton, {}, QPoint(20, bibo.ItemBottoms()[0] * 80 / 254 - 3));
  EXPECT_EQ(inserted, 1);
  Panel().findChild<QToolButton*>(QStringLiteral("cb_NurText"))->click();
  EXPECT_TRUE(textOnly);
  EXPECT_TRUE(bibo.TextOnly());
  // With only text shown, the palette lays out its single item with its bottom at 99.
  EXPECT_EQ(bibo.ItemBottoms(), std::vector<int>{99});
}

// A macro file with two macro pins.
void WriteMacroFile(const QString& path) {
  TPlatine board;
  Place<TBTPin>(board, 300, 300);
  Place<TBTPin>(board, 300, 900);
  // The pins are deselected before saving, so the macro file stores no selection.
  board.DeselectAll();
  SaveProjectFile(path, board, TFrontPanelRecord());
}

// The macro page lists each macro file of the folder under its file name without extension, here
// with its two pins.
TEST_F(LibraryTest, MacroPageListsTheMacroFolderAndDeletesOnRequest) {
  const QString macroFile = dir.filePath("Zaehler8.mak");
  WriteMacroFile(macroFile);
  QString folderSeen;
  Panel().OnMacroFolderChanged = [&](const QString& f) { folderSeen = f; };
  Panel().SetMacroFolder(dir.path());
  Panel().MakroClick();
  EXPECT_EQ(Panel().Tag(), -1);
  EXPECT_EQ(ButtonText(), QStringLiteral("Makros"));
  EXPECT_EQ(QDir(folderSeen), QDir(dir.path()));
  TBibo& bibo = Panel().Palette();
  ASSERT_EQ(bibo.Count(), 1);
  auto& macro = dynamic_cast<TMakro&>(*bibo.Prototype(0));
  EXPECT_EQ(macro.Designation, QStringLiteral("Zaehler8"));
  EXPECT_EQ(macro.TotalPins, 2);

  QStringList insertedMacros;
  Panel().OnInsertMacro = [&](const QString& file) { insertedMacros << file; };
  const QPoint item(20, bibo.ItemBottoms()[0] * 80 / 254 - 3);
  QTest::mouseClick(&bibo, Qt::LeftButton, {}, item);
  EXPECT_EQ(insertedMacros, QStringList{QDir(dir.path()).filePath("Zaehler8.mak")});

  QAction* del = Panel().findChild<QAction*>(QStringLiteral("Del1"));
  // Before the right click the delete item stays hidden; a right click on a macro makes it visible
  // and names the macro.
  Panel().PopupBiboPopup();
  EXPECT_FALSE(del->isVisible()) << "a left click offers no deletion";
  QTest::mouseClick(&bibo, Qt::RightButton, {}, item);
  Panel().PopupBiboPopup();
  EXPECT_TRUE(del->isVisible());
  EXPECT_EQ(del->text(), QStringLiteral("Makro löschen: Zaehler8"));

  // Refusing the question keeps the file; the question names the macro's full path.
  answer = mrCancel;
  Panel().Del1Click();
  EXPECT_TRUE(QFile::exists(macroFile));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], QStringLiteral("Makro löschen|Möchten Sie das Makro \"%1\" wirklich löschen?")
                             .arg(QDir(dir.path()).filePath("Zaehler8.mak")));
  answer = mrOk;
  // Agreeing deletes the file and removes the macro from the palette.
  Panel().Del1Click();
  EXPECT_FALSE(QFile::exists(macroFile));
  EXPECT_EQ(bibo.Count(), 0);
}

// A folder typed letter by letter opens each folder on the way, and the text
// stays as typed.
TEST_F(LibraryTest, AMacroFolderTypedIntoTheEditStaysAsTyped) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("typed/inner"));
  WriteMacroFile(dir.filePath("typed/inner/Zaehler.mak"));
  Panel().MakroClick();
  auto* edit = Panel().findChild<TCtlBrowseEdit*>(QStringLiteral("MakroPathEdit"));
  edit->SetText(QString());
  edit->setFocus();
  const QString typed = dir.filePath("typed/inner");
  // Keys are sent one at a time, so the panel sees every partial path while the text is typed.
  QTest::keyClicks(edit, typed);
  EXPECT_EQ(edit->GetText(), typed);
  // The panel ends on the typed folder and lists the one macro inside it.
  EXPECT_EQ(QDir(Panel().MacroFolder()), QDir(typed));
  ASSERT_EQ(Panel().Palette().Count(), 1);
  EXPECT_EQ(dynamic_cast<TMakro&>(*Panel().Palette().Prototype(0)).Designation, QStringLiteral("Zaehler"));
}

// A damaged macro file is named and left out, and the list always shows the
// folder that the edit names.
TEST_F(LibraryTest, MacroPageOffersTheMacrosThatCanBeReadAndShowsTheFolderItLists) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("good") && QDir(dir.path()).mkpath("broken"));
  WriteMacroFile(dir.filePath("good/Zaehler.mak"));
  WriteMacroFile(dir.filePath("Addierer.mak"));
  WriteMacroFile(dir.filePath("Takt.mak"));
  const QString damaged = dir.filePath("Kaputt.mak");
  SaveFileContents(damaged, QByteArray::fromHex("023ebc030004")); // an Int32 cut short
  ASSERT_TRUE(QFile::copy(damaged, dir.filePath("broken/Kaputt.mak")));
  auto* edit = Panel().findChild<TCtlBrowseEdit*>(QStringLiteral("MakroPathEdit"));
  struct Case {
    QString Folder;
    QStringList Offered;
    QString Damaged; // named in the message, or none
  };
  // Each case names a folder, the macros it offers in order, and the damaged file the message must
  // name, if any.
  const Case cases[] = {{dir.filePath("good"), {"Zaehler"}, {}},
                        {dir.path(), {"Addierer", "Takt"}, damaged},
                        {dir.filePath("broken"), {}, dir.filePath("broken/Kaputt.mak")}};
  // The page starts on the good folder; each case then sets the edit's text directly.
  Panel().SetMacroFolder(dir.filePath("good"));
  Panel().MakroClick();
  for (const Case& c : cases) {
    messages.clear();
    edit->SetText(c.Folder);
    // The panel's folder and the edit's text both follow what was set, even for the folder whose
    // only macro is damaged.
    EXPECT_EQ(QDir(Panel().MacroFolder()), QDir(c.Folder));
    EXPECT_EQ(QDir(edit->GetText()), QDir(c.Folder));
    QStringList offered;
    for (int i = 0; i < Panel().Palette().Count(); ++i)
      offered << dynamic_cast<TMakro&>(*Panel().Palette().Prototype(i)).Designation;
    EXPECT_EQ(offered, c.Offered) << c.Folder.toStdString();
    if (c.Damaged.isEmpty()) {
      EXPECT_EQ(messages, QStringList()) << c.Folder.toStdString();
    } else {
      ASSERT_EQ(messages.size(), 1) << c.Folder.toStdString();
      EXPECT_TRUE(
          messages[0].startsWith(QStringLiteral("Makros|Diese Makros können nicht geladen werden:\r")))
          << messages[0].toStdString();
      EXPECT_TRUE(messages[0].contains(QStringLiteral("\"%1\"").arg(c.Damaged))) << messages[0].toStdString();
    }
  }
}

// A glyph as pixels, for comparing an icon with its resource picture.
QImage GlyphImage(const QIcon& icon) {
  // Both overloads give 16 by 16 ARGB32 images, so an icon and its resource picture compare pixel
  // by pixel.
  return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}
QImage GlyphImage(const char* name) {
  return QImage(QStringLiteral(":/glyphs/%1.xpm").arg(QLatin1String(name)))
      .convertToFormat(QImage::Format_ARGB32);
}

TEST_F(LibraryTest, CategoryButtonShowsTheGlyphOfTheGroupOrTheMacroPage) {
  const char* const names[] = {"LED", "GATTER", "ANALOG", "DIVERSES", "HARDWARE", "MAKRO", "BIBO"};
  for (const char* a : names) {
    EXPECT_EQ(GlyphImage(a).size(), QSize(16, 16)) << a;
    for (const char* b : names) {
      // a and b come from the same array, so equal pointers mean the same entry and each glyph is
      // compared only with the others.
      if (a != b) {
        EXPECT_NE(GlyphImage(a), GlyphImage(b)) << a << " " << b;
      }
    }
  }
  WriteAllGroups();
  auto* button = Panel().findChild<QToolButton*>(QStringLiteral("BiboButton"));
  struct Case {
    int Category; // -1 the macro page
    const char* Glyph;
  };
  // Category 22 is in the same group as 16 and shows the same glyph; the macro page has its own
  // glyph.
  const Case cases[] = {{16, "LED"},      {2, "GATTER"}, {15, "ANALOG"}, {11, "DIVERSES"},
                        {24, "HARDWARE"}, {-1, "MAKRO"}, {22, "LED"}};
  for (const Case& c : cases) {
    if (c.Category < 0) {
      Panel().SetMacroFolder(dir.path());
      Panel().MakroClick();
    } else {
      ASSERT_TRUE(Panel().ShowLibraryCategory(c.Category));
    }
    EXPECT_EQ(GlyphImage(button->icon()), GlyphImage(c.Glyph)) << c.Category;
  }
  // Every item of every submenu shows the same library glyph, whatever its group.
  for (QMenu* group : Panel().PopupBibo().findChildren<QMenu*>())
    for (QAction* item : group->actions())
      EXPECT_EQ(GlyphImage(item->icon()), GlyphImage("BIBO")) << item->text().toStdString();
}

TEST_F(LibraryTest, MacroFolderEditOpensOnlyAFolderTheUserNames) {
  auto* edit = Panel().findChild<TCtlBrowseEdit*>(QStringLiteral("MakroPathEdit"));
  ASSERT_NE(edit, nullptr);
  // The edit returns folders only, opens its browser at the last folder, and stays hidden until
  // the macro page is shown.
  EXPECT_EQ(edit->Options(), CtlBrowseOption(doReturnFileSysDirs));
  EXPECT_TRUE(edit->StartWithLast());
  EXPECT_TRUE(edit->isHidden());

  WriteAllGroups();
  ASSERT_TRUE(QDir(dir.path()).mkpath("other"));
  const QString other = dir.filePath("other");
  WriteMacroFile(other + "/Takt.mak");
  // The program showing a folder opens nothing.
  Panel().SetMacroFolder(dir.path());
  EXPECT_EQ(edit->GetText(), dir.path());
  struct Case {
    const char* Name;
    QString Text;
    bool Enabled;
    bool Opens;
  };
  // Only a folder that exists, typed into an enabled edit, opens the macro page (tag -1); every
  // other case leaves category 2 and the old folder.
  const Case cases[] = {{"no such folder", dir.filePath("missing"), true, false},
                        {"empty", QString(), true, false},
                        {"a file", other + "/Takt.mak", true, false},
                        {"disabled", other, false, false},
                        {"a folder", other, true, true}};
  for (const Case& c : cases) {
    // Each case starts from category 2 with the folder reset, so an earlier case cannot affect a
    // later one.
    ASSERT_TRUE(Panel().ShowLibraryCategory(2));
    Panel().SetMacroFolder(dir.path());
    edit->setEnabled(c.Enabled);
    edit->SetText(c.Text);
    EXPECT_EQ(Panel().Tag(), c.Opens ? -1 : 2) << c.Name;
    EXPECT_EQ(QDir(Panel().MacroFolder()), QDir(c.Opens ? other : dir.path())) << c.Name;
  }
  ASSERT_EQ(Panel().Palette().Count(), 1);
  EXPECT_EQ(dynamic_cast<TMakro&>(*Panel().Palette().Prototype(0)).Designation, QStringLiteral("Takt"));
  // Opening the macro page in the last case shows the edit.
  EXPECT_FALSE(edit->isHidden());
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(LibraryTest, MainWindowPlacesAPickedPrototypeAtTheMouse) {
  WriteLibraryGroups(dir.filePath("KES_BIBO"));
  const GlobalsScope globals;
  // The main window reads the library folder written above, beside its start folder.
  TForm1 form(TStartOptions{dir.filePath("tessovar30"), {}, false});
  ASSERT_TRUE(form.ShowAndStart());
  TLibraryPanel& library = form.LibraryPanel();
  EXPECT_EQ(library.Tag(), StartCategory);
  EXPECT_TRUE(messages.isEmpty()) << "no display group yet, and nothing to say at start";

  ASSERT_TRUE(library.ShowLibraryCategory(2));
  TBibo& bibo = library.Palette();
  ASSERT_GT(bibo.Count(), 1);
  // The second item of the gate group is the AND gate, one of the real group's six types.
  QTest::mouseClick(&bibo, Qt::LeftButton, {}, QPoint(20, bibo.ItemBottoms()[1] * 80 / 254 - 3));
  TPlatine& board = form.CurrentBoard();
  int gates = 0;
  for (const auto& object : board.Objects)
    if (dynamic_cast<const TBTAnd*>(object.get())) {
      ++gates;
      EXPECT_TRUE(object->Selected);
    }
  EXPECT_EQ(gates, 1);
  // After placing, the new gate is the only AND gate, it is selected, and the view is in mode 3.
  EXPECT_EQ(form.CurrentView().Mode(), 3) << "the new gate follows the mouse until dropped";
  form.close();
}

// The caption's width in palette units, measured as the palette draws it.
int CaptionUnits(const QString& line) {
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  TCanvas canvas(painter);
  // The same mapping the palette clicks rely on: 254 units to 80 pixels, with an Arial font 44
  // units high.
  canvas.SetMapping(254, 80);
  canvas.Font.Name = QStringLiteral("ARIAL");
  canvas.Font.Height = 44;
  return canvas.TextWidth(line);
}

// Every symbol and every caption line of the palette lies inside its width.
void ExpectEverythingFits(const TBibo& bibo) {
  ASSERT_GT(bibo.Count(), 0);
  const int width = bibo.PaletteWidth();
  for (int i = 0; i < bibo.Count(); ++i) {
    const TBauteil& item = *bibo.Prototype(i);
    const TRect b = item.GetBounds();
    EXPECT_GE(b.Left, 0) << item.ClassName();
    EXPECT_LE(b.Right, width) << item.ClassName();
    const auto* component = dynamic_cast<const TIOBauteil*>(&item);
    if (!component) continue;
    // Captions hold several lines separated by carriage returns; each line is measured on its own.
    for (const QString& line : component->PaletteCaption.split(QLatin1Char('\r'))) {
      EXPECT_LE(CaptionUnits(line) + 40, width) << line.toStdString();
    }
  }
}

TEST_F(LibraryTest, MainWindowOpensThePanelWideEnoughBesideAVisibleHandle) {
  const QString folder = dir.filePath("KES_BIBO");
  WriteLibraryGroups(folder);
  {
    // The start category holds a wide label.
    TPlatine board;
    auto label = std::make_unique<TText>();
    // The label is made 700 units wide, so the panel must open wide enough to fit it.
    label->LabelWidth = 700;
    board.AddObject(std::move(label));
    board.AddObject(CreateRegistered(QStringLiteral("TBTAnd")));
    TFileStream file(folder + "/anzeigen.bib", TFileStream::Mode::Create);
    TWriter writer(file);
    WriteLibraryGroup(writer, board);
    file.Commit();
  }
  TForm1 form(TStartOptions{dir.filePath("tessovar30"), {}, false});
  ASSERT_TRUE(form.ShowAndStart());
  QApplication::processEvents();
  TLibraryPanel& library = form.LibraryPanel();
  ExpectEverythingFits(library.Palette());
  const int opened = library.width();

  // The panel is the first widget of a splitter whose handle is visible, at least 4 pixels wide,
  // and coloured differently from the panel.
  auto* splitter = qobject_cast<QSplitter*>(library.parentWidget());
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->widget(0), &library);
  EXPECT_TRUE(splitter->handle(1)->isVisible());
  EXPECT_GE(splitter->handle(1)->width(), 4);
  EXPECT_NE(splitter->handle(1)->palette().color(QPalette::Window),
            library.palette().color(QPalette::Window));

  // Other groups fit as well, and every caption shows whole beside its glyph.
  auto* button = library.findChild<QToolButton*>(QStringLiteral("BiboButton"));
  // Each category in menu order is shown quietly; empty ones skip the fit check, but every caption
  // must still fit on the button.
  for (int index : CategoryMenuOrder) {
    library.ShowLibraryCategory(index, true);
    QApplication::processEvents();
    if (library.Palette().Count() > 0) ExpectEverythingFits(library.Palette());
    QString caption = LibraryCategories()[index].Caption;
    // The doubled ampersand is measured as the single character the button shows.
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    EXPECT_GE(button->sizeHint().width(),
              button->iconSize().width() + button->fontMetrics().horizontalAdvance(caption))
        << index;
    EXPECT_GE(button->width(), button->sizeHint().width()) << index;
  }
  // Showing other categories does not change the width the panel opened with.
  EXPECT_EQ(library.width(), opened) << "the user's width stays";

  // The macro page shows its folder in an edit of the usual height.
  library.SetMacroFolder(dir.path());
  library.MakroClick();
  QApplication::processEvents();
  auto* folderEdit = library.findChild<TCtlBrowseEdit*>(QStringLiteral("MakroPathEdit"));
  EXPECT_TRUE(folderEdit->isVisible());
  // The folder edit on the macro page is 21 pixels high.
  EXPECT_EQ(folderEdit->height(), 21);
  form.close();
}

} // namespace

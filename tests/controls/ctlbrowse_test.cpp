// The browse and file edits and the folder-browse dialog: what the dialogs are
// given, what a choice or a cancel does to the edit, the dialog's start, status
// line, OK button, typed names and callbacks.
#include "controls/ctlbrowse.h"

#include "controls/ctlspeedbtn.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "test_support.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The dialog's parts, as a user sees them.
QTreeWidget* Tree(QDialog& dialog) { return dialog.findChild<QTreeWidget*>("FolderTree"); }
// The status line is found by its object name, StatusLine.
QString Status(QDialog& dialog) { return dialog.findChild<QLabel*>("StatusLine")->text(); }
// The typed-name edit is found by its object name, FolderEdit.
QLineEdit* TypedName(QDialog& dialog) { return dialog.findChild<QLineEdit*>("FolderEdit"); }
// Returns the OK button of the dialog's button box.
QPushButton* Ok(QDialog& dialog) {
  return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// The path of the tree item: the names from the top item down.
QString PathOf(const QTreeWidgetItem* item) {
  // Walks up from the item, prepending each name. Tracing it: a top item "/" and a child "tmp"
  // join to "//tmp", which cleanPath turns into "/tmp".
  QStringList names;
  for (; item; item = item->parent())
    names.prepend(item->text(0));
  return QDir::cleanPath(names.join('/'));
}

// Opens the tree down to `path` by its names and selects it, as a user clicks.
void Choose(QDialog& dialog, const QString& path) {
  QTreeWidget* tree = Tree(dialog);
  QTreeWidgetItem* item = tree->topLevelItem(0);
  // Turns the target into a path relative to the top item, giving the names to open one level at a
  // time.
  const QString relative = QDir(PathOf(item)).relativeFilePath(path);
  for (const QString& name : relative.split('/', Qt::SkipEmptyParts)) {
    // Each item is opened before its children are searched, as a user opens a folder before
    // looking inside.
    item->setExpanded(true);
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < item->childCount() && !next; ++i)
      if (item->child(i)->text(0) == name) next = item->child(i);
    // A fatal assertion leaves only Choose, not the calling test, so the test goes on with
    // whatever is selected.
    ASSERT_NE(next, nullptr) << name.toStdString();
    item = next;
  }
  tree->setCurrentItem(item);
}

// With no current item the loop never runs, and the path comes out empty.
QString Current(QDialog& dialog) { return PathOf(Tree(dialog)->currentItem()); }

// Clicks the button and returns the dialog's result, which a modal handler hands back as the exec
// result.
int Press(QPushButton* button, QDialog& dialog) {
  button->click();
  return dialog.result();
}

class BrowseTest : public ApplicationTest {
protected:
  void SetUp() override {
    // Each test gets its own folder named after the test, holding alpha/inner, beta and an empty
    // alpha/notes.txt.
    base = PrivateTempDir() + "browse-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(QDir().mkpath(base + "/alpha/inner"));
    ASSERT_TRUE(QDir().mkpath(base + "/beta"));
    QFile file(base + "/alpha/notes.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The base path is cleaned so it compares equal to the paths built from the tree.
    base = QDir::cleanPath(base);
  }
  void TearDown() override {
    // The handlers are cleared because they capture locals of the finished test.
    SetShowModalHandler({});
    SetFileDlgHandler({});
    QDir(base).removeRecursively();
  }

  // Clicks the browse button of an edit.
  static void ClickBrowse(TCtlCustomEdit& edit) {
    // The edit is shown first so the click reaches its button. The click point (4, 4) lies inside
    // that button.
    edit.show();
    QTest::mouseClick(&edit.SpecialButtons()[0].Button(), Qt::LeftButton, {}, QPoint(4, 4));
  }

  QString base;
};

// Each "name|patterns" pair is expected to become "name (patterns)", with pairs joined by ";;".
// Each pattern is followed by its lower- and upper-case forms where these differ. For example,
// "*.Doc" gives "*.Doc *.doc *.DOC", while "*.*" stays alone. An empty filter stays empty.
TEST_F(BrowseTest, FiltersBecomeQtFiltersOfAnyCase) {
  struct Case {
    const char* filter;
    const char* qt;
  } cases[] = {
      {"Samples|*.SMP", "Samples (*.SMP *.smp)"},
      {"Text|*.txt;*.Doc|All|*.*", "Text (*.txt *.TXT *.Doc *.doc *.DOC);;All (*.*)"},
      {"Help (*.hlp)|*.hlp", "Help (*.hlp) (*.hlp *.HLP)"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CtlQtFileFilter(c.filter), QString(c.qt)) << c.filter;
}

TEST_F(BrowseTest, FileEditsAskThePlatformDialog) {
  struct Case {
    bool save;
    const char* answer; // empty: cancelled
    const char* text;
    int changes;
  } cases[] = {
      {false, "/data/in.smp", "/data/in.smp", 1},
      {true, "/data/out.SMP", "/data/out.SMP", 1},
      {false, "", "/old", 0},
      {true, "", "/old", 0},
      {true, "/old", "/old", 0}, // the text already shown
  };
  for (const Case& c : cases) {
    TCtlFileOpenEdit open;
    TCtlFileSaveEdit save;
    // One case runs on either the open or the save edit, through their common base.
    TCtlCustomFileEdit& edit = c.save ? static_cast<TCtlCustomFileEdit&>(save) : open;
    edit.SetText("/old");
    edit.SetTitle("Pick");
    edit.SetInitialDir("/data");
    edit.SetFilter("Samples|*.SMP");
    edit.SetDefaultExt("SMP");
    edit.SetOptions(CtlOpenOption(ofHideReadOnly) | CtlOpenOption(ofPathMustExist));
    int changes = 0;
    edit.OnChange = [&changes](TCtlBaseEdit*) { ++changes; };
    std::optional<bool> asked;
    TFileDialogRequest seen;
    // The handler records which dialog was asked for and with what, then answers. An empty answer
    // stands for cancel.
    SetFileDlgHandler([&](const TFileDialogRequest& request, bool isSave) {
      asked = isSave;
      seen = request;
      return QString(c.answer);
    });
    ClickBrowse(edit);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(*asked, c.save);
    EXPECT_EQ(seen.Title, "Pick");
    EXPECT_EQ(seen.InitialDir, "/data");
    EXPECT_EQ(seen.Filter, "Samples (*.SMP *.smp)");
    EXPECT_EQ(seen.DefaultExt, "SMP");
    EXPECT_EQ(edit.GetText(), QString(c.text)) << c.answer;
    // A cancel, or an answer equal to the shown text, leaves the text alone and raises no change.
    EXPECT_EQ(changes, c.changes) << c.answer;
  }
}

// Each of the three edits carries a single button 18 wide with a picture, and the open and save
// pictures differ.
TEST_F(BrowseTest, BrowseEditsCarryOneButtonWithAPicture) {
  TCtlBrowseEdit folder;
  TCtlFileOpenEdit open;
  TCtlFileSaveEdit save;
  for (TCtlCustomEdit* edit : {static_cast<TCtlCustomEdit*>(&folder), static_cast<TCtlCustomEdit*>(&open),
                               static_cast<TCtlCustomEdit*>(&save)}) {
    EXPECT_EQ(edit->SpecialButtons().Count(), 1);
    EXPECT_EQ(edit->ButtonWidth(), 18);
    EXPECT_FALSE(edit->SpecialButtons()[0].Glyph().isNull());
  }
  EXPECT_NE(open.SpecialButtons()[0].Glyph(), save.SpecialButtons()[0].Glyph());
  EXPECT_EQ(folder.Options(), CtlDefaultBrowseOptions);
  EXPECT_EQ(folder.StartFolder(), bfoDesktopExpanded);
  EXPECT_FALSE(folder.StartWithLast());
  EXPECT_EQ(open.Options(), CtlOpenOption(ofHideReadOnly));
}

// The dialog starts at the edit's text only when StartWithLast is set and the text is not empty.
// Otherwise it starts at the top, "/".
TEST_F(BrowseTest, BrowseEditStartsAtTheLastFolderOnlyWhenAsked) {
  struct Case {
    bool startWithLast;
    bool hasText;
    bool startsAtText;
  } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    TCtlBrowseEdit edit;
    edit.SetStartWithLast(c.startWithLast);
    edit.SetText(c.hasText ? base + "/alpha/inner" : "");
    QString start;
    SetShowModalHandler([&](QDialog& dialog) {
      start = Current(dialog);
      // The handler rejects, so the edit's text stays and the next case starts clean.
      return int(QDialog::Rejected);
    });
    ClickBrowse(edit);
    EXPECT_EQ(start, c.startsAtText ? base + "/alpha/inner" : QString("/"))
        << c.startWithLast << " " << c.hasText;
  }
}

// All the steps share one edit and one counter. Picking the folder already shown, or cancelling,
// leaves the count unchanged.
TEST_F(BrowseTest, BrowseEditTakesTheChosenFolder) {
  TCtlBrowseEdit edit;
  edit.SetStartWithLast(true);
  edit.SetText(base + "/alpha");
  int changes = 0;
  edit.OnChange = [&changes](TCtlBaseEdit*) { ++changes; };

  struct Step {
    const char* choose; // below base; null: cancel
    const char* text;   // below base afterwards
    int changes;
  } steps[] = {{"/beta", "/beta", 1},
               {nullptr, "/beta", 1},
               {"/beta", "/beta", 1},
               {"/alpha/inner", "/alpha/inner", 2}};
  for (const Step& s : steps) {
    SetShowModalHandler([&](QDialog& dialog) {
      if (!s.choose) return int(QDialog::Rejected);
      Choose(dialog, base + s.choose);
      return Press(Ok(dialog), dialog);
    });
    ClickBrowse(edit);
    EXPECT_EQ(edit.GetText(), base + s.text);
    EXPECT_EQ(changes, s.changes) << (s.choose ? s.choose : "cancel");
  }
}

// A rejected dialog makes Execute return false and keeps the selected folder. OnInit runs once,
// with the dialog window present, and the window is gone once Execute returns.
TEST_F(BrowseTest, InitialisationOfTheDialog) {
  struct Case {
    TCtlBrowseDlgOptions options;
    bool okEnabled;
    bool statusShown;
  } cases[] = {
      {CtlBrowseOption(doReturnFileSysDirs), false, false},
      {CtlBrowseOption(doReturnFileSysDirs) | CtlBrowseOption(doEnableOK) | CtlBrowseOption(doStatusText),
       true, true},
  };
  for (const Case& c : cases) {
    QWidget owner;
    TCtlBrowseDlg browse(&owner);
    browse.SetOptions(c.options);
    browse.SetCaptionTitle("Folder");
    browse.SetCaption("Pick a folder");
    browse.SetStatusText("Ready");
    browse.SetSelectedFolder(base + "/beta");
    // With the top-left position relative to the screen, the dialog is expected at (0, 0).
    browse.SetPosition(bpTopLeft);
    browse.SetRelatePos(brScreen);
    int inits = 0;
    browse.OnInit = [&](TCtlBrowseDlg* sender) {
      ++inits;
      EXPECT_EQ(sender, &browse);
      EXPECT_NE(sender->DialogWindow(), nullptr);
    };
    SetShowModalHandler([&](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "Folder");
      EXPECT_EQ(dialog.parentWidget(), &owner);
      EXPECT_EQ(dialog.pos(), QPoint(0, 0));
      EXPECT_EQ(Status(dialog), "Ready");
      // The status line shows only with doStatusText, and OK starts enabled only with doEnableOK.
      // The typed-name edit stays hidden without doAllowEdit.
      EXPECT_EQ(dialog.findChild<QLabel*>("StatusLine")->isVisibleTo(&dialog), c.statusShown);
      EXPECT_FALSE(TypedName(dialog)->isVisibleTo(&dialog));
      EXPECT_EQ(Current(dialog), base + "/beta");
      EXPECT_EQ(Ok(dialog)->isEnabled(), c.okEnabled);
      return int(QDialog::Rejected);
    });
    EXPECT_FALSE(browse.Execute());
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(browse.DialogWindow(), nullptr);
    EXPECT_EQ(browse.SelectedFolder(), base + "/beta");
  }
}

TEST_F(BrowseTest, SelectionChangesShowTheShortenedPath) {
  // The deep path is far longer than the status line may show.
  const QString deep = base + "/a-rather-long-folder-name/and-another-long-one/the-last-folder-name-is-long";
  ASSERT_TRUE(QDir().mkpath(deep));
  TCtlBrowseDlg browse;
  browse.SetOptions(CtlDefaultBrowseOptions | CtlBrowseOption(doStatusText));
  QStringList changed;
  QDialog* reported = nullptr;
  browse.OnSelectionChanged = [&](TCtlBrowseDlg*, QDialog* dialog, const QString& path) {
    changed << path;
    reported = dialog;
  };
  SetShowModalHandler([&](QDialog& dialog) {
    Choose(dialog, deep);
    EXPECT_EQ(reported, &dialog);
    const QString status = Status(dialog);
    EXPECT_TRUE(status.endsWith("/the-last-folder-name-is-long")) << status.toStdString();
    EXPECT_TRUE(status.contains("...")) << status.toStdString();
    // The status is expected to keep the last name and put "..." in front of it. Its length is
    // capped at the larger of 40 and "/.../" plus that name, here max(40, 33) = 40.
    EXPECT_LE(status.size(), std::max<qsizetype>(40, QString("/.../the-last-folder-name-is-long").size()));
    EXPECT_TRUE(Ok(dialog)->isEnabled()); // a folder: OK may take it
    return Press(Ok(dialog), dialog);
  });
  ASSERT_TRUE(browse.Execute());
  EXPECT_EQ(browse.SelectedFolder(), deep);
  EXPECT_EQ(browse.DisplayName(), "the-last-folder-name-is-long");
  ASSERT_FALSE(changed.isEmpty());
  // The last reported change is the chosen folder, and DisplayName is its last name alone.
  EXPECT_EQ(changed.last(), deep);
}

TEST_F(BrowseTest, StatusAndSelectionSetWhileOpenReachTheDialog) {
  TCtlBrowseDlg browse;
  browse.SetOptions(CtlBrowseOption(doReturnFileSysDirs) | CtlBrowseOption(doStatusText));
  SetShowModalHandler([&](QDialog& dialog) {
    // Setters called while the dialog is open are expected to update it at once.
    browse.SetStatusText("Working");
    EXPECT_EQ(Status(dialog), "Working");
    browse.SetSelectedFolder(base + "/alpha/inner");
    EXPECT_EQ(Current(dialog), base + "/alpha/inner");
    browse.SetSelectedFolder("/nowhere/at/all"); // not in the tree: the selection stays
    EXPECT_EQ(Current(dialog), base + "/alpha/inner");
    return Press(Ok(dialog), dialog);
  });
  ASSERT_TRUE(browse.Execute());
  EXPECT_EQ(browse.SelectedFolder(), base + "/alpha/inner");
}

// notes.txt is listed only with doShowFiles. OK may take a file only when doReturnFileSysDirs is
// not set.
TEST_F(BrowseTest, FilesShowOnlyWhenAskedAndAreNoFolders) {
  struct Case {
    TCtlBrowseDlgOptions options;
    bool listed;
    bool okForFile;
  } cases[] = {
      {CtlBrowseOption(doReturnFileSysDirs), false, false},
      {CtlBrowseOption(doReturnFileSysDirs) | CtlBrowseOption(doShowFiles), true, false},
      {CtlBrowseOption(doShowFiles), true, true},
  };
  for (const Case& c : cases) {
    TCtlBrowseDlg browse;
    browse.SetOptions(c.options);
    SetShowModalHandler([&](QDialog& dialog) {
      Choose(dialog, base + "/alpha");
      QTreeWidgetItem* alpha = Tree(dialog)->currentItem();
      alpha->setExpanded(true);
      QTreeWidgetItem* file = nullptr;
      for (int i = 0; i < alpha->childCount(); ++i)
        if (alpha->child(i)->text(0) == "notes.txt") file = alpha->child(i);
      EXPECT_EQ(file != nullptr, c.listed);
      if (file) {
        Tree(dialog)->setCurrentItem(file);
        EXPECT_EQ(Ok(dialog)->isEnabled(), c.okForFile);
      }
      return int(QDialog::Rejected);
    });
    EXPECT_FALSE(browse.Execute());
  }
}

TEST_F(BrowseTest, TypedNamesAreCheckedAndReported) {
  struct Case {
    const char* typed;
    bool cancel;     // what OnValidate answers
    bool validated;  // OnValidate was asked
    bool stays;      // the dialog is still open after OK
    const char* got; // the chosen folder below base; null: none
  } cases[] = {
      {"inner", false, false, false, "/alpha/inner"}, // relative to the selected folder
      {"missing", true, true, true, nullptr},
      {"missing", false, true, false, nullptr},
  };
  for (const Case& c : cases) {
    TCtlBrowseDlg browse;
    browse.SetOptions(CtlDefaultBrowseOptions | CtlBrowseOption(doAllowEdit));
    browse.SetSelectedFolder(base + "/alpha");
    QString reportedText;
    browse.OnValidate = [&](TCtlBrowseDlg*, const QString& text, bool& cancel) {
      reportedText = text;
      cancel = c.cancel;
    };
    SetShowModalHandler([&](QDialog& dialog) {
      EXPECT_TRUE(TypedName(dialog)->isVisibleTo(&dialog));
      TypedName(dialog)->setText(c.typed);
      // OK is forced on so that only OnValidate and the typed name decide what happens.
      Ok(dialog)->setEnabled(true);
      // The result −1 marks the dialog as not yet closed. After the click, a result still at −1
      // means OK left it open.
      dialog.setResult(-1); // neither accepted nor rejected yet
      Ok(dialog)->click();
      // The reported text doubles as the sign that OnValidate was called. "inner" is an existing
      // folder below the selected alpha, so it is taken without being validated.
      EXPECT_EQ(reportedText.isEmpty(), !c.validated);
      EXPECT_EQ(dialog.result() == -1, c.stays);
      // A dialog left open is rejected, so Execute returns.
      if (c.stays) dialog.reject();
      return dialog.result();
    });
    // A missing name is never chosen. Whatever OnValidate answers, Execute returns false.
    EXPECT_EQ(browse.Execute(), c.got != nullptr) << c.typed;
    if (c.got) {
      EXPECT_EQ(browse.SelectedFolder(), base + c.got);
    }
  }
}

// Deep Linux paths are taken whole; the platform's old limit was 260 characters.
TEST_F(BrowseTest, LongPathsAreNotCut) {
  // Six names of 50 letters add 306 characters to the base, past 260 whatever the base is.
  QString deep = base;
  for (int i = 0; i < 6; ++i)
    deep += "/" + QString(50, QChar('a' + i));
  ASSERT_TRUE(QDir().mkpath(deep));
  ASSERT_GT(deep.size(), 260);
  TCtlBrowseDlg browse;
  browse.SetSelectedFolder(deep);
  SetShowModalHandler([&](QDialog& dialog) {
    // OK is forced on, so the long selection itself, not the initial button state, decides the
    // result.
    Ok(dialog)->setEnabled(true);
    return Press(Ok(dialog), dialog);
  });
  ASSERT_TRUE(browse.Execute());
  EXPECT_EQ(browse.SelectedFolder(), deep);
}

} // namespace

// The recent-file list: order, duplicates, the ".prj" rule and the settings keys.
#include "app/recentfiles.h"

#include "core/globals.h"
#include "platform/ini.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tests TRecentFiles, which keeps at most four project paths, newest first, and stores them in the
// "History" section of an ini file as D1 to D4. Add reports whether the list changed. Each test
// gets a new temporary folder, so the ini file starts out missing.
class RecentFiles : public ::testing::Test {
protected:
  QString IniPath() const { return dir.filePath(QStringLiteral("KESTRA.INI")); }
  QTemporaryDir dir;
};

TEST_F(RecentFiles, FiveProjectsOpenedLeaveTheNewestFourNewestFirst) {
  {
    TIniFile ini(IniPath());
    TRecentFiles history;
    history.Load(ini);
    for (const char* name : {"/p/a.prj", "/p/b.prj", "/p/c.prj", "/p/d.prj", "/p/e.prj"}) {
      EXPECT_TRUE(history.Add(QString::fromLatin1(name)));
      // Saving after every Add rewrites the file five times; a.prj, the oldest, is dropped.
      history.Save(ini);
    }
  }
  // Opening the file again checks what Save wrote, not the list in memory.
  const TIniFile reread(IniPath());
  const char* expected[] = {"/p/e.prj", "/p/d.prj", "/p/c.prj", "/p/b.prj"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(reread.ReadString(QStringLiteral("History"), QStringLiteral("D%1").arg(i + 1), QString()),
              QString::fromLatin1(expected[i]));
  TRecentFiles loaded;
  loaded.Load(reread);
  EXPECT_EQ(loaded.Entry(0), QStringLiteral("/p/e.prj"));
  EXPECT_EQ(loaded.Entry(3), QStringLiteral("/p/b.prj"));
}

TEST_F(RecentFiles, OnlyNewProjectNamesChangeTheList) {
  TRecentFiles history;
  history.Add(QStringLiteral("/p/a.prj"));
  history.Add(QStringLiteral("/p/b.prj"));
  // A path already in the list and files that are not ".prj" return false. ".Prj" counts as a
  // project, and A.prj is new because case matters.
  const std::pair<const char*, bool> cases[] = {
      {"/p/b.prj", false},   {"/p/adder.mak", false}, // macros are not projects
      {"/p/lib.bib", false}, {"/p/comp.mod", false},
      {"/p/C.Prj", true},    {"/p/A.prj", true}, // another file than /p/a.prj on Linux
  };
  for (auto [name, added] : cases)
    EXPECT_EQ(history.Add(QString::fromLatin1(name)), added) << name;
  // Newest first: A, C, b, a.
  EXPECT_EQ(history.Entry(0), QStringLiteral("/p/A.prj"));
  EXPECT_EQ(history.Entry(1), QStringLiteral("/p/C.Prj"));
  EXPECT_EQ(history.Entry(2), QStringLiteral("/p/b.prj"));
  EXPECT_EQ(history.Entry(3), QStringLiteral("/p/a.prj"));
}

// Opening a project changes the working folder: a relative name would point elsewhere later.
TEST_F(RecentFiles, NamesAreKeptAsFullPaths) {
  TRecentFiles history;
  // "/p/sub/../a.prj" is stored as "/p/a.prj", so "/p/./a.prj" is the same file and Add returns
  // false.
  EXPECT_TRUE(history.Add(QStringLiteral("/p/sub/../a.prj")));
  EXPECT_FALSE(history.Add(QStringLiteral("/p/./a.prj")));
  EXPECT_EQ(history.Entry(0), QStringLiteral("/p/a.prj"));
}

TEST_F(RecentFiles, MenuShowsNamesAsOnDiskOfAtLeastTwoCharacters) {
  TIniFile ini(IniPath());
  // A lowercase section and key are still read, and the caption keeps the name's case as written.
  ini.WriteString(QStringLiteral("history"), QStringLiteral("d1"), QStringLiteral("/Daten/Anlage.PRJ"));
  ini.WriteString(QStringLiteral("History"), QStringLiteral("D2"), QStringLiteral("x"));
  TRecentFiles history;
  history.Load(ini);
  EXPECT_EQ(history.MenuCaption(0), QStringLiteral("&1 /Daten/Anlage.PRJ"));
  EXPECT_EQ(history.MenuCaption(1), QStringLiteral("&2 x"));
  EXPECT_TRUE(history.Visible(0));
  // "x" has only one character, so it gets a caption but is hidden. Index 3 is past the two
  // entries loaded.
  EXPECT_FALSE(history.Visible(1));
  EXPECT_FALSE(history.Visible(3));
}

TEST_F(RecentFiles, RuntimeModeNeitherAddsNorWrites) {
  TIniFile ini(IniPath());
  TRecentFiles history;
  // RuntimeMode is global and is reset before the checks, so later tests are not affected.
  RuntimeMode = true;
  EXPECT_FALSE(history.Add(QStringLiteral("/p/a.prj")));
  history.Save(ini);
  RuntimeMode = false;
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("History")));
  // Save in runtime mode does not even create the file.
  EXPECT_FALSE(QFile::exists(IniPath()));
}

} // namespace

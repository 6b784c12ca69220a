// INI files as existing settings files expect them: lookup rules, number
// forms, Windows-1252 and CRLF, lines kept on rewrite, atomic update.
#include "platform/ini.h"

#include "platform/stream.h"
#include "test_support.h"

#include "failing_saves.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <climits>
#include <unistd.h>

namespace {

class IniTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString path = dir.filePath("KESTRA.INI");

  void Put(const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Get() const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

} // namespace

TEST_F(IniTest, LookupIgnoresCaseAndTakesTheFirstMatch) {
  Put("[Sec]\r\n"
      "  Key  =  first value  \r\n"
      "key=second\r\n"
      "Quoted=\"a;b\" \\n\r\n"
      "Empty=\r\n"
      "[SEC]\r\n"
      "Other=x\n"
      "[Next]\n"
      "Key=next");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("sec", "KEY", "def"), "first value");
  EXPECT_EQ(ini.ReadString("Sec", "quoted", "def"), "\"a;b\" \\n");
  EXPECT_EQ(ini.ReadString("Sec", "Empty", "def"), "");
  EXPECT_EQ(ini.ReadString("sec", "Other", "def"), "def"); // only the first [Sec] counts
  EXPECT_EQ(ini.ReadString("NEXT", "key", "def"), "next");
  EXPECT_EQ(ini.ReadString("Missing", "Key", "def"), "def");
  EXPECT_TRUE(ini.SectionExists("sEc"));
  EXPECT_TRUE(ini.ValueExists("sec", "empty"));
  EXPECT_FALSE(ini.ValueExists("sec", "other"));
  EXPECT_EQ(ini.ReadSections(), (QStringList{"Sec", "Next"}));
  EXPECT_EQ(ini.ReadSection("SEC"), (QStringList{"Key", "Quoted", "Empty"}));
  EXPECT_FALSE(ini.Modified());
}

TEST_F(IniTest, NumbersAndBooleans) {
  struct Case {
    const char* text;
    int integer;
    bool boolean;
  };
  const int def = 42;
  const Case cases[] = {
      {"12", 12, true},
      {"-7", -7, true},
      {"+3", 3, true},
      {"0", 0, false},
      {"$FF", 255, true},
      {"0x1f", 31, true},
      {"$FFFFFFFF", -1, true},
      {"-$10", -16, true},
      {"2147483647", INT_MAX, true},
      {"-2147483648", INT_MIN, true},
      {"2147483648", def, true},
      {"$100000000", def, true},
      {"12abc", def, true},
      {"abc", def, true},
      {"", def, true},
      {"$", def, true},
      {"1.5", def, true},
      {"0x", def, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Put(QByteArray("[N]\r\nV=") + c.text + "\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("N", "V", def), c.integer);
    EXPECT_EQ(ini.ReadBool("N", "V", true), c.boolean);
  }
}

TEST_F(IniTest, FloatsUseAPointWhateverTheLocale) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  struct Case {
    const char* text;
    double value;
  };
  const double def = -99.5;
  const Case cases[] = {
      {"2.5", 2.5},     {"-1e-3", -1e-3}, {"+7", 7.0}, {"2,5", 2.5}, // written on a decimal-comma system
      {"1,000.5", def}, {"abc", def},     {"", def},   {"2.5x", def},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Put(QByteArray("[N]\r\nV=") + c.text + "\r\n");
    EXPECT_EQ(TIniFile(path).ReadFloat("N", "V", def), c.value);
  }
  for (double v : {2.5, 0.1, -1e-300, 1.0 / 3.0}) {
    TIniFile ini(path);
    ini.WriteFloat("N", "V", v);
    EXPECT_FALSE(ini.ReadString("N", "V", "").contains(','));
    EXPECT_EQ(ini.ReadFloat("N", "V", def), v);
  }
  QLocale::setDefault(saved);
}

TEST_F(IniTest, RewriteKeepsOtherLinesAndWritesCrlf) {
  Put("; comment\n"
      "garbage line\n"
      "[A]\n"
      "X=1\n"
      "Y = 2\n"
      "\n"
      "[B]\n"
      "Z=3\n");
  TIniFile ini(path);
  ini.WriteString("a", "y", "20");  // replaced in place
  ini.WriteInteger("A", "New", -5); // after the section's last key
  ini.WriteBool("C", "Flag", true); // a new section at the end
  ini.WriteBool("C", "Off", false);
  EXPECT_TRUE(ini.Modified());
  ini.UpdateFile();
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(Get(), QByteArray("; comment\r\n"
                              "garbage line\r\n"
                              "[A]\r\n"
                              "X=1\r\n"
                              "y=20\r\n"
                              "New=-5\r\n"
                              "\r\n"
                              "[B]\r\n"
                              "Z=3\r\n"
                              "[C]\r\n"
                              "Flag=1\r\n"
                              "Off=0\r\n"));
}

TEST_F(IniTest, TextIsWindows1252) {
  Put("[\xC4nderung]\r\nText=\xD6l\r\n");
  {
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("änderung"), "text", ""), QStringLiteral("Öl"));
    ini.WriteString(QStringLiteral("Änderung"), "Neu", QStringLiteral("Öl €"));
  }
  EXPECT_EQ(Get(), QByteArray("[\xC4nderung]\r\nText=\xD6l\r\nNeu=\xD6l \x80\r\n"));
}

TEST_F(IniTest, EraseSectionAndDeleteKey) {
  Put("[A]\r\nK=1\r\nk=2\r\nL=3\r\n[B]\r\nK=4\r\n[a]\r\nK=5\r\n");
  TIniFile ini(path);
  ini.DeleteKey("a", "K");
  EXPECT_FALSE(ini.ValueExists("A", "K")); // a duplicate does not take its place
  EXPECT_EQ(ini.ReadString("A", "L", ""), "3");
  ini.EraseSection("A");
  EXPECT_FALSE(ini.SectionExists("a"));
  EXPECT_EQ(ini.ReadSections(), QStringList{"B"});
  ini.UpdateFile();
  EXPECT_EQ(Get(), QByteArray("[B]\r\nK=4\r\n"));
}

TEST_F(IniTest, LineBreaksInWrittenTextStayInTheirLine) {
  {
    TIniFile ini(path);
    ini.WriteString("A", "K", "x\r\n[B]\nY=1");
  }
  TIniFile ini(path);
  EXPECT_FALSE(ini.SectionExists("B"));
  EXPECT_EQ(ini.ReadSection("A"), QStringList{"K"});
}

TEST_F(IniTest, WritesReachTheFileOnlyOnUpdateOrDestruction) {
  Put("[A]\r\nK=1\r\n");
  {
    TIniFile ini(path);
    ini.WriteString("A", "K", "2");
    EXPECT_EQ(Get(), QByteArray("[A]\r\nK=1\r\n"));
  }
  EXPECT_EQ(Get(), QByteArray("[A]\r\nK=2\r\n"));
  { TIniFile untouched(path); }
  EXPECT_EQ(Get(), QByteArray("[A]\r\nK=2\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"KESTRA.INI"}); // no temporary file left
}

TEST_F(IniTest, UpdateIntoAMissingFolderThrows) {
  TIniFile ini(dir.filePath("no/such/folder/X.INI"));
  ini.WriteString("A", "K", "1");
  EXPECT_THROW(ini.UpdateFile(), EStreamError);
  EXPECT_TRUE(ini.Modified());
}

TEST_F(IniTest, FailedUpdateKeepsTheOldFile) {
  using TFault = TFailingSaves::TFault;
  for (TFault fault : {TFault::FullOnWrite, TFault::FullOnSync, TFault::RenameFails}) {
    Put("[A]\r\nK=1\r\n");
    {
      const TFailingSaves failing(fault);
      TIniFile ini(path);
      ini.WriteString("A", "K", "2");
      EXPECT_THROW(ini.UpdateFile(), EStreamError);
    } // the destructor fails quietly too
    EXPECT_EQ(Get(), QByteArray("[A]\r\nK=1\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"KESTRA.INI"});
  }
}

TEST_F(IniTest, TheOldFileStaysWholeWhileTheNewOneIsWritten) {
  Put("[A]\r\nK=1\r\n");
  QByteArrayList seen;
  const TFailingSaves watching(TFailingSaves::TFault::None, [&] { seen << Get(); });
  TIniFile ini(path);
  ini.WriteString("A", "K", "2");
  ini.UpdateFile();
  EXPECT_EQ(seen, QByteArrayList{"[A]\r\nK=1\r\n"});
  EXPECT_EQ(Get(), QByteArray("[A]\r\nK=2\r\n"));
}

TEST_F(IniTest, AFileThatCannotBeReadIsNeverOverwritten) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("KESTRA.INI/inner"));
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("A", "K", "def"), "def");
  ini.WriteString("A", "K", "1");
  const QString message = MessageOf<EStreamError>([&] { ini.UpdateFile(); });
  EXPECT_TRUE(message.contains(path)) << message.toStdString();
  EXPECT_TRUE(QDir(dir.filePath("KESTRA.INI/inner")).exists());
}

// INI files as existing settings files expect them: lookup rules, number
// forms, Windows-1252 and CRLF, lines kept on rewrite, atomic update.
#include "platform/ini.h"

#include "platform/codec.h"
#include "platform/stream.h"
#include "test_support.h"

#include "failing_saves.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <climits>
#include <functional>
#include <unistd.h>

namespace {

// The fixture works on KESTRA.INI in a fresh temporary folder. Put writes raw bytes, so a test
// controls line ends and encoding, and Get returns an empty array when the path cannot be opened
// for reading.
class IniTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  // path is set from dir, which works only because dir is declared first and so is constructed
  // before it.
  QString path = dir.filePath("KESTRA.INI");

  void Put(const QByteArray& bytes) {
    QFile f(path);
    // ASSERT in a void helper returns only from Put; the calling test goes on running.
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
  // The key and value are trimmed of spaces on both sides, while quotes, semicolons and
  // backslashes stay literal. Lines may end in CRLF or LF, the last one may have no end, and [SEC]
  // repeats [Sec] in another case.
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
  // The repeated section is listed once, under its first spelling, and the duplicate key "key" is
  // left out of the key list.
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
  // $ and 0x both mean hexadecimal. $FFFFFFFF fills 32 bits and gives -1, while decimal 2147483648
  // and 33-bit $100000000 are out of range and give the default. Every form that does not parse
  // gives the default too.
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
    // With true as the default, only "0" reads as false: 12, -7 and every text that does not parse
    // give true.
    EXPECT_EQ(ini.ReadBool("N", "V", true), c.boolean);
  }
}

TEST_F(IniTest, FloatsUseAPointWhateverTheLocale) {
  const QLocale saved;
  // A German locale uses a decimal comma; reading and writing must ignore it, and the saved locale
  // is restored at the end.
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
  // Each value written must read back exactly, 1/3 and 0.1 included, and its text must contain no
  // comma.
  for (double v : {2.5, 0.1, -1e-300, 1.0 / 3.0}) {
    TIniFile ini(path);
    ini.WriteFloat("N", "V", v);
    EXPECT_FALSE(ini.ReadString("N", "V", "").contains(','));
    EXPECT_EQ(ini.ReadFloat("N", "V", def), v);
  }
  QLocale::setDefault(saved);
}

TEST_F(IniTest, RewriteKeepsOtherLinesAndWritesCrlf) {
  // The LF lines come out as CRLF; the comment, the garbage line and the blank line are kept in
  // place.
  Put("; comment\n"
      "garbage line\n"
      "[A]\n"
      "X=1\n"
      "Y = 2\n"
      "\n"
      "[B]\n"
      "Z=3\n");
  TIniFile ini(path);
  // The replaced line takes the key as written ("y", not "Y") and drops the spaces around the
  // equals sign.
  ini.WriteString("a", "y", "20");  // replaced in place
  // The new key goes after X and y, the section's last keys, and ahead of the blank line.
  ini.WriteInteger("A", "New", -5); // after the section's last key
  ini.WriteBool("C", "Flag", true); // a new section at the end
  ini.WriteBool("C", "Off", false);
  EXPECT_TRUE(ini.Modified());
  // Modified is true after the writes and false once UpdateFile has stored them.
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
    // The value reaches the file when ini is destroyed at the closing brace.
    ini.WriteString(QStringLiteral("Änderung"), "Neu", QStringLiteral("Öl €"));
  }
  EXPECT_EQ(Get(), QByteArray("[\xC4nderung]\r\nText=\xD6l\r\nNeu=\xD6l \x80\r\n"));
}

// A name Windows-1252 can't hold, in a section name or a value, comes back
// after a rewrite: the file is then UTF-16 as Windows keeps such profiles.
// Every other file stays Windows-1252 byte for byte.
TEST_F(IniTest, NamesComeBackWhateverTheirLetters) {
  struct Case {
    const char* what;
    QString name;
    bool windows1252;
  };
  // longPath holds more than 255 characters, all of which Windows-1252 can store.
  const QString longPath = QStringLiteral("/home/ola/") + QString(300, u'x') + QStringLiteral(".prj");
  const Case cases[] = {
      {"Greek", QStringLiteral("/home/ola/Μετρήσεις Ω/Πείραμα α.prj"), false},
      {"CJK", QStringLiteral("/home/ola/測定/実験.prj"), false},
      {"emoji", QStringLiteral("/home/ola/Messung 📈.prj"), false},
      {"Greek over 255 characters", longPath + QStringLiteral("Ω"), false},
      {"over 255 characters", longPath, true},
      {"umlauts and sharp s", QStringLiteral("/home/ola/Prüfstand/Übung ß €.prj"), true},
      {"spaces and quotes", QStringLiteral("/home/ola/mein \"Test\" 'Lauf'.prj"), true},
      {"a leading dash", QStringLiteral("-Versuch.prj"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from no file at all.
    QFile::remove(path);
    {
      TIniFile ini(path);
      ini.WriteString(QStringLiteral("DIRECTORIES"), QStringLiteral("PROJECTS"),
                      QStringLiteral("/home/ola/"));
      ini.WriteString(c.name, QStringLiteral("D1"), c.name);
      ini.UpdateFile();
    }
    const QString text =
        QStringLiteral("[DIRECTORIES]\r\nPROJECTS=/home/ola/\r\n[%1]\r\nD1=%1\r\n").arg(c.name);
    if (c.windows1252) {
      EXPECT_EQ(Get(), ToCp1252(text));
    } else {
      // The expected file is UTF-16 little-endian behind the byte-order mark FF FE. Every QChar
      // gives its low byte first; the emoji is a surrogate pair and so takes two QChars.
      QByteArray utf16("\xFF\xFE");
      for (QChar ch : text)
        utf16.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
      EXPECT_EQ(Get(), utf16);
    }
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("DIRECTORIES"), c.name}));
    EXPECT_EQ(ini.ReadString(c.name, QStringLiteral("D1"), QString()), c.name);
    // Rewritten unchanged, the file stays as it is.
    const QByteArray before = Get();
    // Writing and then deleting the same key leaves the contents unchanged, so UpdateFile must
    // reproduce the same bytes in the same encoding.
    ini.WriteString(QStringLiteral("DIRECTORIES"), QStringLiteral("MACROS"), QStringLiteral("/m/"));
    ini.DeleteKey(QStringLiteral("DIRECTORIES"), QStringLiteral("MACROS"));
    ini.UpdateFile();
    EXPECT_EQ(Get(), before);
  }
}

TEST_F(IniTest, EraseSectionAndDeleteKey) {
  // [A] and [a] are one section case-insensitively, and K and k are one key.
  Put("[A]\r\nK=1\r\nk=2\r\nL=3\r\n[B]\r\nK=4\r\n[a]\r\nK=5\r\n");
  TIniFile ini(path);
  ini.DeleteKey("a", "K");
  // After the delete, no other K or k counts as the key.
  EXPECT_FALSE(ini.ValueExists("A", "K")); // a duplicate does not take its place
  EXPECT_EQ(ini.ReadString("A", "L", ""), "3");
  ini.EraseSection("A");
  EXPECT_FALSE(ini.SectionExists("a"));
  EXPECT_EQ(ini.ReadSections(), QStringList{"B"});
  ini.UpdateFile();
  // EraseSection removed both [A] and the later [a].
  EXPECT_EQ(Get(), QByteArray("[B]\r\nK=4\r\n"));
}

TEST_F(IniTest, LineBreaksInWrittenTextStayInTheirLine) {
  {
    TIniFile ini(path);
    // The value carries CR, LF and a header; reading back shows it did not split into new lines or
    // create section B.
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
  // The save left no temporary file beside KESTRA.INI.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"KESTRA.INI"}); // no temporary file left
}

TEST_F(IniTest, UpdateIntoAMissingFolderThrows) {
  TIniFile ini(dir.filePath("no/such/folder/X.INI"));
  ini.WriteString("A", "K", "1");
  EXPECT_THROW(ini.UpdateFile(), EStreamError);
  // The failed update keeps Modified true, so the change is still pending.
  EXPECT_TRUE(ini.Modified());
}

TEST_F(IniTest, FailedUpdateKeepsTheOldFile) {
  using TFault = TFailingSaves::TFault;
  // Each fault is a failure during the save: full while writing, full while syncing, or a rename
  // that fails. Put restores the old file every round.
  for (TFault fault : {TFault::FullOnWrite, TFault::FullOnSync, TFault::RenameFails}) {
    Put("[A]\r\nK=1\r\n");
    {
      // ini is declared after failing and so is destroyed first, while the fault is still active;
      // its save in the destructor fails too.
      const TFailingSaves failing(fault);
      TIniFile ini(path);
      ini.WriteString("A", "K", "2");
      EXPECT_THROW(ini.UpdateFile(), EStreamError);
    } // the destructor fails quietly too
    EXPECT_EQ(Get(), QByteArray("[A]\r\nK=1\r\n"));
    // The hidden entries are listed as well, so a temporary file left behind would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"KESTRA.INI"});
  }
}

TEST_F(IniTest, TheOldFileStaysWholeWhileTheNewOneIsWritten) {
  Put("[A]\r\nK=1\r\n");
  QByteArrayList seen;
  // The hook runs within the save; seen holds exactly one entry, the old contents.
  const TFailingSaves watching(TFailingSaves::TFault::None, [&] { seen << Get(); });
  TIniFile ini(path);
  ini.WriteString("A", "K", "2");
  ini.UpdateFile();
  EXPECT_EQ(seen, QByteArrayList{"[A]\r\nK=1\r\n"});
  EXPECT_EQ(Get(), QByteArray("[A]\r\nK=2\r\n"));
}

TEST_F(IniTest, AFileThatCannotBeReadIsNeverOverwritten) {
  // KESTRA.INI is made a folder, so reading gives the default and the update must throw with the
  // path in its message and leave the folder as it was.
  ASSERT_TRUE(QDir(dir.path()).mkpath("KESTRA.INI/inner"));
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("A", "K", "def"), "def");
  ini.WriteString("A", "K", "1");
  const QString message = MessageOf<EStreamError>([&] { ini.UpdateFile(); });
  EXPECT_TRUE(message.contains(path)) << message.toStdString();
  EXPECT_TRUE(QDir(dir.filePath("KESTRA.INI/inner")).exists());
}

namespace {

// What lookups see: each section ReadSections lists with its keys and values.
QString Dump(const TIniFile& ini) {
  // Dump joins every section with its keys and values on one line, and shows "missing" for a key
  // that ReadSection lists but ReadString cannot find.
  QStringList parts;
  for (const QString& section : ini.ReadSections()) {
    parts << u'[' + section + u']';
    for (const QString& key : ini.ReadSection(section))
      parts << key + u'=' + ini.ReadString(section, key, "missing");
  }
  return parts.join(u' ');
}

} // namespace

// Edits move, remove and add lines under the lookups; after each case the
// file holds the expected lines and reads back as the edited object reads.
TEST_F(IniTest, LookupsFollowEditsAsTheFileReadsBack) {
  struct Case {
    const char* name;
    QByteArray file;
    std::function<void(TIniFile&)> edit;
    QString seen;
    QByteArray written;
  };
  // Case 3: deleting B removes both b=2 and B=3, c=7 replaces C=4 in place, and D, written
  // earlier, sits after it. Case 4: b=dup stays in the file but never shows, being a duplicate of
  // B. Case 5: the line "[b]x=9" reads as a header, so L goes into that first [b] and hides the
  // real [B].
  const Case cases[] = {
      {"a section erased with its duplicate and added again", "[A]\r\nK=1\r\n[B]\r\nK=2\r\n[a]\r\nK=3\r\n",
       [](TIniFile& ini) {
         ini.EraseSection("a");
         ini.WriteString("A", "N", "4");
       },
       "[B] K=2 [A] N=4", "[B]\r\nK=2\r\n[A]\r\nN=4\r\n"},
      {"a duplicate in another case stays behind the first", "[\x9F]\r\nK=1\r\n[\xFF]\r\nK=2\r\nL=3\r\n",
       [](TIniFile& ini) { ini.WriteString(QStringLiteral("ÿ"), "L", "4"); }, QStringLiteral("[Ÿ] K=1 L=4"),
       "[\x9F]\r\nK=1\r\nL=4\r\n[\xFF]\r\nK=2\r\nL=3\r\n"},
      {"keys written after a delete", "[S]\r\nA=1\r\nb=2\r\nB=3\r\nC=4\r\n\r\n[T]\r\nK=5\r\n",
       [](TIniFile& ini) {
         ini.DeleteKey("S", "B");
         ini.WriteString("S", "D", "6");
         ini.WriteString("s", "c", "7");
         ini.WriteString("T", "L", "8");
       },
       "[S] A=1 c=7 D=6 [T] K=5 L=8", "[S]\r\nA=1\r\nc=7\r\nD=6\r\n\r\n[T]\r\nK=5\r\nL=8\r\n"},
      {"sections of more keys than a scan takes",
       "[S]\r\nA=1\r\nB=2\r\nC=3\r\nD=4\r\nE=5\r\nF=6\r\nG=7\r\nH=8\r\nI=9\r\nb=dup\r\n\r\n"
       "[T]\r\nA=1\r\nB=2\r\nC=3\r\nD=4\r\nE=5\r\nF=6\r\nG=7\r\nH=8\r\n",
       [](TIniFile& ini) {
         ini.DeleteKey("S", "e");
         ini.WriteString("s", "c", "33");
         ini.WriteString("S", "J", "10");
         ini.WriteString("T", "I", "9");
         ini.WriteString("T", "a", "11");
         ini.WriteString("T", "J", "10");
         ini.WriteString("T", "i", "99");
       },
       "[S] A=1 B=2 c=33 D=4 F=6 G=7 H=8 I=9 J=10 [T] a=11 B=2 C=3 D=4 E=5 F=6 G=7 H=8 i=99 J=10",
       "[S]\r\nA=1\r\nB=2\r\nc=33\r\nD=4\r\nF=6\r\nG=7\r\nH=8\r\nI=9\r\nb=dup\r\nJ=10\r\n\r\n"
       "[T]\r\na=11\r\nB=2\r\nC=3\r\nD=4\r\nE=5\r\nF=6\r\nG=7\r\nH=8\r\ni=99\r\nJ=10\r\n"},
      {"a key name that reads as a header comes before a section of that name",
       "[A]\r\nK=1\r\n\r\n[B]\r\nK=2\r\n[C]\r\nK=3\r\n",
       [](TIniFile& ini) {
         ini.WriteString("A", "[b]x", "9");
         ini.WriteString("B", "L", "3");
         ini.WriteString("A", "M", "4");
       },
       "[A] K=1 M=4 [b] L=3 [C] K=3",
       "[A]\r\nK=1\r\nM=4\r\n[b]x=9\r\nL=3\r\n\r\n[B]\r\nK=2\r\n[C]\r\nK=3\r\n"},
  };
  // The edited object and a fresh object reading the written file must both dump to the same seen
  // text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.file);
    {
      TIniFile ini(path);
      c.edit(ini);
      EXPECT_EQ(Dump(ini), c.seen);
      ini.UpdateFile();
    }
    EXPECT_EQ(Get(), c.written);
    EXPECT_EQ(Dump(TIniFile(path)), c.seen);
  }
}

// Language file, and the number texts that must not follow the locale.
#include "core/sprachen.h"

#include "platform/desktop.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// Runs each test under a German locale, both Qt's and the C library's where installed.
class SprachenTest : public ::testing::Test {
protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
  }
  // Resets both locales and the Language and ProgramDir globals so later tests start from C and
  // language 0.
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
    Language = 0;
    ProgramDir.clear();
  }
};

TEST_F(SprachenTest, FloatToStrPointUsesThePointAndTheGeneralFormat) {
  struct Case {
    Extended value;
    const char* text;
  };
  // Eight significant digits decide the form: 12345678 prints whole, while 123456789 rounds to
  // 1.2345679 with an exponent. Values below 0.0001 also switch to the exponent.
  const Case cases[] = {
      {1.5L, "1.5"},
      // the exponent has at least four digits, a sign only when negative
      {1e20L, "1E0020"},
      {-1e20L, "-1E0020"},
      {0.0001L, "0.0001"},
      {0.00001L, "1E-0005"},
      {-1.5e-7L, "-1.5E-0007"},
      {12345678, "12345678"},
      {123456789, "1.2345679E0008"},
      {123456785, "1.2345679E0008"}, // a tie rounds away from zero
      {99999999.5L, "1E0008"},
      {1e4000L, "1E4000"},
      {1.5e-4000L, "1.5E-4000"},
      {0, "0"},
      {1.0L / 3, "0.33333333"},
      {-42, "-42"},
      {100, "100"},
      {0.1L, "0.1"},
      {2.5e-300L, "2.5E-0300"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrPoint(c.value), QString::fromLatin1(c.text)) << double(c.value);
}

TEST_F(SprachenTest, StrToFloatPointReadsPointOrFirstComma) {
  struct Case {
    const char* text;
    Extended value;
  };
  // A comma counts as the point and a second comma ends the number. Leading blanks and trailing
  // letters are passed over, and text with no number, an overflowing exponent or inf gives 0.
  const Case cases[] = {
      {"3,25", 3.25L}, {"3.25", 3.25L}, {"1,5,7", 1.5L}, {"-2.5E3", -2500}, {" 7", 7},  {"+.5", 0.5L},
      {"", 0},         {"abc", 0},      {"12abc", 12},   {"1E99999", 0},    {"inf", 0}, {"1E20", 1e20L},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StrToFloatPoint(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(SprachenTest, FloatTextRoundTrips) {
  // Each value needs at most eight significant digits, so its text form holds all of it.
  for (Extended v : {1.5L, -0.125L, 1e20L, 3.3e-9L, 12345678.0L, 0.0001L})
    EXPECT_EQ(StrToFloatPoint(FloatToStrPoint(v)), v) << double(v);
}

TEST_F(SprachenTest, TextToExtendedFindsTheNumberInAReading) {
  struct Case {
    const char* text;
    Extended value;
  };
  // A sign counts only directly before the digits, so -.5 gives 5. A comma or the first point is
  // the decimal point, a second point ends the number, and an exponent is read, so +3,3E2 gives
  // 330.
  const Case cases[] = {
      {"T= -12,5 C", -12.5L}, {"abc", 0}, {"", 0},     {"1.2.3", 1.2L}, // longest number at the start
      {"U=+3,3E2V", 330},     {"-.5", 5}, {"x-7", -7}, {"12 34", 12},   {"Gew. 1,25kg", 1.25L}, {"--3", -3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextToExtended(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(SprachenTest, FormatExtendedDisplays) {
  struct Case {
    uint8_t flags;
    int digits, decimals;
    double value;
    const char* text;
  };
  // Per these cases, flag 4 cuts to significant digits, 1 pads a fixed width with zeros, 3 pads
  // with blanks, and 0 gives nothing. Worked: 3.14159 cut to four digits is 3,141 after a blank
  // for the sign; 999.96 rounds to 1000,0, which needs four integer digits, so it overflows to
  // '>'.
  const Case cases[] = {
      // significant digits: cut, not rounded again; a blank for the plus sign; ',' as point
      {4, 4, 0, 3.14159, " 3,141"},
      {4, 4, 0, -3.14159, "-3,141"},
      {4, 4, 0, 12345.6, " >>>>>"},
      {4, 4, 0, -12345.6, "->>>>>"},
      {4, 4, 0, 1234, " 1234 "},
      {4, 3, 0, 0.5, " 0,50"},
      {4, 13, 0, 2e12, " >>>>>>>>>>>>>>"},
      {4, 0, 0, 0, "->"},
      // fixed width: sign in the first column, zero padding or blanks
      {1, 3, 1, -5.0, "-005,0"},
      {3, 3, 1, -5.0, "  -5,0"},
      {1, 3, 1, 5.0, " 005,0"},
      {3, 3, 1, 5.0, "   5,0"},
      {1, 3, 1, -123.4, "-123,4"},
      {1, 3, 1, -1234.5, "->>>>>"},
      {1, 3, 1, 1234.5, " >>>>>"},
      {1, 3, 1, 999.96, " >>>>>"},
      {1, 3, 0, 42, " 042"},
      {3, 3, 0, 42, "  42"},
      {3, 3, 0, -42, " -42"},
      {1, 2, 2, 0.125, " 00,13"}, // a tie rounds away from zero
      {5, 3, 1, 5.0, " 005,0"},   // fixed width wins over significant digits
      {0, 3, 1, 5.0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatExtended(c.flags, c.digits, c.decimals, c.value), QString::fromLatin1(c.text))
        << int(c.flags) << " " << c.digits << " " << c.decimals << " " << c.value;
}

TEST_F(SprachenTest, FormatExtendedPlainTextFollowsTheLocale) {
  // Flag 8 prints plain text with the locale's decimal separator. With 4 added, the
  // significant-digit form wins and keeps its comma even under English.
  EXPECT_EQ(FormatExtended(8, 0, 0, 1.5), QStringLiteral("1,5"));
  EXPECT_EQ(FormatExtended(8, 0, 0, 0.1), QStringLiteral("0,1"));
  EXPECT_EQ(FormatExtended(8, 0, 0, 1e20), QStringLiteral("1E20"));
  EXPECT_EQ(FormatExtended(8, 0, 0, -2.5e-7), QStringLiteral("-2,5E-7"));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(FormatExtended(8, 0, 0, 1.5), QStringLiteral("1.5"));
  EXPECT_EQ(FormatExtended(8 | 4, 4, 0, 1.5), QStringLiteral(" 1,500"));
}

class LanguageFileTest : public SprachenTest {
protected:
  void SetUp() override {
    SprachenTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    // ProgramDir points at a fresh temporary directory, with a trailing slash, so ReadLanguage
    // looks there.
    ProgramDir = dir.path() + QLatin1Char('/');
  }
  void Write(const char* name, const char* text) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QTemporaryDir dir;
};

// Without a language file ReadLanguage returns 0.
TEST_F(LanguageFileTest, MissingFileGivesGerman) { EXPECT_EQ(ReadLanguage(), 0); }

TEST_F(LanguageFileTest, ReadsTheFileWhateverTheCaseOfItsName) {
  struct Case {
    const char* name;
    const char* text;
    int language;
  };
  // File name, section and key are matched without regard to case; a wrong key or section leaves
  // 0.
  const Case cases[] = {
      {"SPRACHE.INI", "[Sprache]\r\nSprache=1\r\n", 1},
      {"sprache.ini", "[SPRACHE]\r\nsprache=1\r\n", 1},
      {"Sprache.Ini", "[Sprache]\r\nAnders=1\r\n", 0},
      {"SPRACHE.INI", "[Andere]\r\nSprache=1\r\n", 0},
  };
  for (const Case& c : cases) {
    Write(c.name, c.text);
    EXPECT_EQ(ReadLanguage(), c.language) << c.name << " " << c.text;
    // Each file is removed so the next case finds only its own.
    QFile::remove(dir.filePath(QString::fromLatin1(c.name)));
  }
}

TEST_F(LanguageFileTest, ProgramDirWithoutTrailingSlashIsCompleted) {
  Write("SPRACHE.INI", "[Sprache]\r\nSprache=1\r\n");
  // The slash is left off here; ReadLanguage still finds the file.
  ProgramDir = dir.path();
  EXPECT_EQ(ReadLanguage(), 1);
}

// The help file opens at its start: Linux viewers cannot open it at a topic.
// Without the file, or without a viewer, a message says what was looked for.
TEST_F(LanguageFileTest, HelpOpensTheHelpFileBesideTheProgramOrSaysWhyNot) {
  QList<QUrl> opened;
  bool viewer = true;
  const TOpenUrlFn previousOpen = SetOpenUrlHandler([&](const QUrl& url) {
    opened << url;
    return viewer;
  });
  QStringList messages;
  const TMessageDlgFn previousMessage = SetMessageDlgHandler([&](const TMessageRequest& request) {
    messages << request.Text;
    return int(mrOk);
  });
  // No help file yet: nothing is opened, and the one message names the file sought and the
  // directory in native separators.
  ShowHelp(45000);
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("\"Tessovar30.CHM\""))) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(dir.path()))) << messages[0].toStdString();

  Write("tessovar30.chm", "help");
  ShowHelp(45000);
  // The file written in lower case is found and opened by its path on disk.
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath("tessovar30.chm"))});
  EXPECT_EQ(messages.size(), 1);

  viewer = false;
  ShowHelp(45000);
  // The handlers are put back before the last ASSERT, so a failure there cannot leave this test's
  // lambdas installed.
  SetOpenUrlHandler(previousOpen);
  SetMessageDlgHandler(previousMessage);
  ASSERT_EQ(messages.size(), 2);
  // A viewer reporting failure brings a second message with the full path.
  EXPECT_TRUE(messages[1].contains(dir.filePath("tessovar30.chm"))) << messages[1].toStdString();
}

TEST_F(SprachenTest, TrChoosesByLanguage) {
  struct Case {
    uint8_t language;
    const char* text;
  };
  // Only language 1 picks the second text; 0 and 2 give the first.
  const Case cases[] = {{0, "Größe"}, {1, "Size"}, {2, "Größe"}};
  for (const Case& c : cases) {
    Language = c.language;
    EXPECT_EQ(Tr("Größe", "Size"), QString::fromUtf8(c.text)) << int(c.language);
  }
}

} // namespace

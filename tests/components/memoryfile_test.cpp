// Memory files: the bytes they give, lines refused with file and line, writing
// and the lookup of stored names.
#include "component_fixture.h"

#include "components/memoryfile.h"
#include "core/globals.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Fills the buffer with 0xEE so that untouched bytes would show, then returns it. The cases expect
// zeros past the count, so the reader clears every byte it does not set. The byte count goes to
// `count` only when a pointer is given.
std::vector<uint8_t> Parse(const QByteArray& text, int size, int* count = nullptr) {
  QBuffer in;
  in.setData(text);
  in.open(QIODevice::ReadOnly);
  std::vector<uint8_t> buffer(size_t(size), 0xEE);
  const int n = ReadMemoryText(in, QStringLiteral("prog.hex"), buffer.data(), size);
  if (count) *count = n;
  return buffer;
}

TEST(MemoryFile, PairsOfUpperCaseHexDigitsFormTheBytes) {
  struct Case {
    const char* name;
    QByteArray text;
    int size;
    std::vector<uint8_t> bytes;
    int count;
  };
  // In "1 2 345" the lone digits 1 and 2 are skipped and "34" makes one byte, so the count is 1.
  // In "00 1a FF" the lower-case 'a' leaves the '1' alone, so only two bytes are read.
  const Case cases[] = {
      {"lower case is no digit", "00 1a FF\r\n", 4, {0x00, 0xFF, 0, 0}, 2},
      {"a byte a line", "12\r\n34\r\nAB", 3, {0x12, 0x34, 0xAB}, 3},
      {"pairs in a row", "0A0B0C", 3, {0x0A, 0x0B, 0x0C}, 3},
      {"stops at the buffer size", "01 02 03 04", 2, {0x01, 0x02}, 2},
      {"odd digits are skipped", "1 2 345\n", 2, {0x34, 0}, 1},
      {"empty file", "", 2, {0, 0}, 0},
      {"tabs and text around", "\t$FF; end\n", 1, {0xFF}, 1},
  };
  for (const Case& c : cases) {
    int count = -1;
    EXPECT_EQ(Parse(c.text, c.size, &count), c.bytes) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
  }
}

TEST(MemoryFile, BadLinesAreRefusedWithFileAndLineAndChangeNothing) {
  struct Case {
    uint8_t language;
    QByteArray text;
    const char* message;
  };
  const Case cases[] = {
      {1, QByteArray("00\r\n11\0\r\n", 9), "Memory file \"prog.hex\", line 2: not text"},
      {0, QByteArray("\x01"), "Speicherdatei \"prog.hex\", Zeile 1: kein Text"},
      {1, "00\n" + QByteArray(200000, 'x') + "\n\a", "Memory file \"prog.hex\", line 3: not text"},
  };
  for (const Case& c : cases) {
    LanguageScope scope(c.language);
    try {
      const std::vector<uint8_t> bytes = Parse(c.text, 8);
      ADD_FAILURE() << c.message << ": no error";
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
    }
  }
  // The buffer keeps what it held.
  QBuffer in;
  in.setData(QByteArray("AA\n\x02\n"));
  in.open(QIODevice::ReadOnly);
  std::vector<uint8_t> buffer(4, 0x55);
  EXPECT_THROW(ReadMemoryText(in, QStringLiteral("x"), buffer.data(), 4), EStreamError);
  EXPECT_EQ(buffer, std::vector<uint8_t>(4, 0x55));
  // Reading stops at the buffer size: what follows is not looked at.
  int count = 0;
  Parse(QByteArray("01 02 03\n\0"), 3, &count);
  EXPECT_EQ(count, 3);
}

TEST(MemoryFile, SavedFilesReadBackAndMissingOnesReadAsNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.hex"));
  const std::vector<uint8_t> bytes{0x00, 0xFF, 0x1A, 0x80};
  SaveMemoryFile(path, bytes.data(), 4);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Each byte is written as two upper-case digits followed by CRLF.
  EXPECT_EQ(file.readAll(), QByteArray("00\r\nFF\r\n1A\r\n80\r\n"));
  std::vector<uint8_t> back(6, 0x77);
  // Four bytes are loaded, and the two remaining cells of the six-byte buffer are set to zero.
  EXPECT_EQ(LoadMemoryFile(path, back.data(), 6), 4);
  EXPECT_EQ(back, (std::vector<uint8_t>{0x00, 0xFF, 0x1A, 0x80, 0, 0}));

  // A missing file loads nothing and clears the whole buffer.
  EXPECT_EQ(LoadMemoryFile(dir.filePath(QStringLiteral("missing.hex")), back.data(), 6), 0);
  EXPECT_EQ(back, std::vector<uint8_t>(6, 0));
  EXPECT_THROW(SaveMemoryFile(dir.filePath(QStringLiteral("no/such/folder.hex")), bytes.data(), 4),
               EStreamError);
}

TEST(MemoryFile, StoredNamesAreFoundInTheProjectThenTheProgramFolder) {
  // Both folders are globals, so they are put back at the end. An ASSERT inside `touch` only
  // leaves the lambda, so the restore still runs.
  const QString savedProject = ProjectDir, savedProgram = ProgramDir;
  QTemporaryDir project, program, other;
  auto touch = [](const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  touch(project.filePath(QStringLiteral("both.hex")));
  touch(program.filePath(QStringLiteral("Both.HEX")));
  touch(program.filePath(QStringLiteral("prog.hex")));
  touch(other.filePath(QStringLiteral("Else.hex")));
  ProjectDir = project.path() + QLatin1Char('/');
  ProgramDir = program.path() + QLatin1Char('/');
  struct Case {
    QString stored;
    QString found;
  };
  // A stored Windows folder is dropped and the name is matched without regard to case. The project
  // folder is searched before the program folder, so BOTH.hex finds the project's file. A path
  // that exists is matched in its own folder. An unknown or empty name gives an empty string.
  const Case cases[] = {
      {QStringLiteral("C:\\Daten\\BOTH.hex"), project.filePath(QStringLiteral("both.hex"))},
      {QStringLiteral("C:\\Daten\\Prog.Hex"), program.filePath(QStringLiteral("prog.hex"))},
      {other.filePath(QStringLiteral("else.HEX")), other.filePath(QStringLiteral("Else.hex"))},
      {QStringLiteral("C:\\Daten\\none.hex"), QString()},
      {QString(), QString()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveMemoryFile(c.stored), c.found) << c.stored.toStdString();
  ProjectDir = savedProject;
  ProgramDir = savedProgram;
}

} // namespace

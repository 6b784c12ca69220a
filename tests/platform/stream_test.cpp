// The typed stream format byte by byte, the reader on broken input, and
// file streams that replace a file only when the whole write succeeded.
#include "platform/stream.h"
#include "test_support.h"

#include "failing_saves.h"
#include "platform/files.h"
#include "platform/language.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); } // spaces are skipped

// Runs a write sequence against a fresh memory stream and returns every byte it produced, so each
// case starts from an empty buffer.
QByteArray Written(const std::function<void(TWriter&)>& write) {
  TMemoryStream stream;
  TWriter writer(stream);
  write(writer);
  return stream.Data();
}

// A run of one Latin-1 character, used to reach the length limits that pick a string tag.
QString Latin(int count, char c) { return QString(count, QLatin1Char(c)); }

} // namespace

TEST(TWriter, WritesTheTaggedFormat) {
  struct Case {
    const char* name;
    std::function<void(TWriter&)> write;
    QByteArray bytes;
  };
  // Integers take the smallest tag whose signed range holds them, payload little-endian: 200 is
  // past Int8's 127, so it becomes tag 03 then C8 00, and 70000 = 0x11170 becomes 04 70 11 01 00.
  // WriteInt64 shrinks the same way and needs tag 13 for 1 << 32. Strings that fit one byte per
  // character keep a length byte and those bytes; Ω goes out as UTF-8 under tag 14 with a
  // four-byte length.
  const Case cases[] = {
      {"Int8", [](TWriter& w) { w.WriteInteger(5); }, Hex("02 05")},
      {"Int8 negative", [](TWriter& w) { w.WriteInteger(-2); }, Hex("02 FE")},
      {"Int8 limits",
       [](TWriter& w) {
         // Both ends of the Int8 range still fit its one byte; -128 is 80 in two's complement.
         w.WriteInteger(127);
         w.WriteInteger(-128);
       },
       Hex("02 7F 02 80")},
      {"Int16", [](TWriter& w) { w.WriteInteger(300); }, Hex("03 2C 01")},
      {"Int16 above Int8", [](TWriter& w) { w.WriteInteger(200); }, Hex("03 C8 00")},
      {"Int16 negative", [](TWriter& w) { w.WriteInteger(-129); }, Hex("03 7F FF")},
      {"Int32", [](TWriter& w) { w.WriteInteger(70000); }, Hex("04 70 11 01 00")},
      {"Int32 above Int16", [](TWriter& w) { w.WriteInteger(32768); }, Hex("04 00 80 00 00")},
      {"Int64 small", [](TWriter& w) { w.WriteInt64(5); }, Hex("02 05")},
      {"Int64", [](TWriter& w) { w.WriteInt64(int64_t(1) << 32); }, Hex("13 00 00 00 00 01 00 00 00")},
      {"Extended", [](TWriter& w) { w.WriteFloat(5.0L); }, Hex("05 00 00 00 00 00 00 00 A0 01 40")},
      {"Booleans",
       [](TWriter& w) {
         // Booleans carry no payload: the tag alone, 08 or 09, is the value.
         w.WriteBoolean(false);
         w.WriteBoolean(true);
       },
       Hex("08 09")},
      {"String", [](TWriter& w) { w.WriteString(QStringLiteral("Öl")); }, Hex("06 02 D6 6C")},
      {"empty String", [](TWriter& w) { w.WriteString(QString()); }, Hex("06 00")},
      {"UTF-8 String", [](TWriter& w) { w.WriteString(QStringLiteral("Ω")); }, Hex("14 02 00 00 00 CE A9")},
      {"identifier", [](TWriter& w) { w.WriteIdent(QStringLiteral("TBTAnd")); }, Hex("07 06") + "TBTAnd"},
      {"list",
       [](TWriter& w) {
         // An empty list is its begin tag 01 followed directly by the 00 that ends it.
         w.WriteListBegin();
         w.WriteListEnd();
       },
       Hex("01 00")},
      {"raw integers",
       [](TWriter& w) {
         // Raw writes put only the little-endian bytes, with no tag, so 0x1234 comes out as 34 12.
         w.WriteRawInt8(-1);
         w.WriteRawInt16(-2);
         w.WriteRawUInt16(0x1234);
         w.WriteRawInt32(-3);
       },
       Hex("FF FEFF 3412 FDFFFFFF")},
      {"raw floats",
       [](TWriter& w) {
         // Raw floats are the IEEE 754 double and single bit patterns, little-endian.
         w.WriteRawDouble(1.0);
         w.WriteRawSingle(1.0f);
       },
       Hex("000000000000F03F 0000803F")},
      {"raw Extended", [](TWriter& w) { w.WriteRawExtended(5.0L); }, Hex("00 00 00 00 00 00 00 A0 01 40")},
      {"raw Real48", [](TWriter& w) { w.WriteRawReal48(10.0); }, Hex("84 00 00 00 00 20")},
      {"short string", [](TWriter& w) { w.WriteShortString(QStringLiteral("Öl"), 5); },
       Hex("02 D6 6C 00 00 00")},
      {"short string cut", [](TWriter& w) { w.WriteShortString(QStringLiteral("abcdef"), 3); },
       Hex("03 61 62 63")},
  };
  // Comparing hex text makes a failing case print both byte sequences readably.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written(c.write).toHex(' '), c.bytes.toHex(' '));
  }
}

// One-byte-per-character strings use tag 06 with a one-byte length up to 255 characters and tag 0C
// with a four-byte length beyond, so 300 = 0x12C gives 0C 2C 01 00 00.
TEST(TWriter, StringLengthChoosesTheTag) {
  const QByteArray at255 = Written([](TWriter& w) { w.WriteString(Latin(255, 'a')); });
  EXPECT_EQ(at255.left(2), Hex("06 FF"));
  EXPECT_EQ(at255.size(), 2 + 255);

  const QByteArray at300 = Written([](TWriter& w) { w.WriteString(Latin(300, 'a')); });
  EXPECT_EQ(at300.left(5), Hex("0C 2C 01 00 00"));
  EXPECT_EQ(at300.size(), 5 + 300);

  // A character outside Windows-1252 makes the whole string UTF-8, whatever its length.
  const QByteArray utf8 = Written([](TWriter& w) { w.WriteString(Latin(300, 'a') + QStringLiteral("Ω")); });
  // Ω adds two UTF-8 bytes to the 300 a's, so the length field holds 302 = 0x12E.
  EXPECT_EQ(utf8.left(5), Hex("14 2E 01 00 00"));
  EXPECT_EQ(utf8.size(), 5 + 302);
}

// WriteIdent throws instead of cutting: 256 characters do not fit its one-byte length, and Ω has
// no one-byte form.
TEST(TWriter, RejectsIdentifiersItCannotWrite) {
  EXPECT_THROW(Written([](TWriter& w) { w.WriteIdent(Latin(256, 'a')); }), EStreamError);
  EXPECT_THROW(Written([](TWriter& w) { w.WriteIdent(QStringLiteral("Ω")); }), EStreamError);
}

TEST(TReader, ReadsEveryAcceptedForm) {
  struct Case {
    const char* name;
    QByteArray bytes;
    std::function<QVariant(TReader&)> read;
    QVariant expected;
  };
  // Each reader wraps its result in a QVariant so one table can compare integers, floats and
  // strings.
  const auto integer = [](TReader& r) { return QVariant(r.ReadInteger()); };
  const auto int64 = [](TReader& r) { return QVariant(qlonglong(r.ReadInt64())); };
  const auto real = [](TReader& r) { return QVariant(double(r.ReadFloat())); };
  const auto string = [](TReader& r) { return QVariant(r.ReadString()); };
  // The reader widens: ReadInt64 and ReadFloat also take the smaller integer tags, and ReadString
  // takes the one-byte (06), long (0C), UTF-16 (12) and UTF-8 (14) forms. ReadShortString consumes
  // its count byte plus the whole fixed size even when the count is smaller, and clamps a count
  // above the size: 09 with size 3 still yields abc and uses four bytes.
  const Case cases[] = {
      {"Int8", Hex("02 FE"), integer, -2},
      {"Int16", Hex("03 2C 01"), integer, 300},
      {"Int32", Hex("04 70 11 01 00"), integer, 70000},
      {"Int64 from Int16", Hex("03 C8 00"), int64, qlonglong(200)},
      {"Int64", Hex("13 00 00 00 00 01 00 00 00"), int64, qlonglong(1) << 32},
      {"Extended", Hex("05 00 00 00 00 00 00 00 A0 01 40"), real, 5.0},
      {"float from Int8", Hex("02 07"), real, 7.0},
      {"float from Int32", Hex("04 70 11 01 00"), real, 70000.0},
      {"String", Hex("06 02 D6 6C"), string, QStringLiteral("Öl")},
      {"long String", Hex("0C 02 00 00 00 D6 6C"), string, QStringLiteral("Öl")},
      {"wide String", Hex("12 03 00 00 00 D6 00 6C 00 AC 20"), string, QStringLiteral("Öl€")},
      {"UTF-8 String", Hex("14 02 00 00 00 CE A9"), string, QStringLiteral("Ω")},
      {"Booleans", Hex("08 09"), [](TReader& r) { return QVariant(!r.ReadBoolean() && r.ReadBoolean()); },
       true},
      {"identifier", Hex("07 03") + "TAB", [](TReader& r) { return QVariant(r.ReadIdent()); },
       QStringLiteral("TAB")},
      {"short string", Hex("02 D6 6C 00 00 00"), [](TReader& r) { return QVariant(r.ReadShortString(5)); },
       QStringLiteral("Öl")},
      {"short string length clamped", Hex("09 61 62 63"),
       [](TReader& r) { return QVariant(r.ReadShortString(3)); }, QStringLiteral("abc")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream stream(c.bytes);
    TReader reader(stream);
    EXPECT_EQ(c.read(reader), c.expected);
    // Remaining is 0 only when the read used exactly the record's bytes, no more and no fewer.
    EXPECT_EQ(stream.Remaining(), 0);
  }
}

// Mixes tagged and raw values so that any write and its matching read that disagree on length
// shift every later value.
TEST(TReader, ReadsBackWhatTheWriterWroteInOrder) {
  TMemoryStream stream;
  TWriter w(stream);
  w.WriteListBegin();
  w.WriteInteger(-70000);
  w.WriteRawInt16(-5);
  w.WriteString(Latin(300, 'x'));
  w.WriteString(QStringLiteral("Öl Ω"));
  // -1e-4000 lies far below what a double can hold, so it reads back equal only if the float tag
  // keeps the whole Extended.
  w.WriteFloat(-1e-4000L);
  w.WriteRawReal48(-3.25);
  w.WriteShortString(QStringLiteral("Pin"), 10);
  w.WriteBoolean(true);
  w.WriteInt64(-(int64_t(1) << 40));
  w.WriteRawSingle(0.5f);
  w.WriteRawDouble(-0.25);
  w.WriteIdent(QStringLiteral("TText"));
  w.WriteListEnd();

  stream.SetPosition(0);
  TReader r(stream);
  // NextValue only peeks at the tag; ReadListBegin still finds it afterwards.
  EXPECT_EQ(r.NextValue(), TValueType::vaList);
  r.ReadListBegin();
  // EndOfList also peeks: false here because an Integer tag follows, true at the end before
  // ReadListEnd consumes the 00.
  EXPECT_FALSE(r.EndOfList());
  EXPECT_EQ(r.ReadInteger(), -70000);
  EXPECT_EQ(r.ReadRawInt16(), -5);
  EXPECT_EQ(r.ReadString(), Latin(300, 'x'));
  EXPECT_EQ(r.ReadString(), QStringLiteral("Öl Ω"));
  EXPECT_EQ(r.ReadFloat(), -1e-4000L);
  EXPECT_EQ(r.ReadRawReal48(), -3.25);
  EXPECT_EQ(r.ReadShortString(10), QStringLiteral("Pin"));
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadInt64(), -(int64_t(1) << 40));
  EXPECT_EQ(r.ReadRawSingle(), 0.5f);
  EXPECT_EQ(r.ReadRawDouble(), -0.25);
  EXPECT_EQ(r.ReadIdent(), QStringLiteral("TText"));
  EXPECT_TRUE(r.EndOfList());
  r.ReadListEnd();
  EXPECT_EQ(stream.Remaining(), 0);
}

// A wrong tag is reported at the tag itself, a payload cut short at the first byte after the tag,
// and a raw read at the byte where it began.
TEST(TReader, FaultsThrowNamingTheOffset) {
  struct Case {
    const char* name;
    QByteArray bytes;
    std::function<void(TReader&)> read;
    int64_t offset;
    const char* says;
  };
  // Lengths that overshoot the data, even 0x7FFFFFFF or a UTF-16 count, must be reported as past
  // the end, and a negative length is named as such.
  const Case cases[] = {
      {"wrong tag", Hex("06 00"), [](TReader& r) { r.ReadInteger(); }, 0, "where an Integer is expected"},
      {"wrong tag later", Hex("02 05 06 00"),
       [](TReader& r) {
         // The first Integer reads fine, so the fault lands at offset 2, where the String tag
         // stands.
         r.ReadInteger();
         r.ReadInteger();
       },
       2, "String"},
      {"Int64 where Integer", Hex("13 00 00 00 00 00 00 00 00"), [](TReader& r) { r.ReadInteger(); }, 0,
       "Int64"},
      {"Boolean wanted", Hex("02 01"), [](TReader& r) { r.ReadBoolean(); }, 0, "a Boolean"},
      {"String wanted", Hex("02 01"), [](TReader& r) { r.ReadString(); }, 0, "a String"},
      {"unknown tag", Hex("FF"), [](TReader& r) { r.ReadString(); }, 0, "255 (unknown)"},
      {"list begin wanted", Hex("00"), [](TReader& r) { r.ReadListBegin(); }, 0, "list begin"},
      {"list end wanted", Hex("01"), [](TReader& r) { r.ReadListEnd(); }, 0, "end of a list"},
      {"identifier wanted", Hex("06 00"), [](TReader& r) { r.ReadIdent(); }, 0, "identifier"},
      {"no data", QByteArray(), [](TReader& r) { r.ReadInteger(); }, 0, "end of data"},
      {"no tag to peek", QByteArray(), [](TReader& r) { r.EndOfList(); }, 0, "end of data"},
      {"truncated Int16", Hex("03 2C"), [](TReader& r) { r.ReadInteger(); }, 1, "end of data"},
      {"truncated Int32", Hex("04 01 02 03"), [](TReader& r) { r.ReadInteger(); }, 1, "end of data"},
      {"truncated Extended", Hex("05 00 00 00"), [](TReader& r) { r.ReadFloat(); }, 1, "end of data"},
      {"truncated String body", Hex("06 05 61 62"), [](TReader& r) { r.ReadString(); }, 1,
       "Length 5 past the end"},
      {"missing String length", Hex("06"), [](TReader& r) { r.ReadString(); }, 1, "end of data"},
      {"long length past end", Hex("0C FF FF FF 7F 61"), [](TReader& r) { r.ReadString(); }, 1,
       "past the end"},
      {"negative length", Hex("0C FF FF FF FF"), [](TReader& r) { r.ReadString(); }, 1, "Length -1"},
      {"truncated length", Hex("0C 01 00"), [](TReader& r) { r.ReadString(); }, 1, "end of data"},
      {"wide length past end", Hex("12 02 00 00 00 41 00 42"), [](TReader& r) { r.ReadString(); }, 1,
       "past the end"},
      {"huge wide length", Hex("12 FF FF FF 7F"), [](TReader& r) { r.ReadString(); }, 1, "past the end"},
      {"UTF-8 length past end", Hex("14 09 00 00 00 41"), [](TReader& r) { r.ReadString(); }, 1,
       "past the end"},
      {"identifier past end", Hex("07 09 41"), [](TReader& r) { r.ReadIdent(); }, 1, "past the end"},
      {"short raw integer", Hex("01 02"), [](TReader& r) { r.ReadRawInt32(); }, 0,
       "4 bytes needed, 2 present"},
      {"short raw read", Hex("01 02 03"),
       [](TReader& r) {
         // Unlike TMemoryStream::Read, which returns a short count, the reader's Read throws and
         // states how many bytes it needed.
         char b[8];
         r.Read(b, 8);
       },
       0, "8 bytes needed"},
      {"short raw Real48", Hex("02 05 84 00"),
       [](TReader& r) {
         // The Int8 takes offsets 0 and 1; the raw Real48 from offset 2 finds only two of its six
         // bytes.
         r.ReadInteger();
         r.ReadRawReal48();
       },
       2, "end of data"},
      {"short short string", Hex("03 61 62"), [](TReader& r) { r.ReadShortString(10); }, 0,
       "11 bytes needed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream stream(c.bytes);
    TReader reader(stream);
    const auto e = Thrown<EStreamError>([&] { c.read(reader); });
    if (!e) continue;
    EXPECT_EQ(e->Offset(), c.offset);
    // The offset must also appear in the message text as "offset N", not only in Offset().
    EXPECT_TRUE(e->Message().contains(QStringLiteral("offset %1").arg(c.offset))) << e->what();
    EXPECT_TRUE(e->Message().contains(QString::fromUtf8(c.says))) << e->what();
  }
}

// Every cut and every changed byte of a valid record either reads or throws
// EStreamError; the sanitizers catch any read out of bounds.
TEST(TReader, SurvivesCutAndDamagedRecords) {
  // Covers each string form (one-byte length, long length past 255, UTF-8), a multibyte integer,
  // an Extended, an identifier and a padded short string, so cuts and damage land inside every
  // kind of payload.
  const QByteArray record = Written([](TWriter& w) {
    w.WriteListBegin();
    w.WriteString(QStringLiteral("Öl"));
    w.WriteString(Latin(260, 'q'));
    w.WriteString(QStringLiteral("Ω"));
    w.WriteInteger(70000);
    w.WriteFloat(2.5L);
    w.WriteIdent(QStringLiteral("TBTAnd"));
    w.WriteShortString(QStringLiteral("abc"), 5);
    w.WriteListEnd();
  });
  // Reads the record back in exactly its written order, so any cut leaves some read short of data.
  const auto readAll = [](const QByteArray& bytes) {
    TMemoryStream stream(bytes);
    TReader r(stream);
    r.ReadListBegin();
    r.ReadString();
    r.ReadString();
    r.ReadString();
    r.ReadInteger();
    r.ReadFloat();
    r.ReadIdent();
    r.ReadShortString(5);
    r.ReadListEnd();
  };
  ASSERT_NO_THROW(readAll(record));
  // Every proper prefix must throw, from the empty one to one byte short of the closing list end.
  for (int cut = 0; cut < record.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_THROW(readAll(record.left(cut)), EStreamError);
  }
  // Each byte takes four values at the sign and range edges of tags and lengths; a damaged record
  // may still read, so only another exception type or a bad memory access fails here.
  for (int at = 0; at < record.size(); ++at) {
    for (uint8_t value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF)}) {
      QByteArray damaged = record;
      damaged[at] = char(value);
      try {
        readAll(damaged);
      } catch (const EStreamError&) {
      }
    }
  }
}

// Writing past the end grows the data and zero-fills the gap; writing inside overwrites without
// growing, so the size stays 6.
TEST(TMemoryStream, ReadsWritesAndSeeks) {
  TMemoryStream s;
  s.Write("abc", 3);
  EXPECT_EQ(s.Position(), 3);
  s.SetPosition(5);
  s.Write("z", 1);
  EXPECT_EQ(s.Data(), QByteArray("abc\0\0z", 6)); // a gap reads as zeros
  s.SetPosition(1);
  s.Write("B", 1);
  EXPECT_EQ(s.Size(), 6);
  char buffer[8] = {};
  s.SetPosition(4);
  // Read returns how many bytes it copied: from position 4 only 2 of the 6 remain, then 0.
  EXPECT_EQ(s.Read(buffer, 8), 2);
  EXPECT_EQ(s.Read(buffer, 8), 0);
  s.SetPosition(100);
  EXPECT_EQ(s.Read(buffer, 1), 0);
  // Remaining is size minus position and goes negative past the end: 6 - 100 = -94.
  EXPECT_EQ(s.Remaining(), -94);
  // A position past the end is allowed, as SetPosition(100) showed; only a negative one is
  // refused.
  EXPECT_THROW(s.SetPosition(-1), EStreamError);
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
}

class TFileStreamTest : public ::testing::Test {
protected:
  // Language 1 gives the English messages the tests below expect word for word; TearDown sets it
  // back to 0.
  void SetUp() override { Language = 1; }
  void TearDown() override { Language = 0; }
  // Each test works in its own temporary folder, which QTemporaryDir removes with the fixture.
  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.filePath(name); }
  // ASSERT_TRUE in a helper returns only from the helper, so a failed open ends Put, not the test.
  static void Put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static QByteArray Get(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as an empty array instead of failing here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(TFileStreamTest, ReadsTheWholeFile) {
  Put(Path("a.mod"), "\x02\x05");
  TFileStream s(Path("a.mod"), TFileStream::Mode::Read);
  EXPECT_TRUE(s.IsFileStream());
  // Read mode knows the whole file's length before anything is read from it.
  EXPECT_EQ(s.Size(), 2);
  EXPECT_EQ(TReader(s).ReadInteger(), 5);
}

TEST_F(TFileStreamTest, MissingFileThrowsNamingIt) {
  // The constructor itself throws for a missing file, and its message carries the full path.
  const QString message =
      MessageOf<EStreamError>([&] { TFileStream s(Path("missing.mod"), TFileStream::Mode::Read); });
  EXPECT_TRUE(message.contains(Path("missing.mod"))) << message.toStdString();
}

TEST_F(TFileStreamTest, CommitReplacesTheFile) {
  Put(Path("a.mod"), "old contents");
  TFileStream s(Path("a.mod"), TFileStream::Mode::Create);
  // Create mode starts empty, not from the old contents.
  EXPECT_EQ(s.Size(), 0);
  TWriter(s).WriteString(QStringLiteral("Öl"));
  EXPECT_EQ(Get(Path("a.mod")), "old contents"); // nothing on disk before Commit
  s.Commit();
  EXPECT_EQ(Get(Path("a.mod")), Hex("06 02 D6 6C"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.mod"}); // no temporary file left
}

TEST_F(TFileStreamTest, CommitIntoAMissingFolderThrowsNamingTheFile) {
  // Opening for Create does not check the folder; the missing folder fails only at Commit.
  TFileStream s(Path("no/such/folder/a.mod"), TFileStream::Mode::Create);
  const QString message = MessageOf<EStreamError>([&] { s.Commit(); });
  EXPECT_TRUE(message.contains(Path("no/such/folder/a.mod"))) << message.toStdString();
}

TEST_F(TFileStreamTest, FailedCommitKeepsWhatIsThere) {
  // A folder where the file should be cannot be replaced, whoever runs this.
  ASSERT_TRUE(QDir(dir.path()).mkpath("a.mod/inner"));
  TFileStream s(Path("a.mod"), TFileStream::Mode::Create);
  s.Write("new", 3);
  // Commit throws because a folder stands where the file should go, and neither the folder nor
  // what it holds is touched.
  EXPECT_THROW(s.Commit(), EStreamError);
  EXPECT_TRUE(QDir(Path("a.mod/inner")).exists());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()); // no temporary file left
}

// Whatever fails on the way, the old file keeps every byte, no temporary file
// stays behind and the message gives the system's reason.
TEST_F(TFileStreamTest, FailedCommitKeepsTheOldFileAndSaysWhy) {
  using TFault = TFailingSaves::TFault;
  const struct {
    TFault fault;
    const char* reason;
  } cases[] = {
      {TFault::FullOnWrite, "the disk is full"},
      {TFault::FullOnSync, "the disk is full"},
      {TFault::RenameFails, "permission denied"},
  };
  for (const auto& c : cases) {
    // Each row puts back the old file first, so one row's outcome cannot carry into the next.
    Put(Path("a.mod"), "old contents");
    TFileStream s(Path("a.mod"), TFileStream::Mode::Create);
    s.Write("new contents", 12);
    const TFailingSaves failing(c.fault);
    try {
      s.Commit();
      ADD_FAILURE() << "no error";
    } catch (const EStreamError& e) {
      // The message is the fixed "Cannot write" form with the path and the system's reason for
      // each fault.
      EXPECT_EQ(e.Message(), QStringLiteral("Cannot write \"%1\": %2").arg(Path("a.mod"), c.reason));
    }
    EXPECT_EQ(Get(Path("a.mod")), "old contents") << c.reason;
    // QDir::Hidden also lists dot-files, so a hidden temporary file left by Commit would show
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.mod"}) << c.reason;
  }
}

// A plain overwrite would empty the old file the moment the save begins.
TEST_F(TFileStreamTest, TheOldFileStaysWholeUntilTheNewOneIsComplete) {
  Put(Path("a.mod"), "old contents");
  // Unusual permissions show whether the replacement keeps the old file's mode; Qt also reports
  // the User flags for the owner running the test, hence the two extra flags in the expected set.
  QFile::setPermissions(Path("a.mod"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  QByteArrayList seen;
  {
    // seen must end with exactly one snapshot, the full old contents, taken while the save was in
    // progress.
    const TFailingSaves watching(TFailingSaves::TFault::None, [&] { seen << Get(Path("a.mod")); });
    TFileStream s(Path("a.mod"), TFileStream::Mode::Create);
    s.Write("new", 3);
    s.Commit();
  }
  EXPECT_EQ(seen, QByteArrayList{"old contents"});
  EXPECT_EQ(Get(Path("a.mod")), "new");
  EXPECT_EQ(QFile::permissions(Path("a.mod")),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
}

// What cannot be a project file is refused before anything is read.
TEST_F(TFileStreamTest, OnlyRegularFilesOfASaneSizeAreRead) {
  // A FIFO would block a plain open for reading until a writer appears, so it has to be refused by
  // its type.
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
  QFile big(Path("big.prj"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(MaxFileSize + 1)); // sparse: takes no disk
  big.close();
  const struct {
    QString path;
    const char* reason;
  } cases[] = {
      {QStringLiteral("/dev/zero"), "it is not a regular file"},
      {Path("fifo"), "it is not a regular file"},
      {dir.path(), "it is a folder"},
      {Path("big.prj"), "the file is larger than 256 MB"},
  };
  for (const auto& c : cases) {
    try {
      // The constructor must throw; reaching the next line means the file was accepted.
      TFileStream s(c.path, TFileStream::Mode::Read);
      ADD_FAILURE() << "no error for " << c.path.toStdString();
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Cannot open \"%1\": %2").arg(c.path, c.reason));
    }
  }
}

// Errors around one file name it in the interface's language: damaged data
// first says so, then gives the detail and the offset once; exhausted memory is
// said in plain words.
TEST(RethrowForFile, NamesTheFileOnceInTheInterfacesLanguage) {
  // Calls RethrowForFile inside catch (...), where the exception in flight is still current, and
  // returns the message of the EStreamError that comes out.
  auto rethrown = [](const std::function<void()>& fail, TFileAction action) {
    try {
      try {
        fail();
      } catch (...) {
        RethrowForFile(QStringLiteral("/p/a.prj"), action);
      }
    } catch (const EStreamError& e) {
      return e.Message();
    }
    return QStringLiteral("no error");
  };
  // Index 0 is German and 1 English, matching the Language values the loop sets; each ends in a
  // carriage return before the detail.
  const char* const damaged[2] = {
      "Die Datei \"/p/a.prj\" ist beschädigt oder in einem Format, das dieses Programm nicht liest.\r",
      "The file \"/p/a.prj\" is damaged or in a format this program does not read.\r"};
  // An EStreamError while reading counts as damage and gets the lead sentence; its offset is added
  // as "at offset N" unless the message already holds it, so the second row does not repeat it. A
  // "Cannot open" message passes unchanged, bad_alloc becomes "not enough memory", and writing
  // never adds the damage sentence.
  const struct {
    std::function<void()> fail;
    TFileAction action;
    const char* german; // after `damaged` where that is the start
    const char* english;
    bool damaged;
  } cases[] = {
      {[] { throw EStreamError("Bad thing", 8); }, TFileAction::Read, "Bad thing at offset 8",
       "Bad thing at offset 8", true},
      {[] { throw EStreamError("Bad thing at offset 8", 8); }, TFileAction::Read, "Bad thing at offset 8",
       "Bad thing at offset 8", true},
      {[] { throw EStreamError("Bad thing"); }, TFileAction::Read, "Bad thing", "Bad thing", true},
      {[] { throw EStreamError("Cannot open \"/p/a.prj\": gone"); }, TFileAction::Read,
       "Cannot open \"/p/a.prj\": gone", "Cannot open \"/p/a.prj\": gone", false},
      {[] { throw std::bad_alloc(); }, TFileAction::Read,
       "Die Datei \"/p/a.prj\" kann nicht gelesen werden: nicht genug Speicher",
       "Cannot read \"/p/a.prj\": not enough memory", false},
      {[] { throw EStreamError("Bad thing", 8); }, TFileAction::Write,
       "Die Datei \"/p/a.prj\" kann nicht gespeichert werden: Bad thing at offset 8",
       "Cannot write \"/p/a.prj\": Bad thing at offset 8", false},
      {[] { throw std::bad_alloc(); }, TFileAction::Write,
       "Die Datei \"/p/a.prj\" kann nicht gespeichert werden: nicht genug Speicher",
       "Cannot write \"/p/a.prj\": not enough memory", false},
  };
  for (const auto& c : cases)
    for (const uint8_t language : {0, 1}) {
      SCOPED_TRACE(c.english);
      Language = language;
      // The expected text is the damage sentence in the chosen language, where it applies, then
      // that language's detail.
      const QString expected = (c.damaged ? QString::fromUtf8(damaged[language]) : QString()) +
                               QString::fromUtf8(language == 0 ? c.german : c.english);
      EXPECT_EQ(rethrown(c.fail, c.action), expected);
    }
  // Language goes back to 0 so the last value set in the loop does not reach later tests.
  Language = 0;
}

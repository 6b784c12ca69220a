// The wave data object: the wave check, loading and saving through files and
// streams, the stored "Data" form and the compressed form of the wave lists.
#include "controls/ctlwave.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A minimal RIFF wave: header, format chunk and `samples` bytes of data.
QByteArray Wave(int samples = 8) {
  // Builds a 44-byte header: a RIFF size of 36 + samples, a 16-byte fmt chunk for 8-bit mono PCM
  // at 8000 Hz, then the data chunk, with sample values counting up from 128.
  QByteArray b("RIFF");
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b.append(char(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    b.append(char(v));
    b.append(char(v >> 8));
  };
  put32(uint32_t(36 + samples));
  b.append("WAVEfmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  put32(8000);
  put16(1);
  put16(8);
  b.append("data");
  put32(uint32_t(samples));
  for (int i = 0; i < samples; ++i)
    b.append(char(128 + i));
  return b;
}

struct Counter {
  explicit Counter(TCtlWave& wave) {
    // The lambda captures this, so the Counter must outlive every change made to the wave.
    wave.OnChange = [this](TCtlObject*) { ++changes; };
  }
  int changes = 0;
};

TEST(CtlWave, AFreshObjectIsEmpty) {
  TCtlWave wave;
  EXPECT_TRUE(wave.Empty());
  EXPECT_EQ(wave.Size(), 0);
  TMemoryStream out;
  wave.SaveToStream(out);
  EXPECT_EQ(out.Size(), 0);
  EXPECT_NE(wave.Data(), nullptr); // saving keeps an empty data stream
  TMemoryStream data;
  wave.WriteData(data);
  // The stored form of an empty object is a four-byte zero count.
  EXPECT_EQ(data.Data(), QByteArray(4, '\0'));
}

TEST(CtlWave, LoadingChecksTheTags) {
  QByteArray listFirst = Wave();
  // Overwriting the fmt tag at offset 12 with LIST makes the third tag wrong.
  listFirst.replace(12, 4, "LIST");
  struct Case {
    const char* name;
    QByteArray bytes;
    bool valid;
  };
  const Case cases[] = {
      {"a wave", Wave(), true},
      {"only the three tags", Wave().left(16), true},
      {"a LIST chunk before fmt", listFirst, false},
      {"no RIFF", QByteArray("RIFX") + Wave().mid(4), false},
      {"no WAVE", Wave().replace(8, 4, "AVI "), false},
      {"too short", Wave().left(12), false},
  };
  for (const Case& c : cases) {
    TCtlWave wave;
    // Every case first loads a three-sample wave, so a refused load can be seen to keep it.
    TMemoryStream old(Wave(3));
    wave.LoadFromStream(old);
    TMemoryStream stream(c.bytes);
    if (c.valid) {
      wave.LoadFromStream(stream);
      EXPECT_EQ(wave.Data()->Data(), c.bytes) << c.name;
    } else {
      EXPECT_THROW(wave.LoadFromStream(stream), EInvalidWave) << c.name;
      EXPECT_EQ(wave.Data()->Data(), Wave(3)) << c.name; // the old sound stays
    }
  }
}

TEST(CtlWave, LoadFromStreamTakesTheRestOfTheStream) {
  TMemoryStream stream(QByteArray("xyz") + Wave());
  stream.SetPosition(3);
  TCtlWave wave;
  Counter counter(wave);
  // Loading reads from the current position to the end, sends one change notice and leaves the
  // data stream at position 0.
  wave.LoadFromStream(stream);
  EXPECT_EQ(wave.Size(), Wave().size());
  EXPECT_EQ(counter.changes, 1);
  EXPECT_EQ(wave.Data()->Position(), 0);
}

TEST(CtlWave, FilesRoundTripAndAnEmptyFileClears) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tone.wav");
  TCtlWave wave;
  TMemoryStream source(Wave(20));
  wave.LoadFromStream(source);
  wave.SaveToFile(path);
  const auto loaded = TCtlWave::CreateFromFile(path);
  EXPECT_EQ(loaded->Data()->Data(), Wave(20));

  QFile empty(dir.filePath("empty.wav"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  // An empty file clears the object instead of failing the tag check.
  loaded->LoadFromFile(empty.fileName());
  EXPECT_TRUE(loaded->Empty());
  EXPECT_THROW(loaded->LoadFromFile(dir.filePath("missing.wav")), EStreamError);
  QFile bad(dir.filePath("bad.wav"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a wave at all, really");
  bad.close();
  // The invalid-wave message names the file.
  EXPECT_TRUE(MessageOf<EInvalidWave>([&] { loaded->LoadFromFile(bad.fileName()); }).contains("bad.wav"));
}

TEST(CtlWave, StoredAndCompressedFormsRoundTrip) {
  TCtlWave wave;
  TMemoryStream source(Wave(40000)); // more than one compressed piece
  wave.LoadFromStream(source);
  for (const bool compressed : {false, true}) {
    TMemoryStream stream;
    if (compressed)
      wave.WriteCompressed(stream);
    else
      wave.WriteData(stream);
    stream.SetPosition(0);
    TCtlWave copy;
    if (compressed)
      copy.ReadCompressed(stream);
    else
      copy.ReadData(stream);
    EXPECT_EQ(copy.Data()->Data(), Wave(40000)) << compressed;
    // Both forms are read back exactly to the end of what was written.
    EXPECT_EQ(stream.Position(), stream.Size()) << compressed;
  }
  TMemoryStream empty(QByteArray(4, '\0'));
  wave.ReadData(empty); // the "Data" of a fresh object
  EXPECT_TRUE(wave.Empty());
  TMemoryStream negative(QByteArray("\xFF\xFF\xFF\xFF", 4));
  // A negative stored length is refused with EStreamError.
  EXPECT_THROW(wave.ReadData(negative), EStreamError);
}

TEST(CtlWave, AssignCopiesTheBytes) {
  TCtlWave a, b;
  TMemoryStream source(Wave());
  a.LoadFromStream(source);
  Counter counter(b);
  b.Assign(&a);
  EXPECT_EQ(b.Data()->Data(), a.Data()->Data());
  // The copy owns a data stream of its own, not the source's stream.
  EXPECT_NE(b.Data(), a.Data());
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
  // Both Assign calls, with a source and with nullptr, notify once each.
  EXPECT_EQ(counter.changes, 2);
}

} // namespace

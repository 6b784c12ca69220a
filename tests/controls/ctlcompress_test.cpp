// The block compressor's exact output on small inputs, exact round trips on many
// kinds of data, the bounds of the output buffer, and damaged blocks (including the
// inputs the fuzzer found) rejected with an error instead of a crash.
#include "controls/ctlcompress.h"
#include "controls/ctlstreams.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Gives the compressor sixteen guard bytes of 0xEE beyond the source size plus one it may use,
// checks they are untouched, then trims the buffer to the returned block length. For twenty source
// bytes the buffer is 37 long and indices 21 to 36 must still hold 0xEE.
Bytes Compress(const Bytes& source) {
  // Guard bytes after the sourceSize + 1 the compressor may use.
  Bytes dest(source.size() + 1 + 16, 0xEE);
  const uint32_t size = CtlLZRWCompress(source.data(), dest.data(), uint32_t(source.size()));
  for (size_t i = source.size() + 1; i < dest.size(); ++i)
    EXPECT_EQ(dest[i], 0xEE) << "overrun at " << i;
  // The compressor returns the block length, so everything past it is scratch and is cut off here.
  dest.resize(size);
  return dest;
}

// The capacity is both the buffer size and the limit passed to the decompressor, so a block that
// expands past it must throw ELZRWError rather than write further. The vector is then shrunk to
// the length actually produced.
Bytes Decompress(const Bytes& block, uint32_t capacity) {
  Bytes out(capacity);
  out.resize(CtlLZRWDecompress(block.data(), out.data(), uint32_t(block.size()), capacity));
  return out;
}

// Copies the bytes without the terminating zero; strlen counts bytes, not characters.
Bytes Text(const char* text) { return Bytes(text, text + strlen(text)); }

// Pins the encoder's output byte for byte, so any change to how items are chosen or laid out fails
// here before it can make existing blocks unreadable.
TEST(CtlCompress, SmallInputsGiveTheExactBlocks) {
  struct Case {
    const char* name;
    Bytes source;
    Bytes block;
  };
  const Case cases[] = {
      {"twenty equal bytes: one run item", Bytes(20, 'x'), {0x40, 0x80, 0x00, 0x00, 0x00, 0x04, 'x'}},
      {"abcabcabc: three literals and one match",
       Text("abcabcabc"),
       {0x40, 0x10, 0x00, 'a', 'b', 'c', 0x00, 0x33}},
      {"two distinct bytes are stored", {1, 2}, {0x80, 1, 2}},
      {"nothing is stored", {}, {0x80}},
      {"sixteen equal bytes: the shortest run", Bytes(16, 0), {0x40, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  // Each stored case comes out exactly one byte longer than its input; the empty input still gives
  // a one-byte block.
  for (const Case& c : cases)
    EXPECT_EQ(Compress(c.source), c.block) << c.name;
}

TEST(CtlCompress, LongRunsSplitIntoRunItemsOfAtMost4095) {
  // 5000 is more than one run item can hold, so the encoder has to split it.
  const Bytes source(5000, 7);
  const Bytes block = Compress(source);
  // 4095 then 905: two run items under one control word.
  EXPECT_EQ(block, (Bytes{0x40, 0xC0, 0x00, 0x00, 0x0F, 0xEF, 7, 0x00, 0x03, 0x79, 7}));
  // The capacity is exactly the source length, so a single byte of extra output would throw.
  EXPECT_EQ(Decompress(block, 5000), source);
}

TEST(CtlCompress, EveryKindOfDataRoundTripsExactly) {
  // The fixed seed makes the noise the same on every run, so a failing case can be reproduced.
  std::mt19937 random(42);
  // Values fall in [0, range): a range of 256 gives incompressible bytes, while 2 to 4 give few
  // symbols and many short repeats.
  auto noise = [&](size_t n, int range) {
    Bytes b(n);
    for (auto& v : b)
      v = uint8_t(random() % range);
    return b;
  };
  Bytes text;
  // The repeated line is cut to 32781 bytes, just past 32768, so the text also crosses the
  // position where matching stops.
  while (text.size() < 32781) {
    const Bytes line = Text("Der Zähler zählt bis 9 und fängt dann wieder an. ");
    text.insert(text.end(), line.begin(), line.end());
  }
  text.resize(32781);
  // 3000 random bytes, a run of 300 zeros, then a 40-byte pattern repeated 100 times: 7300 bytes
  // with stored stretches, a run and matches in one block.
  Bytes mixed = noise(3000, 256);
  mixed.insert(mixed.end(), 300, 0);
  const Bytes pattern = noise(40, 4);
  for (int i = 0; i < 100; ++i)
    mixed.insert(mixed.end(), pattern.begin(), pattern.end());
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"one byte", {9}},
      {"three bytes", {1, 2, 3}},
      {"random bytes, stored", noise(1000, 256)},
      {"few symbols", noise(20000, 3)},
      {"text of a full piece", text},
      {"mixed noise, runs and repeats", mixed},
      {"the largest block", noise(65535, 2)},
      {"zeros of the largest block", Bytes(65535, 0)},
  };
  for (const auto& c : cases) {
    const Bytes block = Compress(c.data);
    // Even the worst case must fit in the source size plus one, which is all the room Compress
    // leaves before its guard bytes.
    EXPECT_LE(block.size(), c.data.size() + 1) << c.name;
    EXPECT_EQ(Decompress(block, uint32_t(c.data.size())), c.data) << c.name;
  }
}

TEST(CtlCompress, PositionsFrom32768OnFindNoMatchesAsBlocksAlwaysHad) {
  // Zeros, eight letters, and the eight letters again: the repeat is a match item
  // before position 32768 and eight literals from there on.
  const Bytes letters = Text("ABCDEFGH");
  // With 32000 zeros the second copy of the letters starts at 32008 and can match; with 32760
  // zeros it starts at 32768, so it has to be written as literals.
  for (const size_t zeros : {32000u, 32760u}) {
    Bytes source(zeros, 0);
    source.insert(source.end(), letters.begin(), letters.end());
    source.insert(source.end(), letters.begin(), letters.end());
    const Bytes block = Compress(source);
    // The tail is checked only in the else branch, where the letters must appear unchanged at the
    // end of the block.
    const Bytes tail(block.end() - 8, block.end());
    if (zeros < 32768 - 8) {
      EXPECT_EQ(Bytes(block.end() - 2, block.end()), (Bytes{0x00, 0x85})) << zeros; // distance 8, length 8
    } else {
      EXPECT_EQ(tail, letters) << zeros;
    }
    EXPECT_EQ(Decompress(block, uint32_t(source.size())), source) << zeros;
  }
}

TEST(CtlCompress, BlocksLargerThan65535AreRefused) {
  // 65536 is one byte over the largest block. The destination buffer would have room, so the
  // refusal depends on the size alone.
  Bytes source(65536), dest(65537);
  EXPECT_THROW(CtlLZRWCompress(source.data(), dest.data(), 65536), std::invalid_argument);
}

TEST(CtlCompress, DamagedBlocksAreRejected) {
  const struct {
    const char* name;
    Bytes block;
    uint32_t capacity;
  } cases[] = {
      {"empty", {}, 100},
      {"unknown marker", {0x41, 0, 0, 1}, 100},
      {"control word cut off", {0x40, 0x00}, 100},
      {"match cut off", {0x40, 0x40, 0x00, 'a', 0x00}, 100},
      {"run cut off", {0x40, 0x80, 0x00, 0x00, 0x00, 0x04}, 100},
      {"match before the start", {0x40, 0x40, 0x00, 'a', 0x00, 0x23}, 100},
      {"run past the capacity", {0x40, 0x80, 0x00, 0x00, 0x00, 0x04, 'x'}, 19},
      {"literal past the capacity", {0x40, 0x00, 0x00, 'a', 'b'}, 1},
      {"stored past the capacity", {0x80, 1, 2, 3}, 2},
      {"control word without item",
       {0x40, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e', 'f',  'g', 'h',
        'i',  'j',  'k',  'l', 'm', 'n', 'o', 'p', 0x00, 0x00},
       100},
  };
  for (const auto& c : cases) {
    // The buffer is one byte larger than the capacity, so a decoder that overran the limit by a
    // byte would still stay inside the vector; the test relies on the throw, not on a crash.
    Bytes out(c.capacity + 1);
    EXPECT_THROW(CtlLZRWDecompress(c.block.data(), out.data(), uint32_t(c.block.size()), c.capacity),
                 ELZRWError)
        << c.name;
  }
}

// Each kept input as the fuzzer reads it: the first byte picks a block, a stream of
// blocks, or data to compress; the rest is the input.
TEST(CtlCompress, TheFuzzerInputsAreHandledCleanly) {
  const QDir corpus(SourcePath(QStringLiteral("fuzz/corpus/fuzz_decompressor")));
  const QFileInfoList files = corpus.entryInfoList(QDir::Files);
  // An empty or missing corpus directory would otherwise let the test pass without checking
  // anything.
  ASSERT_FALSE(files.isEmpty()) << corpus.path().toStdString();
  for (const QFileInfo& info : files) {
    SCOPED_TRACE(info.fileName().toStdString());
    QFile file(info.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // An empty file has no selector byte and is skipped.
    if (bytes.isEmpty()) continue;
    const Bytes input(bytes.begin() + 1, bytes.end());
    // For example, a first byte of 0x05 leaves 2 and takes the default branch, which compresses
    // the rest.
    switch (uint8_t(bytes[0]) % 3) {
    case 0: {
      Bytes out(CtlLZRWMaxSize);
      try {
        out.resize(CtlLZRWDecompress(input.data(), out.data(), uint32_t(input.size()), CtlLZRWMaxSize));
      } catch (const ELZRWError&) {
        break;
      }
      // Whatever decodes successfully must survive a compress and decompress cycle unchanged.
      EXPECT_EQ(Decompress(Compress(out), uint32_t(out.size())), out);
      break;
    }
    case 1: {
      TMemoryStream source(QByteArray(reinterpret_cast<const char*>(input.data()), qsizetype(input.size())));
      TMemoryStream expanded, packed, again;
      try {
        CtlDecompressStream(source, expanded);
      } catch (const EStreamError&) {
        break;
      }
      expanded.SetPosition(0);
      // The expanded data is compressed again and decoded outside any try block, so an exception
      // on data the code produced itself fails the test.
      CtlCompressStream(expanded, packed, expanded.Size());
      packed.SetPosition(0);
      CtlDecompressStream(packed, again);
      EXPECT_EQ(again.Data(), expanded.Data());
      break;
    }
    default:
      // Longer inputs are skipped, since Compress would throw on them.
      if (input.size() <= CtlLZRWMaxSize) {
        EXPECT_EQ(Decompress(Compress(input), uint32_t(input.size())), input);
      }
      break;
    }
  }
}

} // namespace

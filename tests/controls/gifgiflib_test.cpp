// The codec against giflib: pictures giflib encodes decode to the same
// pixels here, and pictures written here decode to the same pixels in giflib.
#include "controls/gifextension.h"
#include "gif_test_util.h"
#include "test_support.h"

#include <QDir>

using namespace giftest;

namespace {

// Copies Width × Height palette indices from the frame's buffer. giflib's frames hold rows in
// display order, so the comparisons below require interlaced frames to be stored already
// deinterlaced.
std::vector<uint8_t> FramePixels(TGIFSubImage* frame) {
  return std::vector<uint8_t>(frame->Data(), frame->Data() + size_t(frame->Width()) * frame->Height());
}

// One test picture: the screen size, the global table size (0 for none) and the frames
// GiflibEncode writes. Each frame carries the pixels expected back.
struct Picture {
  const char* name;
  int width, height, globalColors;
  std::vector<EncodeFrame> frames;
};

// The same list drives both tests below, so every case is checked both ways: reading giflib's
// output, and writing for giflib's reader.
std::vector<Picture> Pictures() {
  std::vector<Picture> list;
  // Every code size, plain and interlaced.
  for (int bits = 1; bits <= 8; ++bits)
    for (bool interlaced : {false, true}) {
      // Sizes change with the code size: bits = 1 gives 48 × 28, bits = 8 gives 125 × 63. Neither
      // height is a multiple of eight, so interlace passes end in partial groups.
      const int w = 37 + bits * 11, h = 23 + bits * 5;
      // Pixels stay below the 1 << bits global entries, with no local table and transparency off
      // (-1).
      list.push_back({interlaced ? "interlaced" : "plain",
                      w,
                      h,
                      1 << bits,
                      {{0, 0, w, h, 0, interlaced, -1, Pattern(w, h, 1 << bits, uint32_t(bits))}}});
    }
  // With no global table, the frame's 16-entry local table is its only palette. The frame sits at
  // (2, 3) inside the 40 × 30 screen, and index 5 is transparent.
  list.push_back(
      {"transparent with local table", 40, 30, 0, {{2, 3, 30, 20, 16, false, 5, Pattern(30, 20, 16, 9)}}});
  // The third frame uses indices up to 255 against a 64-entry global table, so only its 256-entry
  // local table covers them. The second frame is interlaced with a 4-entry local table.
  list.push_back({"three frames",
                  64,
                  48,
                  64,
                  {{0, 0, 64, 48, 0, false, -1, Pattern(64, 48, 64, 1)},
                   {10, 5, 20, 30, 4, true, 2, Pattern(20, 30, 4, 2)},
                   {0, 40, 64, 8, 256, false, 7, Pattern(64, 8, 256, 3)}}});
  // One colour throughout: in LZW each new string is one pixel longer than the last. So 200000
  // pixels need only about 630 codes, and the longest string is about 630 pixels.
  list.push_back({"large, long strings",
                  500,
                  400,
                  4,
                  {{0, 0, 500, 400, 0, false, -1, std::vector<uint8_t>(200000, 3)}}});
  // Three pixels a row over 1000 rows, so each interlace pass spans the full height; the last pass
  // alone covers the 500 odd rows.
  list.push_back({"tall interlaced", 3, 1000, 256, {{0, 0, 3, 1000, 0, true, -1, Pattern(3, 1000, 256, 4)}}});
  return list;
}

// Each picture is encoded by giflib, then decoded both by giflib and by the codec.
TEST(GifGiflib, DecodesWhatGiflibEncodes) {
  for (const Picture& p : Pictures()) {
    // Names repeat across code sizes, so the global table size is added to tell the cases apart.
    SCOPED_TRACE(std::string(p.name) + " " + std::to_string(p.globalColors));
    const QByteArray data = GiflibEncode(p.width, p.height, p.globalColors, p.frames);
    const auto expected = GiflibDecode(data);
    std::vector<QString> warnings;
    auto image = Load(data, &warnings);
    // The streamed message is evaluated only when the expectation fails, that is when warnings is
    // non-empty, so front() has an element.
    EXPECT_TRUE(warnings.empty()) << warnings.front().toStdString();
    // ASSERT ends this case here, so the loop below never indexes past the frames that exist.
    ASSERT_EQ(image->Images().Count(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      TGIFSubImage* frame = image->Images()[int(i)];
      EXPECT_EQ(frame->Left(), expected[i].left);
      EXPECT_EQ(frame->Top(), expected[i].top);
      EXPECT_EQ(FramePixels(frame), expected[i].pixels) << "frame " << i;
      // The pixels are also checked against the source, so agreeing with giflib alone is not
      // enough.
      EXPECT_EQ(FramePixels(frame), p.frames[i].pixels) << "frame " << i;
      // GiflibEncode writes a graphic control block only for transparent >= 0, so the frame's flag
      // must follow that choice.
      EXPECT_EQ(frame->Transparent(), p.frames[i].transparent >= 0);
    }
  }
}

TEST(GifGiflib, GiflibDecodesWhatIsWrittenWithEitherEncoding) {
  for (TGIFEncoding encoding : {geLZW, geRLE}) {
    for (const Picture& p : Pictures()) {
      SCOPED_TRACE(std::string(p.name) + " " + std::to_string(p.globalColors) + " encoding " +
                   std::to_string(encoding));
      auto image = Load(GiflibEncode(p.width, p.height, p.globalColors, p.frames));
      // The encoding is set after loading and before Save, so it decides how the written frames
      // are compressed. Both values must yield data that giflib decodes to the source pixels.
      image->Encoding = encoding;
      const QByteArray written = Save(*image);
      const auto decoded = GiflibDecode(written);
      // ASSERT keeps the per-frame loops below within decoded's range.
      ASSERT_EQ(decoded.size(), p.frames.size());
      for (size_t i = 0; i < decoded.size(); ++i)
        EXPECT_EQ(decoded[i].pixels, p.frames[i].pixels) << "frame " << i;
      // And this reader agrees.
      auto again = Load(written);
      // Reading its own output back must give the source pixels as well.
      for (size_t i = 0; i < decoded.size(); ++i)
        EXPECT_EQ(FramePixels(again->Images()[int(i)]), p.frames[i].pixels) << "frame " << i;
    }
  }
}

// A graphic control block is read as large as it declares itself and written
// back as the four bytes it holds, which giflib reads.
TEST(GifGiflib, GraphicControlOfAnyDeclaredSizeIsWrittenAsFourBytes) {
  // block holds what follows 0x21 0xF9: the declared size byte, that many bytes, then sub-blocks
  // up to a zero byte.
  struct Case {
    const char* name;
    QByteArray block;
    int delay, transparentIndex;
  };
  // Each block has flags 0x09 and delay 7. Size 5 carries an extra byte. Size 3 lacks the
  // transparent index byte, so 0 is expected. The last case adds a two-byte sub-block before the
  // terminator.
  const Case cases[] = {
      {"size 4", Bytes({4, 0x09, 7, 0, 2, 0}), 7, 2},
      {"size 5", Bytes({5, 0x09, 7, 0, 2, 0xAB, 0}), 7, 2},
      {"size 3", Bytes({3, 0x09, 7, 0, 0}), 7, 0},
      {"size 4 and a further sub-block", Bytes({4, 0x09, 7, 0, 2, 2, 'x', 'y', 0}), 7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QString> warnings;
    // A 2 × 2 screen with four global entries, then the extension, a full-screen frame of indices
    // 0 to 3, and the trailer ';'.
    auto image = Load(Header(2, 2) + Bytes({0x21, 0xF9}) + c.block + Descriptor(0, 0, 2, 2) +
                          LiteralLzw(2, {0, 1, 2, 3}) + Bytes({';'}),
                      &warnings);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(image->Images().Count(), 1);
    const TGIFGraphicControlExtension* control = image->Images()[0]->ControlExtension();
    ASSERT_NE(control, nullptr);
    // Flags 0x09 is binary 1001: bits 2 to 4 give disposal 2, and bit 0 sets transparency.
    EXPECT_EQ(control->Disposal(), 2);
    EXPECT_TRUE(control->Transparent());
    EXPECT_EQ(control->Delay(), c.delay);
    EXPECT_EQ(control->TransparentIndex(), c.transparentIndex);
    EXPECT_EQ(FramePixels(image->Images()[0]), (std::vector<uint8_t>{0, 1, 2, 3}));

    const QByteArray written = Save(*image);
    // Whatever size was read, the block is written with size 4, its four bytes and a zero
    // terminator, with the image descriptor ',' right after.
    EXPECT_TRUE(written.contains(Bytes({0x21, 0xF9, 4, 0x09, 7, 0, c.transparentIndex, 0, ','})));
    const auto decoded = GiflibDecode(written);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].pixels, (std::vector<uint8_t>{0, 1, 2, 3}));
  }
}

// Every input that once failed the fuzzer is read again here; none may crash.
TEST(GifGiflib, KeptFuzzInputsLoadOrFailCleanly) {
  const QDir dir(SourcePath(QStringLiteral("fuzz/corpus/fuzz_gif_reader")));
  const QStringList files = dir.entryList(QDir::Files);
  // An empty or missing directory fails here rather than passing with nothing checked.
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    TGIFImage image;
    // A GIFException is an accepted outcome; any other exception escapes, and gtest reports the
    // test as failed.
    try {
      image.LoadFromFile(dir.filePath(name));
    } catch (const GIFException&) {
      continue;
    }
    int64_t pixels = 0;
    for (const auto& frame : image.Images())
      pixels += int64_t(frame->Width()) * frame->Height();
    // Composing is tried only when all frames together hold at most 262144 pixels (1 << 18);
    // larger inputs are only read.
    if (pixels <= 1 << 18) (void)image.ToImage();
  }
}

} // namespace

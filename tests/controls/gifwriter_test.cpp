// Writing GIF streams: version, descriptors, tables, extensions' bytes, and
// write-then-read for every code size; making frames from bitmaps; the optimiser.
#include "controls/gifextension.h"
#include "controls/gifreduce.h"
#include "gif_test_util.h"

using namespace giftest;

namespace {

// Builds a one-frame image whose global table has `colors` entries, RGB(i, 255 - i, i / 2), and
// whose frame at (0, 0) takes width * height indices from Pattern, which is seeded so each code
// size gets its own pixels.
std::unique_ptr<TGIFImage> Picture(int colors, int width, int height, uint32_t seed) {
  auto image = std::make_unique<TGIFImage>();
  for (int i = 0; i < colors; ++i)
    image->Header().ColorMap().Add(RGB(i, 255 - i, i / 2));
  auto frame = std::make_unique<TGIFSubImage>(image.get());
  frame->SetBounds(0, 0, width, height);
  const auto pixels = Pattern(width, height, colors, seed);
  std::copy(pixels.begin(), pixels.end(), frame->Data());
  image->Add(std::move(frame));
  return image;
}

TEST(GifWriter, WriteThenReadGivesThePixelsForEveryCodeSize) {
  for (TGIFEncoding encoding : {geLZW, geRLE})
    for (int bits = 1; bits <= 8; ++bits) {
      SCOPED_TRACE(std::to_string(bits) + " bits, encoding " + std::to_string(encoding));
      // With 1 << bits colours, the global table exactly fills a table of 2^bits entries, so the
      // position of the code-size byte below depends only on `bits`; 61 x 47 gives odd-sized rows
      // and columns.
      auto image = Picture(1 << bits, 61, 47, uint32_t(bits));
      image->Encoding = encoding;
      // Even bit counts are written interlaced and odd ones not, so both row orders are read back.
      image->Images()[0]->SetInterlaced(bits % 2 == 0);
      const QByteArray data = Save(*image);
      // The byte is found after the 13-byte header and screen descriptor, the 3-byte-per-entry
      // global table and the 10-byte image descriptor. GIF needs a minimum code size of at least
      // 2, so 1 bit still writes 2.
      EXPECT_EQ(uint8_t(data[13 + 3 * (2 << (bits - 1)) + 10]), std::max(2, bits)) << "initial code size";
      auto again = Load(data);
      const TGIFSubImage* frame = again->Images()[0];
      EXPECT_TRUE(std::equal(frame->Data(), frame->Data() + 61 * 47, image->Images()[0]->Data()));
    }
}

TEST(GifWriter, VersionAndHeader) {
  auto image = Picture(4, 3, 2, 1);
  EXPECT_EQ(Save(*image).left(6), "GIF87a");
  image->Images()[0]->Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(image->Images()[0]));
  // Adding a graphic control extension is enough to raise the written version.
  EXPECT_EQ(Save(*image).left(6), "GIF89a");

  // Global table of 4, a frame with 256 local entries: size code 1, resolution from the local table.
  auto mixed = Picture(4, 3, 2, 1);
  for (int i = 0; i < 256; ++i)
    mixed->Images()[0]->ColorMap().Add(RGB(i, i, i));
  const QByteArray data = Save(*mixed);
  // 0x80 flags a global table, 0x70 is a colour resolution of 8 bits taken from the 256-entry
  // local table, and 1 is the size code of a 4-entry table (2^(1+1)).
  EXPECT_EQ(uint8_t(data[10]), 0x80 | 0x70 | 1);
  // The four global colours from Picture: i = 0..3 gives (i, 255 - i, i / 2).
  EXPECT_EQ(data.mid(13, 12), Bytes({0, 255, 0, 1, 254, 0, 2, 253, 1, 3, 252, 1}));
  // Right after the 12-byte table comes the image separator, so no extension is written for a
  // GIF87a stream.
  EXPECT_EQ(data[25], ',');

  TGIFImage empty;
  // An image with no frames has no version to write.
  EXPECT_EQ(MessageOf<GIFException>([&] { Save(empty); }), "Unsupported GIF version");
}

TEST(GifWriter, AllZeroPixelsWithTwoColoursUseCodeSize2) {
  auto image = Picture(2, 5, 5, 1);
  std::fill_n(image->Images()[0]->Data(), 25, 0);
  const QByteArray data = Save(*image);
  // Two colours need a 6-byte table; even with one bit per pixel, the code size byte reads 2.
  EXPECT_EQ(uint8_t(data[13 + 6 + 10]), 2);
}

TEST(GifWriter, PixelBeyondTheTableFails) {
  auto image = Picture(4, 3, 2, 1);
  // Index 4 is one past the 4-entry table.
  image->Images()[0]->Data()[0] = 4;
  EXPECT_EQ(MessageOf<GIFException>([&] { Save(*image); }), "Color not in color table");
}

TEST(GifWriter, ExtensionBytes) {
  TGIFImage image;
  TGIFSubImage frame(&image);
  struct Case {
    const char* name;
    std::unique_ptr<TGIFExtension> extension;
    QByteArray bytes;
  };
  auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
  auto loop5 = std::make_unique<TGIFAppExtNSLoop>(&frame);
  loop5->Loops = 0x0105;
  loop5->BufferSize = 0x0A0B0C0D;
  auto comment = std::make_unique<TGIFCommentExtension>(&frame);
  comment->Text = QStringList{"ab", ""};
  auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
  control->SetDisposal(2);
  control->SetDelay(300);
  // Loop counts and buffer sizes are written low byte first: 0x0105 becomes 5, 1 and the buffer
  // size becomes 0D 0C 0B 0A, each in its own sub-block. The empty comment line adds no sub-block.
  // Disposal 2 shifted left by 2 gives the packed byte 8, and a delay of 300 is 0x012C, written as
  // 0x2C, 1.
  Case cases[] = {
      {"loop", std::move(loop), Bytes({0x21, 0xFF, 0x0B}) + "NETSCAPE2.0" + Bytes({3, 1, 0, 0, 0})},
      {"loop with buffer", std::move(loop5),
       Bytes({0x21, 0xFF, 0x0B}) + "NETSCAPE2.0" + Bytes({3, 1, 5, 1, 5, 2, 0x0D, 0x0C, 0x0B, 0x0A, 0})},
      {"comment", std::move(comment), Bytes({0x21, 0xFE, 2, 'a', 'b', 0})},
      {"graphic control", std::move(control), Bytes({0x21, 0xF9, 4, 8, 0x2C, 1, 0, 0})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream stream;
    c.extension->SaveToStream(stream);
    EXPECT_EQ(stream.Data(), c.bytes);
  }
  // Texts longer than a sub-block are split.
  TMemoryStream stream;
  WriteGIFStrings(stream, {QString(300, 'x')});
  // 300 characters become a 255-byte and a 45-byte sub-block, each with its length byte, plus the
  // terminating zero.
  EXPECT_EQ(stream.Data().size(), 1 + 255 + 1 + 45 + 1);
}

TEST(GifWriter, FramesFromBitmaps) {
  TGIFImage image;
  // An indexed bitmap keeps its colours; a transparent pixel becomes the transparent index.
  QImage indexed(3, 2, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(10, 20, 30), qRgb(40, 50, 60)});
  indexed.fill(1);
  indexed.setPixel(0, 0, 0);
  image.Add(indexed);
  TGIFSubImage* frame = image.Images()[0];
  EXPECT_EQ(frame->ColorMap().Count(), 2);
  EXPECT_EQ(image.GetWidth(), 3);
  EXPECT_EQ(frame->GetBitmap().pixel(0, 0), qRgb(10, 20, 30));
  EXPECT_EQ(frame->GetBitmap().pixel(2, 1), qRgb(40, 50, 60));

  QImage argb(2, 2, QImage::Format_ARGB32);
  argb.fill(qRgb(255, 0, 0));
  argb.setPixel(1, 1, qRgba(0, 0, 0, 0));
  TGIFImage transparent;
  // With no reduction the frame keeps the exact red, so only the transparent pixel differs.
  transparent.ReductionKind = rkNone;
  transparent.Add(argb);
  TGIFSubImage* masked = transparent.Images()[0];
  ASSERT_TRUE(masked->Transparent());
  EXPECT_EQ(masked->Pixel(1, 1), masked->ControlExtension()->TransparentIndex());
  EXPECT_NE(masked->Pixel(0, 0), masked->ControlExtension()->TransparentIndex());
  const QImage shown = transparent.ToImage();
  EXPECT_EQ(qAlpha(shown.pixel(1, 1)), 0);
  EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));

  // More than 256 colours without reduction overflow the table.
  QImage many(300, 1, QImage::Format_RGB32);
  // Green becomes 1 from x = 256 on, so all 300 colours differ.
  for (int x = 0; x < 300; ++x)
    many.setPixel(x, 0, qRgb(x % 256, x / 256, 0));
  TGIFImage overflow;
  overflow.ReductionKind = rkNone;
  EXPECT_THROW(overflow.Add(many), GIFException);
}

TEST(GifWriter, ReduceColors) {
  QImage gradient(64, 8, QImage::Format_RGB32);
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 8; ++y)
      gradient.setPixel(x, y, qRgb(x * 4, 255 - x * 4, y * 30));
  struct Case {
    int kind;
    int maxColors;
  };
  for (const Case& c :
       {Case{rkSystemPalette, 20}, Case{rkGray4, 4}, Case{rkBlackWhite, 2}, Case{rkGray256, 256},
        Case{rkWebPalette, 216}, Case{rkQuantize, 16}, Case{rkQuantizeWithSystemColors, 256}})
    for (int dither = dkNearest; dither <= dkBurkes; ++dither) {
      // Every reduction kind with every dithering mode must give an indexed image of the same size
      // and within the colour limit for its kind.
      const QImage reduced = ReduceColors(gradient, c.kind, dither, 4);
      ASSERT_EQ(reduced.format(), QImage::Format_Indexed8) << c.kind;
      EXPECT_LE(reduced.colorCount(), c.maxColors) << c.kind;
      EXPECT_EQ(reduced.size(), gradient.size());
    }
  EXPECT_EQ(ReduceColors(gradient, rkNone, 0, 8).format(), QImage::Format_RGB888);
  // A kind number outside the known ones gives a null image.
  EXPECT_TRUE(ReduceColors(gradient, 10, 0, 8).isNull());
  TNetscapeColorLookup web;
  // The expected index puts red in steps of 36 and blue in steps of 1. Full red is level 5, and 48
  // lies nearest level 1.
  EXPECT_EQ(web.Lookup(255, 0, 48), 36 * 5 + 1);
  TMonochromeLookup mono;
  // The threshold lies between 127 and 128 on every channel.
  EXPECT_EQ(mono.Lookup(127, 127, 127), 0);
  EXPECT_EQ(mono.Lookup(128, 128, 128), 1);
}

TEST(GifWriter, OptimizeSortsCropsAndCleansUp) {
  auto image = Picture(8, 6, 6, 1);
  TGIFSubImage* frame = image->Images()[0];
  std::fill_n(frame->Data(), 36, 5);
  frame->SetPixel(2, 3, 6);
  auto control = std::make_unique<TGIFGraphicControlExtension>(frame);
  control->SetTransparentIndex(5);
  control->SetTransparent(true);
  frame->Extensions().Add(std::move(control));
  auto comment = std::make_unique<TGIFCommentExtension>(frame);
  comment->Text = {"gone"};
  frame->Extensions().Add(std::move(comment));
  // Every pixel except (2, 3) is the transparent index 5, so cropping leaves a 1 x 1 frame there.
  // Only indices 5 and 6 are in use, which leaves 2 table entries. Cleanup drops the comment.
  image->Optimize(opSortTables | opCleanup | opCrop, rkWebPalette, 8, 0);
  EXPECT_TRUE(image->Header().ColorMap().Sorted());
  EXPECT_EQ(image->Header().ColorMap().Count(), 2);
  EXPECT_EQ(frame->Left(), 2);
  EXPECT_EQ(frame->Top(), 3);
  EXPECT_EQ(frame->Width(), 1);
  EXPECT_EQ(frame->Height(), 1);
  EXPECT_EQ(frame->Extensions().Count(), 1); // the comment went, the transparency stays
  // Reducing to a given palette is refused by the optimiser.
  EXPECT_EQ(MessageOf<GIFException>([&] { image->Optimize(opReduceColors, rkGivenPalette, 8, 0); }),
            "Invalid reduction method");
}

TEST(GifWriter, FrameDifferenceMakesRepeatedPixelsTransparent) {
  // The first frame is 4 x 1, all index 1.
  auto image = Picture(4, 4, 1, 1);
  std::fill_n(image->Images()[0]->Data(), 4, 1);
  auto second = std::make_unique<TGIFSubImage>(image.get());
  second->SetBounds(0, 0, 4, 1);
  const uint8_t row[4] = {1, 2, 1, 3};
  std::copy(row, row + 4, second->Data());
  image->Add(std::move(second));
  // Where the second frame repeats the first frame's index 1, it gets the transparent index; 2 and
  // 3 stay.
  image->Optimize(opFrameDifference, rkWebPalette, 8, 0);
  TGIFSubImage* frame = image->Images()[1];
  ASSERT_TRUE(frame->Transparent());
  const int t = frame->ControlExtension()->TransparentIndex();
  EXPECT_EQ(
      std::vector<int>({frame->Pixel(0, 0), frame->Pixel(1, 0), frame->Pixel(2, 0), frame->Pixel(3, 0)}),
      std::vector<int>({t, 2, t, 3}));
}

} // namespace

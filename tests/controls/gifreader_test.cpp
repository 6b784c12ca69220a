// Reading GIF streams: signatures, blocks, extensions, colour tables, LZW
// data cut short or hostile, interlacing, and every failure with its message.
#include "controls/gifextension.h"
#include "gif_test_util.h"
#include "platform/language.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>

using namespace giftest;

namespace {

// Builds the smallest complete file used across these tests: a 2 x 2 screen with a four-entry
// global table, one frame covering it with pixels 0, 1, 2, 3 in row order, and the ';' trailer.
// Only the six signature bytes vary, so the signature tests change nothing else.
QByteArray OneFrame(const char* signature = "GIF89a") {
  return Header(2, 2, 4, signature) + Descriptor(0, 0, 2, 2) + LiteralLzw(2, {0, 1, 2, 3}) + Bytes({';'});
}

// Copies Width times Height bytes from the start of the frame's buffer in row order. It relies on
// the buffer holding at least that many bytes, so use it only on frames that have bounds set.
std::vector<uint8_t> Pixels(TGIFSubImage* frame) {
  return std::vector<uint8_t>(frame->Data(), frame->Data() + size_t(frame->Width()) * frame->Height());
}

// What the picture draws on a white canvas of `size`.
QImage DrawnOnWhite(TGIFImage& image, QSize size) {
  // ARGB32 keeps alpha, so a transparent pixel leaves the white fill visible instead of turning
  // black.
  QImage target(size, QImage::Format_ARGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  image.DrawOn(painter, target.rect());
  return target;
}

TEST(GifReader, SignaturesThatLoad) {
  struct Case {
    const char* name;
    QByteArray data;
  };
  // Case and version letters are not checked. The last case shows the reader also finds a
  // signature behind leading bytes, and still decodes the same four pixels.
  const Case cases[] = {
      {"GIF89a", OneFrame()},
      {"lower case gif89a", OneFrame("gif89a")},
      {"GIF87a", OneFrame("GIF87a")},
      {"unknown version 90a", OneFrame("GIF90a")},
      {"four bytes before the signature", QByteArray("\x01\x02\x03\x04", 4) + OneFrame()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = Load(c.data);
    ASSERT_EQ(image->Images().Count(), 1);
    EXPECT_EQ(Pixels(image->Images()[0]), (std::vector<uint8_t>{0, 1, 2, 3}));
  }
}

TEST(GifReader, HeaderAndTrailerOnlyHasNoFramesAndDrawsNothing) {
  // No descriptor follows the header, yet the screen width of 5 is still reported. Drawing must
  // leave the canvas white instead of painting a blank frame or throwing.
  auto image = Load(Header(5, 3) + Bytes({';'}));
  EXPECT_EQ(image->Images().Count(), 0);
  EXPECT_TRUE(image->GetEmpty());
  EXPECT_EQ(image->GetWidth(), 5);
  EXPECT_EQ(DrawnOnWhite(*image, QSize(5, 3)).pixel(2, 1), qRgb(255, 255, 255));
}

// Each bad stream fails with its message and leaves the stream where it began.
TEST(GifReader, FailuresCarryTheirMessageAndRewindTheStream) {
  struct Case {
    const char* name;
    QByteArray data;
    const char* message;
  };
  // Each message pins the exact failing stage. For example, the short global table keeps 13 + 5
  // bytes, which is the 6-byte signature plus the 7-byte screen descriptor plus only 5 of the 4 x
  // 3 = 12 table bytes.
  const Case cases[] = {
      {"no signature", QByteArray("PNG89a0123456789abcdef"), "Invalid GIF signature"},
      {"short signature", QByteArray("GI"), "Premature end of data"},
      {"short screen descriptor", QByteArray("GIF89a\x01\x00", 8), "Premature end of data"},
      {"short global table", Header(2, 2, 4).left(13 + 5), "Premature end of data"},
      {"extension label 0x99", Header(2, 2) + Bytes({0x21, 0x99, 0, ';'}), "Unknown extension type"},
      {"short image descriptor", Header(2, 2) + Bytes({',', 0, 0}), "Premature end of data"},
      {"application block size 3", Header(2, 2) + Bytes({0x21, 0xFF, 3, 'a', 'b', 'c', 0, ';'}),
       "Unsupported Application Extension block size"},
      {"loop sub-block too short",
       Header(2, 2) + Bytes({0x21, 0xFF, 11}) + QByteArray("NETSCAPE2.0") + Bytes({1, 1, 0}),
       "Invalid GIF data"},
      {"stray byte after an extension is read as a descriptor",
       Header(2, 2) + Bytes({0x21, 0xFE, 1, 'a', 0, 'Q', ';'}), "Premature end of data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGIFImage image;
    // The two leading bytes make a rewind to position 0 distinguishable from a rewind to where
    // loading began.
    TMemoryStream stream(QByteArray("xy") + c.data);
    stream.SetPosition(2);
    EXPECT_EQ(MessageOf<GIFException>([&] { image.LoadFromStream(stream); }), QString::fromLatin1(c.message));
    // After a failure the stream must sit at 2, the position it had when loading began, not at 0
    // and not where the failure happened.
    EXPECT_EQ(stream.Position(), 2);
  }
}

// What is shown at once (the logical screen, each frame) bounds the memory; the
// sizes the frames declare together do not.
TEST(GifReader, SizeLimitsSayWhichLimitWasHit) {
  // 140 frames of 1920 x 1080 declare about 290 million pixels in total. That is far above the
  // 67108864 limit (8192 x 8192), yet each frame alone is only about 2 million, so this must load.
  QByteArray animation = Header(1920, 1080);
  for (int i = 0; i < 140; ++i)
    animation += Descriptor(0, 0, 1920, 1080) + LiteralLzw(2, {1, 2});
  struct Case {
    const char* name;
    QByteArray data;
    const char* message; // nullptr: loads
  };
  // A null message means the case must load. The two failing cases show the limit is checked
  // against the screen and against each frame separately, and that the message names which one.
  const Case cases[] = {
      {"140 frames of 1920 x 1080", animation + Bytes({';'}), nullptr},
      {"20000 x 1", Header(20000, 1) + Descriptor(0, 0, 20000, 1) + LiteralLzw(2, {1, 2, 3}) + Bytes({';'}),
       nullptr},
      {"8192 x 8192", Header(8192, 8192) + Descriptor(0, 0, 8192, 8192) + LiteralLzw(2, {1}) + Bytes({';'}),
       nullptr},
      {"screen of 16384 x 16384", Header(16384, 16384) + Bytes({';'}),
       "Invalid image dimensions: the logical screen of 16384 x 16384 pixels is more than the 67108864 "
       "pixels shown "
       "at once"},
      {"frame of 16384 x 16384 on a small screen",
       Header(2, 2) + Descriptor(0, 0, 16384, 16384) + LiteralLzw(2, {1}),
       "Invalid image dimensions: a frame of 16384 x 16384 pixels is more than the 67108864 pixels shown at "
       "once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGIFImage image;
    TMemoryStream stream(c.data);
    try {
      image.LoadFromStream(stream);
      // Reached only when loading did not throw, so any case that expects a message fails here.
      EXPECT_EQ(c.message, nullptr) << "loaded";
    } catch (const GIFException& e) {
      // When a case expected success, comparing against "no error" turns an unexpected exception
      // into a failure that shows its message.
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.message ? c.message : "no error"));
    }
  }
}

// Everything a file makes counts against one limit: a small file of many blocks
// of any kind is refused, naming the limit, where a few of the same load.
TEST(GifReader, EverythingAFileMakesCountsAgainstOneLimit) {
  // Wraps test blocks in a valid 1 x 1 picture with one real frame, so any refusal comes from the
  // blocks themselves and not from a malformed file.
  const auto around = [](const QByteArray& blocks) {
    return Header(1, 1) + blocks + Descriptor(0, 0, 1, 1) + LiteralLzw(2, {1}) + Bytes({';'});
  };
  const auto repeated = [](const QByteArray& block, int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
      out += block;
    return out;
  };
  // Produces n one-byte sub-blocks each holding 'a', then the zero terminator, as one data run.
  const auto lines = [&](int n) { return repeated(Bytes({1, 'a'}), n) + Bytes({0}); };
  const struct {
    const char* name;
    std::function<QByteArray(int n)> file;
  } cases[] = {
      {"frames without data",
       [&](int n) {
         // Each repeat is a 1 x 1 descriptor followed by minimum code size 2 and an immediately
         // terminating empty sub-block list.
         return around(repeated(Descriptor(0, 0, 1, 1) + Bytes({2, 0}), n));
       }},
      {"empty comments",
       [&](int n) {
         return around(repeated(Bytes({0x21, 0xFE, 0}), n));
       }},
      {"graphic controls", [&](int n) { return around(repeated(GraphicControl(0, 0, 0), n)); }},
      {"lines of a comment",
       [&](int n) {
         return around(Bytes({0x21, 0xFE}) + lines(n));
       }},
      {"lines of plain text",
       [&](int n) {
         // A plain text extension carries a fixed 12-byte header block before its text sub-blocks,
         // and zeros fill it here.
         return around(Bytes({0x21, 0x01, 12}) + QByteArray(12, '\0') + lines(n));
       }},
      {"application data",
       [&](int n) {
         return around(Bytes({0x21, 0xFF, 11}) + QByteArray("ABCDEFGH1.0") + lines(n));
       }},
      {"decoded pixels",
       [](int n) {
         // Decoded pixels cost n x 64 bytes. With n = 20 that is 1280, under the limit, and with n
         // = 2000 it is 128000, over 65536.
         return Header(n, 64) + Descriptor(0, 0, n, 64) +
                LiteralLzw(2, std::vector<uint8_t>(size_t(n) * 64, 1)) + Bytes({';'});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGIFImage image;
    // The same image object loads the small file first and then the large one, so the limit must
    // hold per load and not add up across loads.
    image.MaxLoadBytes = 65536;
    TMemoryStream few(c.file(20));
    EXPECT_NO_THROW(image.LoadFromStream(few));
    TMemoryStream many(c.file(2000));
    EXPECT_EQ(MessageOf<GIFException>([&] { image.LoadFromStream(many); }),
              "Image too large: its frames and extension blocks take more than 65536 bytes");
  }
}

// Real animations load whole: 500 frames of 640 x 480, and thousands of frames
// of an animated icon, each frame with its graphic control.
TEST(GifReader, RealAnimationsLoadWhole) {
  const auto animation = [](int width, int height, int frames) {
    // A single frame is built and saved once, then its frame bytes are repeated to make a long
    // animation cheaply.
    TGIFImage source;
    for (int i = 0; i < 4; ++i)
      source.Header().ColorMap().Add(RGB(i * 60, i, 255 - i));
    auto frame = std::make_unique<TGIFSubImage>(&source);
    frame->SetBounds(0, 0, width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        frame->Data()[y * width + x] = uint8_t((x / 5 + y / 3) & 3);
    source.Add(std::move(frame));
    const QByteArray one = Save(source);
    // 13 bytes cover the signature and screen descriptor, plus 4 x 3 bytes for the four-colour
    // global table. The check on the next line confirms the saved file puts the image separator
    // ',' there.
    const qsizetype start = 13 + 4 * 3; // screen descriptor and global table
    EXPECT_EQ(one.at(start), ',');
    // Flags 0x04 put disposal 1 in bits 2 to 4, and the delay is 10. The mid() drops the last byte
    // of the saved file, its trailer, so copies can be chained.
    const QByteArray data = GraphicControl(0x04, 10, 0) + one.mid(start, one.size() - start - 1);
    QByteArray file = one.left(start);
    for (int i = 0; i < frames; ++i)
      file += data;
    return file + Bytes({';'});
  };
  const struct { int width, height, frames; } cases[] = {{640, 480, 500}, {32, 32, 5000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    auto image = Load(animation(c.width, c.height, c.frames));
    ASSERT_EQ(image->Images().Count(), c.frames);
    TGIFSubImage* last = image->Images()[c.frames - 1];
    // Checks the last pixel of the last frame against the generating pattern. For 640 x 480 that
    // is (127 + 159) & 3 = 2, and for 32 x 32 it is (6 + 10) & 3 = 0.
    EXPECT_EQ(last->Pixel(c.width - 1, c.height - 1), ((c.width - 1) / 5 + (c.height - 1) / 3) & 3);
    EXPECT_EQ(last->ControlExtension()->Delay(), 10);
  }
}

// Each frame costs the same however many came before it.
TEST(GifReader, TwoHundredThousandFramesLoad) {
  QByteArray data = Header(1, 1);
  const QByteArray frame = Descriptor(0, 0, 1, 1) + LiteralLzw(2, {1});
  // Reserving for all 200001 frames plus the trailer keeps the test's own appends from dominating
  // the time being measured.
  data.reserve(data.size() + 200001 * frame.size() + 1);
  for (int i = 0; i < 200000; ++i)
    data += frame;
  // Every earlier frame holds index 1, so index 3 in the final frame shows that the last frame,
  // and not a copy, landed at position 200000.
  auto image = Load(data + Descriptor(0, 0, 1, 1) + LiteralLzw(2, {3}) + Bytes({';'}));
  ASSERT_EQ(image->Images().Count(), 200001);
  EXPECT_EQ(image->Images()[200000]->Pixel(0, 0), 3);
}

TEST(GifReader, WarningsLetReadingGoOn) {
  struct Case {
    const char* name;
    QByteArray data;
    std::vector<QString> warnings;
    int frames;
  };
  // Warnings are collected in order and loading continues. An unknown block 'X' produces two
  // warnings because reading then finds no trailer. A missing trailer alone produces none. A frame
  // of width 0 is widened to the screen and warns. Short or truncated data warns but still keeps
  // one frame.
  const Case cases[] = {
      {"unknown block type",
       Header(2, 2) + Descriptor(0, 0, 2, 2) + LiteralLzw(2, {0, 1, 2, 3}) + Bytes({'X'}),
       {"Unknown GIF block type", "Invalid Image trailer"},
       1},
      {"trailer missing", Header(2, 2) + Descriptor(0, 0, 2, 2) + LiteralLzw(2, {0, 1, 2, 3}), {}, 1},
      {"frame of width 0 takes the screen size",
       Header(2, 2) + Descriptor(0, 0, 0, 2) + LiteralLzw(2, {3, 3, 3, 3}) + Bytes({';'}),
       {"Image exceeds Logical Screen size"},
       1},
      {"short graphic control extension",
       Header(2, 2) + Bytes({0x21, 0xF9, 4, 1}),
       {"Premature end of data"},
       1},
      {"sub-block longer than the stream",
       Header(2, 2) + Descriptor(0, 0, 2, 2) + Bytes({2, 200, 4}),
       {"Premature end of data", "Decoder bit buffer under-run"},
       1},
      {"LZW data cut short",
       Header(2, 2) + Descriptor(0, 0, 2, 2) + Bytes({2, 0}) + Bytes({';'}),
       {"Decoder bit buffer under-run"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QString> warnings;
    auto image = Load(c.data, &warnings);
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(image->Images().Count(), c.frames);
  }
}

TEST(GifReader, CommentBeforeTheTrailerIsAnEmptyLastFrame) {
  // chopped(1) removes OneFrame's trailer, so the comment sits between the frame and a new
  // trailer. It has two sub-blocks, "hi" and "yo", which become two text lines.
  auto image = Load(OneFrame().chopped(1) + Bytes({0x21, 0xFE, 2, 'h', 'i', 3, 'y', 'o', 0, ';'}));
  ASSERT_EQ(image->Images().Count(), 2);
  TGIFSubImage* last = image->Images()[1];
  EXPECT_TRUE(last->Empty());
  ASSERT_EQ(last->Extensions().Count(), 1);
  // The comment attaches to a new frame that has no pixels, instead of to the frame before it.
  auto* comment = dynamic_cast<TGIFCommentExtension*>(last->Extensions()[0]);
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->Text, QStringList({"hi", "yo"}));
}

// Zero bytes after an extension are padding: the extensions stay with the frame
// that follows, which shows its pixels.
TEST(GifReader, StrayZeroBytesAfterExtensionsMakeNoEmptyFrame) {
  std::vector<QString> warnings;
  // The comment's terminator is followed by one stray zero, and the graphic control by two more.
  // None of these may start a frame or warn. Transparent flag 0x01 with index 3 makes pixel (1,
  // 1), which is value 3, transparent.
  auto image = Load(Header(2, 2) + Bytes({0x21, 0xFE, 1, 'a', 0, 0}) + GraphicControl(0x01, 0, 3) +
                        Bytes({0, 0}) + Descriptor(0, 0, 2, 2) + LiteralLzw(2, {0, 1, 2, 3}) + Bytes({';'}),
                    &warnings);
  EXPECT_TRUE(warnings.empty());
  ASSERT_EQ(image->Images().Count(), 1);
  TGIFSubImage* frame = image->Images()[0];
  EXPECT_EQ(frame->Extensions().Count(), 2);
  EXPECT_TRUE(frame->Transparent());
  const QImage shown = image->ToImage();
  // Index 0 of the helper's global table is pure blue, and index 3 at (1, 1) comes out with alpha
  // 0.
  EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(qAlpha(shown.pixel(1, 1)), 0);
}

// An empty frame shows nothing, so it does not blank the picture either.
TEST(GifReader, PictureShowsTheFirstFrameThatHasPixels) {
  EnsureApplication();
  // Runs once with animation on and once with the dfAnimate bit cleared, so both drawing paths
  // must skip the empty frame.
  for (uint16_t flags : {GIFDefaultDrawFlags, uint16_t(GIFDefaultDrawFlags & ~dfAnimate)}) {
    SCOPED_TRACE(flags);
    auto image = Load(Header(2, 1) + Descriptor(0, 0, 2, 1) + LiteralLzw(2, {1, 2}) + Bytes({';'}));
    // A pixel-less frame is placed first, ahead of the real one.
    image->Images().Insert(0, std::make_unique<TGIFSubImage>(image.get()));
    image->DrawFlags = flags;
    // Index 2 in the helper's table is (127, 2, 253) and index 1 is (63, 1, 254). Seeing them
    // proves the real frame is shown, not the empty one.
    EXPECT_EQ(image->ToImage().pixel(1, 0), qRgb(127, 2, 253));
    EXPECT_EQ(DrawnOnWhite(*image, QSize(2, 1)).pixel(0, 0), qRgb(63, 1, 254));
  }
}

TEST(GifReader, ApplicationExtensions) {
  const QByteArray frame = Descriptor(0, 0, 2, 2) + LiteralLzw(2, {0, 1, 2, 3}) + Bytes({';'});
  {
    auto image = Load(Header(2, 2) + Bytes({0x21, 0xFF, 11}) + QByteArray("NETSCAPE2.0") +
                      Bytes({3, 1, 0, 0, 5, 2, 1, 2, 3, 4, 0}) + frame);
    auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(image->Images()[0]->Extensions()[0]);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Loops, 0);
    EXPECT_EQ(loop->BufferSize, 0x04030201u);
  }
  {
    auto image = Load(Header(2, 2) + Bytes({0x21, 0xFF, 11}) + QByteArray("ANIMEXTS1.0") +
                      Bytes({3, 1, 7, 0, 0}) + frame);
    auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(image->Images()[0]->Extensions()[0]);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Loops, 7);
  }
  {
    // A block of size 10 is kept as unknown application data, read from one byte back.
    auto image = Load(Header(2, 2) + Bytes({0x21, 0xFF, 10}) + QByteArray("ABCDEFGH12") +
                      Bytes({2, 'x', 'y', 0}) + frame);
    auto* unknown = dynamic_cast<TGIFUnknownAppExtension*>(image->Images()[0]->Extensions()[0]);
    ASSERT_NE(unknown, nullptr);
    // Only the first eight bytes are compared as the identifier.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(unknown->Identifier.data()), 8), "ABCDEFGH");
    ASSERT_EQ(unknown->Blocks.size(), 1u);
    EXPECT_EQ(unknown->Blocks[0], "xy");
  }
}

TEST(GifReader, GraphicControlMakesTheFrameTransparentAndFillsWithItsIndex) {
  // Five of eight pixels arrive (eight codes fill three bytes exactly): the rest keep the transparent index.
  auto image = Load(Header(4, 2) + GraphicControl(0x09, 7, 2) + Descriptor(0, 0, 4, 2) +
                    LiteralLzw(2, {1, 3, 1, 3, 1}, false) + Bytes({';'}));
  TGIFSubImage* frame = image->Images()[0];
  EXPECT_TRUE(frame->Transparent());
  ASSERT_NE(frame->ControlExtension(), nullptr);
  EXPECT_EQ(frame->ControlExtension()->Disposal(), 2);
  EXPECT_EQ(frame->ControlExtension()->Delay(), 7);
  EXPECT_EQ(Pixels(frame), (std::vector<uint8_t>{1, 3, 1, 3, 1, 2, 2, 2}));
  const QImage mask = frame->GetMask();
  ASSERT_FALSE(mask.isNull());
  // In the mask, 1 marks the transparent pixel (1, 1), which holds fill index 2. Real pixels such
  // as (0, 1) and (1, 0) are 0.
  EXPECT_EQ(mask.pixelIndex(1, 1), 1);
  EXPECT_EQ(mask.pixelIndex(0, 1), 0);
  EXPECT_EQ(mask.pixelIndex(1, 0), 0);
}

// A frame whose data ends early is rendered only down to the last row its data
// reaches, however large it declares itself; the rows below show the fill.
TEST(GifReader, FrameWhoseDataEndsEarlyRendersOnlyTheRowsItsDataReaches) {
  EnsureApplication();
  struct Case {
    const char* name;
    QByteArray data;
    int bitmapRows;
  };
  // The expected rows follow from where the last given pixel lands. Five pixels at width 4 reach
  // row 1, so there are 2 rows. Interlaced height 9 sends stream row 0 to display row 0 and stream
  // row 1 to display row 8, so two pixels give 1 row and three give 9. Three pixels in a frame
  // declared 8192 wide stay in row 0.
  const Case cases[] = {
      {"two rows of four", Header(4, 4) + Descriptor(0, 0, 4, 4) + LiteralLzw(2, {1, 1, 1, 1, 2}), 2},
      {"transparent fill",
       Header(4, 4) + GraphicControl(0x01, 0, 3) + Descriptor(0, 0, 4, 4) + LiteralLzw(2, {1, 1, 1, 1, 2}),
       2},
      {"interlaced, first row only", Header(2, 9) + Descriptor(0, 0, 2, 9, 0x40) + LiteralLzw(2, {1, 1}), 1},
      {"interlaced, rows 0 and 8", Header(2, 9) + Descriptor(0, 0, 2, 9, 0x40) + LiteralLzw(2, {1, 1, 2}), 9},
      {"no pixels at all", Header(3, 3) + Descriptor(0, 0, 3, 3) + LiteralLzw(2, {}), 0},
      {"8192 x 8192 declared, 3 pixels given",
       Header(3, 2) + Descriptor(0, 0, 8192, 8192) + LiteralLzw(2, {1, 1, 2}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = Load(c.data + Bytes({';'}));
    TGIFSubImage* frame = image->Images()[0];
    const QImage shown = image->ToImage();
    EXPECT_EQ(frame->GetBitmap().height(), c.bitmapRows);
    // What shows is what the whole pixel buffer holds.
    const TGIFColorMap& map = image->Header().ColorMap();
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const int p = frame->Pixel(x, y);
        const TGIFColor color = map.Entry(p);
        // A transparent pixel must come out as fully transparent black (0), and every other pixel
        // as its table colour, including fill pixels below the rendered rows.
        const QRgb expected = frame->Transparent() && p == frame->ControlExtension()->TransparentIndex()
                                  ? 0
                                  : qRgb(color.Red, color.Green, color.Blue);
        EXPECT_EQ(shown.pixel(x, y), expected) << x << "," << y;
      }
  }
}

TEST(GifReader, InterlacedFramesFillEveryRowExactlyOnce) {
  for (int height : {1, 2, 3, 5, 8, 9, 17}) {
    SCOPED_TRACE(height);
    // Row r of the stream carries value r: each display row must get the value of its pass position.
    std::vector<int> order;
    // The four interlace passes start at rows 0, 4, 2 and 1 and step by 8, 8, 4 and 2. For height
    // 9 this gives order 0, 8, 4, 2, 6, 1, 3, 5, 7.
    for (int start : {0, 4, 2, 1})
      for (int y = start; y < height; y += (start == 0 || start == 4) ? 8 : start == 2 ? 4 : 2)
        order.push_back(y);
    // Guards the test's own row list: every display row must appear exactly once.
    ASSERT_EQ(int(order.size()), height);
    std::vector<uint8_t> stream;
    for (int r = 0; r < height; ++r)
      stream.insert(stream.end(), 3, uint8_t(r));
    auto image =
        Load(Header(3, height, 0) + Descriptor(0, 0, 3, height, 0x47) + LiteralLzw(5, stream) + Bytes({';'}));
    TGIFSubImage* frame = image->Images()[0];
    for (int r = 0; r < height; ++r)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(frame->Pixel(x, order[size_t(r)]), r);
  }
}

// Codes the table does not hold end the frame; the rest keeps its fill and reading goes on.
TEST(GifReader, HostileLzwCodesEndTheFrame) {
  const auto codes = [](int minSize, std::initializer_list<int> list) {
    QByteArray bytes;
    uint32_t acc = 0;
    int bits = 0;
    for (int code : list) {
      // Packs each code least-significant-bit first at a fixed width of minSize + 1. That suffices
      // only because these lists stay shorter than the point where the width would grow.
      acc |= uint32_t(code) << bits;
      bits += minSize + 1;
      while (bits >= 8) {
        bytes.append(char(acc & 255));
        acc >>= 8;
        bits -= 8;
      }
    }
    if (bits) bytes.append(char(acc));
    return Bytes({minSize}) + SubBlocks(bytes);
  };
  struct Case {
    const char* name;
    QByteArray data;
    std::vector<uint8_t> pixels;
  };
  // With minimum size 2, code 4 is clear, 5 is end and 6 is the first free code. In the first case
  // 7 is beyond free, so only pixel 1 survives. After clear, 6 is no literal yet, so nothing
  // decodes. Code 6 as the next free code repeats the previous 1, which gives 1, 1, 1.
  const Case cases[] = {
      {"code above the next free one", codes(2, {4, 1, 7, 2}), {1, 0, 0, 0}},
      {"first code after clear not a literal", codes(2, {4, 6, 1}), {0, 0, 0, 0}},
      {"next free code (KwKwK) is fine", codes(2, {4, 1, 6, 5}), {1, 1, 1, 0}},
      {"minimum code size 0", Bytes({0, 1, 0xFF, 0}), {0, 0, 0, 0}},
      {"minimum code size 12", Bytes({12, 2, 0xFF, 0xFF, 0}), {0, 0, 0, 0}},
      {"minimum code size 255", Bytes({255, 0}), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A second 1 x 1 frame holding 3 follows the bad one, which proves reading resumes after the
    // broken data.
    auto image = Load(Header(2, 2) + Descriptor(0, 0, 2, 2) + c.data + Descriptor(0, 0, 1, 1) +
                      LiteralLzw(2, {3}) + Bytes({';'}));
    ASSERT_EQ(image->Images().Count(), 2);
    EXPECT_EQ(Pixels(image->Images()[0]), c.pixels);
    EXPECT_EQ(Pixels(image->Images()[1]), (std::vector<uint8_t>{3}));
  }
}

// A frame long enough to fill the code table, and to need clear codes.
TEST(GifReader, FullTableKeepsDecoding) {
  const int width = 300, height = 300;
  TGIFImage image;
  auto frame = std::make_unique<TGIFSubImage>(&image);
  frame->SetBounds(0, 0, width, height);
  for (int i = 0; i < 4; ++i)
    frame->ColorMap().Add(RGB(i, i, i));
  // A 300 x 300 frame gives 90000 pixels, which is enough to exhaust the 4096-entry code table so
  // the encoder has to emit clear codes.
  const auto pixels = Pattern(width, height, 4, 3);
  std::copy(pixels.begin(), pixels.end(), frame->Data());
  image.Add(std::move(frame));
  auto again = Load(Save(image));
  EXPECT_EQ(Pixels(again->Images()[0]), pixels);
}

TEST(GifReader, ColorTables) {
  TGIFImage image;
  TGIFColorMap& map = image.Header().ColorMap();
  for (int i = 0; i < 256; ++i)
    map.Add(RGB(i, 0, 0));
  // 256 entries fill the table exactly. The 257th must throw, and deleting index 256 is out of
  // range.
  EXPECT_EQ(map.Capacity(), 256);
  EXPECT_EQ(MessageOf<GIFException>([&] { map.Add(clWhite); }), "Color table overflow");
  EXPECT_EQ(map.IndexOf(RGB(7, 0, 0)), 7);
  EXPECT_EQ(map.AddUnique(RGB(9, 0, 0)), 9);
  EXPECT_EQ(MessageOf<GIFException>([&] { map.Delete(256); }), "Invalid color index");

  std::vector<QString> warnings;
  // Handlers receive severity 1 for a bad index. The out-of-range read then returns black instead
  // of throwing.
  image.OnCodecWarning = [&](TGIFImage*, int severity, const QString& m) {
    EXPECT_EQ(severity, 1);
    warnings.push_back(m);
  };
  EXPECT_EQ(map.GetColor(300), RGB(0, 0, 0));
  EXPECT_EQ(warnings, std::vector<QString>{"Invalid color index"});
  map.Clear();
  // An empty table throws even for index 0, unlike the warning path used for an index past the end
  // of a non-empty table.
  EXPECT_EQ(MessageOf<GIFException>([&] { map.GetColor(0); }), "Color table is empty");

  struct Growth {
    int entries, capacity, bits;
  };
  // Each row gives an entry count with the capacity and bits per pixel expected for it. For
  // example, 3 entries need 2 bits, 17 need 5, and 200 need 8.
  for (const Growth& g : {Growth{1, 16, 1}, Growth{2, 16, 1}, Growth{3, 16, 2}, Growth{16, 16, 4},
                          Growth{17, 32, 5}, Growth{33, 64, 6}, Growth{200, 224, 8}}) {
    map.Clear();
    for (int i = 0; i < g.entries; ++i)
      map.Add(RGB(i, i, i));
    EXPECT_EQ(map.Capacity(), g.capacity) << g.entries;
    EXPECT_EQ(map.BitsPerPixel(), g.bits) << g.entries;
  }
}

TEST(GifReader, PixelAccessChecksCoordinates) {
  auto image = Load(OneFrame());
  TGIFSubImage* frame = image->Images()[0];
  EXPECT_EQ(frame->Pixel(1, 1), 3);
  // A 2 x 2 frame accepts 0 and 1 on each axis, so 2 on either axis and any negative value throw.
  for (auto [x, y] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{-1, 0}}) {
    EXPECT_EQ(MessageOf<GIFException>([&] { frame->Pixel(x, y); }), "Invalid pixel coordinates");
  }
  TGIFSubImage empty(image.get());
  EXPECT_EQ(MessageOf<GIFException>([&] { empty.ScanLine(0); }), "Image is empty");
}

TEST(GifReader, PaletteWithoutAnyTableFails) {
  // Header's third argument 0 gives no global table, and the descriptor declares no local one.
  auto image = Load(Header(2, 2, 0) + Descriptor(0, 0, 2, 2) + LiteralLzw(2, {0, 1, 0, 1}) + Bytes({';'}));
  EXPECT_EQ(MessageOf<GIFException>([&] { image->GetPalette(); }), "No global or local color table defined");
  // Drawing such a picture never lets the failure out.
  QImage target(2, 2, QImage::Format_ARGB32);
  QPainter painter(&target);
  // The test passes only if DrawOn swallows the palette failure, since any exception here would
  // escape.
  image->DrawOn(painter, target.rect());
}

TEST(GifReader, PictureSizeChecksFrames) {
  // The frame at (1, 1), 2 wide and 2 high, ends at column and row 3, so a picture width or height
  // of 2 cannot hold it.
  auto image = Load(Header(4, 4) + Descriptor(1, 1, 2, 2) + LiteralLzw(2, {0, 1, 2, 3}) + Bytes({';'}));
  EXPECT_EQ(MessageOf<GIFException>([&] { image->SetWidth(2); }),
            "Image width too small for contained frames");
  EXPECT_EQ(MessageOf<GIFException>([&] { image->SetHeight(2); }),
            "Image height too small for contained frames");
  std::vector<QString> warnings;
  image->OnCodecWarning = [&](TGIFImage*, int, const QString& m) { warnings.push_back(m); };
  // Moving the frame to x 3 with width 5 puts its right edge at 8. The picture then grows to 8
  // wide and reports both warnings, in this order, instead of throwing.
  image->Images()[0]->SetBounds(3, 0, 5, 2);
  EXPECT_EQ(image->GetWidth(), 8);
  EXPECT_EQ(warnings, (std::vector<QString>{"Image width too small for contained frames",
                                            "Image exceeds Logical Screen size"}));
}

TEST(GifReader, ImageColoursFollowTheActiveTable) {
  EnsureApplication();
  // Frame 0 uses the global table, frame 1 its own.
  auto image =
      Load(Header(2, 1) + Descriptor(0, 0, 2, 1) + LiteralLzw(2, {1, 2}) + Descriptor(0, 0, 2, 1, 0x80) +
           Bytes({10, 20, 30, 40, 50, 60}) + LiteralLzw(2, {1, 0}) + Bytes({';'}));
  const QImage first = image->Images()[0]->GetBitmap();
  EXPECT_EQ(first.pixel(0, 0), qRgb(63, 1, 254));
  const QImage second = image->Images()[1]->GetBitmap();
  EXPECT_EQ(second.pixel(0, 0), qRgb(40, 50, 60));
  EXPECT_EQ(second.pixel(1, 0), qRgb(10, 20, 30));
  const QImage whole = image->ToImage();
  EXPECT_EQ(whole.size(), QSize(2, 1));
  // The composed picture takes the screen size, and pixel (1, 0) carries the first frame's global
  // colour for index 2.
  EXPECT_EQ(whole.pixel(1, 0), qRgb(127, 2, 253));
}

// A screen of size 0 neither divides by zero nor tiles without end.
TEST(GifReader, ScreenOfSizeZeroDraws) {
  auto image = Load(Header(0, 0) + Descriptor(1, 1, 2, 2) + LiteralLzw(2, {1, 1, 1, 1}) + Bytes({';'}));
  TGIFSubImage* frame = image->Images()[0];
  // With a zero screen, the frame rectangle is only offset by its own position (1, 1) and keeps
  // its 2 x 2 size instead of being scaled.
  EXPECT_EQ(frame->ScaledRect(QRect(10, 10, 50, 50)), QRect(11, 11, 2, 2));
  // Runs both untiled and with dfTile. At size 0 the tiling step would otherwise never advance.
  for (uint16_t flags : {uint16_t(0), uint16_t(dfTile)}) {
    image->DrawFlags = flags;
    EXPECT_EQ(DrawnOnWhite(*image, QSize(8, 8)).pixel(1, 1), qRgb(63, 1, 254)) << flags;
  }
}

TEST(GifReader, PicturesLoadThroughTheRegistryInAnyCase) {
  QTemporaryDir dir;
  for (const char* name : {"a.gif", "b.GIF", "c.GiF"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(OneFrame());
    file.close();
    auto graphic = TPicture::CreateForFile(file.fileName());
    ASSERT_NE(dynamic_cast<TGIFImage*>(graphic.get()), nullptr) << name;
    const QImage image = LoadPicture(file.fileName());
    EXPECT_EQ(image.size(), QSize(2, 2)) << name;
    // Index 3 of the helper's table at pixel (1, 1) confirms the file was decoded, not just
    // opened, whichever case its extension uses.
    EXPECT_EQ(image.pixel(1, 1), qRgb(191, 3, 252)) << name;
  }
  EXPECT_TRUE(TPicture::FileFilter().contains("GIF Image (*.gif)"));
  QFile bad(dir.filePath("bad.gif"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a picture at all");
  bad.close();
  EXPECT_THROW(LoadPicture(bad.fileName()), EInvalidGraphic);
}

// A picture that can't be read says so in the interface's language, naming the
// file, and then what the reader found.
TEST(GifReader, APictureThatCantBeReadSaysSoInTheInterfacesLanguage) {
  QTemporaryDir dir;
  const struct {
    const char* name;
    QByteArray data;
    const char* detail; // null: whatever the reader says
  } cases[] = {
      {"bad.gif", "not a picture at all", "Invalid GIF signature"},
      {"cut.gif", Header(2, 2).left(10), nullptr},
      {"bad.png", "not a picture at all", "Unsupported image format"},
  };
  // Entries are indexed by Language: 0 picks the German sentence and 1 the English one. Each ends
  // in '\r', and the reader's detail follows directly after it.
  const char* const sentences[2] = {
      "Die Datei \"%1\" ist beschädigt oder in einem Format, das dieses Programm nicht liest.\r",
      "The file \"%1\" is damaged or in a format this program does not read.\r"};
  for (const auto& c : cases) {
    QFile file(dir.filePath(c.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.data);
    file.close();
    for (const uint8_t language : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(language));
      Language = language;
      const QString message = MessageOf<EInvalidGraphic>([&] { LoadPicture(file.fileName()); });
      const QString sentence = QString::fromUtf8(sentences[language]).arg(file.fileName());
      EXPECT_TRUE(message.startsWith(sentence)) << message.toStdString();
      // A null detail leaves the exact text open. For the file cut after 10 bytes, only some text
      // must follow the sentence.
      if (c.detail)
        EXPECT_EQ(message.mid(sentence.size()), QLatin1String(c.detail));
      else
        EXPECT_GT(message.size(), sentence.size()) << "and what the reader found";
    }
  }
  // Language is global, and later tests expect German messages, so it is set back to 0.
  Language = 0;
}

// Running out of memory while a picture is read or composed, whatever its
// class, refuses the picture with a message naming the file.
TEST(GifReader, OutOfMemoryRefusesThePictureNamingTheFile) {
  // The two empty files below are refused with the same out-of-memory message. Its German wording
  // relies on Language being 0.
  RegisterOutOfMemoryPictures();
  QTemporaryDir dir;
  for (const char* name : {"read.nomemread", "shown.nomemshown"}) {
    SCOPED_TRACE(name);
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { LoadPicture(file.fileName()); }),
              QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: nicht genug Speicher")
                  .arg(file.fileName()));
  }
}

} // namespace

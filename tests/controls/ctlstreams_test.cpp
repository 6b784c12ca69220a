// Stream routines: plain values, the compressed block sequence (its layout, round
// trips and damaged sequences), framed bitmaps and graphics, and ".bmp" images.
#include "controls/ctlcompress.h"
#include "controls/ctldib.h"
#include "controls/ctlstreams.h"
#include "controls/ctlwave.h"
#include "controls/gifpicture.h"
#include "platform/stream.h"

#include <QImage>
#include <gtest/gtest.h>
#include <random>

namespace {

// Gives n bytes from 0 to range-1, drawn by a Mersenne Twister with a fixed seed, so each run sees
// the same data; a small range makes the bytes repetitive and compressible, while 256 makes them
// close to incompressible.
QByteArray Noise(int n, int range, unsigned seed = 1) {
  std::mt19937 random(seed);
  QByteArray bytes(n, '\0');
  for (char& c : bytes)
    c = char(random() % range);
  return bytes;
}

TEST(CtlStreams, PlainValues) {
  TMemoryStream stream;
  // Integers are written as four little-endian bytes, so -2 becomes FE FF FF FF, and the byte 200
  // follows as C8.
  CtlWriteInt(stream, -2);
  CtlWriteByte(stream, 200);
  CtlWriteShortString(stream, QString::fromUtf8("Zähler"));
  // Short strings carry a one-byte length, so this 300-character text is cut to 255 characters, as
  // the read-back below shows.
  CtlWriteShortString(stream, QString(300, u'x'));
  EXPECT_EQ(stream.Data().left(5), QByteArray("\xFE\xFF\xFF\xFF\xC8", 5));
  // "Zähler" is stored as the length 6 followed by one byte per character, with the ä as E4.
  EXPECT_EQ(stream.Data().mid(5, 7), QByteArray("\x06Z\xE4hler", 7));
  stream.SetPosition(0);
  EXPECT_EQ(CtlReadInt(stream), -2);
  EXPECT_EQ(CtlReadByte(stream), 200);
  EXPECT_EQ(CtlReadShortString(stream), QString::fromUtf8("Zähler"));
  EXPECT_EQ(CtlReadShortString(stream), QString(255, u'x'));
  // All four values have been read back, so one more byte read runs past the end and must throw.
  EXPECT_THROW(CtlReadByte(stream), EStreamError);
}

TEST(CtlStreams, SeventyThousandBytesMakeThreeBlocks) {
  const QByteArray data = Noise(70000, 4);
  TMemoryStream source(data), packed;
  CtlWriteByte(packed, 0x55); // the sequence starts where the stream stands
  CtlCompressStream(source, packed, data.size());
  // Compressing leaves the target positioned at its end.
  EXPECT_EQ(packed.Position(), packed.Size());
  packed.SetPosition(1);
  const int32_t total = CtlReadInt(packed);
  // The sequence opens with a four-byte total counting every byte after it: the stream size less
  // the marker byte and the total field itself.
  EXPECT_EQ(total, packed.Size() - 5);
  // Each block expands to its piece: 32,781, 32,781 and 4,438 bytes.
  std::vector<uint32_t> pieces;
  // After the total, each block is a four-byte length followed by that many LZRW-compressed bytes,
  // read here one at a time and expanded directly.
  while (packed.Position() < packed.Size()) {
    const int32_t length = CtlReadInt(packed);
    QByteArray block(length, Qt::Uninitialized);
    packed.ReadBuffer(block.data(), length);
    std::vector<uint8_t> out(CtlStreamPieceSize);
    pieces.push_back(CtlLZRWDecompress(reinterpret_cast<const uint8_t*>(block.constData()), out.data(),
                                       uint32_t(length), CtlStreamPieceSize));
  }
  EXPECT_EQ(pieces, (std::vector<uint32_t>{32781, 32781, 4438}));
  packed.SetPosition(1);
  TMemoryStream back;
  // Decompression starts at position 1, past the marker byte, where the sequence begins.
  CtlDecompressStream(packed, back);
  EXPECT_EQ(back.Data(), data);
}

TEST(CtlStreams, RoundTripsOfEveryKind) {
  // Covers an empty input, a single byte, sizes on either side of the 32,781-byte piece, a long
  // run of zeros, and noisy data just over two pieces (65,600 > 65,562).
  const QByteArray cases[] = {QByteArray(),      QByteArray(1, 'a'),       Noise(32781, 256),
                              Noise(32782, 256), QByteArray(100000, '\0'), Noise(65600, 3, 9)};
  for (const QByteArray& data : cases) {
    TMemoryStream source(data), packed, back;
    CtlCompressStream(source, packed, data.size());
    packed.SetPosition(0);
    CtlDecompressStream(packed, back);
    EXPECT_EQ(back.Data(), data) << data.size();
  }
  TMemoryStream shortSource(QByteArray(10, 'x')), packed;
  // Asking for 11 bytes from a 10-byte source throws instead of compressing a short piece.
  EXPECT_THROW(CtlCompressStream(shortSource, packed, 11), EStreamError);
}

TEST(CtlStreams, DamagedSequencesAreRejected) {
  TMemoryStream source(QByteArray(1000, 'z')), packed;
  // 1000 equal bytes compress to a single block, so the layout is: the total at offset 0, the
  // block length at offset 4 and the block bytes from offset 8.
  CtlCompressStream(source, packed, 1000);
  const QByteArray good = packed.Data();
  auto with = [&](int at, const QByteArray& bytes) {
    // Copies the good sequence and overwrites bytes at the given offset, so each case damages only
    // one field.
    return QByteArray(good).replace(at, bytes.size(), bytes);
  };
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"negative total", with(0, QByteArray("\xFF\xFF\xFF\xFF", 4))},
      {"total beyond the data", with(0, QByteArray("\x00\x01\x00\x00", 4))},
      {"total smaller than the block", with(0, QByteArray("\x05\x00\x00\x00", 4))},
      {"block length zero", with(4, QByteArray("\x00\x00\x00\x00", 4))},
      {"block length too large", with(4, QByteArray("\x00\x00\x01\x00", 4))},
      {"damaged block", with(8, QByteArray("\x41", 1))},
      {"cut off", good.left(good.size() - 1)},
  };
  // Each damaged or truncated sequence must raise EStreamError instead of producing output.
  for (const auto& c : cases) {
    TMemoryStream stream(c.bytes), out;
    EXPECT_THROW(CtlDecompressStream(stream, out), EStreamError) << c.name;
  }
}

// A graphic whose stream image is its bytes.
class BytesGraphic final : public TGraphic {
public:
  QByteArray bytes;
  // Takes every remaining byte of the stream, so the graphic comes out right only if its reader
  // limits the stream to the framed bytes.
  void LoadFromStream(TStream& stream) override {
    bytes = QByteArray(int(stream.Remaining()), Qt::Uninitialized);
    stream.ReadBuffer(bytes.data(), bytes.size());
  }
  void SaveToStream(TStream& stream) override { stream.Write(bytes.constData(), bytes.size()); }
  void Draw(TCanvas&, const TRect&) override {}
  int GetWidth() const override { return 0; }
  int GetHeight() const override { return 0; }
  bool GetEmpty() const override { return bytes.isEmpty(); }
  QImage ToImage() override { return {}; }
};

TEST(CtlStreams, GraphicsAndWavesFramedPlainOrCompressed) {
  for (const bool compressed : {false, true}) {
    BytesGraphic graphic, copy;
    graphic.bytes = Noise(5000, 5);
    TMemoryStream stream;
    CtlWriteGraphic(stream, graphic, compressed);
    // The trailing 0x77 byte must still be readable after CtlReadGraphic, which shows that the
    // framed reader hands the graphic only its own bytes.
    CtlWriteByte(stream, 0x77);
    if (!compressed) {
      // Plain framing starts with the byte count 5000 (0x1388) as four little-endian bytes.
      EXPECT_EQ(stream.Data().left(4), QByteArray("\x88\x13\x00\x00", 4));
    }
    stream.SetPosition(0);
    CtlReadGraphic(stream, copy, compressed);
    EXPECT_EQ(copy.bytes, graphic.bytes);
    EXPECT_EQ(CtlReadByte(stream), 0x77);
  }
  // The frame claims 16 bytes but only three follow, so reading must throw.
  TMemoryStream tooLong(QByteArray("\x10\x00\x00\x00"
                                   "abc",
                                   7));
  BytesGraphic graphic;
  EXPECT_THROW(CtlReadGraphic(tooLong, graphic, false), EStreamError);

  // Sixteen bytes holding the RIFF, WAVE and fmt tags, which TCtlWave accepts as a wave.
  QByteArray wave("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
  TCtlWave sound, back;
  TMemoryStream waveSource(wave);
  sound.LoadFromStream(waveSource);
  for (const bool compressed : {false, true}) {
    TMemoryStream stream;
    CtlWriteWave(stream, sound, compressed);
    stream.SetPosition(0);
    CtlReadWave(stream, back, compressed);
    EXPECT_EQ(back.Data()->Data(), wave);
  }
}

// A 7×5 picture whose colours cycle along the diagonals, so its first row holds black, white, red,
// blue and green at x = 0 to 4.
QImage Picture() {
  QImage image(7, 5, QImage::Format_RGB32);
  const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255),
                          qRgb(0, 128, 0)};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      image.setPixel(x, y, colours[(x + y) % 5]);
  return image;
}

TEST(CtlDib, HeaderAndSizesByColourCount) {
  struct Case {
    int colors, bits, infoSize, imageSize;
  };
  // Colour counts choose the depth: 0 and 32 give 24 bits, 2 gives 1, 16 gives 4 and 256 gives 8.
  // The info block is 40 bytes plus four per palette entry (2 → 48, 16 → 104, 256 → 1064). Each
  // row is padded to four bytes: 7 pixels at 24 bits take 21 bytes, padded to 24, and 5 rows make
  // 120.
  const Case cases[] = {
      {0, 24, 40, 24 * 5},   {2, 1, 48, 4 * 5},    {16, 4, 104, 4 * 5},
      {256, 8, 1064, 8 * 5}, {32, 24, 40, 24 * 5},
  };
  for (const Case& c : cases) {
    TCtlBitmapInfoHeader header;
    CtlInitBitmapInfo(Picture(), header, c.colors);
    EXPECT_EQ(header.biBitCount, c.bits) << c.colors;
    EXPECT_EQ(header.biWidth, 7);
    EXPECT_EQ(header.biHeight, 5);
    int infoSize = 0, imageSize = 0;
    CtlBitmapInfoSizes(Picture(), infoSize, imageSize, c.colors);
    EXPECT_EQ(infoSize, c.infoSize) << c.colors;
    EXPECT_EQ(imageSize, c.imageSize) << c.colors;
    const QByteArray file = CtlBitmapToDIBFile(Picture(), c.colors);
    EXPECT_EQ(file.left(2), "BM");
    // The file holds a 14-byte file header ahead of the info block and the pixels.
    EXPECT_EQ(file.size(), 14 + c.infoSize + c.imageSize) << c.colors;
    QImage back;
    ASSERT_TRUE(back.loadFromData(file, "BMP")) << c.colors;
    EXPECT_EQ(back.size(), QSize(7, 5));
    // Black, white, red and blue survive every depth but one bit; green all but that one.
    EXPECT_EQ(back.pixel(0, 0) & 0xFFFFFF, 0u) << c.colors;
    EXPECT_EQ(back.pixel(1, 0) & 0xFFFFFF, 0xFFFFFFu) << c.colors;
    if (c.bits > 1) {
      EXPECT_EQ(back.pixel(2, 0) & 0xFFFFFF, 0xFF0000u) << c.colors;
      EXPECT_EQ(back.pixel(4, 0) & 0xFFFFFF, 0x008000u) << c.colors;
    }
  }
  // An empty image cannot become a DIB file and throws EInvalidGraphic.
  EXPECT_THROW(CtlBitmapToDIBFile(QImage(), 0), EInvalidGraphic);
}

TEST(CtlDib, IndexedBitmapsKeepTheirOwnColours) {
  QImage indexed(3, 2, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
  indexed.fill(1);
  indexed.setPixel(0, 0, 0);
  QImage back;
  // With a colour count of 0, an indexed image keeps its own palette, so both pixels come back in
  // their exact table colours.
  ASSERT_TRUE(back.loadFromData(CtlBitmapToDIBFile(indexed, 0), "BMP"));
  EXPECT_EQ(back.pixel(0, 0) & 0xFFFFFF, 0x0A141Eu);
  EXPECT_EQ(back.pixel(2, 1) & 0xFFFFFF, 0xC86432u);
  // The image is nine pixels wide, so the last column falls in the second byte of each row.
  QImage mono(9, 2, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mono.fill(0);
  mono.setPixel(8, 1, 1);
  TMemoryStream stream;
  CtlWriteByte(stream, 1);
  CtlWriteBitmapAsDIB(stream, mono, 256); // monochrome stays at one bit
  // The writer leaves the stream at position 0, which is neither its end nor the position 1 where
  // writing began, so the result is read from Data() past the leading byte.
  EXPECT_EQ(stream.Position(), 0);
  ASSERT_TRUE(back.loadFromData(stream.Data().mid(1), "BMP"));
  EXPECT_EQ(back.depth(), 1);
  EXPECT_EQ(back.pixel(8, 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(back.pixel(7, 1) & 0xFFFFFF, 0u);
}

TEST(CtlDib, BitmapsFramedPlainOrCompressed) {
  for (const bool compressed : {false, true})
    for (const TCtlSavePixelFormat format : {spfDefault, spfMono, spf4bit, spf8bit}) {
      TMemoryStream stream;
      CtlWriteBitmap(stream, Picture(), compressed, format);
      stream.SetPosition(0);
      const QImage back = CtlReadBitmap(stream, compressed);
      EXPECT_EQ(back.size(), QSize(7, 5)) << compressed << int(format);
      EXPECT_EQ(stream.Position(), stream.Size());
    }
  TMemoryStream garbage(QByteArray("\x04\x00\x00\x00"
                                   "abcd",
                                   8));
  // A frame holding four bytes that are not a bitmap throws EStreamError.
  EXPECT_THROW(CtlReadBitmap(garbage, false), EStreamError);
}

} // namespace

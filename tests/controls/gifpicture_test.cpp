// The picture as the graphic framework sees it: identity, copying into a
// bitmap or another graphic, form data, the clipboard in both formats, and the
// bound that pictures of every format share.
#include "gif_test_util.h"

#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

using namespace giftest;

namespace {

// Screen 4x3, a 2x2 frame at (1, 1); global entries (0,0,255), (63,1,254), (127,2,253), (191,3,252).
QByteArray Inset() {
  // With the frame at (1, 1), its indices 1, 2 / 3, 1 land on screen pixels (1,1), (2,1) / (1,2),
  // (2,2). The bitmap checks below use these.
  return Header(4, 3, 4) + Descriptor(1, 1, 2, 2) + LiteralLzw(2, {1, 2, 3, 1}) + Bytes({';'});
}

QByteArray FullScreen() {
  // The frame covers the whole 2 × 2 screen with indices 0, 1 / 2, 3, so pixel (1, 1) shows entry
  // 3, (191, 3, 252).
  return Header(2, 2, 4) + Descriptor(0, 0, 2, 2) + LiteralLzw(2, {0, 1, 2, 3}) + Bytes({';'});
}

std::vector<uint8_t> Pixels(const TGIFImage& image) {
  // Reads the first frame only, so the picture must have at least one.
  const TGIFSubImage* frame = image.Images()[0];
  return std::vector<uint8_t>(frame->Data(), frame->Data() + size_t(frame->Width()) * frame->Height());
}

TEST(GifPicture, EqualsOnlyItself) {
  auto a = Load(FullScreen()), b = Load(FullScreen());
  EXPECT_TRUE(a->Equals(*a));
  // Equality is identity: two pictures loaded from the same bytes are not equal.
  EXPECT_FALSE(a->Equals(*b));
}

TEST(GifPicture, AssignToABitmapGivesTheRenderingAndRefusesOtherGraphics) {
  auto full = Load(FullScreen());
  QImage bitmap;
  // AssignTo a QImage composes the screen: 2 × 2 here, each pixel in its global table colour.
  full->AssignTo(bitmap);
  ASSERT_EQ(bitmap.size(), QSize(2, 2));
  EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(bitmap.pixel(1, 1), qRgb(191, 3, 252));

  // A frame smaller than the screen is placed on a bitmap of the screen's size.
  auto inset = Load(Inset());
  // The same bitmap is reused and takes the new 4 × 3 screen size. (2, 1) shows index 2, while (1,
  // 1) and (2, 2) both show index 1.
  inset->AssignTo(bitmap);
  ASSERT_EQ(bitmap.size(), QSize(4, 3));
  EXPECT_EQ(bitmap.pixel(1, 1), qRgb(63, 1, 254));
  EXPECT_EQ(bitmap.pixel(2, 2), qRgb(63, 1, 254));
  EXPECT_EQ(bitmap.pixel(2, 1), qRgb(127, 2, 253));

  TGIFImage empty;
  // An empty picture leaves a null bitmap.
  empty.AssignTo(bitmap);
  EXPECT_TRUE(bitmap.isNull());

  TGIFImage other;
  // Assigning to a graphic other than a bitmap throws EConvertError and leaves the target empty.
  EXPECT_EQ(MessageOf<EConvertError>([&] { full->AssignTo(other); }),
            "Cannot assign a TGIFImage to a TGIFImage");
  EXPECT_TRUE(other.GetEmpty());
}

TEST(GifPicture, PainterPriorityIsNormalAndCopied) {
  auto source = Load(FullScreen());
  EXPECT_EQ(source->PainterPriority, tpNormal);
  source->PainterPriority = tpHighest;
  TGIFImage copy;
  // Assign copies PainterPriority along with the picture, so the copy reports tpHighest.
  copy.Assign(*source);
  EXPECT_EQ(copy.PainterPriority, tpHighest);
}

TEST(GifPicture, FormDataIsTheSizeThenTheStreamAndReadsBack) {
  auto image = Load(Inset());
  const QByteArray gif = Save(*image);
  TMemoryStream stream;
  // Two leading bytes show that WriteData writes at the stream's position, after them.
  stream.Write("xy", 2);
  image->WriteData(stream);
  // The size prefix is four bytes, low byte first. Its two upper bytes are zero because the Inset
  // stream is under 65536 bytes.
  const QByteArray size = Bytes({int(gif.size() & 255), int(gif.size() >> 8), 0, 0});
  EXPECT_EQ(stream.Data(), QByteArray("xy") + size + gif);

  // A trailing byte after the data shows that the reader stops at the declared end, position 2 + 4
  // + size.
  stream.Write("z", 1);
  // Reading starts at the size field, not at the GIF signature.
  stream.SetPosition(2);
  TGIFImage again;
  again.LoadFromStream(stream);
  EXPECT_EQ(Pixels(again), Pixels(*image));
  EXPECT_EQ(stream.Position(), 2 + 4 + gif.size());

  // A picture that cannot be written leaves the stream as it was.
  TGIFImage empty;
  TMemoryStream untouched;
  // An empty picture fails with "Unsupported GIF version" and writes no bytes, not even the size
  // prefix.
  EXPECT_EQ(MessageOf<GIFException>([&] { empty.WriteData(untouched); }), "Unsupported GIF version");
  EXPECT_EQ(untouched.Size(), 0);
}

class GifClipboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    // Cleared so that earlier contents can't satisfy a read; the empty-clipboard case below
    // depends on it.
    QGuiApplication::clipboard()->clear();
  }
  // The writer hook is removed so later tests use the real clipboard.
  void TearDown() override { SetGIFClipboardWriter(nullptr); }
};

TEST_F(GifClipboardTest, SavedPictureCarriesBitmapAndGifStream) {
  auto image = Load(Inset());
  // One save puts two formats: the GIF stream, identical to Save's output, and a bitmap of the
  // composed 4 × 3 screen.
  image->SaveToClipboardFormat();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data(GIFClipboardFormat), Save(*image));
  const QImage bitmap = QGuiApplication::clipboard()->image();
  ASSERT_EQ(bitmap.size(), QSize(4, 3));
  EXPECT_EQ(bitmap.pixel(2, 1), qRgb(127, 2, 253));

  // Either format reads back; the bitmap becomes the only frame, its colours kept.
  TGIFImage fromGif, fromBitmap;
  // ReductionKind is set to 0 before the bitmap is read, and the rendering is then expected to
  // match the source colours exactly.
  fromBitmap.ReductionKind = 0;
  fromGif.LoadFromClipboardFormat(GIFClipboardFormat);
  // Read from the GIF format, the frame keeps its offset of 1 on the screen.
  EXPECT_EQ(fromGif.Images()[0]->Left(), 1);
  EXPECT_EQ(Pixels(fromGif), Pixels(*image));
  fromBitmap.LoadFromClipboardFormat(BitmapClipboardFormat);
  // From the bitmap format, the whole 4 × 3 rendering becomes one frame.
  ASSERT_EQ(fromBitmap.Images().Count(), 1);
  QImage rendering;
  fromBitmap.AssignTo(rendering);
  EXPECT_EQ(rendering.size(), QSize(4, 3));
  EXPECT_EQ(rendering.pixel(2, 1), qRgb(127, 2, 253));
}

TEST_F(GifClipboardTest, EmptyPicturePutsNothing) {
  // The text placed first must survive, showing that the empty picture writes nothing at all.
  QGuiApplication::clipboard()->setText("kept");
  TGIFImage empty;
  empty.SaveToClipboardFormat();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(GifClipboardTest, RefusedDataFails) {
  bool offered = false;
  // The hook receives the data in place of the clipboard and returns false to refuse it. It
  // records whether both the bitmap and the GIF stream were offered.
  SetGIFClipboardWriter([&offered](std::unique_ptr<QMimeData> data) {
    offered = data->hasImage() && data->hasFormat(GIFClipboardFormat);
    return false;
  });
  auto image = Load(FullScreen());
  EXPECT_EQ(MessageOf<GIFException>([&] { image->SaveToClipboardFormat(); }),
            "Failed to store GIF on clipboard");
  EXPECT_TRUE(offered);
}

TEST_F(GifClipboardTest, GivenDataIsReadInsteadOfTheClipboard) {
  QMimeData data;
  data.setData(GIFClipboardFormat, FullScreen());
  TGIFImage image;
  // The given QMimeData is read in place of the system clipboard.
  image.LoadFromClipboardFormat(GIFClipboardFormat, &data);
  EXPECT_EQ(Pixels(image), (std::vector<uint8_t>{0, 1, 2, 3}));

  QMimeData bad;
  // Seven bytes end inside the screen descriptor, so reading fails with a GIFException.
  bad.setData(GIFClipboardFormat, QByteArray("GIF89a\x02"));
  EXPECT_THROW(image.LoadFromClipboardFormat(GIFClipboardFormat, &bad), GIFException);
}

// A format the picture does not read, or data without the format asked for,
// fails before the picture is touched.
TEST_F(GifClipboardTest, UnsupportedFormatsFailAndKeepThePicture) {
  QMimeData text;
  text.setText("no picture");
  text.setData(QStringLiteral("image/png"), QByteArray("png"));
  struct Case {
    const char* name;
    QString format;
    const QMimeData* data;
  };
  // The text data holds an image/png entry, yet that format is refused. The next two cases ask for
  // a format the data lacks, and the last reads the clipboard cleared in SetUp.
  const Case cases[] = {
      {"other format", QStringLiteral("image/png"), &text},
      {"no GIF stream in the data", GIFClipboardFormat, &text},
      {"no bitmap in the data", BitmapClipboardFormat, &text},
      {"empty clipboard", GIFClipboardFormat, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = Load(FullScreen());
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { image->LoadFromClipboardFormat(c.format, c.data); }),
              "Unsupported clipboard format");
    // The picture loaded before keeps its pixels after each refusal.
    EXPECT_EQ(Pixels(*image), (std::vector<uint8_t>{0, 1, 2, 3}));
  }
}

TEST(GifPicture, ClipboardFormatIsRegistered) {
  // Only the GIF format is registered for reading from the clipboard; image/png is not.
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(GIFClipboardFormat));
  EXPECT_FALSE(TPicture::SupportsClipboardFormat(QStringLiteral("image/png")));
}

QString Written(const QTemporaryDir& dir, const char* name, const QByteArray& data) {
  // Writes data under the temporary directory and returns its path. The QFile closes as it goes
  // out of scope, so the bytes are on disk when the caller reads them.
  QFile file(dir.filePath(QString::fromLatin1(name)));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
  return file.fileName();
}

// A photo takes what the GIF reader takes: 8192 x 8192 pixels in any shape,
// here decoded to 4 bytes each, one full picture.
TEST(PictureBound, PhotosUpToTheBoundLoadInAnyShape) {
  QTemporaryDir dir;
  // 8192 × 8192 at 4 bytes a pixel is 268435456 bytes, the byte bound named in the refusals below.
  // The wide picture is 20000 × 16: one side is past the square, but it has only 320000 pixels.
  QImage full(MaxPictureSide, MaxPictureSide, QImage::Format_RGB32);
  full.fill(qRgb(40, 90, 160));
  QImage wide(20000, 16, QImage::Format_RGB32);
  wide.fill(qRgb(40, 90, 160));
  const struct {
    const char* name;
    QByteArray data;
    QSize size;
  } cases[] = {
      {"full.jpg", Encoded(full, "JPG"), full.size()},
      {"wide.jpg", Encoded(wide, "JPG"), wide.size()},
  };
  // The full source is released once encoded, so it and the decoded copy are never held together.
  full = QImage();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = LoadPicture(Written(dir, c.name, c.data));
    EXPECT_EQ(image.size(), c.size);
    EXPECT_EQ(image.depth(), 32);
    const QRgb corner = image.pixel(image.width() - 1, image.height() - 1);
    // JPEG is lossy, so the corner's blue is checked within 2 of 160.
    EXPECT_NEAR(qBlue(corner), 160, 2);
  }
}

// Beyond the bound a picture is refused from its header, before it is decoded
// (the files hold the pixels of a small picture only), as a GIF is.
TEST(PictureBound, PicturesBeyondItAreRefusedAsTooLarge) {
  QTemporaryDir dir;
  QImage small(16, 16, QImage::Format_RGB32);
  small.fill(Qt::red);
  const QImage deep = small.convertToFormat(QImage::Format_RGBA64);
  // 8193 × 8192 = 67117056 and 80 × 838861 = 67108880 pixels both pass the 67108864 pixel bound,
  // as does the 16384 × 4097 bitmap at 67125248. 8192 × 4097 = 33562624 pixels is under that
  // bound, but at 8 bytes each it takes 268500992 bytes, over 268435456.
  const struct {
    const char* name;
    QByteArray data;
    QSize size;
    int bits;
    const char* limit; // what follows the size in the message
  } cases[] = {
      {"wide.jpg",
       Declaring(small, "JPG", 8193, 8192),
       {8193, 8192},
       32,
       "is more than the 67108864 pixels shown at once"},
      {"tall.png",
       Declaring(small, "PNG", 80, 838861),
       {80, 838861},
       32,
       "is more than the 67108864 pixels shown at once"},
      {"mono.pbm",
       QByteArray("P4\n16384 4097\n"),
       {16384, 4097},
       1,
       "is more than the 67108864 pixels shown at once"},
      {"deep.png",
       Declaring(deep, "PNG", 8192, 4097),
       {8192, 4097},
       64,
       "of 64 bits takes more than the 268435456 bytes shown at once"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Written(dir, c.name, c.data);
    // The load must throw EInvalidGraphic; ASSERT_TRUE stops the case before error is dereferenced
    // if it did not.
    const auto error = Thrown<EInvalidGraphic>([&] { LoadPicture(path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), QStringLiteral("Image too large: the picture \"%1\" of %2 x %3 pixels %4")
                                    .arg(path)
                                    .arg(c.size.width())
                                    .arg(c.size.height())
                                    .arg(QLatin1StringView(c.limit)));
    // Besides the message, the error carries the declared size and the bits per pixel that the
    // bound was reckoned with.
    EXPECT_EQ(error->TooLargeSize(), c.size);
    EXPECT_EQ(error->TooLargeBits(), c.bits);
  }

  // The GIF reader's refusal tells the same.
  const QString gif = Written(dir, "screen.gif", Header(16384, 16384) + Bytes({';'}));
  const auto error = Thrown<EInvalidGraphic>([&] { LoadPicture(gif); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->TooLargeSize(), QSize(16384, 16384));
  EXPECT_EQ(error->TooLargeBits(), 32);
}

} // namespace

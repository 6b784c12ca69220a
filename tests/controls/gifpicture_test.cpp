// The picture as the graphic framework sees it: identity, copying into a
// bitmap or another graphic, form data, and the clipboard in both formats.
#include "gif_test_util.h"

#include <QClipboard>
#include <QMimeData>

using namespace giftest;

namespace {

// Screen 4x3, a 2x2 frame at (1, 1); global entries (0,0,255), (63,1,254), (127,2,253), (191,3,252).
QByteArray Inset() {
  return Header(4, 3, 4) + Descriptor(1, 1, 2, 2) + LiteralLzw(2, {1, 2, 3, 1}) + Bytes({';'});
}

QByteArray FullScreen() {
  return Header(2, 2, 4) + Descriptor(0, 0, 2, 2) + LiteralLzw(2, {0, 1, 2, 3}) + Bytes({';'});
}

std::vector<uint8_t> Pixels(const TGIFImage& image) {
  const TGIFSubImage* frame = image.Images()[0];
  return std::vector<uint8_t>(frame->Data(), frame->Data() + size_t(frame->Width()) * frame->Height());
}

TEST(GifPicture, EqualsOnlyItself) {
  auto a = Load(FullScreen()), b = Load(FullScreen());
  EXPECT_TRUE(a->Equals(*a));
  EXPECT_FALSE(a->Equals(*b));
}

TEST(GifPicture, AssignToABitmapGivesTheRenderingAndRefusesOtherGraphics) {
  auto full = Load(FullScreen());
  QImage bitmap;
  full->AssignTo(bitmap);
  ASSERT_EQ(bitmap.size(), QSize(2, 2));
  EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(bitmap.pixel(1, 1), qRgb(191, 3, 252));

  // A frame smaller than the screen is placed on a bitmap of the screen's size.
  auto inset = Load(Inset());
  inset->AssignTo(bitmap);
  ASSERT_EQ(bitmap.size(), QSize(4, 3));
  EXPECT_EQ(bitmap.pixel(1, 1), qRgb(63, 1, 254));
  EXPECT_EQ(bitmap.pixel(2, 2), qRgb(63, 1, 254));
  EXPECT_EQ(bitmap.pixel(2, 1), qRgb(127, 2, 253));

  TGIFImage empty;
  empty.AssignTo(bitmap);
  EXPECT_TRUE(bitmap.isNull());

  TGIFImage other;
  EXPECT_EQ(MessageOf<EConvertError>([&] { full->AssignTo(other); }),
            "Cannot assign a TGIFImage to a TGIFImage");
  EXPECT_TRUE(other.GetEmpty());
}

TEST(GifPicture, PainterPriorityIsNormalAndCopied) {
  auto source = Load(FullScreen());
  EXPECT_EQ(source->PainterPriority, tpNormal);
  source->PainterPriority = tpHighest;
  TGIFImage copy;
  copy.Assign(*source);
  EXPECT_EQ(copy.PainterPriority, tpHighest);
}

TEST(GifPicture, FormDataIsTheSizeThenTheStreamAndReadsBack) {
  auto image = Load(Inset());
  const QByteArray gif = Save(*image);
  TMemoryStream stream;
  stream.Write("xy", 2);
  image->WriteData(stream);
  const QByteArray size = Bytes({int(gif.size() & 255), int(gif.size() >> 8), 0, 0});
  EXPECT_EQ(stream.Data(), QByteArray("xy") + size + gif);

  stream.Write("z", 1);
  stream.SetPosition(2);
  TGIFImage again;
  again.LoadFromStream(stream);
  EXPECT_EQ(Pixels(again), Pixels(*image));
  EXPECT_EQ(stream.Position(), 2 + 4 + gif.size());

  // A picture that cannot be written leaves the stream as it was.
  TGIFImage empty;
  TMemoryStream untouched;
  EXPECT_EQ(MessageOf<GIFException>([&] { empty.WriteData(untouched); }), "Unsupported GIF version");
  EXPECT_EQ(untouched.Size(), 0);
}

class GifClipboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override { SetGIFClipboardWriter(nullptr); }
};

TEST_F(GifClipboardTest, SavedPictureCarriesBitmapAndGifStream) {
  auto image = Load(Inset());
  image->SaveToClipboardFormat();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data(GIFClipboardFormat), Save(*image));
  const QImage bitmap = QGuiApplication::clipboard()->image();
  ASSERT_EQ(bitmap.size(), QSize(4, 3));
  EXPECT_EQ(bitmap.pixel(2, 1), qRgb(127, 2, 253));

  // Either format reads back; the bitmap becomes the only frame, its colours kept.
  TGIFImage fromGif, fromBitmap;
  fromBitmap.ReductionKind = 0;
  fromGif.LoadFromClipboardFormat(GIFClipboardFormat);
  EXPECT_EQ(fromGif.Images()[0]->Left(), 1);
  EXPECT_EQ(Pixels(fromGif), Pixels(*image));
  fromBitmap.LoadFromClipboardFormat(BitmapClipboardFormat);
  ASSERT_EQ(fromBitmap.Images().Count(), 1);
  QImage rendering;
  fromBitmap.AssignTo(rendering);
  EXPECT_EQ(rendering.size(), QSize(4, 3));
  EXPECT_EQ(rendering.pixel(2, 1), qRgb(127, 2, 253));
}

TEST_F(GifClipboardTest, EmptyPicturePutsNothing) {
  QGuiApplication::clipboard()->setText("kept");
  TGIFImage empty;
  empty.SaveToClipboardFormat();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(GifClipboardTest, RefusedDataFails) {
  bool offered = false;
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
  image.LoadFromClipboardFormat(GIFClipboardFormat, &data);
  EXPECT_EQ(Pixels(image), (std::vector<uint8_t>{0, 1, 2, 3}));

  QMimeData bad;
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
    EXPECT_EQ(Pixels(*image), (std::vector<uint8_t>{0, 1, 2, 3}));
  }
}

TEST(GifPicture, ClipboardFormatIsRegistered) {
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(GIFClipboardFormat));
  EXPECT_FALSE(TPicture::SupportsClipboardFormat(QStringLiteral("image/png")));
}

} // namespace

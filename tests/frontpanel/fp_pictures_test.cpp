// Pictures a project names (slides, a switch's own bitmaps, the panel's logo and
// icon) are read from regular files only: a FIFO in their place neither holds
// the caller nor shows anything. GIFs among them are read by the program's own
// reader, which takes files that Qt's does not. Every format takes pictures up
// to the same bound, and one beyond it is said to be too large.
#include "controls/gif_test_util.h"
#include "fifo_guard.h"
#include "test_support.h"

#include "core/sprachen.h"
#include "frontpanel/fp_decorations.h"
#include "frontpanel/fp_pictures.h"
#include "frontpanel/fp_projector.h"
#include "frontpanel/fp_schalter_dialog.h"
#include "frontpanel/frontplatte.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

class PicturesByName : public ApplicationTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    for (const QString& fifo : fifos)
      ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QImage picture(30, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(png));
    saved_ = SetMessageDlgHandler([this](const TMessageRequest& r) { return messages << r.Text, int(mrOk); });
  }
  void TearDown() override {
    SetMessageDlgHandler(saved_);
    SetShowModalHandler(nullptr);
  }
  // A file of these bytes in the test's folder; empty when it can't be written.
  QString Write(const char* name, const QByteArray& data) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) return {};
    return file.fileName();
  }

  QTemporaryDir dir;
  // One for Qt's readers, one for the program's own GIF reader.
  const QStringList fifos = {dir.filePath(QStringLiteral("slide.png")),
                             dir.filePath(QStringLiteral("slide.gif"))};
  const QString png = dir.filePath(QStringLiteral("real.png"));
  QStringList messages;

private:
  TMessageDlgFn saved_;
};

struct PictureUser {
  const char* what;
  std::function<bool(const QString& path)> shows; // whether the picture at `path` is shown
};

// Everything that shows a picture a project names.
std::vector<PictureUser> PictureUsers() {
  return {
      {"slide",
       [](const QString& path) {
         TProjektor projector;
         projector.Bilder = {path};
         projector.SetPictureIndex(1);
         return projector.PictureShown();
       }},
      {"slide preview",
       [](const QString& path) {
         TProjektor projector;
         projector.Bilder = {path};
         bool shown = false;
         SetShowModalHandler([&](QDialog& d) {
           const QLabel* preview = static_cast<TProjektor_Dlg&>(d).Image1;
           shown = !preview->pixmap().isNull();
           return int(mrCancel);
         });
         projector.EditProperties();
         return shown;
       }},
      {"switch bitmap",
       [](const QString& path) {
         TSchalterDlg dialog(true);
         return dialog.LoadUserBitmap(true, path);
       }},
      {"logo", [](const QString& path) { return TLogo().LoadPicture(path, path); }},
      {"panel icon",
       [](const QString& path) {
         TFrontplatte panel;
         panel.LoadIcon(path);
         return !panel.windowIcon().isNull();
       }},
  };
}

TEST_F(PicturesByName, AFifoIsRefusedWithoutWaiting) {
  EXPECT_EQ(ReadPictureFile(png).size(), QSize(30, 10));
  for (const auto& c : PictureUsers()) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.shows(png));
    for (const QString& fifo : fifos) {
      SCOPED_TRACE(fifo.toStdString());
      TFifoGuard guard(fifo);
      EXPECT_FALSE(c.shows(fifo));
      EXPECT_FALSE(guard.Done()) << "it waited for the FIFO";
    }
  }
  EXPECT_EQ(messages.size(), 2) << "the switch dialog says each picture can't be loaded";
}

// A picture that runs out of memory is not shown, and everything goes on.
TEST_F(PicturesByName, OneThatRunsOutOfMemoryIsNotShown) {
  giftest::RegisterOutOfMemoryPictures();
  const QStringList paths = {dir.filePath(QStringLiteral("slide.nomemread")),
                             dir.filePath(QStringLiteral("slide.nomemshown"))};
  for (const QString& path : paths) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  for (const auto& c : PictureUsers()) {
    SCOPED_TRACE(c.what);
    for (const QString& path : paths)
      EXPECT_FALSE(c.shows(path)) << path.toStdString();
  }
  ASSERT_EQ(messages.size(), 2) << "the switch dialog says each picture can't be loaded";
  for (const QString& message : messages)
    EXPECT_TRUE(message.endsWith(QStringLiteral("nicht genug Speicher")))
        << "and why: " << message.toStdString();
}

TEST_F(PicturesByName, SlidesShowGifsOnlyTheProgramsReaderTakes) {
  using namespace giftest;
  // 2 x 2 pixels of the colours 0 1 / 2 3: grey entry i is (i x 255 / 4, i, 255 - i).
  const auto oneFrame = [](const char* signature) {
    return Header(2, 2, 4, signature) + Descriptor(0, 0, 2, 2) + LiteralLzw(2, {0, 1, 2, 3}) + Bytes({';'});
  };
  const struct {
    const char* name;
    QByteArray data;
  } cases[] = {
      {"lower.gif", oneFrame("gif89a")},
      {"before.gif", Bytes({1, 2, 3, 4}) + oneFrame("GIF89a")},
      {"version.gif", oneFrame("GIF90a")},
      {"UPPER.GIF", oneFrame("gif89a")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Write(c.name, c.data);
    ASSERT_FALSE(path.isEmpty());
    TProjektor projector;
    projector.Bilder = {path};
    projector.SetPictureIndex(1);
    EXPECT_TRUE(projector.PictureShown());
    const QImage shown = projector.grab().toImage();
    const int right = shown.width() - 1, bottom = shown.height() - 1;
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(right, 0), qRgb(63, 1, 254));
    EXPECT_EQ(shown.pixel(0, bottom), qRgb(127, 2, 253));
    EXPECT_EQ(shown.pixel(right, bottom), qRgb(191, 3, 252));
  }
}

// Photos as cameras take them, beyond what Qt's readers take by themselves.
TEST_F(PicturesByName, PhotosAtTheBoundShowAsSlidesAndLogos) {
  for (const QSize size : {QSize(6000, 6000), QSize(8192, 6144)}) {
    SCOPED_TRACE(size.width());
    const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(size.width()));
    {
      QImage photo(size, QImage::Format_RGB32);
      photo.fill(qRgb(200, 120, 40));
      ASSERT_TRUE(photo.save(path, "JPG"));
    }
    TProjektor projector;
    projector.Bilder = {path};
    projector.SetPictureIndex(1);
    EXPECT_TRUE(projector.PictureShown());
    TLogo logo;
    ASSERT_TRUE(logo.LoadPicture(path, path));
    EXPECT_EQ(logo.size(), size);
  }
}

// One rule for every format, the GIF reader's; the message names the limit in
// the program's language.
TEST_F(PicturesByName, OneBeyondTheBoundIsSaidToBeTooLarge) {
  using namespace giftest;
  QImage small(16, 16, QImage::Format_RGB32);
  small.fill(Qt::red);
  const struct {
    const char* name;
    QByteArray data;
    const char* german;
    const char* english;
  } cases[] = {
      {"screen.gif", Header(16384, 16384) + Bytes({';'}),
       "Das Bild ist zu groß: 16384 x 16384 Pixel sind mehr als die 67108864 Pixel (8192 x 8192), die auf "
       "einmal gezeigt werden.",
       "The picture is too large: 16384 x 16384 pixels are more than the 67108864 pixels (8192 x 8192) shown "
       "at once."},
      {"photo.jpg", Declaring(small, "JPG", 8193, 8192),
       "Das Bild ist zu groß: 8193 x 8192 Pixel sind mehr als die 67108864 Pixel (8192 x 8192), die auf "
       "einmal gezeigt werden.",
       "The picture is too large: 8193 x 8192 pixels are more than the 67108864 pixels (8192 x 8192) shown "
       "at once."},
      {"deep.png", Declaring(small.convertToFormat(QImage::Format_RGBA64), "PNG", 8192, 4097),
       "Das Bild ist zu groß: 8192 x 4097 Pixel zu 64 Bit brauchen mehr als die 256 MB, die auf einmal "
       "gezeigt werden (8192 x 8192 Pixel zu 32 Bit).",
       "The picture is too large: 8192 x 4097 pixels of 64 bits take more than the 256 MB shown at once "
       "(8192 x 8192 pixels of 32 bits)."},
  };
  const uint8_t language = Language;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Write(c.name, c.data);
    ASSERT_FALSE(path.isEmpty());
    for (const uint8_t l : {0, 1}) {
      Language = l;
      QString fault;
      EXPECT_TRUE(ReadPictureFile(path, &fault).isNull());
      EXPECT_EQ(fault, QString::fromUtf8(l == 0 ? c.german : c.english));
    }
    // The switch dialog tells why its picture can't be loaded.
    messages.clear();
    EXPECT_FALSE(TSchalterDlg(true).LoadUserBitmap(true, path));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(QString::fromUtf8(c.english))) << messages[0].toStdString();
  }
  Language = language;
}

} // namespace

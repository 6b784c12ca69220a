// Picture registry and file loading. The GIF codec registers itself the first
// time the registry is used, so Qt's own GIF reader never sees a .gif file.
#include "controls/gifpicture.h"

#include "controls/gifimage.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <cerrno>
#include <cstdlib>
#include <cxxabi.h>
#include <new>
#include <typeinfo>
#include <vector>

EInvalidGraphic::EInvalidGraphic(const QString& message) : std::runtime_error(message.toStdString()) {}
EInvalidGraphic::EInvalidGraphic(const QString& message, QSize size, int bits)
    : std::runtime_error(message.toStdString()), tooLargeSize_(size), tooLargeBits_(bits) {}
EConvertError::EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString TGraphic::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  const QString result = QString::fromLatin1(status == 0 && name ? name : mangled);
  std::free(name);
  return result;
}

void TGraphic::AssignTo(TGraphic& target) const {
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(ClassName(), target.ClassName()));
}

void TGraphic::LoadFromFile(const QString& path) {
  TFileStream stream(path, TFileStream::Mode::Read);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const QString& path) {
  TFileStream stream(path, TFileStream::Mode::Create);
  SaveToStream(stream);
  stream.Commit();
}

void TGraphic::Progress(TProgressStage stage, int percent, bool redrawNow, const QString& message) {
  if (OnProgress) OnProgress(this, stage, percent, redrawNow, message);
}

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

namespace {

struct Format {
  QString extension;
  QString description;
  TGraphicFactory factory;
};

std::vector<Format>& Formats() {
  static std::vector<Format> formats = [] {
    std::vector<Format> list;
    list.push_back(
        {QStringLiteral("gif"), QStringLiteral("GIF Image"), [] { return std::make_unique<TGIFImage>(); }});
    return list;
  }();
  return formats;
}

// Refuses a picture of `size` pixels, decoded as `format`, beyond what is shown at once.
void CheckShownAtOnce(const QString& path, QSize size, QImage::Format format) {
  const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
  const int64_t pixels = int64_t(size.width()) * size.height();
  if (pixels > MaxPicturePixels)
    throw EInvalidGraphic(
        QStringLiteral("Image too large: the picture \"%1\" of %2 x %3 pixels is more than the "
                       "%4 pixels shown at once")
            .arg(path)
            .arg(size.width())
            .arg(size.height())
            .arg(MaxPicturePixels),
        size, bits);
  if (pixels * bits > MaxPictureBytes * 8)
    throw EInvalidGraphic(
        QStringLiteral("Image too large: the picture \"%1\" of %2 x %3 pixels of %4 bits takes "
                       "more than the %5 bytes shown at once")
            .arg(path)
            .arg(size.width())
            .arg(size.height())
            .arg(bits)
            .arg(MaxPictureBytes),
        size, bits);
}

} // namespace

void TPicture::RegisterFileFormat(const QString& extension, const QString& description,
                                  TGraphicFactory factory) {
  Formats().push_back({extension.toLower(), description, std::move(factory)});
}

std::unique_ptr<TGraphic> TPicture::CreateForFile(const QString& path) {
  const QString extension = QFileInfo(path).suffix().toLower();
  const auto& formats = Formats();
  for (auto it = formats.rbegin(); it != formats.rend(); ++it)
    if (it->extension == extension) return it->factory();
  return nullptr;
}

bool TPicture::SupportsClipboardFormat(const QString& format) { return format == GIFClipboardFormat; }

QString TPicture::FileFilter() {
  QStringList parts;
  for (const Format& format : Formats())
    parts << QStringLiteral("%1 (*.%2)").arg(format.description, format.extension);
  return parts.join(QStringLiteral(";;"));
}

namespace {

QImage ReadPicture(const QString& path) {
  if (auto graphic = TPicture::CreateForFile(path)) {
    graphic->LoadFromFile(path);
    return graphic->ToImage();
  }
  QByteArray bytes = ReadFileContents(path);
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  // The size is checked from the header, before anything is decoded, and again
  // once decoded for a reader whose header does not tell it; in between Qt
  // refuses to allocate more than one picture at the bound.
  QImageReader::setAllocationLimit(int(MaxPictureBytes >> 20));
  if (reader.size().isValid()) CheckShownAtOnce(path, reader.size(), reader.imageFormat());
  QImage image = reader.read();
  if (image.isNull()) throw EInvalidGraphic(reader.errorString());
  CheckShownAtOnce(path, image.size(), image.format());
  return image;
}

} // namespace

QImage LoadPicture(const QString& path) {
  try {
    return ReadPicture(path);
  } catch (const EInvalidGraphic& e) {
    if (!e.TooLargeSize().isEmpty()) throw; // not damaged: the caller says what it holds
    throw EInvalidGraphic(DamagedFile(path, e.Message()));
  } catch (const EStreamError& e) {
    // Opening and reading the file name it already.
    if (e.Message().contains(path)) throw;
    throw EInvalidGraphic(DamagedFile(path, e.Message()));
  } catch (const std::bad_alloc&) {
    // What was read is freed by now.
    throw EInvalidGraphic(
        FileFault(TFileAction::Read, path, FileErrorReason(TFileAction::Read, path, ENOMEM)));
  }
}

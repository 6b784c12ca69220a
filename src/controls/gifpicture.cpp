// Picture registry and file loading. The GIF codec registers itself the first
// time the registry is used, so Qt's own GIF reader never sees a .gif file.
#include "controls/gifpicture.h"

#include "controls/gifimage.h"
#include "platform/files.h"
#include "platform/stream.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <cstdlib>
#include <cxxabi.h>
#include <new>
#include <typeinfo>
#include <vector>

EInvalidGraphic::EInvalidGraphic(const QString& message) : std::runtime_error(message.toStdString()) {}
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

QImage LoadPicture(const QString& path) {
  try {
    if (auto graphic = TPicture::CreateForFile(path)) {
      graphic->LoadFromFile(path);
      return graphic->ToImage();
    }
    QByteArray bytes = ReadFileContents(path);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
      throw EInvalidGraphic(QStringLiteral("Cannot read picture \"%1\": %2").arg(path, reader.errorString()));
    return image;
  } catch (const std::bad_alloc&) {
    // What was read is freed by now.
    throw EInvalidGraphic(QStringLiteral("Cannot read picture \"%1\": out of memory").arg(path));
  }
}

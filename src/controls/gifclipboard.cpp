// A GIF picture on the clipboard: its GIF stream under "GIF Image" beside its
// bitmap rendering, so programs that know no GIF still get the picture.
#include "controls/gifimage.h"
#include "platform/stream.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

namespace {

// Qt's clipboard belongs to the GUI thread, so outside a QGuiApplication, or from another thread,
// this gives nullptr.
QClipboard* SystemClipboard() {
  const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  return QGuiApplication::clipboard();
}

// The clipboard takes ownership of the released data. Success is judged by the clipboard reporting
// the very object that was placed.
bool PutOnSystemClipboard(std::unique_ptr<QMimeData> data) {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) return false;
  const QMimeData* placed = data.get();
  clipboard->setMimeData(data.release());
  return clipboard->mimeData() == placed;
}

TGIFClipboardWriter& ClipboardWriter() {
  // As a function-local static the writer exists from first use, and SetGIFClipboardWriter
  // replaces it for all later saves.
  static TGIFClipboardWriter writer = PutOnSystemClipboard;
  return writer;
}

[[noreturn]] void UnsupportedFormat() {
  throw EInvalidGraphic(QStringLiteral("Unsupported clipboard format"));
}

} // namespace

void SetGIFClipboardWriter(TGIFClipboardWriter writer) {
  // An empty writer restores the system clipboard writer.
  ClipboardWriter() = writer ? std::move(writer) : PutOnSystemClipboard;
}

void TGIFImage::LoadFromClipboardFormat(const QString& format, const QMimeData* data) {
  // Without given data the system clipboard is read. When that is unavailable, data stays null and
  // the format checks below throw.
  if (!data) {
    const QClipboard* clipboard = SystemClipboard();
    data = clipboard ? clipboard->mimeData() : nullptr;
  }
  if (format == GIFClipboardFormat) {
    if (!data || !data->hasFormat(format)) UnsupportedFormat();
    TMemoryStream stream(data->data(format));
    LoadFromStream(stream);
  } else if (format == BitmapClipboardFormat) {
    const QImage bitmap = data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    if (bitmap.isNull()) UnsupportedFormat();
    Assign(bitmap);
  } else {
    UnsupportedFormat();
  }
}

void TGIFImage::SaveToClipboardFormat() {
  // An empty picture puts nothing on the clipboard and raises no error.
  if (GetEmpty()) return;
  auto data = std::make_unique<QMimeData>();
  data->setImageData(GetBitmap());
  TMemoryStream gif;
  SaveToStream(gif);
  data->setData(GIFClipboardFormat, gif.Data());
  // The writer gets both renderings in one object, so the GIF stream and the bitmap land as one
  // clipboard item.
  if (!ClipboardWriter()(std::move(data)))
    throw GIFException(QStringLiteral("Failed to store GIF on clipboard"));
}

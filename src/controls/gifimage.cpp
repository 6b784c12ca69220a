// The GIF picture: reading a stream block by block, the header and trailer,
// palettes, the picture's bitmap and drawing a picture that is not animated.
#include "controls/gifimage.h"

#include "controls/gifextension.h"
#include "controls/gifpainter.h"
#include "controls/gifreduce.h"
#include "platform/canvas.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cctype>
#include <new>

namespace {

// A palette display has 8 bits per pixel or fewer; asked once, at first use.
bool PaletteDisplay() {
  // Computed once and cached; without a QGuiApplication there is no screen, and that counts as not
  // a palette display.
  static const bool palette = [] {
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen && screen->depth() <= 8;
  }();
  return palette;
}

// Reads the next byte that is not 0, false at the end of the stream. Stray zero
// bytes between blocks are padding: they neither end a frame nor make one.
bool NextBlockByte(TStream& stream, uint8_t& b) {
  do {
    if (stream.Read(&b, 1) != 1) return false;
  } while (b == 0);
  return true;
}

// An extension block costs as much as the largest kind; its data is charged as it is read.
constexpr int64_t kExtensionCost =
    int64_t(
        std::max({sizeof(TGIFGraphicControlExtension), sizeof(TGIFTextExtension),
                  sizeof(TGIFCommentExtension), sizeof(TGIFUnknownAppExtension), sizeof(TGIFAppExtNSLoop)})) +
    GIFAllocationCost;

} // namespace

void CheckGIFDimensions(const char* what, int64_t width, int64_t height) {
  const auto message = [&](const QString& limit) {
    return QStringLiteral("Invalid image dimensions: %1 of %2 x %3 pixels %4")
        .arg(QLatin1StringView(what))
        .arg(width)
        .arg(height)
        .arg(limit);
  };
  // Sides are checked before the product, so width * height fits in 64 bits.
  if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF)
    throw GIFException(message(QStringLiteral("has a side beyond 65535")));
  // Shown, it is composed at 32 bits a pixel.
  if (width * height > GIFMaxShownPixels)
    throw GIFException(
        message(QStringLiteral("is more than the %1 pixels shown at once").arg(GIFMaxShownPixels)),
        QSize(int(width), int(height)), 32);
}

// --- Items and lists ------------------------------------------------------------------

void TGIFItem::Warning(int severity, const QString& message) { image_->Warning(severity, message); }

// Commit runs only after SaveToStream returns; an exception skips it.
void TGIFItem::SaveToFile(const QString& path) {
  TFileStream stream(path, TFileStream::Mode::Create);
  SaveToStream(stream);
  stream.Commit();
}

void TGIFItem::LoadFromFile(const QString& path) {
  TFileStream stream(path, TFileStream::Mode::Read);
  LoadFromStream(stream);
}

template <class T> void TGIFList<T>::Warning(int severity, const QString& message) {
  image_->Warning(severity, message);
}
// Explicit instantiation, so the members defined in this file exist for both list types.
template class TGIFList<TGIFExtension>;
template class TGIFList<TGIFSubImage>;

TGIFExtensionList::TGIFExtensionList(TGIFImage* image) : TGIFList<TGIFExtension>(image) {}
TGIFExtensionList::~TGIFExtensionList() { Clear(); }

void TGIFExtensionList::LoadFromStream(TStream& stream, TGIFSubImage* parent) {
  uint8_t b = 0;
  // An empty stream or one with only zero bytes adds no extensions.
  if (!NextBlockByte(stream, b)) return;
  // Reads extension blocks until an image separator or the trailer.
  while (b != ',' && b != ';') {
    if (b != '!') {
      Warning(1, QStringLiteral("Invalid extension introducer"));
      // The unexpected byte is stepped back over below, so the caller sees it.
      break;
    }
    // Each extension is charged before it is created, so a long run of blocks fails on the size
    // limit.
    image_->Charge(kExtensionCost);
    auto extension = CreateGIFExtension(stream, parent);
    // CreateGIFExtension leaves the position after '!'; stepping back lets the extension read '!'
    // and its label itself.
    stream.SetPosition(stream.Position() - 1);
    extension->LoadFromStream(stream);
    Add(std::move(extension));
    if (!NextBlockByte(stream, b)) return;
  }
  // The ',' or ';' is handed back so the frame reads its descriptor or the caller reads the
  // trailer.
  stream.SetPosition(stream.Position() - 1);
}

TGIFImageList::TGIFImageList(TGIFImage* image) : TGIFList<TGIFSubImage>(image) {}
TGIFImageList::~TGIFImageList() { Clear(); }

void TGIFImageList::LoadFromStream(TStream& stream, TGIFImage* parent) {
  uint8_t b = 0;
  if (!NextBlockByte(stream, b)) return;
  while (b != ';') {
    // The frame reads its own extensions and descriptor, so the first byte is handed back.
    stream.SetPosition(stream.Position() - 1);
    if (b != '!' && b != ',') {
      Warning(1, QStringLiteral("Unknown GIF block type"));
      // The position is left at the unknown byte, so the trailer read after this warns "Invalid
      // Image trailer".
      return;
    }
    // Each frame object is charged before it is made; its table and pixels are charged while it
    // loads.
    parent->Charge(int64_t(sizeof(TGIFSubImage)) + GIFAllocationCost);
    auto frame = std::make_unique<TGIFSubImage>(parent);
    frame->LoadFromStream(stream);
    Add(std::move(frame));
    // A size of at least 1 keeps the percentage from dividing by zero.
    const int64_t size = std::max<int64_t>(1, stream.Size());
    parent->Progress(TProgressStage::psRunning, int(stream.Position() * 100 / size), false,
                     QStringLiteral("Loading..."));
    if (!NextBlockByte(stream, b)) return;
  }
  stream.SetPosition(stream.Position() - 1);
}

// --- Header and trailer -----------------------------------------------------------------

TGIFHeader::TGIFHeader(TGIFImage* image) : TGIFItem(image), globalMap_(this) {}

TGIFVersion TGIFHeader::RequiredVersion() const {
  return globalMap_.Sorted() || AspectRatio != 0 ? gv89a : gv87a;
}

void TGIFHeader::Clear() {
  globalMap_.Clear();
  ScreenWidth = ScreenHeight = 0;
  Prepare();
}

void TGIFHeader::Prepare() {
  // The colour resolution field is the largest table depth, less 1, across the global and all
  // local tables.
  int bits = std::max(globalMap_.BitsPerPixel() - 1, 0);
  for (const auto& frame : image_->Images())
    bits = std::max(bits, frame->ColorMap().BitsPerPixel() - 1);
  ScreenFlags = uint8_t(bits << 4);
  if (globalMap_.Count() > 0) {
    // Bit 7 marks a global table, the low three bits give its size and 0x08 marks it as sorted; an
    // 8-bit global table with nothing larger gives 0xF7.
    ScreenFlags |= uint8_t(0x80 | (globalMap_.BitsPerPixel() - 1));
    if (globalMap_.Sorted()) ScreenFlags |= 0x08;
  }
}

void TGIFHeader::LoadFromStream(TStream& stream) {
  const int64_t start = stream.Position();
  char signature[6];
  // Only "GIF" is matched, with any letter case; the version bytes that follow are not checked.
  const auto isGIF = [&signature] {
    return std::toupper(uchar(signature[0])) == 'G' && std::toupper(uchar(signature[1])) == 'I' &&
           std::toupper(uchar(signature[2])) == 'F';
  };
  if (stream.Read(signature, 6) != 6) throw GIFException(QStringLiteral("Premature end of data"));
  if (!isGIF()) {
    // If the first six bytes are not a signature, a second try is made four bytes further in.
    stream.SetPosition(start + 4);
    if (stream.Read(signature, 6) != 6) throw GIFException(QStringLiteral("Premature end of data"));
    if (!isGIF()) throw GIFException(QStringLiteral("Invalid GIF signature"));
  }
  uint8_t descriptor[7];
  if (stream.Read(descriptor, 7) != 7) throw GIFException(QStringLiteral("Premature end of data"));
  ScreenWidth = uint16_t(descriptor[0] | descriptor[1] << 8);
  ScreenHeight = uint16_t(descriptor[2] | descriptor[3] << 8);
  ScreenFlags = descriptor[4];
  BackgroundIndex = descriptor[5];
  AspectRatio = descriptor[6];
  // The screen size is checked before the global table is read.
  CheckGIFDimensions("the logical screen", ScreenWidth, ScreenHeight);
  if (ScreenFlags & 0x80)
    globalMap_.LoadFromStream(stream, 2 << (ScreenFlags & 7));
  else
    globalMap_.Clear();
}

void TGIFTrailer::LoadFromStream(TStream& stream) {
  uint8_t b = 0;
  // A stream that ends without a trailer is accepted without a warning.
  if (stream.Read(&b, 1) == 1 && b != ';') Warning(1, QStringLiteral("Invalid Image trailer"));
}

void TGIFTrailer::SaveToStream(TStream& stream) {
  const uint8_t b = ';';
  stream.Write(&b, 1);
}

// A global table change clears the picture's palette and every frame's bitmap; a local change
// affects only its own frame.
void TGIFGlobalColorMap::Changed() { header_->Image()->PaletteChanged(); }
void TGIFGlobalColorMap::Warning(const QString& message) { header_->Warning(1, message); }
void TGIFLocalColorMap::Changed() { frame_->ColorMapChanged(); }
void TGIFLocalColorMap::Warning(const QString& message) { frame_->Warning(1, message); }

// --- The picture ---------------------------------------------------------------------------

TGIFImage::TGIFImage() : header_(this), frames_(this) {}

TGIFImage::~TGIFImage() {
  // Painters are stopped before the frames go, as they may still be drawing them.
  StopAllPainters();
  painters_.clear();
  frames_.Clear();
}

void TGIFImage::Warning(int severity, const QString& message) {
  // Without a handler, warnings are dropped.
  if (OnCodecWarning) OnCodecWarning(this, severity, message);
}

bool TGIFImage::DoDither() const {
  // Dithering needs dfDither; with dfDitherOnPaletteDisplay as well, it happens only on a display
  // of 8 bits or fewer.
  return (DrawFlags & dfDither) && (!(DrawFlags & dfDitherOnPaletteDisplay) || PaletteDisplay());
}

void TGIFImage::Clear() {
  StopAllPainters();
  bitmap_ = QImage();
  frames_.Clear();
  header_.Clear();
  palette_.reset();
  // The load charge restarts at 0 for each clear, so each load gets the full limit.
  loaded_ = 0;
}

void TGIFImage::Charge(int64_t bytes) {
  loaded_ += bytes;
  // The total keeps growing even after a throw; only Clear resets it.
  if (loaded_ > MaxLoadBytes)
    throw GIFException(
        QStringLiteral("Image too large: its frames and extension blocks take more than %1 bytes")
            .arg(MaxLoadBytes));
}

void TGIFImage::LoadFromStream(TStream& stream) {
  Progress(TProgressStage::psStarting, 0, false, QStringLiteral("Loading..."));
  Clear();
  const int64_t start = stream.Position();
  try {
    header_.LoadFromStream(stream);
    frames_.LoadFromStream(stream, this);
    TGIFTrailer(this).LoadFromStream(stream);
  } catch (...) {
    // On failure the stream is rewound to where the picture started; frames read before the
    // failure stay in the list.
    stream.SetPosition(start);
    Progress(TProgressStage::psEnding, 0, true, QStringLiteral("Loading..."));
    throw;
  }
  Progress(TProgressStage::psEnding, 100, true, QStringLiteral("Loading..."));
}

TGIFVersion TGIFImage::RequiredVersion() const {
  TGIFVersion version = gvUnknown;
  // gvUnknown remains when there are no frames.
  for (const auto& frame : frames_)
    version = std::max(version, frame->RequiredVersion());
  return version;
}

void TGIFImage::PaletteChanged() {
  palette_.reset();
  for (const auto& frame : frames_)
    frame->DropBitmap();
}

QList<QRgb> TGIFImage::GetPalette() {
  // Only an indexed bitmap has a usable colour table; a composed RGB32 bitmap is skipped.
  if (!bitmap_.isNull() && bitmap_.format() == QImage::Format_Indexed8) return bitmap_.colorTable();
  if (palette_) return *palette_;
  if (DoDither()) {
    palette_ = WebPalette();
  } else if (header_.ColorMap().Count() > 0) {
    palette_ = header_.ColorMap().ExportPalette();
  } else {
    if (frames_.Count() == 0) return {};
    // A frame without a table asks the picture again: then there is no table at all.
    if (paletteQuery_) throw GIFException(QStringLiteral("No global or local color table defined"));
    paletteQuery_ = true;
    try {
      const QList<QRgb> palette = frames_[0]->GetPalette();
      paletteQuery_ = false;
      return palette;
    } catch (...) {
      paletteQuery_ = false;
      throw;
    }
  }
  return *palette_;
}

void TGIFImage::SetPalette(const QList<QRgb>& palette) {
  palette_ = palette;
  if (bitmap_.isNull() || bitmap_.colorTable() != palette) {
    StopDraw();
    bitmap_ = QImage();
    Changed();
  }
}

void TGIFImage::SetWidth(int width) {
  // Every frame must fit inside the new width before anything changes.
  for (const auto& frame : frames_)
    if (frame->Left() + frame->Width() > width)
      throw GIFException(QStringLiteral("Image width too small for contained frames"));
  CheckGIFDimensions("the logical screen", width, header_.ScreenHeight);
  // Setting the same width again keeps the cached bitmap and sends no change.
  if (width == header_.ScreenWidth) return;
  header_.ScreenWidth = uint16_t(width);
  StopDraw();
  bitmap_ = QImage();
  Changed();
}

void TGIFImage::SetHeight(int height) {
  for (const auto& frame : frames_)
    if (frame->Top() + frame->Height() > height)
      throw GIFException(QStringLiteral("Image height too small for contained frames"));
  CheckGIFDimensions("the logical screen", header_.ScreenWidth, height);
  if (height == header_.ScreenHeight) return;
  header_.ScreenHeight = uint16_t(height);
  StopDraw();
  bitmap_ = QImage();
  Changed();
}

TGIFSubImage* TGIFImage::FirstShownFrame() const {
  for (const auto& frame : frames_)
    if (!frame->Empty()) return frame.get();
  // When every frame is empty, the first frame is used; callers check that there is at least one
  // frame.
  return frames_[0];
}

const QImage& TGIFImage::GetBitmap() {
  if (!bitmap_.isNull() || frames_.Count() == 0) return bitmap_;
  TGIFSubImage* first = FirstShownFrame();
  // A first frame at the origin with a bitmap the size of the screen is used as the picture's
  // bitmap directly.
  if (first->Left() == 0 && first->Top() == 0 &&
      first->GetBitmap().size() == QSize(GetWidth(), GetHeight())) {
    bitmap_ = first->GetBitmap();
  } else {
    QImage bitmap(GetWidth(), GetHeight(), QImage::Format_Indexed8);
    // If the bitmap cannot be allocated, the cached bitmap stays null.
    if (bitmap.isNull()) return bitmap_;
    bitmap.setColorTable([this] {
      QList<QRgb> colors = GetPalette();
      colors.resize(256, qRgb(0, 0, 0));
      return colors;
    }());
    // The background is palette entry 0; QPainter cannot paint on an indexed image, so it is
    // converted to RGB32 first.
    bitmap.fill(0);
    QImage rgb = bitmap.convertToFormat(QImage::Format_RGB32);
    {
      QPainter painter(&rgb);
      first->Draw(painter, rgb.rect(), false, false);
    }
    bitmap_ = rgb;
  }
  return bitmap_;
}

void TGIFImage::Draw(TCanvas& canvas, const TRect& rect) {
  // Logical coordinates become device coordinates, since DrawOn works in the painter's device
  // space.
  const QPoint a = canvas.LPtoDP({rect.Left, rect.Top});
  const QPoint b = canvas.LPtoDP({rect.Right, rect.Bottom});
  DrawOn(canvas.Painter(), QRect(a, QSize(b.x() - a.x(), b.y() - a.y())));
}

void TGIFImage::DrawOn(QPainter& painter, const QRect& rect) {
  // drawing_ blocks re-entry while a draw is in progress.
  if (drawing_ || frames_.Count() == 0) return;
  drawing_ = true;
  try {
    // A single frame, or animation turned off, draws just the first shown frame; otherwise the
    // cached composed bitmap is used unless dfPaintDirect is set.
    if (frames_.Count() == 1 || !(DrawFlags & dfAnimate))
      FirstShownFrame()->Draw(painter, rect, DrawFlags & dfTransparent, DrawFlags & dfTile);
    else if (!bitmap_.isNull() && !(DrawFlags & dfPaintDirect))
      DrawBitmap(painter, rect, bitmap_);
    else
      DrawAnimated(painter, rect);
  } catch (...) {
    // A picture that cannot be shown draws nothing; painting goes on.
  }
  drawing_ = false;
}

void TGIFImage::DrawBitmap(QPainter& painter, const QRect& rect, const QImage& bitmap) {
  if (!(DrawFlags & dfTile)) {
    painter.drawImage(rect, bitmap);
    return;
  }
  // Tiles repeat at the logical screen size, at least 1 pixel each way.
  const int stepX = std::max(1, GetWidth()), stepY = std::max(1, GetHeight());
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  for (int64_t y = rect.top(); y <= rect.bottom(); y += stepY)
    for (int64_t x = rect.left(); x <= rect.right(); x += stepX)
      painter.drawImage(QRect(int(x), int(y), stepX, stepY), bitmap);
  painter.restore();
}

void TGIFImage::AssignTo(QImage& target) { target = GetBitmap(); }

QImage TGIFImage::ToImage() {
  QImage image(GetWidth(), GetHeight(), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    // A picture of size zero returns a null image; a failed allocation of a real size throws.
    if (GetWidth() > 0 && GetHeight() > 0) throw std::bad_alloc();
    return image;
  }
  image.fill(Qt::transparent);
  if (frames_.Count() == 0) return image;
  QPainter painter(&image);
  try {
    // The frame is drawn with transparency onto a fully transparent background, so transparent
    // pixels stay clear.
    FirstShownFrame()->Draw(painter, image.rect(), true, false);
  } catch (const EInvalidGraphic&) {
    // the frame cannot be rendered: the picture stays transparent
  }
  return image;
}

int TGIFImage::Add(std::unique_ptr<TGIFSubImage> frame) {
  frames_.Add(std::move(frame));
  StopDraw();
  bitmap_ = QImage();
  Changed();
  // The new frame is always last, so its index is Count() - 1.
  return frames_.Count() - 1;
}

int TGIFImage::Add(const QImage& image) {
  auto frame = std::make_unique<TGIFSubImage>(this);
  frame->Assign(image);
  return Add(std::move(frame));
}

void TGIFImage::Assign(const QImage& image) {
  Clear();
  Add(image);
}

void TGIFImage::Assign(const TGIFImage& source) {
  if (&source == this) return;
  Clear();
  // The source's handlers get the copy's progress and warnings, and the target's own handlers are
  // put back once copying ends.
  const TProgressEvent progress = OnProgress;
  const TWarningEvent warning = OnCodecWarning;
  OnProgress = source.OnProgress;
  OnCodecWarning = source.OnCodecWarning;
  Progress(TProgressStage::psStarting, 0, false, QStringLiteral("Copying..."));
  header_.ScreenWidth = source.header_.ScreenWidth;
  header_.ScreenHeight = source.header_.ScreenHeight;
  // The header fields are copied as stored, and the screen flags are not worked out again with
  // Prepare.
  header_.ScreenFlags = source.header_.ScreenFlags;
  header_.BackgroundIndex = source.header_.BackgroundIndex;
  header_.AspectRatio = source.header_.AspectRatio;
  header_.ColorMap().Assign(source.header_.ColorMap());
  PainterPriority = source.PainterPriority;
  BackdropColor = source.BackdropColor;
  DrawFlags = source.DrawFlags;
  ReductionKind = source.ReductionKind;
  DitherKind = source.DitherKind;
  for (int i = 0; i < source.frames_.Count(); ++i) {
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(*source.frames_[i]);
    frames_.Add(std::move(frame));
    Progress(TProgressStage::psRunning, (i + 1) * 100 / source.frames_.Count(), false,
             QStringLiteral("Copying..."));
  }
  Progress(TProgressStage::psEnding, 100, false, QStringLiteral("Copying..."));
  OnProgress = progress;
  OnCodecWarning = warning;
}

// A frame of a GIF picture: reading its descriptor, table and pixels, turning
// it into a bitmap with its mask, and drawing it stretched or tiled.
#include "controls/gifextension.h"
#include "controls/gifreduce.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// a * b / c rounded to the nearest integer, for non-negative a, c > 0.
int MulDiv(int64_t a, int64_t b, int64_t c) {
  const int64_t p = a * b;
  return int(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

QList<QRgb> Padded(QList<QRgb> colors) {
  colors.resize(256, qRgb(0, 0, 0));
  return colors;
}

} // namespace

// The local table gets this frame as its owner, so its Changed and Warning hooks reach this frame;
// the extension list gets the picture, so its warnings go to the picture.
TGIFSubImage::TGIFSubImage(TGIFImage* image) : TGIFItem(image), localMap_(this), extensions_(image) {}

TGIFSubImage::~TGIFSubImage() { extensions_.Clear(); }

TGIFVersion TGIFSubImage::RequiredVersion() const {
  // A sorted local table or any extension at all is enough to need 89a.
  return localMap_.Sorted() || extensions_.Count() > 0 ? gv89a : gv87a;
}

void TGIFSubImage::Clear() {
  extensions_.Clear();
  left_ = top_ = width_ = height_ = 0;
  flags_ = 0;
  localMap_.Clear();
  pixels_.clear();
  decoded_.clear();
  DropBitmap();
  maskDirty_ = true;
}

// Prefers a local table with entries, then a global one with entries; when both are empty it
// returns the empty local table, so callers must still check Count().
TGIFColorMap& TGIFSubImage::ActiveColorMap() {
  if (localMap_.Count() > 0) return localMap_;
  if (image_->Header().ColorMap().Count() > 0) return image_->Header().ColorMap();
  return localMap_;
}

void TGIFSubImage::LoadFromStream(TStream& stream) {
  // Clear resets bounds, flags, table, pixels and extensions first, so nothing from an earlier
  // load can survive a short read.
  Clear();
  extensions_.LoadFromStream(stream, this);
  uint8_t peek = 0;
  // Hitting the end of the stream right after the extensions leaves the frame empty without an
  // error.
  if (stream.Read(&peek, 1) != 1) return;
  stream.SetPosition(stream.Position() - 1);
  if (peek == ';') return; // extensions before the trailer: an empty frame

  // Byte 0 is the ',' separator; bytes 1 to 8 are little-endian 16-bit left, top, width and
  // height, and byte 9 holds the flags.
  uint8_t descriptor[10];
  if (stream.Read(descriptor, 10) != 10) throw GIFException(QStringLiteral("Premature end of data"));
  left_ = uint16_t(descriptor[1] | descriptor[2] << 8);
  top_ = uint16_t(descriptor[3] | descriptor[4] << 8);
  width_ = uint16_t(descriptor[5] | descriptor[6] << 8);
  height_ = uint16_t(descriptor[7] | descriptor[8] << 8);
  flags_ = descriptor[9];
  // A zero side is replaced by the logical screen size, so a 0 x 0 descriptor on a 320 x 200
  // screen becomes a 320 x 200 frame.
  if (width_ == 0 || height_ == 0) {
    width_ = image_->Header().ScreenWidth;
    height_ = image_->Header().ScreenHeight;
    Warning(1, QStringLiteral("Image exceeds Logical Screen size"));
  }
  CheckGIFDimensions("a frame", width_, height_);
  if (flags_ & 0x80) {
    // The low three flag bits give the table size: 0 gives 2 colours and 7 gives 256.
    const int colors = 2 << (flags_ & 7);
    // The table is charged before it is read, so an oversized load fails before the table takes
    // any memory.
    image_->Charge(int64_t(colors * sizeof(TGIFColor)) + GIFAllocationCost);
    localMap_.LoadFromStream(stream, colors);
  }

  // The pixels, a byte each in a buffer of their own, are charged once decoded:
  // one pixel past the room left tells that the file takes more than the limit.
  const int64_t room = std::max<int64_t>(image_->LoadRoom() - GIFAllocationCost, 0);
  // Example: with 100 bytes of room, a 200 x 200 frame may decode at most 101 pixels; if all 101
  // are placed, the charge below goes past the limit and throws.
  placed_ = DecodeGIFPixels(stream, decoded_, std::min(int64_t(width_) * height_, room + 1),
                            [this](const QString& message) { Warning(1, message); });
  // At least 1 byte is charged even when nothing decoded, matching the 1-byte buffer kept below.
  image_->Charge(std::max<int64_t>(placed_, 1) + GIFAllocationCost);
  // Missing pixels keep the fill: the transparent index, else 0.
  const auto* control = controlExtension_;
  // The fill is taken from the first control extension only while the frame is marked transparent.
  fill_ = transparent_ && control ? control->TransparentIndex() : 0;
  // The interlace state is captured at decode time, so a later SetInterlaced does not change how
  // the buffered pixels are placed.
  decodedInterlaced_ = Interlaced();
  // Gives back what the growing buffer took beyond the data; one byte at least
  // marks the pixels as present.
  decoded_.Resize(size_t(std::max<int64_t>(placed_, 1)));
}

void TGIFPixels::Free::operator()(uint8_t* p) const { std::free(p); }

void TGIFPixels::Resize(size_t size) {
  // If realloc fails, the old block is still valid and still owned by data_, so throwing leaves
  // the buffer as it was.
  auto* grown = static_cast<uint8_t*>(std::realloc(data_.get(), size));
  if (!grown) throw std::bad_alloc();
  (void)data_.release();
  data_.reset(grown);
  size_ = size;
}

void TGIFPixels::Allocate(size_t size) {
  // Clearing first means a failed calloc leaves an empty buffer, not a stale one; a size of 0 also
  // ends empty.
  clear();
  if (size == 0) return;
  // calloc zero-fills, so new pixels read as index 0.
  data_.reset(static_cast<uint8_t*>(std::calloc(size, 1)));
  if (!data_) throw std::bad_alloc();
  size_ = size;
}

TGIFPixels& TGIFPixels::operator=(const TGIFPixels& other) {
  if (&other == this) return *this;
  // A deep copy: the target gets its own zeroed block of the same size, then the bytes are copied
  // over.
  Allocate(other.size_);
  if (size_) std::memcpy(data_.get(), other.data_.get(), size_);
  return *this;
}

void TGIFSubImage::AllocatePixels() {
  // The new buffer is width x height bytes of index 0; any decoded stream data and derived bitmaps
  // are discarded.
  pixels_.Allocate(size_t(width_) * height_);
  decoded_.clear();
  DropBitmap();
  maskDirty_ = true;
}

// Turns the decoded stream buffer into the full row-ordered pixel array the first time pixels are
// needed; it is const because callers that only read also need it.
void TGIFSubImage::Materialize() const {
  if (decoded_.empty()) return;
  const int64_t total = int64_t(width_) * height_;
  // Fast path: when the data is not interlaced and covers every pixel exactly, it already is the
  // row-ordered array and is moved without copying.
  if (!decodedInterlaced_ && placed_ == total && int64_t(decoded_.size()) == total) {
    pixels_ = std::move(decoded_);
  } else {
    // Otherwise rows are placed from stream order, de-interlacing if needed, and missing pixels
    // get fill_.
    pixels_.Allocate(size_t(total));
    PlaceGIFPixels(decoded_.data(), placed_, pixels_.data(), width_, height_, height_, decodedInterlaced_,
                   fill_);
  }
  // With decoded_ empty, later calls return at once and pixels_ is the only copy.
  decoded_.clear();
}

uint8_t* TGIFSubImage::Data() {
  Materialize();
  return pixels_.data();
}

const uint8_t* TGIFSubImage::Data() const {
  Materialize();
  return pixels_.data();
}

void TGIFSubImage::SetBounds(int left, int top, int width, int height) {
  // Dimensions are checked before anything changes, so an invalid call leaves the frame untouched.
  CheckGIFDimensions("a frame", width, height);
  if (left < 0 || left > 0xFFFF || top < 0 || top > 0xFFFF)
    throw GIFException(
        QStringLiteral("Invalid image dimensions: a frame at %1, %2 lies beyond 65535").arg(left).arg(top));
  left_ = uint16_t(left);
  top_ = uint16_t(top);
  // Pixels are reallocated, and so reset to index 0, only when the size changes; a pure move keeps
  // them.
  if (width != width_ || height != height_) {
    width_ = uint16_t(width);
    height_ = uint16_t(height);
    AllocatePixels();
  }
  TGIFHeader& header = image_->Header();
  bool warned = false;
  // The screen grows to contain the frame. Example: a 100-wide screen with a frame at left 80 and
  // width 40 becomes 120 wide, with warnings; a screen of width 0 grows silently.
  if (header.ScreenWidth < left + width) {
    if (header.ScreenWidth > 0) {
      Warning(1, QStringLiteral("Image width too small for contained frames"));
      warned = true;
    }
    image_->SetWidth(std::min(left + width, 0xFFFF));
  }
  if (header.ScreenHeight < top + height) {
    if (header.ScreenHeight > 0) {
      Warning(1, QStringLiteral("Image height too small for contained frames"));
      warned = true;
    }
    image_->SetHeight(std::min(top + height, 0xFFFF));
  }
  if (warned) Warning(1, QStringLiteral("Image exceeds Logical Screen size"));
}

void TGIFSubImage::SetInterlaced(bool value) { flags_ = uint8_t(value ? flags_ | 0x40 : flags_ & ~0x40); }

uint8_t* TGIFSubImage::ScanLine(int y) {
  Materialize();
  // A frame with a size but no buffer yet gets a zeroed one here; only a frame of size zero throws
  // "Image is empty".
  if (pixels_.empty()) {
    if (width_ > 0 && height_ > 0) AllocatePixels();
    if (pixels_.empty()) throw GIFException(QStringLiteral("Image is empty"));
  }
  if (y < 0 || y >= height_) throw GIFException(QStringLiteral("Invalid pixel coordinates"));
  // Rows are width_ bytes each with no padding, so row y starts at y * width_.
  return Data() + size_t(y) * width_;
}

uint8_t TGIFSubImage::Pixel(int x, int y) {
  if (x < 0 || x >= width_) throw GIFException(QStringLiteral("Invalid pixel coordinates"));
  return ScanLine(y)[x];
}

void TGIFSubImage::SetPixel(int x, int y, uint8_t value) {
  if (x < 0 || x >= width_) throw GIFException(QStringLiteral("Invalid pixel coordinates"));
  ScanLine(y)[x] = value;
  // Any pixel write drops the cached bitmap, mask and masked copy.
  PixelsChanged();
}

void TGIFSubImage::PixelsChanged() { ReleaseBitmap(); }

void TGIFSubImage::ReleaseBitmap() {
  DropBitmap();
  maskDirty_ = true;
}

void TGIFSubImage::DropBitmap() {
  bitmap_ = QImage();
  mask_ = QImage();
  masked_ = QImage();
}

void TGIFSubImage::ColorMapChanged() {
  palette_.reset();
  DropBitmap();
}

void TGIFSubImage::ControlExtensionChanged(TGIFGraphicControlExtension* extension, bool transparent) {
  // The first extension to report becomes the frame's control extension; later ones can set
  // transparency but cannot replace it.
  if (!controlExtension_) controlExtension_ = extension;
  // Any extension can turn transparency on, but only the current control extension can turn it
  // off, and only when it is no longer transparent itself.
  if (transparent)
    transparent_ = true;
  else if (extension == controlExtension_ && !extension->Transparent())
    transparent_ = false;
  PixelsChanged();
}

void TGIFSubImage::ControlExtensionGone(TGIFGraphicControlExtension* extension) {
  // Removing a transparent extension clears transparency for the whole frame, even if another
  // extension is still transparent.
  if (extension->Transparent()) {
    transparent_ = false;
    PixelsChanged();
  }
  if (controlExtension_ == extension) controlExtension_ = nullptr;
}

// --- Palette and bitmap -----------------------------------------------------------

QList<QRgb> TGIFSubImage::GetPalette() {
  // Sources in order: the built bitmap's table, the cached palette, the web palette when
  // dithering, the local table; with none of these it uses the picture's palette, which is not
  // cached here.
  if (!bitmap_.isNull()) return bitmap_.colorTable();
  if (palette_) return *palette_;
  if (image_->DoDither())
    palette_ = WebPalette();
  else if (localMap_.Count() > 0)
    palette_ = localMap_.ExportPalette();
  else
    return image_->GetPalette();
  return *palette_;
}

void TGIFSubImage::SetPalette(const QList<QRgb>& palette) {
  palette_ = palette;
  // The bitmap is rebuilt only if the new palette differs from the one it already uses.
  if (bitmap_.isNull() || bitmap_.colorTable() != palette) {
    DropBitmap();
    maskDirty_ = true;
    image_->ImageChanged();
  }
}

const QImage& TGIFSubImage::GetBitmap() {
  if (bitmap_.isNull() && width_ > 0 && height_ > 0) BuildBitmap();
  return bitmap_;
}

const QImage& TGIFSubImage::GetMask() {
  // The mask is made as a side effect of building the bitmap, so a dirty mask triggers a build.
  if (maskDirty_) GetBitmap();
  return mask_;
}

int TGIFSubImage::RowsWithData() const {
  // With no decoded stream data, every row is present.
  if (decoded_.empty() || width_ == 0) return height_;
  // Rows reached in stream order, rounded up: 250 pixels in a frame 100 wide fill 3 rows.
  const int64_t streamRows = std::min<int64_t>((placed_ + width_ - 1) / width_, height_);
  if (!decodedInterlaced_) return int(streamRows);
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  int rows = 0;
  int64_t row = 0; // in stream order
  // The passes start at rows 0, 4, 2 and 1 and step by 8, 8, 4 and 2. Example: height 10 with 2
  // stream rows covers rows 0 and 8 in pass 0, so 9 rows are needed.
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height_ && row < streamRows; y += kStep[pass], ++row)
      rows = std::max(rows, y + 1);
  return rows;
}

const uint8_t* TGIFSubImage::LeadingRows(int rows, TGIFPixels& scratch) const {
  // Once materialized, the full array is used directly.
  if (decoded_.empty()) return pixels_.data();
  // Row-ordered data that covers the first rows is used in place; otherwise the rows are placed
  // into scratch, which must outlive the returned pointer.
  if (!decodedInterlaced_ && placed_ >= int64_t(width_) * rows) return decoded_.data();
  scratch.Allocate(size_t(width_) * rows);
  PlaceGIFPixels(decoded_.data(), placed_, scratch.data(), width_, height_, rows, decodedInterlaced_, fill_);
  return scratch.data();
}

std::optional<QColor> TGIFSubImage::FillBelowBitmap(bool transparent) {
  const int rows = GetBitmap().height();
  // No fill is needed when the bitmap covers every row or the frame has no pixels.
  if (rows >= height_ || Empty()) return std::nullopt;
  // When drawing with transparency, a fill equal to the transparent index stays unpainted.
  if (transparent && transparent_ && controlExtension_ && fill_ == controlExtension_->TransparentIndex())
    return std::nullopt;
  const TGIFColorMap& map = ActiveColorMap();
  // A fill index outside the table gives a default TGIFColor instead of reading past the table.
  const TGIFColor c = fill_ < map.Count() ? map.Entry(fill_) : TGIFColor{};
  return QColor(c.Red, c.Green, c.Blue);
}

void TGIFSubImage::BuildBitmap() {
  // Only the rows that hold decoded pixels: a frame whose data ends early
  // costs no more than its data, however large it declares itself.
  const int rows = Empty() ? height_ : RowsWithData();
  // Zero rows means nothing was decoded and no bitmap is made; GetBitmap then keeps returning a
  // null image.
  if (rows == 0) return;
  image_->Progress(TProgressStage::psStarting, 0, false, QStringLiteral("Rendering..."));
  try {
    const bool dither = image_->DoDither();
    TGIFPixels scratch;
    const uint8_t* pixels = Empty() ? nullptr : LeadingRows(rows, scratch);
    QImage bitmap(width_, rows, QImage::Format_Indexed8);
    if (bitmap.isNull()) throw std::bad_alloc();
    // The table is padded to 256 entries, so any byte value in the indexed image has a colour.
    bitmap.setColorTable(Padded(dither ? WebPalette() : GetPalette()));
    // The mask is built only when it is missing and marked dirty, the frame is transparent, and
    // there are pixels.
    const bool makeMask = transparent_ && maskDirty_ && mask_.isNull() && controlExtension_ && !Empty();
    // -1 never equals a pixel byte, so without a control extension nothing counts as transparent.
    const int transparentIndex = controlExtension_ ? controlExtension_->TransparentIndex() : -1;
    QImage mask;
    bool masked = false;
    if (makeMask) {
      mask = QImage(width_, rows, QImage::Format_Mono);
      if (mask.isNull()) throw std::bad_alloc();
      mask.fill(0);
    }
    if (Empty()) {
      bitmap.fill(0);
    } else if (!dither) {
      for (int y = 0; y < rows; ++y) {
        std::memcpy(bitmap.scanLine(y), pixels + size_t(y) * width_, width_);
        if (y % 32 == 31)
          image_->Progress(TProgressStage::psRunning, y * 100 / rows, false, QStringLiteral("Rendering..."));
      }
    } else {
      TNetscapeColorLookup lookup;
      auto ditherer = CreateDitherer(dkFloydSteinberg, lookup, width_);
      const TGIFColorMap& map = ActiveColorMap();
      int fill = 0;
      // Transparent pixels are pre-set to the web colour nearest the transparent entry and then
      // skipped, so the mask hides them.
      if (makeMask && transparentIndex < map.Count()) {
        const TGIFColor& c = map.Entry(transparentIndex);
        fill = lookup.Lookup(c.Red, c.Green, c.Blue);
      }
      for (int y = 0; y < rows; ++y) {
        const uint8_t* row = pixels + size_t(y) * width_;
        uint8_t* out = bitmap.scanLine(y);
        if (makeMask) std::memset(out, fill, width_);
        ditherer->NextLine();
        for (int n = 0; n < width_; ++n) {
          // The ditherer sets the column order; Skip still advances it over a transparent pixel,
          // so the visit order and column count stay the same.
          const int x = ditherer->Column();
          if (makeMask && row[x] == transparentIndex) {
            ditherer->Skip();
            continue;
          }
          const TGIFColor c = row[x] < map.Count() ? map.Entry(row[x]) : TGIFColor{};
          out[x] = uint8_t(ditherer->Dither(c.Red, c.Green, c.Blue));
        }
      }
    }
    if (makeMask) {
      for (int y = 0; y < rows; ++y) {
        const uint8_t* row = pixels + size_t(y) * width_;
        uint8_t* bits = mask.scanLine(y);
        for (int x = 0; x < width_; ++x)
          if (row[x] == transparentIndex) {
            // Bits are MSB first and a set bit marks a transparent pixel; x = 10 sets 0x20 in byte
            // 1.
            bits[x >> 3] |= uint8_t(0x80 >> (x & 7));
            masked = true;
          }
      }
      // The mask is kept only if at least one pixel is transparent, so a null mask means there is
      // nothing to hide.
      if (masked) mask_ = mask;
      maskDirty_ = false;
    }
    bitmap_ = bitmap;
  } catch (...) {
    // Progress is ended even on failure so a listener's starting call is always matched.
    image_->Progress(TProgressStage::psEnding, 0, false, QStringLiteral("Rendering..."));
    throw;
  }
  image_->Progress(TProgressStage::psEnding, 100, false, QStringLiteral("Rendering..."));
}

const QImage& TGIFSubImage::MaskedBitmap() {
  if (masked_.isNull()) {
    const QImage& mask = GetMask();
    // A premultiplied ARGB copy of the bitmap, cached until DropBitmap; masked pixels become 0,
    // which is fully transparent.
    masked_ = GetBitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (masked_.isNull()) throw std::bad_alloc();
    for (int y = 0; y < masked_.height() && !mask.isNull(); ++y) {
      const uint8_t* bits = mask.constScanLine(y);
      auto* out = reinterpret_cast<QRgb*>(masked_.scanLine(y));
      for (int x = 0; x < width_; ++x)
        if (bits[x >> 3] & (0x80 >> (x & 7))) out[x] = 0;
    }
  }
  return masked_;
}

// --- Drawing ------------------------------------------------------------------------

QRect TGIFSubImage::ScaledRect(const QRect& rect) const {
  // Maps the frame's place on the logical screen into rect. Example: a 200-wide screen, rect 100
  // wide and a frame at left 50 with width 50 give a left of rect.left()+25 and a width of 25.
  const int sw = image_->Header().ScreenWidth, sh = image_->Header().ScreenHeight;
  const int w = rect.width(), h = rect.height();
  // A screen of size 0 scales nothing.
  const int left = rect.left() + (sw > 0 ? MulDiv(left_, w, sw) : left_);
  const int top = rect.top() + (sh > 0 ? MulDiv(top_, h, sh) : top_);
  const int right = rect.left() + (sw > 0 ? MulDiv(left_ + width_, w, sw) : left_ + width_);
  const int bottom = rect.top() + (sh > 0 ? MulDiv(top_ + height_, h, sh) : top_ + height_);
  return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

QSize TGIFSubImage::TileStep() const {
  const int sw = image_->Header().ScreenWidth, sh = image_->Header().ScreenHeight;
  // Tiles repeat at the screen size; a zero-sized screen uses the frame's right or bottom edge, at
  // least 1, so the loops always advance.
  return QSize(sw > 0 ? sw : std::max(1, left_ + width_), sh > 0 ? sh : std::max(1, top_ + height_));
}

void TGIFSubImage::Draw(QPainter& painter, const QRect& rect, bool transparent, bool tile) {
  // When tiling, the full rect is passed unscaled and the frame's offset is applied inside each
  // tile.
  StretchDraw(painter, tile ? rect : ScaledRect(rect), transparent, tile);
}

void TGIFSubImage::StretchDraw(QPainter& painter, const QRect& rect, bool transparent, bool tile) {
  if (width_ == 0 || height_ == 0) return;
  const bool masked = transparent && transparent_ && !GetMask().isNull();
  const QImage& image = masked ? MaskedBitmap() : GetBitmap();
  const std::optional<QColor> fill = FillBelowBitmap(transparent);
  if (image.isNull() && !fill) return;
  // The bitmap holds the upper rows; the rows below hold only the fill.
  const auto paint = [&](const QRect& target) {
    // A full-height bitmap is drawn as one image with no fill strip.
    if (image.height() == height_) {
      painter.drawImage(target, image);
      return;
    }
    // The split is scaled from bitmap rows to target height: 30 of 60 rows in a target 100 high
    // splits 50 below the top.
    const double split = target.top() + double(target.height()) * image.height() / height_;
    if (!image.isNull())
      painter.drawImage(QRectF(target.left(), target.top(), target.width(), split - target.top()), image);
    if (fill)
      painter.fillRect(QRectF(target.left(), split, target.width(), target.top() + target.height() - split),
                       *fill);
  };
  painter.save();
  if (tile) {
    const QSize step = TileStep();
    painter.setClipRect(rect, Qt::IntersectClip);
    // 64-bit coordinates keep the adding of step from overflowing near the int limit.
    for (int64_t y = rect.top() + top_; y <= rect.bottom(); y += step.height())
      for (int64_t x = rect.left() + left_; x <= rect.right(); x += step.width())
        paint(QRect(int(x), int(y), width_, height_));
  } else {
    paint(rect);
  }
  painter.restore();
}

// --- Copying ------------------------------------------------------------------------

void TGIFSubImage::Assign(const TGIFSubImage& source) {
  if (&source == this) return;
  Clear();
  left_ = source.left_;
  top_ = source.top_;
  width_ = source.width_;
  height_ = source.height_;
  flags_ = source.flags_;
  localMap_.Assign(source.localMap_);
  // The source is materialized first so the copy gets complete row-ordered pixels rather than its
  // stream buffer.
  source.Materialize();
  pixels_ = source.pixels_;
  for (const auto& extension : source.extensions_)
    extensions_.Add(extension->Clone(this));
  PixelsChanged();
}

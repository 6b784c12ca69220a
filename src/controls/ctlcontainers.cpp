// Change links, image strips, image lists and the glyph cache.
#include "controls/ctlcontainers.h"

#include "controls/ctldraw.h"

#include <QPainter>
#include <algorithm>

namespace {

// Entry offsets are stored as uint16_t, so Add refuses any strip wider than this with "Zu viele
// Bilder".
constexpr int kMaxStripWidth = 32768;

// A one-bit image with index 0 black and index 1 white, filled with 0, so every pixel starts out
// opaque; masks mark transparent pixels with 1.
QImage MonoMask(int w, int h) {
  QImage mask(w, h, QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(0);
  return mask;
}

void Paste(QImage& target, int x, const QImage& source) {
  QPainter painter(&target);
  // Source mode replaces the target pixels outright instead of blending them with what was there.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(x, 0, source);
}

// Sets a mask bit to 1 only where the source pixel's RGB is pure white, ignoring alpha; the target
// must reach x + source width.
void PasteMask(QImage& target, int x, const QImage& source) {
  for (int y = 0; y < source.height(); ++y)
    for (int sx = 0; sx < source.width(); ++sx)
      target.setPixel(x + sx, y, (source.pixel(sx, y) & RGB_MASK) == 0xFFFFFF ? 1 : 0);
}

} // namespace

// ---- Change links

TCtlChangeLink::~TCtlChangeLink() {
  // Without this the container would keep a pointer to a destroyed link and call it in Change.
  if (container_) container_->UnRegisterChanges(*this);
}

TCtlBaseContainer::~TCtlBaseContainer() {
  // Clearing the back pointers stops the links' destructors from calling into this destroyed
  // container.
  for (TCtlChangeLink* link : links_)
    link->container_ = nullptr;
}

void TCtlBaseContainer::RegisterChanges(TCtlChangeLink& link) {
  // Registering twice with the same container is a no-op, so a link is never told twice.
  if (link.container_ == this) return;
  if (link.container_) link.container_->UnRegisterChanges(link);
  link.container_ = this;
  links_.push_back(&link);
}

void TCtlBaseContainer::UnRegisterChanges(TCtlChangeLink& link) {
  links_.erase(std::remove(links_.begin(), links_.end(), &link), links_.end());
  // Only the container the link names resets it, so a stray call from another container leaves the
  // link registered.
  if (link.container_ == this) link.container_ = nullptr;
}

void TCtlBaseContainer::Change() {
  const std::vector<TCtlChangeLink*> links = links_; // a link may leave while told
  // Each link is checked against the live list before it is called, so one removed by an earlier
  // handler is skipped; links added during the loop are not told.
  for (TCtlChangeLink* link : links)
    if (std::find(links_.begin(), links_.end(), link) != links_.end() && link->OnChange) link->OnChange(this);
}

// ---- Image strips

TCtlImageListItem::TCtlImageListItem(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void TCtlImageListItem::SetWidth(int value) {
  if (value < 1 || value == width_) return;
  width_ = value;
  Clear();
}

void TCtlImageListItem::SetHeight(int value) {
  if (value < 1 || value == height_) return;
  height_ = value;
  Clear();
}

void TCtlImageListItem::Clear() {
  strip_ = QImage();
  mask_ = QImage();
  entries_.clear();
}

void TCtlImageListItem::SetMasked(bool value) {
  if (value == masked_) return;
  masked_ = value;
  if (masked_) {
    // The new mask covers every entry and starts opaque; with a transparent colour it is derived
    // from the whole strip at once.
    mask_ = MonoMask(int(entries_.size()) * width_, height_);
    if (transparentColor_ != clNone && !strip_.isNull())
      PasteMask(mask_, 0, CtlMakeMask(strip_, transparentColor_));
  } else {
    mask_ = QImage();
  }
  // Every entry follows the strip's setting, so Draw's per-entry flag matches.
  for (Entry& entry : entries_)
    entry.masked = masked_;
}

void TCtlImageListItem::Store(int x, const QImage& image, const QImage* mask) {
  Paste(strip_, x, image.convertToFormat(QImage::Format_RGB32));
  if (!masked_) return;
  // The mask comes from the given mask first, then from the transparent colour, else it is fully
  // opaque.
  if (mask)
    PasteMask(mask_, x, *mask);
  else if (transparentColor_ != clNone)
    PasteMask(mask_, x, CtlMakeMask(image, transparentColor_));
  else
    PasteMask(mask_, x, MonoMask(image.width(), image.height()));
}

int TCtlImageListItem::Add(const QImage& bitmap, const QImage* mask) {
  if (bitmap.isNull() || bitmap.height() != height_ || bitmap.width() % width_ != 0)
    throw EInvalidGraphicOperation("Ungültige Bildgröße");
  if (mask && mask->size() != bitmap.size()) throw EInvalidGraphicOperation("Ungültige Bildgröße");
  // Entries sit side by side from 0, so the used width is Count times Width; for example, Count 2,
  // Width 16 and a 48-pixel bitmap give used 32, entries at 32, 48 and 64, and a return of 2.
  const int used = Count() * width_;
  if (used + bitmap.width() > kMaxStripWidth) throw EInvalidGraphicOperation("Zu viele Bilder");
  // The strip grows into a new black image, and the old images are copied to its left end.
  QImage strip(used + bitmap.width(), height_, QImage::Format_RGB32);
  strip.fill(Qt::black);
  if (!strip_.isNull()) Paste(strip, 0, strip_);
  strip_ = strip;
  if (masked_) {
    QImage wider = MonoMask(strip_.width(), height_);
    if (!mask_.isNull()) PasteMask(wider, 0, mask_);
    mask_ = wider;
  }
  Store(used, bitmap, mask);
  const int first = Count();
  for (int i = 0; i < bitmap.width() / width_; ++i)
    entries_.push_back({uint16_t(used + i * width_), masked_});
  return first;
}

void TCtlImageListItem::Replace(int index, const QImage& bitmap, const QImage* mask) {
  // An invalid index is ignored silently, unlike a bitmap that is not exactly one image in size.
  if (!ValidIndex(index)) return;
  if (bitmap.size() != QSize(width_, height_) || (mask && mask->size() != bitmap.size()))
    throw EInvalidGraphicOperation("Ungültige Bildgröße");
  Store(entries_[size_t(index)].x, bitmap, mask);
}

void TCtlImageListItem::Delete(int index) {
  if (!ValidIndex(index)) return;
  // The images behind it move one place to the left.
  const int x = index * width_, rest = strip_.width() - x - width_;
  QImage strip = strip_.copy(0, 0, strip_.width() - width_, height_);
  if (rest > 0) Paste(strip, x, strip_.copy(x + width_, 0, rest, height_));
  if (masked_) {
    QImage mask = MonoMask(strip.width(), height_);
    PasteMask(mask, 0, mask_.copy(0, 0, x, height_));
    if (rest > 0) PasteMask(mask, x, mask_.copy(x + width_, 0, rest, height_));
    mask_ = mask;
  }
  strip_ = strip;
  entries_.erase(entries_.begin() + index);
  // Offsets are renumbered to stay contiguous, which the x computed above and Add's used width
  // rely on.
  for (size_t i = size_t(index); i < entries_.size(); ++i)
    entries_[i].x = uint16_t(i * width_);
}

TRect TCtlImageListItem::ImageRect(int index) const {
  if (!ValidIndex(index)) return {};
  const int x = entries_[size_t(index)].x;
  return {x, 0, x + width_, height_};
}

QImage TCtlImageListItem::GetBitmap(int index) const {
  if (!ValidIndex(index)) return {};
  return strip_.copy(entries_[size_t(index)].x, 0, width_, height_);
}

TColor TCtlImageListItem::Pixel(int index, int x, int y) const {
  // Any index or pixel outside the image gives clNone rather than a colour.
  if (!ValidIndex(index) || x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
  return FromQColor(QColor(strip_.pixel(entries_[size_t(index)].x + x, y)));
}

void TCtlImageListItem::Draw(TCanvas& canvas, int x, int y, int index) const {
  if (!ValidIndex(index)) return;
  const Entry& entry = entries_[size_t(index)];
  const TRect source = ImageRect(index);
  // Only entries flagged as masked are drawn through the strip's mask; others are copied opaque.
  CtlDrawBitmapEx(canvas, {x, y, x + width_, y + height_}, strip_, entry.masked ? &mask_ : nullptr, clNone,
                  entry.masked ? dbTransparentMask : 0, source);
}

void TCtlImageListItem::DrawDisabled(TCanvas& canvas, int x, int y, int index) const {
  if (!ValidIndex(index)) return;
  QImage image = GetBitmap(index);
  if (entries_[size_t(index)].masked) {
    // Transparent pixels take the colour that the embossing treats as background.
    const QImage mask = mask_.copy(entries_[size_t(index)].x, 0, width_, height_);
    // Mask bit 1 marks a transparent pixel, which takes this key colour.
    const QRgb key = ToQColor(CtlBitmapTransparentColor(image)).rgb();
    for (int py = 0; py < height_; ++py)
      for (int px = 0; px < width_; ++px)
        if (mask.pixelIndex(px, py)) image.setPixel(px, py, key);
  }
  QImage embossed(width_, height_, QImage::Format_RGB32);
  CtlDrawDisabledBitmap(embossed, image, 0, 0);
  // The embossed copy is drawn with the same key colour treated as transparent.
  CtlDrawBitmapEx(canvas, {x, y, x + width_, y + height_}, embossed, nullptr,
                  CtlBitmapTransparentColor(image), dbTransparentColor);
}

// ---- Image lists

TCtlImageListItem& TCtlCustomImageList::Add(int width, int height) {
  // No Change is sent here; the caller sends it once the strip is filled.
  items_.push_back(std::make_unique<TCtlImageListItem>(width, height));
  return *items_.back();
}

TCtlImageListItem* TCtlCustomImageList::Item(int listIndex) const {
  return listIndex >= 0 && listIndex < Count() ? items_[size_t(listIndex)].get() : nullptr;
}

void TCtlCustomImageList::Delete(int listIndex) {
  // An invalid list index is ignored and sends no Change.
  if (!Item(listIndex)) return;
  items_.erase(items_.begin() + listIndex);
  Change();
}

bool TCtlCustomImageList::ValidIndex(int listIndex, int imageIndex) const {
  const TCtlImageListItem* item = Item(listIndex);
  return item && item->ValidIndex(imageIndex);
}

int TCtlCustomImageList::ImageCount(int listIndex) const {
  const TCtlImageListItem* item = Item(listIndex);
  return item ? item->Count() : 0;
}

TRect TCtlCustomImageList::Bounds(int listIndex) const {
  const TCtlImageListItem* item = Item(listIndex);
  return item ? TRect{0, 0, item->Width(), item->Height()} : TRect{};
}

QImage TCtlCustomImageList::GetBitmap(int listIndex, int imageIndex) const {
  const TCtlImageListItem* item = Item(listIndex);
  return item ? item->GetBitmap(imageIndex) : QImage();
}

void TCtlCustomImageList::Draw(TCanvas& canvas, int x, int y, int listIndex, int imageIndex,
                               bool enabled) const {
  const TCtlImageListItem* item = Item(listIndex);
  if (!item) return;
  if (enabled)
    item->Draw(canvas, x, y, imageIndex);
  else
    item->DrawDisabled(canvas, x, y, imageIndex);
}

// ---- Glyph lists and the cache

TCtlGlyphList::TCtlGlyphList(int width, int height) : TCtlImageListItem(width, height) { SetMasked(true); }

// Sets the transparent colour for the whole strip, so it also governs later masks built from that
// colour.
int TCtlGlyphList::AddMasked(const QImage& bitmap, TColor transparentColor) {
  SetTransparentColor(transparentColor);
  const auto free = std::find(used_.begin(), used_.end(), false);
  int index;
  // With no free slot the bitmap is appended and used_ grows to Count with the new slots free;
  // otherwise the first free slot is overwritten in place.
  if (free == used_.end()) {
    index = Add(bitmap);
    used_.resize(size_t(Count()), false);
  } else {
    index = int(free - used_.begin());
    Replace(index, bitmap);
  }
  used_[size_t(index)] = true;
  ++useCount_;
  return index;
}

// The image stays in the strip, so other slots keep their indices; a slot that is out of range or
// already free is ignored, so a double delete does not lower the count twice.
void TCtlGlyphList::Delete(int index) {
  if (index < 0 || size_t(index) >= used_.size() || !used_[size_t(index)]) return;
  used_[size_t(index)] = false;
  --useCount_;
}

TCtlGlyphList& TCtlGlyphCache::GetList(int width, int height) {
  // Lists are found by exact size with a linear search; a miss creates and keeps a new one.
  for (const auto& list : lists_)
    if (list->Width() == width && list->Height() == height) return *list;
  lists_.push_back(std::make_unique<TCtlGlyphList>(width, height));
  return *lists_.back();
}

void TCtlGlyphCache::ReturnList(TCtlGlyphList& list) {
  // The list is destroyed only when no slot is lent, and then the caller's reference dangles.
  if (list.UseCount() > 0) return;
  lists_.erase(std::remove_if(lists_.begin(), lists_.end(), [&](const auto& l) { return l.get() == &list; }),
               lists_.end());
}

TCtlGlyphCache& CtlGlyphCache() {
  // A function-local static, built on the first call and shared by every caller.
  static TCtlGlyphCache cache;
  return cache;
}

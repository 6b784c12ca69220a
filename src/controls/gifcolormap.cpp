// Colour table bookkeeping; capacity grows in the steps the file format's
// table sizes suggest, and never beyond 256 entries.
#include "controls/gifcolormap.h"

#include "controls/gifimage.h"
#include "platform/stream.h"

#include <algorithm>

namespace {
TGIFColor FromTColor(TColor color) {
  return {uint8_t(GetRValue(color)), uint8_t(GetGValue(color)), uint8_t(GetBValue(color))};
}
} // namespace

// Capacity only grows: up to 16 needed entries it is 16, and above that the next multiple of 32,
// capped at 256. For example, 17 gives 32, 40 gives 64 and 250 gives 256; the new entries are
// black.
void TGIFColorMap::Grow(int needed) {
  if (needed <= Capacity()) return;
  const int capacity = needed <= 16 ? 16 : std::min(MaxColors, (needed + 31) / 32 * 32);
  entries_.resize(size_t(capacity));
}

void TGIFColorMap::Clear() {
  entries_.clear();
  count_ = 0;
  sorted_ = false;
  Changed();
}

int TGIFColorMap::Add(TColor color) {
  if (count_ >= MaxColors) throw GIFException(QStringLiteral("Color table overflow"));
  Grow(count_ + 1);
  entries_[size_t(count_)] = FromTColor(color);
  sorted_ = false;
  Changed();
  // The new entry's index is the old count. Grow has made room, and the check above keeps the
  // count at most 256.
  return count_++;
}

int TGIFColorMap::AddUnique(TColor color) {
  const int index = IndexOf(color);
  return index >= 0 ? index : Add(color);
}

int TGIFColorMap::IndexOf(TColor color) const {
  const TGIFColor wanted = FromTColor(color);
  // A sorted table yields the first equal entry and an unsorted one the last, since the two
  // searches run from opposite ends.
  if (sorted_) {
    for (int i = 0; i < count_; ++i)
      if (entries_[size_t(i)] == wanted) return i;
  } else {
    for (int i = count_ - 1; i >= 0; --i)
      if (entries_[size_t(i)] == wanted) return i;
  }
  return -1;
}

void TGIFColorMap::Delete(int index) {
  if (index < 0 || index >= count_) throw GIFException(QStringLiteral("Invalid color index"));
  // Later entries move down one place. Capacity stays, and the slot past the new count keeps its
  // old colour.
  std::copy(entries_.begin() + index + 1, entries_.begin() + count_, entries_.begin() + index);
  --count_;
  sorted_ = false;
  Changed();
}

TColor TGIFColorMap::GetColor(int index) {
  // After the warning, entry 0 is the fallback; only an empty table throws.
  if (index < 0 || index >= count_) {
    Warning(QStringLiteral("Invalid color index"));
    if (count_ == 0) throw GIFException(QStringLiteral("Color table is empty"));
    index = 0;
  }
  const TGIFColor& c = entries_[size_t(index)];
  return RGB(c.Red, c.Green, c.Blue);
}

void TGIFColorMap::SetColor(int index, TColor color) {
  if (index < 0 || index >= count_) throw GIFException(QStringLiteral("Invalid color index"));
  entries_[size_t(index)] = FromTColor(color);
  Changed();
}

void TGIFColorMap::LoadFromStream(TStream& stream, int count) {
  entries_.clear();
  count_ = 0;
  Grow(count);
  const int64_t bytes = int64_t(count) * 3;
  // The 3-byte file entries are read straight into the entry array. On a short read the table is
  // left empty, and Changed is called before the throw.
  if (stream.Read(entries_.data(), bytes) != bytes) {
    count_ = 0;
    Changed();
    throw GIFException(QStringLiteral("Premature end of data"));
  }
  count_ = count;
  Changed();
}

void TGIFColorMap::SaveToStream(TStream& stream) const {
  if (count_ == 0) return;
  // The output is padded to a power of two. For example, 5 entries give 3 bits, so 8 entries and
  // 24 bytes are written, the last three of them black.
  std::vector<TGIFColor> out(size_t(1) << BitsPerPixel());
  std::copy(entries_.begin(), entries_.begin() + count_, out.begin());
  stream.Write(out.data(), int64_t(out.size()) * 3);
}

int TGIFColorMap::BitsPerPixel() const {
  if (count_ == 0) return 0;
  // Finds the smallest bit count with 2^bits ≥ count, and at least 1: counts 1 and 2 give 1, 3
  // gives 2, and 256 gives 8.
  int bits = 1;
  while ((1 << bits) < count_)
    ++bits;
  return bits;
}

void TGIFColorMap::SetSorted(bool value) {
  if (sorted_ == value) return;
  sorted_ = value;
  Changed();
}

void TGIFColorMap::Assign(const TGIFColorMap& source) {
  // Assigning to itself returns before Changed.
  if (&source == this) return;
  entries_ = source.entries_;
  count_ = source.count_;
  sorted_ = source.sorted_;
  Changed();
}

void TGIFColorMap::ImportPalette(const QList<QRgb>& colors) {
  // Colours past 256 are dropped, and only red, green and blue are kept, not alpha.
  const int count = int(std::min<qsizetype>(colors.size(), MaxColors));
  entries_.clear();
  Grow(count);
  for (int i = 0; i < count; ++i)
    entries_[size_t(i)] = {uint8_t(qRed(colors[i])), uint8_t(qGreen(colors[i])), uint8_t(qBlue(colors[i]))};
  count_ = count;
  sorted_ = false;
  Changed();
}

QList<QRgb> TGIFColorMap::ExportPalette() const {
  QList<QRgb> colors;
  colors.reserve(count_);
  for (int i = 0; i < count_; ++i)
    colors << qRgb(entries_[size_t(i)].Red, entries_[size_t(i)].Green, entries_[size_t(i)].Blue);
  return colors;
}

void TGIFColorMap::Reorder(const std::vector<int>& order, int keep) {
  // Capacity stays, and the entries past keep become black. Each order value below keep must be a
  // valid old index.
  std::vector<TGIFColor> entries(entries_.size());
  for (int i = 0; i < keep; ++i)
    entries[size_t(i)] = entries_[size_t(order[size_t(i)])];
  entries_ = std::move(entries);
  count_ = keep;
  Changed();
}

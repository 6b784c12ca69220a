// Colour tables of GIF pictures: the global table of the screen descriptor and
// the local table of a frame, 3-byte entries red, green, blue as in the file.
#pragma once

#include "platform/color.h"

#include <QList>
#include <QRgb>
#include <cstdint>
#include <vector>

class TStream;
class TGIFHeader;
class TGIFSubImage;
class TGIFImage;

struct TGIFColor {
  uint8_t Red = 0, Green = 0, Blue = 0;
  friend bool operator==(const TGIFColor&, const TGIFColor&) = default;
};

class TGIFColorMap {
public:
  static constexpr int MaxColors = 256;
  virtual ~TGIFColorMap() = default;

  void Clear();
  int Add(TColor color);       // "Color table overflow" past 256 entries
  int AddUnique(TColor color); // an equal entry's index, else Add
  int IndexOf(TColor color) const;
  void Delete(int index);
  TColor GetColor(int index); // warns outside the table and falls back to entry 0
  void SetColor(int index, TColor color);
  void LoadFromStream(TStream& stream, int count);
  // Count entries, then black ones up to 2^BitsPerPixel.
  void SaveToStream(TStream& stream) const;
  int BitsPerPixel() const;
  void Assign(const TGIFColorMap& source);
  // Takes a colour table (a palette, a bitmap's colours), up to 256 entries.
  void ImportPalette(const QList<QRgb>& colors);
  QList<QRgb> ExportPalette() const;

  int Count() const { return count_; }
  int Capacity() const { return int(entries_.size()); }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  const TGIFColor& Entry(int index) const { return entries_[size_t(index)]; }
  // Puts the entries in the order of `order` (old indices), keeping the first `keep`.
  void Reorder(const std::vector<int>& order, int keep);

protected:
  virtual void Changed() = 0;
  virtual void Warning(const QString& message) = 0;

private:
  void Grow(int needed);
  std::vector<TGIFColor> entries_; // Capacity entries
  int count_ = 0;
  bool sorted_ = false;
};

class TGIFGlobalColorMap final : public TGIFColorMap {
public:
  explicit TGIFGlobalColorMap(TGIFHeader* header) : header_(header) {}

protected:
  void Changed() override;
  void Warning(const QString& message) override;

private:
  TGIFHeader* header_;
};

class TGIFLocalColorMap final : public TGIFColorMap {
public:
  explicit TGIFLocalColorMap(TGIFSubImage* frame) : frame_(frame) {}

protected:
  void Changed() override;
  void Warning(const QString& message) override;

private:
  TGIFSubImage* frame_;
};

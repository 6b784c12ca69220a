// Image strips and the glyph cache: the speed buttons keep their state images in
// one shared strip per image size. Image lists built of strips tell the controls
// that show them about changes through change links.
#pragma once

#include "controls/ctlobject.h"
#include "platform/canvas.h"
#include "platform/color.h"

#include <QImage>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class TCtlBaseContainer;

// A bitmap that does not fit the strip, or a strip that grows too wide.
class EInvalidGraphicOperation : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A control's registration with the container it shows; it unregisters itself when destroyed.
class TCtlChangeLink final {
public:
  TCtlChangeLink() = default;
  ~TCtlChangeLink();
  TCtlChangeLink(const TCtlChangeLink&) = delete;
  TCtlChangeLink& operator=(const TCtlChangeLink&) = delete;

  TCtlBaseContainer* Container() const { return container_; }
  std::function<void(TCtlBaseContainer* container)> OnChange;

private:
  friend class TCtlBaseContainer;
  TCtlBaseContainer* container_ = nullptr;
};

class TCtlBaseContainer : public TCtlComponent {
public:
  using TCtlComponent::TCtlComponent;
  ~TCtlBaseContainer() override;

  void RegisterChanges(TCtlChangeLink& link); // leaves the link's former container
  void UnRegisterChanges(TCtlChangeLink& link);
  // Tells every registered link.
  void Change();

private:
  std::vector<TCtlChangeLink*> links_;
};

// A strip of images of one size side by side, with a monochrome mask (white where
// transparent) for the masked ones.
class TCtlImageListItem {
public:
  TCtlImageListItem(int width, int height);
  virtual ~TCtlImageListItem() = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Values below 1 and unchanged ones are ignored; a change empties the strip.
  void SetWidth(int value);
  void SetHeight(int value);
  bool Masked() const { return masked_; }
  void SetMasked(bool value);
  // clNone: no transparent colour.
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor value) { transparentColor_ = value; }

  int Count() const { return int(entries_.size()); }
  // Appends the images of a bitmap whose height is Height and whose width is a
  // multiple of Width; returns the index of the first. The mask, when given, is of
  // the bitmap's size; else masked strips take the transparent colour. Throws
  // EInvalidGraphicOperation ("Ungültige Bildgröße", "Zu viele Bilder").
  int Add(const QImage& bitmap, const QImage* mask = nullptr);
  void Replace(int index, const QImage& bitmap, const QImage* mask = nullptr);
  void Delete(int index);
  void Clear();

  TRect ImageRect(int index) const;
  QImage GetBitmap(int index) const;
  TColor Pixel(int index, int x, int y) const;
  void Draw(TCanvas& canvas, int x, int y, int index) const;
  void DrawDisabled(TCanvas& canvas, int x, int y, int index) const;
  bool ValidIndex(int index) const { return index >= 0 && index < Count(); }

private:
  struct Entry {
    uint16_t x;
    bool masked;
  };
  void Store(int x, const QImage& image, const QImage* mask);

  int width_, height_;
  bool masked_ = false;
  TColor transparentColor_ = clNone;
  QImage strip_;
  QImage mask_;
  std::vector<Entry> entries_;
};

// A container of image strips; `ListIndex` picks the strip, `ImageIndex` the image.
class TCtlCustomImageList final : public TCtlBaseContainer {
public:
  using TCtlBaseContainer::TCtlBaseContainer;

  int Count() const { return int(items_.size()); }
  // A new empty strip; the caller fills it and then calls Change.
  TCtlImageListItem& Add(int width, int height);
  TCtlImageListItem* Item(int listIndex) const;
  void Delete(int listIndex);

  bool ValidIndex(int listIndex, int imageIndex) const;
  int ImageCount(int listIndex) const;
  TRect Bounds(int listIndex) const; // (0, 0, width, height) of one image
  QImage GetBitmap(int listIndex, int imageIndex) const;
  void Draw(TCanvas& canvas, int x, int y, int listIndex, int imageIndex, bool enabled) const;

private:
  std::vector<std::unique_ptr<TCtlImageListItem>> items_;
};

// A masked strip whose images are lent out by slot: a deleted image's slot is
// taken by the next addition.
class TCtlGlyphList final : public TCtlImageListItem {
public:
  TCtlGlyphList(int width, int height);
  int AddMasked(const QImage& bitmap, TColor transparentColor);
  void Delete(int index);
  int UseCount() const { return useCount_; }

private:
  std::vector<bool> used_;
  int useCount_ = 0;
};

// The process-wide strips of the glyph holders, one per image size.
class TCtlGlyphCache final {
public:
  TCtlGlyphList& GetList(int width, int height);
  // A strip no image uses any more is freed.
  void ReturnList(TCtlGlyphList& list);
  int Count() const { return int(lists_.size()); }

private:
  std::vector<std::unique_ptr<TCtlGlyphList>> lists_;
};

TCtlGlyphCache& CtlGlyphCache();

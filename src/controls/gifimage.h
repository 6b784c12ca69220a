// The GIF picture class and the items of a GIF stream: header, frames,
// trailer and the lists that own them. Every GIF file the program loads is
// read by TGIFImage, through the picture registry.
#pragma once

#include "controls/ctlhitimer.h"
#include "controls/gifcolormap.h"
#include "controls/giflzw.h"
#include "controls/gifpicture.h"
#include "platform/color.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;
class QPainter;
class QPaintDevice;
class TGIFImage;
class TGIFSubImage;
class TGIFExtension;
class TGIFGraphicControlExtension;
class TGIFPainter;

class GIFException : public EInvalidGraphic {
public:
  using EInvalidGraphic::EInvalidGraphic;
};

enum TGIFVersion : uint8_t { gvUnknown = 0, gv87a = 1, gv89a = 2 };

enum TGIFDrawFlag : uint16_t {
  dfThreaded = 0x001, // the painter keeps its own time (else it runs inside Draw)
  dfTransparent = 0x002,
  dfAnimate = 0x004,
  dfRepeat = 0x008,
  dfRepeatForever = 0x010,
  dfCheckCanvas = 0x020,
  dfPaintDirect = 0x040,
  dfClearAtFirstFrame = 0x080,
  dfTile = 0x100,
  dfDither = 0x200,
  dfDitherOnPaletteDisplay = 0x400,
};
constexpr uint16_t GIFDefaultDrawFlags = 0x060F;

enum TGIFOptimizeOption : uint8_t {
  opCrop = 0x01,
  opFrameDifference = 0x02,
  opCleanup = 0x04,
  opSortTables = 0x08,
  opReduceColors = 0x10,
};

// Clipboard formats of a picture: its GIF stream under the name "GIF Image",
// and the clipboard's bitmap.
inline const QString GIFClipboardFormat = QStringLiteral("application/x-qt-windows-mime;value=\"GIF Image\"");
inline const QString BitmapClipboardFormat = QStringLiteral("application/x-qt-image");

// Puts data on the clipboard, false when the clipboard refuses it. Tests replace
// it; nullptr restores the system clipboard.
using TGIFClipboardWriter = std::function<bool(std::unique_ptr<QMimeData> data)>;
void SetGIFClipboardWriter(TGIFClipboardWriter writer);

// Memory is bounded by what is shown at once and by what a file makes. The
// logical screen and each frame hold at most GIFMaxShownPixels, the bound of
// every picture (an 8192 x 8192 surface is 256 MB). All a file makes (frames,
// their tables and decoded pixels, extension blocks and their data) takes at
// most GIFMaxLoadBytes: four full frames of that size. With the picture composed
// from one frame, no file costs much more than twice the largest picture, while
// 500 frames of 640 x 480 load.
constexpr int64_t GIFMaxShownPixels = MaxPicturePixels;
constexpr int64_t GIFMaxLoadBytes = int64_t(1) << 28;
// What an allocation a file makes costs beyond its content: the allocator's
// header and rounding, and its slot in the list that holds it.
constexpr int64_t GIFAllocationCost = 48;
// Raises "Invalid image dimensions" naming the limit that `what` ("a frame",
// "the logical screen") of width x height pixels exceeds; past the pixels shown
// at once the exception tells the size as too large.
void CheckGIFDimensions(const char* what, int64_t width, int64_t height);

// A frame's pixel buffer. A new buffer comes zeroed from the allocator without
// being touched, so a large frame costs memory only where data lands in it.
class TGIFPixels {
public:
  TGIFPixels() = default;
  TGIFPixels(const TGIFPixels& other) { *this = other; }
  TGIFPixels& operator=(const TGIFPixels& other);
  TGIFPixels(TGIFPixels&&) noexcept = default;
  TGIFPixels& operator=(TGIFPixels&&) noexcept = default;
  void Allocate(size_t size); // zeroed
  void Resize(size_t size);   // keeps the content; new bytes are undefined
  void clear() {
    data_.reset();
    size_ = 0;
  }
  uint8_t* data() { return data_.get(); }
  const uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

private:
  struct Free {
    void operator()(uint8_t* p) const;
  };
  std::unique_ptr<uint8_t, Free> data_;
  size_t size_ = 0;
};

// A block of a GIF stream.
class TGIFItem {
public:
  explicit TGIFItem(TGIFImage* image) : image_(image) {}
  virtual ~TGIFItem() = default;
  TGIFItem(const TGIFItem&) = delete;
  TGIFItem& operator=(const TGIFItem&) = delete;

  virtual TGIFVersion RequiredVersion() const { return gv87a; }
  virtual void Warning(int severity, const QString& message);
  virtual void SaveToStream(TStream& stream) = 0;
  virtual void LoadFromStream(TStream& stream) = 0;
  void SaveToFile(const QString& path);
  void LoadFromFile(const QString& path);
  TGIFImage* Image() const { return image_; }

protected:
  TGIFImage* image_;
};

// An owned, ordered list of items.
template <class T> class TGIFList {
public:
  explicit TGIFList(TGIFImage* image) : image_(image) {}
  int Count() const { return int(items_.size()); }
  T* operator[](int index) const { return items_[size_t(index)].get(); }
  int IndexOf(const T* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == item) return int(i);
    return -1;
  }
  T* Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  T* Insert(int index, std::unique_ptr<T> item) {
    return items_.insert(items_.begin() + index, std::move(item))->get();
  }
  std::unique_ptr<T> Extract(int index) {
    std::unique_ptr<T> item = std::move(items_[size_t(index)]);
    items_.erase(items_.begin() + index);
    return item;
  }
  void Delete(int index) { Extract(index).reset(); }
  void Clear() {
    while (!items_.empty())
      Delete(Count() - 1);
  }
  void SaveToStream(TStream& stream) const {
    for (const auto& item : items_)
      item->SaveToStream(stream);
  }
  void Warning(int severity, const QString& message);
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

protected:
  TGIFImage* image_;
  std::vector<std::unique_ptr<T>> items_;
};

class TGIFExtensionList final : public TGIFList<TGIFExtension> {
public:
  explicit TGIFExtensionList(TGIFImage* image);
  ~TGIFExtensionList();
  void LoadFromStream(TStream& stream, TGIFSubImage* parent);
};

class TGIFImageList final : public TGIFList<TGIFSubImage> {
public:
  explicit TGIFImageList(TGIFImage* image);
  ~TGIFImageList();
  void LoadFromStream(TStream& stream, TGIFImage* parent);
};

// The logical screen descriptor, 7 bytes as stored, and the global table.
class TGIFHeader final : public TGIFItem {
public:
  explicit TGIFHeader(TGIFImage* image);
  TGIFVersion RequiredVersion() const override;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  void Clear();
  // Recomputes ScreenFlags from the tables of the header and the frames.
  void Prepare();
  TColor BackgroundColor() { return globalMap_.GetColor(BackgroundIndex); }
  TGIFGlobalColorMap& ColorMap() { return globalMap_; }
  const TGIFGlobalColorMap& ColorMap() const { return globalMap_; }

  uint16_t ScreenWidth = 0, ScreenHeight = 0;
  uint8_t ScreenFlags = 0, BackgroundIndex = 0, AspectRatio = 0;

private:
  TGIFGlobalColorMap globalMap_;
};

// One frame: image descriptor, local table, pixels (one colour index a byte,
// rows top to bottom) and the extensions that stand before it.
class TGIFSubImage final : public TGIFItem {
public:
  explicit TGIFSubImage(TGIFImage* image);
  ~TGIFSubImage() override;
  TGIFVersion RequiredVersion() const override;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  void Clear();

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  uint8_t DescriptorFlags() const { return flags_; }
  bool Interlaced() const { return flags_ & 0x40; }
  void SetInterlaced(bool value);
  bool Empty() const { return (pixels_.empty() && decoded_.empty()) || width_ == 0 || height_ == 0; }

  TGIFLocalColorMap& ColorMap() { return localMap_; }
  // The local table when it has entries, else the global one when that has, else the local.
  TGIFColorMap& ActiveColorMap();
  TGIFExtensionList& Extensions() { return extensions_; }
  bool Transparent() const { return transparent_; }
  TGIFGraphicControlExtension* ControlExtension() const { return controlExtension_; }

  // Pixel access; "Invalid pixel coordinates" outside the frame, "Image is empty" without pixels.
  uint8_t Pixel(int x, int y);
  void SetPixel(int x, int y, uint8_t value);
  uint8_t* ScanLine(int y);
  uint8_t* Data();
  const uint8_t* Data() const;
  // Marks the pixels as changed: the cached bitmap and mask are built anew.
  void PixelsChanged();
  // Gives back the memory of the cached bitmap and mask until they are next used.
  void ReleaseBitmap();

  // 8-bit rendering with the frame's palette (the web palette when dithering),
  // cached. It holds the rows down to the last one the frame's data reached;
  // the rows below hold the fill (the transparent index, else 0).
  const QImage& GetBitmap();
  // 1-bit, bit set where the pixel is transparent; null when no pixel is.
  const QImage& GetMask();
  QList<QRgb> GetPalette();
  void SetPalette(const QList<QRgb>& palette);

  // `rect` is the whole picture's rectangle on the device.
  void Draw(QPainter& painter, const QRect& rect, bool transparent, bool tile);
  void StretchDraw(QPainter& painter, const QRect& rect, bool transparent, bool tile);
  QRect ScaledRect(const QRect& rect) const;
  // Tile steps: the screen size, or the frame's extent on a screen of size 0.
  QSize TileStep() const;

  void Assign(const TGIFSubImage& source);
  void Assign(const QImage& source); // a bitmap becomes a frame (colour reduction when needed)
  void Crop();

  // Called by the graphic control extension.
  void ControlExtensionChanged(TGIFGraphicControlExtension* extension, bool transparent);
  void ControlExtensionGone(TGIFGraphicControlExtension* extension);
  void ColorMapChanged();

private:
  friend class TGIFImage;
  void AllocatePixels();
  // Rows and fill are put in place on first use of the pixels.
  void Materialize() const;
  // Rows from this one down hold no decoded pixel, only the fill.
  int RowsWithData() const;
  // The first `rows` rows of the pixels, without building the whole buffer.
  const uint8_t* LeadingRows(int rows, TGIFPixels& scratch) const;
  // The colour of the rows below the bitmap, none when there are none or they are transparent.
  std::optional<QColor> FillBelowBitmap(bool transparent);
  void DropBitmap();
  void BuildBitmap();
  void ImportMask(const std::vector<uint8_t>& mask);
  void TakeIndexed(const QImage& indexed);
  const QImage& MaskedBitmap();

  uint16_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  uint8_t flags_ = 0;
  TGIFLocalColorMap localMap_;
  mutable TGIFPixels pixels_;
  mutable TGIFPixels decoded_; // pixels as read, in stream order, until first use
  int64_t placed_ = 0;
  bool decodedInterlaced_ = false;
  uint8_t fill_ = 0;
  bool transparent_ = false;
  TGIFGraphicControlExtension* controlExtension_ = nullptr;
  QImage bitmap_, mask_, masked_;
  bool maskDirty_ = true;
  std::optional<QList<QRgb>> palette_;
  TGIFExtensionList extensions_; // last: destroyed first, while the frame is whole
};

// The trailer byte ";".
class TGIFTrailer final : public TGIFItem {
public:
  using TGIFItem::TGIFItem;
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
};

class TGIFImage final : public TGraphic {
public:
  using TWarningEvent = std::function<void(TGIFImage* sender, int severity, const QString& message)>;
  using TPainterEvent = std::function<void(TGIFPainter* painter)>;

  TGIFImage();
  ~TGIFImage() override;
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  void Draw(TCanvas& canvas, const TRect& rect) override;
  int GetWidth() const override { return header_.ScreenWidth; }
  int GetHeight() const override { return header_.ScreenHeight; }
  bool GetEmpty() const override { return frames_.Count() == 0; }
  QImage ToImage() override;
  bool Equals(const TGraphic& other) const { return &other == this; }
  // A bitmap receives the picture's rendering (GetBitmap); other targets are refused.
  void AssignTo(QImage& target);
  using TGraphic::AssignTo;
  // The form data: the size of the GIF stream (32 bits), then the stream. The
  // header's signature search skips that size, so LoadFromStream reads it back.
  void WriteData(TStream& stream);
  // Reads `format` from `data`, or from the clipboard without data: the GIF
  // stream, or a bitmap that becomes the only frame. EInvalidGraphic
  // "Unsupported clipboard format" for other formats or when the data lacks it.
  void LoadFromClipboardFormat(const QString& format, const QMimeData* data = nullptr);
  // Puts the bitmap rendering and the GIF stream on the clipboard; nothing for an empty picture.
  void SaveToClipboardFormat();

  // Draws into a device rectangle; never throws.
  void DrawOn(QPainter& painter, const QRect& rect);
  void SetWidth(int width);
  void SetHeight(int height);
  void Clear();
  int Add(std::unique_ptr<TGIFSubImage> frame);
  int Add(const QImage& image);
  void Assign(const TGIFImage& source);
  void Assign(const QImage& image);
  TGIFVersion RequiredVersion() const;
  // The first frame at screen size, for whoever wants the picture as one bitmap.
  const QImage& GetBitmap();
  QList<QRgb> GetPalette();
  void SetPalette(const QList<QRgb>& palette);
  void StopDraw();
  void StopAllPainters();
  // Runs the steps of `options` (TGIFOptimizeOption bits) in their fixed order.
  void Optimize(uint8_t options, int reductionKind, int bits, int ditherKind);
  // Orders a table by how often `users` (the frames drawn with it) use each entry,
  // renumbers their pixels and transparent indices and drops unused entries.
  static void SortColorMap(TGIFColorMap& map, const std::vector<TGIFSubImage*>& users);
  void Warning(int severity, const QString& message);
  // Dithering applies with dfDither, unless dfDitherOnPaletteDisplay asks for a palette display.
  bool DoDither() const;

  TGIFHeader& Header() { return header_; }
  const TGIFHeader& Header() const { return header_; }
  TGIFImageList& Images() { return frames_; }
  const TGIFImageList& Images() const { return frames_; }
  TGIFPainter* Painter() const { return painter_; }

  uint16_t DrawFlags = GIFDefaultDrawFlags;
  int ReductionKind = 6;
  int QuantizeBits = 8;
  int DitherKind = 0;
  TGIFEncoding Encoding = geLZW;
  int SpeedPercent = 100;
  TColor BackdropColor = clNone;
  // Kept and copied only: the painter runs on the user-interface thread.
  TThreadPriority PainterPriority = tpNormal;
  TWarningEvent OnCodecWarning;
  TPainterEvent OnStartPaint, OnPaint, OnAfterPaint, OnLoop, OnEndPaint;

  // Used by the frames.
  void PaletteChanged();
  void ImageChanged() { Changed(); }
  // Bytes that what is read from now on may still take.
  int64_t LoadRoom() const { return MaxLoadBytes - loaded_; }
  // Charges what reading a block makes; "Image too large" once the charges pass MaxLoadBytes.
  void Charge(int64_t bytes);
  // Tests lower it to reach the limit with small files.
  int64_t MaxLoadBytes = GIFMaxLoadBytes;

private:
  friend class TGIFPainter;
  // The first frame that has pixels (an empty one shows nothing), else the first.
  TGIFSubImage* FirstShownFrame() const;
  void DrawAnimated(QPainter& painter, const QRect& rect);
  void DrawBitmap(QPainter& painter, const QRect& rect, const QImage& bitmap);
  void PrunePainters();
  void PainterGone(TGIFPainter* painter);
  void CleanupTransparency();
  void FrameDifference();
  void CropFrames();
  void CleanupExtensions();

  TGIFHeader header_;
  TGIFImageList frames_;
  std::optional<QList<QRgb>> palette_;
  bool paletteQuery_ = false;
  bool drawing_ = false;
  QImage bitmap_;
  QImage surface_; // what a painter in direct mode paints on
  std::vector<std::unique_ptr<TGIFPainter>> painters_;
  TGIFPainter* painter_ = nullptr;
  int64_t loaded_ = 0; // bytes charged since the last Clear
};

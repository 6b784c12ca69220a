// The graphic base class and the picture registry: every picture file the
// program loads is read by the graphic class registered for its extension.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class TCanvas;
class TStream;
struct TRect;

// The most any picture shows at once, whatever its format: 8192 x 8192 pixels,
// which take MaxPictureBytes at 4 bytes a pixel.
constexpr int MaxPictureSide = 8192;
constexpr int64_t MaxPicturePixels = int64_t(MaxPictureSide) * MaxPictureSide;
constexpr int64_t MaxPictureBytes = 4 * MaxPicturePixels;

// A picture that cannot be read, written or shown.
class EInvalidGraphic : public std::runtime_error {
public:
  explicit EInvalidGraphic(const QString& message);
  // A picture larger than what is shown at once: `size` pixels of `bits` bits each.
  EInvalidGraphic(const QString& message, QSize size, int bits);
  QString Message() const { return QString::fromStdString(what()); }
  // The size of a picture refused as too large; empty for any other fault.
  QSize TooLargeSize() const { return tooLargeSize_; }
  int TooLargeBits() const { return tooLargeBits_; }

private:
  QSize tooLargeSize_;
  int tooLargeBits_ = 0;
};

// An assignment between two classes that cannot take each other.
class EConvertError : public std::runtime_error {
public:
  explicit EConvertError(const QString& message);
  QString Message() const { return QString::fromStdString(what()); }
};

enum class TProgressStage { psStarting, psRunning, psEnding };

class TGraphic {
public:
  using TProgressEvent = std::function<void(TGraphic* sender, TProgressStage stage, int percent,
                                            bool redrawNow, const QString& message)>;
  using TChangeEvent = std::function<void(TGraphic* sender)>;

  virtual ~TGraphic() = default;
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) = 0;
  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual bool GetEmpty() const = 0;
  // What Draw shows at natural size, on a transparent background.
  virtual QImage ToImage() = 0;

  void LoadFromFile(const QString& path);
  void SaveToFile(const QString& path);
  // A graphic refuses to copy itself into another graphic with EConvertError
  // ("Cannot assign a TGIFImage to a TGIFImage"); classes that can add their targets.
  void AssignTo(TGraphic& target) const;
  QString ClassName() const; // as the platform's messages name the class

  TProgressEvent OnProgress;
  TChangeEvent OnChange; // picture controls repaint on it

  void Progress(TProgressStage stage, int percent, bool redrawNow, const QString& message);
  void Changed();
};

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

// The picture classes by file extension (without the dot), compared without regard to case.
namespace TPicture {
void RegisterFileFormat(const QString& extension, const QString& description, TGraphicFactory factory);
// The graphic class for the file's extension, nullptr when none is registered.
std::unique_ptr<TGraphic> CreateForFile(const QString& path);
// Open-dialog filter of every registered format, e.g. "GIF Image (*.gif)".
QString FileFilter();
// Whether a graphic class is registered for a clipboard format (a MIME type).
bool SupportsClipboardFormat(const QString& format);
} // namespace TPicture

// Reads a picture file through its registered class, other formats through Qt's
// readers; only a regular file of bounded size is read, and nothing waits for
// one. Throws EInvalidGraphic or EStreamError with a message that names the file
// and says what failed in the interface's language, the reader's own words on a
// damaged picture after that; running out of memory reading or composing it is
// EInvalidGraphic too. A picture of more than MaxPicturePixels, or whose pixels
// take more than MaxPictureBytes, is refused as too large before it is decoded,
// with its size in the exception for the caller's words.
QImage LoadPicture(const QString& path);

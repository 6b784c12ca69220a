// GIF extension blocks: graphic control, plain text, comment and application
// extensions (the looping extension and unknown application data).
#pragma once

#include "controls/gifimage.h"

#include <QByteArray>
#include <QStringList>
#include <array>

class TGIFExtension : public TGIFItem {
public:
  explicit TGIFExtension(TGIFSubImage* frame);
  TGIFVersion RequiredVersion() const override { return gv89a; }
  virtual uint8_t Label() const = 0;
  // Reads "!" and the label, then the extension's data.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  virtual std::unique_ptr<TGIFExtension> Clone(TGIFSubImage* frame) const = 0;
  TGIFSubImage* Frame() const { return frame_; }

protected:
  virtual void LoadData(TStream& stream) = 0;
  virtual void SaveData(TStream& stream) = 0;
  TGIFSubImage* frame_;
};

class TGIFGraphicControlExtension final : public TGIFExtension {
public:
  explicit TGIFGraphicControlExtension(TGIFSubImage* frame);
  ~TGIFGraphicControlExtension() override;
  uint8_t Label() const override { return 0xF9; }
  std::unique_ptr<TGIFExtension> Clone(TGIFSubImage* frame) const override;

  bool Transparent() const { return flags_ & 0x01; }
  void SetTransparent(bool value);
  bool UserInput() const { return flags_ & 0x02; }
  void SetUserInput(bool value);
  int Disposal() const { return (flags_ >> 2) & 7; }
  void SetDisposal(int value);
  uint8_t ControlFlags() const { return flags_; }
  uint16_t Delay() const { return delay_; }
  void SetDelay(uint16_t value) { delay_ = value; }
  uint8_t TransparentIndex() const { return transparentIndex_; }
  // An index beyond the active table warns "Invalid color index" and stores 0.
  void SetTransparentIndex(int value);

protected:
  void LoadData(TStream& stream) override;
  void SaveData(TStream& stream) override;

private:
  uint8_t flags_ = 0;
  uint16_t delay_ = 0;
  uint8_t transparentIndex_ = 0;
};

class TGIFTextExtension final : public TGIFExtension {
public:
  using TGIFExtension::TGIFExtension;
  uint8_t Label() const override { return 0x01; }
  std::unique_ptr<TGIFExtension> Clone(TGIFSubImage* frame) const override;

  uint16_t GridLeft = 0, GridTop = 0, GridWidth = 0, GridHeight = 0;
  uint8_t CellWidth = 0, CellHeight = 0, ForegroundIndex = 0, BackgroundIndex = 0;
  QStringList Text;

protected:
  void LoadData(TStream& stream) override;
  void SaveData(TStream& stream) override;
};

class TGIFCommentExtension final : public TGIFExtension {
public:
  using TGIFExtension::TGIFExtension;
  uint8_t Label() const override { return 0xFE; }
  std::unique_ptr<TGIFExtension> Clone(TGIFSubImage* frame) const override;
  QStringList Text;

protected:
  void LoadData(TStream& stream) override;
  void SaveData(TStream& stream) override;
};

class TGIFApplicationExtension : public TGIFExtension {
public:
  using TGIFExtension::TGIFExtension;
  uint8_t Label() const override { return 0xFF; }
  std::array<uint8_t, 8> Identifier{};
  std::array<uint8_t, 3> AuthCode{};

protected:
  void LoadData(TStream& stream) override;
  void SaveData(TStream& stream) override;
  virtual void LoadAppData(TStream& stream) = 0;
  virtual void SaveAppData(TStream& stream) = 0;
};

// Application data this program does not know, kept as its sub-blocks.
class TGIFUnknownAppExtension final : public TGIFApplicationExtension {
public:
  using TGIFApplicationExtension::TGIFApplicationExtension;
  std::unique_ptr<TGIFExtension> Clone(TGIFSubImage* frame) const override;
  std::vector<QByteArray> Blocks; // each at most 255 bytes

protected:
  void LoadAppData(TStream& stream) override;
  void SaveAppData(TStream& stream) override;
};

// The looping extension "NETSCAPE2.0" (also read as "ANIMEXTS1.0").
class TGIFAppExtNSLoop final : public TGIFApplicationExtension {
public:
  explicit TGIFAppExtNSLoop(TGIFSubImage* frame);
  std::unique_ptr<TGIFExtension> Clone(TGIFSubImage* frame) const override;
  uint16_t Loops = 0; // 0: without end
  uint32_t BufferSize = 0;

protected:
  void LoadAppData(TStream& stream) override;
  void SaveAppData(TStream& stream) override;
};

// Creates the extension class that reads what follows at the stream's position
// (which it leaves unchanged); "Unknown extension type" when none does.
std::unique_ptr<TGIFExtension> CreateGIFExtension(TStream& stream, TGIFSubImage* frame);

// Data sub-blocks as text lines, up to the zero sub-block or the end of the
// stream; each line is charged to `image` before it is made.
QStringList ReadGIFStrings(TStream& stream, TGIFImage& image);
void WriteGIFStrings(TStream& stream, const QStringList& lines);

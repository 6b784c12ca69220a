// The pixel data coding of GIF frames: the LZW decoder that reads outside
// files, and the two encoders (LZW and run-length) that write them.
#pragma once

#include "platform/stream.h"

#include <QString>
#include <cstdint>
#include <functional>

using TGIFWarn = std::function<void(const QString& message)>;

class TGIFPixels;

// Reads the minimum code size and the data sub-blocks of one frame and puts
// up to `total` pixels into `out` in stream order, growing it with the data.
// Decoding stops at the first code it cannot place; the stream is left after
// the frame's terminating sub-block. Returns how many pixels it placed.
int64_t DecodeGIFPixels(TStream& stream, TGIFPixels& out, int64_t total, const TGIFWarn& warn);
// Puts `placed` stream-order pixels into their rows (the four passes of an
// interlaced frame: rows 0, 8, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...) and the
// fill into the rest of the zeroed `pixels`, which holds the first `rows` rows.
void PlaceGIFPixels(const uint8_t* decoded, int64_t placed, uint8_t* pixels, int width, int height, int rows,
                    bool interlaced, uint8_t fill);

enum TGIFEncoding : uint8_t { geLZW = 0, geRLE = 1 };

// Writes the initial code size, the codes as data sub-blocks and the zero
// sub-block. Raises "Color not in color table" for a pixel at or beyond colorCount.
void EncodeGIFPixels(TStream& stream, TGIFEncoding encoding, const uint8_t* pixels, int width, int height,
                     bool interlaced, int bitsPerPixel, int colorCount);

// Packs whatever is written into data sub-blocks of up to 255 bytes. It only writes:
// reading, seeking and sizing raise "Invalid stream operation".
class TGIFWriter final : public TStream {
public:
  explicit TGIFWriter(TStream& target) : target_(target) {}
  int64_t Read(void* buffer, int64_t count) override;
  void Write(const void* buffer, int64_t count) override;
  int64_t Position() const override { return written_; }
  void SetPosition(int64_t position) override;
  int64_t Size() const override;
  void WriteByte(uint8_t value) {
    buffer_[++fill_] = value;
    ++written_;
    if (fill_ == 255) Flush();
  }
  // Writes the last, shorter sub-block if anything is pending.
  void Flush();

private:
  TStream& target_;
  uint8_t buffer_[256];
  int fill_ = 0;
  int64_t written_ = 0;
};

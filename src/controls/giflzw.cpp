// LZW decoding hardened for hostile files: every code is checked against the
// table before use, strings never outgrow the table, the pixel count bounds
// every write. Encoding after the published GIF algorithm.
#include "controls/giflzw.h"

#include "controls/gifimage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxCodes = 4096;
constexpr int kMaxBits = 12;

// Data sub-blocks read on demand into a 256-byte buffer.
class SubBlockReader {
public:
  SubBlockReader(TStream& stream, const TGIFWarn& warn) : stream_(stream), warn_(warn) {}
  // The next data byte, -1 after the zero sub-block or the end of the stream.
  int Byte() { return pos_ < len_ ? buffer_[pos_++] : Refill(); }
  // Skips the remaining sub-blocks up to and including the zero one.
  void SkipRest() {
    while (!ended_) {
      pos_ = len_;
      Refill();
    }
  }

private:
  int Refill() {
    while (!ended_) {
      uint8_t size = 0;
      if (stream_.Read(&size, 1) != 1 || size == 0) {
        ended_ = true;
        break;
      }
      len_ = int(stream_.Read(buffer_, size));
      pos_ = 0;
      if (len_ < size) {
        warn_(QStringLiteral("Premature end of data"));
        if (len_ == 0) ended_ = true;
      }
      if (len_ > 0) return buffer_[pos_++];
    }
    return -1;
  }

  TStream& stream_;
  const TGIFWarn& warn_;
  uint8_t buffer_[256];
  int len_ = 0, pos_ = 0;
  bool ended_ = false;
};

// Stream-order output that grows with the data actually decoded, so a frame
// that declares a large size but carries little data costs little.
class PixelSink {
public:
  PixelSink(TGIFPixels& out, int64_t total) : out_(out), total_(total) {}
  int64_t Remaining() const { return total_ - placed_; }
  int64_t Placed() const { return placed_; }
  // Room for n more bytes at Cursor(), n <= Remaining().
  uint8_t* Reserve(int n) {
    if (placed_ + n > int64_t(out_.size())) {
      const int64_t grown = std::max<int64_t>({placed_ + n, int64_t(out_.size()) * 2, 1 << 16});
      out_.Resize(size_t(std::min(total_, grown)));
    }
    return out_.data() + placed_;
  }
  void Advance(int n) { placed_ += n; }

private:
  TGIFPixels& out_;
  int64_t total_;
  int64_t placed_ = 0;
};

} // namespace

int64_t DecodeGIFPixels(TStream& stream, TGIFPixels& out, int64_t total, const TGIFWarn& warn) {
  uint8_t minSize = 0;
  if (stream.Read(&minSize, 1) != 1) return 0;
  SubBlockReader blocks(stream, warn);
  // Code sizes past 8 would make literals wider than a pixel and let the clear
  // code reach the table's end; such data is skipped and the frame keeps its fill.
  if (minSize < 1 || minSize > 8) {
    blocks.SkipRest();
    return 0;
  }
  const int clear = 1 << minSize, end = clear + 1;
  uint16_t prefix[kMaxCodes];
  uint8_t suffix[kMaxCodes];
  uint16_t length[kMaxCodes];
  uint8_t string[kMaxCodes + 1];
  for (int i = 0; i < clear; ++i) {
    suffix[i] = uint8_t(i);
    length[i] = 1;
  }
  int codeSize = minSize + 1, limit = 1 << codeSize, next = clear + 2, prev = -1;
  uint32_t bitBuffer = 0;
  int bits = 0;
  PixelSink sink(out, total);

  while (sink.Remaining() > 0) {
    while (bits < codeSize) {
      const int byte = blocks.Byte();
      if (byte < 0) {
        warn(QStringLiteral("Decoder bit buffer under-run"));
        return sink.Placed();
      }
      bitBuffer |= uint32_t(byte) << bits;
      bits += 8;
    }
    const int code = int(bitBuffer & uint32_t(limit - 1));
    bitBuffer >>= codeSize;
    bits -= codeSize;

    if (code == clear) {
      codeSize = minSize + 1;
      limit = 1 << codeSize;
      next = clear + 2;
      prev = -1;
      continue;
    }
    if (code == end) break;
    if (prev < 0) {
      if (code > clear) break; // no string yet but the literals
      *sink.Reserve(1) = uint8_t(code);
      sink.Advance(1);
      prev = code;
      continue;
    }
    // A code above the next free one names no string: the frame ends here.
    if (code > next || code >= kMaxCodes) break;
    const bool known = code < next;
    const int len = known ? length[code] : length[prev] + 1;
    // Walk the chain backwards into the output; the walk is bounded by the
    // string's length, which the table keeps below 4097.
    const int placed = int(std::min<int64_t>(len, sink.Remaining()));
    uint8_t* target = sink.Reserve(placed);
    uint8_t* str = placed == len ? target : string;
    int c = known ? code : prev;
    for (int i = known ? len : len - 1; i-- > 0;) {
      str[i] = suffix[c];
      c = prefix[c];
    }
    if (!known) str[len - 1] = str[0];
    const uint8_t first = str[0];
    if (str != target) std::memcpy(target, str, size_t(placed));
    sink.Advance(placed);

    if (next < kMaxCodes) {
      prefix[next] = uint16_t(prev);
      suffix[next] = first;
      length[next] = uint16_t(length[prev] + 1);
      if (++next >= limit && codeSize < kMaxBits) {
        ++codeSize;
        limit <<= 1;
      }
    }
    prev = code;
  }
  blocks.SkipRest();
  return sink.Placed();
}

void PlaceGIFPixels(const uint8_t* decoded, int64_t placed, uint8_t* pixels, int width, int height, int rows,
                    bool interlaced, uint8_t fill) {
  const int64_t size = int64_t(width) * rows;
  placed = std::min(placed, int64_t(width) * height);
  if (!interlaced) {
    placed = std::min(placed, size);
    std::memcpy(pixels, decoded, size_t(placed));
    if (fill != 0) std::memset(pixels + placed, fill, size_t(size - placed));
    return;
  }
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  int64_t start = 0; // of the row in stream order
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass], start += width) {
      if (y >= rows) continue;
      uint8_t* row = pixels + int64_t(y) * width;
      const int64_t have = std::clamp<int64_t>(placed - start, 0, width);
      std::memcpy(row, decoded + start, size_t(have));
      if (fill != 0) std::memset(row + have, fill, size_t(width - have));
    }
}

// --- Encoding ---------------------------------------------------------------

int64_t TGIFWriter::Read(void*, int64_t) { throw EStreamError(QStringLiteral("Invalid stream operation")); }
void TGIFWriter::SetPosition(int64_t) { throw EStreamError(QStringLiteral("Invalid stream operation")); }
int64_t TGIFWriter::Size() const { throw EStreamError(QStringLiteral("Invalid stream operation")); }

void TGIFWriter::Write(const void* buffer, int64_t count) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  for (int64_t i = 0; i < count; ++i)
    WriteByte(bytes[i]);
}

void TGIFWriter::Flush() {
  if (fill_ == 0) return;
  buffer_[0] = uint8_t(fill_);
  target_.Write(buffer_, fill_ + 1);
  fill_ = 0;
}

namespace {

// Bit packing, code width bookkeeping and the row walk shared by both encoders.
// The width rule mirrors the decoder's: after a code is written, the width grows
// when the count of table entries (as the decoder will hold them) reaches its limit.
class TGIFEncoder {
public:
  TGIFEncoder(TStream& stream, const uint8_t* pixels, int width, int height, bool interlaced,
              int bitsPerPixel, int colorCount)
      : writer_(stream), target_(stream), pixels_(pixels), width_(width), height_(height),
        interlaced_(interlaced), colorCount_(colorCount), initialSize_(std::max(2, bitsPerPixel)),
        clear_(1 << initialSize_), end_(clear_ + 1), firstFree_(clear_ + 2) {
    const uint8_t size = uint8_t(initialSize_);
    stream.Write(&size, 1);
    ResetCodes();
  }
  virtual ~TGIFEncoder() = default;

  void Run() {
    Encode();
    Output(end_);
    if (bits_ > 0) writer_.WriteByte(uint8_t(accumulator_));
    writer_.Flush();
    const uint8_t terminator = 0;
    target_.Write(&terminator, 1);
  }

protected:
  virtual void Encode() = 0;

  // The next pixel of the walk, -1 after the last.
  int NextPixel() {
    if (y_ >= height_ || width_ == 0) return -1;
    const int pixel = pixels_[int64_t(y_) * width_ + x_];
    if (pixel >= colorCount_) throw GIFException(QStringLiteral("Color not in color table"));
    if (++x_ == width_) {
      x_ = 0;
      if (!interlaced_) {
        ++y_;
      } else {
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        y_ += kStep[pass_];
        while (y_ >= height_ && pass_ < 3)
          y_ = kStart[++pass_];
      }
    }
    return pixel;
  }

  void Output(int code) {
    accumulator_ |= uint32_t(code) << bits_;
    bits_ += codeSize_;
    while (bits_ >= 8) {
      writer_.WriteByte(uint8_t(accumulator_));
      accumulator_ >>= 8;
      bits_ -= 8;
    }
  }
  // After a code other than clear and end: one more table entry on the decoder's side.
  void CountEntry() {
    if (running_ >= (1 << codeSize_) && codeSize_ < kMaxBits) ++codeSize_;
    ++running_;
  }
  void OutputClear() {
    Output(clear_);
    ResetCodes();
  }
  void ResetCodes() {
    codeSize_ = initialSize_ + 1;
    running_ = firstFree_;
  }

  TGIFWriter writer_;
  TStream& target_;
  const uint8_t* pixels_;
  int width_, height_;
  bool interlaced_;
  int colorCount_;
  int initialSize_;
  int clear_, end_, firstFree_;
  int codeSize_ = 0;
  int running_ = 0; // next free code, as the decoder will count it
  int x_ = 0, y_ = 0, pass_ = 0;
  uint32_t accumulator_ = 0;
  int bits_ = 0;
};

// 8009 slots of (key << 12 | code); key is prefix << 8 | pixel.
class THashTable {
public:
  static constexpr int kSize = 8009;
  void Clear() { std::fill(std::begin(slots_), std::end(slots_), 0xFFFFFFFFu); }
  int Find(uint32_t key) const {
    for (int slot = Home(key), probes = 0; probes < kSize; slot = Next(slot), ++probes) {
      const uint32_t entry = slots_[slot];
      if (entry == 0xFFFFFFFFu) return -1;
      if ((entry >> 12) == key) return int(entry & 0xFFF);
    }
    return -1;
  }
  // False when the probe walk meets no empty slot.
  bool Insert(uint32_t key, int code) {
    for (int slot = Home(key), probes = 0; probes < kSize; slot = Next(slot), ++probes) {
      if (slots_[slot] == 0xFFFFFFFFu) {
        slots_[slot] = key << 12 | uint32_t(code);
        return true;
      }
    }
    return false;
  }

private:
  static int Home(uint32_t key) { return int(((key >> 4) ^ key) % kSize); }
  static int Next(int slot) {
    const int next = slot == 0 ? -1 : slot - (kSize - slot);
    return next < 0 ? next + kSize : next;
  }
  uint32_t slots_[kSize];
};

class TLZWEncoder final : public TGIFEncoder {
public:
  using TGIFEncoder::TGIFEncoder;

private:
  void Encode() override {
    table_.Clear();
    Output(clear_);
    int prefix = NextPixel();
    if (prefix < 0) return;
    for (int pixel = NextPixel(); pixel >= 0; pixel = NextPixel()) {
      const uint32_t key = uint32_t(prefix) << 8 | uint32_t(pixel);
      const int code = table_.Find(key);
      if (code >= 0) {
        prefix = code;
        continue;
      }
      Output(prefix);
      const bool full = running_ >= kMaxCodes - 1;
      CountEntry();
      prefix = pixel;
      if (full || !table_.Insert(key, running_ - 1)) {
        OutputClear();
        table_.Clear();
      }
    }
    Output(prefix);
    CountEntry();
  }
  THashTable table_;
};

// Runs of equal pixels without a dictionary search: after a clear, a pixel p
// followed by the codes firstFree, firstFree+1, ... makes the decoder build and
// emit the runs p, pp, ppp, ...; each run starts after a clear of its own.
class TRLEEncoder final : public TGIFEncoder {
public:
  using TGIFEncoder::TGIFEncoder;

private:
  void Encode() override {
    int pixel = NextPixel();
    while (pixel >= 0) {
      int run = 1, following;
      while ((following = NextPixel()) == pixel)
        ++run;
      WriteRun(pixel, run);
      pixel = following;
    }
  }
  void WriteRun(int pixel, int run) {
    while (run > 0) {
      OutputClear();
      Output(pixel);
      CountEntry();
      --run;
      int length = 2; // the run the next table code stands for
      // Stop before the decoder's table would fill.
      while (run > 0 && running_ < kMaxCodes - 1) {
        if (run >= length) {
          Output(firstFree_ + length - 2);
          run -= length;
          ++length;
        } else {
          Output(run == 1 ? pixel : firstFree_ + run - 2);
          run = 0;
        }
        CountEntry();
      }
    }
  }
};

} // namespace

void EncodeGIFPixels(TStream& stream, TGIFEncoding encoding, const uint8_t* pixels, int width, int height,
                     bool interlaced, int bitsPerPixel, int colorCount) {
  if (encoding == geRLE)
    TRLEEncoder(stream, pixels, width, height, interlaced, bitsPerPixel, colorCount).Run();
  else
    TLZWEncoder(stream, pixels, width, height, interlaced, bitsPerPixel, colorCount).Run();
}

// Helpers for the GIF codec's tests: GIF streams built byte by byte, and
// giflib as the independent encoder and decoder that results are compared with;
// and pictures of other formats, as Qt writes them.
#pragma once

#include "controls/gifimage.h"
#include "platform/stream.h"
#include "test_support.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <cstring>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace giftest {

inline QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes)
    out.append(char(b));
  return out;
}

inline QByteArray Word(int value) { return Bytes({value & 255, (value >> 8) & 255}); }

// Signature and screen descriptor; `globalColors` grey entries (a power of two, 0 for none).
inline QByteArray Header(int width, int height, int globalColors = 4, const char* signature = "GIF89a") {
  QByteArray out(signature);
  out += Word(width) + Word(height);
  int code = 0;
  while (globalColors > 0 && (2 << code) < globalColors)
    ++code;
  out += Bytes({globalColors > 0 ? 0x80 | code : 0, 0, 0});
  for (int i = 0; i < globalColors; ++i)
    out += Bytes({i * 255 / globalColors, i, 255 - i});
  return out;
}

inline QByteArray Descriptor(int left, int top, int width, int height, int flags = 0) {
  return Bytes({','}) + Word(left) + Word(top) + Word(width) + Word(height) + Bytes({flags});
}

inline QByteArray GraphicControl(int flags, int delay, int transparentIndex) {
  return Bytes({0x21, 0xF9, 4, flags}) + Word(delay) + Bytes({transparentIndex, 0});
}

inline QByteArray SubBlocks(const QByteArray& data) {
  QByteArray out;
  for (qsizetype at = 0; at < data.size(); at += 255) {
    const qsizetype n = std::min<qsizetype>(255, data.size() - at);
    out.append(char(n));
    out += data.mid(at, n);
  }
  out.append(char(0));
  return out;
}

// LZW data with only literal codes (a clear before the width would grow):
// independent of the codec's encoder. `end` appends the end code.
inline QByteArray LiteralLzw(int minSize, const std::vector<uint8_t>& pixels, bool end = true) {
  const int clear = 1 << minSize;
  QByteArray bytes;
  uint32_t acc = 0;
  int bits = 0;
  const auto put = [&](int code) {
    acc |= uint32_t(code) << bits;
    bits += minSize + 1;
    while (bits >= 8) {
      bytes.append(char(acc & 255));
      acc >>= 8;
      bits -= 8;
    }
  };
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (i % size_t(clear - 2) == 0) put(clear);
    put(pixels[i]);
  }
  if (end) put(clear + 1);
  if (bits > 0) bytes.append(char(acc & 255));
  return Bytes({minSize}) + SubBlocks(bytes);
}

inline std::unique_ptr<TGIFImage> Load(const QByteArray& data, std::vector<QString>* warnings = nullptr) {
  auto image = std::make_unique<TGIFImage>();
  if (warnings)
    image->OnCodecWarning = [warnings](TGIFImage*, int, const QString& message) {
      warnings->push_back(message);
    };
  TMemoryStream stream(data);
  image->LoadFromStream(stream);
  return image;
}

// Pictures named "*.nomemread" run out of memory while they are read, "*.nomemshown"
// while they are composed, as any picture class may.
inline void RegisterOutOfMemoryPictures() {
  class TOutOfMemory final : public TGraphic {
  public:
    explicit TOutOfMemory(bool whenShown) : whenShown_(whenShown) {}
    void LoadFromStream(TStream&) override {
      if (!whenShown_) throw std::bad_alloc();
    }
    void SaveToStream(TStream&) override {}
    void Draw(TCanvas&, const TRect&) override {}
    int GetWidth() const override { return 8192; }
    int GetHeight() const override { return 8192; }
    bool GetEmpty() const override { return false; }
    QImage ToImage() override { throw std::bad_alloc(); }

  private:
    bool whenShown_;
  };
  static const bool registered = [] {
    for (const bool whenShown : {false, true})
      TPicture::RegisterFileFormat(whenShown ? QStringLiteral("nomemshown") : QStringLiteral("nomemread"),
                                   QStringLiteral("Out of memory"),
                                   [whenShown] { return std::make_unique<TOutOfMemory>(whenShown); });
    return true;
  }();
  (void)registered;
}

inline QByteArray Save(TGIFImage& image) {
  TMemoryStream stream;
  image.SaveToStream(stream);
  return stream.Data();
}

// --- Other formats ---------------------------------------------------------------------------

// `image` in `format` ("JPG", "PNG").
inline QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return data;
}

inline void PutBigEndian(QByteArray& data, qsizetype at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    data[at + i] = char(value >> (8 * (bytes - 1 - i)));
}

// `small` as a JPEG or PNG whose header declares width x height pixels: reading
// the header tells that size, decoding would need that many pixels. A 64-bit
// picture becomes a PNG of 16 bits a channel.
inline QByteArray Declaring(const QImage& small, const char* format, int width, int height) {
  QByteArray data = Encoded(small, format);
  if (qstrcmp(format, "JPG") == 0) {
    // Start of frame: marker, length, precision, height, width.
    const qsizetype frame = data.indexOf(QByteArray("\xff\xc0", 2));
    EXPECT_GT(frame, 0);
    PutBigEndian(data, frame + 5, uint32_t(height), 2);
    PutBigEndian(data, frame + 7, uint32_t(width), 2);
    return data;
  }
  // The header chunk after the signature: length, "IHDR", width, height, ..., its CRC.
  EXPECT_EQ(data.mid(12, 4), "IHDR");
  PutBigEndian(data, 16, uint32_t(width), 4);
  PutBigEndian(data, 20, uint32_t(height), 4);
  uint32_t crc = 0xFFFFFFFF;
  for (qsizetype i = 12; i < 29; ++i) {
    crc ^= uint8_t(data[i]);
    for (int bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
  }
  PutBigEndian(data, 29, ~crc, 4);
  return data;
}

// --- giflib --------------------------------------------------------------------------------

struct MemoryReader {
  const QByteArray* data;
  qsizetype pos = 0;
};

inline int ReadMemory(GifFileType* gif, GifByteType* buffer, int count) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const int n = int(std::min<qsizetype>(count, reader->data->size() - reader->pos));
  std::memcpy(buffer, reader->data->constData() + reader->pos, size_t(n));
  reader->pos += n;
  return n;
}

struct DecodedFrame {
  int left, top, width, height;
  std::vector<uint8_t> pixels;
};

// Every frame's pixels as giflib decodes them (rows in display order).
inline std::vector<DecodedFrame> GiflibDecode(const QByteArray& data) {
  MemoryReader reader{&data};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadMemory, &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  std::vector<DecodedFrame> frames;
  if (!gif) return frames;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    DecodedFrame frame{d.Left, d.Top, d.Width, d.Height, {}};
    if (image.RasterBits)
      frame.pixels.assign(image.RasterBits, image.RasterBits + size_t(d.Width) * d.Height);
    frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return frames;
}

inline int WriteMemory(GifFileType* gif, const GifByteType* buffer, int count) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(buffer), count);
  return count;
}

struct EncodeFrame {
  int left, top, width, height;
  int colors; // local table size (a power of two), 0 for none
  bool interlaced;
  int transparent = -1; // transparent index, -1 for none
  std::vector<uint8_t> pixels;
};

inline ColorMapObject* GreyMap(int colors) {
  std::vector<GifColorType> entries(static_cast<size_t>(colors));
  for (int i = 0; i < colors; ++i)
    entries[size_t(i)] = {GifByteType(i * 7), GifByteType(255 - i), GifByteType(i * 13)};
  return GifMakeMapObject(colors, entries.data());
}

// A picture encoded by giflib, frames with optional local tables and transparency.
inline QByteArray GiflibEncode(int width, int height, int globalColors,
                               const std::vector<EncodeFrame>& frames) {
  QByteArray out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteMemory, &error);
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = globalColors ? GreyMap(globalColors) : nullptr;
  EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, global), GIF_OK);
  for (const EncodeFrame& f : frames) {
    if (f.transparent >= 0) {
      GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 5, f.transparent};
      GifByteType extension[4];
      const size_t n = EGifGCBToExtension(&gcb, extension);
      EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), extension), GIF_OK);
    }
    ColorMapObject* local = f.colors ? GreyMap(f.colors) : nullptr;
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local), GIF_OK);
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    std::vector<int> rows;
    if (f.interlaced) {
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < f.height; y += kStep[pass])
          rows.push_back(y);
    } else {
      for (int y = 0; y < f.height; ++y)
        rows.push_back(y);
    }
    for (int y : rows) {
      std::vector<GifPixelType> line(f.pixels.begin() + int64_t(y) * f.width,
                                     f.pixels.begin() + int64_t(y + 1) * f.width);
      EXPECT_EQ(EGifPutLine(gif, line.data(), f.width), GIF_OK);
    }
    if (local) GifFreeMapObject(local);
  }
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  if (global) GifFreeMapObject(global);
  return out;
}

// Deterministic pixels below `colors` with runs and repeats, so LZW strings grow long.
inline std::vector<uint8_t> Pattern(int width, int height, int colors, uint32_t seed) {
  std::vector<uint8_t> pixels(size_t(width) * height);
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < pixels.size(); ++i) {
    state = state * 1103515245u + 12345u;
    const int x = int(i % size_t(width)), y = int(i / size_t(width));
    pixels[i] = uint8_t(((state >> 16) % 5 == 0 ? (state >> 8) : uint32_t(x / 3 + y / 5)) % uint32_t(colors));
  }
  return pixels;
}

} // namespace giftest

// Bitmaps as ".bmp" file images. Fewer colours than the bitmap holds map each pixel
// to the nearest colour of a fixed table: black and white, the 16 standard colours,
// or those 16 with a 6 x 6 x 6 colour cube and 24 greys.
#include "controls/ctldib.h"

#include "controls/ctlstreams.h"
#include "controls/gifpicture.h"
#include "platform/stream.h"

#include <QHash>
#include <vector>

namespace {

// A colour count of 0 keeps the bitmap's own depth: 1 for mono, 8 for indexed, 24 otherwise. Any
// count other than 2, 16 or 256, such as 65536, gives 24 bits.
int BitsFor(const QImage& bitmap, int colors) {
  switch (colors) {
  case 0:
    if (bitmap.format() == QImage::Format_Mono || bitmap.format() == QImage::Format_MonoLSB) return 1;
    return bitmap.format() == QImage::Format_Indexed8 ? 8 : 24;
  case 2:
    return 1;
  case 16:
    return 4;
  case 256:
    return 8;
  default:
    return 24;
  }
}

// The order matters because a pixel's 4-bit value is its index into this table.
const std::vector<QRgb>& Standard16() {
  static const std::vector<QRgb> table = {
      qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
      qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
      qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
      qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
  return table;
}

const std::vector<QRgb>& Standard256() {
  // The table is built once: 16 standard colours, then a 6 x 6 x 6 cube in steps of 51 (0 to 255),
  // then 24 greys from 10 to 240. That makes exactly 256 entries, one per 8-bit index.
  static const std::vector<QRgb> table = [] {
    std::vector<QRgb> t = Standard16();
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          t.push_back(qRgb(r * 51, g * 51, b * 51));
    for (int i = 1; i <= 24; ++i)
      t.push_back(qRgb(i * 10, i * 10, i * 10));
    return t;
  }();
  return table;
}

// The colour table of the image, and whether pixels index it directly.
std::vector<QRgb> ColorTable(const QImage& bitmap, int bits, bool& own) {
  // Pixels are written as their own indices only for a mono bitmap at 1 bit or an indexed bitmap
  // at 8 bits. The table is padded with zeros to 2 or 256 entries, and extra colours past that are
  // dropped.
  own = (bits == 1 && BitsFor(bitmap, 0) == 1) || (bits == 8 && bitmap.format() == QImage::Format_Indexed8);
  if (own) {
    std::vector<QRgb> table(size_t(1) << bits, 0);
    const QList<QRgb> colors = bitmap.colorTable();
    for (qsizetype i = 0; i < colors.size() && i < qsizetype(table.size()); ++i)
      table[size_t(i)] = colors[i];
    return table;
  }
  // Every other case uses a fixed table. At 24 bits the table is empty, so no palette bytes are
  // written and NearestColor is never called.
  if (bits == 1) return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
  if (bits == 4) return Standard16();
  if (bits == 8) return Standard256();
  return {};
}

// Each colour is matched by a linear search for the smallest squared RGB distance, and on a tie
// the lower index wins. For example, qRgb(200,10,10) lies 3225 from bright red and 5384 from dark
// red, so it maps to index 9. Results are cached, so each distinct colour is searched once.
class NearestColor {
public:
  explicit NearestColor(const std::vector<QRgb>& table) : table_(table) {}
  uint8_t operator()(QRgb rgb) {
    // Alpha is masked off, so colours that differ only in alpha share one cache entry.
    rgb &= RGB_MASK;
    if (const auto it = cache_.constFind(rgb); it != cache_.constEnd()) return *it;
    int best = 0, bestDistance = INT_MAX;
    for (size_t i = 0; i < table_.size(); ++i) {
      const int dr = qRed(rgb) - qRed(table_[i]), dg = qGreen(rgb) - qGreen(table_[i]),
                db = qBlue(rgb) - qBlue(table_[i]);
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = int(i);
      }
    }
    cache_.insert(rgb, uint8_t(best));
    return uint8_t(best);
  }

private:
  // Only a reference is kept, so the table must outlive the matcher; in CtlGetDIB both are locals
  // of the same scope.
  const std::vector<QRgb>& table_;
  QHash<QRgb, uint8_t> cache_;
};

// The bytes are written lowest first (little-endian); 0x01020304 is written as 04 03 02 01.
void Put32(QByteArray& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes.append(char(value >> (8 * i)));
}

void Put16(QByteArray& bytes, uint16_t value) {
  bytes.append(char(value));
  bytes.append(char(value >> 8));
}

// Nine 4-byte fields and two 2-byte fields make the 40-byte header that the size arithmetic below
// assumes.
QByteArray HeaderBytes(const TCtlBitmapInfoHeader& h) {
  QByteArray bytes;
  Put32(bytes, h.biSize);
  Put32(bytes, uint32_t(h.biWidth));
  Put32(bytes, uint32_t(h.biHeight));
  Put16(bytes, h.biPlanes);
  Put16(bytes, h.biBitCount);
  Put32(bytes, h.biCompression);
  Put32(bytes, h.biSizeImage);
  Put32(bytes, uint32_t(h.biXPelsPerMeter));
  Put32(bytes, uint32_t(h.biYPelsPerMeter));
  Put32(bytes, h.biClrUsed);
  Put32(bytes, h.biClrImportant);
  return bytes;
}

void CheckBitmap(const QImage& bitmap) {
  if (bitmap.isNull()) throw EInvalidGraphic(QStringLiteral("Bitmap ist ungültig"));
}

} // namespace

void CtlInitBitmapInfo(const QImage& bitmap, TCtlBitmapInfoHeader& header, int colors) {
  header = {};
  header.biWidth = bitmap.width();
  header.biHeight = bitmap.height();
  header.biBitCount = uint16_t(BitsFor(bitmap, colors));
  // Each row is padded to a multiple of 4 bytes. A row 10 pixels wide at 24 bits holds 30 bytes
  // and is stored as 32.
  header.biSizeImage = uint32_t((bitmap.width() * header.biBitCount + 31) / 32 * 4 * bitmap.height());
}

void CtlBitmapInfoSizes(const QImage& bitmap, int& infoSize, int& imageSize, int colors) {
  TCtlBitmapInfoHeader header;
  CtlInitBitmapInfo(bitmap, header, colors);
  // The info size counts the 40-byte header plus 4 bytes per palette entry; at 4 bits that is 40 +
  // 64 = 104.
  infoSize = header.biBitCount == 24 ? 40 : 40 + 4 * (1 << header.biBitCount);
  imageSize = int(header.biSizeImage);
}

QByteArray CtlGetDIB(const QImage& bitmap, TCtlBitmapInfoHeader& header, int colors) {
  CheckBitmap(bitmap);
  CtlInitBitmapInfo(bitmap, header, colors);
  const int bits = header.biBitCount;
  bool own = false;
  const std::vector<QRgb> table = ColorTable(bitmap, bits, own);
  QByteArray out;
  // Each palette entry is written as blue, green, red and a zero byte.
  for (QRgb c : table) {
    out.append(char(qBlue(c)));
    out.append(char(qGreen(c)));
    out.append(char(qRed(c)));
    out.append(char(0));
  }
  // Images that do not index their own table are converted to RGB32, so pixel() returns the colour
  // itself.
  const QImage rgb = own ? bitmap : bitmap.convertToFormat(QImage::Format_RGB32);
  NearestColor nearest(table);
  const int rowBytes = (bitmap.width() * bits + 31) / 32 * 4;
  // Rows are written bottom-up, starting with the last one.
  for (int y = bitmap.height() - 1; y >= 0; --y) {
    QByteArray row(rowBytes, '\0');
    auto* r = reinterpret_cast<uint8_t*>(row.data());
    for (int x = 0; x < bitmap.width(); ++x) {
      if (bits == 24) {
        const QRgb c = rgb.pixel(x, y);
        r[3 * x] = uint8_t(qBlue(c));
        r[3 * x + 1] = uint8_t(qGreen(c));
        r[3 * x + 2] = uint8_t(qRed(c));
        continue;
      }
      const uint8_t index = own ? uint8_t(rgb.pixelIndex(x, y)) : nearest(rgb.pixel(x, y));
      if (bits == 8)
        r[x] = index;
      else if (bits == 4)
        r[x / 2] |= uint8_t(x % 2 ? index : index << 4);
      else if (index)
        r[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
    out.append(row);
  }
  return out;
}

QByteArray CtlBitmapToDIBFile(const QImage& bitmap, int colors) {
  TCtlBitmapInfoHeader header;
  const QByteArray dib = CtlGetDIB(bitmap, header, colors);
  int infoSize = 0, imageSize = 0;
  CtlBitmapInfoSizes(bitmap, infoSize, imageSize, colors);
  QByteArray file("BM");
  // The size adds the 14-byte file header and the 40-byte info header to dib, which holds the
  // palette and the pixels. The pixel data starts after the file header and infoSize, which also
  // counts the palette.
  Put32(file, uint32_t(14 + 40 + dib.size()));
  Put32(file, 0);
  Put32(file, uint32_t(14 + infoSize));
  file.append(HeaderBytes(header));
  file.append(dib);
  return file;
}

void CtlWriteDIB(TStream& stream, const QImage& bitmap, int colors, bool withSize) {
  const QByteArray file = CtlBitmapToDIBFile(bitmap, colors);
  // The length prefix counts the whole file image, from "BM" to the last row.
  if (withSize) CtlWriteInt(stream, int32_t(file.size()));
  stream.Write(file.constData(), file.size());
}

void CtlWriteBitmapAsDIB(TStream& stream, const QImage& bitmap, int colors) {
  // A mono source is always written with 2 colours, whatever count is passed in.
  const bool mono = bitmap.format() == QImage::Format_Mono || bitmap.format() == QImage::Format_MonoLSB;
  CtlWriteDIB(stream, bitmap, mono ? 2 : colors, false);
  // After writing, the stream position is set back to 0.
  stream.SetPosition(0);
}

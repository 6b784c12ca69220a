// Device-independent bitmaps: a bitmap as the ".bmp" image the library's containers
// store, in its own depth or with 2, 16 or 256 colours.
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>

class TStream;

// The 40-byte BITMAPINFOHEADER.
struct TCtlBitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

// `colors`: 0 keeps the bitmap's own depth (1 or 8 bits for indexed images, 24 for
// all others), 2 gives 1 bit, 16 gives 4 bits, 256 gives 8 bits.
void CtlInitBitmapInfo(const QImage& bitmap, TCtlBitmapInfoHeader& header, int colors);
// Header plus colour table, and the size of the pixel data.
void CtlBitmapInfoSizes(const QImage& bitmap, int& infoSize, int& imageSize, int colors);
// The colour table followed by the pixel rows (bottom row first), for `header`.
QByteArray CtlGetDIB(const QImage& bitmap, TCtlBitmapInfoHeader& header, int colors);
// A complete ".bmp" file image. Throws EInvalidGraphic ("Bitmap ist ungültig") for a null bitmap.
QByteArray CtlBitmapToDIBFile(const QImage& bitmap, int colors);
// That image, preceded by its 32-bit size when `withSize`.
void CtlWriteDIB(TStream& stream, const QImage& bitmap, int colors, bool withSize);
// Without size, monochrome bitmaps with 2 colours; the stream is then rewound to 0.
void CtlWriteBitmapAsDIB(TStream& stream, const QImage& bitmap, int colors);

// Stream routines of the library: plain values, the compressed block sequence and
// the framing of pictures and sounds in container data.
#include "controls/ctlstreams.h"

#include "controls/ctlcompress.h"
#include "controls/ctldib.h"
#include "controls/ctlwave.h"
#include "controls/gifpicture.h"
#include "platform/codec.h"
#include "platform/stream.h"

#include <vector>

void CtlWriteInt(TStream& stream, int32_t value) {
  // The bytes are little-endian whatever the host: 0x01020304 is written as 04 03 02 01.
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  stream.Write(bytes, 4);
}

int32_t CtlReadInt(TStream& stream) {
  uint8_t b[4];
  stream.ReadBuffer(b, 4);
  // The bytes are combined as unsigned and cast back, so FF FF FF FF reads as -1.
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

void CtlWriteByte(TStream& stream, uint8_t value) { stream.Write(&value, 1); }

uint8_t CtlReadByte(TStream& stream) {
  uint8_t value = 0;
  stream.ReadBuffer(&value, 1);
  return value;
}

void CtlWriteShortString(TStream& stream, const QString& text) {
  // The cut applies to the encoded bytes, so the length fits the single length byte.
  const QByteArray bytes = ToCp1252(text).left(255);
  CtlWriteByte(stream, uint8_t(bytes.size()));
  stream.Write(bytes.constData(), bytes.size());
}

QString CtlReadShortString(TStream& stream) {
  // The length byte sizes the buffer, so at most 255 bytes are read.
  QByteArray bytes(CtlReadByte(stream), Qt::Uninitialized);
  stream.ReadBuffer(bytes.data(), bytes.size());
  return FromCp1252(bytes);
}

void CtlCompressStream(TStream& source, TStream& dest, int64_t count) {
  // A zero placeholder is written for the total and patched after the last block, so dest must
  // allow seeking back.
  const int64_t totalAt = dest.Position();
  CtlWriteInt(dest, 0);
  // The block buffer is one byte larger than a piece because a piece that does not shrink is
  // stored at that size.
  std::vector<uint8_t> piece(CtlStreamPieceSize), block(CtlStreamPieceSize + 1);
  int64_t total = 0;
  for (int64_t left = count; left > 0;) {
    // For count 70000 the pieces are 32781, 32781 and 4438 bytes; a count of 0 writes only a total
    // of 0.
    const uint32_t size = uint32_t(std::min<int64_t>(left, CtlStreamPieceSize));
    source.ReadBuffer(piece.data(), size);
    const uint32_t length = CtlLZRWCompress(piece.data(), block.data(), size);
    CtlWriteInt(dest, int32_t(length));
    dest.Write(block.data(), length);
    // The total includes each block's 4-byte length field, which is how CtlDecompressStream walks
    // the blocks; above INT32_MAX it no longer fits its 32-bit field.
    total += 4 + length;
    if (total > INT32_MAX) throw EStreamError(QStringLiteral("Compressed data larger than 2 GB"), totalAt);
    left -= size;
  }
  const int64_t end = dest.Position();
  dest.SetPosition(totalAt);
  CtlWriteInt(dest, int32_t(total));
  // The stream is left after the last block, ready for the next write.
  dest.SetPosition(end);
}

void CtlDecompressStream(TStream& source, TStream& dest) {
  const int64_t start = source.Position();
  const int32_t total = CtlReadInt(source);
  if (total < 0) throw EStreamError(QStringLiteral("Negative compressed data size %1").arg(total), start);
  std::vector<uint8_t> block, piece(CtlStreamPieceSize);
  // used advances by the same 4 + length steps the writer summed, and each length is checked
  // against what remains before its block is read.
  for (int64_t used = 0; used < total;) {
    const int64_t at = source.Position();
    if (total - used < 4)
      throw EStreamError(QStringLiteral("Compressed block length runs past the total"), at);
    const int32_t length = CtlReadInt(source);
    // A stored piece is one byte longer than the piece.
    if (length < 1 || uint32_t(length) > CtlStreamPieceSize + 1 || length > total - used - 4)
      throw EStreamError(QStringLiteral("Compressed block length %1 out of range").arg(length), at);
    block.resize(size_t(length));
    source.ReadBuffer(block.data(), length);
    uint32_t size = 0;
    try {
      size = CtlLZRWDecompress(block.data(), piece.data(), uint32_t(length), CtlStreamPieceSize);
    } catch (const ELZRWError& e) {
      // The decompressor's offset counts from the block start, which lies 4 bytes past the length
      // field at at.
      throw ELZRWError(e.Message(), at + 4 + e.Offset());
    }
    // Each piece is written as soon as it is expanded, which is why dest can hold part of the data
    // after a throw.
    dest.Write(piece.data(), size);
    used += 4 + length;
  }
}

namespace {

// A 32-bit length and the bytes, or the compressed block sequence.
void WriteFramed(TStream& stream, const QByteArray& bytes, bool compressed) {
  if (compressed) {
    TMemoryStream source(bytes);
    CtlCompressStream(source, stream, source.Size());
  } else {
    CtlWriteInt(stream, int32_t(bytes.size()));
    stream.Write(bytes.constData(), bytes.size());
  }
}

QByteArray ReadFramed(TStream& stream, bool compressed) {
  if (compressed) {
    TMemoryStream bytes;
    CtlDecompressStream(stream, bytes);
    return bytes.Data();
  }
  const int64_t at = stream.Position();
  const int32_t length = CtlReadInt(stream);
  // The length is checked against the remaining bytes before allocating, so a damaged length
  // cannot reserve a huge buffer.
  if (length < 0 || length > stream.Remaining())
    throw EStreamError(QStringLiteral("Picture data of %1 bytes runs past the end of the stream").arg(length),
                       at);
  QByteArray bytes(length, Qt::Uninitialized);
  stream.ReadBuffer(bytes.data(), length);
  return bytes;
}

// The colour count for the DIB writer; spfDefault gives 0, the case the header describes as the
// bitmap's own depth.
int ColorCount(TCtlSavePixelFormat format) {
  switch (format) {
  case spfMono:
    return 2;
  case spf4bit:
    return 16;
  case spf8bit:
    return 256;
  case spfDefault:
    break;
  }
  return 0;
}

} // namespace

void CtlWriteGraphic(TStream& stream, TGraphic& graphic, bool compressed) {
  TMemoryStream image;
  graphic.SaveToStream(image);
  WriteFramed(stream, image.Data(), compressed);
}

void CtlReadGraphic(TStream& stream, TGraphic& graphic, bool compressed) {
  TMemoryStream image(ReadFramed(stream, compressed));
  graphic.LoadFromStream(image);
}

void CtlWriteBitmap(TStream& stream, const QImage& bitmap, bool compressed, TCtlSavePixelFormat format) {
  WriteFramed(stream, CtlBitmapToDIBFile(bitmap, ColorCount(format)), compressed);
}

QImage CtlReadBitmap(TStream& stream, bool compressed) {
  // The start position is kept so the error points to where the framed data began.
  const int64_t at = stream.Position();
  const QByteArray bytes = ReadFramed(stream, compressed);
  QImage image;
  if (!image.loadFromData(bytes, "BMP")) throw EStreamError(QStringLiteral("Bitmap data cannot be read"), at);
  return image;
}

void CtlWriteWave(TStream& stream, TCtlWave& wave, bool compressed) {
  if (compressed)
    wave.WriteCompressed(stream);
  else
    wave.WriteData(stream);
}

void CtlReadWave(TStream& stream, TCtlWave& wave, bool compressed) {
  if (compressed)
    wave.ReadCompressed(stream);
  else
    wave.ReadData(stream);
}

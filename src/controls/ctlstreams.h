// Stream routines of the drawing procedures: little-endian integers and short
// strings, the compressed block sequence, and pictures and sounds framed the way the
// library's containers store them.
#pragma once

#include "controls/ctltypes.h"

#include <QImage>
#include <QString>
#include <cstdint>

class TCtlWave;
class TGraphic;
class TStream;

// Reads throw EStreamError on a short read.
void CtlWriteInt(TStream& stream, int32_t value);
int32_t CtlReadInt(TStream& stream);
void CtlWriteByte(TStream& stream, uint8_t value);
uint8_t CtlReadByte(TStream& stream);
// A length byte and that many Windows-1252 characters (longer text is cut to 255).
void CtlWriteShortString(TStream& stream, const QString& text);
QString CtlReadShortString(TStream& stream);

// The largest piece of source data in one compressed block.
constexpr uint32_t CtlStreamPieceSize = 32781;
// A 32-bit total, then per piece of `count` source bytes a 32-bit block length and the
// block. Throws EStreamError when the source holds fewer than `count` bytes.
void CtlCompressStream(TStream& source, TStream& dest, int64_t count);
// Appends the expanded data to `dest`. Throws EStreamError (ELZRWError for a damaged
// block) when the sequence is inconsistent; `dest` may then hold part of the data.
void CtlDecompressStream(TStream& source, TStream& dest);

// Compressed: the graphic's stream image as a compressed block sequence; otherwise a
// 32-bit length and the image.
void CtlWriteGraphic(TStream& stream, TGraphic& graphic, bool compressed);
void CtlReadGraphic(TStream& stream, TGraphic& graphic, bool compressed);
// A bitmap framed the same way, its image a ".bmp" file: in its own depth for
// spfDefault, else as a device-independent bitmap of that pixel format.
void CtlWriteBitmap(TStream& stream, const QImage& bitmap, bool compressed,
                    TCtlSavePixelFormat format = spfDefault);
// Throws EStreamError when the data is no readable bitmap.
QImage CtlReadBitmap(TStream& stream, bool compressed);
// The wave's compressed or plain ("Data") stream form.
void CtlWriteWave(TStream& stream, TCtlWave& wave, bool compressed);
void CtlReadWave(TStream& stream, TCtlWave& wave, bool compressed);

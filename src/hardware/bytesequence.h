// Byte sequences as users type them into serial dialogs: blank-separated tokens,
// "text" for its characters, $hh for a hex byte, a decimal number for a byte.
#pragma once

#include <QString>
#include <cstdint>

constexpr int MaxByteSequence = 255;

// Fills the buffer with the bytes of the text and a terminating 0 and returns
// their count; bytes beyond 255 are dropped.
int ParseByteSequence(const QString& text, uint8_t (&buffer)[MaxByteSequence + 1]);
// The first two hexadecimal digits of the token; 0 without any.
int HexTokenToInt(const QByteArray& token);
// The digits of the token as a number; 0 without digits or above 255.
int DecTokenToByte(const QByteArray& token);
inline uint8_t HiNibble(uint8_t b) { return b >> 4; }
inline uint8_t LoNibble(uint8_t b) { return b & 0x0F; }
// The bytes as " hh" groups, for the dialogs' previews.
QString HexPreview(const uint8_t* bytes, int count);

// Byte layouts of stored values: the 10-byte extended, the 6-byte Real48 and
// Windows-1252 text. One codec each, used by streams and by raw record fields.
#pragma once

#include "platform/pascal.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// x87 80-bit layout: 8 mantissa bytes (explicit integer bit), then sign and 15-bit exponent.
void ExtendedToBytes(Extended value, uint8_t out[10]);
Extended ExtendedFromBytes(const uint8_t in[10]);

// Real48: byte 0 exponent (bias 129, 0 means zero), bytes 1-5 mantissa, sign in bit 7 of byte 5.
void DoubleToReal48(double value, uint8_t out[6]);
double Real48ToDouble(const uint8_t in[6]);

// Windows-1252. `ok` turns false when a character has no Windows-1252 byte.
QByteArray ToCp1252(const QString& text, bool* ok = nullptr);
QString FromCp1252(const QByteArray& bytes);

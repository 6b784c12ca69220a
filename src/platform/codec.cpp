// Byte layouts of stored numbers and text, built bit by bit so that they never
// depend on how this compiler keeps a long double in memory.
#include "platform/codec.h"

#include <QList>
#include <cmath>

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kExtendedMaxExponent = 0x7FFF;
constexpr uint64_t kIntegerBit = uint64_t(1) << 63;

void PutLE(uint64_t value, uint8_t* out, int count) {
  for (int i = 0; i < count; ++i)
    out[i] = uint8_t(value >> (8 * i));
}

uint64_t GetLE(const uint8_t* in, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i)
    value |= uint64_t(in[i]) << (8 * i);
  return value;
}

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined
// map to the control character of the same number, as Windows reads them.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Windows-1252 byte of a code point, -1 when there is none.
int Cp1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == c) return 0x80 + i;
  return -1;
}

} // namespace

void ExtendedToBytes(Extended value, uint8_t out[10]) {
  const bool negative = std::signbit(value);
  int exponent = 0;
  uint64_t mantissa = 0;
  if (std::isnan(value)) {
    exponent = kExtendedMaxExponent;
    mantissa = kIntegerBit | (kIntegerBit >> 1); // the quiet NaN
  } else if (std::isinf(value)) {
    exponent = kExtendedMaxExponent;
    mantissa = kIntegerBit;
  } else if (value != 0) {
    const Extended magnitude = std::fabs(value);
    int e = 0;
    const Extended fraction = std::frexp(magnitude, &e); // magnitude = fraction * 2^e, fraction in [0.5, 1)
    exponent = e - 1 + kExtendedBias;
    if (exponent > 0) {
      mantissa = uint64_t(std::ldexp(fraction, 64));
    } else { // denormal: exponent field 0 stands for 2^(1 - bias) without integer bit
      exponent = 0;
      mantissa = uint64_t(std::ldexp(magnitude, kExtendedBias - 1 + 63));
    }
  }
  PutLE(mantissa, out, 8);
  PutLE(uint64_t(exponent) | (negative ? 0x8000u : 0u), out + 8, 2);
}

Extended ExtendedFromBytes(const uint8_t in[10]) {
  const uint64_t mantissa = GetLE(in, 8);
  const unsigned signExponent = unsigned(GetLE(in + 8, 2));
  const bool negative = signExponent & 0x8000u;
  const int exponent = int(signExponent & 0x7FFFu);
  Extended value;
  if (exponent == kExtendedMaxExponent) {
    value = (mantissa & ~kIntegerBit) == 0 ? std::numeric_limits<Extended>::infinity()
                                           : std::numeric_limits<Extended>::quiet_NaN();
  } else {
    // Denormals (exponent 0) scale as exponent 1 without the integer bit.
    const int scale = (exponent == 0 ? 1 : exponent) - kExtendedBias - 63;
    value = std::ldexp(Extended(mantissa), scale);
  }
  return negative ? -value : value;
}

void DoubleToReal48(double value, uint8_t out[6]) {
  constexpr uint64_t kHidden = uint64_t(1) << 39;
  for (int i = 0; i < 6; ++i)
    out[i] = 0;
  // Real48 holds neither NaN nor infinity nor denormals: NaN and underflow
  // become 0, infinity and overflow the largest value of the sign.
  if (std::isnan(value) || value == 0) return;
  const bool negative = std::signbit(value);
  int exponent = 255;
  uint64_t fraction = kHidden - 1;
  if (!std::isinf(value)) {
    int e = 0;
    const double m = std::frexp(std::fabs(value), &e); // |value| = m * 2^e, m in [0.5, 1)
    uint64_t mantissa =
        uint64_t(std::nearbyint(std::ldexp(m, 40))); // 40 bits with the hidden one, half to even
    exponent = e + 128;
    if (mantissa == (kHidden << 1)) { // rounding carried into the next power of two
      mantissa = kHidden;
      ++exponent;
    }
    if (exponent < 1) return;
    if (exponent <= 255)
      fraction = mantissa - kHidden;
    else
      exponent = 255;
  }
  out[0] = uint8_t(exponent);
  PutLE(fraction | (negative ? uint64_t(1) << 39 : 0), out + 1, 5);
}

double Real48ToDouble(const uint8_t in[6]) {
  if (in[0] == 0) return 0.0;
  const uint64_t bits = GetLE(in + 1, 5);
  const uint64_t mantissa = (bits & ((uint64_t(1) << 39) - 1)) | (uint64_t(1) << 39);
  const double magnitude = std::ldexp(double(mantissa), int(in[0]) - 129 - 39);
  return (bits >> 39) ? -magnitude : magnitude;
}

QByteArray ToCp1252(const QString& text, bool* ok) {
  QByteArray bytes;
  bytes.reserve(text.size());
  bool all = true;
  for (char32_t c : text.toUcs4()) {
    const int b = Cp1252Byte(c);
    if (b < 0) all = false;
    bytes.append(char(b < 0 ? '?' : b));
  }
  if (ok) *ok = all;
  return bytes;
}

QString FromCp1252(const QByteArray& bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const uint8_t b = uint8_t(bytes[i]);
    out[i] = QChar(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b));
  }
  return text;
}

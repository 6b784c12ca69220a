// The stored byte layouts: 10-byte extended, Real48 and Windows-1252 text.
#include "platform/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using LD = std::numeric_limits<Extended>;

// Wraps the buffer with an explicit length of 10, so zero bytes inside the encoding stay part of
// the result instead of ending it.
QByteArray ExtendedBytes(Extended value) {
  uint8_t bytes[10];
  ExtendedToBytes(value, bytes);
  return QByteArray(reinterpret_cast<const char*>(bytes), 10);
}

// Expects hex for at least 10 bytes, because ExtendedFromBytes reads 10 bytes from the pointer
// whatever the decoded length is.
Extended ExtendedOf(const QByteArray& hex) {
  const QByteArray bytes = QByteArray::fromHex(hex);
  return ExtendedFromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()));
}

QByteArray Real48Bytes(double value) {
  uint8_t bytes[6];
  DoubleToReal48(value, bytes);
  return QByteArray(reinterpret_cast<const char*>(bytes), 6);
}

// Expects hex for at least 6 bytes, because Real48ToDouble reads 6 bytes from the pointer.
double Real48Of(const QByteArray& hex) {
  const QByteArray bytes = QByteArray::fromHex(hex);
  return Real48ToDouble(reinterpret_cast<const uint8_t*>(bytes.constData()));
}

} // namespace

TEST(Codec, ExtendedHasTheX87Layout) {
  struct Case {
    Extended value;
    const char* hex;
  };
  const Case cases[] = {
      {5.0L, "000000000000 00A0 0140"},
      {1.0L, "000000000000 0080 FF3F"},
      {-2.0L, "000000000000 0080 00C0"},
      {0.0L, "000000000000 0000 0000"},
      {-0.0L, "000000000000 0000 0080"},
      {LD::infinity(), "000000000000 0080 FF7F"},
      {-LD::infinity(), "000000000000 0080 FFFF"},
      {LD::denorm_min(), "010000000000 0000 0000"},
      {LD::min(), "000000000000 0080 0100"},
      {LD::max(), "FFFFFFFFFFFF FFFF FE7F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    // The table groups the bytes with spaces for reading; they are removed before decoding, and
    // both sides are compared as space-separated hex so a failure prints byte by byte.
    const QByteArray expected = QByteArray::fromHex(QByteArray(c.hex).replace(' ', ""));
    EXPECT_EQ(ExtendedBytes(c.value).toHex(' '), expected.toHex(' '));
    const Extended back = ExtendedFromBytes(reinterpret_cast<const uint8_t*>(expected.constData()));
    EXPECT_EQ(back, c.value);
    // Needed beside the equality check, because -0.0 == 0.0, so a lost sign on negative zero would
    // pass EXPECT_EQ alone.
    EXPECT_EQ(std::signbit(back), std::signbit(c.value));
  }
}

TEST(Codec, ExtendedRoundTripsExactly) {
  const Extended values[] = {
      0.0L,      -0.0L,      1.0L,    -1.0L,         0.1L,      -123.456L,     3.14159265358979323846L,
      1e-4000L,  -1e-4000L,  1e4000L, -1e4000L,      LD::min(), LD::min() / 3, -LD::denorm_min() * 3,
      LD::max(), -LD::max(), 1e-300L, 4294967296.5L,
  };
  for (Extended v : values) {
    // The trace is only a hint: converting to double turns 1e4000L into infinity and 1e-4000L into
    // zero, while the check itself compares the full Extended values.
    SCOPED_TRACE(double(v));
    const QByteArray bytes = ExtendedBytes(v);
    const Extended back = ExtendedFromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()));
    EXPECT_EQ(back, v);
    EXPECT_EQ(std::signbit(back), std::signbit(v));
  }
}

TEST(Codec, ExtendedNaNStaysNaN) {
  const QByteArray bytes = ExtendedBytes(-LD::quiet_NaN());
  // The sign bit in byte 9 is masked off, so the check only requires an all-ones exponent and does
  // not depend on the NaN's sign surviving.
  EXPECT_EQ(uint8_t(bytes[9]) & 0x7F, 0x7F);
  EXPECT_EQ(uint8_t(bytes[8]), 0xFF);
  EXPECT_TRUE(std::isnan(ExtendedOf(bytes.toHex())));
  // Any fraction bit under the top exponent is a NaN, only the bare integer bit an infinity.
  EXPECT_TRUE(std::isnan(ExtendedOf("0100000000000080FF7F")));
  EXPECT_TRUE(std::isinf(ExtendedOf("0000000000000080FF7F")));
}

TEST(Codec, Real48Layout) {
  struct Case {
    double value;
    const char* hex;
  };
  const Case cases[] = {
      {10.0, "840000000020"},
      {1.0, "810000000000"},
      {-1.0, "810000000080"},
      {0.5, "800000000000"},
      {-3.25, "8200000000D0"},
      {0.0, "000000000000"},
      {std::ldexp(1.0, -128), "010000000000"},                       // smallest
      {std::ldexp(2.0 - std::ldexp(1.0, -39), 126), "FFFFFFFFFF7F"}, // largest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    // toHex yields lowercase digits, so the expected text is lowered before comparing.
    EXPECT_EQ(Real48Bytes(c.value).toHex(), QByteArray(c.hex).toLower());
    // An exact match is expected because each value in the table fits the 40-bit significand, that
    // is, 39 stored fraction bits plus the hidden one.
    EXPECT_EQ(Real48Of(c.hex), c.value);
  }
}

TEST(Codec, Real48RoundTripsWithin39Bits) {
  const double values[] = {10.0, -3.25, 1e10, -1e-30, 0.1, 1.0 / 3.0, 123456.789, 1e38, -2.5e-38};
  for (double v : values) {
    SCOPED_TRACE(v);
    const QByteArray bytes = Real48Bytes(v);
    // For v in [1,2) the last stored bit is worth 2^-39, so rounding to nearest errs by at most
    // 2^-40; scaling by |v| carries this bound to every exponent.
    EXPECT_NEAR(Real48Of(bytes.toHex()), v, std::fabs(v) * std::ldexp(1.0, -40));
  }
}

TEST(Codec, Real48RoundsAndLimits) {
  struct Case {
    double value;
    const char* hex;
  };
  const Case cases[] = {
      {2.0 - std::ldexp(1.0, -45), "820000000000"},     // rounding carries into the exponent
      {1.0 + std::ldexp(1.0, -40), "810000000000"},     // half way: to even
      {1.0 + 3 * std::ldexp(1.0, -40), "810200000000"}, // half way: to even, upwards
      {std::numeric_limits<double>::quiet_NaN(), "000000000000"},
      {1e-40, "000000000000"}, // below the smallest: zero
      {std::numeric_limits<double>::infinity(), "FFFFFFFFFF7F"},
      {-std::numeric_limits<double>::infinity(), "FFFFFFFFFFFF"},
      {1e39, "FFFFFFFFFF7F"}, // beyond the largest: the largest
      {-1e300, "FFFFFFFFFFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    // Only encoding is checked, since NaN, flushed and clamped inputs cannot come back as the
    // value that went in.
    EXPECT_EQ(Real48Bytes(c.value).toHex(), QByteArray(c.hex).toLower());
  }
}

TEST(Codec, Cp1252Text) {
  EXPECT_EQ(ToCp1252(QStringLiteral("Öl")), QByteArray("\xD6\x6C"));
  EXPECT_EQ(FromCp1252(QByteArray("\xD6\x6C")), QStringLiteral("Öl"));
  EXPECT_EQ(FromCp1252(QByteArray("\x80\x8A\x9F\xFF")), QStringLiteral("€ŠŸÿ"));
  EXPECT_EQ(ToCp1252(QStringLiteral("€ŠŸÿ")), QByteArray("\x80\x8A\x9F\xFF"));
  for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    SCOPED_TRACE(b);
    // Bytes that this code page leaves without a character decode to the code point of the same
    // number, which is what lets every byte round-trip below.
    EXPECT_EQ(FromCp1252(QByteArray(1, char(b))), QString(QChar(b)));
  }
}

TEST(Codec, Cp1252EveryByteRoundTrips) {
  QByteArray all(256, '\0');
  for (int i = 0; i < 256; ++i)
    all[i] = char(i);
  // Starts false, so the test proves ToCp1252 sets the flag to true on success.
  bool ok = false;
  EXPECT_EQ(ToCp1252(FromCp1252(all), &ok), all);
  EXPECT_TRUE(ok);
}

TEST(Codec, Cp1252ReportsCharactersItCannotHold) {
  struct Case {
    QString text;
    QByteArray bytes;
  };
  const Case cases[] = {
      {QStringLiteral("Ω"), "?"},
      {QString(QChar(0x0080)), "?"}, // a C1 control that 1252 puts € on
      {QString::fromUtf8("a\xF0\x9F\x98\x80"
                         "b"),
       "a?b"}, // one mark per character, not per UTF-16 unit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // Starts true, so EXPECT_FALSE proves ToCp1252 cleared the flag for the unmappable character.
    bool ok = true;
    EXPECT_EQ(ToCp1252(c.text, &ok), c.bytes);
    EXPECT_FALSE(ok);
  }
}

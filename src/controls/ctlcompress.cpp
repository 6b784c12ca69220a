// The block compressor. One hash probe per position and no chains keep it linear;
// every write is checked against the block so the output can never overrun.
#include "controls/ctlcompress.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

constexpr uint8_t kCompressed = 0x40;
constexpr uint8_t kStored = 0x80;
constexpr uint16_t kEmpty = 0xFFFF;
constexpr int kTableSize = 4096;
constexpr uint32_t kMaxRun = 4095;
constexpr uint32_t kMinRun = 16;
constexpr uint32_t kMaxDistance = 4095;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxMatch = 18;
// Distances were compared as signed 16-bit numbers, so positions from here on never
// matched; kept, so that blocks come out byte for byte as they always did.
constexpr uint32_t kLastMatchPosition = 32767;

uint32_t Stored(const uint8_t* source, uint8_t* dest, uint32_t size) {
  dest[0] = kStored;
  if (size) std::memcpy(dest + 1, source, size);
  return size + 1;
}

// The match search: the length of the match at `x` with the position its hash slot
// remembers (0 when under three bytes), and the distance. The slot then holds `x`.
uint32_t CtlLZRWGetMatch(const uint8_t* s, uint32_t size, uint32_t x, uint16_t* table, uint32_t& distance) {
  // Bytes past the end only choose the slot; they read as 0.
  const uint32_t s0 = s[x], s1 = x + 1 < size ? s[x + 1] : 0, s2 = x + 2 < size ? s[x + 2] : 0;
  const uint32_t h = ((40543u * ((((s0 << 4) ^ s1) << 4) ^ s2)) >> 4) & 0x0FFF;
  const uint32_t candidate = table[h];
  table[h] = uint16_t(x);
  if (candidate == kEmpty || x > kLastMatchPosition || x - candidate > kMaxDistance) return 0;
  uint32_t length = 0;
  while (length < kMaxMatch && x + length < size && s[x + length] == s[candidate + length])
    ++length;
  distance = x - candidate;
  return length >= kMinMatch ? length : 0;
}

[[noreturn]] void fail(const char* what, uint32_t offset) {
  throw ELZRWError(QStringLiteral("Damaged compressed block: %1").arg(QLatin1String(what)), offset);
}

} // namespace

uint32_t CtlLZRWCompress(const uint8_t* source, uint8_t* dest, uint32_t sourceSize) {
  if (sourceSize > CtlLZRWMaxSize) throw std::invalid_argument("LZRW block larger than 65535 bytes");
  std::unique_ptr<uint16_t[]> table(new (std::nothrow) uint16_t[kTableSize]);
  if (!table) throw std::runtime_error("LZRW Error!");
  std::fill_n(table.get(), kTableSize, kEmpty);

  // A compressed block is kept only when it is no longer than the source; every write
  // checks that first, and the first one that cannot keep it falls back to storing.
  uint32_t out = 3;
  if (out > sourceSize) return Stored(source, dest, sourceSize);
  dest[0] = kCompressed;
  uint32_t controlPos = 1, x = 0;
  uint16_t control = 0;
  int bits = 0;
  while (x < sourceSize) {
    if (bits == 16) {
      if (out + 2 > sourceSize) return Stored(source, dest, sourceSize);
      dest[controlPos] = uint8_t(control >> 8);
      dest[controlPos + 1] = uint8_t(control);
      controlPos = out;
      out += 2;
      bits = 0;
      control = 0;
    }
    const uint8_t value = source[x];
    uint32_t run = 1;
    while (run < kMaxRun && x + run < sourceSize && source[x + run] == value)
      ++run;
    if (run >= kMinRun) {
      if (out + 4 > sourceSize) return Stored(source, dest, sourceSize);
      const uint32_t count = run - kMinRun;
      dest[out] = 0;
      dest[out + 1] = uint8_t(count >> 8);
      dest[out + 2] = uint8_t(count);
      dest[out + 3] = value;
      out += 4;
      x += run;
      control = uint16_t(control << 1 | 1);
    } else {
      uint32_t distance = 0;
      const uint32_t length = CtlLZRWGetMatch(source, sourceSize, x, table.get(), distance);
      if (length) {
        if (out + 2 > sourceSize) return Stored(source, dest, sourceSize);
        const uint32_t item = distance << 4 | (length - kMinMatch);
        dest[out] = uint8_t(item >> 8);
        dest[out + 1] = uint8_t(item);
        out += 2;
        x += length;
        control = uint16_t(control << 1 | 1);
      } else {
        if (out + 1 > sourceSize) return Stored(source, dest, sourceSize);
        dest[out++] = value;
        ++x;
        control = uint16_t(control << 1);
      }
    }
    ++bits;
  }
  control = uint16_t(control << (16 - bits));
  dest[controlPos] = uint8_t(control >> 8);
  dest[controlPos + 1] = uint8_t(control);
  return out;
}

uint32_t CtlLZRWDecompress(const uint8_t* source, uint8_t* dest, uint32_t sourceSize, uint32_t destCapacity) {
  if (sourceSize == 0) fail("empty block", 0);
  if (source[0] == kStored) {
    const uint32_t size = sourceSize - 1;
    if (size > destCapacity) fail("stored data larger than the output buffer", 1);
    if (size) std::memcpy(dest, source + 1, size);
    return size;
  }
  if (source[0] != kCompressed) fail("unknown block marker", 0);
  if (sourceSize < 3) fail("control word cut off", 1);

  uint32_t p = 3, out = 0;
  uint16_t control = uint16_t(source[1] << 8 | source[2]);
  int bits = 16;
  while (p < sourceSize) {
    if (bits == 0) {
      if (p + 2 > sourceSize) fail("control word cut off", p);
      control = uint16_t(source[p] << 8 | source[p + 1]);
      p += 2;
      bits = 16;
      if (p >= sourceSize) fail("control word without an item", p - 2);
    }
    if (!(control & 0x8000)) {
      if (out >= destCapacity) fail("output larger than the buffer", p);
      dest[out++] = source[p++];
    } else {
      if (p + 2 > sourceSize) fail("match item cut off", p);
      const uint32_t distance = uint32_t(source[p]) << 4 | source[p + 1] >> 4;
      if (distance == 0) {
        if (p + 4 > sourceSize) fail("run item cut off", p);
        const uint32_t count = (uint32_t(source[p + 1]) << 8 | source[p + 2]) + kMinRun;
        if (count > destCapacity - out) fail("output larger than the buffer", p);
        std::memset(dest + out, source[p + 3], count);
        out += count;
        p += 4;
      } else {
        const uint32_t length = (source[p + 1] & 15u) + kMinMatch;
        if (distance > out) fail("match reaches before the start of the output", p);
        if (length > destCapacity - out) fail("output larger than the buffer", p);
        // Byte by byte: an overlapping copy repeats the pattern.
        for (uint32_t i = 0; i < length; ++i, ++out)
          dest[out] = dest[out - distance];
        p += 2;
      }
    }
    control = uint16_t(control << 1);
    --bits;
  }
  return out;
}

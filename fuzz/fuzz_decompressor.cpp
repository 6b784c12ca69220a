// Feeds arbitrary bytes to the library's block decompressor and to the compressed
// stream reader. Damaged data must be rejected with ELZRWError or EStreamError, never
// read or written out of bounds; whatever decodes must compress and decode back to
// the same bytes. The first byte picks the target.
#include "controls/ctlcompress.h"
#include "controls/ctlstreams.h"
#include "platform/stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void RoundTrip(const uint8_t* data, uint32_t size) {
  std::vector<uint8_t> block(size + 1), back(size);
  const uint32_t length = CtlLZRWCompress(data, block.data(), size);
  Check(length <= size + 1);
  Check(CtlLZRWDecompress(block.data(), back.data(), length, size) == size);
  Check(size == 0 || std::memcmp(back.data(), data, size) == 0);
}

void Block(const uint8_t* data, uint32_t size) {
  std::vector<uint8_t> out(CtlLZRWMaxSize);
  uint32_t written = 0;
  try {
    written = CtlLZRWDecompress(data, out.data(), size, uint32_t(out.size()));
  } catch (const ELZRWError&) {
    return;
  }
  RoundTrip(out.data(), written);
}

void Stream(const uint8_t* data, uint32_t size) {
  TMemoryStream source(QByteArray(reinterpret_cast<const char*>(data), int(size)));
  TMemoryStream expanded;
  try {
    CtlDecompressStream(source, expanded);
  } catch (const EStreamError&) {
    return;
  }
  TMemoryStream packed, again;
  expanded.SetPosition(0);
  CtlCompressStream(expanded, packed, expanded.Size());
  packed.SetPosition(0);
  CtlDecompressStream(packed, again);
  Check(again.Data() == expanded.Data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 70000) return 0;
  const uint8_t* rest = data + 1;
  const uint32_t restSize = uint32_t(size - 1);
  switch (data[0] % 3) {
  case 0:
    Block(rest, restSize);
    break;
  case 1:
    Stream(rest, restSize);
    break;
  default:
    if (restSize <= CtlLZRWMaxSize) RoundTrip(rest, restSize);
    break;
  }
  return 0;
}

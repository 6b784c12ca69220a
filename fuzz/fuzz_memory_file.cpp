// Feeds arbitrary text to the memory-file reader. A read either fills at most the
// buffer or throws EStreamError and leaves the buffer as it was.
#include "components/memoryfile.h"
#include "platform/stream.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the buffer: 0 to 255 bytes, or 64 KB.
  const int bufferSize = data[0] == 255 ? 65536 : data[0];
  QBuffer in;
  in.setData(reinterpret_cast<const char*>(data + 1), int(size - 1));
  in.open(QIODevice::ReadOnly);
  // Compared with memcmp, which coverage does not trace, to keep the runs fast.
  static const std::vector<uint8_t> zeros(65537, 0), untouched(65537, 0xA5);
  std::vector<uint8_t> buffer(untouched.begin(), untouched.begin() + bufferSize + 1);
  try {
    const int count = ReadMemoryText(in, QStringLiteral("fuzz.hex"), buffer.data(), bufferSize);
    if (count < 0 || count > bufferSize) std::abort();
    if (std::memcmp(buffer.data() + count, zeros.data(), size_t(bufferSize - count)) != 0) std::abort();
  } catch (const EStreamError&) {
    if (std::memcmp(buffer.data(), untouched.data(), size_t(bufferSize)) != 0) std::abort();
  }
  if (buffer[size_t(bufferSize)] != 0xA5) std::abort();
  return 0;
}

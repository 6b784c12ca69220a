// Feeds arbitrary bytes to the board reader. A read either succeeds or throws
// EStreamError; whatever it read must write and read back again.
#include "components/registration.h"
#include "core/platine.h"
#include "platform/stream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterComponentClasses(), true);
  (void)registered;
  if (size < 1) return 0;
  // The first byte picks the format version, as the file header would.
  const int version = data[0] % 4;
  TMemoryStream stream(QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1)));
  TReader reader(stream);
  TPlatine board;
  try {
    board.LoadFromStream(reader, version);
  } catch (const EStreamError&) {
    return 0;
  }
  TMemoryStream out;
  TWriter writer(out);
  board.SaveToStream(writer, false);
  TMemoryStream again(out.Data());
  TReader reader2(again);
  TPlatine copy;
  copy.LoadFromStream(reader2, 3);
  return 0;
}

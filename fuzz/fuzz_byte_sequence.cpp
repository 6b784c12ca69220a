// libFuzzer entry of the byte-sequence parser; the work is in readers.cpp, which the tests share.
#include "readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzByteSequence(data, size);
  return 0;
}

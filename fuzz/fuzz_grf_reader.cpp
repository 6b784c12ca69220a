// libFuzzer entry of the recorder file reader; the work is in readers.cpp, which the tests share.
#include "readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGrfReader(data, size);
  return 0;
}

// libFuzzer entry of the reader; the work is in readers.cpp, which the tests share.
#include "readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSensorLines(data, size);
  return 0;
}

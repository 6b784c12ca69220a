// A user library for the tests: two inputs, three outputs. Output value 0 is
// the sum of the input levels, 1 the number of starts, 2 the component's
// number; Configure sets user value 0 to 42. Loading it sets the environment
// variable KESTRA_TESTLIB_LOADED, so a test can tell whether anything loaded it.
#include "kestra_userlib.h"

#include <cstdlib>
#include <cstring>

#ifndef TESTLIB_INPUTS
#define TESTLIB_INPUTS 2
#endif

namespace {

void PutName(const char* text, unsigned char name[256]) {
  const size_t n = std::strlen(text);
  name[0] = static_cast<unsigned char>(n);
  std::memcpy(name + 1, text, n);
}

__attribute__((constructor)) void MarkLoaded() { setenv("KESTRA_TESTLIB_LOADED", "1", 1); }

} // namespace

extern "C" {

unsigned char NumInputs(void) { return TESTLIB_INPUTS; }
unsigned char NumOutputs(void) { return 3; }

void InputName(int index, unsigned char name[256]) { PutName(index == 0 ? "A" : "B", name); }

void OutputName(int index, unsigned char name[256]) {
  static const char* const names[] = {"SUM", "STARTS", "NUMBER"};
  PutName(names[index], name);
}

void SimStart(kestra_value*, kestra_value* output, kestra_value*) { output[1] += 1; }

void Calculate(kestra_value* input, kestra_value* output, kestra_value* user) {
  output[0] = input[0] + input[1];
  output[2] = user[100];
}

void SimStop(kestra_value*, kestra_value*, kestra_value*) {}

void Configure(kestra_value* user) { user[0] = 42; }
}

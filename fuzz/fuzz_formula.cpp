// Feeds arbitrary text to the formula evaluator and to the dialog's check.
// Every text gives a value text or "#", in bounded time and memory.
#include "components/formula.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string result = FormelBerechnen(text);
  if (result != FormulaError && result.size() != 23) std::abort();
  (void)CheckFormula(QString::fromUtf8(text.data(), qsizetype(text.size())), int(size % 17));
  return 0;
}

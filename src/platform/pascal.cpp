// Pascal rounding: the default floating-point mode rounds half to even. Values
// beyond 64 bits saturate and NaN gives 0, where a plain cast is undefined.
#include "platform/pascal.h"

#include <cmath>

namespace {

// `whole` has no fraction left.
int64_t Saturate(Extended whole) {
  constexpr Extended Limit = 9223372036854775808.0L; // 2^63
  if (std::isnan(whole)) return 0;
  if (whole >= Limit) return std::numeric_limits<int64_t>::max();
  if (whole < -Limit) return std::numeric_limits<int64_t>::min();
  return int64_t(whole);
}

} // namespace

// rintl rounds as nearbyintl does in the default mode, without saving and
// restoring the floating-point state on every call.
int64_t Round(Extended value) { return Saturate(std::rintl(value)); }

int64_t Trunc(Extended value) { return Saturate(std::truncl(value)); }

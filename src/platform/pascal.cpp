// Pascal rounding: the default floating-point mode rounds half to even.
#include "platform/pascal.h"

#include <cmath>

int64_t Round(Extended value) { return int64_t(std::nearbyintl(value)); }

int64_t Trunc(Extended value) { return int64_t(std::truncl(value)); }

// Number rules of the original platform that stored data and layouts rely on:
// Round is half to even, Trunc goes toward zero. Use these, never std::round or floor.
#pragma once

#include <cstdint>
#include <limits>

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "Extended must be the x87 80-bit format");

// Half to even: Round(2.5) = 2, Round(3.5) = 4, Round(-2.5) = -2.
int64_t Round(Extended value);
// Toward zero: Trunc(-2.7) = -2.
int64_t Trunc(Extended value);

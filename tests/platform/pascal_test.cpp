/*
 * Checks Round and Trunc from Extended to int64_t over tables: halves go to the even neighbour,
 * truncation goes toward zero, values past the 64-bit range saturate and NaN of either sign gives
 * 0.
 */
#include "platform/pascal.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Pascal, RoundIsHalfToEvenAndTruncGoesTowardZero) {
  struct Case {
    Extended value;
    int64_t round, trunc;
  };
  // Halves tell the two rules apart: 2.5 rounds down to the even 2 and 3.5 up to 4, yet Trunc
  // gives 3.
  const Case cases[] = {
      {2.5L, 2, 2},    {3.5L, 4, 3},    {-2.5L, -2, -2}, {-3.5L, -4, -3},
      {2.4999L, 2, 2}, {-2.7L, -3, -2}, {0.5L, 0, 0},    {1.5L, 2, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.value), c.round) << double(c.value);
    EXPECT_EQ(Trunc(c.value), c.trunc) << double(c.value);
  }
}

// Beyond the 64-bit range both saturate, NaN gives 0: stored data may hold anything.
TEST(Pascal, RoundAndTruncSaturateOutsideTheRange) {
  constexpr int64_t Max = std::numeric_limits<int64_t>::max(), Min = std::numeric_limits<int64_t>::min();
  const Extended two63 = 9223372036854775808.0L;
  struct Case {
    Extended value;
    int64_t round, trunc;
  };
  // At the low edge -2^63 + 0.5 rounds half to even onto Min but truncates toward zero to Min + 1.
  const Case cases[] = {
      {two63 - 0.5L, Max, Max},
      {two63 - 1.0L, Max, Max},
      {two63, Max, Max},
      {-two63, Min, Min},
      {-two63 - 1.0L, Min, Min},
      {-two63 + 0.5L, Min, Min + 1},
      {std::numeric_limits<Extended>::infinity(), Max, Max},
      {-std::numeric_limits<Extended>::infinity(), Min, Min},
      {std::numeric_limits<Extended>::quiet_NaN(), 0, 0},
      {-std::numeric_limits<Extended>::quiet_NaN(), 0, 0},
      {1e30L, Max, Max},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.value), c.round) << double(c.value);
    EXPECT_EQ(Trunc(c.value), c.trunc) << double(c.value);
  }
}

#include "platform/pascal.h"

#include <gtest/gtest.h>

TEST(Pascal, RoundIsHalfToEvenAndTruncGoesTowardZero) {
  struct Case {
    Extended value;
    int64_t round, trunc;
  };
  const Case cases[] = {
      {2.5L, 2, 2},    {3.5L, 4, 3},    {-2.5L, -2, -2}, {-3.5L, -4, -3},
      {2.4999L, 2, 2}, {-2.7L, -3, -2}, {0.5L, 0, 0},    {1.5L, 2, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.value), c.round) << double(c.value);
    EXPECT_EQ(Trunc(c.value), c.trunc) << double(c.value);
  }
}

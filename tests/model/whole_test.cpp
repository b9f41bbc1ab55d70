// A real number made whole: truncated toward zero, held within the bounds,
// and defined for every double, the ends of the range and the values that
// are no number among them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/whole.h"

namespace brevan {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr Int kIntMax = std::numeric_limits<Int>::max();
constexpr Int kIntMin = std::numeric_limits<Int>::min();

TEST(Truncated, OverTheWholeRangeOfInt) {
  struct Case {
    double v;
    Int expected;
  };
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {2.9, 2},
      {-2.9, -2},
      {2.5, 2},
      {-2.5, -2},
      {0.5, 0},
      {-0.5, 0},
      {5e-324, 0},
      {1e15 + 0.5, 1000000000000000},
      {-4503599627370495.5, -4503599627370495},
      {kNaN, 0},
      {-kNaN, 0},
      {kInf, kIntMax},
      {-kInf, kIntMin},
      {1e300, kIntMax},
      {-1e300, kIntMin},
      // The ends: 2^63 lies one past the largest Int, -2^63 is the smallest.
      {kTwoTo63, kIntMax},
      {std::nextafter(kTwoTo63, 0.0), 9223372036854774784},
      {-kTwoTo63, kIntMin},
      {std::nextafter(-kTwoTo63, -kInf), kIntMin},
      {std::nextafter(-kTwoTo63, 0.0), -9223372036854774784},
  };
  for (const Case& c : cases) EXPECT_EQ(Truncated(c.v), c.expected) << c.v;
}

TEST(Truncated, OverTheRangeOfInt32) {
  constexpr int kTop = std::numeric_limits<int>::max();
  constexpr int kBottom = std::numeric_limits<int>::min();
  struct Case {
    double v;
    int expected;
  };
  const Case cases[] = {
      {2147483646.9, 2147483646},
      {2147483647.0, kTop},
      {2147483647.9, kTop},
      {2147483648.0, kTop},
      {-2147483648.0, kBottom},
      {-2147483648.9, kBottom},
      {-2147483649.0, kBottom},
      {-2147483647.5, -2147483647},
      {kTwoTo63, kTop},
      {-kTwoTo63, kBottom},
      {kInf, kTop},
      {-kInf, kBottom},
      {kNaN, 0},
      {-7.99, -7},
  };
  for (const Case& c : cases) EXPECT_EQ(Truncated<int>(c.v), c.expected) << c.v;
}

TEST(Truncated, WithinBoundsOfTheCaller) {
  struct Case {
    double v;
    Int lo, hi, expected;
  };
  const Case cases[] = {
      {57.9, 0, 100, 57},
      {-0.9, 0, 100, 0},  // truncates to 0 before the bound is looked at
      {-1.0, 0, 100, 0},
      {100.9, 0, 100, 100},
      {101.0, 0, 100, 100},
      {kInf, 0, 100, 100},
      {-kInf, 0, 100, 0},
      {kNaN, 0, 100, 0},
      // 0 outside the bounds: a value that is no number takes the nearer one.
      {kNaN, 5, 10, 5},
      {kNaN, -10, -5, -5},
      {7.5, 5, 10, 7},
      {4.99, 5, 10, 5},
      {1e8 + 0.5, -100000000, 100000000, 100000000},
      {-1e8 - 0.5, -100000000, 100000000, -100000000},
      {-1e8 + 0.5, -100000000, 100000000, -99999999},
      {kTwoTo63, kIntMin, -1, -1},
      {-kTwoTo63, 1, kIntMax, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Truncated(c.v, c.lo, c.hi), c.expected) << c.v << " in [" << c.lo << ", " << c.hi << "]";
}

}  // namespace
}  // namespace brevan

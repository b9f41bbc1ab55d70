// Number text: shortest round-trip Str, lenient Val, picture Format.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "model/numtext.h"

namespace brevan {
namespace {

// Infinity is the expected text source for "INF" from Str and Format, and Val's result when a
// decimal exponent overflows.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares doubles by bit pattern, so a round trip must restore the exact representation and not
// just a value that == accepts.
std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

struct StrCase {
  double value;
  const char* text;
};

// Str writes the shortest digits that read back to the same double. Negative zero shows as "0".
// Plain notation holds up to 1e20 and switches to an exponent at 1e21. Small values stay plain
// down to 0.000001, while 1.5e-7 takes an exponent with no zero padding. Infinities and NaN come
// out as upper-case words.
TEST(NumberText, StrShowsShortestDigits) {
  const StrCase cases[] = {
      {5.0, "5"},
      {0.0, "0"},
      {-0.0, "0"},
      {100.0, "100"},
      {-42.0, "-42"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2.5, "-2.5"},
      {1.0 / 3.0, "0.3333333333333333"},
      {99999999999.9, "99999999999.9"},
      {99999999999.99, "99999999999.99"},
      {999999999999.9, "999999999999.9"},
      {999999999999999.9, "999999999999999.9"},
      {0.5235987755981373, "0.5235987755981373"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {-1.5e22, "-1.5e+22"},
      {0.000001, "0.000001"},
      {1.5e-7, "1.5e-7"},
      {1e-7, "1e-7"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {kInf, "INF"},
      {-kInf, "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const StrCase& c : cases) EXPECT_EQ(Str(c.value), c.text) << "value " << c.value;
}

// The integer overload prints the full magnitude even for the most negative Int.
TEST(NumberText, StrOfIntegersAndSingles) {
  EXPECT_EQ(Str(Int{0}), "0");
  EXPECT_EQ(Str(Int{-42}), "-42");
  EXPECT_EQ(Str(3), "3");
  EXPECT_EQ(Str(std::numeric_limits<Int>::min()), "-9223372036854775808");
  // Line weights: the single-precision value's own shortest digits.
  EXPECT_EQ(Str(0.1f), "0.1");
  EXPECT_EQ(Str(2.0f), "2");
  EXPECT_EQ(Str(1.25f), "1.25");
  EXPECT_EQ(Str(-0.0f), "0");
}

// Str(-0.0) gives "0" and Val reads "INF" and "NAN" as 0, so the lambda skips non-finite values
// and negative zero. Neither could round-trip.
TEST(NumberText, ValReadsBackEveryStrBitForBit) {
  // A fixed seed makes any failing value reproducible.
  std::mt19937_64 rng(20240611);
  auto roundTrips = [](double x) {
    if (!std::isfinite(x) || (x == 0 && std::signbit(x))) return;
    const std::string t = Str(x);
    ASSERT_EQ(Bits(Val(t)), Bits(x)) << t;
  };
  for (int i = 0; i < 200000; ++i) {
    double x;
    // Random 64-bit patterns reach every exponent, subnormals included, which everyday values
    // would not.
    const std::uint64_t b = rng();
    std::memcpy(&x, &b, sizeof x);
    roundTrips(x);
  }
  // Values of everyday size, integers near 2^53, powers of ten, extremes.
  std::uniform_real_distribution<double> everyday(-5000.0, 5000.0);
  for (int i = 0; i < 50000; ++i) roundTrips(everyday(rng));
  // Even integers from 2^53 - 40 to 2^53 + 40 are all exactly representable and need 16 digits to
  // print.
  for (Int i = -20; i <= 20; ++i) roundTrips(9007199254740992.0 + static_cast<double>(2 * i));
  // pow(10, -324) underflows to zero, which still round-trips. Each result only needs to be some
  // finite double, not exactly a power of ten.
  for (int e = -324; e <= 308; ++e) roundTrips(std::pow(10.0, e));
  roundTrips(std::numeric_limits<double>::min());
  roundTrips(std::numeric_limits<double>::denorm_min());
  roundTrips(-std::numeric_limits<double>::max());

  for (int i = 0; i < 50000; ++i) {
    float f;
    const std::uint32_t b = static_cast<std::uint32_t>(rng());
    std::memcpy(&f, &b, sizeof f);
    if (!std::isfinite(f) || (f == 0 && std::signbit(f))) continue;
    // Val returns a double, so it is narrowed back to float before comparing. The shortest text
    // for the float need not name the nearest double.
    ASSERT_EQ(static_cast<float>(Val(Str(f))), f) << Str(f);
  }
}

struct ValCase {
  const char* text;
  double value;
};

// Val skips leading spaces and tabs only, so "\n5" reads 0. It then takes an optional sign and
// digits with at most one point. An exponent counts only when digits follow the e and its sign.
// Any other character ends the number, and no numeric prefix gives 0. The words inf and nan, and
// hex ("0x1A" stops at x), therefore read as 0. Overflow gives a signed infinity and underflow
// gives 0.
TEST(NumberText, ValReadsTheLongestNumericPrefix) {
  const ValCase cases[] = {
      {"12.5", 12.5},
      {"  12.5abc", 12.5},
      {"\t-3", -3},
      {" \t +4", 4},
      {"1e3", 1000},
      {"1E3", 1000},
      {"2e-2", 0.02},
      {"1e", 1},
      {"1e+", 1},
      {"1e-x", 1},
      {"1ex5", 1},
      {".5", 0.5},
      {"5.", 5},
      {"-.5", -0.5},
      {"1.2.3", 1.2},
      {"1,5", 1},
      {"12 34", 12},
      {"007", 7},
      {"0.000", 0},
      {".", 0},
      {"-", 0},
      {"+", 0},
      {"e5", 0},
      {"", 0},
      {"abc", 0},
      {"\n5", 0},
      {"inf", 0},
      {"-INF", 0},
      {"nan", 0},
      {"NAN", 0},
      {"0x1A", 0},
      {"99999999999.9", 99999999999.9},
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0},
      {"0.0000000000000000000000000000000000000000000000000000000000001e-300", 0},
      {"100000000000000000000000000000000000000000000e300", kInf},
      {"1e99999999999999999999999", kInf},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
  };
  // Exact equality: each text must land on the same nearest double that the compiler chose for the
  // literal.
  for (const ValCase& c : cases) EXPECT_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, ReadingAndWritingIgnoreTheLocale) {
  // The name is copied into a std::string because later setlocale calls may overwrite the text the
  // returned pointer refers to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* comma = nullptr;
  // The first installed locale with a decimal comma is used. With none, the test is skipped rather
  // than failed.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    if (std::setlocale(LC_ALL, name)) {
      comma = name;
      break;
    }
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed";
  // Each call must still write or read '.' while the comma locale is active.
  EXPECT_EQ(Str(2.5), "2.5");
  EXPECT_EQ(Val("2.5"), 2.5);
  EXPECT_EQ(Format(2.25, "-##.0#"), "2.25");
  // The saved locale is restored so later tests run under the original one.
  std::setlocale(LC_ALL, saved.c_str());
}

struct FormatCase {
  double value;
  const char* pattern;
  const char* text;
};

// In the pictures, '0' marks a mandatory place and '#' an optional one. The integer part is never
// cut to the picture's width. Optional fraction places drop trailing zeros, and the point goes too
// when no places remain, as "##.#######" on 1.0 gives "1". A leading '-' makes no difference for
// negatives; '+' adds a plus to positives. Rounding is half away from zero on the stored binary
// value, so 0.15 (stored just below) gives "0.1".
TEST(NumberText, FormatFollowsThePicture) {
  const FormatCase cases[] = {
      // Integer part of "#" only shows one 0; digits beyond the width are all shown.
      {0.04, "##.0", "0.0"},
      {0.0, "###", "0"},
      {7.0, "###", "7"},
      {12345.678, "###", "12346"},
      {123456.0, "-####", "123456"},
      {1e20, "###", "100000000000000000000"},
      // Mandatory and optional places.
      {5.0, "00.0", "05.0"},
      {-7.0, "-####0.0", "-7.0"},
      {3.14159, "#####0.0", "3.1"},
      {0.001, "-##0.0", "0.0"},
      {45.1, "-###.0", "45.1"},
      {1.5, "##.0#", "1.5"},
      {1.25, "##.0#", "1.25"},
      {2.0, "##.0#", "2.0"},
      {1.0, "##.#######", "1"},
      {0.1234567891, "##.#######", "0.1234568"},
      {12.3, "####.##", "12.3"},
      {-3.0, "#.##", "-3"},
      // A negative result always shows its sign; one that rounds to zero none.
      {-2.5, "###", "-3"},
      {-2.5, "-###", "-3"},
      {-1234.56, "-######", "-1235"},
      {-12.34, "-##.0", "-12.3"},
      {-12.34, "##.0", "-12.3"},
      {-0.04, "-##.0", "0.0"},
      {-0.04, "##.0", "0.0"},
      {-0.0, "###", "0"},
      {-0.4, "-####", "0"},
      {1.5, "+##.0", "+1.5"},
      {-1.5, "+##.0", "-1.5"},
      // Half away from zero, on the exact value of the double.
      {2.5, "###", "3"},
      {0.5, "###", "1"},
      {0.25, "##.0", "0.3"},
      {-0.25, "-##.0", "-0.3"},
      {0.125, "##.0#", "0.13"},
      {-0.125, "##.0#", "-0.13"},
      {0.05, "##.0", "0.1"},   // 0.05000000000000000277...
      {0.15, "##.0", "0.1"},   // 0.14999999999999999444...
      {0.35, "##.0", "0.3"},   // 0.34999999999999997779...
      {2.675, "##.0#", "2.67"},  // 2.67499999999999982236...
      {1.005, "##.0#", "1.0"},
      // Carries through every digit.
      {9.96, "##.0", "10.0"},
      {99.95, "##.0", "100.0"},  // 99.9500000000000028...
      {999.5, "###", "1000"},
      {-9.999, "-##.0#", "-10.0"},
      // Extremes.
      {5e-324, "##.0", "0.0"},
      {1e-300, "-##0.0", "0.0"},
      {kInf, "-##.0", "INF"},
      {-kInf, "###", "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "##.0", "NAN"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(Format(c.value, c.pattern), c.text) << c.value << " with \"" << c.pattern << '"';

  // The largest double with "###" prints every digit of its integer part, 309 of them.
  const std::string huge = Format(std::numeric_limits<double>::max(), "###");
  EXPECT_EQ(huge.size(), 309u);
  EXPECT_EQ(huge.substr(0, 17), "17976931348623157");
}

struct ShownCase {
  double value;
  int digits;
  double unit;
  const char* text;
};

// ShownNumber rounds to at most `digits` significant digits, clamped to 1..17 and to the length of
// the shortest round-trip text. A unit also limits it to the place of the unit's second
// significant digit. For 449.0 / 3.0 with unit 1/3 = 0.333..., that place is hundredths, giving
// "149.67". With unit 0.4 the place is also hundredths, so 0.006 shows "0.01" and -0.004 shows an
// unsigned "0". The unit's sign is ignored, and zero or infinity sets no limit. Notation is plain
// from 0.0001 up to below 1e7. NaN and infinities show "--".
TEST(NumberText, ShownNumberDropsTheNoiseOfArithmetic) {
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kTiny = std::numeric_limits<double>::denorm_min();
  const ShownCase cases[] = {
      // Fifteen digits: what degrees to radians and back, or a scale, leave.
      {449 * 0.4, 15, 0, "179.6"},
      {30.999999999999996, 15, 0, "31"},
      {61.99999999999999, 15, 0, "62"},
      {1.0 / 3.0, 15, 0, "0.333333333333333"},
      {-237.03412345678912, 15, 0, "-237.034123456789"},
      // A unit: no finer than the place of its second digit.
      {449 * 0.4, 6, 0.4, "179.6"},
      {449.0 / 3.0, 6, 1.0 / 3.0, "149.67"},
      {3 * 2.5, 6, 2.5, "7.5"},
      {449, 6, 1, "449"},
      {449 * 40.0, 6, 40, "17960"},
      {449 * 1e-6, 6, 1e-6, "0.000449"},
      {449 * 1e6, 6, 1e6, "4.49e+8"},
      {-6189 * 1e6, 6, 1e6, "-6.189e+9"},
      {kMax, 6, kMax, "1.8e+308"},
      {-449 * kTiny, 6, kTiny, "-2.22e-321"},  // all the digits a subnormal holds
      {449 * 0.4, 6, -0.4, "179.6"},                       // the unit's size counts
      {1.0 / 3.0, 15, std::numeric_limits<double>::infinity(), "0.333333333333333"},  // no unit
      {-5329 / 3e300, 6, 1 / 3e300, "-1.77633e-297"},     // six digits at most
      {-12345678.9, 6, 0.001, "-1.23457e+7"},
      // Half away from zero, on the exact value; carries.
      {0.125, 2, 0, "0.13"},
      {-0.125, 2, 0, "-0.13"},
      {2.5, 1, 0, "3"},
      {2.675, 3, 0, "2.67"},  // 2.67499999999999982236...
      {9.96, 2, 0, "10"},
      {-9999999.6, 7, 0, "-1e+7"},
      {0.06, 6, 0.4, "0.06"},
      {0.006, 6, 0.4, "0.01"},
      // Zero, and what rounds to it, has no sign.
      {0.0, 15, 0, "0"},
      {-0.0, 6, 0.4, "0"},
      {-0.004, 6, 0.4, "0"},
      {0.0004, 6, 0.4, "0"},
      // Plain from 0.0001 up to below 10000000, else with an exponent.
      {0.0001, 15, 0, "0.0001"},
      {-0.00009999, 15, 0, "-9.999e-5"},
      {9999999, 15, 0, "9999999"},
      {10000000, 15, 0, "1e+7"},
      {-1.5e22, 15, 0, "-1.5e+22"},
      // Digits kept within 1 to 17, and never more than the shortest text
      // that reads back to the value has: a subnormal holds few.
      {1.0 / 3.0, 0, 0, "0.3"},
      {1.0 / 3.0, 99, 0, "0.3333333333333333"},
      {1e-310, 15, 0, "1e-310"},
      {-kTiny, 15, 0, "-5e-324"},
      {2.5e-320, 15, 0, "2.5e-320"},
      // Not a number, or beyond the range of numbers.
      {std::numeric_limits<double>::infinity(), 15, 0, "--"},
      {-std::numeric_limits<double>::infinity(), 6, 0.4, "--"},
      {std::numeric_limits<double>::quiet_NaN(), 15, 0, "--"},
  };
  for (const ShownCase& c : cases)
    EXPECT_EQ(ShownNumber(c.value, c.digits, c.unit), c.text)
        << Str(c.value) << " to " << c.digits << " digits, unit " << Str(c.unit);
  // The one-argument call gives the same text as the 15-digit, no-unit case for this value.
  EXPECT_EQ(ShownNumber(449 * 0.4), "179.6");
}

}  // namespace
}  // namespace brevan

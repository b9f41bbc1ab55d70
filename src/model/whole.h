// The one way a real number becomes a whole number anywhere in the program.
//
// Truncated<T>(v, lo, hi): v truncated toward zero (2.9 -> 2, -2.9 -> -2),
// held within [lo, hi], which default to the whole range of T (Int unless
// named):
//   - a value whose whole part lies beyond a bound gives that bound; the
//     infinities give the bound of their sign;
//   - a value that is not a number gives 0, or the nearer bound when 0 lies
//     outside [lo, hi].
// It never converts a double that T cannot hold, so it is defined for every
// input. A caller that rounds passes std::round(v) (half away from zero).
// lo must not be above hi.
//
// Positions are added as doubles first and converted once: a sum of two
// whole numbers near the ends of the range would overflow.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>

#include "model/state.h"

namespace brevan {

template <std::signed_integral T = Int>
T Truncated(double v, std::type_identity_t<T> lo = std::numeric_limits<T>::min(),
            std::type_identity_t<T> hi = std::numeric_limits<T>::max()) {
  if (std::isnan(v)) return std::clamp<T>(0, lo, hi);
  // -min is a power of two, held exactly: every whole double in
  // [-top, top) fits T.
  constexpr double top = -static_cast<double>(std::numeric_limits<T>::min());
  const double t = std::trunc(v);
  if (t >= top) return hi;
  if (t < -top) return lo;
  return std::clamp(static_cast<T>(t), lo, hi);
}

}  // namespace brevan

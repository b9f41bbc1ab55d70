// Number text used across the system.
#pragma once

#include <string>
#include <string_view>

#include "model/state.h"

namespace brevan {

// The shortest decimal text that reads back to the same double.
std::string Str(double value);
std::string Str(Int value);
inline std::string Str(int value) { return Str(static_cast<Int>(value)); }

// Lenient reading: the longest numeric prefix after leading blanks (optional
// sign, digits, point, exponent); anything else reads 0.
double Val(std::string_view text);

// Picture formatting with "#", "0", "." and a leading "-": rounds half away
// from zero; a negative result always shows its minus sign.
std::string Format(double value, std::string_view pattern);

}  // namespace brevan

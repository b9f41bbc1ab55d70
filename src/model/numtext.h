// Number text used across the system: the status line, the History log, the
// tables, the read-outs and the model files all write numbers through these
// routines.
//
// Str (double and float): the shortest decimal digits that read back to the
// same value, laid out like this:
//   - plain decimal when the leading digit's power of ten lies in -7 < p < 21:
//     5 -> "5", 100 -> "100", 0.25 -> "0.25", 99999999999.9 -> "99999999999.9",
//     0.000001 -> "0.000001", 1e20 -> "100000000000000000000";
//   - otherwise a mantissa and an exponent: 1e21 -> "1e+21", 1.5e-7 -> "1.5e-7";
//   - zero of either sign is "0" (a sum like 0 * -57.29 shows as "0", not "-0");
//   - infinities and not-a-number values are "INF", "-INF" and "NAN" (Val
//     reads all three as 0).
// For every finite double x other than -0, Val(Str(x)) is x bit for bit.
//
// ShownNumber(value, digits, unit): a number the program has computed, as a
// read-out or a table shows it (the files keep Str's digits, and a field the
// user may edit keeps its own form), without the noise binary arithmetic
// leaves in the last digits: 449 * 0.4 is 179.60000000000002 and shows
// "179.6", 31 degrees taken to radians and back shows "31".
//   - Rounded, half away from zero, to at most `digits` significant digits
//     (1 to 17), and never to more than Str shows (a subnormal holds fewer
//     digits than fifteen);
//   - when `unit` is a finite number other than 0 (the length of one pixel in
//     model units, say), also to the place of the unit's second significant
//     digit, the finest a step of that size can tell: a unit of 0.4 or 1/3
//     rounds to hundredths, 1 or 2.5 to tenths, 40 to units, 1e6 to hundred
//     thousands;
//   - trailing zeros are dropped; a value that rounds to zero is "0";
//   - plain decimal while the leading digit's power of ten p lies in
//     -5 < p < 7 (0.0001 <= |value| < 10000000), else a mantissa and an
//     exponent as Str writes them: 4.49e+8, -2.22e-321;
//   - a value that is not a finite number (nothing could be computed, or it
//     lies beyond the range of numbers) shows kNoNumber.
//
// Str(Int): plain decimal digits with a leading "-" for negatives.
//
// Val: leading spaces and tabs are skipped; then the longest prefix of the form
// [sign] digits [. digits] [e|E [sign] digits] is read (at least one mantissa
// digit; an "e" without digits after it ends the number before the "e"). Text
// without such a prefix reads 0, and so do "inf", "nan" and hex forms. The
// reading does not depend on the locale. A value beyond the double range reads
// as an infinity of its sign, one below the smallest subnormal as 0.
//
// Format(value, pattern): a picture of "#" (optional digit), "0" (mandatory
// digit) and "." (decimal point), optionally led by "-" or "+".
//   - The value is rounded to as many decimals as the picture has placeholders
//     after the point, half away from zero, decided on the exact decimal value
//     of the double (0.05 is a little above 1/20 and gives "0.1" with one
//     decimal; 0.15 is a little below 3/20 and gives "0.1"; 2.5 gives "3").
//   - Integer part: every digit of the value is shown, however few
//     placeholders there are; the places from the leftmost "0" on are
//     mandatory (zero-padded), and at least one digit is always shown
//     (Format(0.04, "##.0") is "0.0", Format(0, "###") is "0").
//   - Decimals: the places up to the rightmost "0" are mandatory, trailing
//     zeros beyond them are dropped ("##.0#": 1.5 -> "1.5", 1.25 -> "1.25",
//     2 -> "2.0"); when no decimal is left the point is dropped too.
//   - A negative result shows "-" whatever the picture says; a value that
//     rounds to zero shows no sign. A leading "+" shows "+" before positive
//     results. Other characters of the picture are ignored.
//   - Infinities and not-a-number values give the Str texts.
#pragma once

#include <string>
#include <string_view>

#include "model/state.h"

namespace brevan {

std::string Str(double value);
// Line weights are single precision: their shortest single-precision digits.
std::string Str(float value);
std::string Str(Int value);
inline std::string Str(int value) { return Str(static_cast<Int>(value)); }

// What a screen shows in place of a number that cannot be computed.
inline constexpr const char* kNoNumber = "--";

std::string ShownNumber(double value, int digits = 15, double unit = 0.0);

double Val(std::string_view text);

std::string Format(double value, std::string_view pattern);

}  // namespace brevan

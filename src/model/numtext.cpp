#include "model/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace brevan {

namespace {

// Lays out significant digits (no leading zero, none trailing) whose leading
// digit stands for 10^exp10: plain decimal when lowestPlain <= exp10 <=
// highestPlain, else a mantissa and an exponent.
std::string LayOut(bool negative, std::string_view digits, int exp10, int lowestPlain, int highestPlain) {
  std::string out;
  if (negative) out += '-';
  const int k = static_cast<int>(digits.size());
  const int n = exp10 + 1;  // digits before the point
  if (exp10 > highestPlain || exp10 < lowestPlain) {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits.substr(1));
    }
    out += 'e';
    out += (exp10 < 0) ? '-' : '+';
    out += std::to_string(std::abs(exp10));
  } else if (n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out.append(digits);
  } else if (n >= k) {
    out.append(digits);
    out.append(static_cast<size_t>(n - k), '0');
  } else {
    out.append(digits.substr(0, static_cast<size_t>(n)));
    out += '.';
    out.append(digits.substr(static_cast<size_t>(n)));
  }
  return out;
}

// The significant digits of a finite magnitude other than 0 and the power of
// ten of the first: the shortest that read back to it, or with `precision`
// digits after the first (766 give every digit a double has).
template <class T>
void SciDigits(T magnitude, std::string& digits, int& exp10, int precision = -1) {
  char buf[800];
  const auto res = precision < 0
                       ? std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific)
                       : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, precision);
  const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  const size_t ePos = sci.find('e');
  digits.clear();
  for (char c : sci.substr(0, ePos))
    if (c != '.') digits += c;
  exp10 = 0;
  std::string_view expText = sci.substr(ePos + 1);
  if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exp10);
}

// Shortest round-trip text of a finite or special value of type T.
template <class T>
std::string ShortestText(T value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  std::string digits;
  int exp10 = 0;
  SciDigits(std::fabs(value), digits, exp10);
  return LayOut(value < 0, digits, exp10, -6, 20);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string Str(double value) { return ShortestText(value); }

std::string Str(float value) { return ShortestText(value); }

std::string Str(Int value) { return std::to_string(value); }

std::string ShownNumber(double value, int digits, double unit) {
  if (!std::isfinite(value)) return kNoNumber;
  if (value == 0) return "0";
  std::string exact;
  int exp10 = 0;
  SciDigits(std::fabs(value), exact, exp10, 766);
  int keep = std::clamp(digits, 1, 17);
  if (std::isfinite(unit) && unit != 0) {
    // The unit as written (1e-6 is a little below a millionth as a double):
    // the last place kept is that of its second digit.
    std::string unitDigits;
    int unitExp10 = 0;
    SciDigits(std::fabs(unit), unitDigits, unitExp10);
    keep = std::min(keep, exp10 - (unitExp10 - 1) + 1);
  }
  if (keep < 0) return "0";
  // Never more digits than the shortest text that reads back to the value:
  // a subnormal holds fewer than fifteen, and its exact digits beyond those
  // are noise too.
  std::string shortest;
  int shortestExp10 = 0;
  SciDigits(std::fabs(value), shortest, shortestExp10);
  if (keep >= static_cast<int>(shortest.size())) return LayOut(value < 0, shortest, shortestExp10, -4, 6);
  // Half away from zero, decided on the exact digits.
  const bool roundUp = exact[static_cast<size_t>(keep)] >= '5';
  std::string shown = exact.substr(0, static_cast<size_t>(keep));
  if (roundUp) {
    int k = keep - 1;
    while (k >= 0 && shown[static_cast<size_t>(k)] == '9') shown[static_cast<size_t>(k--)] = '0';
    if (k >= 0) {
      ++shown[static_cast<size_t>(k)];
    } else {
      shown.insert(shown.begin(), '1');
      ++exp10;
    }
  }
  while (!shown.empty() && shown.back() == '0') shown.pop_back();
  if (shown.empty()) return "0";
  return LayOut(value < 0, shown, exp10, -4, 6);
}

double Val(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const size_t start = i;  // first character after the sign
  size_t mantissaDigits = 0;
  // Power of ten of the first non-zero digit, to tell an overflow from an
  // underflow when the value is out of range.
  long long leadPower = 0;
  bool seenNonZero = false;
  long long intDigits = 0;
  while (i < n && IsDigit(text[i])) {
    if (!seenNonZero && text[i] != '0') seenNonZero = true;
    if (seenNonZero) ++intDigits;
    ++mantissaDigits;
    ++i;
  }
  long long leadingFractionZeros = 0;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) {
      if (!seenNonZero) {
        if (text[i] != '0')
          seenNonZero = true;
        else
          ++leadingFractionZeros;
      }
      ++mantissaDigits;
      ++i;
    }
  }
  if (mantissaDigits == 0) return 0.0;
  size_t end = i;
  long long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    bool expNegative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      expNegative = text[j] == '-';
      ++j;
    }
    if (j < n && IsDigit(text[j])) {
      while (j < n && IsDigit(text[j])) {
        if (exponent < 1000000000) exponent = exponent * 10 + (text[j] - '0');
        ++j;
      }
      if (expNegative) exponent = -exponent;
      end = j;
    }
  }
  if (!seenNonZero) return negative ? -0.0 : 0.0;
  leadPower = (intDigits > 0 ? intDigits - 1 : -(leadingFractionZeros + 1)) + exponent;

  double value = 0.0;
  auto res = std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range)
    value = leadPower > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -value : value;
}

std::string Format(double value, std::string_view pattern) {
  if (!std::isfinite(value)) return Str(value);

  // Read the picture.
  bool plusSign = false;
  size_t pos = 0;
  while (pos < pattern.size() && (pattern[pos] == '-' || pattern[pos] == '+')) {
    if (pattern[pos] == '+') plusSign = true;
    ++pos;
  }
  int intPlaces = 0, leftmostZero = 0;  // integer places; 1-based place of the leftmost "0"
  int decPlaces = 0, decMandatory = 0;  // decimal places; mandatory up to the rightmost "0"
  bool afterPoint = false;
  for (; pos < pattern.size(); ++pos) {
    const char c = pattern[pos];
    if (c == '.') {
      afterPoint = true;
    } else if (c == '#' || c == '0') {
      if (afterPoint) {
        ++decPlaces;
        if (c == '0') decMandatory = decPlaces;
      } else {
        ++intPlaces;
        if (c == '0' && leftmostZero == 0) leftmostZero = intPlaces;
      }
    }
  }
  const int intMandatory = leftmostZero == 0 ? 1 : intPlaces - leftmostZero + 1;

  // The exact decimal expansion of |value|: a double is a whole multiple of
  // 2^(e - 53) (2^-1074 at least), so that many decimals hold it exactly.
  const double mag = std::fabs(value);
  int binExp = 0;
  std::frexp(mag, &binExp);
  int exactDecimals = mag == 0 ? 0 : std::min(1074, std::max(0, 53 - binExp));
  const int precision = std::max(exactDecimals, decPlaces + 1);
  std::vector<char> buf(static_cast<size_t>(precision) + 400);
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), mag, std::chars_format::fixed, precision);
  std::string_view exact(buf.data(), static_cast<size_t>(res.ptr - buf.data()));
  const size_t point = exact.find('.');
  std::string intDigits(exact.substr(0, point));
  std::string decDigits(point == std::string_view::npos ? std::string_view() : exact.substr(point + 1));

  // Round half away from zero at decPlaces decimals.
  const bool roundUp = decDigits[static_cast<size_t>(decPlaces)] >= '5';
  decDigits.resize(static_cast<size_t>(decPlaces));
  if (roundUp) {
    std::string all = intDigits + decDigits;
    int k = static_cast<int>(all.size()) - 1;
    while (k >= 0 && all[static_cast<size_t>(k)] == '9') {
      all[static_cast<size_t>(k)] = '0';
      --k;
    }
    if (k >= 0)
      ++all[static_cast<size_t>(k)];
    else
      all.insert(all.begin(), '1');
    intDigits = all.substr(0, all.size() - static_cast<size_t>(decPlaces));
    decDigits = all.substr(all.size() - static_cast<size_t>(decPlaces));
  }

  bool zero = true;
  for (char c : intDigits + decDigits)
    if (c != '0') zero = false;

  // Optional decimals are dropped when zero; optional integer places too.
  while (static_cast<int>(decDigits.size()) > decMandatory && decDigits.back() == '0') decDigits.pop_back();
  size_t firstNonZero = intDigits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) firstNonZero = intDigits.size();
  intDigits.erase(0, firstNonZero);
  if (static_cast<int>(intDigits.size()) < intMandatory)
    intDigits.insert(0, static_cast<size_t>(intMandatory) - intDigits.size(), '0');

  std::string out;
  if (!zero && value < 0)
    out += '-';
  else if (!zero && plusSign)
    out += '+';
  out += intDigits;
  if (!decDigits.empty()) {
    out += '.';
    out += decDigits;
  }
  return out;
}

}  // namespace brevan

#include "files/line_cursor.h"

#include <cmath>

#include "files/fields.h"
#include "model/numtext.h"

namespace brevan {

namespace {

// Integers beyond this cannot be held (and no count comes near it).
constexpr double kIntegerLimit = 9.0e18;

std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string s(text.substr(0, kShown));
  if (text.size() > kShown) s += "...";
  return "\"" + s + "\"";
}

}  // namespace

FieldLine::FieldLine(std::string_view text, Int number)
    : fields_(SplitFields(text)), number_(number) {}

void FieldLine::Need(size_t n, const char* what) const {
  if (fields_.size() >= n) return;
  throw FileProblem{number_, std::string(what) + " holds " + Str(static_cast<Int>(fields_.size())) +
                                 (fields_.size() == 1 ? " value" : " values") + " where " +
                                 Str(static_cast<Int>(n)) + " are needed"};
}

double FieldLine::Number(size_t k) const {
  std::string_view f = fields_.at(k - 1);
  if (!IsNumberText(f)) throw FileProblem{number_, Quoted(f) + " is not a number"};
  double v = Val(f);
  if (!std::isfinite(v)) throw FileProblem{number_, Quoted(f) + " is out of range"};
  return v;
}

double FieldLine::Real(size_t k) const { return Number(k); }

Int FieldLine::Integer(size_t k) const {
  double v = Number(k);
  if (!(std::fabs(v) < kIntegerLimit))
    throw FileProblem{number_, Quoted(fields_.at(k - 1)) + " is out of range"};
  return static_cast<Int>(std::trunc(v));
}

bool FieldLine::Flag(size_t k) const { return ReadFlag(fields_.at(k - 1)); }

std::string_view LineCursor::Next(const char* what) {
  if (pos_ >= lines_.size())
    throw FileProblem{number(), std::string("the file ends early, before ") + what};
  return lines_[pos_++];
}

FieldLine LineCursor::Fields(size_t n, const char* what) {
  Int at = number();
  FieldLine line(Next(what), at);
  line.Need(n, what);
  return line;
}

Int LineCursor::Count(const char* what) {
  Int at = number();
  std::string_view text = Next(what);
  if (!IsNumberText(text))
    throw FileProblem{at, std::string(what) + " " + Quoted(text) + " is not a number"};
  double v = Val(text);
  if (!(std::fabs(v) < kIntegerLimit))
    throw FileProblem{at, std::string(what) + " " + Quoted(text) + " is out of range"};
  return static_cast<Int>(std::trunc(v));
}

Vertex LineCursor::Point(const char* what) {
  FieldLine line = Fields(2, what);
  return Vertex{line.Real(1), line.Real(2)};
}

void CheckCount(Int value, Int low, Int high, Int line, const char* what) {
  if (value < low)
    throw FileProblem{line, std::string(what) + " is " + Str(value) +
                                (low == 0 ? ", which cannot be negative"
                                          : ", below the smallest allowed, " + Str(low))};
  if (value > high)
    throw FileProblem{line, std::string(what) + " is " + Str(value) + ", more than the " +
                                Str(high) + " there is room for"};
}

std::string ImportProblemText(const std::string& name, const FileProblem& p) {
  return "Could not import \"" + name + "\": line " + Str(p.line) + ": " + p.what +
         ". Nothing was changed.";
}

}  // namespace brevan

// Reading the lines of a file one after the other, with the checks both
// readers share. A problem is thrown as FileProblem and caught by the reader's
// entry point, which turns it into one message and leaves the model alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"

namespace brevan {

struct FileProblem {
  Int line = 0;      // 1-based line number in the file
  std::string what;  // what is wrong there
};

// The fields of one line, converted on request.
class FieldLine {
 public:
  FieldLine(std::string_view text, Int number);

  // Throws unless the line holds at least n fields; `what` names the line.
  void Need(size_t n, const char* what) const;

  double Real(size_t k) const;  // field k, 1-based
  Int Integer(size_t k) const;  // truncated toward zero
  bool Flag(size_t k) const;

  size_t size() const { return fields_.size(); }
  Int number() const { return number_; }

 private:
  double Number(size_t k) const;
  std::vector<std::string_view> fields_;
  Int number_;
};

class LineCursor {
 public:
  // `lines` holds the file from line `firstNumber` on.
  LineCursor(const std::vector<std::string>& lines, size_t start, Int firstNumber)
      : lines_(lines), pos_(start), first_(firstNumber - static_cast<Int>(start)) {}

  // The next line, which must exist; `what` says what was expected.
  std::string_view Next(const char* what);

  // The next line cut into fields, with at least `n` of them.
  FieldLine Fields(size_t n, const char* what);

  // A line that holds one number alone, truncated toward zero.
  Int Count(const char* what);

  // A point line: x and y (further values ignored).
  Vertex Point(const char* what);

  // The number of the line Next would read.
  Int number() const { return first_ + static_cast<Int>(pos_); }
  size_t remaining() const { return lines_.size() - pos_; }

 private:
  const std::vector<std::string>& lines_;
  size_t pos_;
  Int first_;
};

// Throws when a count lies outside [low, high].
void CheckCount(Int value, Int low, Int high, Int line, const char* what);

// "Could not import "name": line N: what. Nothing was changed."
std::string ImportProblemText(const std::string& name, const FileProblem& p);

}  // namespace brevan

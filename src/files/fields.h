// How the model and ad hoc bed readers cut a text file into lines and a line
// into values.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"

namespace brevan {

// The separator of a line: a TAB when the line holds one anywhere, else a
// single space.
char FindSeperator(std::string_view line);

// The line's fields, cut at its separator; empty fields (separators at either
// end, several in a row) are dropped and not counted.
std::vector<std::string_view> SplitFields(std::string_view line);

// A flag field: False for "F" or "False" in any letter case (surrounding
// blanks ignored), True for anything else.
bool ReadFlag(std::string_view field);

// True when the text, less surrounding blanks, is one whole decimal number:
// optional sign, digits with an optional point, optional exponent.
bool IsNumberText(std::string_view text);

// Whole-line equality that ignores ASCII letter case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Every line of the stream, without its line end. A line ends with LF, CR LF
// or CR; a last line without a line end still counts, and a line end at the
// very end of the text does not start another line. False when the stream
// could not be read.
bool ReadAllLines(std::istream& in, std::vector<std::string>& lines);

// lines[start..] joined again, each ended with LF.
std::string JoinedLines(const std::vector<std::string>& lines, size_t start);

}  // namespace brevan

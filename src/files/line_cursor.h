// Reading the lines of a file one after the other, with the checks both
// readers share. A problem is thrown as FileProblem and caught by the reader's
// entry point, which turns it into one message and leaves the model alone.
//
// Lines are read straight from the stream, one at a time, and only the first
// few fields of a line are kept (each cut short past a length no number
// needs): whatever a file holds, reading it takes memory for one line's
// leading fields, not for the file. A line, and a file, is read no further
// than any file of the program could reach, so that a read ends on a stream
// that never does (a pipe, a device).
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"

namespace brevan {

struct FileProblem {
  Int line = 0;      // 1-based line number in the file
  std::string what;  // what is wrong there
};

// The most fields any line of the two files holds, and the longest field
// text kept; a longer field is kept cut short and can never read as a number.
inline constexpr size_t kMaxLineFields = 17;
inline constexpr size_t kMaxFieldText = 400;

// The longest first line read: no tag is longer than 27 characters, so a
// first line past this is refused at once, unread beyond it.
inline constexpr size_t kMaxTagLineText = 64;

// The longest line read, its line end not counted. The longest line the
// program writes holds 17 numbers of at most 25 characters (the position line
// of a version 2.7 model file), well under a kilobyte; a line of more than a
// mebibyte is no line of its files, and is refused where it stands.
inline constexpr size_t kMaxLineText = size_t{1} << 20;

// The most text read from one file, line ends counted. The counts of a model
// file allow some 50 million lines (three for each of up to 16.7 million
// beds), each of which may be as long as a line may be; a file the program
// writes, even with bed arrays as large as an import allows, holds at most
// about 1.3 gigabytes. A file longer than 4 GiB is refused at the line that
// passes it.
inline constexpr std::uint64_t kMaxFileText = std::uint64_t{1} << 32;

// "the line is longer than 1048576 characters"
std::string LongLineText();

// One field as kept: its text without surrounding blanks (blanks inside it
// shrunk to one, which no number holds), or cut short.
struct FieldText {
  std::string text;
  bool cut = false;
};

// The leading fields of one line, cut at its separator (a TAB when the line
// holds one anywhere, else a space), empty fields dropped.
class FieldLine {
 public:
  FieldLine() = default;
  FieldLine(std::vector<FieldText> fields, size_t count, Int number)
      : fields_(std::move(fields)), count_(count), number_(number) {}

  // Throws unless the line holds at least n fields; `what` names the line.
  void Need(size_t n, const char* what) const;

  double Real(size_t k) const;  // field k, 1-based; finite
  Int Integer(size_t k) const;  // truncated toward zero
  bool Flag(size_t k) const;

  size_t size() const { return count_; }  // every field of the line, kept or not
  Int number() const { return number_; }

 private:
  double Number(size_t k) const;
  std::vector<FieldText> fields_;
  size_t count_ = 0;
  Int number_ = 0;
};

// The lines of a stream, read one at a time. A line ends with LF, CR LF or
// CR; a last line without a line end still counts, and a line end at the
// very end of the text does not start another line.
class LineCursor {
 public:
  // `in` is positioned at the start of line `firstNumber` of the file;
  // `textLimit` is the most text it gives (kMaxFileText for a file).
  LineCursor(std::istream& in, Int firstNumber, std::uint64_t textLimit = kMaxFileText)
      : in_(in), next_(firstNumber), textLimit_(textLimit) {}

  // True when no line is left.
  bool AtEnd();

  // Passes over the next line, which must exist; `what` says what was
  // expected.
  void Skip(const char* what);

  // The next line cut into fields, with at least `n` of them.
  FieldLine Fields(size_t n, const char* what);

  // A line that holds one number alone, truncated toward zero.
  Int Count(const char* what);

  // A point line: x and y (further values ignored).
  Vertex Point(const char* what);

  // The next line cut at every TAB, for a file whose fields stand by their
  // position: an empty field is a field (two TABs in a row, a TAB at either
  // end), and a field of blanks reads as an empty one. Its first `keep`
  // fields are kept, the rest passed over. False at the end of the stream.
  bool Cells(size_t keep, std::vector<FieldText>& cells);

  // The number of the line the next read gives.
  Int number() const { return next_; }

 private:
  // Reads the next line; false at the end of the stream. Throws FileProblem
  // when the stream fails (its buffer's failure included), when the line is
  // longer than kMaxLineText and when the text read so far passes textLimit_.
  bool Scan();
  bool ScanLine();
  void Expect(const char* what);

  std::istream& in_;
  Int next_;
  std::uint64_t textLimit_;
  std::uint64_t textRead_ = 0;  // characters taken from the stream, line ends too
  // What Scan keeps of the line just read.
  std::vector<FieldText> tabFields_, spaceFields_;
  size_t tabCount_ = 0, spaceCount_ = 0;
  bool hasTab_ = false;
  FieldText whole_;  // the whole line, as a field
  size_t keepCells_ = 0;  // fields cut at every TAB to keep, while Cells reads
  std::vector<FieldText> cells_;
};

// Reads the first line of a file, its line end (LF, CR LF or CR) taken too.
// A line longer than any tag is read no further than kMaxTagLineText + 1
// characters: it cannot be a tag anyway. False when the stream could not be
// read.
bool ReadTagLine(std::istream& in, std::string& line);

// Throws when a count lies outside [low, high].
void CheckCount(Int value, Int low, Int high, Int line, const char* what);

// A text from a file as it may stand in a message: at most 40 bytes (then
// "..."), in double quotes. (The window shows bytes that are not printable
// escaped.)
std::string QuotedFileText(std::string_view text);

// "Could not import "name": line N: what. Nothing was changed."
std::string ImportProblemText(const std::string& name, const FileProblem& p);

}  // namespace brevan

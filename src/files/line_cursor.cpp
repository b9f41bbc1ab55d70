#include "files/line_cursor.h"

#include <cmath>
#include <ios>
#include <limits>
#include <utility>

#include "files/fields.h"
#include "model/numtext.h"
#include "model/whole.h"

namespace brevan {

namespace {

// Integers beyond this cannot be held (and no count comes near it).
constexpr double kIntegerLimit = 9.0e18;
constexpr double kTwoTo63 = 9223372036854775808.0;

// Builds one field from its characters: blanks at either end are dropped,
// a run of blanks inside becomes one, and text past kMaxFieldText is cut.
class FieldBuilder {
 public:
  void Put(char c, bool blank) {
    ++raw_;
    if (blank) {
      pendingBlank_ = !field_.text.empty();
      return;
    }
    if (pendingBlank_) Add(' ');
    pendingBlank_ = false;
    Add(c);
  }
  bool empty() const { return raw_ == 0; }
  FieldText Take() {
    FieldText f = std::move(field_);
    *this = FieldBuilder();
    return f;
  }

 private:
  void Add(char c) {
    if (field_.text.size() < kMaxFieldText)
      field_.text += c;
    else
      field_.cut = true;
  }
  FieldText field_;
  size_t raw_ = 0;  // characters given, blanks included
  bool pendingBlank_ = false;
};

// Ends a field of one splitting: a non-empty field is counted, and kept while
// the line has kept fewer than kMaxLineFields.
void EndField(FieldBuilder& b, std::vector<FieldText>& kept, size_t& count) {
  if (b.empty()) return;
  ++count;
  FieldText f = b.Take();
  if (kept.size() < kMaxLineFields) kept.push_back(std::move(f));
}

}  // namespace

void FieldLine::Need(size_t n, const char* what) const {
  if (count_ >= n) return;
  throw FileProblem{number_, std::string(what) + " holds " + Str(static_cast<Int>(count_)) +
                                 (count_ == 1 ? " value" : " values") + " where " +
                                 Str(static_cast<Int>(n)) + " are needed"};
}

double FieldLine::Number(size_t k) const {
  const FieldText& f = fields_.at(k - 1);
  if (f.cut || !IsNumberText(f.text))
    throw FileProblem{number_, QuotedFileText(f.text) + " is not a number"};
  double v = Val(f.text);
  if (!std::isfinite(v)) throw FileProblem{number_, QuotedFileText(f.text) + " is out of range"};
  return v;
}

double FieldLine::Real(size_t k) const { return Number(k); }

Int FieldLine::Integer(size_t k) const {
  // The largest whole numbers the dialogs store (2^63 - 1 for any larger
  // typed number) are written in full and read back to them.
  const double v = std::trunc(Number(k));
  if (!(std::fabs(v) < kIntegerLimit) && std::fabs(v) != kTwoTo63)
    throw FileProblem{number_, QuotedFileText(fields_.at(k - 1).text) + " is out of range"};
  return Truncated(v);
}

bool FieldLine::Flag(size_t k) const {
  const FieldText& f = fields_.at(k - 1);
  return f.cut || ReadFlag(f.text);
}

bool LineCursor::Scan() {
  // A file's buffer throws when a read fails (a disk fault, a network share
  // gone); the file is then refused at the line being read, as a stream in
  // a bad state is.
  try {
    return ScanLine();
  } catch (const std::ios_base::failure&) {
    in_.setstate(std::ios::badbit);
    throw FileProblem{next_, "the file could not be read"};
  }
}

bool LineCursor::ScanLine() {
  tabFields_.clear();
  spaceFields_.clear();
  tabCount_ = spaceCount_ = 0;
  hasTab_ = false;
  cells_.clear();
  FieldBuilder tab, space, whole, cell;
  std::streambuf* buf = in_.rdbuf();
  using Traits = std::istream::traits_type;
  if (!buf || !in_.good()) {
    if (in_.bad()) throw FileProblem{next_, "the file could not be read"};
    return false;
  }
  Traits::int_type c = buf->sbumpc();
  if (Traits::eq_int_type(c, Traits::eof())) {
    in_.setstate(std::ios::eofbit);
    return false;
  }
  size_t length = 0;  // characters of the line, its line end not counted
  size_t lineEnd = 0;
  for (;; c = buf->sbumpc()) {
    if (Traits::eq_int_type(c, Traits::eof())) {
      in_.setstate(std::ios::eofbit);
      break;
    }
    const char ch = Traits::to_char_type(c);
    if (ch == '\n') {
      lineEnd = 1;
      break;
    }
    if (ch == '\r') {
      lineEnd = 1;
      if (Traits::eq_int_type(buf->sgetc(), Traits::to_int_type('\n'))) {
        buf->sbumpc();
        lineEnd = 2;
      }
      break;
    }
    if (++length > kMaxLineText) throw FileProblem{next_, LongLineText()};
    // The line is cut both ways while it is read: at TABs (spaces inside a
    // field are blanks) and at spaces; its first TAB decides which holds.
    if (ch == '\t') {
      hasTab_ = true;
      EndField(tab, tabFields_, tabCount_);
      if (cells_.size() < keepCells_) cells_.push_back(cell.Take());
    } else {
      tab.Put(ch, ch == ' ');
      if (cells_.size() < keepCells_) cell.Put(ch, ch == ' ');
    }
    if (!hasTab_) {
      if (ch == ' ')
        EndField(space, spaceFields_, spaceCount_);
      else
        space.Put(ch, false);
    }
    whole.Put(ch, ch == ' ' || ch == '\t');
  }
  textRead_ += length + lineEnd;
  if (textRead_ > textLimit_)
    throw FileProblem{next_, "the file is longer than " + Str(static_cast<Int>(textLimit_)) + " characters"};
  EndField(tab, tabFields_, tabCount_);
  if (!hasTab_) EndField(space, spaceFields_, spaceCount_);
  if (cells_.size() < keepCells_) cells_.push_back(cell.Take());
  whole_ = whole.Take();
  ++next_;
  return true;
}

bool LineCursor::AtEnd() {
  std::streambuf* buf = in_.rdbuf();
  if (!buf || !in_.good()) return true;
  using Traits = std::istream::traits_type;
  try {
    return Traits::eq_int_type(buf->sgetc(), Traits::eof());
  } catch (const std::ios_base::failure&) {
    in_.setstate(std::ios::badbit);
    throw FileProblem{next_, "the file could not be read"};
  }
}

void LineCursor::Expect(const char* what) {
  const Int at = next_;
  if (!Scan()) throw FileProblem{at, std::string("the file ends early, before ") + what};
}

void LineCursor::Skip(const char* what) { Expect(what); }

FieldLine LineCursor::Fields(size_t n, const char* what) {
  Expect(what);
  FieldLine line = hasTab_ ? FieldLine(std::move(tabFields_), tabCount_, next_ - 1)
                           : FieldLine(std::move(spaceFields_), spaceCount_, next_ - 1);
  line.Need(n, what);
  return line;
}

Int LineCursor::Count(const char* what) {
  Expect(what);
  const Int at = next_ - 1;
  const std::string& text = whole_.text;
  if (whole_.cut || !IsNumberText(text))
    throw FileProblem{at, std::string(what) + " " + QuotedFileText(text) + " is not a number"};
  double v = Val(text);
  if (!(std::fabs(v) < kIntegerLimit))
    throw FileProblem{at, std::string(what) + " " + QuotedFileText(text) + " is out of range"};
  return Truncated(v);
}

Vertex LineCursor::Point(const char* what) {
  FieldLine line = Fields(2, what);
  return Vertex{line.Real(1), line.Real(2)};
}

bool LineCursor::Cells(size_t keep, std::vector<FieldText>& cells) {
  keepCells_ = keep;
  bool read = false;
  try {
    read = Scan();
  } catch (...) {
    keepCells_ = 0;
    throw;
  }
  keepCells_ = 0;
  cells = std::move(cells_);
  cells_.clear();
  if (!read) cells.clear();
  return read;
}

bool ReadTagLine(std::istream& in, std::string& line) {
  line.clear();
  std::istream::int_type c;
  while ((c = in.get()) != std::istream::traits_type::eof()) {
    if (c == '\n') return true;
    if (c == '\r') {
      if (in.peek() == '\n') in.get();
      return true;
    }
    line += static_cast<char>(c);
    if (line.size() > kMaxTagLineText) return true;
  }
  return !in.bad();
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

std::string LongLineText() {
  return "the line is longer than " + Str(static_cast<Int>(kMaxLineText)) + " characters";
}

std::string QuotedFileText(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string s(text.substr(0, kShown));
  if (text.size() > kShown) s += "...";
  return "\"" + s + "\"";
}

std::string ImportProblemText(const std::string& name, const FileProblem& p) {
  return "Could not import \"" + name + "\": line " + Str(p.line) + ": " + p.what +
         ". Nothing was changed.";
}

}  // namespace brevan

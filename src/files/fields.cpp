/*
 * Splits text files into lines and lines into fields, and tests fields as flags or numbers.
 * ReadAllLines reads the whole stream before cutting it, SplitFields picks one separator per line
 * through FindSeperator, and JoinedLines turns a slice of lines back into LF-ended text for stream
 * readers.
 */
#include "files/fields.h"

#include <iterator>

namespace brevan {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Only ASCII letters are folded; other bytes compare as they are.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

char FindSeperator(std::string_view line) {
  return line.find('\t') != std::string_view::npos ? '\t' : ' ';
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  const char sep = FindSeperator(line);
  std::vector<std::string_view> fields;
  size_t start = 0;
  // Running until start passes the size covers the last field; for example, "a\t\tb\t" splits at
  // tabs into "a" and "b". A line that holds a tab keeps its spaces inside fields, and an empty
  // line gives no fields.
  while (start <= line.size()) {
    size_t end = line.find(sep, start);
    if (end == std::string_view::npos) end = line.size();
    if (end > start) fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

bool ReadFlag(std::string_view field) {
  field = TrimBlanks(field);
  // An empty or blank field reads as True.
  return !(EqualsIgnoreCase(field, "F") || EqualsIgnoreCase(field, "False"));
}

bool IsNumberText(std::string_view text) {
  text = TrimBlanks(text);
  size_t i = 0;
  const size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++expDigits;
    // An exponent needs a digit, so "1e" and "1e+" fail.
    if (expDigits == 0) return false;
  }
  // Nothing may follow the number, so "1.5x" fails.
  return i == n;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool ReadAllLines(std::istream& in, std::vector<std::string>& lines) {
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Only a bad stream counts as failure; reaching the end of input is the normal stop. On failure,
  // lines is left untouched.
  if (in.bad()) return false;
  lines.clear();
  size_t start = 0;
  const size_t n = text.size();
  while (start < n) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.emplace_back(text, start, n - start);
      break;
    }
    lines.emplace_back(text, start, end - start);
    // CR LF is stepped over as one line end, and so is a lone CR or LF. So "a\r\nb\rc\n" gives a,
    // b and c, and "a\n\n" gives a and one empty line.
    start = end + ((text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ? 2 : 1);
  }
  return true;
}

std::string JoinedLines(const std::vector<std::string>& lines, size_t start) {
  std::string text;
  for (size_t i = start; i < lines.size(); ++i) {
    text += lines[i];
    text += '\n';
  }
  return text;
}

}  // namespace brevan

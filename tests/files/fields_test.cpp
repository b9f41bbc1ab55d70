// Cutting files into lines and lines into values.
#include <gtest/gtest.h>

#include <sstream>

#include "files/fields.h"

namespace brevan {
namespace {

// A TAB anywhere in the line makes TAB the separator. Otherwise, even for an empty line, the
// separator is a space.
TEST(FindSeperator, TabAnywhereElseSpace) {
  EXPECT_EQ(FindSeperator("12\t34"), '\t');
  EXPECT_EQ(FindSeperator("12 34\t"), '\t');
  EXPECT_EQ(FindSeperator("12 34"), ' ');
  EXPECT_EQ(FindSeperator(""), ' ');
}

struct SplitCase {
  const char* line;
  std::vector<std::string> fields;
};

// A line is cut only at its own separator, and empty fields are dropped. In "12 \t34" the
// separator is TAB, so "12 " keeps its space.
TEST(SplitFields, DropsEmptyFieldsAndCutsAtTheLinesSeparatorOnly) {
  const SplitCase cases[] = {
      {"  12   34  ", {"12", "34"}},
      {"12\t\t34", {"12", "34"}},
      {"12 \t34", {"12 ", "34"}},  // a TAB line is not cut at spaces
      {"\t1\t2\t3\t", {"1", "2", "3"}},
      {"", {}},
      {"   ", {}},
      {"abc\t5", {"abc", "5"}},
  };
  for (const auto& c : cases) {
    auto got = SplitFields(c.line);
    std::vector<std::string> asStrings(got.begin(), got.end());
    EXPECT_EQ(asStrings, c.fields) << "line \"" << c.line << "\"";
  }
}

// Only F or False, in any case and with blanks around them, read false. Everything else reads
// true, including "0", "" and near misses such as "Fals".
TEST(ReadFlag, OnlyFOrFalseInAnyCaseReadFalse) {
  for (const char* f : {"F", "f", "False", "FALSE", "fAlSe", " False "}) EXPECT_FALSE(ReadFlag(f)) << f;
  for (const char* t : {"T", "True", "1", "0", "no", "Fals", "", "FalseX"}) EXPECT_TRUE(ReadFlag(t)) << t;
}

// The whole text must be one decimal number, with blanks allowed only around it. Hexadecimal, a
// decimal comma, NAN, INF, and an exponent with no digits are all refused.
TEST(IsNumberText, WholeDecimalNumbersOnly) {
  for (const char* yes : {"0", "-7.9", "+3", "12 ", " 1.5e-7", "1e+21", ".5", "5.", "999999999999999.9"})
    EXPECT_TRUE(IsNumberText(yes)) << yes;
  for (const char* no : {"", " ", "abc", "12abc", "1e", "1e+", "-", ".", "NAN", "INF", "1,5", "0x10",
                         "1 2"})
    EXPECT_FALSE(IsNumberText(no)) << no;
}

// The texts must match whole apart from letter case, so a leading or trailing blank makes them
// differ.
TEST(EqualsIgnoreCase, ComparesTheWholeTextIgnoringLetterCase) {
  EXPECT_TRUE(EqualsIgnoreCase("tessaroc.dat_4.0", "Tessaroc.dat_4.0"));
  EXPECT_TRUE(EqualsIgnoreCase("TESSAROCDEFBEDS.DAT", "TessarocDefBeds.dat"));
  EXPECT_FALSE(EqualsIgnoreCase("Tessaroc.dat_4.0 ", "Tessaroc.dat_4.0"));
  EXPECT_FALSE(EqualsIgnoreCase(" Tessaroc.dat_4.0", "Tessaroc.dat_4.0"));
}

// LF, CRLF and lone CR ends, even mixed in one text, give the same lines. "\n\r\n" is two ends,
// with an empty line between them.
TEST(ReadAllLines, AcceptsLfCrLfAndCrLineEnds) {
  const std::vector<std::string> expected = {"a", "", "b c", "d"};
  for (const char* text : {"a\n\nb c\nd\n", "a\r\n\r\nb c\r\nd\r\n", "a\r\rb c\rd\r", "a\n\r\nb c\rd",
                           "a\r\n\nb c\rd\n"}) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadAllLines(in, lines));
    EXPECT_EQ(lines, expected) << "text with escapes: " << ::testing::PrintToString(std::string(text));
  }
}

// Lines already in the vector are dropped first. A final line end does not start another line, so
// "\n" is one empty line and empty text is none.
TEST(ReadAllLines, EmptyTextHasNoLinesAndALoneLineEndOneEmptyLine) {
  std::vector<std::string> lines = {"stale"};
  std::istringstream empty("");
  ASSERT_TRUE(ReadAllLines(empty, lines));
  EXPECT_TRUE(lines.empty());
  std::istringstream one("\n");
  ASSERT_TRUE(ReadAllLines(one, lines));
  EXPECT_EQ(lines, std::vector<std::string>{""});
}

}  // namespace
}  // namespace brevan

// Files made to hurt the readers: lines of very many fields, fields of any
// length, lines and files that never end, and small files that name very many
// beds. They are read as the written form would be, refused, or read into
// arrays no larger than their content; the reader never keeps more of a line
// than its leading fields, and never reads on without end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <ios>
#include <iterator>
#include <filesystem>
#include <sstream>
#include <streambuf>

#include "files/line_cursor.h"
#include "files/text_import.h"
#include "model/numtext.h"
#include "../support/endless_input.h"
#include "sample_models.h"

namespace brevan {
namespace {

using testing::RichModel;

using testing::RepeatingBuf;

TEST(LineCursor, ReadsLineEndsOfEveryKindAndCountsEveryField) {
  std::istringstream in("1 2\r\n3\t4\r5\n\n  6   7  \n8\t\t9\t");
  LineCursor lines(in, 2);
  Vertex p = lines.Point("a");
  EXPECT_EQ(p, (Vertex{1, 2}));
  EXPECT_EQ(lines.number(), 3);
  EXPECT_EQ(lines.Point("b"), (Vertex{3, 4}));
  EXPECT_EQ(lines.Count("c"), 5);
  lines.Skip("an empty line");
  EXPECT_EQ(lines.Point("d"), (Vertex{6, 7}));
  FieldLine last = lines.Fields(2, "e");
  EXPECT_EQ(last.size(), 2u);
  EXPECT_EQ(last.Real(2), 9.0);
  EXPECT_TRUE(lines.AtEnd());
  try {
    lines.Skip("more");
    ADD_FAILURE() << "read past the end";
  } catch (const FileProblem& p) {
    EXPECT_EQ(p.line, 8);
    EXPECT_EQ(p.what, "the file ends early, before more");
  }
}

// A point line of half a million fields, as long as a line may be, reads as
// its first two; its count is told when a line holds too few. One character
// more and the line is refused where it stands, the lines after it unread.
TEST(LineCursor, KeepsOnlyTheLeadingFieldsOfAVeryLongLine) {
  const size_t fields = kMaxLineText / 2;
  RepeatingBuf buf("", "0\t", fields, "\n7 8\n");
  std::istream in(&buf);
  LineCursor lines(in, 1);
  FieldLine many = lines.Fields(2, "a point line");
  EXPECT_EQ(many.size(), fields);
  EXPECT_EQ(many.Real(1), 0.0);
  EXPECT_EQ(many.Real(2), 0.0);
  EXPECT_EQ(lines.Point("the next"), (Vertex{7, 8}));

  RepeatingBuf longer("1 2\n", "0\t", fields, "0\n7 8\n");
  std::istream in2(&longer);
  LineCursor lines2(in2, 1);
  EXPECT_EQ(lines2.Point("a point line"), (Vertex{1, 2}));
  try {
    lines2.Point("a point line");
    ADD_FAILURE() << "a line longer than the bound was read";
  } catch (const FileProblem& p) {
    EXPECT_EQ(p.line, 2);
    EXPECT_EQ(p.what, "the line is longer than 1048576 characters");
  }
}

// The text a cursor reads is bounded too: short lines do not go on for ever.
TEST(LineCursor, RefusesAFileLongerThanItsTextLimit) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "1\t2\n";  // four characters a line
  std::istringstream in(text);
  LineCursor lines(in, 1, 100);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(lines.Point("a point"), (Vertex{1, 2})) << i;
  try {
    lines.Point("a point");
    ADD_FAILURE() << "read past the limit";
  } catch (const FileProblem& p) {
    EXPECT_EQ(p.line, 26);
    EXPECT_EQ(p.what, "the file is longer than 100 characters");
  }
}

TEST(LineCursor, AFieldLongerThanAnyNumberIsNotANumber) {
  struct Case {
    std::string line;
    const char* says;
  };
  const Case cases[] = {
      {std::string(500, '1') + "\t2", "is not a number"},
      {std::string("1") + std::string(100000, ' ') + "2\t3", "is not a number"},  // a blank inside the field
      {"1e999\t2", "is out of range"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.line + "\n");
    LineCursor lines(in, 1);
    try {
      lines.Point("a point");
      ADD_FAILURE() << c.line.substr(0, 20);
    } catch (const FileProblem& p) {
      EXPECT_NE(p.what.find(c.says), std::string::npos) << p.what;
      EXPECT_LT(p.what.size(), 80u) << p.what;
    }
  }
  // Blanks around a number, however many, are not part of it.
  std::istringstream in(std::string(100000, ' ') + "12" + std::string(100000, ' ') + "\t34\n");
  LineCursor lines(in, 1);
  EXPECT_EQ(lines.Point("a point"), (Vertex{12, 34}));
}

// The head of a model file with `nbeds` beds and one fault segment.
std::string HeadWithBeds(Int nbeds) {
  std::string text = "Tessaroc.dat_4.0\n1\t1\t1\t0\t0\t1\t1\t0\n" + Str(nbeds) +
                     "\t0\t0\t0\t0\t1\t15\t0\t0\t0\n0\t0\t0\t0\n0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
                     "F\tF\tF\tF\tF\tF\nF\tF\tF\tF\tF\tF\nheading\n0\t0\t0\t0\t0\t0\n1\t1\nkinks\n";
  for (Int i = 1; i <= nbeds; ++i) text += "0\t0\n";
  return text;
}

Int BedArrayPoints(const GlobalModule& g) { return (g.beds.ubound1() + 1) * (g.beds.ubound2() + 1); }

TEST(HostileModelFiles, TheBedArraysAreSizedFromWhatTheFileHolds) {
  struct Case {
    const char* name;
    Int nbeds;
    Int longest;  // the last bed's points; the others have none
    Int rowsAtLeast, pointsAtLeast;
    Int mostPoints;  // of bed array room
  };
  const Case cases[] = {
      // A small model keeps at least the launch arrays.
      {"five beds of 500 points", 5, 500, kMaxBeds, kMaxBedPoints, (kMaxBeds + 1) * (kMaxBedPoints + 1)},
      {"30 beds, one of 1500 points", 30, 1500, 30, 1500, 31 * 1501},
      // 16,000 empty beds: room for 16,000 beds of no point, not of 1000.
      {"16,000 empty beds", 16000, 0, 16000, 0, 16001 * 2},
      {"16,000 beds, one of 3 points", 16000, 3, 16000, 3, 16001 * 4},
  };
  for (const Case& c : cases) {
    std::string text = HeadWithBeds(c.nbeds);
    for (Int i = 1; i <= c.nbeds; ++i) {
      const Int n = i == c.nbeds ? c.longest : 0;
      text += "bed = " + Str(i) + "\n" + Str(n) + "\n";
      for (Int j = 1; j <= n; ++j) text += Str(j) + "\t2\n";
    }
    Model m = RichModel(3);
    m.G.EnsureBedCapacity(300, 2000);  // arrays grown by an earlier model
    PlotChecks checks;
    CollectedMessages messages;
    std::istringstream in(text);
    ASSERT_EQ(ImportText(in, "beds.txt", m, checks, &messages).kind, ImportedKind::Model)
        << c.name << ": " << (messages.texts.empty() ? "" : messages.texts[0]);
    const GlobalModule& g = m.G;
    EXPECT_GE(g.beds.ubound1(), c.rowsAtLeast) << c.name;
    EXPECT_GE(g.beds.ubound2(), c.pointsAtLeast) << c.name;
    EXPECT_LE(BedArrayPoints(g), c.mostPoints) << c.name;
    EXPECT_GE(static_cast<Int>(g.bed.size()), c.nbeds + 1) << c.name;
    EXPECT_EQ(g.bed[static_cast<size_t>(c.nbeds)].nPts, c.longest) << c.name;
    if (c.longest > 0) {
      EXPECT_EQ(g.beds(c.nbeds, c.longest), (Vertex{static_cast<double>(c.longest), 2})) << c.name;
    }
  }
}

// Files that go on far longer than any the program writes: an endless line
// where a line of the file stands, or endless short lines under counts that
// promise millions of beds. Each import ends with one message naming the
// line, having read little more than one longest line.
TEST(EndlessFiles, EveryImportEndsWithTheLineAtFault) {
  // Lines 1 to 12 are the head of a model of one bed; 13 its label line.
  struct Case {
    const char* name;
    std::string head, unit;
    std::string message;  // "" : not one of our files
  };
  const std::string longLine = "the line is longer than 1048576 characters";
  const Case cases[] = {
      {"an endless line after the model tag", "Tessaroc.dat_4.0\n", "1\t", "line 2: " + longLine},
      {"endless blanks after the version 2.7 tag", "Tessaroc.dat_2.7\n", " ", "line 2: " + longLine},
      {"an endless point line", HeadWithBeds(1) + "bed = 1\n3\n1\t2\n", "0\t", "line 16: " + longLine},
      {"an endless label line", HeadWithBeds(1), "bed", "line 13: " + longLine},
      {"an endless count of ad hoc beds", "TessarocDefBeds.dat\n", "7", "line 2: " + longLine},
      {"an endless ad hoc point line", "TessarocDefBeds.dat\n1\n2\n", "1 ", "line 4: " + longLine},
      {"a first line without end", "", std::string(1, '\0'), ""},
      // 16,000 beds, the first of 8 million points: endless short point
      // lines are not read at all.
      {"endless point lines under huge counts", HeadWithBeds(16000) + "bed = 1\n8000000\n", "0\t0\n",
       "line 16013: the beds need room for 16000 beds of 8000000 points, more than can be held"},
  };
  constexpr size_t kGiven = 32u << 20;  // far more than a reader may take
  for (const Case& c : cases) {
    RepeatingBuf buf(c.head, c.unit, kGiven / c.unit.size());
    std::istream in(&buf);
    Model m = RichModel(3);
    const Model before = m;
    PlotChecks checks;
    CollectedMessages messages;
    const ImportOutcome outcome = ImportText(in, "endless.txt", m, checks, &messages);
    EXPECT_TRUE(outcome.failed) << c.name;
    EXPECT_EQ(outcome.kind, ImportedKind::None) << c.name;
    const std::string expected = c.message.empty()
                                     ? NotOurFileText("endless.txt")
                                     : "Could not import \"endless.txt\": " + c.message + ". Nothing was changed.";
    EXPECT_EQ(messages.texts, std::vector<std::string>{expected}) << c.name;
    EXPECT_LE(buf.given(), c.head.size() + kMaxLineText + 8192) << c.name;
    EXPECT_TRUE(m == before) << c.name;
  }
}

// A named pipe that streams an endless line after a valid tag: the import
// ends, and the writer finds the pipe closed before it has written 256 MB.
TEST(EndlessFiles, AnImportFromAnEndlessPipeEnds) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("brevan-endless-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    testing::EndlessPipe pipe(folder, "Tessaroc.dat_4.0\n", "2.5\t", std::uint64_t{256} << 20);
    ASSERT_TRUE(pipe.made());
    Model m = RichModel(3);
    const Model before = m;
    PlotChecks checks;
    CollectedMessages messages;
    EXPECT_TRUE(ImportTextFile(pipe.path(), m, checks, &messages).failed);
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{"Could not import \"endless.txt\": line 2: the line is longer than "
                                       "1048576 characters. Nothing was changed."});
    EXPECT_TRUE(pipe.ReaderStoppedFirst()) << pipe.written() << " characters written";
    EXPECT_TRUE(m == before);
  }
  std::filesystem::remove_all(folder);
}

// Imports `in`, named "failing.txt", over a model of three beds: the import
// fails, never throws, and leaves the model as it was. Its messages go to
// `texts`.
void ImportFailing(std::istream& in, std::vector<std::string>& texts) {
  Model m = RichModel(3);
  const Model before = m;
  PlotChecks checks;
  CollectedMessages messages;
  ImportOutcome outcome;
  ASSERT_NO_THROW(outcome = ImportText(in, "failing.txt", m, checks, &messages));
  EXPECT_TRUE(outcome.failed);
  EXPECT_TRUE(m == before);
  texts = messages.texts;
}

// A read that fails partway through a model or an ad hoc bed file ends the
// import with a message and changes nothing; the failure never escapes the
// import.
TEST(FailingFiles, AReadErrorAnywhereEndsTheImportWithAMessage) {
  Model source = RichModel(5);
  const std::string model = testing::ModelText(source.G);
  std::ifstream adHocFile(testing::DataFolder() / "catskill-adhoc-beds.txt", std::ios::binary);
  const std::string adHoc{std::istreambuf_iterator<char>(adHocFile), std::istreambuf_iterator<char>()};
  ASSERT_GT(adHoc.size(), 1000u);
  for (const std::string* whole : {&model, &adHoc})
    for (const size_t cut : {size_t{0}, size_t{5}, size_t{40}, whole->size() / 2, whole->size() - 3}) {
      SCOPED_TRACE(cut);
      testing::FailingBuf buf(whole->substr(0, cut));
      std::istream in(&buf);
      std::vector<std::string> texts;
      ASSERT_NO_FATAL_FAILURE(ImportFailing(in, texts));
      ASSERT_EQ(texts.size(), 1u);
      const std::string& text = texts[0];
      EXPECT_EQ(text.rfind("Could not import \"failing.txt\": ", 0), 0u) << text;
      EXPECT_NE(text.find("the file could not be read. Nothing was changed."), std::string::npos) << text;
    }
}

// A read that fails before the first line has ended is refused at line 1,
// as a failure further on is refused at its line, whatever the first line
// would have named; one that fails just past it, at line 2.
TEST(FailingFiles, AReadErrorWithinTheFirstLineIsRefusedAtLine1) {
  const std::pair<std::string, Int> cases[] = {
      {"", 1},
      {"Tess", 1},
      {"Tessaroc.dat_4.0", 1},
      {"Tessaroc.dat_2.7", 1},
      {"TessarocDefBeds.dat", 1},
      {"neither kind of file", 1},
      {"Tessaroc.dat_4.0\n", 2},
      {"TessarocDefBeds.dat\n", 2},
  };
  for (const auto& [text, line] : cases) {
    SCOPED_TRACE(text);
    testing::FailingBuf buf(text);
    std::istream in(&buf);
    std::vector<std::string> texts;
    ASSERT_NO_FATAL_FAILURE(ImportFailing(in, texts));
    EXPECT_EQ(texts, std::vector<std::string>{"Could not import \"failing.txt\": line " + Str(line) +
                                              ": the file could not be read. Nothing was changed."});
  }
}

// A version 2.7 model file may end after its old faults or go on with a
// surface block: a read that fails just there is refused at the line that
// would follow, as anywhere else, and never escapes the import.
TEST(FailingFiles, AReadErrorWhereAVersion27FileMayEndIsRefusedAtThatLine) {
  const std::string file =
      "Tessaroc.dat_2.7\n"
      "0.5 -0.4 -0.7 1.5 2 2.5 100 20.5 30.25 0.5\n"
      "1\t0\t4\t1\t1\t1\t15\t0\t0\t60\n"
      "11 12 13 14 15 16 17 18\n"
      "400\t300\t10\t600\t200\t500\t21\t22\t23\t24\t25\t26\t27\t90\t1000\t30\t515\n"
      "True False TRUE false\n"
      "ignored\tT\tignored\tF\tTrue\n"
      "60 0\n"
      "bed = 1\n"
      "2\n"
      "1 2\n"
      "3 4\n";
  {
    // The file itself reads.
    std::istringstream in(file);
    Model m;
    PlotChecks checks;
    CollectedMessages messages;
    ASSERT_EQ(ImportText(in, "whole.txt", m, checks, &messages).kind, ImportedKind::Model)
        << (messages.texts.empty() ? "" : messages.texts[0]);
  }
  testing::FailingBuf buf(file);
  std::istream in(&buf);
  std::vector<std::string> texts;
  ASSERT_NO_FATAL_FAILURE(ImportFailing(in, texts));
  EXPECT_EQ(texts, std::vector<std::string>{"Could not import \"failing.txt\": line 13: the file could "
                                            "not be read. Nothing was changed."});
}

}  // namespace
}  // namespace brevan

// Files made to hurt the readers: lines of very many fields, fields of any
// length, and small files that name very many beds. They are read as the
// written form would be, refused, or read into arrays no larger than their
// content, and the reader never keeps more of a line than its leading fields.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "files/line_cursor.h"
#include "files/text_import.h"
#include "model/numtext.h"
#include "sample_models.h"

namespace brevan {
namespace {

using testing::RichModel;

// A stream of `head`, then `unit` `repeat` times, then `tail`, made as it is
// read: the text itself is never held.
class RepeatingBuf : public std::streambuf {
 public:
  RepeatingBuf(std::string head, std::string unit, size_t repeat, std::string tail)
      : parts_{std::move(head), std::move(unit), std::move(tail)}, repeat_(repeat) {
    Load();
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    Load();
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
  }

 private:
  void Load() {
    chunk_.clear();
    while (chunk_.size() < 4096 && stage_ < 3) {
      if (stage_ == 1 && done_ < repeat_) {
        chunk_ += parts_[1];
        ++done_;
        continue;
      }
      if (stage_ != 1) chunk_ += parts_[stage_];
      ++stage_;
    }
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
  }
  std::string parts_[3];
  size_t repeat_;
  size_t done_ = 0;
  int stage_ = 0;
  std::string chunk_;
};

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

// A point line of a million fields reads as its first two; its count is told
// when a line holds too few.
TEST(LineCursor, KeepsOnlyTheLeadingFieldsOfAVeryLongLine) {
  RepeatingBuf buf("", "0\t", 1'000'000, "\n7 8\n");
  std::istream in(&buf);
  LineCursor lines(in, 1);
  FieldLine many = lines.Fields(2, "a point line");
  EXPECT_EQ(many.size(), 1'000'000u);
  EXPECT_EQ(many.Real(1), 0.0);
  EXPECT_EQ(many.Real(2), 0.0);
  EXPECT_EQ(lines.Point("the next"), (Vertex{7, 8}));
}

TEST(LineCursor, AFieldLongerThanAnyNumberIsNotANumber) {
  struct Case {
    std::string line;
    const char* says;
  };
  const Case cases[] = {
      {std::string(500, '1') + "\t2", "is not a number"},
      {"1" + std::string(100000, ' ') + "2\t3", "is not a number"},  // a blank inside the field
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

}  // namespace
}  // namespace brevan

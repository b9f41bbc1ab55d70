// Files the readers must refuse: one message naming the file, the line and the
// fault, and the model exactly as it was. Files that are not ours are ignored
// without a word.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "files/text_import.h"
#include "model/numtext.h"
#include "sample_models.h"

namespace brevan {
namespace {

using testing::JoinLines;
using testing::ModelText;
using testing::RichModel;
using testing::SplitLines;

using Lines = std::vector<std::string>;

// Returns the index of the first line equal to `line`. When there is none it records a non-fatal
// failure and returns 0, so the case still runs on the tag line instead of stopping the whole
// table.
size_t Find(const Lines& L, const std::string& line) {
  for (size_t i = 0; i < L.size(); ++i)
    if (L[i] == line) return i;
  ADD_FAILURE() << "no line " << line;
  return 0;
}

// Cuts the line at TABs, replaces field `field` (counted from 1), and joins the fields with TABs
// again. For example, "1\t2\t3" with field 2 set to "x" gives "1\tx\t3". `at` throws if the line
// has fewer fields. `getline` drops an empty last field, so a trailing TAB is not written back.
void SetField(Lines& L, size_t index, size_t field, const std::string& value) {
  std::vector<std::string> f;
  std::istringstream in(L[index]);
  for (std::string s; std::getline(in, s, '\t');) f.push_back(s);
  f.at(field - 1) = value;
  std::string joined;
  for (size_t i = 0; i < f.size(); ++i) joined += (i ? "\t" : "") + f[i];
  L[index] = joined;
}

// One spoilt file: `name` labels failures, `spoil` edits the lines and returns the line number the
// message must name, and `says` must appear somewhere in the message.
struct BadCase {
  const char* name;
  // Edits RichModel's file; returns the number of the line the message names.
  std::function<Int(Lines&)> spoil;
  const char* says;  // part of the message
};

// A 0-based index into the lines becomes the 1-based line number a message uses. A file that ends
// early is reported at the line one past its last, which is what `MissingLine` gives.
Int LineOf(size_t index) { return static_cast<Int>(index) + 1; }
Int MissingLine(const Lines& L) { return static_cast<Int>(L.size()) + 1; }

// Each case spoils the text written from RichModel and imports it over another model. The import
// must fail with exactly one message that starts with the file name and the line, leave that model
// equal to its copy, and leave the check marks as they were.
TEST(BadModelFiles, EachGivesOneMessageNamingTheLineAndChangesNothing) {
  const BadCase cases[] = {
      {"only the tag", [](Lines& L) { L.resize(1); return Int{2}; }, "the file ends early, before the run line"},
      {"ends inside the head", [](Lines& L) { L.resize(5); return Int{6}; },
       "ends early, before the first flag line"},
      {"ends inside a bed", [](Lines& L) { L.resize(Find(L, "bed = 2") - 3); return MissingLine(L); },
       "ends early, before a bed point"},
      {"last surface point missing", [](Lines& L) { L.pop_back(); return MissingLine(L); },
       "ends early, before a surface point"},
      {"empty line for a point", [](Lines& L) { size_t i = Find(L, "ellipse = 2") + 4; L[i] = ""; return LineOf(i); },
       "holds 0 values where 2 are needed"},
      {"a point with one value",
       [](Lines& L) { size_t i = Find(L, "particle path = 1") + 3; L[i] = "12.5"; return LineOf(i); },
       "holds 1 value where 2 are needed"},
      {"letters in a point", [](Lines& L) { size_t i = Find(L, "bed = 4") + 5; L[i] = "12\tabc"; return LineOf(i); },
       "\"abc\" is not a number"},
      {"letters in the totals", [](Lines& L) { SetField(L, 2, 2, "four"); return Int{3}; }, "\"four\" is not a number"},
      {"a number with trailing letters", [](Lines& L) { SetField(L, 3, 4, "0.1rad"); return Int{4}; },
       "\"0.1rad\" is not a number"},
      {"letters for a bed count", [](Lines& L) { size_t i = Find(L, "bed = 2") + 1; L[i] = "three"; return LineOf(i); },
       "the point count of a bed \"three\" is not a number"},
      {"too many segments", [](Lines& L) { SetField(L, 2, 6, "100"); return Int{3}; },
       "the number of fault segments is 100, more than the 99"},
      {"negative segments", [](Lines& L) { SetField(L, 2, 6, "-1"); return Int{3}; }, "fault segments is -1"},
      {"negative beds", [](Lines& L) { SetField(L, 2, 1, "-1"); return Int{3}; },
       "the number of beds is -1, which cannot be negative"},
      {"negative markers", [](Lines& L) { SetField(L, 2, 2, "-4"); return Int{3}; }, "strain markers is -4"},
      {"too many markers", [](Lines& L) { SetField(L, 2, 2, "3745"); return Int{3}; }, "3745, more than the 3744"},
      {"marker points beyond 24", [](Lines& L) { SetField(L, 2, 7, "25"); return Int{3}; },
       "points per strain marker is 25"},
      {"negative paths", [](Lines& L) { SetField(L, 2, 8, "-1"); return Int{3}; }, "particle paths is -1"},
      {"old faults below -1", [](Lines& L) { SetField(L, 2, 9, "-2"); return Int{3}; },
       "old faults is -2, below the smallest allowed, -1"},
      {"too many old faults", [](Lines& L) { SetField(L, 2, 9, "35"); return Int{3}; },
       "old faults is 35, more than the 34"},
      {"a huge integer", [](Lines& L) { SetField(L, 2, 10, "1e19"); return Int{3}; }, "\"1e19\" is out of range"},
      {"surface beyond 2000", [](Lines& L) { SetField(L, 1, 8, "2001"); return Int{2}; }, "surface points is 2001"},
      {"scale 0", [](Lines& L) { SetField(L, 1, 6, "0"); return Int{2}; }, "the scale is 0, not a positive number"},
      {"negative scale", [](Lines& L) { SetField(L, 1, 6, "-0.5"); return Int{2}; }, "the scale is -0.5"},
      {"infinite scale", [](Lines& L) { SetField(L, 1, 6, "1e999"); return Int{2}; }, "\"1e999\" is out of range"},
      {"negative bed points", [](Lines& L) { size_t i = Find(L, "bed = 2") + 1; L[i] = "-3"; return LineOf(i); },
       "point count of a bed is -3"},
      {"negative path steps",
       [](Lines& L) { size_t i = Find(L, "particle path = 1") + 1; L[i] = "-1"; return LineOf(i); },
       "step count of a particle path is -1"},
      {"path steps beyond 500",
       [](Lines& L) { size_t i = Find(L, "particle path = 1") + 1; L[i] = "501"; return LineOf(i); },
       "step count of a particle path is 501"},
      {"position line short",
       [](Lines& L) { L[4] = L[4].substr(0, L[4].rfind('\t', L[4].rfind('\t') - 1)); return Int{5}; },
       "the position line holds 8 values where 10 are needed"},
      {"flag line short", [](Lines& L) { L[5] = "True\tTrue"; return Int{6}; }, "the first flag line holds 2 values"},
      {"an extra line shifts the beds",
       [](Lines& L) {
         // An extra point line before the first label shifts everything after it by one line. The
         // reader then takes the label "bed = 1" where the point count stands, so the message
         // names the label's new line.
         L.insert(L.begin() + static_cast<long>(Find(L, "bed = 1")), "0\t0");
         // `Find` is called again after the insert because the label has moved down one line.
         return LineOf(Find(L, "bed = 1"));
       },
       "the point count of a bed \"bed = 1\" is not a number"},
      {"a missing fault line", [](Lines& L) { L.erase(L.begin() + 9); return Int{11}; },
       "a fault line holds 2 values where 6 are needed"},
  };
  for (const auto& c : cases) {
    Model source = RichModel();
    Lines L = SplitLines(ModelText(source.G));
    const Int line = c.spoil(L);
    // The target is a separate model. It is compared whole with the copy taken before the import,
    // so any field written from the spoilt file would show.
    Model target = RichModel(99);
    const Model before = target;
    PlotChecks checks{true, false, true};
    CollectedMessages messages;
    std::istringstream in(JoinLines(L));
    ImportOutcome outcome = ImportText(in, "Brevan Model.txt", target, checks, &messages);
    EXPECT_EQ(outcome.kind, ImportedKind::None) << c.name;
    EXPECT_TRUE(outcome.failed) << c.name;
    ASSERT_EQ(messages.texts.size(), 1u) << c.name;
    const std::string& text = messages.texts[0];
    // `rfind(prefix, 0) == 0` tests that the message begins with the prefix, which names the file
    // and the line.
    EXPECT_EQ(text.rfind("Could not import \"Brevan Model.txt\": line " + Str(line) + ": ", 0), 0u)
        << c.name << ": " << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << c.name << ": " << text;
    EXPECT_TRUE(target == before) << c.name;
    // A refused import must not set or clear any check mark, so the marks start at a mix of on and
    // off and must come back the same.
    EXPECT_EQ(checks, (PlotChecks{true, false, true})) << c.name;
  }
}

// The third line names 2000 beds. 1999 of them hold one point and the last holds 10000, so the
// arrays would need room for 2000 beds of 10000 points. The reader must refuse before growing
// anything, which the equality with `before` shows.
TEST(BadModelFiles, ABedTooLargeToHoldIsRefusedBeforeAnythingGrows) {
  Model target;
  const Model before = target;
  // 2000 beds of 10000 points would need 20 million points of room.
  std::string text = "Tessaroc.dat_4.0\n1\t1\t1\t0\t0\t1\t1\t0\n2000\t0\t0\t0\t0\t1\t15\t0\t0\t0\n"
                     "0\t0\t0\t0\n0\t0\t0\t0\t0\t0\t0\t0\t0\t0\nF\tF\tF\tF\tF\tF\nF\tF\tF\tF\tF\tF\nheading\n"
                     "0\t0\t0\t0\t0\t0\n1\t1\nkinks\n";
  // One "0\t0" line per bed follows the head and comes before the bed blocks, as the head's layout
  // needs.
  for (int i = 1; i <= 2000; ++i) text += "0\t0\n";
  for (int i = 1; i <= 2000; ++i) {
    text += "bed = " + Str(i) + "\n";
    // Only the last bed is long. The room refused is the bed count times the longest bed, not the
    // sum of the points.
    const int n = i == 2000 ? 10000 : 1;
    text += Str(n) + "\n";
    for (int j = 1; j <= n; ++j) text += "1\t2\n";
  }
  PlotChecks checks;
  CollectedMessages messages;
  std::istringstream in(text);
  EXPECT_TRUE(ImportText(in, "big.txt", target, checks, &messages).failed);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_NE(messages.texts[0].find("more than can be held"), std::string::npos) << messages.texts[0];
  EXPECT_TRUE(target == before);
}

}  // namespace
}  // namespace brevan

// The ad hoc bed file: export, import, real digitized data and bad files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "files/adhoc_file.h"
#include "files/text_import.h"
#include "model/numtext.h"
#include "sample_models.h"
#include "../support/file_text.h"

namespace brevan {
namespace {

using testing::ReadFile;

using testing::DataFolder;
using testing::JoinLines;
using testing::SplitLines;

std::string AdHocText(const GlobalModule& g) {
  std::ostringstream out;
  std::string problem;
  if (!WriteAdHocFile(out, g, &problem)) return "WRITE FAILED: " + problem;
  return out.str();
}

ImportOutcome Import(const std::string& text, Model& m, PlotChecks& checks,
                     CollectedMessages* messages = nullptr) {
  std::istringstream in(text);
  return ImportText(in, "Ad Hoc beds.txt", m, checks, messages);
}

Model ThreeBeds() {
  Model m;
  m.D.DefBedsColor = 0x804000;
  GlobalModule& g = m.G;
  g.nDbeds = 3;
  const Int counts[] = {0, 4, 0, 1000};
  for (Int i = 1; i <= 3; ++i) {
    g.dBed[i].nPts = counts[i];
    g.dBed[i].color = 0x00FF00;
    for (Int j = 1; j <= counts[i]; ++j) g.defBeds(i, j) = Vertex{j / 3.0 + i, -j * 0.1 - 1e-9 * i};
  }
  return m;
}

TEST(AdHocFileExport, WritesTagCountAndEachBedsPoints) {
  Model m = ThreeBeds();
  const auto L = SplitLines(AdHocText(m.G));
  // Bed 2 has no points: it is left out, and the count says the two written.
  ASSERT_EQ(L.size(), 2u + 1 + 4 + 1 + 1000);
  EXPECT_EQ(L[0], "TessarocDefBeds.dat");
  EXPECT_EQ(L[1], "2");
  EXPECT_EQ(L[2], "4");
  EXPECT_EQ(L[3], Str(1 / 3.0 + 1) + "\t" + Str(-0.1 - 1e-9));
  EXPECT_EQ(L[7], "1000");
  EXPECT_EQ(L.back(), Str(1000 / 3.0 + 3) + "\t" + Str(-1000 * 0.1 - 3e-9));

  Model none;
  EXPECT_EQ(AdHocText(none.G), "TessarocDefBeds.dat\n0\n");
}

// A bed of no points (one opened by Draw Ad Hoc Bed and not yet clicked, or
// read from an older file) is not written: the count line counts the beds
// written, which follow one another in their order, so that the file read
// back numbers them 1, 2, ... with no empty bed among them.
TEST(AdHocFileExport, BedsWithoutPointsAreLeftOutAndTheRestNumberedOnward) {
  struct Case {
    const char* what;
    std::vector<Int> counts;  // point counts of beds 1, 2, ...
    const char* text;
  };
  const Case cases[] = {
      {"the first", {0, 1, 2}, "TessarocDefBeds.dat\n2\n1\n2\t2\n2\n3\t3\n3.5\t3\n"},
      {"one between", {1, 0, 2}, "TessarocDefBeds.dat\n2\n1\n1\t1\n2\n3\t3\n3.5\t3\n"},
      {"the last", {1, 2, 0}, "TessarocDefBeds.dat\n2\n1\n1\t1\n2\n2\t2\n2.5\t2\n"},
      {"two of three", {0, 1, 0}, "TessarocDefBeds.dat\n1\n1\n2\t2\n"},
      {"every one", {0, 0}, "TessarocDefBeds.dat\n0\n"},
  };
  for (const Case& c : cases) {
    Model m;
    GlobalModule& g = m.G;
    g.nDbeds = static_cast<Int>(c.counts.size());
    g.dbeds = true;
    for (Int i = 1; i <= g.nDbeds; ++i) {
      g.dBed[i].nPts = c.counts[static_cast<size_t>(i - 1)];
      for (Int j = 1; j <= g.dBed[i].nPts; ++j) g.defBeds(i, j) = Vertex{i + 0.5 * (j - 1), static_cast<double>(i)};
    }
    const std::string text = AdHocText(g);
    EXPECT_EQ(text, c.text) << c.what;
    // Read back: the beds with points, in their order, and nothing else.
    Model again;
    PlotChecks checks;
    ASSERT_EQ(Import(text, again, checks).kind, ImportedKind::AdHocBeds) << c.what;
    Int k = 0;
    for (Int i = 1; i <= g.nDbeds; ++i) {
      if (g.dBed[i].nPts == 0) continue;
      ++k;
      ASSERT_EQ(again.G.dBed[k].nPts, g.dBed[i].nPts) << c.what << ", bed " << i;
      for (Int j = 1; j <= g.dBed[i].nPts; ++j) EXPECT_EQ(again.G.defBeds(k, j), g.defBeds(i, j)) << c.what;
    }
    EXPECT_EQ(again.G.nDbeds, k) << c.what;
  }
}

TEST(AdHocFileExport, RefusesCountsOutsideTheArrays) {
  for (auto spoil : {+[](GlobalModule& g) { g.nDbeds = 21; }, +[](GlobalModule& g) { g.nDbeds = -1; },
                     +[](GlobalModule& g) { g.dBed[2].nPts = 1001; }}) {
    Model m = ThreeBeds();
    spoil(m.G);
    std::ostringstream out;
    std::string problem;
    EXPECT_FALSE(WriteAdHocFile(out, m.G, &problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_TRUE(out.str().empty());
  }
}

TEST(AdHocFileImport, ReplacesTheBedsInTheDefaultColourAndChecksTheLayer) {
  Model source = ThreeBeds();
  source.G.dBed[2].nPts = 2;  // every bed written
  source.G.defBeds(2, 1) = Vertex{7, 8};
  source.G.defBeds(2, 2) = Vertex{9, 10};
  const std::string text = AdHocText(source.G);
  Model m = testing::RichModel();  // a forward model and two ad hoc beds already there
  m.D.DefBedsColor = 0x0A0B0C;
  m.G.dbeds = false;
  m.G.dBed[1].weight = 3.0f;
  m.G.defBeds(1, 5) = Vertex{12.5, -3.5};  // beyond the 4 points the file gives bed 1
  const Model before = m;
  PlotChecks checks{true, false, false};
  ASSERT_EQ(Import(text, m, checks).kind, ImportedKind::AdHocBeds);
  EXPECT_EQ(checks, (PlotChecks{true, false, true}));
  EXPECT_TRUE(m.G.dbeds);
  EXPECT_EQ(m.G.nDbeds, 3);
  for (Int i = 1; i <= 3; ++i) {
    EXPECT_EQ(m.G.dBed[i].nPts, source.G.dBed[i].nPts);
    EXPECT_EQ(m.G.dBed[i].color, 0x0A0B0Cu);
    for (Int j = 1; j <= source.G.dBed[i].nPts; ++j) ASSERT_EQ(m.G.defBeds(i, j), source.G.defBeds(i, j));
  }
  EXPECT_EQ(m.G.dBed[1].weight, 3.0f);  // other fields of the records stay
  EXPECT_EQ(m.G.defBeds(1, 5), before.G.defBeds(1, 5));  // points beyond a bed's count stay
  // The forward model is untouched.
  Model forward = m;
  forward.G.defBeds = before.G.defBeds, forward.G.dBed = before.G.dBed;
  forward.G.nDbeds = before.G.nDbeds, forward.G.dbeds = before.G.dbeds;
  EXPECT_TRUE(forward == before);
  EXPECT_EQ(AdHocText(m.G), text);
}

TEST(AdHocFileImport, FewerBedsThanHeldLeaveOnlyTheFilesBeds) {
  Model m = ThreeBeds();
  m.G.nDbeds = 5;
  for (Int i = 4; i <= 5; ++i) m.G.dBed[i].nPts = 2;
  PlotChecks checks;
  ASSERT_EQ(Import("TessarocDefBeds.dat\n2\n1\n1\t2\n1\n3\t4\n", m, checks).kind, ImportedKind::AdHocBeds);
  EXPECT_EQ(m.G.nDbeds, 2);
  EXPECT_EQ(AdHocText(m.G), "TessarocDefBeds.dat\n2\n1\n1\t2\n1\n3\t4\n");
}

// Files written before beds of no points were left out still read as they
// did: the empty bed is held, numbered where the file has it.
TEST(AdHocFileImport, AFileWithABedOfNoPointsStillReads) {
  Model m = ThreeBeds();
  m.G.dbeds = false;
  PlotChecks checks;
  CollectedMessages messages;
  ASSERT_EQ(Import("TessarocDefBeds.dat\n3\n1\n1\t2\n0\n2\n3\t4\n5\t6\n", m, checks, &messages).kind,
            ImportedKind::AdHocBeds);
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_EQ(m.G.nDbeds, 3);
  EXPECT_TRUE(m.G.dbeds);
  EXPECT_TRUE(checks.adHocBeds);
  EXPECT_EQ(m.G.dBed[1].nPts, 1);
  EXPECT_EQ(m.G.dBed[2].nPts, 0);
  EXPECT_EQ(m.G.dBed[3].nPts, 2);
  EXPECT_EQ(m.G.defBeds(3, 2), (Vertex{5, 6}));
  // Written again, without the empty bed.
  EXPECT_EQ(AdHocText(m.G), "TessarocDefBeds.dat\n2\n1\n1\t2\n2\n3\t4\n5\t6\n");
}

TEST(AdHocFileImport, CountZeroStillSetsTheFlagAndTheCheckMark) {
  Model m = ThreeBeds();
  m.G.dbeds = false;
  PlotChecks checks;
  ASSERT_EQ(Import("TessarocDefBeds.dat\n0\n", m, checks).kind, ImportedKind::AdHocBeds);
  EXPECT_EQ(m.G.nDbeds, 0);
  EXPECT_TRUE(m.G.dbeds);
  EXPECT_TRUE(checks.adHocBeds);
}

TEST(AdHocFileImport, SpacesExtraValuesFractionsAndCapitalTagReadLikeTheWrittenForm) {
  Model m;
  PlotChecks checks;
  ASSERT_EQ(Import("TESSAROCDEFBEDS.DAT\r\n2.9\r\n2.5\r\n  1.5   -2  \r\n3\t4\t5\r\n1\r\n6 7 8\r\n", m, checks).kind,
            ImportedKind::AdHocBeds);
  EXPECT_EQ(m.G.nDbeds, 2);
  EXPECT_EQ(m.G.dBed[1].nPts, 2);
  EXPECT_EQ(m.G.defBeds(1, 1), (Vertex{1.5, -2}));
  EXPECT_EQ(m.G.defBeds(1, 2), (Vertex{3, 4}));
  EXPECT_EQ(m.G.defBeds(2, 1), (Vertex{6, 7}));
}

TEST(AdHocFileImport, RealDigitizedBedsRoundTrip) {
  const std::string original = ReadFile(DataFolder() / "catskill-adhoc-beds.txt");
  ASSERT_FALSE(original.empty());
  Model m;
  m.D.DefBedsColor = 0x804000;
  PlotChecks checks;
  CollectedMessages messages;
  ASSERT_EQ(Import(original, m, checks, &messages).kind, ImportedKind::AdHocBeds)
      << (messages.texts.empty() ? "" : messages.texts[0]);
  EXPECT_EQ(m.G.nDbeds, 6);
  EXPECT_EQ(m.G.dBed[1].nPts, 402);
  EXPECT_EQ(m.G.dBed[5].nPts, 434);
  EXPECT_EQ(m.G.defBeds(1, 1), (Vertex{425.4581, 278.3813}));
  EXPECT_EQ(m.G.defBeds(6, 402), (Vertex{80.6175, 14.777}));

  // The written file differs from the digitized one only where that one
  // wrote a number in another form ("98." for 98); read back, it gives the
  // same beds and is written again byte for byte.
  const std::string written = AdHocText(m.G);
  const auto a = SplitLines(original), b = SplitLines(written);
  ASSERT_EQ(a.size(), b.size());
  int reformatted = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    ++reformatted;
    const size_t ta = a[i].find('\t'), tb = b[i].find('\t');
    EXPECT_EQ(Val(a[i].substr(0, ta)), Val(b[i].substr(0, tb))) << "line " << i + 1;
    EXPECT_EQ(Val(a[i].substr(ta + 1)), Val(b[i].substr(tb + 1))) << "line " << i + 1;
  }
  EXPECT_LT(reformatted, 10);
  Model again;
  ASSERT_EQ(Import(written, again, checks).kind, ImportedKind::AdHocBeds);
  EXPECT_TRUE(again.G.defBeds == m.G.defBeds);
  EXPECT_EQ(AdHocText(again.G), written);
}

TEST(BadAdHocFiles, EachGivesOneMessageNamingTheLineAndChangesNothing) {
  struct Case {
    const char* text;
    Int line;
    const char* says;
  };
  std::string tooManyPoints = "TessarocDefBeds.dat\n1\n1001\n";
  for (int j = 0; j < 1001; ++j) tooManyPoints += "1\t1\n";
  const Case cases[] = {
      {"TessarocDefBeds.dat\n", 2, "the file ends early, before the number of ad hoc beds"},
      {"TessarocDefBeds.dat\n21\n", 2, "the number of ad hoc beds is 21, more than the 20"},
      {"TessarocDefBeds.dat\n-1\n", 2, "the number of ad hoc beds is -1, which cannot be negative"},
      {"TessarocDefBeds.dat\ntwo\n", 2, "\"two\" is not a number"},
      {"TessarocDefBeds.dat\n2\n1\n1\t2\n", 5, "the file ends early, before the point count of an ad hoc bed"},
      {"TessarocDefBeds.dat\n1\n3\n1\t2\n3\t4\n", 6, "the file ends early, before a point of an ad hoc bed"},
      {"TessarocDefBeds.dat\n1\n-2\n", 3, "the point count of an ad hoc bed is -2"},
      {tooManyPoints.c_str(), 3, "the point count of an ad hoc bed is 1001, more than the 1000"},
      {"TessarocDefBeds.dat\n1\n2\n1\t2\n7\n", 5, "holds 1 value where 2 are needed"},
      {"TessarocDefBeds.dat\n1\n2\n1\t2\nx\ty\n", 5, "\"x\" is not a number"},
      {"TessarocDefBeds.dat\n1\n2\n1\t2\n\n3\t4\n", 5, "holds 0 values where 2 are needed"},
  };
  for (const auto& c : cases) {
    Model m = ThreeBeds();
    m.G.dbeds = false;
    const Model before = m;
    PlotChecks checks;
    CollectedMessages messages;
    ImportOutcome outcome = Import(c.text, m, checks, &messages);
    EXPECT_EQ(outcome.kind, ImportedKind::None) << c.says;
    EXPECT_TRUE(outcome.failed) << c.says;
    ASSERT_EQ(messages.texts.size(), 1u) << c.says;
    EXPECT_EQ(messages.texts[0].rfind("Could not import \"Ad Hoc beds.txt\": line " + Str(c.line) + ": ", 0), 0u)
        << messages.texts[0];
    EXPECT_NE(messages.texts[0].find(c.says), std::string::npos) << messages.texts[0];
    EXPECT_TRUE(m == before) << c.says;
    EXPECT_FALSE(checks.adHocBeds) << c.says;
  }
}

}  // namespace
}  // namespace brevan

// The model text file: layout of the export, round trips, the version 2.7
// layout and the reader's edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "files/model_file.h"
#include "files/text_import.h"
#include "model/numtext.h"
#include "sample_models.h"

namespace brevan {
namespace {

using testing::JoinLines;
using testing::ModelText;
using testing::RichModel;
using testing::SplitLines;

// Reads a whole file text (tag line included) through the import command.
ImportOutcome Import(const std::string& text, Model& m, PlotChecks& checks,
                     CollectedMessages* messages = nullptr) {
  // The name given here is the one the import quotes in its messages, as the version 2.7 refusal
  // text shows ("Could not import \"test.txt\" ...").
  std::istringstream in(text);
  return ImportText(in, "test.txt", m, checks, messages);
}

// What a model holds after importing `source`'s file over `target`: every
// value the file holds from the source, every other from the target, the ramp
// lengths recomputed and the bed styles taken from the target's defaults.
Model ExpectedAfterImport(const Model& source, const Model& target) {
  // Starting from a copy of the target means every field the file does not hold keeps the target's
  // value, and only the fields written below take the source's.
  Model e = target;
  GlobalModule& g = e.G;
  const GlobalModule& s = source.G;
  g.gamma = s.gamma, g.PS_ratio = s.PS_ratio, g.Slip = s.Slip, g.displ = s.displ, g.prop = s.prop;
  g.scale = s.scale, g.neg = s.neg, g.nSurfVert = s.nSurfVert;
  g.nbeds = s.nbeds, g.n_ellipse = s.n_ellipse, g.i_display = s.i_display, g.nbedsOld = s.nbedsOld;
  g.nbedsStart = s.nbedsStart, g.nr = s.nr, g.ptperEllps = s.ptperEllps, g.nPP = s.nPP;
  g.nfaults = s.nfaults, g.LeftEdge = s.LeftEdge;
  g.tieSlope = s.tieSlope, g.fwbSlope = s.fwbSlope, g.hwbSlope = s.hwbSlope, g.Alpha = s.Alpha;
  // x0 and y0 come from the tip vertex xyf[nr + 1], not from the source's own x0 and y0, because
  // the export copies the tip into them before writing the position line.
  g.x0 = s.xyf[s.nr + 1].x, g.y0 = s.xyf[s.nr + 1].y, g.x_old = s.x_old, g.y_old = s.y_old;
  g.b = s.b, g.c = s.c, g.firstSlip = s.firstSlip, g.BedLength = s.BedLength;
  g.OriginX = s.OriginX, g.OriginY = s.OriginY;
  g.dbeds = s.dbeds, g.plotPP = s.plotPP, g.parallel = s.parallel, g.highRes = s.highRes;
  g.DenseEllipses = s.DenseEllipses, g.RampUp = s.RampUp;
  for (Int i = 1; i <= s.nr; ++i) {
    g.xyf[i] = s.xyf[i], g.d[i] = s.d[i], g.ramp[i] = s.ramp[i], g.rampSlope[i] = s.rampSlope[i];
    g.slipIncr[i] = s.slipIncr[i];
    const double dx = s.xyf[i + 1].x - s.xyf[i].x, dy = s.xyf[i + 1].y - s.xyf[i].y;
    // A lone segment gets the fixed large length. Otherwise each length is the distance between
    // its two vertices: (0, 0) to (30, 40) gives 50, and (30, 40) to (35, 28) gives sqrt(25 + 144)
    // = 13.
    g.ramplength[i] = s.nr == 1 ? 999999999999999.9 : std::sqrt(dx * dx + dy * dy);
  }
  // The loop above stops at vertex nr, so the tip, vertex nr + 1, is copied separately.
  g.xyf[s.nr + 1] = s.xyf[s.nr + 1];
  // There are nr - 1 kink bands, one between each pair of adjacent segments, so a single segment
  // copies none.
  for (Int i = 1; i <= s.nr - 1; ++i) g.slopeKink[i] = s.slopeKink[i], g.e[i] = s.e[i];
  Int longest = 0;
  for (Int i = 1; i <= s.nbeds; ++i) longest = std::max(longest, s.bed[i].nPts);
  // The import grows the bed arrays to the file's bed count and longest bed before storing points,
  // so the expectation must too, or the point writes below could run past the arrays.
  g.EnsureBedCapacity(s.nbeds, longest);
  for (Int i = 1; i <= s.nbeds; ++i) {
    g.bed[i].elevation = s.bed[i].elevation, g.bed[i].dip = s.bed[i].dip, g.bed[i].nPts = s.bed[i].nPts;
    for (Int j = 1; j <= s.bed[i].nPts; ++j) g.beds(i, j) = s.beds(i, j);
    // Beds up to nbedsStart are pre-growth and later ones are growth strata. Their colour and
    // weight come from the target's defaults in e.D, not from the source's beds.
    const bool pre = i <= s.nbedsStart;
    g.bed[i].color = pre ? e.D.preGrowthColor : e.D.GrowthStrataColor;
    g.bed[i].weight = pre ? e.D.preGrowthWeight : e.D.GrowthStrataWeight;
  }
  // Only the first n_ellipse markers are overwritten; markers beyond the file's count keep the
  // target's points.
  for (Int k = 1; k <= s.n_ellipse; ++k)
    for (Int j = 1; j <= s.ptperEllps; ++j) g.ellipse(k, j) = s.ellipse(k, j);
  for (Int k = 1; k <= s.nPP; ++k) {
    g.nPPsteps[k] = s.nPPsteps[k];
    for (Int j = 1; j <= s.nPPsteps[k]; ++j) g.PP(k, j) = s.PP(k, j);
  }
  // Each old fault is copied as exactly 500 points, matching the fixed size the reader uses
  // whatever the fault's count line says.
  for (Int f = 1; f <= s.nfaults; ++f)
    for (Int j = 1; j <= 500; ++j) g.oldFaults(f, j) = s.oldFaults(f, j);
  for (Int j = 1; j <= s.nSurfVert; ++j) g.surface[j] = s.surface[j];
  return e;
}

// A target that differs from RichModel() everywhere, also in what the file
// does not hold.
Model DifferentTarget() {
  Model t = RichModel(99);
  GlobalModule& g = t.G;
  // Every block count differs from RichModel's, so a count the import failed to overwrite would
  // show up in a comparison.
  g.nbeds = 3, g.n_ellipse = 9, g.nPP = 5, g.nfaults = 0, g.nr = 5, g.nSurfVert = 4;
  // A known point on marker 9, which is beyond RichModel's four markers, lets a test check that
  // markers past the file's count are kept.
  for (Int k = 1; k <= 9; ++k) g.ellipse(k, 3) = Vertex{k * 1.25, -k * 0.5};
  // These fields are not in the file. Setting them away from their usual values checks that the
  // import leaves them as they were.
  g.rampDispl[2] = 17.5, g.AsymmTS = true, g.HWgamma = 0.2, g.FWgamma = 0.3, g.HWpercent = 0.4;
  g.NormVelField = true, g.CenterConc = 2.5, g.calcStrain = true, g.BedPtSpacing = -2.0;
  g.ClipGrowth = true, g.radius = 9.0, g.MBfault = true, g.ellipSelected[2] = true;
  g.Fault.faultColor = 0x123456, g.strn.lnfeWeight = 3.5f, g.SvAnimation = true;
  // Distinct default styles make it visible that imported beds take their colour and weight from
  // the target's defaults.
  t.D.preGrowthColor = 0x010203, t.D.preGrowthWeight = 0.5f;
  t.D.GrowthStrataColor = 0x0A0B0C, t.D.GrowthStrataWeight = 4.0f;
  return t;
}

TEST(ModelFileExport, WritesEveryBlockInItsPlaceAndForm) {
  Model m = RichModel();
  GlobalModule& g = m.G;
  // The fields are lnfes, ellipses and the Ad Hoc Beds mark; here only ellipses is checked.
  const std::string text = ModelText(g, PlotChecks{false, true, false});
  // The export ends with a newline and uses LF alone, never CR.
  ASSERT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const auto L = SplitLines(text);

  EXPECT_EQ(L[0], "Tessaroc.dat_4.0");
  // The last field of the first head line is the surface vertex count, 10 here, which decides
  // whether a surface block is read.
  EXPECT_EQ(L[1], Str(g.gamma) + "\t-1.5\t" + Str(-100.0 / 3.0) + "\t-22.000000000000004\t33.3\t0.37\t-1\t10");
  // The counts line reads: nbeds, n_ellipse, i_display, nbedsOld, nbedsStart, nr, ptperEllps, nPP,
  // nfaults, LeftEdge.
  EXPECT_EQ(L[2], "7\t4\t3\t7\t5\t3\t15\t3\t2\t-12");
  // The third head line holds tieSlope, fwbSlope, hwbSlope and Alpha.
  EXPECT_EQ(L[3], "999999999999.9\t" + Str(g.fwbSlope) + "\t" + Str(g.hwbSlope) + "\t0.1");
  // The tip is copied into x0, y0 before the position line is built.
  EXPECT_EQ(g.x0, g.xyf[4].x);
  EXPECT_EQ(g.y0, g.xyf[4].y);
  // The position line holds x0, y0, x_old, y_old, b, c, firstSlip, BedLength, OriginX and OriginY.
  EXPECT_EQ(L[4], Str(g.xyf[4].x) + "\t" + Str(g.xyf[4].y) + "\t330\t515\t" + Str(g.b) + "\t" + Str(g.c) +
                      "\t" + Str(-100.0 / 3.0) + "\t1000\t30\t-515");
  EXPECT_EQ(L[5], "True\tFalse\tTrue\tTrue\tFalse\tFalse");  // Ellipses checked, LNFEs not
  // In the second flag line, fields 2, 4 and 5 are highRes, DenseEllipses and RampUp.
  EXPECT_EQ(L[6], "False\tFalse\tFalse\tTrue\tTrue\tFalse");
  EXPECT_EQ(L[7], "Fault coords(X,Y), intercepts, ramp angles, ramp slope slip increments");
  size_t n = 8;
  // Each segment line holds its start vertex, intercept, ramp angle, ramp slope and slip
  // increment. The tip line after them holds x and y only.
  for (Int i = 1; i <= 3; ++i, ++n)
    EXPECT_EQ(L[n], Str(g.xyf[i].x) + "\t" + Str(g.xyf[i].y) + "\t" + Str(g.d[i]) + "\t" + Str(g.ramp[i]) +
                        "\t" + Str(g.rampSlope[i]) + "\t" + Str(g.slipIncr[i]));
  EXPECT_EQ(L[n++], Str(g.xyf[4].x) + "\t" + Str(g.xyf[4].y));
  EXPECT_EQ(L[n++], "Kink band slopes, intercepts");
  // Bed elevation and dip lines follow the kink lines directly, one per bed, with no label of
  // their own.
  for (Int i = 1; i <= 2; ++i, ++n) EXPECT_EQ(L[n], Str(g.slopeKink[i]) + "\t" + Str(g.e[i]));
  for (Int i = 1; i <= 7; ++i, ++n) EXPECT_EQ(L[n], Str(g.bed[i].elevation) + "\t" + Str(g.bed[i].dip));
  for (Int i = 1; i <= 7; ++i) {
    EXPECT_EQ(L[n++], "bed = " + Str(i));
    EXPECT_EQ(L[n++], Str(g.bed[i].nPts));  // bed 3 has no points: "0" and no point line
    for (Int j = 1; j <= g.bed[i].nPts; ++j, ++n)
      ASSERT_EQ(L[n], Str(g.beds(i, j).x) + "\t" + Str(g.beds(i, j).y)) << "bed " << i << " point " << j;
  }
  for (Int k = 1; k <= 4; ++k) {
    EXPECT_EQ(L[n++], "ellipse = " + Str(k));
    for (Int j = 1; j <= 15; ++j, ++n) ASSERT_EQ(L[n], Str(g.ellipse(k, j).x) + "\t" + Str(g.ellipse(k, j).y));
  }
  for (Int k = 1; k <= 3; ++k) {
    EXPECT_EQ(L[n++], "particle path = " + Str(k));
    EXPECT_EQ(L[n++], Str(g.nPPsteps[k]));  // path 2 has no position
    for (Int j = 1; j <= g.nPPsteps[k]; ++j, ++n) ASSERT_EQ(L[n], Str(g.PP(k, j).x) + "\t" + Str(g.PP(k, j).y));
  }
  // Each old fault is labelled with its own index and written as a count of 500 followed by 500
  // points.
  for (Int f = 1; f <= 2; ++f) {
    EXPECT_EQ(L[n++], "number of old faults = " + Str(f));
    EXPECT_EQ(L[n++], "500");
    for (Int j = 1; j <= 500; ++j, ++n)
      ASSERT_EQ(L[n], Str(g.oldFaults(f, j).x) + "\t" + Str(g.oldFaults(f, j).y));
  }
  EXPECT_EQ(L[n++], "Surface coordinates");
  EXPECT_EQ(L[n++], "10");
  for (Int j = 1; j <= 10; ++j, ++n) EXPECT_EQ(L[n], Str(g.surface[j].x) + "\t" + Str(g.surface[j].y));
  EXPECT_EQ(n, L.size());
  // The line count the layout gives.
  size_t expected = 2 * 3 + 9 + 7 + 4 * 16 + 1004 + 12;
  for (Int i = 1; i <= 7; ++i) expected += 2 + static_cast<size_t>(g.bed[i].nPts);
  for (Int k = 1; k <= 3; ++k) expected += 2 + static_cast<size_t>(g.nPPsteps[k]);
  EXPECT_EQ(L.size(), expected);
}

TEST(ModelFileExport, AbsentBlocksLeaveTheirCountsInTheHead) {
  Model m = RichModel();
  GlobalModule& g = m.G;
  // A negative fault count is written as it stands and, like zero, writes no old-fault block.
  g.nr = 1, g.n_ellipse = 0, g.nPP = 0, g.nfaults = -1, g.nSurfVert = 0;
  const auto L = SplitLines(ModelText(g));
  // With no surface, the head still carries the count, as 0.
  EXPECT_EQ(L[1].substr(L[1].rfind('\t')), "\t0");
  EXPECT_EQ(L[2], "7\t0\t3\t7\t5\t1\t15\t0\t-1\t-12");
  EXPECT_EQ(L[8], Str(g.xyf[1].x) + "\t" + Str(g.xyf[1].y) + "\t" + Str(g.d[1]) + "\t" + Str(g.ramp[1]) + "\t" +
                      Str(g.rampSlope[1]) + "\t" + Str(g.slipIncr[1]));
  // With nr = 1 the tip line follows the single segment line at once, and the kink label has no
  // lines after it.
  EXPECT_EQ(L[9], Str(g.xyf[2].x) + "\t" + Str(g.xyf[2].y));  // one segment: the tip is vertex 2
  EXPECT_EQ(L[10], "Kink band slopes, intercepts");
  EXPECT_EQ(L[11], Str(g.bed[1].elevation) + "\t" + Str(g.bed[1].dip));
  // The last bed's last point ends the file: no marker, path, old-fault or surface block.
  EXPECT_EQ(L.back(), Str(g.beds(7, 12).x) + "\t" + Str(g.beds(7, 12).y));
}

// Only the second and third fields of the first flag line depend on the plot marks; the rest of
// the file is the same.
TEST(ModelFileExport, PlotMarksChangeOnlyTheFirstFlagLine) {
  Model m = RichModel();
  const auto a = SplitLines(ModelText(m.G, PlotChecks{false, false, false}));
  const auto b = SplitLines(ModelText(m.G, PlotChecks{true, true, true}));
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Index 5 is the first flag line, the only one the marks may change.
    if (i == 5) continue;
    EXPECT_EQ(a[i], b[i]) << "line " << i + 1;
  }
  EXPECT_EQ(a[5], "True\tFalse\tFalse\tTrue\tFalse\tFalse");
  EXPECT_EQ(b[5], "True\tTrue\tTrue\tTrue\tFalse\tFalse");
  // The Ad Hoc Beds mark is not part of the file.
  EXPECT_EQ(ModelText(m.G, PlotChecks{true, true, false}), ModelText(m.G, PlotChecks{true, true, true}));
}

TEST(ModelFileExport, RefusesCountsOutsideTheArraysWithoutTouchingTheModel) {
  struct Case {
    const char* name;
    void (*spoil)(GlobalModule&);
  };
  // Each case breaks a single count so that it points outside the arrays or below zero, and the
  // export must refuse each of them.
  const Case cases[] = {
      {"segments", [](GlobalModule& g) { g.nr = 100; }},
      {"beds", [](GlobalModule& g) { g.nbeds = static_cast<Int>(g.bed.size()); }},
      {"bed points", [](GlobalModule& g) { g.bed[2].nPts = g.beds.ubound2() + 1; }},
      {"markers", [](GlobalModule& g) { g.n_ellipse = -1; }},
      {"marker points", [](GlobalModule& g) { g.ptperEllps = 25; }},
      {"path steps", [](GlobalModule& g) { g.nPPsteps[1] = 501; }},
      {"old faults", [](GlobalModule& g) { g.nfaults = 35; }},
      {"surface", [](GlobalModule& g) { g.nSurfVert = 2001; }},
  };
  for (const auto& c : cases) {
    Model m = RichModel();
    c.spoil(m.G);
    // The copy is taken after spoiling. The comparison below then shows that a refused export also
    // skips the tip-to-x0/y0 copy a successful one makes.
    const Model before = m;
    std::ostringstream out;
    std::string problem;
    // A refusal returns false, fills in a reason and writes nothing at all to the stream.
    EXPECT_FALSE(WriteModelFile(out, m.G, {}, &problem)) << c.name;
    EXPECT_FALSE(problem.empty()) << c.name;
    EXPECT_TRUE(out.str().empty()) << c.name;
    EXPECT_TRUE(m == before) << c.name;
  }
}

TEST(ModelFileRoundTrip, ExportImportExportGivesTheSameBytes) {
  for (PlotChecks checks : {PlotChecks{false, false, false}, PlotChecks{true, false, true}, PlotChecks{false, true, false}}) {
    Model source = RichModel();
    const std::string first = ModelText(source.G, checks);
    Model target = DifferentTarget();
    // The read marks start opposite to the written ones, so matching afterwards proves the import
    // set them. The third mark is not in the file and stays true.
    PlotChecks read{!checks.lnfes, !checks.ellipses, true};
    CollectedMessages messages;
    ImportOutcome outcome = Import(first, target, read, &messages);
    ASSERT_EQ(outcome.kind, ImportedKind::Model) << (messages.texts.empty() ? "" : messages.texts[0]);
    // A well-formed file must import without any messages at all.
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(read, (PlotChecks{checks.lnfes, checks.ellipses, true}));
    EXPECT_EQ(ModelText(target.G, read), first);
  }
}

// Head values the dialogs can store (Model > Modify takes any whole number as
// the display increment, a run yields every |n| steps) must read back: a
// model the export writes is never refused by the import.
TEST(ModelFileRoundTrip, AnyDisplayIncrementTheDialogsStoreReadsBack) {
  // Zero, negative and very large increments are all values the export writes, so each must pass
  // the import's range checks.
  for (Int increment : {Int{0}, Int{-2}, Int{-1}, Int{1000000}}) {
    Model source = RichModel();
    source.G.i_display = increment;
    const std::string text = ModelText(source.G);
    Model target = DifferentTarget();
    PlotChecks checks;
    CollectedMessages messages;
    ASSERT_EQ(Import(text, target, checks, &messages).kind, ImportedKind::Model)
        << increment << ": " << (messages.texts.empty() ? "" : messages.texts[0]);
    EXPECT_EQ(target.G.i_display, increment);
    EXPECT_EQ(ModelText(target.G), text);
  }
}

TEST(ModelFileRoundTrip, ImportRestoresEveryHeldValueAndKeepsTheRest) {
  Model source = RichModel();
  const std::string text = ModelText(source.G);
  Model target = DifferentTarget();
  // The expectation is built before the import changes the target, from the target's values at
  // that moment.
  const Model expected = ExpectedAfterImport(source, target);
  PlotChecks checks;
  ASSERT_EQ(Import(text, target, checks).kind, ImportedKind::Model);
  EXPECT_TRUE(target.G == expected.G);
  EXPECT_TRUE(target.D == expected.D);
  // A few of the comparisons spelled out, so a failure says where.
  EXPECT_EQ(target.G.ramplength[2], expected.G.ramplength[2]);
  // rampDispl is not in the file, so DifferentTarget's 17.5 survives.
  EXPECT_EQ(target.G.rampDispl[2], 17.5);
  EXPECT_EQ(target.G.nDbeds, 2);
  // RichModel's nbedsStart is 5, so bed 5 takes the pre-growth default and bed 6 the growth strata
  // default, both from DifferentTarget's D.
  EXPECT_EQ(target.G.bed[5].color, 0x010203u);  // last pre-growth bed
  EXPECT_EQ(target.G.bed[6].color, 0x0A0B0Cu);  // first growth stratum
  EXPECT_EQ(target.G.bed[6].weight, 4.0f);
  EXPECT_EQ(target.G.ellipse(9, 3), (Vertex{9 * 1.25, -9 * 0.5}));  // beyond the count: kept
}

TEST(ModelFileRoundTrip, BedsLongerAndMoreThanTheArraysHoldGrowThem) {
  Model source;
  GlobalModule& s = source.G;
  s.scale = 1.0, s.nr = 1, s.nbeds = 23, s.nbedsStart = 23;
  // The source's arrays are grown first so that it can hold 23 beds and a 1500-point bed at all.
  s.EnsureBedCapacity(23, 1500);
  for (Int i = 1; i <= 23; ++i) {
    // Only bed 22 is long, so the column count needed comes from a single bed that is not the last
    // one.
    s.bed[i].nPts = i == 22 ? 1500 : 2;
    for (Int j = 1; j <= s.bed[i].nPts; ++j) s.beds(i, j) = Vertex{j * 0.5, i * 3.0};
  }
  const std::string text = ModelText(s);
  Model target;  // arrays at their launch size: 20 beds of 1000 points
  ASSERT_EQ(target.G.beds.ubound1(), 20);
  // A flag on an existing record shows whether the import keeps records or rebuilds them.
  target.G.bed[3].shown = false;
  PlotChecks checks;
  ASSERT_EQ(Import(text, target, checks).kind, ImportedKind::Model);
  EXPECT_GE(target.G.beds.ubound1(), 23);
  EXPECT_GE(target.G.beds.ubound2(), 1500);
  // The point is (1500 * 0.5, 22 * 3) = (750, 66), so the last column of the grown array holds
  // read data.
  EXPECT_EQ(target.G.beds(22, 1500), (Vertex{750.0, 66.0}));
  EXPECT_EQ(ModelText(target.G), text);
  EXPECT_FALSE(target.G.bed[3].shown);  // an existing record keeps its flag
  EXPECT_TRUE(target.G.bed[21].shown);  // records made for the file's extra beds are shown
}

TEST(ModelFileRoundTrip, CrLfAndCrLineEndsReadLikeLf) {
  Model source = RichModel();
  const std::string lf = ModelText(source.G, PlotChecks{true, false, false});
  Model viaLf = DifferentTarget();
  PlotChecks lfChecks;
  ASSERT_EQ(Import(lf, viaLf, lfChecks).kind, ImportedKind::Model);
  for (const char* end : {"\r\n", "\r"}) {
    std::string text;
    // Every LF is replaced by the chosen ending, so the texts differ only in their line ends.
    for (char c : lf) text += c == '\n' ? std::string(end) : std::string(1, c);
    Model m = DifferentTarget();
    PlotChecks checks;
    // end[1] is non-zero only for the two-character CR LF ending.
    ASSERT_EQ(Import(text, m, checks).kind, ImportedKind::Model) << (end[1] ? "CR LF" : "CR");
    EXPECT_TRUE(m == viaLf);
    EXPECT_EQ(checks, lfChecks);
  }
}

// ---------------------------------------------------------------------------
// The reader's leniencies on a version 4.0 file.

class ModelFileReading : public ::testing::Test {
 protected:
  // RichModel's file, as lines to edit.
  void SetUp() override {
    // Each test gets fresh lines, so edits made in one test never reach another.
    source_ = RichModel();
    lines_ = SplitLines(ModelText(source_.G));
  }
  // Imports the edited lines over a copy of DifferentTarget().
  Model Read(PlotChecks* checks = nullptr) {
    // Every Read starts from a new DifferentTarget, so two reads in one test can be compared
    // directly.
    Model m = DifferentTarget();
    PlotChecks c;
    CollectedMessages messages;
    ImportOutcome o = Import(JoinLines(lines_), m, c, &messages);
    // EXPECT rather than ASSERT lets Read still return the model, so the caller's checks also run
    // and report.
    EXPECT_EQ(o.kind, ImportedKind::Model) << (messages.texts.empty() ? "" : messages.texts[0]);
    if (checks) *checks = c;
    return m;
  }
  Model source_;
  std::vector<std::string> lines_;
};

TEST_F(ModelFileReading, FlagsAreFalseOnlyForFOrFalseInAnyCase) {
  struct Case {
    const char* field;
    bool value;
  };
  // Only f or false in any letter case reads as false; every other text, including 0, reads as
  // true.
  const Case cases[] = {{"F", false}, {"false", false}, {"FALSE", false}, {"fAlse", false}, {"f", false},
                        {"T", true},  {"True", true},   {"1", true},      {"0", true},      {"yes", true}};
  for (const auto& c : cases) {
    // The first flag line's fields 1, 3, 4 and 6 are dbeds, ellipses, plotPP and parallel. Field 2
    // stays False so that lnfes is known.
    lines_[5] = std::string(c.field) + "\tFalse\t" + c.field + "\t" + c.field + "\tTrue\t" + c.field;
    lines_[6] = std::string("F\t") + c.field + "\tF\t" + c.field + "\t" + c.field;  // field 6 is not read
    PlotChecks checks;
    Model m = Read(&checks);
    EXPECT_EQ(m.G.dbeds, c.value) << c.field;
    EXPECT_EQ(checks.ellipses, c.value) << c.field;
    EXPECT_FALSE(checks.lnfes) << c.field;
    EXPECT_EQ(m.G.plotPP, c.value) << c.field;
    EXPECT_EQ(m.G.parallel, c.value) << c.field;
    EXPECT_EQ(m.G.highRes, c.value) << c.field;
    EXPECT_EQ(m.G.DenseEllipses, c.value) << c.field;
    EXPECT_EQ(m.G.RampUp, c.value) << c.field;
  }
}

TEST_F(ModelFileReading, SpacesTabRunsAndExtraFieldsReadLikeTheWrittenForm) {
  // The unedited file is read first as the reference the edited one must match.
  const Model plain = Read();
  // Runs of spaces, TABs with empty fields between them, fields beyond the
  // list, and a point line cut by spaces.
  lines_[1] = "  " + std::string(Str(source_.G.gamma)) + "   -1.5  " + Str(-100.0 / 3.0) +
              " -22.000000000000004 33.3 0.37 -1 10   extra words ";
  // Empty fields between adjacent TABs are skipped, and the trailing 99 is beyond the ten counts
  // read.
  lines_[2] = "\t7\t\t4\t3\t7\t\t5\t3\t15\t3\t2\t-12\t\t99\t";
  lines_[3] += "\t42";
  lines_[8] += "\t1\t2";
  const size_t lastPoint = lines_.size() - 1;
  std::string p = lines_[lastPoint];
  // The TAB between x and y becomes four spaces, with spaces added at both ends of the last point
  // line.
  lines_[lastPoint] = "   " + p.replace(p.find('\t'), 1, "    ") + "  ";
  // Text after the surface block is never reached, because every block is read by its count.
  lines_.push_back("anything after the last block is not read");
  Model m = Read();
  EXPECT_TRUE(m == plain);
}

TEST_F(ModelFileReading, IntegerFieldsAreTruncatedTowardZero) {
  // Truncation gives 7.9 → 7, 4.2 → 4, 3.7 → 3, 3.99 → 3 and -0.5 → 0, toward zero rather than
  // down.
  lines_[2] = "7.9\t4.2\t3.7\t7\t5\t3.99\t15\t3\t2\t-0.5";
  // This keeps the position line up to its second-to-last TAB and replaces OriginX and OriginY, so
  // 30.7 → 30 and -515.9 → -515.
  lines_[4] = lines_[4].substr(0, lines_[4].rfind('\t', lines_[4].rfind('\t') - 1)) + "\t30.7\t-515.9";
  Model m = Read();
  EXPECT_EQ(m.G.nbeds, 7);
  EXPECT_EQ(m.G.n_ellipse, 4);
  EXPECT_EQ(m.G.i_display, 3);
  EXPECT_EQ(m.G.nr, 3);
  EXPECT_EQ(m.G.LeftEdge, 0);
  EXPECT_EQ(m.G.OriginX, 30);
  EXPECT_EQ(m.G.OriginY, -515);
}

TEST(ModelFileRampLengths, OneSegmentIsUnboundedOtherwiseVertexDistances) {
  Model m = RichModel();
  m.G.nr = 1;
  // With one segment the 3-4-5 vertices would give a length of 5, but the fixed unbounded value
  // must win.
  m.G.xyf[1] = Vertex{0, 0}, m.G.xyf[2] = Vertex{3, 4};
  Model target = DifferentTarget();
  PlotChecks checks;
  ASSERT_EQ(Import(ModelText(m.G), target, checks).kind, ImportedKind::Model);
  EXPECT_EQ(target.G.ramplength[1], 999999999999999.9);

  m.G.nr = 2;
  // xyf[1] stays at (0, 0), so the segments are 30-40-50 and 5-12-13 triangles with exact lengths.
  m.G.xyf[2] = Vertex{30, 40}, m.G.xyf[3] = Vertex{30 + 5, 40 - 12};
  // The same target is imported again, so the lengths checked below must be recomputed rather than
  // kept from the first import.
  ASSERT_EQ(Import(ModelText(m.G), target, checks).kind, ImportedKind::Model);
  EXPECT_EQ(target.G.ramplength[1], 50.0);
  EXPECT_EQ(target.G.ramplength[2], 13.0);
}

TEST_F(ModelFileReading, AnOldFaultIsAlways500PointsWhateverItsCountLineSays) {
  size_t label = 0;
  while (lines_[label] != "number of old faults = 1") ++label;
  // The count line is changed to 20, but the reader still takes 500 points. A shorter read would
  // misplace the second fault and the surface checked below.
  lines_[label + 1] = "20";
  Model m = Read();
  EXPECT_EQ(m.G.oldFaults(1, 500), source_.G.oldFaults(1, 500));
  EXPECT_EQ(m.G.oldFaults(2, 1), source_.G.oldFaults(2, 1));
  EXPECT_EQ(m.G.surface[10], source_.G.surface[10]);
}

TEST_F(ModelFileReading, NoSurfaceCountMeansASurfaceBlockIsNotRead) {
  // The surface count, the last field of the first head line, is set to 0 while the surface block
  // stays in the text.
  lines_[1] = lines_[1].substr(0, lines_[1].rfind('\t')) + "\t0";
  Model m = Read();
  EXPECT_EQ(m.G.nSurfVert, 0);
  // The block that was left in the text is not read, so the target's old surface points remain.
  EXPECT_EQ(m.G.surface[1], DifferentTarget().G.surface[1]);
}

TEST_F(ModelFileReading, ALowerCaseTagSelectsVersion40) {
  lines_[0] = "tessaroc.DAT_4.0";
  Model m = Read();
  // Alpha and x_old sit in version 4.0 places that version 2.7 does not have, so they show which
  // layout was chosen.
  EXPECT_EQ(m.G.Alpha, 0.1);
  EXPECT_EQ(m.G.x_old, 330.0);
}

// ---------------------------------------------------------------------------
// Version 2.7: ten run values, two fault segments and three kink axes in fixed
// places, and no fault lines.

std::string Version27Text(Int nr, bool withSurface) {
  // After the tag come ten run values, the ten counts, eight slopes, then the position line: the
  // tip, vertex 1, vertex nr, b, c, two intercepts, three kink intercepts, firstSlip, BedLength,
  // OriginX and OriginY. The flags follow, then bed elevations with no fault lines or labels.
  std::vector<std::string> L = {
      "Tessaroc.dat_2.7",
      "0.5 -0.4 -0.7 1.5 2 2.5 100 20.5 30.25 0.5",
      "2\t1\t4\t2\t1\t" + Str(nr) + "\t15\t1\t1\t60",
      "11 12 13 14 15 16 17 18",
      "400\t300\t10\t600\t200\t500\t21\t22\t23\t24\t25\t26\t27\t90\t1000\t30.9\t515",
      "True False TRUE false extra",
      "ignored\tT\tignored\tF\tTrue\tignored",
      "60 0",
      "90 -0.25",
      "bed = 1",
      "2",
      "1 2",
      "3 4",
      "bed = 2",
      "1",
      "5 6",
      "ellipse = 1",
  };
  // Marker points are (j, -j), so point 15 is (15, -15).
  for (int j = 1; j <= 15; ++j) L.push_back(Str(j) + " " + Str(-j));
  L.push_back("particle path = 1");
  L.push_back("2");
  L.push_back("7\t8");
  L.push_back("9\t10");
  L.push_back("number of old faults = 1");
  L.push_back("500");
  // Old-fault points are (j * 0.5, j * 0.25), so point 500 is (250, 125).
  for (int j = 1; j <= 500; ++j) L.push_back(Str(j * 0.5) + "\t" + Str(j * 0.25));
  if (withSurface) {
    L.push_back("Surface coordinates");
    L.push_back("3");
    for (int j = 1; j <= 3; ++j) L.push_back(Str(100 + j) + "\t" + Str(200 + j));
  }
  return JoinLines(L);
}

TEST(ModelFileVersion27, ReadsItsOwnLayoutAndLeavesWhatItDoesNotHold) {
  Model m = DifferentTarget();
  m.G.nSurfVert = 7;  // the surface held before says nothing about the file's
  const Model before = m;
  PlotChecks checks;
  CollectedMessages messages;
  ASSERT_EQ(Import(Version27Text(2, true), m, checks, &messages).kind, ImportedKind::Model)
      << (messages.texts.empty() ? "" : messages.texts[0]);
  const GlobalModule& g = m.G;
  const GlobalModule& b = before.G;
  // The run values map to gamma, two ramp angles, PS_ratio, two slip increments, Slip, displ, prop
  // and scale. A third segment's values stay as held.
  EXPECT_EQ(g.gamma, 0.5);
  EXPECT_EQ(g.ramp[1], -0.4);
  EXPECT_EQ(g.ramp[2], -0.7);
  EXPECT_EQ(g.ramp[3], b.ramp[3]);
  EXPECT_EQ(g.PS_ratio, 1.5);
  EXPECT_EQ(g.slipIncr[1], 2.0);
  EXPECT_EQ(g.slipIncr[2], 2.5);
  EXPECT_EQ(g.Slip, 100.0);
  EXPECT_EQ(g.displ, 20.5);
  EXPECT_EQ(g.prop, 30.25);
  EXPECT_EQ(g.scale, 0.5);
  EXPECT_EQ(g.nbeds, 2);
  EXPECT_EQ(g.n_ellipse, 1);
  EXPECT_EQ(g.i_display, 4);
  EXPECT_EQ(g.nbedsOld, 2);
  EXPECT_EQ(g.nbedsStart, 1);
  EXPECT_EQ(g.nr, 2);
  EXPECT_EQ(g.ptperEllps, 15);
  EXPECT_EQ(g.nPP, 1);
  EXPECT_EQ(g.nfaults, 1);
  EXPECT_EQ(g.LeftEdge, 60);
  // The eight slopes are tieSlope, fwbSlope, hwbSlope, two ramp slopes and three kink slopes.
  EXPECT_EQ(g.tieSlope, 11.0);
  EXPECT_EQ(g.fwbSlope, 12.0);
  EXPECT_EQ(g.hwbSlope, 13.0);
  EXPECT_EQ(g.rampSlope[1], 14.0);
  EXPECT_EQ(g.rampSlope[2], 15.0);
  EXPECT_EQ(g.rampSlope[3], b.rampSlope[3]);
  EXPECT_EQ(g.slopeKink[1], 16.0);
  EXPECT_EQ(g.slopeKink[2], 17.0);
  EXPECT_EQ(g.slopeKink[3], 18.0);
  // The first pair on the position line is the tip and the third pair is vertex nr. The second
  // pair is vertex 1 only when nr is 2.
  EXPECT_EQ(g.xyf[3], (Vertex{400, 300}));  // the tip, vertex nr + 1
  EXPECT_EQ(g.xyf[1], (Vertex{10, 600}));
  EXPECT_EQ(g.xyf[2], (Vertex{200, 500}));  // vertex nr
  EXPECT_EQ(g.b, 21.0);
  EXPECT_EQ(g.c, 22.0);
  EXPECT_EQ(g.d[1], 23.0);
  EXPECT_EQ(g.d[2], 24.0);
  EXPECT_EQ(g.d[3], b.d[3]);
  EXPECT_EQ(g.e[1], 25.0);
  EXPECT_EQ(g.e[2], 26.0);
  EXPECT_EQ(g.e[3], 27.0);
  EXPECT_EQ(g.firstSlip, 90.0);
  EXPECT_EQ(g.BedLength, 1000.0);
  EXPECT_EQ(g.OriginX, 30);
  EXPECT_EQ(g.OriginY, 515);
  // From the first flag line only fields 1 to 4 are read; the rest are not.
  EXPECT_TRUE(g.dbeds);
  EXPECT_FALSE(checks.lnfes);
  EXPECT_TRUE(checks.ellipses);
  EXPECT_FALSE(g.plotPP);
  EXPECT_TRUE(g.highRes);
  EXPECT_FALSE(g.DenseEllipses);
  EXPECT_TRUE(g.RampUp);
  // The surface block's own count.
  EXPECT_EQ(g.nSurfVert, 3);
  // Left as they were by a version 2.7 file.
  EXPECT_EQ(g.neg, b.neg);
  EXPECT_EQ(g.Alpha, b.Alpha);
  EXPECT_EQ(g.x0, b.x0);
  EXPECT_EQ(g.y0, b.y0);
  EXPECT_EQ(g.x_old, b.x_old);
  EXPECT_EQ(g.y_old, b.y_old);
  EXPECT_EQ(g.parallel, b.parallel);
  // Ramp lengths from the vertices.
  for (Int i = 1; i <= 2; ++i) {
    const double dx = g.xyf[i + 1].x - g.xyf[i].x, dy = g.xyf[i + 1].y - g.xyf[i].y;
    EXPECT_EQ(g.ramplength[i], std::sqrt(dx * dx + dy * dy)) << i;
  }
  // The body, as in version 4.0.
  EXPECT_EQ(g.bed[1].elevation, 60.0);
  EXPECT_EQ(g.bed[2].dip, -0.25);
  EXPECT_EQ(g.bed[1].nPts, 2);
  EXPECT_EQ(g.beds(1, 2), (Vertex{3, 4}));
  EXPECT_EQ(g.beds(2, 1), (Vertex{5, 6}));
  EXPECT_EQ(g.bed[1].color, m.D.preGrowthColor);
  EXPECT_EQ(g.bed[2].color, m.D.GrowthStrataColor);
  EXPECT_EQ(g.ellipse(1, 15), (Vertex{15, -15}));
  EXPECT_EQ(g.nPPsteps[1], 2);
  EXPECT_EQ(g.PP(1, 2), (Vertex{9, 10}));
  EXPECT_EQ(g.oldFaults(1, 500), (Vertex{250, 125}));
  EXPECT_EQ(g.surface[3], (Vertex{103, 203}));
}

TEST(ModelFileVersion27, OneSegmentTakesTheFirstVertexFromTheFifthAndSixthFields) {
  Model m = DifferentTarget();
  // With nr = 1 the vertex-1 pair (10, 600) is not used, since vertex nr is vertex 1.
  m.G.nSurfVert = 0;
  PlotChecks checks;
  ASSERT_EQ(Import(Version27Text(1, false), m, checks).kind, ImportedKind::Model);
  EXPECT_EQ(m.G.xyf[2], (Vertex{400, 300}));
  EXPECT_EQ(m.G.xyf[1], (Vertex{200, 500}));
  EXPECT_EQ(m.G.ramplength[1], 999999999999999.9);
}

// The surface comes from the file alone: its block's own count when the file
// has one, else none, whatever surface the model held before (after Add Beds
// there is one).
TEST(ModelFileVersion27, TheSurfaceIsTheFilesOwnWhateverWasHeldBefore) {
  struct Case {
    const char* name;
    Int heldBefore;
    bool block;
    Int expected;
  };
  const Case cases[] = {
      {"no surface held, a block of 3", 0, true, 3},
      {"a shorter surface held, a block of 3", 2, true, 3},
      {"a longer surface held, a block of 3", 900, true, 3},
      {"a surface held, no block", 5, false, 0},
      {"no surface held, no block", 0, false, 0},
  };
  for (const Case& c : cases) {
    Model m = DifferentTarget();
    m.G.nSurfVert = c.heldBefore;
    // Every held surface slot gets a point unlike the file's, so a slot the import failed to
    // overwrite would fail the comparison.
    for (Int j = 1; j <= 900; ++j) m.G.surface[j] = Vertex{-1.0, -2.0};
    PlotChecks checks;
    CollectedMessages messages;
    ASSERT_EQ(Import(Version27Text(2, c.block), m, checks, &messages).kind, ImportedKind::Model)
        << c.name << ": " << (messages.texts.empty() ? "" : messages.texts[0]);
    EXPECT_EQ(m.G.nSurfVert, c.expected) << c.name;
    for (Int j = 1; j <= c.expected; ++j)
      EXPECT_EQ(m.G.surface[j], (Vertex{100.0 + j, 200.0 + j})) << c.name << " point " << j;
  }
}

// The layout has places for two segments: a file that says three or more
// would keep the held model's vertices and slopes in between.
TEST(ModelFileVersion27, MoreThanTwoSegmentsAreRefused) {
  for (Int nr : {3, 5}) {
    Model m = DifferentTarget();
    const Model before = m;
    PlotChecks checks;
    CollectedMessages messages;
    // A count above two makes the import return None and report the counts line.
    EXPECT_EQ(Import(Version27Text(nr, true), m, checks, &messages).kind, ImportedKind::None);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Could not import \"test.txt\": line 3: a version 2.7 file holds at most 2 "
                                 "fault segments, not " + Str(nr) + ". Nothing was changed.");
    // The refusal happens before anything is stored, so the model is unchanged.
    EXPECT_TRUE(m == before);
  }
}

}  // namespace
}  // namespace brevan

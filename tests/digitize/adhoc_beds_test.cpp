// Resampling a drawn bed, and the copies, clearing and shifts of the ad hoc
// bed set.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "digitize/core/adhoc_beds.h"
#include "gridsearch/launch.h"
#include "model/defaults.h"

namespace brevan {
namespace {

// One drawn bed: its vertices and gap numbers are held 0-based here, and Resample moves both to
// 1-based arrays.
struct Drawn {
  std::vector<Vertex> verts;  // from index 1
  std::vector<int> gaps;      // gap numbers, from index 1
};

// Resamples into ad hoc bed 1 of a fresh model and returns the bed's points.
std::vector<Vertex> Resample(const Drawn& d, GlobalModule& g) {
  // Slot 0 stays unused and vertices start at slot 1, so a drawing passed in here can hold at most
  // 101 vertices.
  std::vector<Vertex> verts(102);
  for (size_t i = 0; i < d.verts.size(); ++i) verts[i + 1] = d.verts[i];
  // Slot 0 is unused and six gaps fit as given; any more grow the array one slot at a time below.
  std::vector<int> gapIndex(7, 0);
  for (size_t i = 0; i < d.gaps.size(); ++i) {
    // With seven gaps, i reaches 6 while the size is 7, so the array grows to 8 and slot 7 exists
    // before it is written.
    if (gapIndex.size() <= i + 1) gapIndex.resize(i + 2);
    gapIndex[i + 1] = d.gaps[i];
  }
  // Gives the set a count of one bed before bed 1 is resampled; a later test checks that the call
  // leaves this count as it was.
  g.nDbeds = 1;
  // The counts passed are those of the drawing, not the array sizes, so the unused trailing slots
  // are never read as vertices.
  ReSampleDefBeds(g, verts.data(), gapIndex, static_cast<Int>(d.verts.size()), static_cast<Int>(d.gaps.size()));
  std::vector<Vertex> out;
  // Copies points 1 to nPts into a 0-based vector, so out[k - 1] is point k.
  for (Int j = 1; j <= g.dBed[1].nPts; ++j) out.push_back(g.defBeds(1, j));
  return out;
}

TEST(ReSampleDefBeds, PointCountsAndExactVertices) {
  struct Case {
    const char* name;
    Drawn drawn;
    size_t count;
    std::vector<std::pair<size_t, Vertex>> points;  // (1-based index, point)
  };
  // Example: the gap number 3 in the third case means no points between vertices 2 and 3. The
  // first piece ends on 249.5 at point 250, vertex 3 is point 251, and the points go on one pixel
  // apart.
  const std::vector<Case> cases = {
      {"one step of 499 px", {{{0, 0}, {499, 0}}, {}}, 500, {{1, {0, 0}}, {2, {1, 0}}, {250, {249, 0}}, {500, {499, 0}}}},
      {"a step just short of 499 spacings", {{{0, 0}, {19, 0}}, {}}, 499, {{1, {0, 0}}, {499, {19, 0}}}},
      {"two pieces around a gap", {{{0, 0}, {249.5, 0}, {300, 0}, {549.5, 0}}, {3}}, 500,
       {{250, {249.5, 0}}, {251, {300, 0}}, {252, {301, 0}}, {500, {549.5, 0}}}},
      {"one vertex", {{{7, 8}}, {}}, 1, {{1, {7, 8}}}},
      {"no length: the vertices themselves", {{{5, 5}, {5, 5}, {5, 5}}, {}}, 3, {{1, {5, 5}}, {3, {5, 5}}}},
      {"gap 2: vertex 1 is a piece alone", {{{0, 0}, {100, 0}, {200, 0}}, {2}}, 501, {{1, {0, 0}}, {2, {100, 0}}, {501, {200, 0}}}},
      {"gaps g and g + 1: a single point between", {{{0, 0}, {100, 0}, {500, 0}, {900, 0}}, {3, 4}}, 502,
       {{500, {100, 0}}, {501, {500, 0}}, {502, {900, 0}}}},
  };
  // Each case builds a fresh Model, so no points or counts from an earlier case carry over.
  for (const Case& c : cases) {
    Model m;
    const std::vector<Vertex> bed = Resample(c.drawn, m.G);
    EXPECT_EQ(bed.size(), c.count) << c.name;
    for (const auto& [k, v] : c.points) {
      // Stops this case before indexing past the end of a bed that came out shorter than expected.
      ASSERT_LE(k, bed.size()) << c.name;
      EXPECT_EQ(bed[k - 1], v) << c.name << ", point " << k;
    }
  }
}

// A 499-pixel level step gives 500 points, so point k lies at x = k - 1 exactly.
TEST(ReSampleDefBeds, EveryPointOfAStraightStepLiesOneSpacingOn) {
  Model m;
  const std::vector<Vertex> bed = Resample({{{0, 0}, {499, 0}}, {}}, m.G);
  for (size_t k = 1; k <= bed.size(); ++k) EXPECT_EQ(bed[k - 1], (Vertex{static_cast<double>(k - 1), 0})) << k;
}

// Only two vertices and one gap are passed, yet gap 3 makes the call read verts[3] and append it
// as point 501, after the 500 points of the step.
TEST(ReSampleDefBeds, ALastGapBeyondTheVerticesEndsWithTheVertexAfterIt) {
  // The ending click was an Alt-click: its gap number is one past the vertices.
  Model m;
  std::vector<Vertex> verts(102);
  verts[1] = {0, 0};
  verts[2] = {499, 0};
  verts[3] = {600, 10};  // the dropped closing vertex
  std::vector<int> gapIndex(7, 0);
  gapIndex[1] = 3;
  m.G.nDbeds = 1;
  ReSampleDefBeds(m.G, verts.data(), gapIndex, 2, 1);
  ASSERT_EQ(m.G.dBed[1].nPts, 501);
  EXPECT_EQ(m.G.defBeds(1, 500), (Vertex{499, 0}));
  EXPECT_EQ(m.G.defBeds(1, 501), (Vertex{600, 10}));
}

// Point 900 is past the count the call writes, and the colour is outside the points, so both must
// survive the resample.
TEST(ReSampleDefBeds, WritesOnlyTheBedsPointsAndCount) {
  Model m;
  m.G.dBed[1].color = 0x123456;
  m.G.defBeds(1, 900) = {1, 2};
  Resample({{{0, 0}, {10, 10}}, {}}, m.G);
  EXPECT_EQ(m.G.dBed[1].color, 0x123456u);
  EXPECT_EQ(m.G.defBeds(1, 900), (Vertex{1, 2}));
  EXPECT_EQ(m.G.nDbeds, 1);
  // Every later call starts again from point 1 with a new spacing.
  Resample({{{0, 0}, {10, 0}}, {}}, m.G);
  // A y of 0 at point 2 shows that the second, level step replaced the diagonal step's points from
  // point 1 on.
  EXPECT_EQ(m.G.defBeds(1, 2).y, 0.0);
}

// The upper bound of 502 allows the two steps to end on their vertices beyond whole spacings;
// bed[1] is point 2.
TEST(ReSampleDefBeds, DiagonalAndBackwardStepsEndOnTheirVertices) {
  Model m;
  const std::vector<Vertex> bed = Resample({{{300, 300}, {100, 400}, {50, 100}}, {}}, m.G);
  ASSERT_GE(bed.size(), 3u);
  EXPECT_EQ(bed.back(), (Vertex{50, 100}));
  EXPECT_LE(bed.size(), 502u);
  // Points inside the first step run left and down from its start.
  EXPECT_LT(bed[1].x, 300.0);
  EXPECT_GT(bed[1].y, 300.0);
  for (const Vertex& v : bed) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

// ---------------------------------------------------------------------------

class AdHocSet : public ::testing::Test {
 protected:
  // Each test starts from the defaults SetDefaultValues builds; tests below rely on its five
  // forward beds of 500 points, origin (30, 515) and scale 1.
  void SetUp() override { SetDefaultValues(m, 565); }
  Model m;
  GlobalModule& g = m.G;
};

// The second call gives 6 beds, not 5 + 6, so each ForwardToAdHoc call replaces the set instead of
// adding to it.
TEST_F(AdHocSet, ForwardToAdHocCopiesTheBedsAndWithYesTheFaultTrace) {
  ASSERT_EQ(ForwardToAdHoc(m, false), AdHocFit::Fits);
  EXPECT_TRUE(g.dbeds);
  ASSERT_EQ(g.nDbeds, 5);
  for (Int j = 1; j <= 5; ++j) {
    EXPECT_EQ(g.dBed[j].nPts, 500);
    EXPECT_EQ(g.dBed[j].color, m.D.DefBedsColor);
    for (Int k = 1; k <= 500; ++k) ASSERT_EQ(g.defBeds(j, k), g.beds(j, k)) << j << "," << k;
  }
  ASSERT_EQ(ForwardToAdHoc(m, true), AdHocFit::Fits);
  ASSERT_EQ(g.nDbeds, 6);
  EXPECT_EQ(g.dBed[6].nPts, 500);
  EXPECT_EQ(g.defBeds(6, 1), (Vertex{-16.41016151390471, 715}));
  EXPECT_EQ(g.defBeds(6, 500), (Vertex{330, 515}));
}

// Old faults come after the five copied beds, as beds 6 and 7, and the trace comes last as bed 8;
// for example, point 7 of fault 1 was set to (7, 1).
TEST_F(AdHocSet, ForwardToAdHocPutsOldFaultsBeforeTheTrace) {
  g.nfaults = 2;
  for (Int k = 1; k <= 500; ++k) {
    g.oldFaults(1, k) = {1.0 * k, 1};
    g.oldFaults(2, k) = {2.0 * k, 2};
  }
  ASSERT_EQ(ForwardToAdHoc(m, true), AdHocFit::Fits);
  EXPECT_EQ(g.nDbeds, 8);
  EXPECT_EQ(g.defBeds(6, 7), (Vertex{7, 1}));
  EXPECT_EQ(g.defBeds(7, 7), (Vertex{14, 2}));
  EXPECT_EQ(g.defBeds(8, 500), (Vertex{330, 515}));
  // A model still waiting for its fault counts no old faults.
  g.nfaults = -1;
  ASSERT_EQ(ForwardToAdHoc(m, true), AdHocFit::Fits);
  EXPECT_EQ(g.nDbeds, 6);
}

// The set takes at most 20 beds and 1000 points a bed. A refused call must leave the whole model
// equal to its copy taken before the call.
TEST_F(AdHocSet, ForwardToAdHocThatWouldOverfillTheSetChangesNothing) {
  struct Case {
    const char* name;
    Int nbeds;
    Int nPts;
    bool withFaults;
    AdHocFit expected;
  };
  const Case cases[] = {
      {"20 beds", 20, 10, false, AdHocFit::Fits},
      {"20 beds and the trace", 20, 10, true, AdHocFit::TooManyBeds},
      {"21 beds", 21, 10, false, AdHocFit::TooManyBeds},
      {"a bed of 1001 points", 3, 1001, false, AdHocFit::TooManyPoints},
  };
  for (const Case& c : cases) {
    Model fresh;
    SetDefaultValues(fresh, 565);
    // Capacity is made first so that the bed counts and bed[j] written below are in range.
    fresh.G.EnsureBedCapacity(c.nbeds, c.nPts);
    fresh.G.nbeds = c.nbeds;
    for (Int j = 1; j <= c.nbeds; ++j) fresh.G.bed[j].nPts = 10;
    fresh.G.bed[1].nPts = c.nPts;
    // A set count and flag are preset so that a refused call can be shown to have kept them.
    fresh.G.nDbeds = 2;
    fresh.G.dbeds = false;
    const Model before = fresh;
    EXPECT_EQ(ForwardToAdHoc(fresh, c.withFaults), c.expected) << c.name;
    if (c.expected != AdHocFit::Fits) {
      EXPECT_TRUE(fresh == before) << c.name;
    }
  }
}

// Point k of ad hoc bed i is (10i + k, 5), so each copied point can be traced back to its bed.
TEST_F(AdHocSet, AdHocToForwardAppendsGrowthStrataOrReplacesTheBeds) {
  g.nDbeds = 3;
  g.dbeds = true;
  for (Int i = 1; i <= 3; ++i) {
    g.dBed[i].nPts = 4;
    for (Int k = 1; k <= 4; ++k) g.defBeds(i, k) = {10.0 * i + k, 5};
  }
  Model appended = m;
  AdHocToForward(appended, true);
  // Appending puts the three beds after the five defaults: 5 + 3 = 8, with nbedsOld and nbedsStart
  // both recording 5.
  EXPECT_EQ(appended.G.nbeds, 8);
  EXPECT_EQ(appended.G.nbedsOld, 5);
  EXPECT_EQ(appended.G.nbedsStart, 5);
  for (Int b = 6; b <= 8; ++b) {
    EXPECT_TRUE(appended.G.bed[b].shown);
    EXPECT_EQ(appended.G.bed[b].color, m.D.GrowthStrataColor);
    EXPECT_EQ(appended.G.bed[b].weight, m.D.GrowthStrataWeight);
    EXPECT_EQ(appended.G.bed[b].nPts, 4);
  }
  // Forward bed 7 is ad hoc bed 2, so its point 3 is (20 + 3, 5).
  EXPECT_EQ(appended.G.beds(7, 3), (Vertex{23, 5}));
  EXPECT_EQ(appended.G.beds(1, 3), g.beds(1, 3));
  EXPECT_EQ(appended.G.nDbeds, 3);

  Model replaced = m;
  // Replacing makes the three ad hoc beds the only forward beds, with the pre-growth colour, and
  // leaves the old and start counts unchanged.
  AdHocToForward(replaced, false);
  EXPECT_EQ(replaced.G.nbeds, 3);
  EXPECT_EQ(replaced.G.nbedsOld, g.nbedsOld);
  EXPECT_EQ(replaced.G.nbedsStart, g.nbedsStart);
  EXPECT_EQ(replaced.G.bed[2].color, m.D.preGrowthColor);
  EXPECT_EQ(replaced.G.bed[2].weight, m.D.preGrowthWeight);
  EXPECT_EQ(replaced.G.beds(2, 4), (Vertex{24, 5}));
}

// The beds that Ad Hoc->Forward and a grid search's launch put in the model
// get records of their own points, whatever the records held before (here
// a dip of 0.3 and a Top of 777 in every record): the line fitted through
// the points, its Top where a new model's beds start (x = 30 + 50 at the
// scale of 1, the origin 515 pixels down). A bed of one point, or of points
// at one x, gets the flat line through its first point. The bed of no points
// is left out.
TEST_F(AdHocSet, TheBedsPutInPlaceGetRecordsOfTheirOwnPoints) {
  ASSERT_EQ(g.OriginX, 30);
  ASSERT_EQ(g.OriginY, 515);
  ASSERT_EQ(g.scale, 1.0);
  // Stale values are written into records 1 to 9, so any record the call does not rewrite still
  // shows a Top of 777 and a dip of 0.3.
  for (Int i = 1; i <= 9; ++i) {
    g.bed[static_cast<size_t>(i)].dip = 0.3;
    g.bed[static_cast<size_t>(i)].elevation = 777.0;
    g.bed[static_cast<size_t>(i)].fitIntercept = 9.0;
  }
  const std::vector<std::vector<Vertex>> adHoc = {
      {{100, 460}, {300, 260}},  // rising to the right at 45 degrees: y = 560 - x
      {{200, 400}},              // a single point
      {{250, 300}, {250, 350}},  // standing on end
      {},                        // no point
      {{100, 415}, {300, 415}},  // flat
  };
  g.nDbeds = static_cast<Int>(adHoc.size());
  g.dbeds = true;
  for (size_t i = 0; i < adHoc.size(); ++i) {
    g.dBed[i + 1].nPts = static_cast<Int>(adHoc[i].size());
    for (size_t k = 0; k < adHoc[i].size(); ++k) g.defBeds(static_cast<Int>(i + 1), static_cast<Int>(k + 1)) = adHoc[i][k];
  }
  struct Record {
    double elevation, dip, fitIntercept;
  };
  // Worked values for bed 1: at x = 80, y = 560 - 80 = 480, so Top = 515 - 480 = 35 and the dip is
  // -pi/4. Beds 2, 3 and 5 are flat at y = 400, 300 and 415, giving 115, 215 and 100. The empty
  // bed 4 has no record.
  const Record expected[] = {{35, -0.7853981633974483, 560}, {115, 0, 400}, {215, 0, 300}, {100, 0, 415}};
  struct Case {
    const char* name;
    std::function<void(Model&)> put;
    Int first;  // the forward bed before the first copy
  };
  const Case cases[] = {
      {"Ad Hoc->Forward, No", [](Model& to) { AdHocToForward(to, false); }, 0},
      {"Ad Hoc->Forward, Yes", [](Model& to) { AdHocToForward(to, true); }, 5},
      {"a grid search's launch", [](Model& to) { AdHocBedsToModel(to); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model put = m;
    c.put(put);
    // Four beds, not five, because the empty bed is left out.
    ASSERT_EQ(put.G.nbeds, c.first + 4);
    // When appending, the five forward beds in front keep their stale records; only the copies are
    // rewritten.
    for (Int b = 1; b <= c.first; ++b) {
      EXPECT_EQ(put.G.bed[static_cast<size_t>(b)].elevation, 777.0) << "forward bed " << b;
      EXPECT_EQ(put.G.bed[static_cast<size_t>(b)].dip, 0.3) << "forward bed " << b;
    }
    for (Int j = 0; j < 4; ++j) {
      const BedProperties& r = put.G.bed[static_cast<size_t>(c.first + 1 + j)];
      EXPECT_DOUBLE_EQ(r.elevation, expected[j].elevation) << "copy " << j + 1;
      EXPECT_DOUBLE_EQ(r.dip, expected[j].dip) << "copy " << j + 1;
      EXPECT_DOUBLE_EQ(r.fitIntercept, expected[j].fitIntercept) << "copy " << j + 1;
    }
  }
}

// The forward arrays are sized for 19 beds, so adding 3 must grow them to 22. bed has a slot 0,
// giving a size of 23, and the second bound stays at 1000 points.
TEST_F(AdHocSet, AppendingBeyondTheForwardArraysGrowsThemToTheNewCount) {
  g.EnsureBedCapacity(19, 500);
  g.nbeds = 19;
  g.nDbeds = 3;
  g.dbeds = true;
  for (Int i = 1; i <= 3; ++i) g.dBed[i].nPts = 2;
  AdHocToForward(m, true);
  EXPECT_EQ(g.nbeds, 22);
  EXPECT_EQ(g.beds.ubound1(), 22);
  EXPECT_EQ(static_cast<Int>(g.bed.size()), 23);
  EXPECT_EQ(g.beds.ubound2(), 1000);
}

// Clearing resets only the count and the flag; the records and points stay until OpenAdHocBed
// zeroes a bed's count.
TEST_F(AdHocSet, ClearKeepsTheRecords) {
  ForwardToAdHoc(m, false);
  const Vertex kept = g.defBeds(2, 2);
  ClearAdHocBeds(g);
  EXPECT_EQ(g.nDbeds, 0);
  EXPECT_FALSE(g.dbeds);
  EXPECT_EQ(g.dBed[2].nPts, 500);
  EXPECT_EQ(g.defBeds(2, 2), kept);
}

// At scale 2, a shift of (10, 10) moves points by +5 in x and -5 in y. Forward beds and the fault
// trace must not move.
TEST_F(AdHocSet, MoveShiftsEveryAdHocPointByTheDistanceOverTheScale) {
  ForwardToAdHoc(m, false);
  const Model before = m;
  g.scale = 2.0;
  ASSERT_TRUE(MoveAdHocBeds(g, 10, 10));
  EXPECT_EQ(g.defBeds(1, 1).x, before.G.defBeds(1, 1).x + 5);
  EXPECT_EQ(g.defBeds(1, 1).y, before.G.defBeds(1, 1).y - 5);
  EXPECT_EQ(g.defBeds(5, 500).y, before.G.defBeds(5, 500).y - 5);
  EXPECT_TRUE(g.beds == before.G.beds);
  EXPECT_TRUE(g.xyf == before.G.xyf);
}

// The three shifts are 1 over 0, 1e300 over 1e-300, which overflows, and 0 over 0. Each must
// return false and leave every point where it was.
TEST_F(AdHocSet, AShiftThatIsNotFiniteMovesNothing) {
  ForwardToAdHoc(m, false);
  const Array2<Vertex> before = g.defBeds;
  for (auto [scale, dx, dy] : {std::tuple{0.0, 1.0, 0.0}, std::tuple{1e-300, 1e300, 0.0}, std::tuple{0.0, 0.0, 0.0}}) {
    g.scale = scale;
    EXPECT_FALSE(MoveAdHocBeds(g, dx, dy)) << scale << " " << dx;
    EXPECT_TRUE(g.defBeds == before);
  }
}

// The new bed's count left over from before a Clear is set to 0. With 20 beds open, the call is
// refused and the model, including the false flag, stays equal to the copy.
TEST_F(AdHocSet, OpeningABedStartsItEmptyAndRefusesATwentyFirst) {
  g.nDbeds = 1;
  g.dBed[2].nPts = 300;  // left from before a Clear
  ASSERT_TRUE(OpenAdHocBed(m));
  EXPECT_EQ(g.nDbeds, 2);
  EXPECT_TRUE(g.dbeds);
  EXPECT_EQ(g.dBed[2].nPts, 0);
  EXPECT_EQ(g.dBed[2].color, m.D.DefBedsColor);
  g.nDbeds = 20;
  g.dbeds = false;
  const Model before = m;
  EXPECT_FALSE(OpenAdHocBed(m));
  EXPECT_TRUE(m == before);
}

}  // namespace
}  // namespace brevan

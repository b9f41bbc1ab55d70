// Construction of beds, the growth surface, old-fault traces and strain
// markers with their particle-path seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <string>
#include <vector>

#include "model/construction.h"

namespace brevan {
namespace {

// The launch layout: five flat pre-growth beds of 500 points, origin row
// 515, beds starting 50 pixels right of the origin column 30.
class LaunchLayout : public ::testing::Test {
 protected:
  // Screen y grows downward, so each bed's row is OriginY minus elevation times scale: bed 1 sits
  // at y 515 and bed 5 at 515 - 120 = 395.
  void SetUp() override {
    g.OriginX = 30;
    g.OriginY = 515;
    g.scale = 1.0;
    g.BedPtSpacing = 2.0;
    g.BedLength = 1000.0;
    g.ClipGrowth = true;
    g.nbeds = g.nbedsStart = 5;
    g.nbedsOld = 0;
    g.ptperEllps = 15;
    for (Int j = 1; j <= 20; ++j) {
      g.bed[static_cast<size_t>(j)].nPts = 500;
      // Beds 6 to 20 only take part where a test raises nbeds or nbedsOld; there they keep 500
      // points unless the test overrides them.
      g.bed[static_cast<size_t>(j)].elevation = j <= 5 ? 30.0 * static_cast<double>(j - 1) : -100;
    }
  }
  // The 50 passed to Loadbeds is the offset from OriginX, so the first point of every bed lands at
  // x 30 + 50 = 80.
  void Build() { Loadbeds(g, 50, &said); }
  // Averages the ptperEllps points of marker k; for a circle traced evenly around its centre this
  // gives back that centre.
  Vertex Centre(Int k) const {
    Vertex c;
    for (Int p = 1; p <= g.ptperEllps; ++p) {
      c.x += g.ellipse(k, p).x / static_cast<double>(g.ptperEllps);
      c.y += g.ellipse(k, p).y / static_cast<double>(g.ptperEllps);
    }
    return c;
  }
  GlobalModule g;
  CollectedMessages said;
};

// The last point is 499 spacings from the first: 80 + 2 * 499 = 1078. With no growth beds no
// surface is built, and nothing is reported.
TEST_F(LaunchLayout, FiveFlatBeds) {
  Build();
  for (Int k = 1; k <= 5; ++k) {
    const double y = 515 - 30.0 * static_cast<double>(k - 1);
    EXPECT_EQ(g.beds(k, 1), (Vertex{80, y})) << "bed " << k;
    EXPECT_EQ(g.beds(k, 500), (Vertex{1078, y})) << "bed " << k;
    EXPECT_EQ(g.bed[static_cast<size_t>(k)].nPts, 500);
  }
  EXPECT_EQ(g.nSurfVert, 0);
  EXPECT_TRUE(said.texts.empty());
}

// A dip tilts every step of bed 1 by that angle in radians, and a negative spacing makes it run
// leftward. Bed 2 ends at 80 - 2 * 499 = -918 at its row y 485.
TEST_F(LaunchLayout, DippingAndLeftwardBeds) {
  g.bed[1].dip = 0.1;
  g.BedPtSpacing = -2.0;
  g.bed[2].dip = 0.0;
  Build();
  for (Int p = 2; p <= 500; ++p) {
    EXPECT_NEAR(g.beds(1, p).x - g.beds(1, p - 1).x, -2 * std::cos(0.1), 1e-9);
    EXPECT_NEAR(g.beds(1, p).y - g.beds(1, p - 1).y, -2 * std::sin(0.1), 1e-9);
  }
  EXPECT_EQ(g.beds(2, 1), (Vertex{80, 485}));
  EXPECT_EQ(g.beds(2, 500), (Vertex{80 - 998, 485}));
}

// Twenty-two beds of 1500 points exceed the arrays' bounds, so Loadbeds must enlarge beds before
// writing; the last point is at 80 + 2 * 1499 = 3078.
TEST_F(LaunchLayout, BedsLongerThanTheArraysGrowThem) {
  g.nbeds = g.nbedsStart = 22;
  g.bed.resize(23);
  for (Int j = 1; j <= 22; ++j) g.bed[static_cast<size_t>(j)].nPts = 1500;
  Build();
  EXPECT_GE(g.beds.ubound1(), 22);
  EXPECT_GE(g.beds.ubound2(), 1500);
  EXPECT_EQ(g.beds(22, 1500).x, 80 + 2 * 1499);
}

// The second Build treats bed 6 as the only new bed. Bed 5's moved points become the 500 surface
// vertices, and bed 6 starts at their first x, 80 + 7 = 87, on row 515 - 200 = 315.
TEST_F(LaunchLayout, FirstGrowthBedStartsOnTheDeformedSurface) {
  Build();
  for (Int p = 1; p <= 500; ++p) g.beds(5, p).x += 7;  // as if a run had moved it
  g.ClipGrowth = false;
  g.nbedsOld = 5;
  g.nbeds = 6;
  g.bed[6].elevation = 200;
  Build();
  EXPECT_EQ(g.nSurfVert, 500);
  EXPECT_EQ(g.surface[1], g.beds(5, 1));
  EXPECT_EQ(g.surface[500], g.beds(5, 500));
  EXPECT_EQ(g.beds(6, 1), (Vertex{87, 315}));
  EXPECT_EQ(g.beds(6, 500), (Vertex{87 + 998, 315}));
  EXPECT_EQ(g.bed[6].nPts, 500);
}

// Four gaps between five beds, 48 markers each, give 192. Each marker has radius 7 with point p at
// p * 24 degrees, so point 15 closes the circle at (93, 500).
TEST_F(LaunchLayout, MarkerRowsBetweenTheBeds) {
  Build();
  LoadCircles(g, &said);
  EXPECT_EQ(g.n_ellipse, 192);
  EXPECT_EQ(g.nPP, 0);
  for (Int p = 1; p <= 15; ++p) {
    const double a = static_cast<double>(p) * 24 / 57.2957795131;
    EXPECT_EQ(g.ellipse(1, p), (Vertex{100 - 7 * std::cos(a), 500 + 7 * std::sin(a)}));
  }
  EXPECT_NEAR(g.ellipse(1, 15).x, 93, 1e-9);
  EXPECT_NEAR(g.ellipse(1, 15).y, 500, 1e-9);
  // Centres advance 20 pixels along a row, from 100 (20 past the bed start at 80) to 100 + 47 * 20
  // = 1040. Each row lies midway between two beds: 500, 470, 440, 410.
  const struct {
    Int k;
    Vertex centre;
  } rows[] = {{1, {100, 500}}, {48, {1040, 500}}, {49, {100, 470}}, {192, {1040, 410}}};
  for (const auto& r : rows) {
    EXPECT_NEAR(Centre(r.k).x, r.centre.x, 1e-9) << "marker " << r.k;
    EXPECT_NEAR(Centre(r.k).y, r.centre.y, 1e-9) << "marker " << r.k;
  }
  EXPECT_TRUE(said.texts.empty());
}

// A seed is placed on every even marker, so half of 192 markers gives 96. Seed 1 is marker 2 at x
// 120, and seed 25 is marker 50, the second in row 2.
TEST_F(LaunchLayout, PathSeedsAtEverySecondCircle) {
  g.plotPP = true;
  Build();
  LoadCircles(g, &said);
  EXPECT_EQ(g.nPP, 96);
  EXPECT_EQ(g.PP(1, 1), (Vertex{120, 500}));
  EXPECT_EQ(g.PP(24, 1), (Vertex{1040, 500}));
  EXPECT_EQ(g.PP(25, 1), (Vertex{120, 470}));
  for (Int k = 1; k <= 96; ++k) EXPECT_EQ(g.nPPsteps[static_cast<size_t>(k)], 1);
}

// Dense layout adds a row along each bed as well as between beds: 5 + 4 = 9 rows, 15 pixels apart
// from y 515.
TEST_F(LaunchLayout, DenseRowsAndLaterBeds) {
  g.DenseEllipses = true;
  Build();
  LoadCircles(g, &said);
  EXPECT_EQ(g.n_ellipse, 9 * 48);
  // Along bed 1, between 1 and 2, along bed 2, ..., along bed 5.
  for (Int row = 0; row < 9; ++row)
    EXPECT_NEAR(Centre(row * 48 + 1).y, 515 - 15.0 * static_cast<double>(row), 1e-9) << "row " << row;

  // Markers for beds added later continue the numbering from nbedsOld on.
  g.DenseEllipses = false;
  // Starting from 10 markers with nbedsOld 3, only the gaps after bed 3 (y 440 and 410) are laid
  // out, appended as markers 11 and 59.
  g.n_ellipse = 10;
  g.nbedsOld = 3;
  LoadCircles(g, &said);
  EXPECT_EQ(g.n_ellipse, 10 + 2 * 48);
  EXPECT_NEAR(Centre(11).y, 440, 1e-9);
  EXPECT_NEAR(Centre(59).y, 410, 1e-9);
}

// For dipping, leftward beds a row follows the line from (80, 500) towards the midpoint of the two
// bed ends. The first centre lies 20 pixels along that line, and later centres continue leftward
// on the same slope.
TEST_F(LaunchLayout, RowsFollowDipAndDirection) {
  g.bed[1].dip = g.bed[2].dip = 0.05;
  g.BedPtSpacing = -2.0;
  g.nbeds = g.nbedsStart = 2;
  Build();
  LoadCircles(g, &said);
  ASSERT_EQ(g.n_ellipse, 48);
  const Vertex first = Centre(1), second = Centre(2);
  const double beds = ((g.beds(1, 500).y + g.beds(2, 500).y) / 2 - 500) / (g.beds(1, 500).x - 80);
  EXPECT_NEAR(first.x, 80 - 20 * std::cos(std::atan(beds)), 1e-9);
  EXPECT_LT(second.x, first.x);
  EXPECT_NEAR((second.y - first.y) / (second.x - first.x), beds, 1e-9);
}

// A bed length of 49 leaves no room for even the first marker, even though each bed still has 500
// points.
TEST_F(LaunchLayout, ShortBedsHaveNoMarkers) {
  g.BedLength = 49;
  Build();
  LoadCircles(g, &said);
  EXPECT_EQ(g.n_ellipse, 0);
}

// Each bed is 2000 long (1000 points at spacing 2), giving 98 markers per row and 49 seeds per
// row, or 14 * 49 = 686 seeds; the last still gets its step count.
TEST_F(LaunchLayout, ManyPathsFitTheirCounts) {
  // 15 beds of 2000: 14 rows of 49 seeds, more than 682.
  g.BedLength = 2000;
  g.plotPP = true;
  g.nbeds = g.nbedsStart = 15;
  for (Int j = 1; j <= 15; ++j) g.bed[static_cast<size_t>(j)] = {.nPts = 1000, .elevation = 10.0 * static_cast<double>(j)};
  Build();
  LoadCircles(g, &said);
  EXPECT_EQ(g.nPP, 686);
  EXPECT_EQ(g.nPPsteps[686], 1);
  EXPECT_TRUE(said.texts.empty());
}

// Both counts stop exactly at their limits. The paths message comes before the markers message,
// and each appears once. The last seed matches marker 2 * kMaxPaths, so seeds stayed on even
// markers up to the cut.
TEST_F(LaunchLayout, FullArraysStopTheLayoutAndSaySoOnce) {
  // 20 dense beds of 2000 ask for 39 rows of 98 markers (3822) and 1911 seeds.
  g.BedLength = 2000;
  g.DenseEllipses = true;
  g.plotPP = true;
  g.nbeds = g.nbedsStart = 20;
  for (Int j = 1; j <= 20; ++j) g.bed[static_cast<size_t>(j)] = {.nPts = 1000, .elevation = 10.0 * static_cast<double>(j)};
  Build();
  LoadCircles(g, &said);
  EXPECT_EQ(g.n_ellipse, kMaxMarkers);
  EXPECT_EQ(g.nPP, kMaxPaths);
  EXPECT_EQ(said.texts, (std::vector<std::string>{kTooManyPaths, kTooManyMarkers}));
  EXPECT_NEAR(g.PP(kMaxPaths, 1).x, Centre(2 * kMaxPaths).x, 1e-9);
  EXPECT_NEAR(g.PP(kMaxPaths, 1).y, Centre(2 * kMaxPaths).y, 1e-9);

  // Adding more to full arrays changes nothing and says so again.
  said.texts.clear();
  // On a second call with full arrays only the markers message is given again; the counts stay
  // where they were.
  LoadCircles(g, &said);
  EXPECT_EQ(g.n_ellipse, kMaxMarkers);
  EXPECT_EQ(said.texts, (std::vector<std::string>{kTooManyMarkers}));
}

// Growth bed 2 (flat at y, from x 0 to 100 in steps of 2) over a surface
// given by its vertices.
class GrowthClip : public ::testing::Test {
 protected:
  // nbeds exceeding nbedsStart by one makes bed 2 the single growth bed that DefineSurface clips
  // against the surface.
  void SetUp() override {
    g.BedPtSpacing = 2;
    g.nbedsStart = 1;
    g.nbeds = 2;
  }
  void Bed(double y, double x0 = 0, double x1 = 100, double spacing = 2) {
    g.BedPtSpacing = spacing;
    // Point count is the span in spacings plus one, e.g. (100 - 0) / 2 + 1 = 51; round absorbs
    // division error with spacings such as 0.1.
    const Int n = static_cast<Int>(std::round((x1 - x0) / spacing)) + 1;
    g.bed[2].nPts = n;
    for (Int p = 1; p <= n; ++p) g.beds(2, p) = {x0 + spacing * static_cast<double>(p - 1), y};
  }
  void Surface(const std::vector<Vertex>& s) {
    g.nSurfVert = static_cast<Int>(s.size());
    for (size_t i = 0; i < s.size(); ++i) g.surface[i + 1] = s[i];
  }
  std::vector<Vertex> BedPoints() const {
    // Reads nPts consecutive entries from beds(2, 1), so it relies on a bed's points being stored
    // next to each other.
    return {&g.beds(2, 1), &g.beds(2, 1) + g.bed[2].nPts};
  }
  std::vector<Vertex> SurfacePoints() const {
    return {g.surface.begin() + 1, g.surface.begin() + 1 + g.nSurfVert};
  }
  // Points from x0 to x1 (both included) in steps of 2 at height y.
  static void Run(std::vector<Vertex>& v, double x0, double x1, double y, double step = 2) {
    // The sign of step picks the end test, so one helper builds runs in either direction.
    for (double x = x0; step > 0 ? x <= x1 : x >= x1; x += step) v.push_back({x, y});
  }
  GlobalModule g;
  CollectedMessages said;
};

// Smaller y is higher, so a bed at 40 lies wholly above a surface at 50; all 51 bed points then
// become the surface unchanged.
TEST_F(GrowthClip, BedAboveTheWholeSurfaceBecomesTheSurface) {
  Bed(40);
  Surface({{0, 50}, {100, 50}});
  DefineSurface(g, &said);
  EXPECT_EQ(g.bed[2].nPts, 51);
  EXPECT_EQ(SurfacePoints(), BedPoints());
  EXPECT_TRUE(said.texts.empty());
}

// A bed wholly below the surface is kept as built, the surface keeps its 2 vertices, and
// kBedBelowSurface is reported.
TEST_F(GrowthClip, BedBelowTheWholeSurfaceIsReported) {
  Bed(60);
  Surface({{0, 50}, {100, 50}});
  DefineSurface(g, &said);
  EXPECT_EQ(g.bed[2].nPts, 51);
  EXPECT_EQ(g.nSurfVert, 2);
  EXPECT_EQ(said.texts, (std::vector<std::string>{kBedBelowSurface}));

  // No surface at all counts as a first point at (0, 0).
  said.texts.clear();
  g.nSurfVert = 0;
  DefineSurface(g, &said);
  EXPECT_EQ(said.texts, (std::vector<std::string>{kBedBelowSurface}));
}

// With nbedsStart equal to nbeds there is no growth bed, so the bed stays untouched and nothing is
// said.
TEST_F(GrowthClip, NothingHappensWithoutGrowthBeds) {
  Bed(60);
  Surface({{0, 50}, {100, 50}});
  g.nbedsStart = 2;
  DefineSurface(g, &said);
  EXPECT_TRUE(said.texts.empty());
  EXPECT_EQ(g.bed[2].nPts, 51);
}

// The bed meets the surface at x 25 and 75. Points 0 to 24 stay, the part under the higher surface
// is dropped, and after (75, 40) points resume every 2 from the crossing, ending at 99. The
// surface takes the bed with the peak (50, 30) between the crossings.
TEST_F(GrowthClip, AnticlineCutTwice) {
  Bed(40);
  Surface({{0, 50}, {50, 30}, {100, 50}});
  DefineSurface(g, &said);
  std::vector<Vertex> bed, surface;
  Run(bed, 0, 24, 40);
  bed.push_back({25, 40});
  surface = bed;
  surface.push_back({50, 30});
  bed.push_back({75, 40});
  surface.push_back({75, 40});
  Run(bed, 77, 99, 40);
  Run(surface, 77, 99, 40);
  EXPECT_EQ(BedPoints(), bed);
  EXPECT_EQ(SurfacePoints(), surface);
  EXPECT_TRUE(said.texts.empty());
}

// The bed starts below the surface, so it begins at the first crossing x 25. The surface keeps its
// end vertices, which lie above the bed, around the bed part.
TEST_F(GrowthClip, SynclineCutTwice) {
  Bed(40);
  Surface({{0, 30}, {50, 50}, {100, 30}});
  DefineSurface(g, &said);
  std::vector<Vertex> bed, surface{{0, 30}};
  Run(bed, 25, 73, 40);
  bed.push_back({75, 40});
  surface.insert(surface.end(), bed.begin(), bed.end());
  surface.push_back({100, 30});
  EXPECT_EQ(BedPoints(), bed);
  EXPECT_EQ(SurfacePoints(), surface);
}

// A single crossing at x 50 starts the bed; the surface end at (100, 50) is below the bed and is
// dropped.
TEST_F(GrowthClip, StartingBelowAndCrossingOnce) {
  Bed(40);
  Surface({{0, 30}, {100, 50}});
  DefineSurface(g, &said);
  std::vector<Vertex> bed, surface{{0, 30}};
  Run(bed, 50, 98, 40);
  bed.push_back({100, 40});
  surface.insert(surface.end(), bed.begin(), bed.end());
  EXPECT_EQ(BedPoints(), bed);
  EXPECT_EQ(SurfacePoints(), surface);
}

// The surface meets the bed exactly at its vertex (50, 40). That is one crossing, so the bed ends
// there, while the surface lists (50, 40) both as crossing and as vertex before going on to (100,
// 30).
TEST_F(GrowthClip, CrossingAtASharedVertexCountsOnce) {
  Bed(40);
  Surface({{0, 50}, {50, 40}, {100, 30}});
  DefineSurface(g, &said);
  std::vector<Vertex> bed;
  Run(bed, 0, 48, 40);
  bed.push_back({50, 40});
  std::vector<Vertex> surface = bed;
  surface.push_back({50, 40});
  surface.push_back({100, 30});
  EXPECT_EQ(BedPoints(), bed);
  EXPECT_EQ(SurfacePoints(), surface);
}

// The surface reaches y 40 only at x 150, past the bed end at 100. The bed is extended at its
// spacing to 0..150, 76 points, and the surface adds (300, 30) after them.
TEST_F(GrowthClip, CrossingBeyondTheBedsEndLengthensIt) {
  Bed(40);
  Surface({{0, 50}, {300, 30}});
  DefineSurface(g, &said);
  EXPECT_EQ(g.bed[2].nPts, 76);
  EXPECT_EQ(g.beds(2, 76), (Vertex{150, 40}));
  EXPECT_EQ(g.nSurfVert, 77);
  EXPECT_EQ(g.surface[77], (Vertex{300, 30}));
}

// Teeth alternate y 50 and 30 each pixel, crossing y 40 at every half pixel from 0.5 to 299.5.
// That gives 300 crossings, plus the first point makes 301; the 150 teeth at y 30 bring the
// surface to 451.
TEST_F(GrowthClip, MoreThanNinetyNineCrossings) {
  // A sawtooth surface 1 pixel per tooth crosses the bed 300 times.
  Bed(40, 0, 300);
  std::vector<Vertex> teeth;
  for (Int i = 1; i <= 301; ++i) teeth.push_back({static_cast<double>(i - 1), i % 2 ? 50.0 : 30.0});
  Surface(teeth);
  DefineSurface(g, &said);
  EXPECT_TRUE(said.texts.empty());
  // The bed keeps its first point and every crossing; the surface is the
  // crossings with the teeth above the bed between them.
  const std::vector<Vertex> bed = BedPoints();
  ASSERT_EQ(bed.size(), 301u);
  EXPECT_EQ(bed[0], (Vertex{0, 40}));
  for (size_t i = 1; i < bed.size(); ++i) {
    EXPECT_NEAR(bed[i].x, static_cast<double>(i) - 0.5, 1e-12) << i;
    EXPECT_EQ(bed[i].y, 40) << i;
  }
  const std::vector<Vertex> surface = SurfacePoints();
  EXPECT_EQ(surface.size(), 451u);
  EXPECT_EQ(surface.front(), (Vertex{0, 40}));
  EXPECT_EQ(surface.back(), bed.back());
  for (size_t i = 1; i < surface.size(); ++i) {
    EXPECT_LE(surface[i].y, 40);
    EXPECT_GE(surface[i].x, surface[i - 1].x);
  }
}

// With negative spacing the crossings come in the order 75 then 25, and both bed and surface run
// in decreasing x.
TEST_F(GrowthClip, BedsBuiltLeftwardsAreClippedMirrored) {
  Bed(40, 100, 0, -2);
  Surface({{0, 50}, {50, 30}, {100, 50}});
  DefineSurface(g, &said);
  std::vector<Vertex> bed, surface;
  Run(bed, 100, 76, 40, -2);
  bed.push_back({75, 40});
  surface = bed;
  surface.push_back({50, 30});
  bed.push_back({25, 40});
  surface.push_back({25, 40});
  Run(bed, 23, 1, 40, -2);
  Run(surface, 23, 1, 40, -2);
  EXPECT_EQ(BedPoints(), bed);
  EXPECT_EQ(SurfacePoints(), surface);
  EXPECT_TRUE(said.texts.empty());
}

// The crossing is at x 5, so the bed keeps 0, 2, 4 and (5, 40). The 4 bed points plus 1999 old
// points would exceed 2000, so the surface stops at 2000 with s[1996] last, and the counts are
// reported.
TEST_F(GrowthClip, FullSurfaceStopsTheRebuild) {
  // Crossing at x 5, then 1999 old-surface points above the bed.
  Bed(40);
  std::vector<Vertex> s{{0, 50}};
  for (Int i = 0; i < 1999; ++i) s.push_back({10 + 0.04 * static_cast<double>(i), 30});
  Surface(s);
  DefineSurface(g, &said);
  EXPECT_EQ(said.texts, (std::vector<std::string>{"nSurfVert = 2000  i = 4"}));
  EXPECT_EQ(g.nSurfVert, 2000);
  EXPECT_EQ(g.bed[2].nPts, 4);
  EXPECT_EQ(g.beds(2, 4), (Vertex{5, 40}));
  EXPECT_EQ(g.surface[2000], s[1996]);
}

// Reaching x 150 at spacing 0.1 needs 1501 points, so the bed stops at 1000 and the surface at
// 1000, with that message.
TEST_F(GrowthClip, FullBedStopsTheRebuild) {
  // A bed of 1000 points lengthened towards a crossing 1500 steps away.
  Bed(40, 0, 99.9, 0.1);
  ASSERT_EQ(g.bed[2].nPts, 1000);
  Surface({{0, 50}, {300, 30}});
  DefineSurface(g, &said);
  EXPECT_EQ(said.texts, (std::vector<std::string>{"nSurfVert = 1000  i = 1000"}));
  EXPECT_EQ(g.bed[2].nPts, 1000);
  EXPECT_EQ(g.nSurfVert, 1000);
}

// With ClipGrowth set, Loadbeds clips new bed 2 (y 100 - 60 = 40) against bed 1's three points,
// matching the anticline case: 13 points, crossings 25 and 75, then 12 more.
TEST_F(GrowthClip, AddedGrowthBedsAreClippedThroughLoadbeds) {
  // Add Beds builds one growth bed per call on a surface started from bed 1.
  g.OriginY = 100;
  g.scale = 1;
  g.ClipGrowth = true;
  g.nbedsStart = 1;
  g.nbedsOld = 1;
  g.nbeds = 2;
  g.bed[1].nPts = 3;
  g.beds(1, 1) = {0, 50};
  g.beds(1, 2) = {50, 30};
  g.beds(1, 3) = {100, 50};
  g.bed[2] = {.nPts = 51, .elevation = 60};  // y 40
  Loadbeds(g, 0, &said);
  EXPECT_EQ(g.bed[2].nPts, 27);
  EXPECT_EQ(g.beds(2, 14), (Vertex{25, 40}));
  EXPECT_EQ(g.beds(2, 15), (Vertex{75, 40}));
  EXPECT_EQ(g.nSurfVert, 28);
  EXPECT_EQ(g.surface[15], (Vertex{50, 30}));
}

// A one-segment or multi-bend active fault.
class FaultTrace : public ::testing::Test {
 protected:
  void Fault(const std::vector<Vertex>& v, Int neg = 1) {
    // nr counts segments, so the vertex list holds nr + 1 points in xyf.
    g.nr = static_cast<Int>(v.size()) - 1;
    g.neg = neg;
    for (Int i = 1; i <= g.nr + 1; ++i) g.xyf[static_cast<size_t>(i)] = v[static_cast<size_t>(i - 1)];
    for (Int i = 1; i <= g.nr; ++i) {
      const Vertex a = g.xyf[static_cast<size_t>(i)], b = g.xyf[static_cast<size_t>(i + 1)];
      // Stored with the fault's sense: the direction (cos, sin) times neg.
      g.ramp[static_cast<size_t>(i)] = std::atan((b.y - a.y) / (b.x - a.x));
      g.ramplength[static_cast<size_t>(i)] = std::hypot(b.x - a.x, b.y - a.y);
    }
    // When nr is 1 both lines write the same slot and the second wins, so a single segment carries
    // kUnboundedDrawn + 37.
    g.ramplength[1] = kUnboundedTyped;
    g.ramplength[static_cast<size_t>(g.nr)] = kUnboundedDrawn + 37;
  }
  // Every point of the trace lies on the fault's polyline, in order.
  void ExpectOnFault(const Array1<Vertex, kOldFaultPoints>& t, Int made) {
    // seg is not reset between points, so each point must lie on the current segment or a later
    // one; the break keeps seg from advancing past a match.
    Int seg = 1;
    for (Int p = 1; p <= made; ++p) {
      const Vertex q = t[static_cast<size_t>(p)];
      bool on = false;
      for (; seg <= g.nr && !on; ++seg) {
        const Vertex a = g.xyf[static_cast<size_t>(seg)], b = g.xyf[static_cast<size_t>(seg + 1)];
        const double cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
        const double along = ((q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y)) /
                             ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        // The point must lie within a relative distance of the segment line, and its projection
        // must fall within the segment's ends.
        on = std::fabs(cross) < 1e-6 * std::hypot(b.x - a.x, b.y - a.y) && along > -1e-9 && along < 1 + 1e-9;
        if (on) break;
      }
      ASSERT_TRUE(on) << "point " << p << " (" << q.x << ", " << q.y << ")";
    }
  }
  GlobalModule g;
};

// Steps are the full length over 499, and the trace ends exactly at the tip. The last step is not
// checked, since rounding can leave 499 or 500 points; slot 500 holds the tip either way.
TEST_F(FaultTrace, SingleSegmentEndsExactlyAtTheTip) {
  Fault({{0, 400}, {300, 200}});
  Array1<Vertex, kOldFaultPoints> t{};
  const Int made = DigFaultTrace(g, t);
  EXPECT_TRUE(made == 500 || made == 499) << made;
  EXPECT_EQ(t[1], (Vertex{0, 400}));
  EXPECT_EQ(t[static_cast<size_t>(made)], (Vertex{300, 200}));
  EXPECT_EQ(t[500], (Vertex{300, 200}));
  const double f = std::hypot(300, 200) / 499;
  for (Int p = 2; p < made; ++p)
    EXPECT_NEAR(std::hypot(t[static_cast<size_t>(p)].x - t[static_cast<size_t>(p - 1)].x,
                           t[static_cast<size_t>(p)].y - t[static_cast<size_t>(p - 1)].y),
                f, 1e-9);
  ExpectOnFault(t, made);
}

// With neg -1 the angle from atan points rightward, and the sense flips it, so the second point
// moves left from x 400 towards the tip.
TEST_F(FaultTrace, ReversedFaultSense) {
  Fault({{400, 400}, {100, 200}}, -1);
  Array1<Vertex, kOldFaultPoints> t{};
  const Int made = DigFaultTrace(g, t);
  EXPECT_EQ(t[static_cast<size_t>(made)], (Vertex{100, 200}));
  EXPECT_LT(t[2].x, 400);
  ExpectOnFault(t, made);
}

TEST_F(FaultTrace, TwoSegmentsOf499Points) {
  // Segments of 250.4 and 248.6 spacings: 249 + 1 and 247 + 1 points after
  // the first; the unwritten 500th point repeats the tip.
  const double r = std::atan(-0.75);
  const Vertex bend{250.4, 500}, tip{250.4 + 248.6 * std::cos(r), 500 + 248.6 * std::sin(r)};
  Fault({{0, 500}, bend, tip});
  Array1<Vertex, kOldFaultPoints> t{};
  // The total length of 499 gives unit spacing: 1 + 249 steps + bend puts the bend at point 251,
  // and 247 steps + tip puts the tip at 499.
  EXPECT_EQ(DigFaultTrace(g, t), 499);
  EXPECT_EQ(t[251], bend);
  EXPECT_EQ(t[499], tip);
  EXPECT_EQ(t[500], tip);
  ExpectOnFault(t, 499);
}

TEST_F(FaultTrace, DrawnFaultWithAnUnboundedTipSegment) {
  Fault({{0, 600}, {200, 550}, {350, 400}, {420, 380}, {500, 300}});
  Array1<Vertex, kOldFaultPoints> t{};
  const Int made = DigFaultTrace(g, t);
  EXPECT_LE(made, 500);
  EXPECT_GT(made, 490);
  EXPECT_EQ(t[static_cast<size_t>(made)], (Vertex{500, 300}));
  ExpectOnFault(t, made);
}

TEST_F(FaultTrace, ManyShortSegmentsStillFit) {
  // One long segment and 98 of half a pixel: at a 499th of the length they
  // would need 575 points.
  std::vector<Vertex> v{{0, 500}, {1000, 500}};
  for (Int i = 1; i <= 98; ++i) v.push_back({1000 + 0.5 * static_cast<double>(i), 500 - 0.01 * static_cast<double>(i % 2)});
  Fault(v);
  Array1<Vertex, kOldFaultPoints> t{};
  // Each half-pixel segment contributes its end vertex, so the last 99 trace points are exactly
  // the vertices from (1000, 500) to the tip, yet the total stays within 500.
  const Int made = DigFaultTrace(g, t);
  EXPECT_LE(made, 500);
  EXPECT_GT(made, 450);
  // Every vertex is on the trace, the tip last.
  for (Int i = 0; i < 99; ++i) EXPECT_EQ(t[static_cast<size_t>(made - i)], v[static_cast<size_t>(99 - i)]) << i;
  ExpectOnFault(t, made);
}

// A segment of about 0.71 pixels is shorter than one spacing, so the bend is followed directly by
// that segment's end vertex with no point between.
TEST_F(FaultTrace, SegmentShorterThanTheSpacingGivesOnlyItsEnd) {
  Fault({{0, 500}, {300, 500}, {300.5, 499.5}, {600, 400}});
  g.ramplength[2] = std::hypot(0.5, 0.5);
  Array1<Vertex, kOldFaultPoints> t{};
  const Int made = DigFaultTrace(g, t);
  Int bend = 0;
  for (Int p = 1; p <= made; ++p)
    if (t[static_cast<size_t>(p)] == (Vertex{300, 500})) bend = p;
  ASSERT_GT(bend, 0);
  EXPECT_EQ(t[static_cast<size_t>(bend + 1)], (Vertex{300.5, 499.5}));
  ExpectOnFault(t, made);
}

TEST_F(FaultTrace, OldFaultsTakeTheTraceWithinTheirSlots) {
  Fault({{0, 400}, {300, 200}});
  g.nfaults = 1;
  // Loadfaults copies the trace into slot nfaults of oldFaults, all kOldFaultPoints points. Slots
  // 0 and kMaxOldFaults + 1 are refused with false, and row 0 stays default.
  EXPECT_TRUE(Loadfaults(g));
  Array1<Vertex, kOldFaultPoints> t{};
  DigFaultTrace(g, t);
  for (Int p = 1; p <= kOldFaultPoints; ++p) EXPECT_EQ(g.oldFaults(1, p), t[static_cast<size_t>(p)]);

  for (Int slot : {Int{0}, kMaxOldFaults + 1}) {
    g.nfaults = slot;
    EXPECT_FALSE(Loadfaults(g));
  }
  EXPECT_EQ(g.oldFaults(0, 1), (Vertex{}));
}

}  // namespace
}  // namespace brevan

// Finite but absurd distances, centres and rescale factors: a transform that
// would carry the model far outside the drawing is refused as too large
// before anything changes, and what stays within reach can always be undone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/defaults.h"
#include "model/reach.h"
#include "transforms/whole_model.h"

namespace brevan {
namespace {

// The launch model with an ad hoc bed (a copy of bed 1) carried along.
Model Launch() {
  Model m;
  SetDefaultValues(m, 565);
  GlobalModule& g = m.G;
  g.dbeds = true;
  g.nDbeds = 1;
  g.dBed[1].nPts = g.bed[1].nPts;
  for (Int j = 1; j <= g.bed[1].nPts; ++j) g.defBeds(1, j) = g.beds(1, j);
  return m;
}

std::vector<Vertex> CarriedPoints(const GlobalModule& g) {
  std::vector<Vertex> points;
  ForEachCarriedPoint(g, [&](const Vertex& v) { points.push_back(v); });
  return points;
}

double Farthest(const GlobalModule& g, double Vertex::*axis) {
  double far = -INFINITY;
  for (const Vertex& v : CarriedPoints(g)) far = std::max(far, v.*axis);
  return far;
}

// How far the carried points spread from left to right.
double Width(const GlobalModule& g) {
  double least = INFINITY;
  for (const Vertex& v : CarriedPoints(g)) least = std::min(least, v.x);
  return Farthest(g, &Vertex::x) - least;
}

// The largest distance, coordinate by coordinate, between two point lists.
double LargestError(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
  double worst = 0.0;
  for (size_t i = 0; i < a.size(); ++i)
    worst = std::max({worst, std::fabs(a[i].x - b[i].x), std::fabs(a[i].y - b[i].y)});
  return worst;
}

TEST(FarReach, MoveRefusesADistanceThatCarriesTheModelFarOutside) {
  const GlobalModule launch = Launch().G;
  const double right = Farthest(launch, &Vertex::x);  // the point farthest right, in pixels
  struct Case {
    const char* what;
    double scale, dX, dY;
    std::string why;
  };
  const Case cases[] = {
      {"1e300 right", 1.0, 1e300, 0, kValueTooLarge},
      {"1e300 down", 1.0, 0, -1e300, kValueTooLarge},
      {"-1e300 left and up", 1.0, -1e300, 1e300, kValueTooLarge},
      {"a fine scale makes 1000 units 1e9 pixels", 1e-6, 1000, 0, kValueTooLarge},
      {"the right edge just beyond the reach", 1.0, kFarReach - right + 1, 0, kValueTooLarge},
      {"the right edge just within the reach", 1.0, kFarReach - right - 1, 0, ""},
      {"an ordinary move", 1.0, 25, -40, ""},
      {"an ordinary move at a fine scale", 1e-4, 2, 3, ""},
      // Still refused as before, with their old messages.
      {"1e999", 1.0, INFINITY, 0, kValueTooLarge},
      {"a shift beyond the numbers", 1e-10, 1e300, 0, kBeyondRange},
  };
  for (const Case& c : cases) {
    GlobalModule g = launch;
    g.scale = c.scale;
    EXPECT_EQ(CheckMove(g, c.dX, c.dY), c.why) << c.what;
  }

  // A bed's elevation grows by the vertical pixel shift: it may not be
  // carried beyond the reach either, even where its points stay within.
  GlobalModule g = launch;
  g.bed[3].elevation = kFarReach - 10;
  EXPECT_EQ(CheckMove(g, 0, 20), kValueTooLarge);
  EXPECT_EQ(CheckMove(g, 0, 5), "");
  EXPECT_EQ(CheckMove(g, 0, -20), "");
}

TEST(FarReach, AModelAlreadyFarOutsideMayBeMovedBackButNoFarther) {
  GlobalModule g = Launch().G;
  MoveModel(g, 3e8, 0);  // as an older version, or a model file, could leave it
  EXPECT_EQ(CheckMove(g, -3e8, 0), "");
  EXPECT_EQ(CheckMove(g, 0, 0), "");
  EXPECT_EQ(CheckMove(g, 1e6, 0), kValueTooLarge);
  EXPECT_EQ(CheckMove(g, 0, 1e300), kValueTooLarge);
}

TEST(FarReach, AMoveToTheReachAndBackGivesEveryPointBackWithinAMillionthOfAPixel) {
  const GlobalModule launch = Launch().G;
  for (double sign : {1.0, -1.0}) {
    GlobalModule g = launch;
    // The farthest point on that side ends a pixel inside the reach.
    const double dX = sign > 0 ? kFarReach - Farthest(g, &Vertex::x) - 1
                               : -(kFarReach - 1) - (Farthest(g, &Vertex::x) - Width(g));
    const double dY = sign * 0.5 * kFarReach;
    ASSERT_EQ(CheckMove(g, dX, dY), "") << sign;
    MoveModel(g, dX, dY);
    ASSERT_EQ(CheckMove(g, -dX, -dY), "") << sign;
    MoveModel(g, -dX, -dY);
    EXPECT_LT(LargestError(CarriedPoints(g), CarriedPoints(launch)), 1e-6) << sign;
    for (Int i = 1; i <= g.nbeds; ++i)
      EXPECT_NEAR(g.bed[static_cast<size_t>(i)].elevation, launch.bed[static_cast<size_t>(i)].elevation, 1e-6);
  }
}

TEST(FarReach, RotateRefusesAFarCentreOrATurnThatCarriesTheModelFarOutside) {
  const GlobalModule launch = Launch().G;
  const Vertex tip = launch.xyf[static_cast<size_t>(launch.nr + 1)];
  struct Case {
    const char* what;
    double angle, cx, cy;
    std::string why;
  };
  const Case cases[] = {
      {"a centre 2e8 pixels right", 10, 2e8, 0, kTurnTooFar},
      {"a centre 1.5e8 pixels up", 0, tip.x, -1.5e8, kTurnTooFar},
      {"half a turn about a centre 0.9e8 pixels away", 180, tip.x + 0.9e8, tip.y, kTurnTooFar},
      {"no turn about that centre", 0, tip.x + 0.9e8, tip.y, ""},
      {"a quarter turn about the tip", 90, tip.x, tip.y, ""},
      {"1e300 degrees about the tip", 1e300, tip.x, tip.y, ""},
      {"-1e999 degrees", -INFINITY, tip.x, tip.y, kValueTooLarge},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckRotate(launch, c.angle, c.cx, c.cy), c.why) << c.what;
}

TEST(FarReach, RescaleRefusesAFactorBeyondAMillionEitherWayOrAModelCarriedFarOut) {
  const GlobalModule launch = Launch().G;  // scale 1
  struct Case {
    const char* what;
    double pixels, units;
    bool rescale;
    std::string why;
  };
  const Case cases[] = {
      {"stretched ten million times", 1, 1e-7, true, kRescaleTooLarge},
      {"shrunk ten million times", 1, 1e7, true, kRescaleTooLarge},
      {"stretched half a million times, far out", 1, 2e-6, true, kRescaleTooLarge},
      {"stretched ten thousand times", 1, 1e-4, true, ""},
      {"shrunk a million times", 1e6, 1, false, ""},
      {"shrunk a million times and rescaled", 1, 1e6, true, ""},
      {"relabelled only, however far", 1, 1e-7, false, ""},
      {"relabelled only, the other way", 1, 1e7, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckSetScale(launch, ScaleRequest{c.pixels, c.units, false, 0, 0, c.rescale}), c.why) << c.what;
    if (c.rescale) {
      EXPECT_EQ(CheckRescaleFactor(launch, c.pixels, c.units) == kRescaleTooLarge,
                c.units < 1e-6 || c.units > 1e6)
          << c.what;
    }
  }

  // Shrunk as far as allowed and stretched back, every point comes back
  // within a millionth of a pixel.
  GlobalModule g = launch;
  SetScaleAndOrigin(g, ScaleRequest{1, 1e6, false, 0, 0, true});
  const ScaleRequest back{1, 1, false, 0, 0, true};
  ASSERT_EQ(CheckSetScale(g, back), "");
  SetScaleAndOrigin(g, back);
  EXPECT_LT(LargestError(CarriedPoints(g), CarriedPoints(launch)), 1e-6);
}

}  // namespace
}  // namespace brevan

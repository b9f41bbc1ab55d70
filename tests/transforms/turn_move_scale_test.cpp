// The whole-model transforms on small hand-made models. Expected values are
// worked out from the formulas with high-precision arithmetic: the turning
// matrix is built from the quarter-turn literal 1.570796326794412 and from
// theta = angle / 57.2957795131, both taken as the doubles the program holds
// (near a quarter turn the cosine magnifies the literal's last bits).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/defaults.h"
#include "model/fault.h"
#include "transforms/whole_model.h"

namespace brevan {
namespace {

// Bed i as a straight run of points (x0 + k * step, y0 + k * rise), k = 0..n-1.
void PutBed(GlobalModule& g, Int i, Int n, double x0, double y0, double step, double rise) {
  g.EnsureBedCapacity(i, n);
  g.bed[static_cast<size_t>(i)].nPts = n;
  for (Int k = 0; k < n; ++k) g.beds(i, k + 1) = {x0 + step * k, y0 + rise * k};
}

// A one-segment fault from (x1, y) to its tip (x1 + 100, y), flat, half
// trishear angle 30 degrees, neg 1, at scale 1.
GlobalModule OneSegmentFault(double x1 = 0.0, double y = 0.0) {
  GlobalModule g;
  g.nr = 1;
  g.neg = 1;
  g.xyf[1] = {x1, y};
  g.xyf[2] = {x1 + 100.0, y};
  g.gamma = 30.0 / kDegPerRad;
  g.scale = 1.0;
  SetTSBoundaries(g);
  CalcIntercepts(g, true);
  return g;
}

// ---- Rotate Model ------------------------------------------------------------

TEST(RotateModel, APointTurnsClockwiseOnScreenByTheLiteralMatrix) {
  struct Case {
    const char* what;
    double angle;
    Vertex offset, expected;
    double tolerance;
  };
  const Case cases[] = {
      // +90: right of the centre to below it, short of straight below by the
      // angle's conversion constant.
      {"+90 right", 90.0, {10, 0}, {4.847846048913007e-12, 10.0}, 1e-24},
      {"-90 right", -90.0, {10, 0}, {4.847846048913007e-12, -10.0}, 1e-24},
      {"+90 below", 90.0, {0, 10}, {-10.0, 4.847846048913007e-12}, 1e-24},
      // 0: the off-diagonal entries are cos(1.570796326794412), not 0.
      {"0 right", 0.0, {10, 0}, {10.0, 4.845625602863757e-12}, 1e-24},
      {"0 below", 0.0, {0, 10}, {4.845625602863757e-12, 10.0}, 1e-24},
      {"+45 right", 45.0, {100, 0}, {70.71067811867189, 70.71067811867188}, 1e-9},
      {"+180 right", 180.0, {10, 0}, {-10.0, 4.850066494962257e-12}, 1e-24},
  };
  for (const Case& c : cases) {
    GlobalModule g;
    PutBed(g, 1, 1, c.offset.x, c.offset.y, 0, 0);
    g.nbeds = 1;
    RotateModel(g, c.angle, 0.0, 0.0);
    EXPECT_NEAR(g.beds(1, 1).x, c.expected.x, c.tolerance) << c.what;
    EXPECT_NEAR(g.beds(1, 1).y, c.expected.y, c.tolerance) << c.what;
  }
}

TEST(RotateModel, TheTipAsCentreStaysBitIdentical) {
  for (double angle : {0.0, 17.3, 90.0, -123.456, 720.0}) {
    Model m;
    SetDefaultValues(m, 565);
    const Vertex tip = m.G.xyf[2];
    RotateModel(m.G, angle, tip.x, tip.y);
    EXPECT_EQ(m.G.xyf[2], tip) << angle;
    EXPECT_NE(m.G.xyf[1], (Model{}.G.xyf[1])) << angle;
  }
}

TEST(RotateModel, OneSegmentFaultTurned45AboutItsTip) {
  GlobalModule g = OneSegmentFault();
  g.slopeKink[1] = 5.0;  // no kink axis with one segment: not turned
  RotateModel(g, 45.0, g.xyf[2].x, g.xyf[2].y);
  EXPECT_NEAR(g.xyf[1].x, 29.28932188132811, 1e-9);
  EXPECT_NEAR(g.xyf[1].y, -70.71067811867188, 1e-9);
  EXPECT_EQ(g.xyf[2], (Vertex{100, 0}));
  EXPECT_NEAR(g.rampSlope[1], 0.9999999999999999, 1e-9);
  EXPECT_NEAR(g.ramp[1], 0.7853981633974483, 1e-9);
  EXPECT_NEAR(g.fwbSlope, 3.732050807566465, 1e-9);
  EXPECT_NEAR(g.hwbSlope, 0.2679491924312958, 1e-9);
  EXPECT_NEAR(g.b, -26.79491924312958, 1e-9);
  EXPECT_NEAR(g.c, -373.2050807566465, 1e-9);
  EXPECT_NEAR(g.d[1], -100.0, 1e-9);
  EXPECT_EQ(g.neg, 1);
  EXPECT_EQ(g.slopeKink[1], 5.0);
}

TEST(RotateModel, TheVerticalPairOnlyForExactlyEqualX) {
  struct Case {
    const char* what;
    Vertex v1, tip;
    double angle;
    Vertex centre;
    bool vertical;
  };
  const Case cases[] = {
      // Turned +90 the run is about 4.8e-11 px, not 0: the arctangent of a
      // very steep slope, leaning the other way than the pair's angle.
      {"+90 near the origin", {0, 0}, {100, 0}, 90.0, {100, 0}, false},
      // Two vertices at one place (a segment of no length) keep equal x.
      {"no length", {200, 300}, {200, 300}, 10.0, {0, 0}, true},
      // Far from 0 the same 4.8e-11 px run is below half a unit in the last
      // place of x: the vertices come out at exactly equal x.
      {"+90 far out", {1048476, 0}, {1048576, 0}, 90.0, {1048576, 0}, true},
  };
  for (const Case& c : cases) {
    GlobalModule g = OneSegmentFault();
    g.xyf[1] = c.v1;
    g.xyf[2] = c.tip;
    RotateModel(g, c.angle, c.centre.x, c.centre.y);
    if (c.vertical) {
      EXPECT_EQ(g.xyf[2].x, g.xyf[1].x) << c.what;
      EXPECT_EQ(g.rampSlope[1], 999999999999.9) << c.what;
      EXPECT_EQ(g.ramp[1], -1.570796326794412) << c.what;
    } else {
      EXPECT_NE(g.xyf[2].x, g.xyf[1].x) << c.what;
      EXPECT_NEAR(g.rampSlope[1], 2.063203344125452e12, 1e9) << c.what;
      EXPECT_GT(g.ramp[1], 1.5707963267) << c.what;
    }
    EXPECT_EQ(g.neg, 1) << c.what;
  }
}

TEST(RotateModel, KinkAxesTurnWithTheModelButNotTheLastSlot) {
  struct Case {
    double angle;
    double kink;
  };
  for (const Case c : {Case{45.0, 0.9999999999995153}, Case{30.0, 0.5773502691894103}}) {
    GlobalModule g = OneSegmentFault();
    g.nr = 2;
    g.xyf[3] = {200, 0};
    g.slopeKink[1] = 0.0;
    g.slopeKink[2] = 7.0;
    RotateModel(g, c.angle, 0.0, 0.0);
    EXPECT_NEAR(g.slopeKink[1], c.kink, 1e-12) << c.angle;
    EXPECT_EQ(g.slopeKink[2], 7.0) << c.angle;
    EXPECT_NEAR(g.e[1], g.xyf[2].y - c.kink * g.xyf[2].x, 1e-9) << c.angle;
  }
}

// Held ad hoc beds go by their count, whatever the model file's flag says,
// and are carried; the forward beds' dips are refitted while beds are held
// or the flag is set (a model saved with ad hoc beds and opened again).
struct AdHocCase {
  bool flag;
  Int count;
  bool carried;
  bool refits;
};
constexpr AdHocCase kAdHocCases[] = {
    {true, 1, true, true}, {false, 1, true, true}, {false, 0, false, false}, {true, 0, false, true}};

TEST(RotateModel, BedDipsAreRefittedWhileAdHocBedsAreHeldOrFlagged) {
  for (const AdHocCase& adHoc : kAdHocCases) {
    SCOPED_TRACE(testing::Message() << "flag " << adHoc.flag << ", " << adHoc.count << " ad hoc beds");
    GlobalModule g = OneSegmentFault();
    PutBed(g, 1, 3, 0, 0, 10, 0);
    g.nbeds = 1;
    g.bed[1].dip = 0.3;
    g.bed[1].fitIntercept = 0.4;
    g.bed[1].elevation = 12.0;
    g.nDbeds = adHoc.count;
    g.dBed[1].nPts = 2;
    g.dBed[1].dip = 0.6;
    g.defBeds(1, 1) = {10, 0};
    g.defBeds(1, 2) = {20, 0};
    g.dbeds = adHoc.flag;
    const GlobalModule before = g;
    RotateModel(g, 45.0, 0.0, 0.0);
    if (adHoc.refits) {
      EXPECT_NEAR(g.bed[1].dip, 0.7853981633974483, 1e-9);
      EXPECT_NEAR(g.bed[1].fitIntercept, 0.0, 1e-9);
    } else {
      EXPECT_EQ(g.bed[1].dip, 0.3);
      EXPECT_EQ(g.bed[1].fitIntercept, 0.4);
    }
    if (adHoc.carried)
      EXPECT_NEAR(g.defBeds(1, 1).y, 7.071067811867188, 1e-9);
    else
      EXPECT_EQ(g.defBeds, before.defBeds);
    EXPECT_NEAR(g.beds(1, 3).x, 14.14213562373438, 1e-9);
    EXPECT_EQ(g.bed[1].elevation, 12.0);
    EXPECT_EQ(g.dBed, before.dBed);
  }
}

// An angle of many turns turns the model as its remainder within one turn:
// bit for bit the same model, and the distances between its points kept. A
// turn of 1e20 degrees once built its matrix from cosines that no longer told
// the angle from a quarter turn away, and laid every point on one line.
TEST(RotateModel, AnAngleOfManyTurnsTurnsByItsRemainderWithinOneTurn) {
  struct Case {
    double angle, remainder;
  };
  // 1e20 and 1e16 leave 280 over whole turns (10^n is 1 more than a multiple
  // of 9, and a multiple of 40).
  const Case cases[] = {{1e20, 280.0}, {-1e20, -280.0}, {1e16, 280.0}, {7200.5, 0.5}};
  for (const Case& c : cases) {
    Model turned;
    SetDefaultValues(turned, 565);
    const GlobalModule before = turned.G;
    const Vertex tip = before.xyf[2];
    // The first bend's far end as the centre: the tip moves too.
    const Vertex centre = before.xyf[1];
    ASSERT_EQ(CheckRotate(turned.G, c.angle, centre.x, centre.y), "") << c.angle;
    RotateModel(turned.G, c.angle, centre.x, centre.y);
    Model reference;
    SetDefaultValues(reference, 565);
    RotateModel(reference.G, c.remainder, centre.x, centre.y);
    EXPECT_TRUE(turned == reference) << c.angle;

    // Distances from the tip to the far end of the fault and to points of
    // every bed stay as they were.
    const GlobalModule& g = turned.G;
    auto expectKept = [&](Vertex a0, Vertex b0, Vertex a1, Vertex b1, const char* what) {
      const double d0 = std::hypot(a0.x - b0.x, a0.y - b0.y);
      const double d1 = std::hypot(a1.x - b1.x, a1.y - b1.y);
      EXPECT_NEAR(d1, d0, 1e-9 * d0) << c.angle << " " << what;
    };
    expectKept(before.xyf[1], tip, g.xyf[1], g.xyf[2], "fault");
    ASSERT_GE(before.nbeds, 1);
    for (Int i = 1; i <= before.nbeds; ++i) {
      const Int n = before.bed[static_cast<size_t>(i)].nPts;
      ASSERT_GE(n, 2);
      expectKept(before.beds(i, 1), before.beds(i, n), g.beds(i, 1), g.beds(i, n), "bed ends");
      expectKept(tip, before.beds(i, n / 2), g.xyf[2], g.beds(i, n / 2), "tip to bed");
    }
  }
}

TEST(RefitBedDips, BedsWithoutALineKeepTheirDip) {
  struct Case {
    const char* what;
    Int n;
    double step, rise;
    bool refitted;
    double dip, intercept;
  };
  const Case cases[] = {
      {"no point", 0, 1, 1, false, 0, 0},
      {"one point", 1, 1, 1, false, 0, 0},
      {"upright", 5, 0, 3, false, 0, 0},
      {"two points", 2, 4, 2, true, 0.4636476090008061, 3.0},
      // Longer than the 1000 points the bed arrays start with.
      {"1500 points", 1500, 0.5, 0.25, true, 0.4636476090008061, 3.0},
  };
  for (const Case& c : cases) {
    GlobalModule g;
    PutBed(g, 1, c.n, 0, 3, c.step, c.rise);
    g.nbeds = 1;
    g.bed[1].dip = -0.25;
    g.bed[1].fitIntercept = 9.0;
    RefitBedDips(g);
    EXPECT_EQ(std::isnan(g.bed[1].dip), false) << c.what;
    if (c.refitted) {
      EXPECT_NEAR(g.bed[1].dip, c.dip, 1e-12) << c.what;
      EXPECT_NEAR(g.bed[1].fitIntercept, c.intercept, 1e-9) << c.what;
    } else {
      EXPECT_EQ(g.bed[1].dip, -0.25) << c.what;
      EXPECT_EQ(g.bed[1].fitIntercept, 9.0) << c.what;
    }
  }
}

TEST(CheckRotate, RefusesAnInfiniteAngleOrAModelCarriedOutOfRange) {
  GlobalModule g = OneSegmentFault();
  EXPECT_EQ(CheckRotate(g, 30.0, 100, 0), "");
  EXPECT_EQ(CheckRotate(g, INFINITY, 100, 0), kValueTooLarge);
  EXPECT_EQ(CheckRotate(g, -INFINITY, 100, 0), kValueTooLarge);
  g.xyf[1] = {-1.5e308, 0};
  EXPECT_EQ(CheckRotate(g, 30.0, 1.5e308, 0), kBeyondRange);
}

// ---- Move Model --------------------------------------------------------------

TEST(MoveModel, ShiftsByTheTypedDistancesInPixelsOfTheScale) {
  struct Case {
    double scale, dX, dY;
    double sx, sy;  // stored shift: x grows by sx, y by sy
  };
  const Case cases[] = {
      {0.5, 50, 0, 100, 0},
      {1.0, 0, 30, 0, -30},
      // The elevation grows by the pixel shift: 15, not 30.
      {2.0, 0, 30, 0, -15},
      {4.0, -20, -8, -5, 2},
  };
  for (const Case& c : cases) {
    GlobalModule g = OneSegmentFault(0, 50);
    g.scale = c.scale;
    PutBed(g, 1, 2, 10, 40, 5, 0);
    PutBed(g, 2, 2, 10, 20, 5, 0);
    g.nbeds = 2;
    g.bed[1].elevation = 30.0;
    g.bed[2].elevation = 60.0;
    g.nfaults = 1;
    g.oldFaults(1, 1) = {3, 4};
    g.oldFaults(1, 500) = {5, 6};
    g.dbeds = true;
    g.nDbeds = 1;
    g.dBed[1].nPts = 1;
    g.defBeds(1, 1) = {7, 8};
    g.n_ellipse = 1;
    g.ptperEllps = 15;
    g.ellipse(1, 15) = {9, 10};
    g.nPP = 1;
    g.nPPsteps[1] = 2;
    g.PP(1, 2) = {11, 12};
    const GlobalModule before = g;
    ASSERT_EQ(CheckMove(g, c.dX, c.dY), "");
    MoveModel(g, c.dX, c.dY);

    auto moved = [&](const Vertex& was) { return Vertex{was.x + c.sx, was.y + c.sy}; };
    EXPECT_EQ(g.xyf[1], moved(before.xyf[1])) << c.scale;
    EXPECT_EQ(g.xyf[2], moved(before.xyf[2])) << c.scale;
    EXPECT_EQ(g.beds(2, 2), moved(before.beds(2, 2))) << c.scale;
    EXPECT_EQ(g.oldFaults(1, 1), moved(before.oldFaults(1, 1))) << c.scale;
    EXPECT_EQ(g.oldFaults(1, 500), moved(before.oldFaults(1, 500))) << c.scale;
    EXPECT_EQ(g.defBeds(1, 1), moved(before.defBeds(1, 1))) << c.scale;
    EXPECT_EQ(g.ellipse(1, 15), moved(before.ellipse(1, 15))) << c.scale;
    EXPECT_EQ(g.PP(1, 2), moved(before.PP(1, 2))) << c.scale;
    EXPECT_EQ(g.bed[1].elevation, 30.0 - c.sy) << c.scale;
    EXPECT_EQ(g.bed[2].elevation, 60.0 - c.sy) << c.scale;
    // The lines through the moved fault; slopes and angles are kept.
    const double tan30 = 0.5773502691894103;
    const Vertex tip = g.xyf[2];
    EXPECT_NEAR(g.d[1], 50.0 + c.sy, 1e-9) << c.scale;
    EXPECT_NEAR(g.b, tip.y + tan30 * tip.x, 1e-9) << c.scale;
    EXPECT_NEAR(g.c, tip.y - tan30 * tip.x, 1e-9) << c.scale;
    EXPECT_EQ(g.rampSlope, before.rampSlope);
    EXPECT_EQ(g.ramp, before.ramp);
    EXPECT_EQ(g.hwbSlope, before.hwbSlope);
    EXPECT_EQ(g.fwbSlope, before.fwbSlope);
    EXPECT_EQ(g.e, before.e);  // one segment: no kink intercept
  }
}

TEST(CheckMove, RefusesWhatWouldLeaveNumbersThatAreNotFinite) {
  struct Case {
    const char* what;
    double scale, dX, dY;
    std::string why;
  };
  const Case cases[] = {
      {"plain", 1.0, 5, 5, ""},
      {"zero scale", 0.0, 5, 5, kModelScaleUnusable},
      {"negative scale", -1.0, 5, 5, kModelScaleUnusable},
      {"infinite scale", INFINITY, 5, 5, kModelScaleUnusable},
      {"no scale", NAN, 0, 0, kModelScaleUnusable},
      {"1e999 across", 1.0, INFINITY, 0, kValueTooLarge},
      {"-1e999 up", 1.0, 0, -INFINITY, kValueTooLarge},
      {"shift beyond range", 1e-10, 1e300, 0, kBeyondRange},
      {"points beyond range", 1.0, 0, 1.7e308, kBeyondRange},
  };
  for (const Case& c : cases) {
    GlobalModule g = OneSegmentFault(0, -1e308);
    g.scale = c.scale;
    EXPECT_EQ(CheckMove(g, c.dX, c.dY), c.why) << c.what;
  }
}

// ---- Set Scale and Origin --------------------------------------------------------

// The launch model with a run part way: displacement 40, propagation 60.
Model LaunchMidRun() {
  Model m;
  SetDefaultValues(m, 565);
  m.G.displ = 40.0;
  m.G.prop = 60.0;
  return m;
}

TEST(SetScaleAndOrigin, RelabelsTheAxesWithoutMovingAPoint) {
  struct Case {
    double pixels, units;
    double startScale;
    Int originY;  // the origin's new y; its x stays
    double scale;
    std::vector<double> elevations;
  };
  const Case cases[] = {
      {100, 100, 1.0, 515, 1.0, {0, 30, 60, 90, 120}},
      {100, 200, 1.0, 515, 2.0, {0, 60, 120, 180, 240}},
      {-100, 50, 1.0, 515, 0.5, {0, 15, 30, 45, 60}},
      {100, -50, 1.0, 515, 0.5, {0, 15, 30, 45, 60}},
      // The origin 40 px higher: every elevation falls by 40.
      {100, 100, 1.0, 475, 1.0, {-40, -10, 20, 50, 80}},
      // At scale 2 the sheet's opening texts keep every elevation; 100 = 100
      // turns 60 (30 px above the origin) into 30.
      {100, 200, 2.0, 515, 2.0, {0, 30, 60, 90, 120}},
      {100, 100, 2.0, 515, 1.0, {0, 15, 30, 45, 60}},
  };
  for (const Case& c : cases) {
    Model m = LaunchMidRun();
    m.G.scale = c.startScale;
    const GlobalModule before = m.G;
    ScaleRequest r{c.pixels, c.units, c.originY != 515, 30, c.originY, false};
    ASSERT_EQ(CheckSetScale(m.G, r), "");
    SetScaleAndOrigin(m.G, r);
    EXPECT_EQ(m.G.scale, c.scale);
    EXPECT_EQ(m.G.OriginX, 30);
    EXPECT_EQ(m.G.OriginY, c.originY);
    for (Int i = 1; i <= 5; ++i)
      EXPECT_EQ(m.G.bed[static_cast<size_t>(i)].elevation, c.elevations[static_cast<size_t>(i - 1)])
          << c.pixels << " = " << c.units << " bed " << i;
    // Nothing else changes.
    GlobalModule g = m.G;
    g.scale = before.scale;
    g.OriginY = before.OriginY;
    for (Int i = 1; i <= 5; ++i) g.bed[static_cast<size_t>(i)].elevation = before.bed[static_cast<size_t>(i)].elevation;
    EXPECT_TRUE(g == before) << c.pixels << " = " << c.units;
  }
}

TEST(SetScaleAndOrigin, RescaleKeepsModelCoordinates) {
  struct Case {
    const char* what;
    double units;
    Vertex origin;  // new origin
    double ratio;
    Vertex tip, bed2First;
  };
  const Case cases[] = {
      // 100 px = 200 units about the old origin (30, 515): halfway to it.
      {"halved", 200, {30, 515}, 0.5, {180, 515}, {55, 500}},
      // Same scale, origin picked at (300, 300): everything goes along.
      {"new origin", 100, {300, 300}, 1.0, {600, 300}, {350, 270}},
  };
  for (const Case& c : cases) {
    Model m = LaunchMidRun();
    const GlobalModule before = m.G;
    ScaleRequest r{100, c.units, true, static_cast<Int>(c.origin.x), static_cast<Int>(c.origin.y), true};
    ASSERT_EQ(CheckSetScale(m.G, r), "");
    SetScaleAndOrigin(m.G, r);
    const GlobalModule& g = m.G;
    EXPECT_EQ(g.xyf[2], c.tip) << c.what;
    EXPECT_EQ(g.beds(2, 1), c.bed2First) << c.what;
    EXPECT_EQ(g.Slip, 100 * c.ratio) << c.what;
    EXPECT_EQ(g.slipIncr[1], 2 * c.ratio) << c.what;
    EXPECT_EQ(g.displ, 40 * c.ratio) << c.what;
    EXPECT_EQ(g.prop, 60 * c.ratio) << c.what;
    EXPECT_EQ(g.radius, 7 * c.ratio) << c.what;
    EXPECT_EQ(g.ramplength, before.ramplength) << c.what;
    EXPECT_EQ(g.rampDispl, before.rampDispl) << c.what;
    EXPECT_EQ(g.firstSlip, before.firstSlip) << c.what;
    EXPECT_EQ(g.ramp, before.ramp) << c.what;
    EXPECT_EQ(g.rampSlope, before.rampSlope) << c.what;
    EXPECT_EQ(g.hwbSlope, before.hwbSlope) << c.what;
    for (Int i = 1; i <= 5; ++i)
      EXPECT_EQ(g.bed[static_cast<size_t>(i)].elevation, before.bed[static_cast<size_t>(i)].elevation);
    // Model coordinates of the tip under the new scale and origin.
    EXPECT_EQ((g.xyf[2].x - g.OriginX) * g.scale, (before.xyf[2].x - before.OriginX) * before.scale);
    EXPECT_NEAR(g.b, g.xyf[2].y - g.hwbSlope * g.xyf[2].x, 1e-9) << c.what;
    EXPECT_NEAR(g.d[1], g.xyf[1].y - g.rampSlope[1] * g.xyf[1].x, 1e-9) << c.what;
  }
}

TEST(SetScaleAndOrigin, RescaleRefitsDipsWhileAdHocBedsAreHeldOrFlagged) {
  for (const AdHocCase& adHoc : kAdHocCases) {
    SCOPED_TRACE(testing::Message() << "flag " << adHoc.flag << ", " << adHoc.count << " ad hoc beds");
    Model m = LaunchMidRun();
    GlobalModule& g = m.G;
    g.bed[1].dip = 0.2;
    g.nDbeds = adHoc.count;
    g.dBed[1].nPts = 1;
    g.defBeds(1, 1) = {130, 215};
    g.dbeds = adHoc.flag;
    SetScaleAndOrigin(g, ScaleRequest{100, 100, false, 0, 0, true});  // ratio 1
    if (adHoc.refits) {
      EXPECT_NEAR(g.bed[1].dip, 0.0, 1e-12);  // the flat bed's fitted line
      EXPECT_NEAR(g.bed[1].fitIntercept, 515.0, 1e-9);
    } else {
      EXPECT_EQ(g.bed[1].dip, 0.2);
    }
    EXPECT_EQ(g.defBeds(1, 1), (Vertex{130, 215}));
  }
}

TEST(CheckSetScale, RefusesZeroAndOutOfRangeScales) {
  struct Case {
    const char* what;
    double pixels, units;
    bool rescale;
    std::string why;
  };
  const Case cases[] = {
      {"plain", 100, 37, true, ""},
      {"no pixels", 0, 100, false, kScaleNeedsNumbers},
      {"no units", 100, 0, true, kScaleNeedsNumbers},
      {"1e999 pixels", INFINITY, 100, false, kValueTooLarge},
      {"1e999 units", 100, -INFINITY, false, kValueTooLarge},
      {"scale beyond range", 1e-300, 1e300, false, kScaleOutOfRange},
      {"scale below range", 1e300, 1e-300, false, kScaleOutOfRange},
      {"ratio beyond range", 1, 1e-320, false, kScaleOutOfRange},
      // A ratio of 1e306 sends the rescaled points out of range; without the
      // rescale only the elevations are re-expressed, which stays in range.
      {"rescaled beyond range", 1e6, 1e-300, true, kBeyondRange},
      {"relabelled", 1e6, 1e-300, false, ""},
  };
  for (const Case& c : cases) {
    Model m = LaunchMidRun();
    EXPECT_EQ(CheckSetScale(m.G, ScaleRequest{c.pixels, c.units, false, 0, 0, c.rescale}), c.why)
        << c.what;
  }
}

}  // namespace
}  // namespace brevan

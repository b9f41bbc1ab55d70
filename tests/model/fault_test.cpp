// Fault geometry helpers and the kink solution.
#include <gtest/gtest.h>

#include <cmath>

#include "model/defaults.h"
#include "model/fault.h"

namespace brevan {
namespace {

// Tests for the fault geometry helpers, from the default launch fault to the kink solver. They
// cover the lines derived from the defaults, `InitModel` and its vertical sentinel, and intercept
// recomputation. They also cover how slip increments pass across bends, where `SetFirstPt` puts
// the first point, and how `InitMBfault` restores a fault from a copy. `SolveKink` is checked with
// worked cases. `kRamp30` is minus 30 degrees in radians, the launch ramp's dip.
constexpr double kRamp30 = -0.5235987755981373;

TEST(LaunchFault, DerivedLines) {
  Model m;
  // With a canvas height of 565 the tip sits at (330, 515), so the worked numbers below use those
  // coordinates.
  SetDefaultValues(m, 565);
  const GlobalModule& g = m.G;
  EXPECT_EQ(g.xyf[2], (Vertex{330, 515}));
  EXPECT_DOUBLE_EQ(g.xyf[1].y, 715.0);
  // The first point lies 200 above the tip along the ramp: 330 + 200 / tan(-30°) = 330 - 346.41 =
  // -16.41, at y = 515 + 200 = 715.
  EXPECT_DOUBLE_EQ(g.xyf[1].x, 330.0 + 200.0 / std::tan(kRamp30));
  EXPECT_NEAR(g.xyf[1].x, -16.41, 0.01);
  EXPECT_EQ(g.fwbSlope, 0.0);
  EXPECT_DOUBLE_EQ(g.hwbSlope, -std::tan(2 * 0.5235987755981373));
  EXPECT_EQ(g.c, 515.0);
  EXPECT_NEAR(g.b, 515 + 330 * std::tan(60 / kDegPerRad), 1e-9);
  EXPECT_DOUBLE_EQ(g.rampSlope[1], std::tan(kRamp30));
  // `d[1]` is the intercept of the ramp line y = rampSlope·x + d through the first point.
  EXPECT_DOUBLE_EQ(g.d[1], g.xyf[1].y - g.rampSlope[1] * g.xyf[1].x);

  KinematicState k = g;
  // A copy of the global module is taken as a kinematic state; after `InitModel` the tip sits on
  // the first point and the displacement starts at zero.
  InitModel(k);
  EXPECT_NEAR(k.tieSlope, std::tan(60 / kDegPerRad), 1e-9);
  EXPECT_EQ(k.xyf[2], k.xyf[1]);
  EXPECT_EQ(k.displ, 0.0);
}

// The exact sentinel angle must map to the sentinel slope rather than to a huge finite tangent.
TEST(InitModel, VerticalAndFlatSentinels) {
  KinematicState k;
  k.nr = 2;
  k.neg = 1;
  k.ramp[1] = kVerticalRamp;
  k.ramp[2] = 0.0;
  InitModel(k);
  EXPECT_EQ(k.rampSlope[1], kVerticalSlope);
  EXPECT_EQ(k.tieSlope, kVerticalSlope);
  // A typed 90 degrees is one unit in the last place away and takes the tangent.
  k.ramp[1] = -90.0 / kDegPerRad;
  InitModel(k);
  EXPECT_NE(k.rampSlope[1], kVerticalSlope);
  // The nearly vertical angle still gives a finite tangent, below -1e12.
  EXPECT_LT(k.rampSlope[1], -1e12);
}

// With `false`, the zone-1 values seeded as 42 must stay. With `true`, every intercept is rebuilt:
// d[1] = 500 - (-1)(0) = 500, d[2] = 400 - (-0.2)(100) = 420 and e[1] = 400 - 3·100 = 100.
TEST(CalcIntercepts, OnlyZoneUnlessAll) {
  KinematicState k;
  k.nr = 2;
  k.xyf[1] = {0, 500};
  k.xyf[2] = {100, 400};
  k.xyf[3] = {200, 380};
  k.rampSlope[1] = -1;
  k.rampSlope[2] = -0.2;
  k.slopeKink[1] = 3;
  k.d[1] = k.d[2] = k.e[1] = 42;
  k.e[2] = 7;
  CalcIntercepts(k, false);
  EXPECT_EQ(k.d[1], 42);
  EXPECT_EQ(k.e[1], 42);
  CalcIntercepts(k, true);
  EXPECT_EQ(k.d[1], 500);
  EXPECT_EQ(k.d[2], 420);
  EXPECT_EQ(k.e[1], 100);
  EXPECT_EQ(k.e[2], 7);  // no axis beyond the tip segment
}

// At `displ` 49, one short of `ramplength[1]` 50, nothing changes. At 50 the parallel case hands
// `slipIncr[1]` to segment 2. The axis slope becomes tan(75°), which is 90° minus half the 30°
// bend, and the axis passes through the bend at (100, 300).
TEST(AdjustSlipIncr, HandsOverAtTheBisector) {
  KinematicState k;
  k.nr = 2;
  k.neg = 1;
  k.parallel = true;
  k.ramp[1] = 0.0;
  k.ramp[2] = kRamp30;
  k.xyf[2] = {100, 300};
  k.slipIncr[1] = 2.0;
  k.slipIncr[2] = 1.5;
  k.slopeKink[1] = 9.0;
  k.ramplength[1] = 50.0;
  k.displ = 49.0;
  AdjustSlipIncr(k);
  EXPECT_EQ(k.slipIncr[2], 1.5);
  EXPECT_EQ(k.slopeKink[1], 9.0);
  k.displ = 50.0;
  KinematicState similar = k;
  similar.parallel = false;
  // Similar folding (`parallel` false) leaves the tip increment at 1.5 at the same displacement.
  AdjustSlipIncr(similar);
  EXPECT_EQ(similar.slipIncr[2], 1.5);
  AdjustSlipIncr(k);
  EXPECT_EQ(k.slipIncr[2], 2.0);
  EXPECT_NEAR(k.slopeKink[1], std::tan(75 / kDegPerRad), 1e-9);
  EXPECT_DOUBLE_EQ(k.e[1], 300 - k.slopeKink[1] * 100);
}

// A displacement of 20 equals the two ramp lengths of 10, so one call must carry the increment
// across both bends, from segment 1 through 2 to 3.
TEST(AdjustSlipIncr, SeveralBendsInOneCall) {
  KinematicState k;
  k.nr = 3;
  k.neg = 1;
  k.parallel = true;
  k.slipIncr[1] = 2.0;
  k.ramplength[1] = 10;
  k.ramplength[2] = 10;
  k.displ = 20;
  AdjustSlipIncr(k);
  EXPECT_EQ(k.slipIncr[3], 2.0);
}

// Builds a flat first segment with its tip at (330, 515) and the first point at the origin; `neg`
// selects the side the first point is placed on.
GlobalModule FlatFaultForFirstPoint(Int neg) {
  Model m;
  SetDefaultValues(m, 565);
  GlobalModule g = m.G;
  g.ramp[1] = 0.0;
  g.neg = neg;
  g.xyf[1] = {0, 0};
  g.xyf[2] = {330, 515};
  return g;
}

TEST(SetFirstPt, FlatAndVerticalFaults) {
  GlobalModule g = FlatFaultForFirstPoint(1);
  SetFirstPt(g);
  EXPECT_EQ(g.xyf[1], (Vertex{0, 515}));

  g = FlatFaultForFirstPoint(-1);
  // With `neg` -1 the first point at x 0 is left of the beds' largest x, 1078, so it moves to 1078
  // + 100.
  SetFirstPt(g);  // left of the beds' largest x
  EXPECT_EQ(g.xyf[1], (Vertex{1078 + 100, 515}));
  // Now x is 1178, no longer left of 1078, so the point goes to the tip's x plus 100, which is
  // 430.
  SetFirstPt(g);  // no longer left of it
  EXPECT_EQ(g.xyf[1], (Vertex{330 + 100, 515}));

  g = FlatFaultForFirstPoint(1);
  g.ramp[1] = kQuarterTurn;
  SetFirstPt(g);
  // The quarter-turn sentinel stacks the first point 200 straight above the tip.
  EXPECT_EQ(g.xyf[1], (Vertex{330, 715}));
  g.ramp[1] = -90.0 / kDegPerRad;
  SetFirstPt(g);
  EXPECT_NEAR(g.xyf[1].x, 330, 1e-9);
}

// A copy with `nrOld` 2 restores two segments and a tip index of 3. Vertex i holds (100i, 500 -
// 50i), so e[1] = 400 - 4·200. An empty copy leaves no segments and puts the tip at index 1.
TEST(InitMBfault, RestoresTheDrawnFault) {
  Model m;
  SetDefaultValues(m, 565);
  DrawnFaultCopy copy;
  copy.nrOld = 2;
  for (Int i = 1; i <= 3; ++i) {
    copy.tempFvert[i] = {100.0 * i, 500.0 - 50 * i};
    copy.initRamp[i] = -0.1 * i;
    copy.initRampSlope[i] = std::tan(-0.1 * i);
    copy.initSlipIncr[i] = 2;
    copy.initSlopeKink[i] = 4;
    copy.initRampLength[i] = 10.0 * i;
  }
  InitMBfault(m.G, copy, 1);
  EXPECT_EQ(m.G.nr, 2);
  EXPECT_EQ(m.G.nrTip, 3);
  EXPECT_EQ(m.G.xyf[3], (Vertex{300, 350}));
  EXPECT_DOUBLE_EQ(m.G.e[1], 400 - 4 * 200.0);
  DrawnFaultCopy empty;
  InitMBfault(m.G, empty, 2);
  EXPECT_EQ(m.G.nr, 0);
  EXPECT_EQ(m.G.nrTip, 1);
}

// The bend between the last two segments; flat last bed unless changed.
struct KinkCase {
  const char* what;
  double typed[4];  // typed degrees of segments 1..nr
  Int nr;
  bool drawing;
  double angleDeg;  // expected, before the bed dip
  double ratio;     // expected; NaN: computed below
  // When true, exactly one warning is expected and the fixed fallback outputs are checked instead
  // of `angleDeg` and `ratio`.
  bool warns;
};

GlobalModule KinkModel(const KinkCase& c) {
  GlobalModule g;
  g.nr = c.nr;
  g.neg = 1;
  g.nbeds = 1;
  // Typed degrees are stored negated and in radians; for example, 30 becomes -0.5236.
  for (Int i = 1; i <= c.nr; ++i) g.ramp[i] = c.typed[i - 1] / -kDegPerRad;
  return g;
}

// In the first case a 30° ramp below a flat gives -60° with ratio sin 30° / sin 60°. An unsolvable
// anticlinal bend warns and falls back to a fixed angle with ratio 1. While drawing it stays
// silent and returns 1 radian with ratio sin(1 + 45°) / sin 1 ≈ 1.16. In the four-segment case
// segment 2's 89° decides, not the last two segments.
TEST(SolveKink, WorkedCases) {
  const double d = kDegPerRad;
  const KinkCase cases[] = {
      {"anticlinal, 30 degree ramp below a flat", {30, 0}, 2, false, -60,
       std::sin(30 / d) / std::sin(60 / d), false},
      {"synclinal, flat below a 30 degree ramp", {0, 30}, 2, false, 75,
       std::sin(75 / d) / std::sin(105 / d), false},
      {"anticlinal without solution", {45, 0}, 2, false, -89, 1.0, true},
      {"anticlinal without solution while drawing", {45, 0}, 2, true, 0, 0, false},
      {"segment 2 decides the anticlinal test", {0, 89, 0, -20}, 4, false, -89, 1.0, true},
  };
  for (const KinkCase& c : cases) {
    const GlobalModule g = KinkModel(c);
    CollectedMessages msgs;
    // The outputs are seeded with junk so the checks prove that `SolveKink` always writes them.
    double angle = 123, ratio = 456;
    SolveKink(g, c.drawing, angle, ratio, &msgs);
    EXPECT_EQ(msgs.texts.size(), c.warns ? 1u : 0u) << c.what;
    if (c.warns) {
      EXPECT_EQ(msgs.texts[0], kSolveKinkWarning);
      EXPECT_EQ(angle, -1.553343034274474) << c.what;
      EXPECT_EQ(ratio, 1.0) << c.what;
    } else if (c.drawing) {
      EXPECT_EQ(angle, 1.0) << c.what;
      EXPECT_NEAR(ratio, std::sin(1 + 45 / d) / std::sin(1.0), 1e-12) << c.what;
      EXPECT_NEAR(ratio, 1.16, 0.01);
    } else {
      EXPECT_DOUBLE_EQ(angle, c.angleDeg / d) << c.what;
      EXPECT_NEAR(ratio, c.ratio, 1e-12) << c.what;
    }
    // The values passed in are ignored.
    double angle2 = -7, ratio2 = 0;
    // A null message sink is accepted and must give the same outputs as a collecting one.
    SolveKink(g, c.drawing, angle2, ratio2, nullptr);
    EXPECT_EQ(angle, angle2);
    EXPECT_EQ(ratio, ratio2);
  }
}

TEST(SolveKink, BedDipShiftsTheSolution) {
  GlobalModule g = KinkModel({"", {30, 0}, 2, false, 0, 0, false});
  double flatAngle, flatRatio;
  SolveKink(g, false, flatAngle, flatRatio, nullptr);
  g.bed[1].dip = -0.05;
  double angle, ratio;
  SolveKink(g, false, angle, ratio, nullptr);
  // With a bed dip of -0.05 the solved angle must not simply equal the flat-bed angle shifted by
  // the dip.
  EXPECT_NE(angle - (-0.05), flatAngle);
}

}  // namespace
}  // namespace brevan

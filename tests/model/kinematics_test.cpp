// Velocity fields, point transport and the tip advance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "model/defaults.h"
#include "model/fault.h"
#include "model/kinematics.h"

namespace brevan {
namespace {

// The launch model's fault and zone, caches filled as a run fills them.
KinematicState LaunchFault() {
  Model m;
  SetDefaultValues(m, 565);
  KinematicState k = m.G;
  FillRunCaches(k);
  TS_coordTrans(k);
  return k;
}

// A single flat fault rising nowhere, tip at (100, 100), with a symmetric
// power-law zone of the given full angle.
KinematicState FlatFault(double fullAngleDeg, double centerConc) {
  KinematicState k;
  k.nr = 1;
  k.neg = 1;
  k.ramp[1] = 0.0;
  k.rampSlope[1] = 0.0;
  k.xyf[1] = {0.0, 100.0};
  k.xyf[2] = {100.0, 100.0};
  k.gamma = fullAngleDeg / kFullAngleDegPerRad;
  k.HWgamma = k.FWgamma = k.gamma;
  k.NormVelField = true;
  k.CenterConc = centerConc;
  k.slipIncr[1] = 2.0;
  k.PS_ratio = 1.5;
  k.parallel = true;
  SetTSBoundaries(k);
  CalcIntercepts(k, true);
  FillRunCaches(k);
  TS_coordTrans(k);
  return k;
}

Vertex Moved(const KinematicState& k, Vertex v) {
  MovePt(k, v);
  return v;
}

TEST(TipFrame, FollowsTheFaultSense) {
  KinematicState k = FlatFault(60, 1);
  // Flat tip segment, fault to the right: X along +x, Y up (y down on screen).
  EXPECT_NEAR(k.a[1][1], 1.0, 1e-12);
  EXPECT_NEAR(k.a[2][2], -1.0, 1e-12);
  k.ramp[1] = -0.0;
  TS_coordTrans(k);
  EXPECT_NEAR(k.a[1][1], 1.0, 1e-12);
  k.neg = -1;
  k.ramp[1] = 0.5235987755981373;
  TS_coordTrans(k);
  // Rising to the left: X points left and up.
  EXPECT_LT(k.a[1][1], 0.0);
  EXPECT_LT(k.a[1][2], 0.0);
}

TEST(MovePt, LaunchModelDomains) {
  const KinematicState k = LaunchFault();
  const double c30 = std::cos(-0.5235987755981373), s30 = std::sin(-0.5235987755981373);
  struct Case {
    const char* what;
    Vertex p;
    bool moves;
  } cases[] = {
      {"footwall far right on the tip's level", {1078, 515}, false},
      {"ahead of the tip on its level (fwbSlope 0)", {400, 515}, false},
      {"deep footwall below the ramp", {600, 700}, false},
      {"hanging wall behind the ramp", {80, 515}, true},
      {"inside the zone above the tip", {400, 480}, true},
  };
  for (const Case& c : cases) {
    const Vertex after = Moved(k, c.p);
    EXPECT_EQ(!(after == c.p), c.moves) << c.what;
  }
  // The hanging wall rides the ramp by one increment.
  const Vertex hw = Moved(k, {80, 515});
  EXPECT_DOUBLE_EQ(hw.x, 80 + 2.0 * 1.0 * c30);
  EXPECT_DOUBLE_EQ(hw.y, 515 + 2.0 * 1.0 * s30);
}

TEST(MovePt, PointOnTheFaultLineIsHangingWall) {
  const KinematicState k = LaunchFault();
  const Vertex onLine{0.0, k.d[1]};
  const Vertex after = Moved(k, onLine);
  EXPECT_NE(after.x, onLine.x);
}

TEST(MovePt, PointExactlyAtTheTipStays) {
  KinematicState k = FlatFault(60, 1);
  const Vertex tip = k.xyf[2];
  EXPECT_EQ(Moved(k, tip), tip);
  k.NormVelField = false;
  EXPECT_EQ(Moved(k, tip), tip);
  k.AsymmTS = true;
  EXPECT_EQ(Moved(k, tip), tip);
}

TEST(MovePt, NoZoneWhenHangingWallBoundaryIsFlat) {
  KinematicState k = LaunchFault();
  const Vertex inZone{400, 480};
  EXPECT_FALSE(Moved(k, inZone) == inZone);
  k.hwbSlope = 0.0;
  // Without a zone to test, the point ahead of the ramp is footwall.
  EXPECT_EQ(Moved(k, inZone), inZone);
  EXPECT_FALSE(Moved(k, {80, 515}) == (Vertex{80, 515}));
}

TEST(MovePt, BelowAFlatStartDoesNotMove) {
  KinematicState k = FlatFault(60, 1);
  EXPECT_EQ(Moved(k, {50, 101}), (Vertex{50, 101}));
}

TEST(TStrans, PowerLawOnTheFaultLine) {
  for (double s : {1.0, 2.0, 3.0}) {
    KinematicState k = FlatFault(60, s);
    const double tg = std::tan(k.gamma), v = 2.0;
    Vertex p{150, 100};  // on the fault's line ahead of the tip
    TStrans(k, p.x, p.y);
    // Y is not exactly 0 (the quarter-turn literal), hence the tolerance.
    EXPECT_NEAR(p.x - 150, v / 2, 1e-4) << s;
    EXPECT_NEAR(-(p.y - 100), -v * tg / (2 * (s + 1)), 1e-4) << s;
  }
}

TEST(TStrans, LinearBranchMatchesThePowerLaw) {
  const KinematicState lin = FlatFault(60, 1.0);
  const KinematicState pow = FlatFault(60, 1.0 + 1e-12);
  for (Vertex p : {Vertex{130, 95}, Vertex{160, 80}, Vertex{200, 99}}) {
    Vertex a = p, b = p;
    TStrans(lin, a.x, a.y);
    TStrans(pow, b.x, b.y);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
  }
}

TEST(TStrans, BoundaryVelocities) {
  // On the hanging-wall boundary a point moves with the hanging wall, on the
  // footwall boundary it stays, whatever the field. (With a hanging-wall side
  // wider than the footwall side the asymmetric velocity rises as a root
  // from the footwall boundary, so the quarter-turn literal's hair in Y
  // shows there; that boundary is checked only for the narrow side.)
  struct Field {
    const char* what;
    bool power, asymm;
    double centerConc, hwShare;
    bool checkFootwall;
  } fields[] = {
      {"linear", true, false, 1.0, 0.5, true},
      {"power law", true, false, 2.5, 0.5, true},
      {"sinusoidal", false, false, 1.0, 0.5, true},
      {"asymmetric, narrow hanging-wall side", true, true, 1.0, 0.3, true},
      {"asymmetric, wide hanging-wall side", false, true, 1.0, 0.8, false},
  };
  for (const Field& f : fields) {
    KinematicState k = FlatFault(60, f.centerConc);
    k.NormVelField = f.power;
    k.AsymmTS = f.asymm;
    k.HWgamma = 2 * k.gamma * f.hwShare;
    k.FWgamma = 2 * k.gamma - k.HWgamma;
    const double tH = std::tan(f.asymm ? k.HWgamma : k.gamma);
    const double tF = std::tan(f.asymm ? k.FWgamma : k.gamma);
    auto field = [&](Vertex p) {
      if (f.asymm)
        TStransAsymm(k, p.x, p.y);
      else
        TStrans(k, p.x, p.y);
      return p;
    };
    // Tip at (100, 100), X to the right, Y up.
    const Vertex hw = field({150, 100 - 50 * tH});
    EXPECT_NEAR(hw.x, 152, 1e-9) << f.what;
    EXPECT_NEAR(hw.y, 100 - 50 * tH, 1e-9) << f.what;
    if (f.checkFootwall) {
      const Vertex fw = field({150, 100 + 50 * tF});
      EXPECT_NEAR(fw.x, 150, 1e-9) << f.what;
      EXPECT_NEAR(fw.y, 100 + 50 * tF, 1e-9) << f.what;
    }
    // Inside the zone a point moves forward by less than the hanging wall.
    const Vertex mid = field({150, 100});
    EXPECT_GT(mid.x, 150) << f.what;
    EXPECT_LT(mid.x, 152) << f.what;
  }
}

TEST(TStrans, SinusoidalFieldOnTheFaultLine) {
  // Y = 0 ahead of the tip: w = 0, so vX = v/2 and vY = (v/pi) tg (1 - h).
  KinematicState k = FlatFault(60, 1.0);
  k.NormVelField = false;
  const double tg = std::tan(k.gamma), v = 2.0;
  Vertex p{150, 100};
  TStrans(k, p.x, p.y);
  EXPECT_NEAR(p.x - 150, v / 2, 1e-9);
  EXPECT_NEAR(-(p.y - 100), (v / kPi) * tg * (1 - kQuarterTurn), 1e-9);
}

// A flat under a 30 degree ramp (typed), bend at (200, 500), the kink axis at
// the bisector of the bend; a power-law zone of 60 degrees at the tip.
KinematicState FlatUnderRamp(bool parallel) {
  KinematicState k;
  k.nr = 2;
  k.neg = 1;
  k.ramp[1] = 0.0;
  k.ramp[2] = -0.5235987755981373;
  k.xyf[1] = {0, 500};
  k.xyf[2] = {200, 500};
  k.xyf[3] = {200 + 100 * std::cos(k.ramp[2]), 500 + 100 * std::sin(k.ramp[2])};
  for (Int i = 1; i <= 2; ++i) k.rampSlope[i] = std::tan(k.ramp[i]);
  k.slopeKink[1] = std::tan(0.5 * (k.ramp[1] + kPi + k.ramp[2]));
  k.gamma = k.HWgamma = k.FWgamma = 0.5235987755981373;
  k.NormVelField = true;
  k.CenterConc = 1.0;
  k.slipIncr[1] = 2.0;
  k.slipIncr[2] = 1.7;
  k.PS_ratio = 1.5;
  k.parallel = parallel;
  k.Alpha = 20 / kDegPerRad;
  SetTSBoundaries(k);
  CalcIntercepts(k, true);
  FillRunCaches(k);
  TS_coordTrans(k);
  return k;
}

TEST(MovePt, KinkDomainsOverABend) {
  for (bool parallel : {true, false}) {
    const KinematicState k = FlatUnderRamp(parallel);
    const double c2 = std::cos(k.ramp[2]), s2 = std::sin(k.ramp[2]), t2 = std::tan(k.ramp[2]);
    // Domain 2 moves along the ramp: by its own increment with parallel
    // folding, by inclined shear from the reference increment with similar.
    const double u = 2.0 / (1 - t2 * std::tan(k.Alpha));
    const Vertex ramp = parallel ? Vertex{1.7 * c2, 1.7 * s2} : Vertex{u, t2 * u};
    const double yAxis = 470;
    const double xAxis = (yAxis - k.e[1]) / k.slopeKink[1];
    struct Case {
      const char* what;
      Vertex p;
      Vertex shift;
    } cases[] = {
        {"above the flat, behind the axis", {100, 470}, {2, 0}},
        {"just behind the axis", {xAxis - 1e-6, yAxis}, {2, 0}},
        {"exactly on the axis", {xAxis, yAxis}, ramp},
        {"above the ramp, ahead of the axis", {230, 470}, ramp},
        {"footwall of the ramp", {300, 500}, {0, 0}},
        {"footwall of the ramp, above the bend's level", {300, 490}, {0, 0}},
        {"below the flat start", {100, 510}, {0, 0}},
    };
    for (const Case& c : cases) {
      const Vertex after = Moved(k, c.p);
      EXPECT_NEAR(after.x - c.p.x, c.shift.x, 1e-9) << c.what << (parallel ? ", parallel" : ", similar");
      EXPECT_NEAR(after.y - c.p.y, c.shift.y, 1e-9) << c.what << (parallel ? ", parallel" : ", similar");
    }
  }
}

TEST(TStransAsymm, EqualHalvesMatchTheLinearField) {
  KinematicState sym = FlatFault(60, 1.0);
  KinematicState asym = sym;
  asym.AsymmTS = true;
  for (Vertex p : {Vertex{130, 95}, Vertex{160, 80}, Vertex{200, 110}}) {
    Vertex a = p, b = p;
    TStrans(sym, a.x, a.y);
    TStransAsymm(asym, b.x, b.y);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
  }
}

TEST(Transport, SimilarFoldingUsesTheReferenceIncrement) {
  KinematicState k;
  k.nr = 2;
  k.neg = 1;
  k.ramp[2] = -0.5235987755981373;
  k.slipIncr[1] = 2.0;
  k.slipIncr[2] = 5.0;
  k.Alpha = 0.0;
  FillRunCaches(k);
  double x = 0, y = 0;
  HWtransSS(k, x, y, 2);
  const double t = std::tan(k.ramp[2]);
  EXPECT_DOUBLE_EQ(x, 2.0);
  EXPECT_DOUBLE_EQ(y, t * 2.0);
  x = y = 0;
  HWtrans(k, x, y, 2);
  EXPECT_DOUBLE_EQ(x, 5.0 * k.RampCos[2]);
}

TEST(MoveFault, NegativeIncrementRetreats) {
  KinematicState k = LaunchFault();
  const Vertex tip = k.xyf[2];
  k.slipIncr[1] = -2.0;
  MoveFault(k);
  EXPECT_DOUBLE_EQ(k.displ, -2.0);
  EXPECT_DOUBLE_EQ(k.prop, -3.0);
  EXPECT_NEAR(std::hypot(k.xyf[2].x - tip.x, k.xyf[2].y - tip.y), 3.0, 1e-12);
  EXPECT_GT(k.xyf[2].y, tip.y);  // back down the ramp
  EXPECT_EQ(k.x0, k.xyf[2].x);
  EXPECT_EQ(k.c, k.xyf[2].y - k.fwbSlope * k.xyf[2].x);
}

// Candidate models restored on several threads, each on its own copy, give
// bit-identical results to a serial run.
TEST(MovePt, ThreadsGiveBitIdenticalResults) {
  const KinematicState base = LaunchFault();
  std::vector<Vertex> pts;
  for (int i = 0; i < 400; ++i) pts.push_back({80.0 + 2.5 * i, 395.0 + (i % 5) * 30.0 - (i % 7)});
  auto restore = [&](KinematicState k, std::vector<Vertex> p) {
    k.slipIncr[1] = -2.0;
    for (int step = 0; step < 40; ++step) {
      MoveFault(k);
      for (Vertex& v : p) MovePt(k, v);
    }
    return p;
  };
  const std::vector<Vertex> serial = restore(base, pts);
  std::vector<std::vector<Vertex>> results(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { results[t] = restore(base, pts); });
  for (auto& th : threads) th.join();
  for (const auto& r : results)
    EXPECT_EQ(0, std::memcmp(r.data(), serial.data(), serial.size() * sizeof(Vertex)));
}

}  // namespace
}  // namespace brevan

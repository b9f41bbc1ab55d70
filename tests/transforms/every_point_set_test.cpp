// One model holding every point set, put through each whole-model transform:
// the carried sets move alike, everything else stays bit-identical, and the
// transform followed by its inverse gives the model back.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "model/fault.h"
#include "transforms/whole_model.h"

namespace brevan {
namespace {

// How far the literal matrix's off-diagonal entries lie from a true turn's:
// cos(1.570796326794412), about 4.8e-13. A turn and its inverse leave each
// point off by up to twice this times its distance from the centre.
const double kShear = std::cos(1.570796326794412);

// Rounding allowance: n units in the last place of a value of this size.
double Ulps(double n, double magnitude) { return n * DBL_EPSILON * std::max(1.0, magnitude); }

double Len(Vertex a, Vertex b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The ad hoc beds: held (their count), whatever the model file's flag says,
// or cleared (count 0, their records and points left behind).
struct AdHocCase {
  const char* what;
  bool flag;
  Int count;
};
constexpr AdHocCase kAdHocCases[] = {
    {", ad hoc beds", true, 2},
    {", ad hoc beds with the flag clear", false, 2},
    {", ad hoc beds cleared", false, 0},
    {", the flag set and no ad hoc beds", true, 0},
};

Model EveryPointSet(const AdHocCase& adHoc) {
  Model m;
  GlobalModule& g = m.G;
  g.scale = 0.8;
  g.OriginX = 60;
  g.OriginY = 480;
  g.neg = 1;
  g.gamma = 0.45;
  g.nr = 3;
  const Vertex vertices[] = {{40, 560}, {250, 430}, {420, 380}, {610, 300}};
  for (Int i = 1; i <= 4; ++i) g.xyf[static_cast<size_t>(i)] = vertices[i - 1];
  for (Int i = 1; i <= 3; ++i) {
    const Vertex a = g.xyf[static_cast<size_t>(i)], b = g.xyf[static_cast<size_t>(i + 1)];
    g.rampSlope[static_cast<size_t>(i)] = (b.y - a.y) / (b.x - a.x);
    g.ramp[static_cast<size_t>(i)] = std::atan(g.rampSlope[static_cast<size_t>(i)]);
    g.ramplength[static_cast<size_t>(i)] = Len(a, b);
    g.rampDispl[static_cast<size_t>(i)] = 10.0 * static_cast<double>(i);
    g.slipIncr[static_cast<size_t>(i)] = 2.0 + 0.1 * static_cast<double>(i);
  }
  g.slopeKink[1] = std::tan(1.2);
  g.slopeKink[2] = std::tan(1.0);
  g.slopeKink[3] = 0.5;  // no kink axis there
  SetTSBoundaries(g);
  CalcIntercepts(g, true);
  g.x0 = 610;
  g.y0 = 300;
  g.x_old = 500;
  g.y_old = 333;
  g.Slip = 120;
  g.firstSlip = 150;
  g.displ = 33;
  g.prop = 49.5;

  // Forward beds, one longer than the bed arrays start with, the last a
  // growth stratum; a stray point after each bed's last one.
  const Int points[] = {300, 1200, 50, 80};
  g.EnsureBedCapacity(4, 1201);
  g.nbeds = 4;
  g.nbedsStart = 3;
  for (Int i = 1; i <= 4; ++i) {
    const Int n = points[i - 1];
    BedProperties& rec = g.bed[static_cast<size_t>(i)];
    rec.nPts = n;
    rec.elevation = 25.0 * static_cast<double>(i) - 3.0;
    rec.dip = -0.01 * static_cast<double>(i);
    rec.fitIntercept = 100.0 * static_cast<double>(i);
    for (Int j = 1; j <= n + 1; ++j) {
      const double x = 20.0 + 0.5 * static_cast<double>(j);
      g.beds(i, j) = {x, 520.0 - 30.0 * i - 0.05 * x + 4.0 * std::sin(x / 40.0)};
    }
  }
  g.nSurfVert = 80;
  for (Int j = 1; j <= 80; ++j) g.surface[static_cast<size_t>(j)] = g.beds(4, j);

  // Strain markers, particle paths and old faults, with stray entries beyond.
  g.ptperEllps = 15;
  g.n_ellipse = 6;
  for (Int k = 1; k <= 7; ++k)
    for (Int j = 1; j <= 24; ++j)
      g.ellipse(k, j) = {100.0 + 40.0 * k + 7.0 * std::cos(0.4 * j), 450.0 + 7.0 * std::sin(0.4 * j)};
  g.nPP = 3;
  g.nPPsteps[1] = 4;
  g.nPPsteps[2] = 0;
  g.nPPsteps[3] = 7;
  for (Int k = 1; k <= 4; ++k)
    for (Int n = 1; n <= 9; ++n) g.PP(k, n) = {150.0 + 40.0 * k + n, 440.0 - 0.5 * n};
  g.nfaults = 2;
  for (Int k = 1; k <= 3; ++k)
    for (Int n = 1; n <= 500; ++n) g.oldFaults(k, n) = {30.0 * k + n, 600.0 - 0.6 * n};

  // Ad hoc beds.
  g.dbeds = adHoc.flag;
  g.nDbeds = adHoc.count;
  for (Int i = 1; i <= 2; ++i) {
    g.dBed[static_cast<size_t>(i)].nPts = 40 / i;
    g.dBed[static_cast<size_t>(i)].dip = 0.3;
    for (Int j = 1; j <= 41; ++j) g.defBeds(i, j) = {200.0 + 3.0 * j, 300.0 + 10.0 * i + 0.2 * j};
  }
  if (g.dbeds || AdHocBedsHeld(g)) RefitBedDips(g);
  return m;
}

// The carried points, listed set by set.
std::vector<Vertex*> Carried(GlobalModule& g) {
  std::vector<Vertex*> v;
  for (Int i = 1; i <= g.nr + 1; ++i) v.push_back(&g.xyf[static_cast<size_t>(i)]);
  for (Int i = 1; i <= g.nbeds; ++i)
    for (Int j = 1; j <= g.bed[static_cast<size_t>(i)].nPts; ++j) v.push_back(&g.beds(i, j));
  if (AdHocBedsHeld(g))
    for (Int i = 1; i <= g.nDbeds; ++i)
      for (Int j = 1; j <= g.dBed[static_cast<size_t>(i)].nPts; ++j) v.push_back(&g.defBeds(i, j));
  for (Int k = 1; k <= g.n_ellipse; ++k)
    for (Int j = 1; j <= g.ptperEllps; ++j) v.push_back(&g.ellipse(k, j));
  for (Int k = 1; k <= g.nPP; ++k)
    for (Int n = 1; n <= g.nPPsteps[static_cast<size_t>(k)]; ++n) v.push_back(&g.PP(k, n));
  for (Int k = 1; k <= g.nfaults; ++k)
    for (Int n = 1; n <= 500; ++n) v.push_back(&g.oldFaults(k, n));
  return v;
}

// The fields a transform re-derives; copied back from `from` before the
// models are compared whole.
void CopyDerived(GlobalModule& to, const GlobalModule& from) {
  to.ramp = from.ramp;
  to.rampSlope = from.rampSlope;
  to.slopeKink = from.slopeKink;
  to.hwbSlope = from.hwbSlope;
  to.fwbSlope = from.fwbSlope;
  to.b = from.b;
  to.c = from.c;
  to.d = from.d;
  to.e = from.e;
  for (Int i = 1; i <= to.nbeds; ++i) {
    to.bed[static_cast<size_t>(i)].dip = from.bed[static_cast<size_t>(i)].dip;
    to.bed[static_cast<size_t>(i)].fitIntercept = from.bed[static_cast<size_t>(i)].fitIntercept;
    to.bed[static_cast<size_t>(i)].elevation = from.bed[static_cast<size_t>(i)].elevation;
  }
  to.prop = from.prop;
  to.displ = from.displ;
  to.Slip = from.Slip;
  to.slipIncr = from.slipIncr;
  to.radius = from.radius;
  to.scale = from.scale;
  to.OriginX = from.OriginX;
  to.OriginY = from.OriginY;
}

// After the checks on the carried points and the derived fields: what is
// left must be bit-identical to the model as it was.
void ExpectRestIdentical(GlobalModule after, const GlobalModule& before, const std::string& what) {
  std::vector<Vertex*> a = Carried(after);
  GlobalModule copy = before;
  std::vector<Vertex*> b = Carried(copy);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) *a[i] = *b[i];
  CopyDerived(after, before);
  EXPECT_TRUE(after == before) << what << ": something beyond the carried sets changed";
}

struct Transform {
  std::string what;
  std::function<void(GlobalModule&)> forward, inverse;
  std::function<Vertex(Vertex)> map;  // where a carried point goes
  std::function<double(Vertex)> pointTolerance;  // of forward then inverse
  bool turn = false;
};

std::vector<Transform> Transforms() {
  const Vertex centre{400, 300};
  std::vector<Transform> t;
  {
    Transform turn;
    turn.what = "turn 30 about (400, 300)";
    turn.turn = true;
    turn.forward = [=](GlobalModule& g) { RotateModel(g, 30.0, centre.x, centre.y); };
    turn.inverse = [=](GlobalModule& g) { RotateModel(g, -30.0, centre.x, centre.y); };
    const double theta = 30.0 / kDegPerRad;
    turn.map = [=](Vertex v) {
      const double x = v.x - centre.x, y = v.y - centre.y;
      return Vertex{centre.x + std::cos(theta) * x - std::sin(theta) * y,
                    centre.y + std::sin(theta) * x + std::cos(theta) * y};
    };
    turn.pointTolerance = [=](Vertex v) {
      return 2.0 * kShear * 1.05 * Len(v, centre) + Ulps(8, std::abs(v.x) + std::abs(v.y) + 700);
    };
    t.push_back(turn);
  }
  {
    Transform move;
    move.what = "move 12.5 across and -7.25 up at scale 0.8";
    move.forward = [](GlobalModule& g) { MoveModel(g, 12.5, -7.25); };
    move.inverse = [](GlobalModule& g) { MoveModel(g, -12.5, 7.25); };
    move.map = [](Vertex v) { return Vertex{v.x + 12.5 / 0.8, v.y - -7.25 / 0.8}; };
    move.pointTolerance = [](Vertex v) { return Ulps(2, std::abs(v.x) + std::abs(v.y)); };
    t.push_back(move);
  }
  {
    Transform rescale;
    rescale.what = "100 px = 37 units, origin (123, 456), rescaled";
    rescale.forward = [](GlobalModule& g) {
      SetScaleAndOrigin(g, ScaleRequest{100, 37, true, 123, 456, true});
    };
    rescale.inverse = [](GlobalModule& g) {
      SetScaleAndOrigin(g, ScaleRequest{100, 80, true, 60, 480, true});
    };
    const double ratio = 0.8 / 0.37;
    rescale.map = [=](Vertex v) { return Vertex{(v.x - 60) * ratio + 123, (v.y - 480) * ratio + 456}; };
    rescale.pointTolerance = [=](Vertex v) { return Ulps(6, ratio * (std::abs(v.x) + std::abs(v.y) + 540)); };
    t.push_back(rescale);
  }
  {
    Transform relabel;
    relabel.what = "100 px = 37 units, origin (123, 456), not rescaled";
    relabel.forward = [](GlobalModule& g) {
      SetScaleAndOrigin(g, ScaleRequest{100, 37, true, 123, 456, false});
    };
    relabel.inverse = [](GlobalModule& g) {
      SetScaleAndOrigin(g, ScaleRequest{100, 80, true, 60, 480, false});
    };
    relabel.map = [](Vertex v) { return v; };
    relabel.pointTolerance = [](Vertex) { return 0.0; };
    t.push_back(relabel);
  }
  return t;
}

TEST(EveryPointSet, CarriedSetsMoveAlikeAndTheRestStaysPut) {
  for (const AdHocCase& adHoc : kAdHocCases) {
    for (const Transform& t : Transforms()) {
      const std::string what = t.what + adHoc.what;
      const GlobalModule before = EveryPointSet(adHoc).G;
      GlobalModule g = before;
      t.forward(g);
      GlobalModule copy = before;
      const std::vector<Vertex*> was = Carried(copy);
      const std::vector<Vertex*> now = Carried(g);
      ASSERT_EQ(was.size(), now.size());
      // The turn is checked against a true turn: the literal matrix is off
      // by kShear times the distance, the angle's conversion by less.
      for (size_t i = 0; i < was.size(); ++i) {
        const Vertex expected = t.map(*was[i]);
        const double tol = t.turn ? 1.05 * kShear * Len(*was[i], {400, 300}) + 1e-12 : 0.0;
        ASSERT_NEAR(now[i]->x, expected.x, tol) << what << " point " << i;
        ASSERT_NEAR(now[i]->y, expected.y, tol) << what << " point " << i;
      }
      // Bed dips follow the points only with ad hoc beds held or the flag
      // set, and only through the transforms that refit.
      const bool refits = (before.dbeds || AdHocBedsHeld(before)) && t.what.find("move") == std::string::npos &&
                          t.what.find("not rescaled") == std::string::npos;
      for (Int i = 1; i <= g.nbeds; ++i) {
        if (refits) continue;
        EXPECT_EQ(g.bed[static_cast<size_t>(i)].dip, before.bed[static_cast<size_t>(i)].dip) << what;
      }
      ExpectRestIdentical(g, before, what);
    }
  }
}

// Tolerances of the re-derived fields after a transform and its inverse,
// propagated from the points' tolerance: a segment's slope from its two
// vertices, a line's intercept from its point and slope.
TEST(EveryPointSet, TransformThenInverseGivesTheModelBack) {
  for (const AdHocCase& adHoc : kAdHocCases) {
    for (const Transform& t : Transforms()) {
      const std::string what = t.what + adHoc.what;
      const GlobalModule before = EveryPointSet(adHoc).G;
      GlobalModule g = before;
      t.forward(g);
      t.inverse(g);

      GlobalModule copy = before;
      const std::vector<Vertex*> was = Carried(copy);
      const std::vector<Vertex*> now = Carried(g);
      ASSERT_EQ(was.size(), now.size());
      double worst = 0.0;
      for (size_t i = 0; i < was.size(); ++i) {
        const double tol = t.pointTolerance(*was[i]);
        ASSERT_NEAR(now[i]->x, was[i]->x, tol) << what << " point " << i;
        ASSERT_NEAR(now[i]->y, was[i]->y, tol) << what << " point " << i;
        worst = std::max({worst, std::abs(now[i]->x - was[i]->x), std::abs(now[i]->y - was[i]->y)});
      }
      char text[32];
      std::snprintf(text, sizeof text, "%.3g", worst);
      RecordProperty(what + ": largest point error", text);

      const double turnSlack = t.turn ? 2.0 * kShear * 1.05 : 0.0;
      auto pointTol = [&](Vertex v) { return t.pointTolerance(v) + Ulps(4, std::abs(v.x) + std::abs(v.y)); };
      for (Int i = 1; i <= before.nr; ++i) {
        const size_t s = static_cast<size_t>(i);
        const double slope = before.rampSlope[s];
        const Vertex a = before.xyf[s], b = before.xyf[s + 1];
        const double slopeTol = turnSlack * (1 + std::abs(slope)) * (1 + std::abs(slope)) +
                                2 * pointTol(b) * (1 + std::abs(slope)) / std::abs(b.x - a.x);
        EXPECT_NEAR(g.rampSlope[s], slope, slopeTol) << what << " segment " << i;
        EXPECT_NEAR(g.ramp[s], before.ramp[s], slopeTol / (1 + slope * slope)) << what << " segment " << i;
        EXPECT_NEAR(g.d[s], before.d[s], pointTol(a) * (1 + std::abs(slope)) + std::abs(a.x) * slopeTol)
            << what << " segment " << i;
        if (i < before.nr) {
          const double k = before.slopeKink[s];
          const double kinkTol = Ulps(8, 1 + k * k);
          EXPECT_NEAR(g.slopeKink[s], k, kinkTol) << what << " kink " << i;
          EXPECT_NEAR(g.e[s], before.e[s], pointTol(b) * (1 + std::abs(k)) + std::abs(b.x) * kinkTol)
              << what << " kink " << i;
        }
      }
      EXPECT_EQ(g.slopeKink[3], before.slopeKink[3]) << what;
      const Vertex tip = before.xyf[4];
      const double rampTol = (turnSlack * (1 + std::abs(before.rampSlope[3])) * (1 + std::abs(before.rampSlope[3])) +
                              2 * pointTol(tip) * (1 + std::abs(before.rampSlope[3])) / 190.0) /
                             (1 + before.rampSlope[3] * before.rampSlope[3]);
      for (auto [now, was, intercept, wasIntercept] :
           {std::tuple{g.hwbSlope, before.hwbSlope, g.b, before.b},
            std::tuple{g.fwbSlope, before.fwbSlope, g.c, before.c}}) {
        const double slopeTol = (1 + was * was) * rampTol + Ulps(4, 1 + was * was);
        EXPECT_NEAR(now, was, slopeTol) << what;
        EXPECT_NEAR(intercept, wasIntercept, pointTol(tip) * (1 + std::abs(was)) + std::abs(tip.x) * slopeTol) << what;
      }
      for (Int i = 1; i <= before.nbeds; ++i) {
        const BedProperties& b0 = before.bed[static_cast<size_t>(i)];
        const BedProperties& b1 = g.bed[static_cast<size_t>(i)];
        EXPECT_NEAR(b1.elevation, b0.elevation, Ulps(8, std::abs(b0.elevation) + 500)) << what << " bed " << i;
        const double s = std::tan(b0.dip);
        const double fitTol = turnSlack * (1 + std::abs(s)) * (1 + std::abs(s)) + Ulps(64, 1);
        EXPECT_NEAR(b1.dip, b0.dip, fitTol) << what << " bed " << i;
        EXPECT_NEAR(b1.fitIntercept, b0.fitIntercept, 620 * fitTol + pointTol({620, 520}) * (1 + std::abs(s)))
            << what << " bed " << i;
      }
      EXPECT_EQ(g.scale, before.scale) << what;
      EXPECT_EQ(g.OriginX, before.OriginX) << what;
      EXPECT_EQ(g.OriginY, before.OriginY) << what;
      EXPECT_NEAR(g.prop, before.prop, Ulps(4, before.prop)) << what;
      EXPECT_NEAR(g.displ, before.displ, Ulps(4, before.displ)) << what;
      EXPECT_NEAR(g.Slip, before.Slip, Ulps(4, before.Slip)) << what;
      EXPECT_NEAR(g.radius, before.radius, Ulps(4, before.radius)) << what;
      EXPECT_NEAR(g.slipIncr[2], before.slipIncr[2], Ulps(4, before.slipIncr[2])) << what;
      ExpectRestIdentical(g, before, what);
    }
  }
}

}  // namespace
}  // namespace brevan

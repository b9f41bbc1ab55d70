// Small models for the plot tests.
#pragma once

#include <cmath>

#include "model/defaults.h"
#include "model/fault.h"
#include "model/state.h"

namespace brevan::test {

// The launch model: five flat beds of 500 points 2 pixels apart from x = 80
// at elevations 0..120 with their strain markers, a 30 degree ramp with its
// tip at (330, 515), trishear angle 60 degrees, the launch styles.
inline Model LaunchLikeModel() {
  Model m;
  SetDefaultValues(m, 565);
  return m;
}

// Adds a flat second segment at the launch tip, so the fault has one bend
// (kink axis 1 through (330, 515), leaning at 75 degrees).
inline void AddBend(Model& m) {
  GlobalModule& g = m.G;
  g.nr = 2;
  g.ramp[2] = 0.0;
  g.rampSlope[2] = 0.0;
  g.xyf[3] = {530.0, 515.0};
  g.slopeKink[1] = std::tan(-75.0 / kDegPerRad);
  SetTSBoundaries(g);
  CalcIntercepts(g, true);
}

// A circular strain marker k of `pts` points around (cx, cy), optionally
// stretched by sx along x and sy along y.
inline void SetMarker(GlobalModule& g, Int k, double cx, double cy, double sx = 1.0,
                      double sy = 1.0, Int pts = 15) {
  g.ptperEllps = pts;
  for (Int j = 1; j <= pts; ++j) {
    double t = 2.0 * kPi * static_cast<double>(j - 1) / static_cast<double>(pts);
    g.ellipse(k, j) = {cx + g.radius * sx * std::cos(t), cy + g.radius * sy * std::sin(t)};
  }
}

}  // namespace brevan::test

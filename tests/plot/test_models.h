// Small models for the plot tests.
#pragma once

#include <cmath>

#include "model/fault.h"
#include "model/state.h"

namespace brevan::test {

// The launch model without its strain markers: five flat beds of 500 points
// 2 pixels apart from x = 80 at elevations 0..120, a 30 degree ramp with its
// tip at (330, 515), trishear angle 60 degrees, the launch styles.
inline Model LaunchLikeModel() {
  Model m;
  GlobalModule& g = m.G;
  g.OriginX = 30;
  g.OriginY = 515;
  g.scale = 1.0;
  g.BedLength = 1000.0;
  g.BedPtSpacing = 2.0;
  g.LeftEdge = 50;
  g.nbeds = g.nbedsStart = 5;
  for (Int i = 1; i <= 5; ++i) {
    BedProperties& b = g.bed[static_cast<size_t>(i)];
    b.nPts = 500;
    b.elevation = 30.0 * static_cast<double>(i - 1);
    b.color = 0x000000;
    b.weight = 1.0f;
    b.shown = true;
    for (Int j = 1; j <= 500; ++j)
      g.beds(i, j) = {80.0 + 2.0 * static_cast<double>(j - 1), 515.0 - b.elevation};
  }
  m.D = {0x000000, 1.0f, 0xFF8000, 1.0f, 0x804000, 1.0f, 0x808080, 2.0f};
  g.Fault = {2.0f, 0x000000, 0xB3B3B3, 1.0f, 0x00B300, 1.0f};
  g.strn = {0xFF0000, 0x0000FF, 1.0f, 1.0f, 0x0080FF, 1.0f, 0xDD428C, 1.0f, false, 0xFCDE21};
  g.radius = 7.0;
  g.nr = 1;
  g.neg = 1;
  g.ramp[1] = -0.5235987755981373;
  g.gamma = g.HWgamma = g.FWgamma = 0.5235987755981373;
  g.PS_ratio = 1.5;
  g.slipIncr[1] = 2.0;
  g.Slip = g.firstSlip = 100.0;
  g.xyf[2] = {330.0, 515.0};
  SetFirstPt(g);
  g.ramplength[1] = kUnboundedTyped;
  SetTSBoundaries(g);
  g.rampSlope[1] = std::tan(g.ramp[1]);
  CalcIntercepts(g, true);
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

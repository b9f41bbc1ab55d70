/*
 * Works out the point count of a new bed and the sense of the fault, places and completes a typed
 * straight fault, and keeps the active fault as an old one, all on GlobalModule alone.
 * PlaceTypedFault writes vertex 2, the tip and, with RampUp, a second segment of no length.
 * FinishTypedFault then derives the first point, trishear boundaries, ramp slopes and intercepts
 * from those vertices. StoreOldFault reads the vertices xyf(1)..xyf(nr+1) that these leave.
 */
#include "dialogs/fault_setup.h"

#include <cmath>

#include "model/construction.h"
#include "model/fault.h"
#include "model/whole.h"

namespace brevan {

Int NewBedPointCount(const GlobalModule& g) {
  double spacing = std::abs(g.BedPtSpacing);
  // Written as a negated comparison so that a NaN spacing also returns 0.
  if (!(spacing > 0.0)) return 0;
  double count = g.BedLength / spacing;
  // Bed length 1000 and spacing 3 give 333.3, truncated to 333; length 2 and spacing 5 give 0.4,
  // which is below one point and returns 0.
  if (!std::isfinite(count) || count < 1.0 || count > static_cast<double>(kMaxNewBedPoints))
    return 0;
  return Truncated(count);
}

bool FaultIsNormal(const GlobalModule& g) {
  // A zero ratio carries no sense, so the slip's sign decides: ratio 0 and slip -3 give normal.
  if (g.PS_ratio != 0.0) return g.PS_ratio < 0.0;
  return g.Slip < 0.0;
}

double WithSense(double value, bool normal) {
  const double magnitude = std::abs(value);
  // Zero never gets a sign: WithSense(-0.0, true) gives 0, while WithSense(-2, false) gives 2 and
  // WithSense(2, true) gives -2.
  return normal && magnitude != 0.0 ? -magnitude : magnitude;
}

void PlaceTypedFault(GlobalModule& g, double tipX, double tipY) {
  g.xyf[2].x = tipX;
  g.xyf[2].y = tipY;
  g.ramplength[1] = kUnboundedTyped;
  g.rampDispl[1] = 0.0;
  g.x_old = g.xyf[2].x;
  g.y_old = g.xyf[2].y;
  if (g.RampUp) {
    g.slipIncr[2] = g.slipIncr[1];
    // With RampUp, vertex 3 starts on vertex 2, so the second segment has no length, and the first
    // kink axis passes through that point; e[1] is that axis's intercept, y minus slope times x.
    g.xyf[3] = g.xyf[2];
    const double neg = static_cast<double>(g.neg);
    if (g.parallel)
      g.slopeKink[1] = neg * std::tan((g.ramp[2] * neg + kPi) * 0.5);
    else
      g.slopeKink[1] = neg * std::tan(kQuarterTurn - g.Alpha);
    g.e[1] = g.xyf[2].y - g.slopeKink[1] * g.xyf[2].x;
    g.ramplength[2] = 0.0;
    g.rampDispl[2] = 0.0;
  }
}

void FinishTypedFault(GlobalModule& g) {
  SetFirstPt(g);
  SetTSBoundaries(g);
  for (Int i = 1; i <= g.nr; ++i) g.rampSlope[i] = RampSlopeOf(g.ramp[i]);
  CalcIntercepts(g, true);
}

double FaultTraceLength(const GlobalModule& g) {
  double total = 0.0;
  for (Int i = 1; i <= g.nr; ++i)
    total += std::hypot(g.xyf[i + 1].x - g.xyf[i].x, g.xyf[i + 1].y - g.xyf[i].y);
  return total;
}

void StoreOldFault(GlobalModule& g) {
  const Int f = g.nfaults;
  assert(f >= 1 && f <= kMaxOldFaults);
  double length = FaultTraceLength(g);
  bool stored = false;
  // Only a fault with at least one segment and a finite positive length is resampled; any
  // non-finite resampled point falls back to the repeated first vertex.
  if (g.nr >= 1 && length > 0.0 && std::isfinite(length)) {
    Loadfaults(g);
    stored = true;
    for (Int j = 1; j <= kOldFaultPoints; ++j) {
      const Vertex& p = g.oldFaults(f, j);
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        stored = false;
        break;
      }
    }
  }
  if (!stored) {
    // Nothing to resample: the trace is the fault's one point.
    for (Int j = 1; j <= kOldFaultPoints; ++j) g.oldFaults(f, j) = g.xyf[1];
  }
}

}  // namespace brevan

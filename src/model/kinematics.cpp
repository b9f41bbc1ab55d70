/*
 * Advances the model by one slip increment: MoveFault moves the fault tip and the run totals, and
 * MovePt moves one point by choosing the rule for the region it lies in (the trishear zone ahead
 * of the tip, the footwall, or a hanging-wall domain between kink lines). MovePt reads the sine
 * and cosine caches and the tip frame `a`, so FillRunCaches and TS_coordTrans must run first, and
 * again after the ramps or the tip segment change. CachedTan checks each cached tangent against
 * the angle it was made from.
 */
#include "model/kinematics.h"

#include <cmath>

#include "model/fault.h"

namespace brevan {

// The TanRampOf, TanGammaOf and similar fields record the angle each tangent came from, so
// CachedTan can tell a stale entry. RampSin and RampCos carry no such check and are used as they
// stand.
void FillRunCaches(KinematicState& k) {
  for (Int i = 1; i <= k.nr; ++i) {
    k.RampSin[i] = std::sin(k.ramp[i]);
    k.RampCos[i] = std::cos(k.ramp[i]);
  }
  k.TanAlpha = std::tan(k.Alpha);
  for (Int i = 1; i <= k.nr; ++i) {
    k.TanRamp[i] = std::tan(k.ramp[i]);
    k.TanRampOf[i] = k.ramp[i];
  }
  k.TanGamma = std::tan(k.gamma);
  k.TanGammaOf = k.gamma;
  k.TanHWgamma = std::tan(k.HWgamma);
  k.TanHWgammaOf = k.HWgamma;
  k.TanFWgamma = std::tan(k.FWgamma);
  k.TanFWgammaOf = k.FWgamma;
}

namespace {

// tan(angle), from the cache when it was computed from this very angle.
inline double CachedTan(double angle, double cached, double cachedOf) {
  // A changed angle fails the exact comparison and falls back to std::tan, so a stale cache costs
  // time but does not give a wrong tangent.
  return angle == cachedOf ? cached : std::tan(angle);
}

}  // namespace

void TS_coordTrans(KinematicState& k) {
  const double theta = k.ramp[k.nr];
  if (k.neg < 0) {
    // The fault rises to the left: the frame is the mirror image.
    k.a[1][1] = std::cos(kPi - theta);
    k.a[1][2] = std::cos(theta + kQuarterTurn);
  } else {
    k.a[1][1] = std::cos(-theta);
    k.a[1][2] = std::cos(kQuarterTurn - theta);
  }
  k.a[2][1] = std::cos(kQuarterTurn - theta);
  k.a[2][2] = std::cos(theta + kPi);
}

void MoveFault(KinematicState& k) {
  const Int nr = k.nr;
  // In parallel mode every segment slips by slipIncr[1]; otherwise the tip grows with the tip
  // segment's own increment. For example, PS_ratio 2 and s 0.5 move the tip 1 unit along ramp(nr),
  // on the side that neg gives.
  const double s = k.parallel ? k.slipIncr[1] : k.slipIncr[nr];
  const double p = k.PS_ratio * s;
  const double neg = static_cast<double>(k.neg);
  Vertex& tip = k.xyf[nr + 1];
  tip.x += k.RampCos[nr] * neg * p;
  tip.y += k.RampSin[nr] * neg * p;
  k.x0 = tip.x;
  k.y0 = tip.y;
  k.prop += p;
  k.ramplength[nr] += p;
  // displ always gains slipIncr[1], whatever the mode, so the completion tests compare it with
  // Slip in those units.
  k.displ += k.slipIncr[1];
  // This runs last because the intercepts read the tip position that was just moved.
  CalcIntercepts(k, false);
}

namespace {

// Point relative to the tip, in the tip frame.
struct TipFrame {
  double X, Y;
};

inline TipFrame ToTipFrame(const KinematicState& k, double x, double y) {
  const Vertex& tip = k.xyf[k.nr + 1];
  const double xp = x - tip.x;
  const double yp = y - tip.y;
  return {k.a[1][1] * xp + k.a[1][2] * yp, k.a[2][1] * xp + k.a[2][2] * yp};
}

inline void FromTipFrame(const KinematicState& k, double X, double Y, double& x, double& y) {
  const Vertex& tip = k.xyf[k.nr + 1];
  // Applies the transpose of `a`, which maps tip-frame offsets back to model axes before the tip
  // position is added back.
  const double xp = k.a[1][1] * X + k.a[2][1] * Y;
  const double yp = k.a[1][2] * X + k.a[2][2] * Y;
  x = xp + tip.x;
  y = yp + tip.y;
}

}  // namespace

void TStrans(const KinematicState& k, double& x, double& y) {
  TipFrame f = ToTipFrame(k, x, y);
  // Every field divides by X: a point exactly at the tip stays where it is.
  if (f.X == 0.0) return;
  const double tg = CachedTan(k.gamma, k.TanGamma, k.TanGammaOf);
  const double v = k.slipIncr[k.nr];
  const double sg = f.Y > 0.0 ? 1.0 : (f.Y < 0.0 ? -1.0 : 0.0);
  double vX, vY;
  if (!k.NormVelField) {
    // At the zone edges Y = ±tg·X, w is ±π/2, so vX is v on the Y > 0 edge and 0 on the Y < 0
    // edge. The field therefore joins the moving hanging wall to the fixed footwall.
    const double w = kPi * f.Y / (2.0 * tg * f.X);
    vX = v * 0.5 * (std::sin(w) + 1.0);
    vY = (v / kPi) * tg * (std::cos(w) + w * std::sin(w) - kQuarterTurn);
  } else {
    // r is 1 on both edges, so vX again runs from 0 to v. CenterConc s bends the profile as
    // r^(1/s); s = 1 is the linear case and skips pow.
    const double r = std::fabs(f.Y) / (tg * f.X);
    const double s = k.CenterConc;
    if (s != 1.0) {
      vX = v * 0.5 * (std::pow(r, 1.0 / s) * sg + 1.0);
      vY = v * 0.5 * (tg / (s + 1.0)) * (std::pow(r, 1.0 / s + 1.0) - 1.0);
    } else {
      vX = v * 0.5 * (sg * r + 1.0);
      vY = v * 0.5 * (0.5 * tg) * (r * r - 1.0);
    }
  }
  FromTipFrame(k, f.X + vX, f.Y + vY, x, y);
}

void TStransAsymm(const KinematicState& k, double& x, double& y) {
  TipFrame f = ToTipFrame(k, x, y);
  if (f.X == 0.0) return;
  const double v = k.slipIncr[k.nr];
  const double tH = CachedTan(k.HWgamma, k.TanHWgamma, k.TanHWgammaOf);
  const double tF = CachedTan(k.FWgamma, k.TanFWgamma, k.TanFWgammaOf);
  const double kk = tH / tF;
  // At Y = tH·X the base is 1 and P is 1, so vX = v. At Y = −tF·X the base is 0, so the point does
  // not move.
  const double P = std::pow((f.Y + tF * f.X) / ((tH + tF) * f.X), 1.0 / kk);
  const double vX = v * P;
  const double vY = v * ((f.Y - kk * tF * f.X) / ((kk + 1.0) * f.X)) * P;
  FromTipFrame(k, f.X + vX, f.Y + vY, x, y);
}

void HWtrans(const KinematicState& k, double& x, double& y, Int i) {
  const double neg = static_cast<double>(k.neg);
  x += k.slipIncr[i] * neg * k.RampCos[i];
  y += k.slipIncr[i] * neg * k.RampSin[i];
}

void HWtransSS(const KinematicState& k, double& x, double& y, Int i) {
  const double neg = static_cast<double>(k.neg);
  const double t = CachedTan(k.ramp[i], k.TanRamp[i], k.TanRampOf[i]);
  // u is the horizontal move and y follows the segment slope t. With Alpha 0 the divisor is 1, so
  // u = slipIncr[1]·neg.
  const double u = k.slipIncr[1] * neg / (1.0 - t * neg * k.TanAlpha);
  x += u;
  y += t * u;
}

void MovePt(const KinematicState& k, double& x, double& y) {
  const Int nr = k.nr;
  const double neg = static_cast<double>(k.neg);

  // 1. The trishear zone ahead of the tip.
  if (k.hwbSlope != 0.0) {
    const double xh = (y - k.b) / k.hwbSlope;
    // The point must lie on the neg side of the hanging-wall boundary line, and also inside the
    // footwall boundary line, to count as inside the zone.
    bool inZone = (x - xh) * neg >= 0.0;
    if (inZone) {
      if (k.fwbSlope != 0.0) {
        const double xf = (y - k.c) / k.fwbSlope;
        inZone = (x - xf) * k.fwbSlope >= 0.0;
      } else {
        // With a flat footwall boundary, the level of the tip bounds the zone instead.
        inZone = y < k.xyf[nr + 1].y;
      }
    }
    if (inZone) {
      if (k.AsymmTS)
        TStransAsymm(k, x, y);
      else
        TStrans(k, x, y);
      return;
    }
  }

  // 2. Below the level of a flat start.
  if (k.rampSlope[1] == 0.0 && y > k.xyf[1].y) return;

  // 3. Footwall of the segment whose height range holds the point.
  for (Int i = nr; i >= 1; --i) {
    // Segment i owns the heights between xyf[i+1].y and xyf[i].y; the first segment has no bound
    // on one side and the tip segment none on the other.
    if ((i == 1 || y <= k.xyf[i].y) && (i == nr || y > k.xyf[i + 1].y)) {
      const double xF = (y - k.d[i]) / k.rampSlope[i];
      if ((x - xF) * neg > 0.0) return;
    }
  }

  // 4. Hanging wall of a single segment.
  if (nr == 1) {
    HWtrans(k, x, y, 1);
    return;
  }

  // 5. Kink domains, from the tip backwards.
  for (Int j = nr; j >= 2; --j) {
    const Int kk = j - 1;
    const double xK = (y - k.e[kk]) / k.slopeKink[kk];
    if ((x - xK) * neg >= 0.0) {
      if (k.parallel)
        HWtrans(k, x, y, j);
      else
        HWtransSS(k, x, y, j);
      return;
    }
  }
  HWtrans(k, x, y, 1);
}

}  // namespace brevan

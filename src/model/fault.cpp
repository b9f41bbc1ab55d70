/*
 * Derives the line data of the active fault from its vertices xyf and ramp angles: segment slopes,
 * intercepts of segment and kink lines, and the two trishear boundary slopes through the tip
 * xyf(nr+1). The functions share KinematicState fields and depend on order: slopes must be set
 * (SetTSBoundaries, RampSlopeOf) before CalcIntercepts reads them, as InitModel shows. SolveKink
 * searches whole-degree angles for the kink axis over the latest bend. SetFirstPt and InitMBfault
 * place or restore vertices.
 */
#include "model/fault.h"

#include <cmath>

#include "model/measures.h"

namespace brevan {

void CalcIntercepts(KinematicState& k, bool all) {
  // Lines are kept as y = slope * x + intercept. b and c are the hanging-wall and footwall
  // boundary intercepts through the tip.
  const Vertex& tip = k.xyf[k.nr + 1];
  k.b = tip.y - k.hwbSlope * tip.x;
  k.c = tip.y - k.fwbSlope * tip.x;
  // all = false only refreshes the two boundary lines, which is enough when only the tip has
  // moved.
  if (!all) return;
  for (Int i = 1; i <= k.nr; ++i) {
    k.d[i] = k.xyf[i].y - k.rampSlope[i] * k.xyf[i].x;
    // e(i) is the kink line at the bend vertex i+1, so it exists only for i < nr.
    if (k.nr > 1 && i < k.nr) k.e[i] = k.xyf[i + 1].y - k.slopeKink[i] * k.xyf[i + 1].x;
  }
}

void SetTSBoundaries(KinematicState& k) {
  // neg mirrors the angles. Example: ramp -30 degrees, gamma 30, neg 1 gives fwbSlope tan(0) = 0
  // and hwbSlope tan(-60 degrees).
  const double neg = static_cast<double>(k.neg);
  const double r = k.ramp[k.nr];
  if (k.AsymmTS) {
    k.fwbSlope = std::tan(r + neg * k.FWgamma);
    k.hwbSlope = std::tan(r - neg * k.HWgamma);
  } else {
    k.fwbSlope = std::tan(r + neg * k.gamma);
    k.hwbSlope = std::tan(r - neg * k.gamma);
  }
}

// The vertical literal is matched exactly, so its slope never comes from the tangent near a
// quarter turn.
double RampSlopeOf(double ramp) { return ramp == kVerticalRamp ? kVerticalSlope : std::tan(ramp); }

void InitModel(KinematicState& k) {
  const double neg = static_cast<double>(k.neg);
  // The tip is reset onto xyf(1) and displacement and propagation restart at zero.
  k.xyf[k.nr + 1] = k.xyf[1];
  k.displ = 0.0;
  k.prop = 0.0;
  // A flat ramp would put the tangent at a quarter turn, so the vertical slope is used instead.
  if (k.ramp[k.nr] != 0.0)
    k.tieSlope = neg * std::tan(neg * k.ramp[k.nr] + kQuarterTurn);
  else
    k.tieSlope = kVerticalSlope;
  SetTSBoundaries(k);
  for (Int i = 1; i <= k.nr; ++i) k.rampSlope[i] = RampSlopeOf(k.ramp[i]);
  CalcIntercepts(k, true);
}

void AdjustSlipIncr(KinematicState& k) {
  if (!k.parallel) return;
  const double neg = static_cast<double>(k.neg);
  for (Int i = 2; i <= k.nr; ++i) {
    // Once slip on segment i-1 since it started exceeds its length, segment i takes the same
    // increment. The kink line bisects the bend: its slope is the tangent of half of ramp(i-1) +
    // pi + ramp(i), mirrored by neg.
    if (k.displ - k.rampDispl[i - 1] >= k.ramplength[i - 1]) {
      k.slipIncr[i] = k.slipIncr[i - 1];
      k.slopeKink[i - 1] = neg * std::tan(0.5 * (neg * k.ramp[i - 1] + kPi + neg * k.ramp[i]));
      k.e[i - 1] = k.xyf[i].y - k.slopeKink[i - 1] * k.xyf[i].x;
    }
  }
}

void SetFirstPt(GlobalModule& g) {
  double xmin, ymin, xmax, ymax;
  bedMaxMin(g, xmin, ymin, xmax, ymax);
  const Vertex V = g.xyf[2];
  Vertex& first = g.xyf[1];
  // An inclined ramp that does not ramp up puts xyf(1) 200 beyond the beds' largest y, on the
  // ramp's line back from xyf(2). A vertical ramp keeps the tip's x.
  if (!g.RampUp && g.ramp[1] != 0.0) {
    first.y = ymax + 200.0;
    if (g.ramp[1] == kQuarterTurn)
      first.x = V.x;
    else
      first.x = V.x + (first.y - V.y) / std::tan(g.ramp[1]);
  } else {
    first.y = V.y;
    if (g.neg >= 1) first.x = static_cast<double>(g.ScrOriginX);
    // For neg <= 0 the previous x of xyf(1) picks the case: left of the beds' xmax it moves to
    // xmax + 100, otherwise to 100 right of the tip.
    if (g.neg <= 0) first.x = first.x < xmax ? xmax + 100.0 : V.x + 100.0;
  }
}

void InitMBfault(GlobalModule& g, const DrawnFaultCopy& copy, Int /*n*/) {
  // The clamp keeps the copy loop, which runs to nr + 1, inside the segment arrays.
  g.nr = std::clamp<Int>(copy.nrOld, 0, kMaxSegments);
  for (Int i = 1; i <= g.nr + 1; ++i) {
    g.xyf[i] = copy.tempFvert[i];
    g.slipIncr[i] = copy.initSlipIncr[i];
    g.slopeKink[i] = copy.initSlopeKink[i];
    g.ramp[i] = copy.initRamp[i];
    g.ramplength[i] = copy.initRampLength[i];
    g.rampSlope[i] = copy.initRampSlope[i];
  }
  CalcIntercepts(g, true);
  g.nrTip = g.nr + 1;
}

void SolveKink(const GlobalModule& g, bool drawingMBfault, double& angle, double& ratio,
               Messages* messages) {
  const Int nr = g.nr;
  const double neg = static_cast<double>(g.neg);
  const double dip = g.bed[static_cast<size_t>(g.nbeds)].dip;
  // This reads ramp(nr-1), so at least two segments are needed. A positive bend, after mirroring,
  // is anticlinal.
  const double theta = (g.ramp[nr] - g.ramp[nr - 1]) * neg;
  const double phi = std::fabs(theta);
  const bool anticlinal = theta > 0.0;
  double beta = g.ramp[nr - 1] * neg - dip;
  if (anticlinal) beta = -beta;

  angle = -1.0;
  ratio = 1.0;
  double bestError = 500.0;
  double bestAngle = -1.0;
  // Candidate angles run from 89 down to 1 degree. Of the accepted candidates, the angle is taken
  // only once the error stops falling, so the first local minimum wins.
  for (Int n = 89; n >= 1; --n) {
    const double gam = static_cast<double>(n) / kDegPerRad;
    const double q = std::sin(2.0 * gam - beta) - std::sin(beta);
    const double t =
        std::atan(-std::sin(gam - beta) * q / (std::cos(gam - beta) * q - std::sin(gam)));
    const double err = std::fabs(t - phi);
    const bool accepted = err < 0.05235987755981373 && (!anticlinal || gam > -g.ramp[2]);
    if (!accepted) continue;
    if (err < bestError) {
      bestError = err;
      bestAngle = gam;
    } else {
      angle = bestAngle;
      break;
    }
  }

  // With no accepted angle for an anticlinal bend outside mouse drawing, a fixed angle is used and
  // the warning is sent.
  if (anticlinal) {
    if (angle == -1.0 && !drawingMBfault) {
      angle = -1.553343034274474;
      Tell(messages, kSolveKinkWarning);
    } else {
      ratio = std::sin(angle - beta) / std::sin(angle + phi - beta);
      angle = -angle;
    }
  } else {
    ratio = std::sin(angle - beta) / std::sin(angle + phi - beta);
  }
  // The search works relative to the top bed's dip; adding it back gives the absolute inclination.
  angle = dip + angle;
}

}  // namespace brevan

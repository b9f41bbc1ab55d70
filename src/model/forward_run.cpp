/*
 * Drives a forward trishear run in steps. Start checks whether the target slip is already reached,
 * prepares cached terms and arms the run. Each Step moves the fault, then every tracked point set
 * by one increment. Advance loops steps until a display is due, a time budget runs out or the run
 * ends. RunComplete and ExtendTarget share one test of Slip against displ. Advance does nothing
 * until Start has armed the run.
 */
#include "model/forward_run.h"

#include "model/fault.h"
#include "model/kinematics.h"

namespace brevan {

// The four cases reduce to this: with a positive increment the run is done once displ >= Slip,
// with a negative one once displ <= Slip, whatever the sign of Slip.
bool RunComplete(const GlobalModule& g) {
  const double s = g.slipIncr[1];
  if (s > 0.0 && g.Slip >= 0.0 && g.Slip <= g.displ) return true;
  if (s < 0.0 && g.Slip < 0.0 && g.displ <= g.Slip) return true;
  if (s > 0.0 && g.Slip < 0.0 && g.Slip <= g.displ) return true;
  if (s < 0.0 && g.Slip >= 0.0 && g.displ <= g.Slip) return true;
  return false;
}

void ExtendTarget(GlobalModule& g) {
  const double s = g.slipIncr[1];
  // When the run is complete, the target grows by the first target, e.g. Slip 100 becomes 200.
  if (s > 0.0 && g.Slip >= 0.0 && g.Slip <= g.displ) g.Slip += g.firstSlip;
  if (s < 0.0 && g.Slip < 0.0 && g.displ <= g.Slip) g.Slip += g.firstSlip;
  if (s > 0.0 && g.Slip < 0.0 && g.Slip <= g.displ) g.Slip += g.firstSlip;
  if (s < 0.0 && g.Slip >= 0.0 && g.displ <= g.Slip) g.Slip += g.firstSlip;
}

void ForwardRun::Start(GlobalModule& g) {
  StopNow = false;
  // An already complete run is flagged here, so Advance ends without stepping.
  if (RunComplete(g)) StopNow = true;
  FillRunCaches(g);
  // Similar folding: the tip segment's increment follows from the reference
  // increment. With one segment the reference increment is left as it is.
  if (!g.parallel && g.nr > 1)
    g.slipIncr[g.nr] = g.slipIncr[1] / (g.RampCos[g.nr] - g.RampSin[g.nr] * g.TanAlpha);
  // The step count restarts so that the display cadence counts from this run's start.
  steps_ = 0;
  TS_coordTrans(g);
  running_ = true;
}

void ForwardRun::Step(GlobalModule& g) {
  // Increments of later segments are updated before the fault moves.
  if (g.nr > 1 && g.parallel) AdjustSlipIncr(g);
  MoveFault(g);
  const KinematicState& k = g;

  for (Int i = 1; i <= g.nbeds; ++i) {
    Vertex* row = g.beds.row(i);
    const Int n = g.bed[static_cast<size_t>(i)].nPts;
    for (Int j = 1; j <= n; ++j) MovePt(k, row[j]);
  }

  // The growth surface exists only while growth beds are clipped.
  if (g.ClipGrowth && g.nbedsStart < g.nbeds) {
    for (Int j = 1; j <= g.nSurfVert; ++j) MovePt(k, g.surface[static_cast<size_t>(j)]);
  }

  if (g.n_ellipse > 0 && g.calcStrain) {
    for (Int m = 1; m <= g.n_ellipse; ++m) {
      Vertex* row = g.ellipse.row(m);
      for (Int j = 1; j <= g.ptperEllps; ++j) MovePt(k, row[j]);
    }
  }

  if (g.nfaults > 0) {
    for (Int f = 1; f <= g.nfaults; ++f) {
      Vertex* row = g.oldFaults.row(f);
      for (Int j = 1; j <= kOldFaultPoints; ++j) MovePt(k, row[j]);
    }
  }

  if (g.plotPP && g.nPP > 0) {
    for (Int p = 1; p <= g.nPP; ++p) {
      Int& n = g.nPPsteps[static_cast<size_t>(p)];
      // A full path stops recording; its earlier positions stay.
      if (n < 1 || n >= kMaxPathPositions) continue;
      Vertex moved = g.PP(p, n);
      MovePt(k, moved);
      // Only a position that changed is appended, so a still point does not fill its path.
      if (moved.x != g.PP(p, n).x || moved.y != g.PP(p, n).y) {
        n += 1;
        g.PP(p, n) = moved;
      }
    }
  }
}

bool ForwardRun::RunSlice(GlobalModule& g, const std::function<bool()>& stopRequested) {
  // An empty budget means untimed: each slice runs until a display is due or the run ends.
  return Advance(g, stopRequested, SliceBudget{{}, 0}) != SliceEnd::Ended;
}

SliceEnd ForwardRun::Advance(GlobalModule& g, const std::function<bool()>& stopRequested,
                             const SliceBudget& budget) {
  if (!running_) return SliceEnd::Ended;
  const bool timed = static_cast<bool>(budget.now);
  const std::int64_t start = timed ? budget.now() : 0;
  for (;;) {
    if (StopNow || RunComplete(g)) {
      StopNow = true;
      running_ = false;
      return SliceEnd::Ended;
    }
    // A requested stop still takes this step; the run ends at the next test.
    if (stopRequested && stopRequested()) StopNow = true;
    steps_ += 1;
    Step(g);
    // i_display 0 displays after every step. Otherwise a display comes every i_display steps, e.g.
    // after steps 2, 4, 6 for 2. The first test also keeps the modulo from dividing by zero.
    if (g.i_display == 0 || steps_ % g.i_display == 0) return SliceEnd::Display;
    // A pause only returns control: the next call goes on with the same
    // tests and steps as this loop would have.
    if (timed && budget.now() - start >= budget.budgetNs) return SliceEnd::Paused;
  }
}

// Runs without a stop request or time budget until RunComplete holds.
void ForwardRun::RunToEnd(GlobalModule& g) {
  Start(g);
  while (RunSlice(g)) {
  }
}

}  // namespace brevan

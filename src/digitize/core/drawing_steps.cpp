/*
 * Turns the canvas's mouse events into model changes for two drawing modes. A fault grows one
 * segment per press: FaultPress opens segment nr, while FaultDrag and FaultRelease move its end
 * through RederiveLastSegment. A short release or full arrays reach EndFault, which clears the
 * mode and copies the trace into DrawnFaultCopy. A bed collects vertices in tempVert through
 * BedPress, BedDrag and BedRelease, recording each gap by the vertex after it. Each release or
 * ending passes the whole list to ReSampleDefBeds. FirstSegmentPending marks the first segment,
 * which is segment 2 when RampUp is set.
 */
#include "digitize/core/drawing_steps.h"

#include <cmath>

#include "digitize/core/adhoc_beds.h"
#include "model/fault.h"

namespace brevan {

namespace {

// The fault ends: the mode goes off, the zone follows the last segment and the
// window keeps a copy of the trace. `dropLast`: the segment of the ending
// click is given up.
void EndFault(GlobalModule& g, FaultDrawing& f, bool dropLast) {
  f.DrawingMBfault = false;
  // Takes back the segment the ending release opened, for example nr 4 becomes 3.
  if (dropLast) g.nr -= 1;
  SetTSBoundaries(g);
  CalcIntercepts(g, false);
  DrawnFaultCopy& c = f.copy;
  // Copies vertices 1 to nr + 1, because segment i runs from vertex i to i + 1.
  for (Int i = 1; i <= g.nr + 1; ++i) {
    c.tempFvert[i] = g.xyf[i];
    c.initSlipIncr[i] = g.slipIncr[i];
    c.initSlopeKink[i] = g.slopeKink[i];
    c.initRamp[i] = g.ramp[i];
    c.initRampLength[i] = g.ramplength[i];
    c.initRampSlope[i] = g.rampSlope[i];
  }
  c.nrOld = g.nr;
}

}  // namespace

bool FirstSegmentPending(const GlobalModule& g) {
  // True after the opening press: nr 1 without RampUp, or nr 2 with it.
  return (g.nr == 1 && !g.RampUp) || (g.nr == 2 && g.RampUp);
}

DrawOutcome FaultPress(GlobalModule& g, FaultDrawing& f, Vertex p) {
  // The press opens vertex nr + 2; the arrays end at vertex 100.
  if (g.nr + 2 > kMaxFaultVertices) {
    // nr stays as it is, so every segment drawn so far is kept.
    EndFault(g, f, false);
    return DrawOutcome::NoRoom;
  }
  g.nr += 1;
  // The first segment's vertices wait for the release, which knows both ends.
  if (FirstSegmentPending(g)) return DrawOutcome::Going;
  // The new segment starts with zero length at p, and drag then moves its end.
  g.xyf[g.nr + 1] = p;
  SetTSBoundaries(g);
  return DrawOutcome::Going;
}

void RederiveLastSegment(GlobalModule& g, FaultDrawing& f, Vertex p) {
  const Int nr = g.nr;
  g.xyf[nr + 1] = p;
  const Vertex& a = g.xyf[nr];
  const Vertex& b = g.xyf[nr + 1];
  if (b.x != a.x) {
    // atan returns an angle in (-90°, 90°) whichever way the segment is drawn. Equal x uses the
    // quarter turn instead, avoiding a division by zero.
    g.ramp[nr] = std::atan((a.y - b.y) / (a.x - b.x));
    g.rampSlope[nr] = std::tan(g.ramp[nr]);
  } else {
    g.ramp[nr] = kQuarterTurn;
    g.rampSlope[nr] = kVerticalSlope;
  }
  if (nr == 1)
    g.ramplength[nr] = kUnboundedDrawn;
  else
    g.ramplength[nr] = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));

  // Bends exist only from segment 2 on. The kink axis at vertex nr and slipIncr[nr] are set here.
  if (nr >= 2) {
    const double neg = static_cast<double>(g.neg);
    if (g.parallel) {
      // After a flat first ramp, slip passes unchanged. Later bends take SolveKink's angle, and
      // its ratio scales the previous slip.
      if (nr == 2 && g.RampUp) {
        g.slipIncr[2] = g.slipIncr[1];
        g.slopeKink[1] = neg * std::tan((neg * g.ramp[2] + kPi) / 2.0);
      } else {
        double angle = 0.0, ratio = 0.0;
        SolveKink(g, true, angle, ratio, f.messages);
        g.slipIncr[nr] = g.slipIncr[nr - 1] * ratio;
        g.slopeKink[nr - 1] = neg * std::tan(angle);
      }
    } else {
      g.slopeKink[nr - 1] = neg * std::tan(kQuarterTurn - g.Alpha);
      // Without parallel, the axis comes from Alpha, and the slip is scaled from slipIncr[1].
      g.slipIncr[nr] = g.slipIncr[1] / (std::cos(g.ramp[nr]) - std::sin(g.ramp[nr]) * std::tan(g.Alpha));
    }
  }
  CalcIntercepts(g, true);
  SetTSBoundaries(g);
  // For segment 2, intercepts are recomputed from the boundaries just set.
  if (nr == 2) {
    CalcIntercepts(g, true);
    SetTSBoundaries(g);
  }
}

void FaultDrag(GlobalModule& g, FaultDrawing& f, Vertex p) {
  // The first segment's start vertex is placed at its release; until then
  // the canvas shows the line from the press point.
  if (FirstSegmentPending(g)) return;
  RederiveLastSegment(g, f, p);
}

DrawOutcome FaultRelease(GlobalModule& g, FaultDrawing& f, Vertex d, Vertex p) {
  if (g.nr == 1 && !g.RampUp) {
    // A first segment of no length has no direction: nothing is placed.
    if (p == d) {
      // nr returns to 0, so the next press again starts the first segment.
      g.nr = 0;
      return DrawOutcome::Going;
    }
    g.xyf[2] = p;
    g.ramp[1] = std::atan((d.y - p.y) / (d.x - p.x));
    g.ramplength[1] = kUnboundedDrawn;
    // neg is -1 for a positive angle and 1 otherwise. The kink formulas multiply by it.
    g.neg = g.ramp[1] > 0 ? -1 : 1;
    SetFirstPt(g);
  } else if (g.nr == 2 && g.RampUp) {
    // With RampUp, the drawn segment 2 starts at the press point.
    g.xyf[2] = d;
    g.xyf[3] = p;
    g.ramp[2] = std::atan((p.y - d.y) / (p.x - d.x));
    g.neg = g.ramp[2] > 0 ? -1 : 1;
    SetFirstPt(g);
  }
  RederiveLastSegment(g, f, p);
  const Vertex& a = g.xyf[g.nr];
  const Vertex& b = g.xyf[g.nr + 1];
  // The test is strictly under 2 pixels on both axes. For example, a release 1.5 to the right ends
  // the fault and drops the segment.
  if (std::fabs(a.x - b.x) < 2 && std::fabs(a.y - b.y) < 2) {
    EndFault(g, f, true);
    return DrawOutcome::Ended;
  }
  return DrawOutcome::Going;
}

DrawOutcome BedPress(GlobalModule& g, BedDrawing& b, Vertex p, bool gap) {
  // The first press needs two slots, start and moving end: an empty list needs 2, five vertices
  // need 6.
  const int needed = b.nTempVert == 0 ? 2 : b.nTempVert + 1;
  if (needed > 100) {
    b.DrawingBedWithMouse = false;
    ReSampleDefBeds(g, b.tempVert.data(), b.gapIndex, b.nTempVert, b.ngap);
    return DrawOutcome::NoRoom;
  }
  if (b.nTempVert == 0) {
    b.nTempVert = 1;
    // Vertex 1 stays at p while the drag moves vertex 2.
    b.tempVert[1] = p;
  }
  b.nTempVert += 1;
  b.tempVert[static_cast<size_t>(b.nTempVert)] = p;
  if (gap) {
    b.ngap += 1;
    // Grown so that ngap is a valid index. Entry 0 stays unused.
    if (static_cast<int>(b.gapIndex.size()) <= b.ngap) b.gapIndex.resize(static_cast<size_t>(b.ngap) + 1, 0);
    b.gapIndex[static_cast<size_t>(b.ngap)] = b.nTempVert;
  }
  return DrawOutcome::Going;
}

void BedDrag(BedDrawing& b, Vertex p) {
  // Keeps the drag inside tempVert's 100 slots.
  if (b.nTempVert >= 1 && b.nTempVert <= 100) b.tempVert[static_cast<size_t>(b.nTempVert)] = p;
}

DrawOutcome BedRelease(GlobalModule& g, BedDrawing& b, Vertex p) {
  DrawOutcome outcome = DrawOutcome::Going;
  if (b.nTempVert >= 1) {
    const size_t n = static_cast<size_t>(b.nTempVert);
    b.tempVert[n] = p;
    // At least 3 vertices are required, so two remain after the drop. The test is inclusive: a
    // release 2 pixels right of the previous vertex ends the bed.
    if (b.nTempVert >= 3 && std::fabs(b.tempVert[n].x - b.tempVert[n - 1].x) <= 2 &&
        std::fabs(b.tempVert[n].y - b.tempVert[n - 1].y) <= 2) {
      b.nTempVert -= 1;
      b.DrawingBedWithMouse = false;
      outcome = DrawOutcome::Ended;
    }
  }
  // Resampled on every release, so the ad hoc bed follows the line drawn so far.
  ReSampleDefBeds(g, b.tempVert.data(), b.gapIndex, b.nTempVert, b.ngap);
  return outcome;
}

DrawOutcome BedDoubleClick(GlobalModule& g, BedDrawing& b) {
  if (!b.DrawingBedWithMouse) return DrawOutcome::Going;
  b.DrawingBedWithMouse = false;
  // Drops the vertex added by the double click's second press, never going below 0.
  b.nTempVert = std::max(b.nTempVert - 1, 0);
  ReSampleDefBeds(g, b.tempVert.data(), b.gapIndex, b.nTempVert, b.ngap);
  return DrawOutcome::Ended;
}

}  // namespace brevan

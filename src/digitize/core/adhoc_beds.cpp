/*
 * Builds ad hoc beds from drawn vertices and copies beds between the forward arrays (beds, bed,
 * counted by nbeds) and the ad hoc set (defBeds, dBed, counted by nDbeds with the dbeds flag).
 * ReSampleDefBeds always writes bed nDbeds, so OpenAdHocBed must open that bed before drawing
 * starts. ForwardToAdHoc and AdHocToForward copy points in opposite directions, and each checks or
 * clamps the counts before it writes. MoveAdHocBeds checks every shifted point before it moves any
 * of them. All loops index from 1.
 */
#include "digitize/core/adhoc_beds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/construction.h"
#include "model/reach.h"
#include "model/whole.h"

namespace brevan {

namespace {

// Straight-line step length, used both to measure the bed and to size each step's fill.
double StepLength(const Vertex& a, const Vertex& b) {
  return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

// Linear search of gapIndex[1..ngap]. A vertex found there ends a step that crosses a gap.
bool IsGap(const std::vector<int>& gapIndex, Int ngap, Int k) {
  for (Int p = 1; p <= ngap; ++p)
    if (gapIndex[static_cast<size_t>(p)] == k) return true;
  return false;
}

}  // namespace

void ReSampleDefBeds(GlobalModule& g, const Vertex* verts, const std::vector<int>& gapIndex, Int n,
                     Int ngap) {
  const Int bedNo = g.nDbeds;
  // Writes nothing unless nDbeds names a row that both defBeds and dBed hold. For example, nDbeds
  // 0 leaves the set as it is.
  if (bedNo < 1 || bedNo > g.defBeds.ubound1() || bedNo >= static_cast<Int>(g.dBed.size())) return;
  if (n < 1) {
    // With no vertices the open bed is emptied, so its earlier points are not kept.
    g.dBed[static_cast<size_t>(bedNo)].nPts = 0;
    return;
  }
  // Keeps gap(p) within the vector's entries.
  ngap = std::clamp<Int>(ngap, 0, static_cast<Int>(gapIndex.size()) - 1);
  auto gap = [&](Int p) { return static_cast<Int>(gapIndex[static_cast<size_t>(p)]); };

  // 1. The measured length: steps over gaps are left out; with gaps, the
  // steps before the last gap and those after it are summed apart.
  double T = 0.0;
  if (ngap == 0) {
    for (Int k = 2; k <= n; ++k) T += StepLength(verts[k - 1], verts[k]);
  } else {
    // The step into the last gap is in neither sum. Steps after it need no gap test because the
    // gap numbers increase.
    const Int last = gap(ngap);
    double before = 0.0, after = 0.0;
    for (Int k = 2; k <= std::min(last - 1, n); ++k)
      if (!IsGap(gapIndex, ngap, k)) before += StepLength(verts[k - 1], verts[k]);
    for (Int k = last + 1; k <= n; ++k) after += StepLength(verts[k - 1], verts[k]);
    T = before + after;
  }
  // With no gaps the result is roughly 500 points, fewer where whole parts drop fractions. For
  // example, T 998 gives L 2.
  const double L = T / 499.0;

  // put refuses once a reaches cap, so the count never passes the row's length.
  const Int cap = g.defBeds.ubound2();
  Vertex* out = g.defBeds.row(bedNo);
  Int a = 1;
  out[1] = verts[1];
  auto put = [&](const Vertex& v) {
    if (a >= cap) return false;
    ++a;
    out[a] = v;
    return true;
  };

  // 2. The pieces: vertex 1 .. first gap - 1, gap(p) .. gap(p + 1) - 1, ...,
  // last gap .. n. A gap number of n + 1 ends the bed with that vertex.
  Int start = 1;
  // Piece p runs from start to the vertex before gap p + 1, and the last piece runs to n. With n
  // 10 and one gap at 6, the pieces are 1..5 and 6..10, and step 5->6 is never filled.
  for (Int p = 0; p <= ngap; ++p) {
    const Int end = (p < ngap) ? gap(p + 1) - 1 : n;
    for (Int i = start; i < end; ++i) {
      const Vertex& v0 = verts[i];
      const Vertex& v1 = verts[i + 1];
      const double s = StepLength(v0, v1);
      // asin gives only angles from -90° to 90°, so the signs of the step's x and y fix the
      // direction of sx and sy.
      const double angle = std::asin((v1.y - v0.y) / s);
      double sx = std::cos(angle) * L;
      if (v1.x - v0.x < 0) sx = -sx;
      double sy = L * std::sin(angle);
      if (v1.y - v0.y < 0) sy = -std::fabs(sy);
      // The step's end vertex counts as its last point. With s 7 and L 2, q is 2.5, giving 2
      // points at 2 and 4 along the step before v1 at 7.
      const double q = s / L - 1.0;
      // A quotient that is not a finite number (spacing 0) makes no points.
      Int m = 0;
      if (std::isfinite(q)) m = Truncated(q, 0, 1000000);
      for (Int k = 0; k < m; ++k) {
        // Each point steps from the one just written, not from v0.
        const Vertex prev = out[a];
        if (!put(Vertex{prev.x + sx, prev.y + sy})) break;
      }
      // The drawn vertex lands exactly, so accumulated steps never carry past it.
      put(v1);
    }
    if (p < ngap) {
      // The next piece opens at its gap vertex, and the gap is not filled.
      start = gap(p + 1);
      put(verts[start]);
    }
  }
  // a is at least 1, for vertex 1.
  g.dBed[static_cast<size_t>(bedNo)].nPts = a;
}

AdHocFit ForwardToAdHocFit(const GlobalModule& g, bool withFaults) {
  Int count = g.nbeds;
  // The extra one is the row for the current fault trace. A negative nfaults counts as none.
  if (withFaults) count += std::max<Int>(g.nfaults, 0) + 1;
  if (count > kMaxAdHocBeds) return AdHocFit::TooManyBeds;
  for (Int j = 1; j <= g.nbeds; ++j)
    if (g.bed[static_cast<size_t>(j)].nPts > kMaxAdHocPoints) return AdHocFit::TooManyPoints;
  return AdHocFit::Fits;
}

AdHocFit ForwardToAdHoc(Model& m, bool withFaults) {
  GlobalModule& g = m.G;
  const AdHocFit fit = ForwardToAdHocFit(g, withFaults);
  if (fit != AdHocFit::Fits) return fit;

  Array1<Vertex, kOldFaultPoints> trace{};
  g.dbeds = true;
  g.nDbeds = g.nbeds;
  for (Int j = 1; j <= g.nbeds; ++j) {
    BedProperties& d = g.dBed[static_cast<size_t>(j)];
    // A negative forward count becomes an empty ad hoc bed.
    d.nPts = std::max<Int>(0, g.bed[static_cast<size_t>(j)].nPts);
    d.color = m.D.DefBedsColor;
    for (Int k = 1; k <= d.nPts; ++k) g.defBeds(j, k) = g.beds(j, k);
  }
  if (withFaults) {
    for (Int f = 1; f <= g.nfaults; ++f) {
      const Int j = g.nbeds + f;
      BedProperties& d = g.dBed[static_cast<size_t>(j)];
      d.color = m.D.DefBedsColor;
      d.nPts = kOldFaultPoints;
      for (Int k = 1; k <= kOldFaultPoints; ++k) g.defBeds(j, k) = g.oldFaults(f, k);
      // nDbeds follows the last fault row written, so the increment below opens the row for the
      // trace.
      g.nDbeds = j;
    }
    g.nDbeds += 1;
    DigFaultTrace(g, trace);
    BedProperties& d = g.dBed[static_cast<size_t>(g.nDbeds)];
    d.nPts = kOldFaultPoints;
    for (Int k = 1; k <= kOldFaultPoints; ++k) g.defBeds(g.nDbeds, k) = trace[static_cast<size_t>(k)];
    d.color = m.D.DefBedsColor;
  }
  return AdHocFit::Fits;
}

// Copies every ad hoc bed held.
void AdHocToForward(Model& m, bool append) { AdHocToForward(m, append, m.G.nDbeds); }

namespace {

// The ad hoc beds among 1 to `count` that have points, in order.
std::vector<Int> BedsWithPoints(const GlobalModule& g, Int count) {
  // A count above nDbeds or kMaxAdHocBeds reads no further rows.
  const Int nAdHoc = std::clamp<Int>(std::min(count, g.nDbeds), 0, kMaxAdHocBeds);
  std::vector<Int> beds;
  for (Int i = 1; i <= nAdHoc; ++i)
    if (g.dBed[static_cast<size_t>(i)].nPts > 0) beds.push_back(i);
  return beds;
}

}  // namespace

Int AdHocBedsToCopy(const GlobalModule& g, Int count) { return static_cast<Int>(BedsWithPoints(g, count).size()); }

void AdHocToForward(Model& m, bool append, Int count) {
  GlobalModule& g = m.G;
  const std::vector<Int> copied = BedsWithPoints(g, count);
  // With append, nbedsOld and nbedsStart mark where the copies begin. Without it, the copies
  // replace beds from 1 onward.
  const Int first = append ? g.nbeds : 0;  // the forward bed before the first copy
  if (append) {
    g.nbedsOld = first;
    g.nbedsStart = first;
  }
  g.nbeds = first + static_cast<Int>(copied.size());
  for (Int b = first + 1; b <= g.nbeds; ++b) {
    // Maps forward bed b to its source. With first 3 and copied {1, 4}, bed 4 comes from ad hoc 1
    // and bed 5 from ad hoc 4.
    const Int i = copied[static_cast<size_t>(b - first - 1)];
    const Int nPts = std::clamp<Int>(g.dBed[static_cast<size_t>(i)].nPts, 0, kMaxAdHocPoints);
    // The forward row must hold nPts before the points are written.
    g.EnsureBedCapacity(b, nPts);
    BedProperties& bd = g.bed[static_cast<size_t>(b)];
    bd.nPts = nPts;
    for (Int k = 1; k <= nPts; ++k) g.beds(b, k) = g.defBeds(i, k);
    // The bed's row (File > New, the exported model) describes the copy,
    // not the bed the record held before.
    FitNewBedRecord(g, b);
    bd.shown = true;
    bd.color = append ? m.D.GrowthStrataColor : m.D.preGrowthColor;
    bd.weight = append ? m.D.GrowthStrataWeight : m.D.preGrowthWeight;
  }
}

void ClearAdHocBeds(GlobalModule& g) {
  g.nDbeds = 0;
  g.dbeds = false;
}

bool MoveAdHocBeds(GlobalModule& g, double deltaX, double deltaY) {
  const double sx = deltaX / g.scale;
  const double sy = deltaY / g.scale;
  // A scale of 0 gives an infinite or NaN shift, and it is refused before anything moves.
  if (!std::isfinite(sx) || !std::isfinite(sy)) return false;
  if (!AdHocBedsHeld(g)) return true;
  const Int nBeds = std::clamp<Int>(g.nDbeds, 0, kMaxAdHocBeds);
  // Checked first: a finite but absurd shift would leave the beds where a
  // move back no longer gives them back.
  for (Int i = 1; i <= nBeds; ++i) {
    const Int nPts = std::clamp<Int>(g.dBed[static_cast<size_t>(i)].nPts, 0, kMaxAdHocPoints);
    for (Int j = 1; j <= nPts; ++j) {
      const Vertex& v = g.defBeds(i, j);
      // y is subtracted because stored pixel y grows downward, as in OriginY - y.
      const Vertex moved{v.x + sx, v.y - sy};
      if (!std::isfinite(moved.x) || !std::isfinite(moved.y) || CarriedBeyondReach(v, moved)) return false;
    }
  }
  // Reached only when every point has passed the check, so the move is all or nothing.
  for (Int i = 1; i <= nBeds; ++i) {
    const Int nPts = std::clamp<Int>(g.dBed[static_cast<size_t>(i)].nPts, 0, kMaxAdHocPoints);
    for (Int j = 1; j <= nPts; ++j) {
      g.defBeds(i, j).x += sx;
      g.defBeds(i, j).y -= sy;
    }
  }
  return true;
}

bool OpenAdHocBed(Model& m) {
  GlobalModule& g = m.G;
  if (g.nDbeds >= kMaxAdHocBeds) return false;
  // A negative count is taken as 0, so the first bed opened is 1.
  g.nDbeds = std::max<Int>(g.nDbeds, 0) + 1;
  g.dbeds = true;
  BedProperties& d = g.dBed[static_cast<size_t>(g.nDbeds)];
  d.color = m.D.DefBedsColor;
  // The new bed holds no points until it is resampled.
  d.nPts = 0;
  return true;
}

}  // namespace brevan

/*
 * Finds bounding boxes and areas of the stored geometry: forward beds, old faults, the fault
 * vertices and the ad hoc beds. Every count is clamped to the bounds of its array, so a record
 * count larger than the stored points never indexes past them. CalcBedArea joins two beds into one
 * closed outline and passes it to CalcArea, which takes the shoelace sum scaled to squared model
 * length.
 */
#include "model/measures.h"

#include <cmath>
#include <vector>

namespace brevan {

namespace {

// Point count of forward bed i as far as the bed arrays hold it.
Int BedPoints(const GlobalModule& g, Int i) {
  // A negative nPts reads as 0 points, and a count above the array width reads as that width.
  return std::clamp<Int>(g.bed[static_cast<size_t>(i)].nPts, 0, g.beds.ubound2());
}

// Forward beds that both the records and the point array hold.
Int BedCount(const GlobalModule& g) {
  return std::min({g.nbeds, static_cast<Int>(g.bed.size()) - 1, g.beds.ubound1()});
}

void Widen(const Vertex& p, double& xmin, double& ymin, double& xmax, double& ymax) {
  if (p.x > xmax) xmax = p.x;
  if (p.x < xmin) xmin = p.x;
  if (p.y > ymax) ymax = p.y;
  if (p.y < ymin) ymin = p.y;
}

}  // namespace

void bedMaxMin(const GlobalModule& g, double& xmin, double& ymin, double& xmax, double& ymax) {
  // The box is seeded from bed 1's end points, so with no beds to widen it spans just those two
  // points.
  const Vertex& first = g.beds(1, 1);
  const Vertex& last = g.beds(1, BedPoints(g, 1));
  xmin = first.x;
  ymin = first.y;
  xmax = last.x;
  ymax = last.y;
  const Int nb = BedCount(g);
  for (Int i = 1; i <= nb; ++i) {
    const Int np = BedPoints(g, i);
    const Vertex* row = g.beds.row(i);
    for (Int p = 1; p <= np; ++p) Widen(row[p], xmin, ymin, xmax, ymax);
  }
}

void getMaxMin(const GlobalModule& g, const PlotMarks& marks, double& xmin, double& ymin,
               double& xmax, double& ymax) {
  // Only the beds mark reseeds the box; the other marks widen whatever values the caller passed
  // in, so the caller must start them from a valid box.
  if (marks.beds) bedMaxMin(g, xmin, ymin, xmax, ymax);
  if (marks.oldFaults) {
    const Int nf = std::min(g.nfaults, g.oldFaults.ubound1());
    for (Int f = 1; f <= nf; ++f)
      for (Int p = 1; p <= kOldFaultPoints; ++p) Widen(g.oldFaults(f, p), xmin, ymin, xmax, ymax);
  }
  if (marks.fault) {
    // Vertices 1..nr: the tip is not taken.
    const Int nv = std::min<Int>(g.nr, kMaxFaultVertices);
    for (Int i = 1; i <= nv; ++i) Widen(g.xyf[static_cast<size_t>(i)], xmin, ymin, xmax, ymax);
  }
  if (marks.adHocBeds) {
    const Int nb = std::min({g.nDbeds, static_cast<Int>(g.dBed.size()) - 1, g.defBeds.ubound1()});
    for (Int b = 1; b <= nb; ++b) {
      const Int np = std::clamp<Int>(g.dBed[static_cast<size_t>(b)].nPts, 0, g.defBeds.ubound2());
      for (Int p = 1; p <= np; ++p) Widen(g.defBeds(b, p), xmin, ymin, xmax, ymax);
    }
  }
}

void CalcBedArea(const GlobalModule& g, Int i, Int j, double& area) {
  const Int na = BedPoints(g, i);
  const Int nb = BedPoints(g, j);
  // The outline: bed i, then bed j from its nearer end, then the first point again.
  const Int n = na + nb + 1;
  std::vector<double> xs(static_cast<size_t>(n + 1)), ys(static_cast<size_t>(n + 1));
  for (Int k = 1; k <= na; ++k) {
    xs[static_cast<size_t>(k)] = g.beds(i, k).x;
    ys[static_cast<size_t>(k)] = g.beds(i, k).y;
  }
  const Vertex& last = g.beds(i, na);
  const Vertex& jFirst = g.beds(j, 1);
  const Vertex& jLast = g.beds(j, nb);
  const double d1 = std::sqrt((last.x - jFirst.x) * (last.x - jFirst.x) + (last.y - jFirst.y) * (last.y - jFirst.y));
  const double d2 = std::sqrt((last.x - jLast.x) * (last.x - jLast.x) + (last.y - jLast.y) * (last.y - jLast.y));
  for (Int k = 1; k <= nb; ++k) {
    // When bed j's last point is at least as near bed i's end, j is walked backwards so the
    // outline does not cross itself.
    const Vertex& p = d1 >= d2 ? g.beds(j, nb + 1 - k) : g.beds(j, k);
    xs[static_cast<size_t>(na + k)] = p.x;
    ys[static_cast<size_t>(na + k)] = p.y;
  }
  xs[static_cast<size_t>(n)] = xs[1];
  ys[static_cast<size_t>(n)] = ys[1];
  CalcArea(g.scale, area, n, xs.data(), ys.data());
}

void CalcArea(double scale, double& area, Int n, const double* xs, const double* ys) {
  double s1 = 0.0;
  // Together s1 and s2 give the sum of x_k·y_{k+1} − y_k·x_{k+1}. For the unit square traced back
  // to its start (n 5), s1 is 2 and s2 is 0, so the area is 1 times scale², whichever way the
  // outline runs.
  for (Int k = 1; k <= n - 1; ++k) s1 += xs[k] * ys[k + 1];
  double s2 = 0.0;
  for (Int k = 2; k <= n; ++k) s2 -= ys[k - 1] * xs[k];
  area = std::fabs(s1 + s2) * 0.5 * (scale * scale);
}

}  // namespace brevan

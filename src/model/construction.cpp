#include "model/construction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "model/fits.h"
#include "model/numtext.h"
#include "model/reach.h"
#include "model/whole.h"

namespace brevan {

namespace {

// Point count of forward bed i as far as the point array holds it.
Int BedPoints(const GlobalModule& g, Int i) {
  return std::clamp<Int>(g.bed[static_cast<size_t>(i)].nPts, 0, g.beds.ubound2());
}

Int SurfaceRoom(const GlobalModule& g) {
  return std::min<Int>(kMaxSurfacePoints, static_cast<Int>(g.surface.size()) - 1);
}

void TellSurfaceFull(Messages* messages, Int surfacePoints, Int bedPoints) {
  Tell(messages, "nSurfVert = " + Str(surfacePoints) + "  i = " + Str(bedPoints));
}

// The surface becomes a copy of bed i's points, as many as it has room for.
void CopyBedToSurface(GlobalModule& g, Int i, Messages* messages) {
  const Int np = BedPoints(g, i);
  const Int kept = std::min(np, SurfaceRoom(g));
  for (Int p = 1; p <= kept; ++p) g.surface[static_cast<size_t>(p)] = g.beds(i, p);
  g.nSurfVert = kept;
  if (kept < np) TellSurfaceFull(messages, kept, np);
}

// Clips growth bed n (straight, just built) against the surface.
void ClipAgainstSurface(GlobalModule& g, Int n, Messages* messages) {
  if (n <= g.nbedsStart || n >= static_cast<Int>(g.bed.size()) || n > g.beds.ubound1()) return;
  BedProperties& rec = g.bed[static_cast<size_t>(n)];
  const Int nPts = BedPoints(g, n);
  const Vertex p1 = g.beds(n, 1);
  const Vertex pN = g.beds(n, nPts);
  double ymax = p1.y;
  for (Int p = 1; p <= nPts; ++p) ymax = std::max(ymax, g.beds(n, p).y);

  // The old surface; with none its first point counts as (0, 0).
  const Int nOld = std::clamp<Int>(g.nSurfVert, 0, static_cast<Int>(g.surface.size()) - 1);
  std::vector<Vertex> s(static_cast<size_t>(std::max<Int>(nOld, 1) + 1));
  for (Int i = 1; i <= nOld; ++i) s[static_cast<size_t>(i)] = g.surface[static_cast<size_t>(i)];

  // The bed advances in x (or, when it is vertical, in y) in the direction
  // of its construction; a bed with a zero step does not advance at all.
  const Vertex step{std::cos(rec.dip) * g.BedPtSpacing, std::sin(rec.dip) * g.BedPtSpacing};
  const bool alongX = step.x != 0;
  const double sense = alongX ? (step.x > 0 ? 1.0 : -1.0) : (step.y > 0 ? 1.0 : (step.y < 0 ? -1.0 : 0.0));
  const bool advances = sense != 0;
  auto key = [&](const Vertex& v) { return sense * (alongX ? v.x : v.y); };
  // Two crossings at the same place along the bed are one crossing.
  auto samePlace = [&](const Vertex& a, const Vertex& b) {
    return (alongX || !advances) ? a.x == b.x : a.y == b.y;
  };
  // Read a surface that runs against the bed from its other end.
  if (advances && nOld >= 2 && key(s[static_cast<size_t>(nOld)]) < key(s[1]))
    std::reverse(s.begin() + 1, s.begin() + 1 + nOld);

  // Crossings of the bed's line with the old surface's segments, in the
  // surface's order; then the bed's end as the final entry.
  struct Entry {
    Vertex p;
    Int seg;
  };
  std::vector<Entry> entry(1);  // entry[0] is not used
  const double bx = pN.x - p1.x, by = pN.y - p1.y;
  for (Int i = 1; i <= nOld - 1; ++i) {
    const Vertex& a = s[static_cast<size_t>(i)];
    const Vertex& b = s[static_cast<size_t>(i + 1)];
    const double d = (b.y - a.y) * bx - (b.x - a.x) * by;
    if (d == 0) continue;
    const double t = (bx * (p1.y - a.y) - by * (p1.x - a.x)) / d;
    if (!(t >= 0 && t <= 1)) continue;
    const double u = ((b.x - a.x) * (p1.y - a.y) - (b.y - a.y) * (p1.x - a.x)) / d;
    const Vertex c{p1.x + u * bx, p1.y + u * by};
    if (entry.size() > 1 && samePlace(c, entry.back().p)) continue;
    entry.push_back({c, i});
  }
  const Int nc = static_cast<Int>(entry.size()) - 1;
  entry.push_back({pN, nOld});

  const bool startsAbove = s[1].y > ymax;
  if (nc == 0) {
    if (startsAbove)
      CopyBedToSurface(g, n, messages);
    else
      Tell(messages, kBedBelowSurface);
    return;
  }

  // Rebuild the bed and the surface, alternating the bed where it lies above
  // the old surface with the old surface where it lies above the bed. Either
  // array running full stops the rebuilding.
  const Int bedRoom = g.beds.ubound2();
  const Int surfaceRoom = SurfaceRoom(g);
  Int nSurf = 0;
  Int bedCount = 0;
  bool full = false;
  auto putBed = [&](Int j, const Vertex& v) {
    if (j > bedRoom) return !(full = true);
    g.beds(n, j) = v;
    bedCount = j;
    return true;
  };
  auto putSurface = [&](const Vertex& v) {
    if (nSurf >= surfaceRoom) return !(full = true);
    g.surface[static_cast<size_t>(++nSurf)] = v;
    return true;
  };
  auto put = [&](Int j, const Vertex& v) { return putBed(j, v) && putSurface(v); };
  auto next = [&](Int j) { return Vertex{g.beds(n, j - 1).x + step.x, g.beds(n, j - 1).y + step.y}; };

  Int k = 1;
  if (startsAbove) {
    put(1, p1);
  } else {
    if (putBed(1, entry[1].p)) {
      for (Int i = 1; i <= entry[1].seg; ++i)
        if (!putSurface(s[static_cast<size_t>(i)])) break;
      if (!full) putSurface(entry[1].p);
    }
    k = 2;
  }
  Int j = 2;
  while (!full) {
    // A run above the surface up to entry k.
    for (Vertex q = next(j); advances && key(q) < key(entry[static_cast<size_t>(k)].p); q = next(j)) {
      if (!put(j, q)) break;
      ++j;
    }
    if (full) break;
    // Entry k; the bed's end finishes it.
    if (!put(j, entry[static_cast<size_t>(k)].p) || k > nc) break;
    // Under the surface: the old surface up to the next entry's segment.
    for (Int i = entry[static_cast<size_t>(k)].seg + 1; i <= entry[static_cast<size_t>(k + 1)].seg; ++i)
      if (!putSurface(s[static_cast<size_t>(i)])) break;
    if (full) break;
    ++k;
    if (k > nc) break;
    // Back above at the next crossing.
    ++j;
    if (!put(j, entry[static_cast<size_t>(k)].p)) break;
    ++k;
    ++j;
    if (k > nc) {
      // The tail, up to the bed's end.
      for (Vertex q = next(j); advances && key(q) <= key(pN); q = next(j)) {
        if (!put(j, q)) break;
        ++j;
      }
      break;
    }
  }
  g.nSurfVert = nSurf;
  rec.nPts = bedCount;
  if (full) TellSurfaceFull(messages, nSurf, bedCount);
}

// m = Int(h - 1) points inside a segment of h spacings, never below 0;
// capped above the trace's size (a trace that needs so many is respaced).
Int InnerPoints(double h) {
  const double m = h - 1.0;
  if (m > static_cast<double>(kOldFaultPoints)) return kOldFaultPoints + 1;
  return Truncated(m, 0, kOldFaultPoints);
}

}  // namespace

void Loadbeds(GlobalModule& g, Int xOffset, Messages* messages) {
  for (Int b = g.nbedsOld; b <= g.nbeds - 1; ++b) {
    const Int n = b + 1;
    if (b == g.nbedsStart) CopyBedToSurface(g, g.nbedsStart, messages);
    LoadOneBed(g, n, xOffset);
    // Each growth bed is clipped as soon as it is built.
    if (g.ClipGrowth) ClipAgainstSurface(g, n, messages);
  }
}

Int NewModelLeftEdge(double scale) {
  constexpr Int kReach = static_cast<Int>(kFarReach);
  return Truncated(50.0 / scale, -kReach, kReach);
}

void FitBedRecord(GlobalModule& g, Int i) {
  if (i < 1 || i > g.beds.ubound1() || i >= static_cast<Int>(g.bed.size())) return;
  BedProperties& b = g.bed[static_cast<size_t>(i)];
  const Int np = std::clamp<Int>(b.nPts, 0, g.beds.ubound2());
  if (np < 1) return;
  std::vector<double> x(static_cast<size_t>(np + 1), 0.0), y(static_cast<size_t>(np + 1), 0.0);
  for (Int j = 1; j <= np; ++j) {
    x[static_cast<size_t>(j)] = g.beds(i, j).x;
    y[static_cast<size_t>(j)] = g.beds(i, j).y;
  }
  auto elevationAt = [&](double atY) { return (static_cast<double>(g.OriginY) - atY) * g.scale; };
  double elevation = std::numeric_limits<double>::quiet_NaN();
  if (const std::optional<LineFit> fit = DefinedLineFit(x.data(), y.data(), np)) {
    b.dip = std::atan(fit->slope);
    b.fitIntercept = fit->intercept;
    const double startX = static_cast<double>(g.OriginX) + static_cast<double>(NewModelLeftEdge(g.scale));
    elevation = elevationAt(fit->intercept + fit->slope * startX);
  }
  if (!std::isfinite(elevation)) elevation = elevationAt(g.beds(i, 1).y);
  if (std::isfinite(elevation)) b.elevation = elevation;
}

void FitNewBedRecord(GlobalModule& g, Int i) {
  if (i < 1 || i > g.beds.ubound1() || i >= static_cast<Int>(g.bed.size())) return;
  BedProperties& b = g.bed[static_cast<size_t>(i)];
  if (std::clamp<Int>(b.nPts, 0, g.beds.ubound2()) < 1) return;
  b.dip = 0.0;
  b.fitIntercept = g.beds(i, 1).y;
  FitBedRecord(g, i);
}

void LoadOneBed(GlobalModule& g, Int n, Int xOffset) {
  if (n < 1) return;
  g.EnsureBedCapacity(n, 0);
  g.EnsureBedCapacity(n, g.bed[static_cast<size_t>(n)].nPts);
  const BedProperties& rec = g.bed[static_cast<size_t>(n)];
  const Int nPts = BedPoints(g, n);
  double x;
  if (g.nbedsOld == 0)
    x = static_cast<double>(g.OriginX) + static_cast<double>(xOffset);  // any Int offset
  else if (g.nSurfVert < 1)
    x = g.beds(g.nbedsOld, 1).x;
  else
    x = g.surface[1].x;
  double y = static_cast<double>(g.OriginY) - rec.elevation / g.scale;
  const double dx = std::cos(rec.dip) * g.BedPtSpacing;
  const double dy = std::sin(rec.dip) * g.BedPtSpacing;
  Vertex* row = g.beds.row(n);
  row[1] = {x, y};
  for (Int i = 2; i <= nPts; ++i) {
    x = x + dx;
    y = y + dy;
    row[i] = {x, y};
  }
}

bool Loadfaults(GlobalModule& g) {
  if (g.nfaults < 1 || g.nfaults > g.oldFaults.ubound1()) return false;
  Array1<Vertex, kOldFaultPoints> trace{};
  DigFaultTrace(g, trace);
  for (Int p = 1; p <= kOldFaultPoints; ++p) g.oldFaults(g.nfaults, p) = trace[static_cast<size_t>(p)];
  return true;
}

Int DigFaultTrace(const GlobalModule& g, Array1<Vertex, kOldFaultPoints>& trace) {
  const Int nr = std::clamp<Int>(g.nr, 0, kMaxSegments);
  auto vertex = [&](Int i) { return g.xyf[static_cast<size_t>(i)]; };
  auto distance = [&](Int i) {
    const double dx = vertex(i + 1).x - vertex(i).x, dy = vertex(i + 1).y - vertex(i).y;
    return std::sqrt(dx * dx + dy * dy);
  };

  // Segment lengths: the first and the tip segment from their vertices.
  std::vector<double> len(static_cast<size_t>(nr + 1));
  double total = 0.0;
  for (Int j = 1; j <= nr; ++j) {
    len[static_cast<size_t>(j)] = (j == 1 || j == nr) ? distance(j) : g.ramplength[static_cast<size_t>(j)];
    total = total + len[static_cast<size_t>(j)];
  }

  // Spacing: a 499th of the length, widened when that needs too many points.
  auto pointsFor = [&](double f) {
    Int count = 1;
    for (Int j = 1; j <= nr; ++j) count += InnerPoints(len[static_cast<size_t>(j)] / f) + 1;
    return count;
  };
  double f = total / 499.0;
  for (Int k = 1; pointsFor(f) > kOldFaultPoints; ++k)
    f = k < 499 ? total / static_cast<double>(499 - k) : std::numeric_limits<double>::infinity();

  Int e = 1;
  trace[1] = vertex(1);
  const double neg = static_cast<double>(g.neg);
  for (Int j = 1; j <= nr && e < kOldFaultPoints; ++j) {
    const double ramp = g.ramp[static_cast<size_t>(j)];
    const Int m = InnerPoints(len[static_cast<size_t>(j)] / f);
    const double dx = neg * std::cos(ramp * neg) * f;
    const double dy = std::sin(ramp * neg) * f;
    for (Int k = 1; k <= m && e < kOldFaultPoints - 1; ++k) {
      trace[static_cast<size_t>(e + 1)] = {trace[static_cast<size_t>(e)].x + dx, trace[static_cast<size_t>(e)].y + dy};
      ++e;
    }
    trace[static_cast<size_t>(e + 1)] = vertex(j + 1);
    ++e;
  }
  const Int made = e;
  for (Int p = made + 1; p <= kOldFaultPoints; ++p) trace[static_cast<size_t>(p)] = trace[static_cast<size_t>(made)];
  return made;
}

void DefineSurface(GlobalModule& g, Messages* messages) {
  if (g.nbeds == g.nbedsStart) return;
  ClipAgainstSurface(g, g.nbeds, messages);
}

void LoadCircles(GlobalModule& g, Messages* messages) {
  const Int m = std::clamp<Int>(g.ptperEllps, 0, g.ellipse.ubound2());
  std::vector<double> angle(static_cast<size_t>(m + 1));
  for (Int i = 1; i <= m; ++i)
    angle[static_cast<size_t>(i)] =
        (static_cast<double>(i * 360) / static_cast<double>(g.ptperEllps)) / kDegPerRad;

  const double sense = g.BedPtSpacing < 0 ? -1.0 : 1.0;
  const double stepLen = 20.0 * sense;
  const double perRow = (g.BedLength - 30.0) / 20.0;
  const Int nCircles = Truncated(perRow, 0, kMaxMarkers + 1);

  const Int j0 = g.nbedsOld == 0 ? 1 : g.nbedsOld;
  const Int nb = std::min({g.nbeds, static_cast<Int>(g.bed.size()) - 1, g.beds.ubound1()});
  bool toldPaths = false;
  // One row; false once the markers are full.
  auto row = [&](double rowDip, double x, double y) {
    const CircleRowOverflow over = CalcCirclePP(g, nCircles, angle.data(), g.radius, stepLen, rowDip, x, y);
    if (over.paths && !toldPaths) {
      Tell(messages, kTooManyPaths);
      toldPaths = true;
    }
    if (over.markers) Tell(messages, kTooManyMarkers);
    return !over.markers;
  };
  for (Int j = std::max<Int>(j0, 1); j <= nb - 1; ++j) {
    const Vertex f1 = g.beds(j, 1), l1 = g.beds(j, BedPoints(g, j));
    const Vertex f2 = g.beds(j + 1, 1), l2 = g.beds(j + 1, BedPoints(g, j + 1));
    if (g.DenseEllipses && j == 1) {
      const double dip = g.bed[1].dip;
      if (!row(dip, f1.x + stepLen * std::cos(dip), f1.y + stepLen * std::sin(dip))) return;
    }
    const double firstY = (f1.y + f2.y) / 2.0;
    const double midDip = std::atan(((l1.y + l2.y) / 2.0 - firstY) / (l1.x - f1.x));
    if (!row(midDip, f1.x + stepLen * std::cos(midDip), firstY + stepLen * std::sin(midDip))) return;
    if (g.DenseEllipses) {
      const double dip = g.bed[static_cast<size_t>(j + 1)].dip;
      if (!row(dip, f1.x + stepLen * std::cos(dip), f2.y + stepLen * std::sin(dip))) return;
    }
  }
}

CircleRowOverflow CalcCirclePP(GlobalModule& g, Int nCircles, const double* angles, double rad,
                               double stepLen, double rowDip, double xStart, double yStart) {
  CircleRowOverflow over;
  const Int markerRoom = std::min(g.ellipse.ubound1(), static_cast<Int>(g.ellipSelected.size()) - 1);
  const Int pathRoom = std::min(g.PP.ubound1(), static_cast<Int>(g.nPPsteps.size()) - 1);
  const Int m = std::clamp<Int>(g.ptperEllps, 0, g.ellipse.ubound2());
  double x = xStart, y = yStart;
  for (Int i = 1; i <= nCircles; ++i) {
    if (g.n_ellipse >= markerRoom || g.n_ellipse < 0) {
      over.markers = true;
      return over;
    }
    ++g.n_ellipse;
    Vertex* outline = g.ellipse.row(g.n_ellipse);
    for (Int p = 1; p <= m; ++p) outline[p] = {x - rad * std::cos(angles[p]), y + rad * std::sin(angles[p])};
    if (g.plotPP && i % 2 == 0) {
      if (g.nPP >= pathRoom || g.nPP < 0) {
        over.paths = true;
      } else {
        ++g.nPP;
        g.PP(g.nPP, 1) = {x, y};
        g.nPPsteps[static_cast<size_t>(g.nPP)] = 1;
      }
    }
    x = x + stepLen * std::cos(rowDip);
    y = y + stepLen * std::sin(rowDip);
  }
  return over;
}

}  // namespace brevan

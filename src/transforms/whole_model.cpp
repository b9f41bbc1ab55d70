/*
 * Carries out the whole-model transforms and the checks that guard them. Each transform is a small
 * point map (Turn, Shift, Rescale) that Carry applies through ForEachCarriedPoint. Each check
 * first runs the same map over every carried point with CarriesFinite and CarriesBeyondReach, so a
 * refused transform leaves the model untouched. After carrying, the transforms re-derive the state
 * that depends on the points: segment slopes, boundaries, intercepts and, while RefitsBedDips
 * holds, bed dips. A check returns an empty string to let the transform go ahead, or one of the
 * header's messages.
 */
#include "transforms/whole_model.h"

#include <optional>
#include <vector>

#include "model/fault.h"
#include "model/fits.h"
#include "model/reach.h"

namespace brevan {

namespace {

bool Finite(double v) { return std::isfinite(v); }
bool Finite(const Vertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Refuses NaN, the infinities, zero and negative values.
bool FinitePositive(double v) { return std::isfinite(v) && v > 0.0; }

// True when `map` takes every carried point to a finite point.
template <class Map>
bool CarriesFinite(const GlobalModule& g, const Map& map) {
  bool finite = true;
  ForEachCarriedPoint(g, [&](const Vertex& v) {
    // After the first failing point the walk goes on but no map is tested again.
    if (finite && !Finite(map(v))) finite = false;
  });
  return finite;
}

// True when `map` would carry a point beyond the reach of the drawing
// (farther out than it was).
template <class Map>
bool CarriesBeyondReach(const GlobalModule& g, const Map& map) {
  bool beyond = false;
  ForEachCarriedPoint(g, [&](const Vertex& v) {
    if (!beyond && CarriedBeyondReach(v, map(v))) beyond = true;
  });
  return beyond;
}

template <class Map>
void Carry(GlobalModule& g, const Map& map) {
  ForEachCarriedPoint(g, [&](Vertex& v) { v = map(v); });
}

Int BedCount(const GlobalModule& g) {
  // The smallest of the stated count, the rows of beds and the records past slot 0. For example,
  // nbeds 10 with 8 rows gives 8.
  return std::min<Int>({g.nbeds, g.beds.ubound1(), static_cast<Int>(g.bed.size()) - 1});
}

// The turn of one point: to the centre, about the pixel origin, and back.
struct Turn {
  TurnMatrix R;
  double cx, cy;
  // Moves the point so the centre is at the pixel origin, applies the matrix, then moves it back.
  Vertex operator()(const Vertex& v) const {
    const double x = v.x - cx;
    const double y = v.y - cy;
    return Vertex{(R.R11 * x + R.R12 * y) + cx, (R.R21 * x + R.R22 * y) + cy};
  }
};

struct Shift {
  double sx, sy;  // pixels: x grows by sx, y falls by sy
  // Model y up is pixel y down, so sy is subtracted.
  Vertex operator()(const Vertex& v) const { return Vertex{v.x + sx, v.y - sy}; }
};

struct Rescale {
  double ratio;
  double oldX, oldY, newX, newY;
  Vertex operator()(const Vertex& v) const {
    // The offset from the old origin is scaled and set at the new origin. With ratio 2, old and
    // new origin (100, 200), the point (150, 180) goes to (200, 160).
    return Vertex{(v.x - oldX) * ratio + newX, (v.y - oldY) * ratio + newY};
  }
};

double Elevation(double elevation, double oldScale, Int oldOriginY, double newScale, Int newOriginY) {
  // Back to a pixel row under the old scale and origin, then out as model y under the new ones.
  // Elevation 50 at scale 0.5 and origin 300 is row 200; at scale 1 with the same origin it reads
  // 100.
  const double y = static_cast<double>(oldOriginY) - elevation / oldScale;
  return (static_cast<double>(newOriginY) - y) * newScale;
}

}  // namespace

void RefitBedDips(GlobalModule& g) {
  std::vector<double> xs, ys;
  const Int nBeds = BedCount(g);
  for (Int i = 1; i <= nBeds; ++i) {
    BedProperties& rec = g.bed[static_cast<size_t>(i)];
    const Int n = std::clamp<Int>(rec.nPts, 0, g.beds.ubound2());
    // Index 0 is left unused because the points are 1-based, as the fit expects.
    xs.assign(static_cast<size_t>(n + 1), 0.0);
    ys.assign(xs.size(), 0.0);
    for (Int j = 1; j <= n; ++j) {
      const Vertex& p = g.beds(i, j);
      xs[static_cast<size_t>(j)] = p.x;
      ys[static_cast<size_t>(j)] = p.y;
    }
    // A bed with no line keeps its earlier record.
    const std::optional<LineFit> fit = DefinedLineFit(xs.data(), ys.data(), n);
    if (!fit) continue;
    // The dip is stored as an angle in radians taken from the slope.
    rec.dip = std::atan(fit->slope);
    rec.fitIntercept = fit->intercept;
  }
}

// ---- Rotate Model ----------------------------------------------------------

TurnMatrix ModelTurnMatrix(double angle) {
  const double theta = WithinOneTurn(angle) / kDegPerRad;
  return TurnMatrix{std::cos(-theta), std::cos(kQuarterTurn + theta), std::cos(kQuarterTurn - theta),
                    std::cos(-theta)};
}

std::string CheckRotate(const GlobalModule& g, double angle, double cx, double cy) {
  if (!Finite(angle)) return kValueTooLarge;
  // An infinite or NaN angle reads as too large; a centre that is not finite reads as out of
  // range. Both are tested before any point is mapped.
  if (!Finite(cx) || !Finite(cy)) return kBeyondRange;
  const Turn turn{ModelTurnMatrix(angle), cx, cy};
  if (!CarriesFinite(g, turn)) return kBeyondRange;
  if (ReachOf(Vertex{cx, cy}) > kFarReach || CarriesBeyondReach(g, turn)) return kTurnTooFar;
  return {};
}

void RotateModel(GlobalModule& g, double angle, double cx, double cy) {
  // The same angle in radians is added to each kink below.
  const double theta = WithinOneTurn(angle) / kDegPerRad;
  Carry(g, Turn{ModelTurnMatrix(angle), cx, cy});

  const Int nr = std::clamp<Int>(g.nr, 0, kMaxSegments);
  for (Int i = 1; i <= nr; ++i) {
    const Vertex& a = g.xyf[static_cast<size_t>(i)];
    // Segment i runs from vertex i to vertex i+1, so the tip nr+1 is read.
    const Vertex& b = g.xyf[static_cast<size_t>(i + 1)];
    const double dx = b.x - a.x;
    const double slope = dx == 0.0 ? 0.0 : (b.y - a.y) / dx;
    // Exactly equal x gives the model's vertical pair; so does a run so short
    // that the slope is beyond the range of numbers.
    if (dx == 0.0 || !Finite(slope)) {
      g.rampSlope[static_cast<size_t>(i)] = kVerticalSlope;
      g.ramp[static_cast<size_t>(i)] = kVerticalRamp;
    } else {
      g.rampSlope[static_cast<size_t>(i)] = slope;
      g.ramp[static_cast<size_t>(i)] = std::atan(slope);
    }
    // Kinks sit only between segments, 1..nr-1; each turns by adding theta to its angle.
    if (nr > 1 && i < nr) {
      double& k = g.slopeKink[static_cast<size_t>(i)];
      k = std::tan(std::atan(k) + theta);
    }
  }

  // Boundaries follow the new slopes, intercepts follow the boundaries, and the dips are refitted
  // last.
  SetTSBoundaries(g);
  CalcIntercepts(g, true);
  if (RefitsBedDips(g)) RefitBedDips(g);
}

// ---- Move Model --------------------------------------------------------------

std::string CheckMove(const GlobalModule& g, double dX, double dY) {
  if (!Finite(dX) || !Finite(dY)) return kValueTooLarge;
  // The scale divides dX and dY below, so it must be finite and above zero.
  if (!FinitePositive(g.scale)) return kModelScaleUnusable;
  const Shift shift{dX / g.scale, dY / g.scale};
  // Dividing by a tiny scale can overflow even when dX and dY are finite.
  if (!Finite(shift.sx) || !Finite(shift.sy)) return kBeyondRange;
  if (!CarriesFinite(g, shift)) return kBeyondRange;
  const Int nBeds = BedCount(g);
  for (Int i = 1; i <= nBeds; ++i)
    if (!Finite(g.bed[static_cast<size_t>(i)].elevation + shift.sy)) return kBeyondRange;
  // Finite but absurd distances: no point may end far outside the drawing,
  // nor a bed's elevation, which grows by the same pixel shift.
  if (CarriesBeyondReach(g, shift)) return kValueTooLarge;
  for (Int i = 1; i <= nBeds; ++i) {
    const double e = g.bed[static_cast<size_t>(i)].elevation;
    if (CarriedBeyondReach(e, e + shift.sy)) return kValueTooLarge;
  }
  return {};
}

void MoveModel(GlobalModule& g, double dX, double dY) {
  // Does no checks of its own; CheckMove must have passed. Moving 10 units at scale 0.5 is a shift
  // of 20 pixels.
  const Shift shift{dX / g.scale, dY / g.scale};
  // The elevation grows by the pixel shift, not by dY itself.
  const Int nBeds = BedCount(g);
  for (Int i = 1; i <= nBeds; ++i) g.bed[static_cast<size_t>(i)].elevation += shift.sy;
  Carry(g, shift);
  CalcIntercepts(g, true);
}

// ---- Set Scale and Origin -------------------------------------------------------

std::string CheckScaleNumbers(const GlobalModule& g, double pixels, double units) {
  // Zero is tested first so it gets its own message. NaN is not equal to 0, so it falls to the
  // finite test.
  if (pixels == 0.0 || units == 0.0) return kScaleNeedsNumbers;
  if (!Finite(pixels) || !Finite(units)) return kValueTooLarge;
  const double scale = ScaleFrom(pixels, units);
  // The scale can underflow to 0 or the ratio can overflow, as with 1e-300 pixels for 1e300 units.
  if (!FinitePositive(scale) || !FinitePositive(g.scale / scale)) return kScaleOutOfRange;
  return {};
}

std::string CheckRescaleFactor(const GlobalModule& g, double pixels, double units) {
  const double ratio = g.scale / ScaleFrom(pixels, units);
  // Written as a negated range test so that a NaN ratio is refused too. A ratio of 1e6 passes; 2e6
  // does not.
  if (!(ratio <= kMaxRescale && ratio >= 1.0 / kMaxRescale)) return kRescaleTooLarge;
  return {};
}

std::string CheckSetScale(const GlobalModule& g, const ScaleRequest& r) {
  if (std::string why = CheckScaleNumbers(g, r.pixels, r.units); !why.empty()) return why;
  const double scale = ScaleFrom(r.pixels, r.units);
  // Without a pick, the current origin stays.
  const Int originX = r.setOrigin ? r.originX : g.OriginX;
  const Int originY = r.setOrigin ? r.originY : g.OriginY;
  if (r.rescale) {
    const double ratio = g.scale / scale;
    // These quantities are multiplied by the ratio in ReScaleModel, so each product must stay
    // finite.
    for (double v : {g.prop, g.displ, g.Slip, g.radius})
      if (!Finite(v * ratio)) return kBeyondRange;
    for (Int i = 1; i <= std::clamp<Int>(g.nr, 0, kMaxSegments); ++i)
      if (!Finite(g.slipIncr[static_cast<size_t>(i)] * ratio)) return kBeyondRange;
    const Rescale map{ratio, static_cast<double>(g.OriginX), static_cast<double>(g.OriginY),
                      static_cast<double>(originX), static_cast<double>(originY)};
    if (!CarriesFinite(g, map)) return kBeyondRange;
    // The factor is judged only after every carried point is known to stay finite.
    if (std::string why = CheckRescaleFactor(g, r.pixels, r.units); !why.empty()) return why;
    if (CarriesBeyondReach(g, map)) return kRescaleTooLarge;
  } else {
    // Without a rescale only the elevations change, so only they are checked.
    const Int nBeds = BedCount(g);
    for (Int i = 1; i <= nBeds; ++i) {
      const double e = g.bed[static_cast<size_t>(i)].elevation;
      if (!Finite(Elevation(e, g.scale, g.OriginY, scale, originY))) return kBeyondRange;
    }
  }
  return {};
}

void SetScaleAndOrigin(GlobalModule& g, const ScaleRequest& r) {
  // The old values are kept before being overwritten, because both follow-up steps convert from
  // them.
  const double oldScale = g.scale;
  const Int oldOriginX = g.OriginX;
  const Int oldOriginY = g.OriginY;
  g.scale = ScaleFrom(r.pixels, r.units);
  if (r.setOrigin) {
    g.OriginX = r.originX;
    g.OriginY = r.originY;
  }
  if (r.rescale)
    ReScaleModel(g, oldScale, oldOriginX, oldOriginY);
  else
    ReExpressElevations(g, oldScale, oldOriginY);
}

void ReScaleModel(GlobalModule& g, double oldScale, Int oldOriginX, Int oldOriginY) {
  // Old over new units per pixel. Going from 0.5 to 1 gives 0.5, so the model draws at half size
  // and keeps its model coordinates.
  const double ratio = oldScale / g.scale;
  g.prop *= ratio;
  g.displ *= ratio;
  g.Slip *= ratio;
  for (Int i = 1; i <= std::clamp<Int>(g.nr, 0, kMaxSegments); ++i)
    g.slipIncr[static_cast<size_t>(i)] *= ratio;
  Carry(g, Rescale{ratio, static_cast<double>(oldOriginX), static_cast<double>(oldOriginY),
                   static_cast<double>(g.OriginX), static_cast<double>(g.OriginY)});
  g.radius *= ratio;
  CalcIntercepts(g, true);
  // Intercepts are recomputed from the carried points before the dips are refitted.
  if (RefitsBedDips(g)) RefitBedDips(g);
}

void ReExpressElevations(GlobalModule& g, double oldScale, Int oldOriginY) {
  const Int nBeds = BedCount(g);
  for (Int i = 1; i <= nBeds; ++i) {
    double& e = g.bed[static_cast<size_t>(i)].elevation;
    // Converted through the stored pixel row, so each bed keeps the height at which it was built.
    e = Elevation(e, oldScale, oldOriginY, g.scale, g.OriginY);
  }
}

}  // namespace brevan

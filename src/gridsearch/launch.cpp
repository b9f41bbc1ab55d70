#include "gridsearch/launch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "model/construction.h"
#include "model/fault.h"
#include "model/numtext.h"
#include "model/whole.h"

namespace brevan {

namespace {

// The most values of one parameter.
constexpr double kMaxValues = 1.0e9;

// The number of values from min to max by a step above 0, (max - min) /
// step + 1 before its truncation toward zero: below 1 when the largest value
// is below the smallest, beyond kMaxValues (or no number) when too large.
double ValuesOf(double min, double max, double step) { return (max - min) / step + 1.0; }

// The start of the refusals for a scale too large or too small.
std::string ScaleIsToo(const GlobalModule& g, const char* largeOrSmall) {
  return "The model's scale, " + Str(g.scale) + " units per pixel, is too " + largeOrSmall + " for ";
}

}  // namespace

std::string AdHocBedsBeyondScale(const GlobalModule& g) {
  const Int n = std::clamp<Int>(g.nDbeds, 0, std::min<Int>(kMaxAdHocBeds, g.defBeds.ubound1()));
  for (Int i = 1; i <= n; ++i) {
    const Int np = std::clamp<Int>(g.dBed[static_cast<size_t>(i)].nPts, 0, g.defBeds.ubound2());
    for (Int j = 1; j <= np; ++j) {
      const Vertex& p = g.defBeds(i, j);
      if (std::isfinite((p.x - static_cast<double>(g.OriginX)) * g.scale) &&
          std::isfinite((static_cast<double>(g.OriginY) - p.y) * g.scale))
        continue;
      return ScaleIsToo(g, "large") + "the ad hoc beds: point " + Str(j) + " of ad hoc bed " + Str(i) +
             " comes to more model units than a number can hold.";
    }
  }
  return {};
}

namespace {

// The ad hoc beds a search reads: 1 to this.
Int AdHocBedsRead(const GlobalModule& g) {
  return std::clamp<Int>(g.nDbeds, 0, std::min<Int>(kMaxAdHocBeds, g.defBeds.ubound1()));
}

Int AdHocPointsRead(const GlobalModule& g, Int i) {
  return std::clamp<Int>(g.dBed[static_cast<size_t>(i)].nPts, 0, g.defBeds.ubound2());
}

}  // namespace

bool AdHocBedsToFit(const GlobalModule& g) {
  const Int n = AdHocBedsRead(g);
  for (Int i = 1; i <= n; ++i)
    if (AdHocPointsRead(g, i) > 0) return true;
  return false;
}

Int ModelBedOfAdHocBed(const GlobalModule& g, Int adHoc) {
  if (adHoc < 1 || adHoc > AdHocBedsRead(g)) return -1;
  if (AdHocPointsRead(g, adHoc) < 1) return 0;
  Int bed = 0;
  for (Int i = 1; i <= adHoc; ++i)
    if (AdHocPointsRead(g, i) > 0) ++bed;
  return bed;
}

void AdHocBedsToModel(Model& m) {
  GlobalModule& g = m.G;
  const Int forward = g.nbeds;
  const Int n = AdHocBedsRead(g);
  Int copied = 0;
  Int maxPts = 0;
  for (Int i = 1; i <= n; ++i) {
    const Int np = AdHocPointsRead(g, i);
    if (np < 1) continue;
    ++copied;
    maxPts = std::max(maxPts, np);
  }
  g.EnsureBedCapacity(copied, maxPts);
  g.nbeds = copied;
  Int b = 0;
  for (Int i = 1; i <= n; ++i) {
    const Int np = AdHocPointsRead(g, i);
    if (np < 1) continue;  // a bed of no points is left out
    ++b;
    BedProperties& bed = g.bed[static_cast<size_t>(b)];
    bed.nPts = np;
    for (Int j = 1; j <= np; ++j) g.beds(b, j) = g.defBeds(i, j);
    // The bed's row (File > New, the exported model) describes the bed it
    // now is, not the forward bed it took the place of.
    FitNewBedRecord(g, b);
    if (b > forward) {
      // A bed the forward model did not have: drawn like a pre-growth bed.
      bed.color = m.D.preGrowthColor;
      bed.weight = m.D.preGrowthWeight;
      bed.shown = true;
    }
  }
}

DialogOutcome GridSearchDialogOK(const GridSearchDialogInput& in, Grid_Search& gs, Model& m) {
  using F = GridSearchDialogInput;
  GlobalModule& g = m.G;
  // No bed to fit: refused before anything is taken.
  if (!AdHocBedsToFit(g)) return {false, kNoDigitizedBeds};
  auto v = [&](F::Field f) { return Val(in.text[static_cast<size_t>(f)]); };
  const double scaleAbs = std::fabs(g.scale);

  // The typed values, the options and the key bed.
  gs.rampMin = v(F::RampMin);
  gs.rampMax = v(F::RampMax);
  gs.rampStep = v(F::RampStep);
  gs.PSmin = v(F::PSMin);
  gs.PSmax = v(F::PSMax);
  gs.PSstep = v(F::PSStep);
  gs.TSAmin = v(F::TSAMin);
  gs.TSAmax = v(F::TSAMax);
  gs.TSAstep = v(F::TSAStep);
  gs.DisplMin = v(F::DisplMin) / scaleAbs;
  gs.DisplMax = v(F::DisplMax) / scaleAbs;
  gs.DisplStep = v(F::DisplStep) / scaleAbs;
  gs.XminGS = v(F::XMin) / scaleAbs;
  gs.XmaxGS = v(F::XMax) / scaleAbs;
  gs.YminGS = v(F::YMin) / scaleAbs;
  gs.YmaxGS = v(F::YMax) / scaleAbs;
  gs.XYstep = v(F::XYStep) / scaleAbs;

  g.AsymmTS = false;
  gs.Automate.ignoreModelLimit = false;
  gs.Automate.searchCConc = false;
  gs.Automate.toMaxDispl = in.toMaxDispl;
  gs.Automate.allBedsBest = false;
  gs.Automate.saveColumnStats = in.columnStats;
  gs.Automate.mouseRegion = false;
  gs.Automate.saveSlice2D = false;
  gs.Automate.rectRegion = false;

  gs.kb = in.keyBedRow + 1;
  gs.Automate.keyBedIndex = gs.kb;
  g.nr = 1;
  if (gs.kb <= 0 || gs.kb > g.nDbeds) return {false, kNoKeyBed};

  // What the search cannot run with, refused before anything else changes.
  const double typedTSAmin = gs.TSAmin, typedTSAmax = gs.TSAmax;
  if (g.scale == 0.0) return {false, "The model's scale is 0: set a scale before a grid search."};
  if (std::string beyond = AdHocBedsBeyondScale(g); !beyond.empty()) return {false, std::move(beyond)};
  for (size_t f = 0; f < in.text.size(); ++f)
    if (!std::isfinite(v(static_cast<F::Field>(f)))) return {false, "Every value must be a finite number."};
  {
    // The values typed in model units, in pixels: a finite value can come to
    // more pixels than a number holds when the scale is tiny.
    const struct {
      F::Field field;
      const char* name;
      double pixels;
    } inPixels[] = {{F::DisplMin, "the smallest Displacement", gs.DisplMin},
                    {F::DisplMax, "the largest Displacement", gs.DisplMax},
                    {F::DisplStep, "the Displacement step", gs.DisplStep},
                    {F::XMin, "the smallest X (hz)", gs.XminGS},
                    {F::XMax, "the largest X (hz)", gs.XmaxGS},
                    {F::YMin, "the smallest Y (vt)", gs.YminGS},
                    {F::YMax, "the largest Y (vt)", gs.YmaxGS},
                    {F::XYStep, "the tip step", gs.XYstep}};
    for (const auto& p : inPixels)
      if (!std::isfinite(p.pixels))
        return {false, ScaleIsToo(g, "small") + "the values typed: " + p.name + ", " + Str(v(p.field)) +
                           ", comes to more pixels than a number can hold."};
  }
  struct Row {
    const char* name;
    double min, max, step;
    bool tip;
  };
  const Row rows[] = {{"Ramp angle", gs.rampMin, gs.rampMax, gs.rampStep, false},
                      {"P/S ratio", gs.PSmin, gs.PSmax, gs.PSstep, false},
                      {"Trishear angle", gs.TSAmin / kFullAngleDegPerRad,
                       gs.TSAmax / kFullAngleDegPerRad, gs.TSAstep / kFullAngleDegPerRad, false},
                      {"X (hz)", gs.XminGS, gs.XmaxGS, gs.XYstep, true},
                      {"Y (vt)", gs.YminGS, gs.YmaxGS, gs.XYstep, true}};
  // A tip step of exactly one pixel searches the single tip at X smallest
  // and Y largest: the rest of the two tip rows is not used.
  const bool singleTip = gs.XYstep == 1.0;
  double models = 1.0;
  for (const Row& r : rows) {
    if (r.tip && singleTip) continue;
    if (r.step <= 0.0)
      return {false, r.tip ? std::string("Tip Line: the tip step must be greater than 0.")
                           : std::string(r.name) + ": the step must be greater than 0."};
    const double n = ValuesOf(r.min, r.max, r.step);
    if (n < 1.0)
      return {false, std::string(r.name) + ": the largest value is below the smallest."};
    if (!(n <= kMaxValues)) return {false, std::string(r.name) + ": too many values to search."};
    models *= std::trunc(n);
  }
  if (models > kMaxModels) return {false, "Too many models to search: take larger steps."};
  if (gs.DisplStep == 0.0) return {false, "Displacement: the step must not be 0."};
  if (ValuesOf(typedTSAmin / kFullAngleDegPerRad, typedTSAmax / kFullAngleDegPerRad,
               gs.TSAstep / kFullAngleDegPerRad) >= static_cast<double>(kChiColumns + 1))
    return {false, "Trishear angle: at most 50 values can be searched; take a larger step."};
  if (!(typedTSAmin > 0.0 && typedTSAmax < 180.0))
    return {false, "Trishear angle: every angle must lie between 0 and 180 degrees."};
  if (g.slipIncr[1] == 0.0)
    return {false, "The model's slip increment is 0.", true};
  {
    // The increments each model is restored by, and the first one fitted,
    // with the increment the step below leaves. The step only ever shortens
    // the model's slip increment: when that is the smaller, a larger step
    // cannot help, and the message names the slip increment instead.
    const double slip = std::fabs(g.slipIncr[1]);
    const double increment = std::min(slip, std::fabs(gs.DisplStep));
    const std::string limit = Str(static_cast<Int>(kMaxIncrements));
    const bool slipLimits = increment == slip;
    const std::string steps =
        slipLimits ? " restoration steps of the model's slip increment, " + Str(slip) + "."
                   : " restoration steps of " + Str(increment * scaleAbs) + "; take a larger step.";
    if (!(std::fabs(gs.DisplMin / increment) <= kMaxIncrements))
      return {false, "Displacement: the smallest value is more than " + limit + steps, slipLimits};
    if (!(LastIncrement(gs.DisplMax, increment) <= kMaxIncrements))
      return {false, "Displacement: the largest value is more than " + limit + steps, slipLimits};
  }

  // A fresh search.
  gs.bestK = 1000.0;
  gs.theRange = 50.0;
  gs.suspInv = false;
  gs.nModel = 0;
  gs.resumeInversion = false;

  AdHocBedsToModel(m);
  InitModel(g);

  gs.DisplStep = std::fabs(gs.DisplStep);
  // The step caps the size of the increment, whatever its sign.
  if (std::fabs(g.slipIncr[1]) > gs.DisplStep)
    g.slipIncr[1] = g.slipIncr[1] > 0.0 ? gs.DisplStep : -gs.DisplStep;
  gs.kmin = Truncated(std::fabs(gs.DisplMin / g.slipIncr[1]));
  g.slipIncr[1] = in.reverse ? -std::fabs(g.slipIncr[1]) : std::fabs(g.slipIncr[1]);

  gs.TSAstep /= kFullAngleDegPerRad;
  gs.TSAmax /= kFullAngleDegPerRad;
  gs.TSAmin /= kFullAngleDegPerRad;

  gs.XminGS = static_cast<double>(g.OriginX) + gs.XminGS;
  gs.XmaxGS = static_cast<double>(g.OriginX) + gs.XmaxGS;
  const double oldYmin = gs.YminGS, oldYmax = gs.YmaxGS;
  gs.YminGS = static_cast<double>(g.OriginY) - oldYmax;
  gs.YmaxGS = static_cast<double>(g.OriginY) - oldYmin;
  if (gs.XYstep == 1.0) {
    gs.XmaxGS = gs.XminGS;
    gs.YmaxGS = gs.YminGS;
  }

  g.neg = gs.rampMin < 0.0 ? -1 : 1;

  gs.nRamp = Truncated((gs.rampMax - gs.rampMin) / gs.rampStep + 1.0);
  gs.nTSA = Truncated((gs.TSAmax - gs.TSAmin) / gs.TSAstep + 1.0);
  gs.nPS = Truncated((gs.PSmax - gs.PSmin) / gs.PSstep + 1.0);
  gs.nX = Truncated((gs.XmaxGS - gs.XminGS) / gs.XYstep + 1.0);
  gs.nY = Truncated((gs.YmaxGS - gs.YminGS) / gs.XYstep + 1.0);
  gs.totalModels = gs.nPS * gs.nTSA * gs.nRamp * gs.nX * gs.nY;
  return {true, {}};
}

}  // namespace brevan

// The grid search's state: the ranges and counts of the parameters searched,
// the loop position and the resume start indices, the best model being tried
// and the best of the whole search, the table of chi-squared values and the
// option record. Plain data, kept beside the Model by its owner.
#pragma once

#include <cmath>

#include "model/state.h"

namespace brevan {

// The search's options (the record held in `Automate`).
struct GridSearchOptions {
  bool saveColumnStats = false;
  bool saveSlice2D = false;
  bool allBedsBest = false;
  bool toMaxDispl = false;
  bool mouseRegion = false;
  bool ignoreModelLimit = false;
  bool rectRegion = false;
  bool searchCConc = false;
  Int keyBedIndex = 0;
  bool operator==(const GridSearchOptions&) const = default;
};

// Bounds of the chi-squared table: increments 0..1000 by angle indices 0..50.
constexpr Int kChiRows = 1000;
constexpr Int kChiColumns = 50;
// The score of a model or search that has found nothing yet.
constexpr double kNoChi2 = 1.0E12;
// The most increments a model may be restored by (up to the largest
// displacement), so also the bound of the first fitted and the best
// increment; and the most models a search may hold. Counts taken from typed
// or read numbers are checked against these before they are converted.
constexpr double kMaxIncrements = 1.0e8;
constexpr double kMaxModels = 1.0e15;

// The restoration of a model stops at the first whole increment at or past
// |DisplMax / slipIncr|, and runs at least one increment: its last one.
inline double LastIncrement(double DisplMax, double slipIncr) {
  const double q = DisplMax / slipIncr;
  const double last = q < 0.0 ? -q : q;
  // Out of range (or no number): the callers refuse it. Only a quotient in
  // range is cut to a whole number.
  if (!(last <= kMaxIncrements)) return last;
  const double whole = std::trunc(last);
  return whole < 1.0 ? 1.0 : (whole < last ? whole + 1.0 : whole);
}

struct Grid_Search {
  // Ranges: ramp in degrees as typed, the ratio as typed, the trishear angle
  // as half angles in radians, displacements and the tip box in pixels.
  double rampMin = 0.0, rampMax = 0.0, rampStep = 0.0;
  double PSmin = 0.0, PSmax = 0.0, PSstep = 0.0;
  double TSAmin = 0.0, TSAmax = 0.0, TSAstep = 0.0;
  double DisplMin = 0.0, DisplMax = 0.0, DisplStep = 0.0;
  double XminGS = 0.0, XmaxGS = 0.0, YminGS = 0.0, YmaxGS = 0.0;
  double XYstep = 0.0;

  // Counts.
  Int nRamp = 0, nX = 0, nY = 0, nXY = 0, nPS = 0, nTSA = 0;
  Int totalModels = 0;
  Int nModel = 0;

  // Loop position (the first model not yet run after a stop) and the start
  // index of each loop's next pass.
  Int iramp = 0, iXloop = 0, iYloop = 0, iXYloop = 0, iPS = 0, iTSA = 0;
  Int iramp_1 = 1, iXloop_1 = 1, iYloop_1 = 1, iXYloop_1 = 1, iPS_1 = 1, iTSA_1 = 1;

  // Key bed and increments.
  Int kb = 0;
  Int kmin = 0;
  Int kMax = 0;
  Int iii = 0;
  double theRange = 0.0;

  // Best state of the model being tried.
  double bestChi2 = 0.0, bestK = 0.0;
  double bestX0 = 0.0, bestY0 = 0.0, bestXold = 0.0, bestYold = 0.0;
  double bestProp = 0.0, bestDispl = 0.0;
  double bestPS = 0.0, bestGamma = 0.0, bestRamp = 0.0;
  double bestCCconc = 0.0, bestAsymm = 0.0;

  // Best state of the whole search.
  double globalBestchi2 = 0.0, globalbestk = 0.0;
  double globalBestX0 = 0.0, globalBestY0 = 0.0, globalbestXold = 0.0, globalbestYold = 0.0;
  double globalBestProp = 0.0, globalBestDispl = 0.0;
  double globalBestPS = 0.0, globalBestGamma = 0.0, globalbestramp = 0.0;
  double globalBestCCconc = 0.0, globalBestAsymm = 0.0;

  // ChiMatrix(k, i): chi-squared after k increments with trishear index i.
  Array2<double> ChiMatrix{kChiRows, kChiColumns};

  bool suspInv = false;
  bool resumeInversion = false;
  Int ticks_Start = 0;
  Int ticks_End = 0;
  // The model counter when this run began, as ticks_Start was taken: 0 for a
  // fresh search, the file's counter for a resumed one. The report times the
  // models run since.
  Int nModelAtStart = 0;
  GridSearchOptions Automate;

  bool operator==(const Grid_Search&) const = default;
};

// True when the search runs over a box of tip positions (else along a line).
inline bool BoxSearch(const GridSearchOptions& o) { return !o.mouseRegion || o.rectRegion; }

// The resume start indices back to 1, and iii from kmin.
void InitLoopCounters(Grid_Search& s);

}  // namespace brevan

// Least-squares line fit and strain-marker ellipse fit.
#pragma once

#include <optional>

#include "model/state.h"

namespace brevan {

struct LineFit {
  double intercept = 0.0;
  double slope = 0.0;
  double sigIntercept = 0.0;
  double sigSlope = 0.0;
  double chi2 = 0.0;
  double r = 0.0;
};

// Unweighted least-squares fit of ys = intercept + slope * xs through points
// 1..n (index 0 is not read); chi2 is the sum of squared residuals, r the
// correlation coefficient. Nothing is guarded: n <= 2, equal xs or equal ys
// give infinite or NaN outputs. Only the unweighted fit is offered.
LineFit FIT(const double* xs, const double* ys, Int n);

// FIT for points that have a line: at least two of them, not all at one x,
// and a finite slope and intercept. Nothing for any other.
std::optional<LineFit> DefinedLineFit(const double* xs, const double* ys, Int n);

struct EllipseMeasures {
  double axis1 = 0.0, axis2 = 0.0;
  double stretch1 = 0.0, stretch2 = 0.0;
  double orient1 = 0.0, orient2 = 0.0;
  double lnfe1 = 0.0, lnfe2 = 0.0;
  double xc = 0.0, yc = 0.0;
};

// Fits an ellipse to the outline of marker k (points 1..ptperEllps) and
// returns a fresh set of measures: centre, full axis lengths (px), stretches
// (half-axis / radius), orientations and LNFE directions in degrees counter-
// clockwise from the model x axis. stretch1 = 0 means the fit was rejected
// (the marker's area changed by more than 10 %, or no ellipse fits: an axis
// whose conic coefficient is not positive is 0). A rejected fit leaves lnfe1,
// lnfe2 at 0; equal stretches or both on one side of 1 give NaN LNFEs.
EllipseMeasures EllipseFit(const GlobalModule& g, Int k);

}  // namespace brevan

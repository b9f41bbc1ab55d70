// Least-squares line fit and strain-marker ellipse fit.
#pragma once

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

// Unweighted fit of ys = intercept + slope * xs through points 1..n
// (index 0 is not read). Only mwt = 0 is offered.
LineFit FIT(const double* xs, const double* ys, Int n);

struct EllipseMeasures {
  double axis1 = 0.0, axis2 = 0.0;
  double stretch1 = 0.0, stretch2 = 0.0;
  double orient1 = 0.0, orient2 = 0.0;
  double lnfe1 = 0.0, lnfe2 = 0.0;
  double xc = 0.0, yc = 0.0;
};

// Fits an ellipse to marker k; stretch1 = 0 means the fit was rejected.
EllipseMeasures EllipseFit(const GlobalModule& g, Int k);

}  // namespace brevan

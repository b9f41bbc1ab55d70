// Extents and areas of the stored geometry.
#pragma once

#include "model/state.h"

namespace brevan {

struct Extent {
  double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
};

// The Plot menu's check marks that decide what getMaxMin takes.
struct PlotMarks {
  bool beds = false;
  bool oldFaults = false;
  bool fault = false;
  bool adHocBeds = false;
};

void bedMaxMin(const GlobalModule& g, double& xmin, double& ymin, double& xmax, double& ymax);
void getMaxMin(const GlobalModule& g, const PlotMarks& marks, double& xmin, double& ymin,
               double& xmax, double& ymax);

// Area between forward beds i and j, model units squared.
void CalcBedArea(const GlobalModule& g, Int i, Int j, double& area);

// Area of the closed polygon in columns 1..n of xs, ys (column n repeats 1).
void CalcArea(double scale, double& area, Int n, const double* xs, const double* ys);

}  // namespace brevan

/*
 * Converts stored pixel positions to model units and turns scroll-bar values into scroll offsets.
 * The integer overload forwards to the real-valued halves, and UpdateScrollOffsets derives each
 * bar's range before applying ScrollOffset or its unchecked form.
 */
#include "plot/coords.h"

#include "model/whole.h"

namespace brevan {

void ScreenToModel(const GlobalModule& g, Int x, Int y, double& mx, double& my) {
  mx = XmodXscr(g, static_cast<double>(x));
  my = YmodYscr(g, static_cast<double>(y));
}

void ScreenToModelReal(const GlobalModule& g, double x, double y, double& mx, double& my) {
  mx = XmodXscr(g, x);
  my = YmodYscr(g, y);
}

double XmodXscr(const GlobalModule& g, double x) {
  return (x - static_cast<double>(g.OriginX)) * g.scale;
}

double YmodYscr(const GlobalModule& g, double y) {
  return (static_cast<double>(g.OriginY) - y) * g.scale;
}

int ScrollRange(int drawingAreaDim, int canvasSize, int barThickness) {
  return 2 * drawingAreaDim - canvasSize + barThickness;
}

int ScrollOffset(int value, int range, int current) {
  if (range <= 0) return current;
  // Example: value 30 and range 200 give (50 - 30) * 200 / 100 = 40, and value 80 gives -60, so
  // the two sides of the middle scroll opposite ways.
  double v = static_cast<double>(50 - value) * static_cast<double>(range) / 100.0;
  return Truncated<int>(v);
}

void UpdateScrollOffsets(int& dx, int& dy, int barX, int barY, int canvasWidth, int canvasHeight,
                         int drawingAreaDim, int barThickness, bool checkRange) {
  int rangeY = ScrollRange(drawingAreaDim, canvasHeight, barThickness);
  int rangeX = ScrollRange(drawingAreaDim, canvasWidth, barThickness);
  if (checkRange) {
    dy = ScrollOffset(barY, rangeY, dy);
    dx = ScrollOffset(barX, rangeX, dx);
  } else {
    // Without the range test a negative range still gives an offset, with its sign flipped: bar 0
    // and range -10 give -5.
    dy = Truncated<int>(static_cast<double>(50 - barY) * static_cast<double>(rangeY) / 100.0);
    dx = Truncated<int>(static_cast<double>(50 - barX) * static_cast<double>(rangeX) / 100.0);
  }
}

}  // namespace brevan

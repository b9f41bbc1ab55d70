// The texts of the two readouts under the canvas. Qt-free.
#pragma once

#include <string>

#include "model/state.h"

namespace brevan {

// "Length = " length ";     Angle = " angle: the length to what one pixel of
// `unitsPerPixel` can tell, at most four significant digits, the angle to a
// tenth of a degree (ShownNumber), so that the whole text fits the field
// under the canvas; a length or an angle that is not a finite number (beyond
// the range of numbers, or 0/0) shows "--".
std::string LengthAngleText(double length, double angleDegrees, double unitsPerPixel);

// "X = " x ";  Y = " y, model coordinates at `unitsPerPixel` (the scale):
// each to what one pixel can tell, at most six significant digits
// (ShownNumber), so that the whole text fits the field under the canvas.
std::string PositionText(double x, double y, double unitsPerPixel);

// The measuring angle of a drag from (x0, y0) to (x, y), canvas pixels: 90.0
// straight up or down, else -57.2957795131 * atan(dy / dx) (a rise to the
// right is positive); NaN for a drag that ends where it began, which has no
// direction (the readout shows "--").
double MeasuringAngle(int x0, int y0, int x, int y);

// The direction from stored point a to stored point b as the readout shows it
// while a fault is drawn: ∓90 when straight below/above, NaN for 0/0.
double SegmentAngle(Vertex a, Vertex b);

}  // namespace brevan

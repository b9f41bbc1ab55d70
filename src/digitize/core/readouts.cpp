#include "digitize/core/readouts.h"

#include <cmath>

#include "model/numtext.h"

namespace brevan {

std::string LengthAngleText(double length, double angleDegrees, double unitsPerPixel) {
  // Four digits at most: a drag is a few thousand pixels at the longest, so
  // one pixel tells no more, and a length with a three-digit exponent still
  // fits the field beside the angle. The angle to a tenth of a degree.
  constexpr int kLengthDigits = 4;
  constexpr int kAngleDigits = 3;
  constexpr double kDegreeUnit = 1.0;
  return "Length = " + ShownNumber(length, kLengthDigits, unitsPerPixel) +
         ";     Angle = " + ShownNumber(angleDegrees, kAngleDigits, kDegreeUnit);
}

std::string PositionText(double x, double y, double unitsPerPixel) {
  constexpr int kDigits = 6;
  return "X = " + ShownNumber(x, kDigits, unitsPerPixel) + ";  Y = " + ShownNumber(y, kDigits, unitsPerPixel);
}

double MeasuringAngle(int x0, int y0, int x, int y) {
  if (x == x0) return y == y0 ? std::nan("") : 90.0;
  return -kDegPerRad * std::atan(static_cast<double>(y - y0) / static_cast<double>(x - x0));
}

double SegmentAngle(Vertex a, Vertex b) { return -kDegPerRad * std::atan((b.y - a.y) / (b.x - a.x)); }

}  // namespace brevan

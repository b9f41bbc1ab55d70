#include "digitize/core/readouts.h"

#include <cmath>

#include "model/numtext.h"

namespace brevan {

std::string LengthAngleText(double length, double angleDegrees) {
  const std::string angle = std::isnan(angleDegrees) ? std::string("--") : Format(angleDegrees, "-####.0");
  return "Length = " + Format(length, "####.0") + ";     Angle = " + angle;
}

std::string PositionText(double x, double y, double unitsPerPixel) {
  constexpr int kDigits = 6;
  return "X = " + ShownNumber(x, kDigits, unitsPerPixel) + ";  Y = " + ShownNumber(y, kDigits, unitsPerPixel);
}

double MeasuringAngle(int x0, int y0, int x, int y) {
  if (x == x0) return 90.0;
  return -kDegPerRad * std::atan(static_cast<double>(y - y0) / static_cast<double>(x - x0));
}

double SegmentAngle(Vertex a, Vertex b) { return -kDegPerRad * std::atan((b.y - a.y) / (b.x - a.x)); }

}  // namespace brevan

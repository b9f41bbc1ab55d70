// The readout texts under the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "digitize/core/readouts.h"

namespace brevan {
namespace {

// Each number to what a pixel (of the length's unit) can tell, or to a
// tenth of a degree, with no noise and no trailing zero; "--" for a value
// that is not a finite number.
TEST(Readouts, LengthAndAngleTexts) {
  struct Case {
    double length, angle, unit;
    const char* text;
  };
  const Case cases[] = {
      {5.0, 53.13010235415598, 1, "Length = 5;     Angle = 53.1"},
      {0.04, -90.0, 1, "Length = 0;     Angle = -90"},
      {0.06, -0.04, 1, "Length = 0.1;     Angle = 0"},
      {12345.66, 0.0, 1, "Length = 12350;     Angle = 0"},  // four digits at most
      {179.60000000000002, 45.0, 0.4, "Length = 179.6;     Angle = 45"},
      {0.0, std::nan(""), 1, "Length = 0;     Angle = --"},
      {std::numeric_limits<double>::infinity(), 90.0, 1e308, "Length = --;     Angle = 90"},
      {std::nan(""), 12.34, 1, "Length = --;     Angle = 12.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(LengthAngleText(c.length, c.angle, c.unit), c.text);
  EXPECT_EQ(PositionText(100, 415, 1), "X = 100;  Y = 415");
  EXPECT_EQ(PositionText(0.25, -3, 0.25), "X = 0.25;  Y = -3");
}

TEST(Readouts, AnglesOfTheMeasuringDragAndOfAFaultSegment) {
  EXPECT_EQ(MeasuringAngle(100, 100, 100, 40), 90.0);
  EXPECT_EQ(MeasuringAngle(100, 100, 100, 160), 90.0);
  EXPECT_NEAR(MeasuringAngle(100, 100, 103, 96), 53.1301, 1e-4);
  EXPECT_TRUE(std::isnan(MeasuringAngle(100, 100, 100, 100)));
  // Below the vertex -90, above it +90, on it not a number.
  EXPECT_EQ(SegmentAngle({10, 10}, {10, 50}), -kDegPerRad * (kPi / 2));
  EXPECT_EQ(SegmentAngle({10, 10}, {10, -50}), kDegPerRad * (kPi / 2));
  EXPECT_TRUE(std::isnan(SegmentAngle({10, 10}, {10, 10})));
  EXPECT_EQ(LengthAngleText(0, SegmentAngle({10, 10}, {10, 10}), 1), "Length = 0;     Angle = --");
}

}  // namespace
}  // namespace brevan

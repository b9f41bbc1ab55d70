// The readout texts under the canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "digitize/core/readouts.h"

namespace brevan {
namespace {

TEST(Readouts, LengthAndAngleTexts) {
  struct Case {
    double length, angle;
    const char* text;
  };
  const Case cases[] = {
      {5.0, 53.13010235415598, "Length = 5.0;     Angle = 53.1"},
      {0.04, -90.0, "Length = 0.0;     Angle = -90.0"},
      {12345.66, 0.0, "Length = 12345.7;     Angle = 0.0"},
      {0.0, std::nan(""), "Length = 0.0;     Angle = --"},
  };
  for (const Case& c : cases) EXPECT_EQ(LengthAngleText(c.length, c.angle), c.text);
  EXPECT_EQ(PositionText(100, 415, 1), "X = 100;  Y = 415");
  EXPECT_EQ(PositionText(0.25, -3, 0.25), "X = 0.25;  Y = -3");
}

TEST(Readouts, AnglesOfTheMeasuringDragAndOfAFaultSegment) {
  EXPECT_EQ(MeasuringAngle(100, 100, 100, 40), 90.0);
  EXPECT_EQ(MeasuringAngle(100, 100, 100, 160), 90.0);
  EXPECT_NEAR(MeasuringAngle(100, 100, 103, 96), 53.1301, 1e-4);
  // Below the vertex -90, above it +90, on it not a number.
  EXPECT_EQ(SegmentAngle({10, 10}, {10, 50}), -kDegPerRad * (kPi / 2));
  EXPECT_EQ(SegmentAngle({10, 10}, {10, -50}), kDegPerRad * (kPi / 2));
  EXPECT_TRUE(std::isnan(SegmentAngle({10, 10}, {10, 10})));
  EXPECT_EQ(LengthAngleText(0, SegmentAngle({10, 10}, {10, 10})), "Length = 0.0;     Angle = --");
}

}  // namespace
}  // namespace brevan

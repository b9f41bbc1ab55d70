// Extents and areas of the stored geometry.
#include <gtest/gtest.h>

#include "model/measures.h"

namespace brevan {
namespace {

// Bed i laid out flat at height y from x0 in steps of `step`.
void FlatBed(GlobalModule& g, Int i, double x0, double y, double step, Int nPts) {
  g.EnsureBedCapacity(i, nPts);
  g.bed[static_cast<size_t>(i)].nPts = nPts;
  for (Int p = 1; p <= nPts; ++p) g.beds(i, p) = {x0 + step * static_cast<double>(p - 1), y};
}

// The launch beds: five flat beds of 500 points from x 80, 30 pixels apart.
class MeasuresOfLaunchBeds : public ::testing::Test {
 protected:
  void SetUp() override {
    g.scale = 1.0;
    g.nbeds = 5;
    for (Int i = 1; i <= 5; ++i) FlatBed(g, i, 80, 515 - 30.0 * static_cast<double>(i - 1), 2, 500);
  }
  GlobalModule g;
};

TEST_F(MeasuresOfLaunchBeds, AreaBetweenNeighbouringBeds) {
  for (Int k = 2; k <= 5; ++k) {
    double area = -1;
    CalcBedArea(g, k, k - 1, area);
    EXPECT_EQ(area, 998.0 * 30.0) << "bed " << k;
  }
  g.scale = 0.5;
  double area = -1;
  CalcBedArea(g, 2, 1, area);
  EXPECT_EQ(area, 998.0 * 30.0 / 4.0);
}

TEST_F(MeasuresOfLaunchBeds, AreaDoesNotDependOnDirectionOrOrder) {
  double same = 0, swapped = 0, reversed = 0;
  CalcBedArea(g, 2, 1, same);
  CalcBedArea(g, 1, 2, swapped);
  // Bed 2 laid out the other way: appended forwards instead of backwards.
  FlatBed(g, 2, 80 + 998, 485, -2, 500);
  CalcBedArea(g, 2, 1, reversed);
  EXPECT_EQ(same, 29940.0);
  EXPECT_EQ(swapped, same);
  EXPECT_EQ(reversed, same);
}

TEST_F(MeasuresOfLaunchBeds, AreaOfBedsLongerThanTheDeclaredBound) {
  // Two beds of 1500 points need 3001 outline points.
  FlatBed(g, 1, 80, 515, 2, 1500);
  FlatBed(g, 2, 80, 485, 2, 1500);
  double area = 0;
  CalcBedArea(g, 2, 1, area);
  EXPECT_EQ(area, 2998.0 * 30.0);
}

TEST_F(MeasuresOfLaunchBeds, BedExtentTakesEveryBedShownOrNot) {
  double xmin, ymin, xmax, ymax;
  bedMaxMin(g, xmin, ymin, xmax, ymax);
  EXPECT_EQ(xmin, 80);
  EXPECT_EQ(ymin, 395);
  EXPECT_EQ(xmax, 1078);
  EXPECT_EQ(ymax, 515);

  // A hidden bed with a folded point still widens the extent.
  g.bed[3].shown = false;
  g.beds(3, 200) = {500, 300};
  g.beds(3, 1) = {20, 600};
  bedMaxMin(g, xmin, ymin, xmax, ymax);
  EXPECT_EQ(xmin, 20);
  EXPECT_EQ(ymin, 300);
  EXPECT_EQ(ymax, 600);
}

TEST_F(MeasuresOfLaunchBeds, BedExtentWithoutBedsIsBedOnesEnds) {
  g.nbeds = 0;
  g.beds(1, 1) = {900, 10};
  double xmin, ymin, xmax, ymax;
  bedMaxMin(g, xmin, ymin, xmax, ymax);
  EXPECT_EQ(xmin, 900);
  EXPECT_EQ(ymin, 10);
  EXPECT_EQ(xmax, 1078);
  EXPECT_EQ(ymax, 515);
}

TEST_F(MeasuresOfLaunchBeds, PlotExtentFollowsTheCheckMarks) {
  g.nr = 2;
  g.xyf[1] = {-50, 700};
  g.xyf[2] = {300, 600};
  g.xyf[3] = {2000, -100};  // the tip is never taken
  g.nfaults = 1;
  for (Int p = 1; p <= kOldFaultPoints; ++p) g.oldFaults(1, p) = {100, 100 + static_cast<double>(p)};
  g.nDbeds = 1;
  g.dBed[1].nPts = 2;
  g.defBeds(1, 1) = {1500, 50};
  g.defBeds(1, 2) = {1600, 40};
  g.defBeds(1, 3) = {5000, 5000};  // beyond the bed's points

  double xmin = 1, ymin = 2, xmax = 3, ymax = 4;
  getMaxMin(g, PlotMarks{}, xmin, ymin, xmax, ymax);
  EXPECT_EQ(xmin, 1);
  EXPECT_EQ(ymin, 2);
  EXPECT_EQ(xmax, 3);
  EXPECT_EQ(ymax, 4);

  xmin = ymin = xmax = ymax = 0;
  getMaxMin(g, PlotMarks{.fault = true}, xmin, ymin, xmax, ymax);
  EXPECT_EQ(xmin, -50);
  EXPECT_EQ(xmax, 300);
  EXPECT_EQ(ymin, 0);
  EXPECT_EQ(ymax, 700);

  // Without Plot > Beds the zeros passed in stay part of the extent.
  xmin = ymin = xmax = ymax = 0;
  getMaxMin(g, PlotMarks{.oldFaults = true}, xmin, ymin, xmax, ymax);
  EXPECT_EQ(xmin, 0);
  EXPECT_EQ(xmax, 100);
  EXPECT_EQ(ymin, 0);
  EXPECT_EQ(ymax, 600);

  xmin = ymin = xmax = ymax = 0;
  getMaxMin(g, PlotMarks{.beds = true, .adHocBeds = true}, xmin, ymin, xmax, ymax);
  EXPECT_EQ(xmin, 80);
  EXPECT_EQ(ymin, 40);
  EXPECT_EQ(xmax, 1600);
  EXPECT_EQ(ymax, 515);
}

TEST(PolygonArea, ShoelaceInModelUnits) {
  // A 3 x 2 rectangle, closed explicitly, in both directions.
  const double xs[] = {0, 0, 3, 3, 0, 0};
  const double ys[] = {0, 0, 0, 2, 2, 0};
  const double rxs[] = {0, 0, 0, 3, 3, 0};
  const double rys[] = {0, 0, 2, 2, 0, 0};
  double area = 0;
  CalcArea(1.0, area, 5, xs, ys);
  EXPECT_EQ(area, 6);
  CalcArea(1.0, area, 5, rxs, rys);
  EXPECT_EQ(area, 6);
  CalcArea(3.0, area, 5, xs, ys);
  EXPECT_EQ(area, 54);
}

}  // namespace
}  // namespace brevan

// Least-squares line fit and strain-marker ellipse fit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/fits.h"

namespace brevan {
namespace {

// Points 1..n; index 0 holds garbage that must not be read.
struct Points {
  // Tests for the least-squares line fit and the strain-marker ellipse fit. `Points` keeps 1-based
  // coordinate arrays for `FIT` and passes `size() - 1` as the count. The ±1e300 sentinels at
  // index 0 would wreck any sum that read them. `MarkerFit` draws exact ellipses into the marker
  // array and checks the stretches, axes, orientations and lnfe angles that `EllipseFit` reports.
  // It also checks the rejected cases, which give zero stretches.
  std::vector<double> xs{1e300}, ys{-1e300};
  Points& Add(double x, double y) {
    xs.push_back(x);
    ys.push_back(y);
    return *this;
  }
  LineFit Fit() const { return FIT(xs.data(), ys.data(), static_cast<Int>(xs.size()) - 1); }
};

// Points exactly on y = x leave no residual, so every error term is zero and r is 1.
TEST(LineFit, ExactLine) {
  const LineFit f = Points().Add(0, 0).Add(1, 1).Add(2, 2).Fit();
  EXPECT_EQ(f.slope, 1);
  EXPECT_EQ(f.intercept, 0);
  EXPECT_EQ(f.chi2, 0);
  EXPECT_EQ(f.r, 1);
  EXPECT_EQ(f.sigIntercept, 0);
  EXPECT_EQ(f.sigSlope, 0);
}

TEST(LineFit, HorizontalPointsHaveNoCorrelation) {
  const LineFit f = Points().Add(0, 1).Add(1, 1).Add(2, 1).Add(3, 1).Fit();
  EXPECT_EQ(f.slope, 0);
  EXPECT_EQ(f.intercept, 1);
  EXPECT_EQ(f.chi2, 0);
  // Constant y gives zero y-variance, so the correlation is 0/0 and NaN.
  EXPECT_TRUE(std::isnan(f.r));
}

// Two points give slope (-3 - 3)/(4 - 1) = -2 and intercept 3 + 2 = 5. The error estimates divide
// by n - 2 = 0 and are not finite.
TEST(LineFit, TwoPointsGiveNoErrors) {
  const LineFit f = Points().Add(1, 3).Add(4, -3).Fit();
  EXPECT_DOUBLE_EQ(f.slope, -2);
  EXPECT_DOUBLE_EQ(f.intercept, 5);
  EXPECT_NEAR(f.chi2, 0, 1e-24);
  EXPECT_FALSE(std::isfinite(f.sigIntercept));
  EXPECT_FALSE(std::isfinite(f.sigSlope));
}

TEST(LineFit, ScatteredPointsMatchTheTextbookFormulas) {
  const double x[] = {1, 2, 3, 4, 6};
  const double y[] = {2.1, 2.9, 5.2, 4.8, 7.0};
  Points pts;
  for (int i = 0; i < 5; ++i) pts.Add(x[i], y[i]);
  const LineFit f = pts.Fit();

  // Uncentred sums.
  double n = 5, sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
  for (int i = 0; i < 5; ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    sxy += x[i] * y[i];
    syy += y[i] * y[i];
  }
  const double delta = n * sxx - sx * sx;
  const double slope = (n * sxy - sx * sy) / delta;
  const double intercept = (sxx * sy - sx * sxy) / delta;
  double chi2 = 0;
  for (int i = 0; i < 5; ++i) chi2 += std::pow(y[i] - intercept - slope * x[i], 2);
  // The residual variance uses n - 2 degrees of freedom, the divisor the sigma formulas below rely
  // on.
  const double s2 = chi2 / (n - 2);
  EXPECT_NEAR(f.slope, slope, 1e-12);
  EXPECT_NEAR(f.intercept, intercept, 1e-12);
  EXPECT_NEAR(f.chi2, chi2, 1e-12);
  EXPECT_NEAR(f.r, (n * sxy - sx * sy) / std::sqrt(delta * (n * syy - sy * sy)), 1e-12);
  EXPECT_NEAR(f.sigSlope, std::sqrt(s2 * n / delta), 1e-12);
  EXPECT_NEAR(f.sigIntercept, std::sqrt(s2 * sxx / delta), 1e-12);
}

// Markers built as ellipses of given half-axes whose first axis lies at the
// given pixel angle (y downwards).
class MarkerFit : public ::testing::Test {
 protected:
  // A reference radius of 7 means stretch = half-axis / 7; each marker has 15 points, and there
  // are 4 markers.
  void SetUp() override {
    g.radius = 7.0;
    g.ptperEllps = 15;
    g.n_ellipse = 4;
  }
  void Ellipse(Int k, double a, double b, double pixelDeg, double cx = 200, double cy = 300) {
    const double rot = pixelDeg / 57.29577951308232;
    for (Int p = 1; p <= g.ptperEllps; ++p) {
      // The parameter runs 2πp/N for p = 1..N, so point N lands back on the start angle and each
      // point is used once.
      const double t = 2 * kPi * static_cast<double>(p) / static_cast<double>(g.ptperEllps);
      const double u = a * std::cos(t), v = b * std::sin(t);
      // The rotation is applied in pixel coordinates with y downwards, which is why orientations
      // later come out with the opposite sign.
      g.ellipse(k, p) = {cx + u * std::cos(rot) - v * std::sin(rot), cy + u * std::sin(rot) + v * std::cos(rot)};
    }
  }
  GlobalModule g;
};

TEST_F(MarkerFit, UndeformedCircle) {
  Ellipse(1, 7, 7, 0, 100, 500);
  const EllipseMeasures e = EllipseFit(g, 1);
  EXPECT_NEAR(e.xc, 100, 1e-12);
  EXPECT_NEAR(e.yc, 500, 1e-12);
  EXPECT_NEAR(e.stretch1, 1, 1e-9);
  EXPECT_NEAR(e.stretch2, 1, 1e-9);
  EXPECT_GE(e.stretch1, e.stretch2);
  EXPECT_LT(std::fabs(e.axis1 - e.axis2), 0.01);
}

// Half-axes 9.8 and 5 give stretches 1.4 and 5/7, full axes 19.6 and 10, and the long axis along
// x. Since 1.4 · 5/7 = 1 the area is kept. The lnfe angles are ±φ with φ = ½·acos((1.96 + 1/1.96 -
// 2)/(1.96 - 1/1.96)) ≈ 35.5°.
TEST_F(MarkerFit, ShearedMarkerGivesStretchesOrientationsAndLnfes) {
  Ellipse(1, 9.8, 5, 0);
  const EllipseMeasures e = EllipseFit(g, 1);
  EXPECT_NEAR(e.stretch1, 1.4, 1e-9);
  EXPECT_NEAR(e.stretch2, 5 / 7.0, 1e-9);
  EXPECT_NEAR(e.axis1, 19.6, 1e-8);
  EXPECT_NEAR(e.axis2, 10, 1e-8);
  EXPECT_NEAR(e.orient1, 0, 1e-7);
  EXPECT_NEAR(std::fabs(e.orient2), 90, 1e-7);
  const double phi = 0.5 * std::acos((1.96 + 1 / 1.96 - 2) / (1.96 - 1 / 1.96)) * 57.2957795131;
  EXPECT_NEAR(phi, 35.5, 0.05);
  EXPECT_NEAR(e.lnfe1, -phi, 1e-6);
  EXPECT_NEAR(e.lnfe2, phi, 1e-6);
}

TEST_F(MarkerFit, OrientationsCountCounterClockwiseFromModelX) {
  struct Case {
    double pixelDeg;  // pixel angle of the long axis
    double orient1;   // reported orientation
  };
  // Pixel angles flip sign because y points down, and results fold into (-90, 90]. So -100 becomes
  // -80, and -90 reports +90 because the upper end is inclusive.
  const Case cases[] = {{-30, 30}, {30, -30}, {-100, -80}, {-80, 80}, {-90, 90}, {0, 0}};
  for (const Case& c : cases) {
    Ellipse(2, 9.8, 5, c.pixelDeg);
    const EllipseMeasures e = EllipseFit(g, 2);
    ASSERT_NE(e.stretch1, 0);
    EXPECT_NEAR(e.orient1, c.orient1, 1e-7) << c.pixelDeg;
    EXPECT_NEAR(std::fabs(e.orient1 - e.orient2), 90, 1e-7) << c.pixelDeg;
    for (double a : {e.orient1, e.orient2, e.lnfe2}) {
      EXPECT_GT(a, -90 - 1e-9);
      EXPECT_LE(a, 90);
    }
  }
}

// A well-measured marker is fitted first so the rejected one can show it inherits none of its
// values. Half-axes 10 and 7.7 change the area from 49 to 77, so the stretches and lnfes are
// zeroed but the centre is still reported.
TEST_F(MarkerFit, AreaChangeRejectsTheMarker) {
  Ellipse(1, 9.8, 5, -30);
  const EllipseMeasures good = EllipseFit(g, 1);
  ASSERT_NE(good.lnfe1, 0);
  Ellipse(3, 10, 7.7, 0);
  const EllipseMeasures e = EllipseFit(g, 3);
  EXPECT_EQ(e.stretch1, 0);
  EXPECT_EQ(e.lnfe1, 0);  // fresh measures, nothing from the marker before
  EXPECT_EQ(e.lnfe2, 0);
  EXPECT_NEAR(e.xc, 200, 1e-12);
}

TEST_F(MarkerFit, NoEllipseGivesZeroAxesNotTheLastMarkers) {
  // Points on both branches of a hyperbola fit a conic with one negative
  // coefficient: that axis is 0 and the area test rejects the marker.
  g.ptperEllps = 24;
  Ellipse(1, 7, 7, 0);
  ASSERT_NE(EllipseFit(g, 1).stretch1, 0);
  Int p = 1;
  for (double sx : {1.0, -1.0})
    for (double sy : {1.0, -1.0})
      for (int i = 1; i <= 6; ++i) {
        const double t = 0.2 * i;
        g.ellipse(2, p++) = {200 + sx * 6 * std::cosh(t), 300 + sy * 4 * std::sinh(t)};
      }
  const EllipseMeasures e = EllipseFit(g, 2);
  EXPECT_EQ(e.stretch1, 0);
  EXPECT_EQ(e.axis1 * e.axis2, 0);

  // A marker squashed flat onto a line: no conic at all.
  for (Int q = 1; q <= 24; ++q) g.ellipse(3, q) = {200 + static_cast<double>(q), 300};
  const EllipseMeasures flat = EllipseFit(g, 3);
  EXPECT_EQ(flat.stretch1, 0);
  EXPECT_EQ(flat.axis1, 0);
  EXPECT_EQ(flat.axis2, 0);
}

// Half-axes 7.2 and 7.1 both exceed the radius 7, so both stretches are above 1 and the lnfe
// angles come out NaN.
TEST_F(MarkerFit, StretchesOnOneSideOfOneHaveNoLnfes) {
  Ellipse(1, 7.2, 7.1, 20);
  const EllipseMeasures e = EllipseFit(g, 1);
  ASSERT_NE(e.stretch1, 0);
  EXPECT_GT(e.stretch2, 1);
  EXPECT_TRUE(std::isnan(e.lnfe1));
  EXPECT_TRUE(std::isnan(e.lnfe2));
}

TEST_F(MarkerFit, MarkerOutsideTheArrayIsNotMeasurable) {
  // Marker indices are 1-based up to `kMaxMarkers`; both out-of-range indices must give an
  // unmeasured result rather than read outside the array.
  EXPECT_EQ(EllipseFit(g, 0).stretch1, 0);
  EXPECT_EQ(EllipseFit(g, kMaxMarkers + 1).stretch1, 0);
}

}  // namespace
}  // namespace brevan

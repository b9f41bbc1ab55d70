/*
 * Fits straight lines and strain-marker ellipses by least squares. FIT does the unweighted line
 * fit with error estimates. DefinedLineFit screens out point sets with no line before calling FIT
 * and non-finite results after it. EllipseFit fits a centred conic to a marker outline and turns
 * it into axes, stretches, orientations and lines of no finite elongation. Arrays are read from
 * index 1.
 */
#include "model/fits.h"

#include <cmath>

namespace brevan {

LineFit FIT(const double* xs, const double* ys, Int n) {
  LineFit f;
  double sx = 0.0, sy = 0.0;
  for (Int i = 1; i <= n; ++i) {
    sx += xs[i];
    sy += ys[i];
  }
  const double s = static_cast<double>(n);
  const double xm = sx / s;
  const double ym = sy / s;
  double stt = 0.0, syy = 0.0, sxy = 0.0;
  f.slope = 0.0;
  for (Int i = 1; i <= n; ++i) {
    const double dx = xs[i] - xm;
    const double dy = ys[i] - ym;
    stt += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
    // Summing y * dx gives the same total as dy * dx, since the dx sum to zero. Example: (1,1),
    // (2,3), (3,5) give stt = 2 and a sum of 4, so slope 2 and intercept (9 - 12) / 3 = -1, with
    // chi2 0.
    f.slope += ys[i] * dx;
  }
  f.r = sxy / std::sqrt(stt * syy);
  f.slope = f.slope / stt;
  f.intercept = (sy - sx * f.slope) / s;
  f.sigIntercept = std::sqrt((1.0 + sx * sx / (s * stt)) / s);
  f.sigSlope = std::sqrt(1.0 / stt);
  f.chi2 = 0.0;
  for (Int i = 1; i <= n; ++i) {
    const double res = ys[i] - f.intercept - xs[i] * f.slope;
    f.chi2 += res * res;
  }
  // The spread uses n - 2 degrees of freedom, because two parameters were fitted.
  const double spread = std::sqrt(f.chi2 / static_cast<double>(n - 2));
  f.sigIntercept = f.sigIntercept * spread;
  f.sigSlope = f.sigSlope * spread;
  return f;
}

std::optional<LineFit> DefinedLineFit(const double* xs, const double* ys, Int n) {
  if (n < 2) return std::nullopt;
  bool oneX = true;
  // The scan stops at the first x that differs from xs[1].
  for (Int i = 2; i <= n && oneX; ++i) oneX = xs[i] == xs[1];
  if (oneX) return std::nullopt;
  const LineFit f = FIT(xs, ys, n);
  if (!std::isfinite(f.slope) || !std::isfinite(f.intercept)) return std::nullopt;
  return f;
}

EllipseMeasures EllipseFit(const GlobalModule& g, Int k) {
  EllipseMeasures e;
  if (k < 1 || k > g.ellipse.ubound1()) return e;  // no such marker: not measurable
  // The point count is capped at the stored row width, so a larger ptperEllps cannot read past the
  // row.
  const Int m = std::min(g.ptperEllps, g.ellipse.ubound2());
  const Vertex* pts = g.ellipse.row(k);
  const double mm = static_cast<double>(m);

  // Centre of the outline.
  double sumX = 0.0, sumY = 0.0;
  for (Int p = 1; p <= m; ++p) {
    sumX += pts[p].x;
    sumY += pts[p].y;
  }
  e.xc = sumX / mm;
  e.yc = sumY / mm;

  // Moments about the centre.
  double sx4 = 0.0, sx3y = 0.0, sx2y2 = 0.0, sxy3 = 0.0, sy4 = 0.0, sx2 = 0.0, sxy = 0.0, sy2 = 0.0;
  // Moments are taken about the centre, so the fitted conic has no linear terms.
  for (Int p = 1; p <= m; ++p) {
    const double x = pts[p].x - e.xc;
    const double y = pts[p].y - e.yc;
    sx4 += x * x * x * x;
    sx3y += x * x * x * y;
    sx2y2 += x * x * y * y;
    sxy3 += x * y * y * y;
    sy4 += y * y * y * y;
    sx2 += x * x;
    sxy += x * y;
    sy2 += y * y;
  }

  // The centred conic cxx X^2 + cxy XY + cyy Y^2 = 1 by least squares,
  // normal equations solved by Cramer's rule.
  const double det = sx4 * sx2y2 * sy4 + 2.0 * sx3y * sxy3 * sx2y2 - sx2y2 * sx2y2 * sx2y2 -
                     sx4 * sxy3 * sxy3 - sy4 * sx3y * sx3y;
  const double detXX = sx2 * (sx2y2 * sy4 - sxy3 * sxy3) - sx3y * (sxy * sy4 - sxy3 * sy2) +
                       sx2y2 * (sxy * sxy3 - sx2y2 * sy2);
  const double detXY = sx4 * (sxy * sy4 - sxy3 * sy2) - sx2 * (sx3y * sy4 - sxy3 * sx2y2) +
                       sx2y2 * (sx3y * sy2 - sxy * sx2y2);
  const double detYY = sx4 * (sx2y2 * sy2 - sxy * sxy3) - sx3y * (sx3y * sy2 - sxy * sx2y2) +
                       sx2 * (sx3y * sxy3 - sx2y2 * sx2y2);
  const double cxx = detXX / det;
  const double cxy = detXY / det;
  const double cyy = detYY / det;

  // Principal axes: u at theta, v at theta + 90 degrees (pixel frame).
  const double theta = cxx == cyy ? 0.785398163397206 : 0.5 * std::atan(cxy / (cxx - cyy));
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  // Rotating into the u, v frame removes the cross term, leaving cuu and cvv as the axis
  // coefficients.
  const double cuu = cxx * c * c + cxy * s * c + cyy * s * s;
  const double cvv = cxx * s * s - cxy * s * c + cyy * c * c;

  const double thetaDeg = theta * kDegPerRad;
  // The axis at theta+90 is reported as 90 - theta, which equals -(theta + 90) modulo 180. Both
  // orientations are negated pixel-frame angles.
  e.orient1 = 90.0 - thetaDeg;
  e.orient2 = -thetaDeg;
  // A coefficient that is not positive leaves no ellipse axis: 0, which the
  // area test below rejects.
  e.axis1 = cvv > 0 ? 2.0 * std::sqrt(1.0 / cvv) : 0.0;
  e.axis2 = cuu > 0 ? 2.0 * std::sqrt(1.0 / cuu) : 0.0;
  e.stretch1 = e.axis1 / (2.0 * g.radius);
  e.stretch2 = e.axis2 / (2.0 * g.radius);

  // Area test: a marker whose area changed by more than 10 % is torn or faulted.
  const double circleArea = kPi * (g.radius * g.radius);
  const double ellipseArea = kPi * e.axis1 * e.axis2 / 4.0;
  if (std::fabs(ellipseArea - circleArea) / circleArea > 0.1) {
    e.stretch1 = 0.0;
    return e;
  }

  // From here on, index 1 is always the longer stretch.
  if (e.stretch2 > e.stretch1) {
    std::swap(e.stretch1, e.stretch2);
    std::swap(e.axis1, e.axis2);
    std::swap(e.orient1, e.orient2);
  }

  // Lines of no finite elongation, symmetric about the long axis.
  const double inv1 = 1.0 / (e.stretch1 * e.stretch1);
  const double inv2 = 1.0 / (e.stretch2 * e.stretch2);
  const double cos2phi = (inv2 + inv1 - 2.0) / (inv2 - inv1);
  const double phi = 0.5 * std::acos(cos2phi) * kDegPerRad;
  e.lnfe1 = e.orient1 - phi;
  e.lnfe2 = e.orient1 + phi;

  // Directions have no sense, so a half-turn shift brings angles above 90 back into range.
  if (e.orient1 > 90.0) e.orient1 -= 180.0;
  if (e.orient2 > 90.0) e.orient2 -= 180.0;
  if (e.lnfe1 > 90.0) e.lnfe1 -= 180.0;
  if (e.lnfe2 > 90.0) e.lnfe2 -= 180.0;
  return e;
}

}  // namespace brevan

/*
 * Builds the canvas's strain figures into a Group2D and holds the colour ramp by stretch. For each
 * marker DrawEllipse first builds the scrolled, closed outline and tests it for tearing. An intact
 * marker is drawn from EllipseFit as a turned oval, with LNFEs and principal axes added only when
 * strained. A torn marker is drawn as the short steps of its outline. A selected intact marker
 * also gets its outline drawn twice onto the Canvas tier, and only that case updates pen. The
 * ViewState overload only unpacks the Plot switches and offsets for the main one.
 */
#include "plot/strain_figures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/fits.h"
#include "plot/build_options.h"

namespace brevan {

namespace {

// Packs channels as 0xRRGGBB: Rgb(255, 204, 204) is 0xFFCCCC.
constexpr Color Rgb(int r, int g, int b) {
  return (static_cast<Color>(r) << 16) | (static_cast<Color>(g) << 8) | static_cast<Color>(b);
}

struct Band {
  double upTo;
  Color color;
};

// Each band holds the values above the previous bound up to its own.
constexpr Band kRamp[] = {
    {1.0, Rgb(0, 0, 0)},       {1.167, Rgb(255, 204, 204)}, {1.333, Rgb(255, 170, 170)},
    {1.5, Rgb(255, 136, 136)}, {1.667, Rgb(255, 102, 102)}, {1.833, Rgb(255, 68, 68)},
    {2.0, Rgb(255, 34, 34)},   {2.167, Rgb(255, 0, 0)},     {2.333, Rgb(221, 0, 0)},
    {2.5, Rgb(187, 0, 0)},     {2.667, Rgb(153, 0, 0)},     {2.833, Rgb(119, 0, 0)},
    {3.0, Rgb(85, 0, 0)},
};
// The colour for stretches past the last band's bound.
constexpr Color kRampTop = Rgb(51, 0, 0);

// A figure segment through (cx, cy) in direction theta (degrees,
// counter-clockwise as seen on the y-down screen), half-length `half`.
void AxisSegment(double cx, double cy, double thetaDeg, double half, int dx, int dy, Color color,
                 double width, Group2D& group) {
  // The same geometry as a PDF segment: positive angles run toward smaller y. The segment goes in
  // through CurveShapeFromLine, so it lands on the Group tier.
  double t = thetaDeg / kDegPerRad;
  double c = std::cos(t) * half;
  double s = std::sin(t) * half;
  CurveShapeFromLine(cx - c + dx, cy + s + dy, cx + c + dx, cy - s + dy, color, width, group);
}

}  // namespace

// A linear scan that returns the first band whose bound is not below v: 0.5 and 1.0 give black,
// 1.2 gives the 1.333 band (255, 170, 170), and 3.2 gives kRampTop. NaN is caught first because
// every comparison with it is false, so without that test it would fall through to kRampTop.
Color EllipseColor(double v) {
  if (std::isnan(v)) return 0;
  for (const Band& band : kRamp)
    if (v <= band.upTo) return band.color;
  return kRampTop;
}

// The shape appended and the one returned hold the same values.
LineShape CurveShapeFromLine(double x1, double y1, double x2, double y2, Color color, double width,
                             Group2D& group) {
  LineShape line{x1, y1, x2, y2, color, width};
  group.Append(line, Tier::Group);
  return line;
}

void DrawEllipse(const GlobalModule& g, const ViewState& view, Group2D& group, PenState& pen) {
  StrainLayers layers{view.plot.PlotEllipses, view.plot.PlotLNFEs, view.plot.PlotPrincipalAxes};
  DrawEllipse(g, layers, view.dx, view.dy, group, pen);
}

void DrawEllipse(const GlobalModule& g, StrainLayers layers, int dx, int dy, Group2D& group,
                 PenState& pen) {
  const Int rowLen = MarkersPerRow(g.BedLength);
  // Both counts are capped at the ellipse array's bounds. A negative m leaves every outline empty,
  // and a negative nMarkers draws nothing.
  const Int m = std::min<Int>(g.ptperEllps, g.ellipse.ubound2());
  const Int nMarkers = std::min<Int>(g.n_ellipse, g.ellipse.ubound1());
  // The squared tear threshold: with radius 10 it is 200, so a step of about 14.2 or longer tears
  // the outline.
  const double tornGap = 2.0 * g.radius * g.radius;
  const auto& s = g.strn;

  // One buffer serves all markers, and slots 1..m+1 are rewritten for each marker before use.
  std::vector<Vertex> outline(static_cast<size_t>(std::max<Int>(m, 0) + 2));
  Int c = 0;
  for (Int k = 1; k <= nMarkers; ++k) {
    ++c;
    // Flags are indexed by marker number, and a marker past the end of the flag list counts as not
    // selected.
    const bool selected = k < static_cast<Int>(g.ellipSelected.size()) && g.ellipSelected[k];

    // The outline, scrolled, closed by repeating its first point; torn when
    // any step (the closing one included) is longer than sqrt(2) * radius.
    bool torn = false;
    for (Int j = 1; j <= m; ++j) {
      const Vertex& p = g.ellipse(k, j);
      outline[j] = {p.x + dx, p.y + dy};
      const Vertex& q = g.ellipse(k, j == m ? 1 : j + 1);
      double ddx = q.x - p.x, ddy = q.y - p.y;
      if (ddx * ddx + ddy * ddy > tornGap) torn = true;
    }
    if (m >= 1) outline[m + 1] = outline[1];

    const bool fifth = c % 5 == 0;
    const Color color = fifth ? s.fifthColor : s.normalColor;
    // Whole line weights (truncated toward zero; any float is safe here).
    const double w = std::trunc(static_cast<double>(fifth ? s.fifthWeight : s.normalWeight));

    if (!torn) {
      EllipseMeasures f = EllipseFit(g, k);
      // This gates the fill colour, the LNFEs and the principal axes, but not the oval itself.
      const bool strained = std::fabs(f.axis1 - f.axis2) > 0.01 && f.stretch1 > 0.0;
      if (layers.ellipses) {
        OvalShape oval;
        oval.cx = f.xc + dx;
        oval.cy = f.yc + dy;
        oval.width = f.axis1;
        oval.height = f.axis2;
        // The oval is turned the opposite way to orient1 and converted to radians.
        oval.rotation = -f.orient1 / kDegPerRad;
        if (s.colorFill && strained) {
          oval.fillColor = EllipseColor(f.stretch1);
          oval.fillOpacity = 100.0;
        } else {
          oval.fillColor = 0;
          oval.fillOpacity = 0.0;
        }
        if (selected) {
          // Straight onto the canvas: the outline as whole pixels, first as a
          // wide highlight, then in the marker's own colour over it.
          PolylineShape poly;
          poly.closed = true;
          for (Int j = 1; j <= m; ++j)
            poly.points.push_back({std::trunc(outline[j].x), std::trunc(outline[j].y)});
          poly.color = s.selectedColor;
          poly.width = w + 3.0;
          group.Append(poly, Tier::Canvas);
          poly.color = color;
          poly.width = w;
          group.Append(poly, Tier::Canvas);
          // Only a selected intact marker with ellipses on updates pen, so pen keeps the last such
          // marker's style.
          pen = {color, w};
        }
        oval.borderOpacity = 100.0;
        oval.borderColor = color;
        oval.borderWidth = w;
        group.Append(oval, Tier::Group);
      }
      if (layers.lnfes && strained) {
        AxisSegment(f.xc, f.yc, f.lnfe1, g.radius, dx, dy, s.lnfeColor, s.lnfeWeight, group);
        AxisSegment(f.xc, f.yc, f.lnfe2, g.radius, dx, dy, s.lnfeColor, s.lnfeWeight, group);
      }
      if (layers.principalAxes && strained) {
        AxisSegment(f.xc, f.yc, f.orient1, f.axis1 / 2.0, dx, dy, s.axesColor, s.axesWeight, group);
        AxisSegment(f.xc, f.yc, f.orient2, f.axis2 / 2.0, dx, dy, s.axesColor, s.axesWeight, group);
      }
    } else if (layers.ellipses) {
      // The pieces of a torn outline; the closing step is never drawn.
      for (Int i = 1; i <= m - 1; ++i) {
        const Vertex& a = outline[i];
        const Vertex& b = outline[i + 1];
        double ddx = b.x - a.x, ddy = b.y - a.y;
        if (ddx * ddx + ddy * ddy > tornGap) continue;
        // The highlight is appended before the piece so that it lies under it. Its width is the
        // normal weight plus 3, untruncated, even for a fifth-place marker.
        if (selected)
          CurveShapeFromLine(a.x, a.y, b.x, b.y, s.selectedColor, s.normalWeight + 3.0, group);
        CurveShapeFromLine(a.x, a.y, b.x, b.y, color, w, group);
      }
    }
    // Restarts the place count at each row's end, so the fifth style falls on places 5, 10, ... of
    // every row.
    if (c == rowLen) c = 0;
  }
}

}  // namespace brevan

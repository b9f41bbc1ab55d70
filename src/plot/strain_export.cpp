/*
 * Builds the strain figures for the two plot files as shapes in a Group2D. MarkerOutline shifts a
 * marker's outline, closes it and tests each step against a squared gap; the drawers then choose a
 * broken branch, which draws the short steps as separate lines, or an intact branch, which draws
 * from EllipseFit. The three PDF passes share a PdfPen, so the order in which they run decides the
 * width each fill polygon is edged with. Both drawers count a marker's place in its row with c,
 * which is reset at MarkersPerRow(BedLength), and every fifth place takes the second style.
 */
#include "plot/strain_export.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/fits.h"
#include "plot/build_options.h"
#include "plot/strain_figures.h"

namespace brevan {

namespace {

// A weight as drawn: negative ones draw as 0.
double Weight(double w) { return std::max(0.0, w); }

// The segment of half length `half` through (cx, cy) along theta degrees
// (counter-clockwise with model y upward).
LineShape Segment(double cx, double cy, double thetaDeg, double half, int dx, int dy, Color color,
                  double width) {
  // c and s are the x and y parts of the half length. y enters with the opposite sign to x, so
  // positive angles run toward smaller y: theta 0 with half 7 gives (cx - 7, cy) to (cx + 7, cy),
  // and theta 90 gives (cx, cy + 7) to (cx, cy - 7).
  const double t = thetaDeg / kDegPerRad;
  const double c = half * std::cos(t), s = half * std::sin(t);
  return LineShape{cx - c + dx, cy + s + dy, cx + c + dx, cy - s + dy, color, width};
}

// One marker's outline, shifted, closed by repeating its first point; and
// whether any step of it (the closing one included) is longer than the
// square root of `gapSquared`.
struct Outline {
  std::vector<Vertex> points;  // 1..m + 1 used
  bool broken = false;
};

// Slot 0 of points is unused and slots 1..m hold the shifted outline. The gap test reads the
// unshifted points, since a shift changes no step. With m = 0 the outline is empty and never
// broken.
Outline MarkerOutline(const GlobalModule& g, Int k, Int m, int dx, int dy, double gapSquared) {
  Outline o;
  o.points.resize(static_cast<size_t>(m + 2));
  for (Int j = 1; j <= m; ++j) {
    const Vertex& p = g.ellipse(k, j);
    o.points[static_cast<size_t>(j)] = {p.x + dx, p.y + dy};
    // The last point is paired with the first, so the closing step is tested as well.
    const Vertex& q = g.ellipse(k, j == m ? 1 : j + 1);
    const double ddx = q.x - p.x, ddy = q.y - p.y;
    if (ddx * ddx + ddy * ddy > gapSquared) o.broken = true;
  }
  // The closing copy is written only when a first point exists.
  if (m >= 1) o.points[static_cast<size_t>(m + 1)] = o.points[1];
  return o;
}

// Both counts are clamped to the ellipse array's bounds, so g.ellipse(k, j) stays inside it. A
// negative count becomes 0, which draws nothing.
Int OutlinePoints(const GlobalModule& g) { return std::clamp<Int>(g.ptperEllps, 0, g.ellipse.ubound2()); }
Int Markers(const GlobalModule& g) { return std::clamp<Int>(g.n_ellipse, 0, g.ellipse.ubound1()); }

// The axes differ by more than 0.01 and the long axis is stretched: axes of 10.02 and 10 with
// stretch 1.1 pass, while axes of 10.005 and 10 fail.
bool Fitted(const EllipseMeasures& f) {
  return std::fabs(f.axis1 - f.axis2) > 0.01 && f.stretch1 > 0.0;
}

struct Style {
  Color color;
  double width;
};

// c is the place in the row counted from 1, so places 5, 10, ... take the fifth style. Weight
// turns a negative weight into 0.
Style MarkerStyle(const StrainDrawProperties& s, Int c) {
  return c % 5 == 0 ? Style{s.fifthColor, Weight(s.fifthWeight)}
                    : Style{s.normalColor, Weight(s.normalWeight)};
}

}  // namespace

void DrawEllipsePDF(const GlobalModule& g, int dx, int dy, Group2D& out, PdfPen& pen) {
  const Int m = OutlinePoints(g);
  const Int n = Markers(g);
  const Int rowLen = MarkersPerRow(g.BedLength);
  // The gap is compared with squared step lengths: at scale 4 the gap is 25, so any step longer
  // than 5 breaks the marker.
  const double gap = 100.0 / g.scale;
  const StrainDrawProperties& s = g.strn;
  Int c = 0;
  for (Int k = 1; k <= n; ++k) {
    ++c;
    const Outline o = MarkerOutline(g, k, m, dx, dy, gap);
    const Style style = MarkerStyle(s, c);
    if (o.broken) {
      pen.width = style.width;
      // A broken marker of width 0 ends here, before the row-end test.
      if (style.width == 0.0) continue;
      // Only steps 1..m-1 are drawn, so the closing step never is. A step over the gap is skipped
      // and leaves a hole.
      for (Int j = 1; j <= m - 1; ++j) {
        const Vertex& a = o.points[static_cast<size_t>(j)];
        const Vertex& b = o.points[static_cast<size_t>(j + 1)];
        const double ddx = b.x - a.x, ddy = b.y - a.y;
        if (ddx * ddx + ddy * ddy > gap) continue;
        out.Append(LineShape{a.x, a.y, b.x, b.y, style.color, style.width}, Tier::Group);
      }
    } else {
      const EllipseMeasures f = EllipseFit(g, k);
      PolylineShape poly;
      poly.points.assign(o.points.begin() + 1, o.points.end());
      poly.closed = true;
      // The fill goes in before the outline, so the outline lies over it. pen.width has not been
      // updated for this marker yet, so the fill takes the width left by the earlier drawing.
      if (s.colorFill && Fitted(f)) {
        PolylineShape fill = poly;
        fill.filled = true;
        fill.color = EllipseColor(f.stretch1);
        fill.width = pen.width;
        out.Append(fill, Tier::Group);
      }
      pen.width = style.width;
      // This test (0.1) is looser than Fitted's (0.01). With axes of 10.05 and 10 a marker can be
      // filled as its polygon yet outlined by the circle of g.radius about the fitted centre.
      if (std::fabs(f.axis1 - f.axis2) < 0.1) {
        if (style.width > 0.0) {
          OvalShape circle;
          circle.cx = f.xc + dx;
          circle.cy = f.yc + dy;
          circle.width = circle.height = 2.0 * g.radius;
          circle.circle = true;
          circle.borderColor = style.color;
          circle.borderWidth = style.width;
          circle.fillColor = style.color;
          circle.fillOpacity = 0.0;
          out.Append(circle, Tier::Group);
        }
      } else if (style.width > 0.0) {
        poly.color = style.color;
        poly.width = style.width;
        out.Append(poly, Tier::Group);
      }
    }
    // After rowLen markers the count restarts, so the next marker takes place 1 of the next row.
    if (c == rowLen) c = 0;
  }
}

// The pen width is set once even when no marker qualifies. Markers that fail Fitted get no
// segments, while broken markers that pass Fitted still get them.
void DrawLNFEpdf(const GlobalModule& g, int dx, int dy, Group2D& out, PdfPen& pen) {
  const Int n = Markers(g);
  const double w = Weight(g.strn.lnfeWeight);
  pen.width = w;
  for (Int k = 1; k <= n; ++k) {
    const EllipseMeasures f = EllipseFit(g, k);
    if (!Fitted(f)) continue;
    for (double lambda : {f.lnfe1, f.lnfe2})
      out.Append(Segment(f.xc, f.yc, lambda, 7.0, dx, dy, g.strn.lnfeColor, w), Tier::Group);
  }
}

// Each segment has half its axis length on either side of the centre, so it spans the whole axis.
void DrawPrincipalAxesPDF(const GlobalModule& g, int dx, int dy, Group2D& out, PdfPen& pen) {
  const Int n = Markers(g);
  const double w = Weight(g.strn.axesWeight);
  pen.width = w;
  for (Int k = 1; k <= n; ++k) {
    const EllipseMeasures f = EllipseFit(g, k);
    if (!Fitted(f)) continue;
    out.Append(Segment(f.xc, f.yc, f.orient1, f.axis1 * 0.5, dx, dy, g.strn.axesColor, w),
               Tier::Group);
    out.Append(Segment(f.xc, f.yc, f.orient2, f.axis2 * 0.5, dx, dy, g.strn.axesColor, w),
               Tier::Group);
  }
}

// No shift is applied here. With radius 10 the gap is 200, so a step of 15 (squared 225) breaks
// the marker.
void DrawSVGStrain(const GlobalModule& g, const PlotSwitches& plot, Group2D& out) {
  const Int m = OutlinePoints(g);
  const Int n = Markers(g);
  const Int rowLen = MarkersPerRow(g.BedLength);
  const double r = g.radius;
  const double gap = 2.0 * r * r;
  const StrainDrawProperties& s = g.strn;
  // The oval is sized by the full axes and turned by -orient1, which is stored both in degrees and
  // in radians. Its fill colour matches the border but has opacity 0, so only the border shows.
  auto oval = [](const EllipseMeasures& f, Color color, double width) {
    OvalShape o;
    o.cx = f.xc;
    o.cy = f.yc;
    o.width = f.axis1;
    o.height = f.axis2;
    o.degrees = -f.orient1;
    o.rotation = o.degrees / kDegPerRad;
    o.borderColor = color;
    o.borderWidth = width;
    o.fillColor = color;
    o.fillOpacity = 0.0;
    return o;
  };
  Int c = 0;
  for (Int k = 1; k <= n; ++k) {
    ++c;
    const Outline o = MarkerOutline(g, k, m, 0, 0, gap);
    const Style style = MarkerStyle(s, c);
    if (o.broken) {
      // PlotEllipses sits in the loop condition, so a broken marker yields nothing when ellipses
      // are off.
      for (Int j = 1; j <= m - 1 && plot.PlotEllipses; ++j) {
        const Vertex& a = o.points[static_cast<size_t>(j)];
        const Vertex& b = o.points[static_cast<size_t>(j + 1)];
        const double ddx = b.x - a.x, ddy = b.y - a.y;
        if (ddx * ddx + ddy * ddy > gap) continue;
        out.Append(LineShape{a.x, a.y, b.x, b.y, style.color, style.width}, Tier::Group);
      }
    } else {
      const EllipseMeasures f = EllipseFit(g, k);
      // The fill oval is opaque and its border invisible. It is appended before the outline so
      // that the outline lies on top.
      if (s.colorFill && Fitted(f) && plot.PlotEllipses) {
        const Color fillColor = EllipseColor(f.stretch1);
        OvalShape fill = oval(f, fillColor, style.width);
        fill.fillOpacity = 100.0;
        fill.borderOpacity = 0.0;
        out.Append(fill, Tier::Group);
      }
      if (std::fabs(f.axis1 - f.axis2) < 0.1) {
        if (plot.PlotEllipses) {
          OvalShape circle;
          circle.cx = f.xc;
          circle.cy = f.yc;
          circle.width = circle.height = 2.0 * r;
          circle.circle = true;
          circle.borderColor = circle.fillColor = style.color;
          circle.borderWidth = style.width;
          circle.fillOpacity = 0.0;
          out.Append(circle, Tier::Group);
        }
      } else {
        if (plot.PlotEllipses) out.Append(oval(f, style.color, style.width), Tier::Group);
        // LNFEs need only a positive stretch, not Fitted's axis test, and the principal axes have
        // no test beyond the marker not being round.
        if (plot.PlotLNFEs && f.stretch1 > 0.0) {
          const double w = Weight(s.lnfeWeight);
          out.Append(Segment(f.xc, f.yc, f.lnfe1, r, 0, 0, s.lnfeColor, w), Tier::Group);
          out.Append(Segment(f.xc, f.yc, f.lnfe2, r, 0, 0, s.lnfeColor, w), Tier::Group);
        }
        if (plot.PlotPrincipalAxes) {
          const double w = Weight(s.axesWeight);
          out.Append(Segment(f.xc, f.yc, f.orient1, f.axis1 * 0.5, 0, 0, s.axesColor, w),
                     Tier::Group);
          out.Append(Segment(f.xc, f.yc, f.orient2, f.axis2 * 0.5, 0, 0, s.axesColor, w),
                     Tier::Group);
        }
      }
    }
    if (c == rowLen) c = 0;
  }
}

}  // namespace brevan

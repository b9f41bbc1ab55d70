#include "plot/scale.h"

#include <QPainter>

#include <cmath>
#include <limits>

#include "model/numtext.h"
#include "model/whole.h"

namespace brevan {

namespace {

constexpr Color kScaleGrey = 0xB3B3B3;
// Labels reach about this far from their tick; ticks further off the canvas
// than this cannot show anything.
constexpr double kMargin = 64.0;

// The ticks i = 1, 2, ... of one half-axis run while `from + sign * i * u`
// stays within `bound` (at most it for sign +1, at least it for sign -1) and
// are drawn at `drawnFrom + sign * i * u`. Returns the first and last i whose
// drawn position lies within [lo, hi]; first > last when there is none.
void TickRange(double from, double sign, double u, double bound, double drawnFrom, double lo,
               double hi, Int& first, Int& last) {
  first = 1;
  last = 0;
  auto within = [&](Int i) {
    double v = from + sign * static_cast<double>(i) * u;
    return sign > 0 ? v <= bound : v >= bound;
  };
  // Last tick the loop bound allows.
  double nMax = sign > 0 ? (bound - from) / u : (from - bound) / u;
  if (!(nMax >= 1.0)) {
    if (!within(1)) return;
    nMax = 1.0;
  }
  // At most this many ticks are looked at: an origin farther off than that
  // (near the ends of the integer range) shows no tick of its own.
  constexpr Int kMostTicks = 1000000000000;
  Int iMax = Truncated(nMax, 0, kMostTicks);
  while (iMax < kMostTicks && within(iMax + 1)) ++iMax;
  while (iMax >= 1 && !within(iMax)) --iMax;
  // Ticks drawn within [lo, hi].
  double a = (lo - drawnFrom) / (sign * u);
  double b = (hi - drawnFrom) / (sign * u);
  if (a > b) std::swap(a, b);
  Int iLo = Truncated(std::ceil(a), 1, std::numeric_limits<Int>::max());
  Int iHi = Truncated(std::floor(b), std::numeric_limits<Int>::min(), iMax);
  first = iLo;
  last = iHi;
}

}  // namespace

Int ScaleStep(double scale) {
  static constexpr Int kSteps[] = {5, 10, 20, 40, 50, 100, 200, 400, 500, 1000, 2000, 4000, 5000, 10000};
  double lo = scale * 50.0;
  double hi = scale * 100.0;
  for (Int a : kSteps) {
    double v = static_cast<double>(a);
    if (lo < v && v <= hi) return a;
  }
  return 1;
}

void BuildScale(GlobalModule& g, const ViewState& view, int canvasWidth, int canvasHeight,
                Group2D& out, PenState& pen) {
  g.ScrHeight = canvasHeight;
  g.ScrWidth = canvasWidth;
  const double width = pen.width;
  pen.color = kScaleGrey;

  const double ox = static_cast<double>(g.OriginX);
  const double oy = static_cast<double>(g.OriginY);
  const double sx = static_cast<double>(g.ScrOriginX);
  const double sy = static_cast<double>(g.ScrOriginY);
  const double W = static_cast<double>(g.ScrWidth);
  const double H = static_cast<double>(g.ScrHeight);
  const double dim = static_cast<double>(view.DrawingAreaDim);
  const double axisX = ox + view.dx;  // the vertical axis, canvas x
  const double axisY = oy + view.dy;  // the horizontal axis, canvas y

  const Int a = ScaleStep(g.scale);
  const double u = static_cast<double>(a) / g.scale;
  const bool ticks = std::isfinite(g.scale) && g.scale > 0.0 && std::isfinite(u) && u >= 1.0;

  auto line = [&](double x1, double y1, double x2, double y2) {
    out.Append(LineShape{x1, y1, x2, y2, kScaleGrey, width}, Tier::Canvas);
  };
  auto label = [&](double x, double y, Int value) {
    out.Append(TextShape{x, y, QString::fromStdString(Str(value)), kScaleGrey}, Tier::Canvas);
  };

  // Vertical axis.
  line(axisX, sy, axisX, sy + H);
  const double s = W * 0.5 > ox ? 1.0 : -1.0;
  // Labels stand 45 pixels left of the axis when its ticks point left, but
  // with the origin closer than that to the drawing's left edge they would be
  // cut off there: they then stand right of the axis, as on the other side.
  const bool labelsLeft = s > 0 && ox - 45.0 >= sx;
  const double labelX = labelsLeft ? axisX - 45.0 : axisX + 9.0;
  if (ticks) {
    for (double dir : {1.0, -1.0}) {  // below the origin, then above it
      double bound = dir > 0 ? sy + dim + H : sy - dim;
      Int first, last;
      TickRange(oy, dir, u, bound, axisY, -kMargin, H + kMargin, first, last);
      for (Int i = first; i <= last; ++i) {
        double y = axisY + dir * static_cast<double>(i) * u;
        line(axisX, y, axisX - 5.0 * s, y);
        label(labelX, y + 4.0, dir > 0 ? -a * i : a * i);
      }
    }
  }

  // Horizontal axis.
  line(sx, axisY, sx + W, axisY);
  const double t = oy > H * 0.5 ? 1.0 : -1.0;
  const double labelY = t > 0 ? axisY + 18.0 : axisY - 10.0;
  if (ticks) {
    for (double dir : {1.0, -1.0}) {  // right of the origin, then left of it
      double bound = dir > 0 ? sx + dim + W : sx - dim;
      Int first, last;
      TickRange(ox, dir, u, bound, axisX, -kMargin, W + kMargin, first, last);
      for (Int i = first; i <= last; ++i) {
        double x = axisX + dir * static_cast<double>(i) * u;
        line(x, axisY, x, axisY + 5.0 * t);
        label(x - 15.0, labelY, dir > 0 ? a * i : -a * i);
      }
    }
  }
  pen.color = 0;
}

void DrawScale(QPainter& p, GlobalModule& g, const ViewState& view, int canvasWidth,
               int canvasHeight) {
  Group2D group;
  PenState pen;
  pen.width = p.pen().widthF() > 0.0 ? p.pen().widthF() : 1.0;
  BuildScale(g, view, canvasWidth, canvasHeight, group, pen);
  RenderGroup(p, group);
  QPen black = p.pen();
  black.setColor(Qt::black);
  p.setPen(black);
}

}  // namespace brevan

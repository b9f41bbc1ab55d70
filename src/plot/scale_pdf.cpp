#include "plot/scale_pdf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/numtext.h"
#include "model/whole.h"
#include "plot/build_options.h"

namespace brevan {

namespace {

constexpr Color kScaleGrey = 0xB3B3B3;
// The scale is drawn with the PDF's initial pen: the thinnest line a viewer shows.
constexpr double kHairline = 0.0;
// The page reaches this far beyond the canvas to the right and below.
constexpr double kPageMargin = 500.0;
// A label reaches about this far from its tick.
constexpr double kLabelReach = 64.0;

}  // namespace

Int PdfScaleStep(double scale) {
  static constexpr Int kSteps[] = {10, 20, 40, 50, 100, 200, 400, 500, 1000, 2000, 4000, 5000, 10000};
  const double lo = scale * 50.0;
  const double hi = scale * 100.0;
  for (Int a : kSteps) {
    const double v = static_cast<double>(a);
    if (lo < v && v <= hi) return a;
  }
  return 1;
}

void DrawScalePDF(GlobalModule& g, const ViewState& view, int canvasWidth, int canvasHeight,
                  Group2D& out) {
  g.ScrHeight = canvasHeight;
  g.ScrWidth = canvasWidth;
  const double sx = static_cast<double>(g.ScrOriginX);
  const double sy = static_cast<double>(g.ScrOriginY);
  const double W = static_cast<double>(g.ScrWidth);
  const double H = static_cast<double>(g.ScrHeight);
  const double ox = static_cast<double>(g.OriginX) + view.dx;  // drawn origin
  const double oy = static_cast<double>(g.OriginY) + view.dy;

  const Int a = PdfScaleStep(g.scale);
  const double s = static_cast<double>(a) / g.scale;
  const bool ticks = std::isfinite(g.scale) && g.scale > 0.0 && std::isfinite(s) && s >= 1.0;

  auto line = [&](double x1, double y1, double x2, double y2) {
    out.Append(LineShape{x1, y1, x2, y2, kScaleGrey, kHairline}, Tier::Canvas);
  };
  auto label = [&](double x, double y, Int value) {
    out.Append(TextShape{x, y, QString::fromStdString(Str(value)), kScaleGrey}, Tier::Canvas);
  };
  // The ticks j = 1, 2, ... at from + dir * j * s while that position stays
  // on the canvas's side of `bound`; only those that can show on the page
  // (up to `reach` beyond the canvas) are produced.
  auto tickRange = [&](double from, double dir, double bound, double reach, Int& first,
                       Int& last) {
    first = 1;
    last = 0;
    if (!ticks) return;
    auto inLoop = [&](Int j) {
      const double v = from + dir * static_cast<double>(j) * s;
      return dir > 0 ? v <= bound : v >= bound;
    };
    double n = dir > 0 ? (bound - from) / s : (from - bound) / s;
    if (!(n >= 0.0)) return;
    // At most this many ticks are looked at: an origin farther off than that
    // (near the ends of the integer range) shows no tick of its own.
    constexpr Int kMostTicks = 1000000000000000;
    Int jMax = Truncated(n, 0, kMostTicks);
    while (jMax < kMostTicks && inLoop(jMax + 1)) ++jMax;
    while (jMax >= 1 && !inLoop(jMax)) --jMax;
    // Positions beyond the page and its labels' reach show nothing.
    const double lo = -kLabelReach, hi = reach + kLabelReach;
    double jLo = (lo - from) / (dir * s), jHi = (hi - from) / (dir * s);
    if (jLo > jHi) std::swap(jLo, jHi);
    first = Truncated(std::ceil(jLo), 1, std::numeric_limits<Int>::max());
    last = Truncated(std::floor(jHi), std::numeric_limits<Int>::min(), jMax);
  };

  // Vertical axis; its ticks and labels toward the nearer side edge.
  line(ox, sy, ox, sy + H);
  const double h = W * 0.5 > ox ? 1.0 : -1.0;
  const double labelX = h > 0 ? ox - 32.0 : ox + 9.0;
  Int first, last;
  tickRange(oy, 1.0, sy + H, H + kPageMargin, first, last);  // below the origin
  for (Int j = first; j <= last; ++j) {
    const double y = oy + static_cast<double>(j) * s;
    line(ox, y, ox - 5.0 * h, y);
    label(labelX, y + 4.0, -a * j);
  }
  tickRange(oy, -1.0, sy, H + kPageMargin, first, last);  // above it
  for (Int j = first; j <= last; ++j) {
    const double y = oy - static_cast<double>(j) * s;
    line(ox, y, ox - 5.0 * h, y);
    label(labelX, y + 4.0, a * j);
  }

  // Horizontal axis; its ticks and labels toward the nearer of top and bottom.
  line(sx, oy, sx + W, oy);
  const double v = oy > H * 0.5 ? 1.0 : -1.0;
  const double labelY = v > 0 ? oy + 18.0 : oy - 10.0;
  tickRange(ox, 1.0, sx + W, W + kPageMargin, first, last);  // right of the origin
  for (Int j = first; j <= last; ++j) {
    const double x = ox + static_cast<double>(j) * s;
    line(x, oy, x, oy + 5.0 * v);
    label(x - 15.0, labelY, a * j);
  }
  tickRange(ox, -1.0, sx, W + kPageMargin, first, last);  // left of it
  for (Int j = first; j <= last; ++j) {
    const double x = ox - static_cast<double>(j) * s;
    line(x, oy, x, oy + 5.0 * v);
    label(x - 15.0, labelY, -a * j);
  }
}

}  // namespace brevan

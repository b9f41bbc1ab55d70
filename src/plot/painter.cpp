#include "plot/painter.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "model/measures.h"
#include "model/numtext.h"
#include "plot/coords.h"
#include "plot/scale.h"
#include "plot/scale_pdf.h"
#include "plot/strain_export.h"
#include "plot/strain_figures.h"
#include "plot/tables.h"

namespace brevan {

namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;
constexpr Color kMagenta = 0xFF00FF;
constexpr Color kRed = 0xFF0000;

// Appends the polylines of points 1..n of one row of a point array, split
// where a step is a gap. `gap` says whether the step from a to b is one;
// with `testLast` false the last step is always joined.
template <class Gap>
void AppendRuns(const Vertex* row, Int n, int dx, int dy, Color color, double width,
                Group2D& out, Gap gap, bool testLast = true) {
  PolylineShape run;
  run.color = color;
  run.width = width;
  auto flush = [&] {
    if (run.points.size() >= 2) out.Append(run, Tier::Group);
    run.points.clear();
  };
  for (Int j = 1; j <= n; ++j) {
    if (j > 1 && (testLast || j < n) && gap(row[j - 1], row[j])) flush();
    run.points.push_back({row[j].x + dx, row[j].y + dy});
  }
  flush();
}

bool BedGap(const Vertex& a, const Vertex& b) {
  double ddx = b.x - a.x, ddy = b.y - a.y;
  return ddx * ddx + ddy * ddy > kBedGapSquared;
}

bool OldFaultGap(const Vertex& a, const Vertex& b) {
  double ddx = b.x - a.x, ddy = b.y - a.y;
  return std::sqrt(ddx * ddx + ddy * ddy) > kOldFaultGap;
}

Int Clamp(Int n, Int hi) { return std::min(n, hi); }

}  // namespace

void BuildShapes(Model& m, const ViewState& view, Group2D& out, int canvasWidth, int canvasHeight,
                 BuildOptions options) {
  GlobalModule& g = m.G;
  const DefaultsModule& d = m.D;
  const PlotSwitches& plot = view.plot;
  const int dx = view.dx, dy = view.dy;
  PenState pen;  // black, 1 pixel
  const bool pdf = options.rules == PlotRules::Pdf;
  const bool svg = options.rules == PlotRules::Svg;
  PdfPen pdfPen;  // the PDF starts with width 0

  // Background.
  out.Append(RectShape{0.0, 0.0, static_cast<double>(canvasWidth),
                       static_cast<double>(canvasHeight), kWhite, 1.0, true},
             Tier::Canvas);
  pen.color = kBlack;

  // Scanned picture: scaled from its top-left corner, turned about the centre
  // of the scaled picture, the offsets added; nothing at a scale of 0 or less.
  const double picScale = view.pix.scale;
  if (view.pix.loaded() && plot.PlotPicture && picScale > 0.0 && std::isfinite(picScale)) {
    const double w = view.pix.width(), h = view.pix.height();
    PictureShape pic;
    pic.image = view.pix.cache ? view.pix.cache->For(view.pix.image, picScale) : view.pix.image;
    pic.cx = view.pix.x - w * 0.5 + w * picScale * 0.5 + dx;
    pic.cy = view.pix.y - h * 0.5 + h * picScale * 0.5 + dy;
    pic.scale = picScale;
    pic.drawnWidth = w * picScale;
    pic.drawnHeight = h * picScale;
    pic.rotation = view.pix.rotation;
    pic.opacity = view.pix.opacity;
    out.Append(pic, Tier::Canvas);
  }

  if (pdf)
    DrawScalePDF(g, view, canvasWidth, canvasHeight, out);
  else if (!svg)
    BuildScale(g, view, canvasWidth, canvasHeight, out, pen);

  if (pdf) {
    if (plot.PlotEllipses) DrawEllipsePDF(g, dx, dy, out, pdfPen);
    if (plot.PlotLNFEs) DrawLNFEpdf(g, dx, dy, out, pdfPen);
  } else if (plot.PlotEllipses || plot.PlotLNFEs || plot.PlotPrincipalAxes) {
    if (svg)
      DrawSVGStrain(g, plot, out);
    else
      DrawEllipse(g, view, out, pen);
  }

  // Particle paths, drawn whole (no gap rule).
  if (plot.PlotParticlePaths && g.nPP >= 1 && g.plotPP) {
    Int nPaths = Clamp(Clamp(g.nPP, g.PP.ubound1()), static_cast<Int>(g.nPPsteps.size()) - 1);
    for (Int k = 1; k <= nPaths; ++k) {
      Int n = Clamp(g.nPPsteps[k], g.PP.ubound2());
      AppendRuns(g.PP.row(k), n, dx, dy, kMagenta, 1.0, out,
                 [](const Vertex&, const Vertex&) { return false; });
    }
    pen.color = kBlack;
  }
  if (pdf && plot.PlotPrincipalAxes) DrawPrincipalAxesPDF(g, dx, dy, out, pdfPen);

  // Ad hoc beds.
  if (plot.PlotDigitizedBeds) {
    Int nBeds = Clamp(Clamp(g.nDbeds, g.defBeds.ubound1()), static_cast<Int>(g.dBed.size()) - 1);
    for (Int i = 1; i <= nBeds; ++i) {
      Int n = std::max<Int>(0, Clamp(g.dBed[i].nPts, g.defBeds.ubound2()));
      if (view.ShowDefBedNumbers) {
        QString number = QString::fromStdString(Str(i));
        const Vertex& first = g.defBeds(i, 1);
        const Vertex& last = g.defBeds(i, n);
        out.Append(TextShape{first.x - 10.0 + dx, first.y + dy, number, pen.color}, Tier::Canvas);
        out.Append(TextShape{last.x + 5.0 + dx, last.y + dy, number, pen.color}, Tier::Canvas);
      }
      AppendRuns(g.defBeds.row(i), n, dx, dy, g.dBed[i].color, d.DefBedsWeight, out, BedGap, !svg);
    }
  }

  // Forward beds whose box in the bed table is ticked.
  if (plot.PlotBeds) {
    Int nBeds = Clamp(Clamp(g.nbeds, g.beds.ubound1()), static_cast<Int>(g.bed.size()) - 1);
    for (Int i = 1; i <= nBeds; ++i) {
      const BedProperties& b = g.bed[i];
      if (!b.shown) continue;
      Int n = Clamp(b.nPts, g.beds.ubound2());
      AppendRuns(g.beds.row(i), n, dx, dy, b.color, b.weight, out, BedGap, !svg);
    }
  }

  // Old faults, 500 points each.
  if (plot.PlotOldFaults) {
    Int nFaults = Clamp(g.nfaults, g.oldFaults.ubound1());
    for (Int i = 1; i <= nFaults; ++i)
      AppendRuns(g.oldFaults.row(i), Clamp(kOldFaultPoints, g.oldFaults.ubound2()), dx, dy,
                 d.OFcolor, d.OFweight, out, OldFaultGap, !svg);
  }

  const Int nr = std::clamp<Int>(g.nr, 0, kMaxFaultVertices - 1);
  const FaultDrawProperties& f = g.Fault;

  // The active fault; while its first segment is still being dragged out
  // with the mouse, only the drag line stands for it.
  if (plot.PlotFault) {
    bool firstSegment = view.DrawingMBfault && ((nr == 1 && !g.RampUp) || (nr == 2 && g.RampUp));
    if (firstSegment) {
      out.Append(LineShape{static_cast<double>(view.Xdown), static_cast<double>(view.Ydown),
                           static_cast<double>(view.Xnow), static_cast<double>(view.Ynow),
                           pen.color, pen.width},
                 Tier::Canvas);
    } else if (nr >= 1) {
      AppendRuns(g.xyf.data(), nr + 1, dx, dy, f.faultColor, f.faultWeight, out,
                 [](const Vertex&, const Vertex&) { return false; });
    }
  }

  // The zone's hanging-wall boundary and the kink axes run up to stored
  // y = 0, the top edge of the unscrolled drawing; on the canvas, scrolled
  // up, they run on to the top edge of what is shown.
  const double top = pdf || svg ? 0.0 : std::min(0.0, -static_cast<double>(dy));

  // Trishear-zone boundaries from the tip: the hanging-wall one up to the
  // top (or level to the beds' right end), the footwall one 300 pixels
  // beyond the beds on the side the fault moves to.
  if (plot.PlotTrishearZone) {
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    bedMaxMin(g, xmin, ymin, xmax, ymax);
    const Vertex& t = g.xyf[nr + 1];
    double hx, hy;
    if (g.hwbSlope == 0.0) {
      hx = xmax;
      hy = t.y;
    } else {
      hx = (top - g.b) / g.hwbSlope;
      hy = top;
    }
    CurveShapeFromLine(t.x + dx, t.y + dy, hx + dx, hy + dy, f.zoneColor, f.zoneWeight, out);
    double X = g.neg >= 1 ? xmax + 300.0 : xmin - 300.0;
    CurveShapeFromLine(t.x + dx, t.y + dy, X + dx, g.c + g.fwbSlope * X + dy, f.zoneColor,
                       f.zoneWeight, out);
  }

  // Kink axes from each bend up to the top. A level axis never reaches it
  // and is left out.
  if (plot.PlotKinkAxes && nr > 1 && !(view.DrawingMBfault && g.RampUp && nr <= 2)) {
    for (Int i = 1; i <= nr - 1; ++i) {
      if (g.slopeKink[i] == 0.0) continue;
      const Vertex& v = g.xyf[i + 1];
      double x0 = (top - g.e[i]) / g.slopeKink[i];
      CurveShapeFromLine(v.x + dx, v.y + dy, x0 + dx, top + dy, f.kinkColor, f.kinkWeight, out);
    }
  }

  // Rubber bands of the mouse modes.
  if (view.draggingMouse) {
    const double xn = view.Xnow, yn = view.Ynow, xd = view.Xdown, yd = view.Ydown;
    if (view.DrawingBedWithMouse) {
      int k = std::clamp(view.nTempVert - 1, 0, 100);
      const Vertex& v = view.tempVert[static_cast<size_t>(k)];
      out.Append(LineShape{std::trunc(v.x + dx), std::trunc(v.y + dy), xn, yn, pen.color,
                           pen.width},
                 Tier::Overlay);
    } else if (view.draggingMouseForGridSearch && view.rectRegion) {
      out.Append(RectShape{std::min(xd, xn), std::min(yd, yn), std::fabs(xn - xd),
                           std::fabs(yn - yd), kRed, 2.0, false},
                 Tier::Overlay);
    } else if (view.draggingMouseForGridSearch) {
      out.Append(LineShape{xd, yd, xn, yn, kRed, 2.0}, Tier::Overlay);
    } else if (!view.DrawingMBfault) {
      out.Append(LineShape{xd, yd, xn, yn, pen.color, pen.width}, Tier::Overlay);
    }
  }
}

void BuildCrossSection(Model& m, ViewState& view, Group2D& out, int canvasWidth,
                       int canvasHeight) {
  if (view.ScrollBarX && view.ScrollBarY) {
    int rangeY = ScrollRange(view.DrawingAreaDim, canvasHeight, view.ScrollBarX->height());
    int rangeX = ScrollRange(view.DrawingAreaDim, canvasWidth, view.ScrollBarY->width());
    view.dy = ScrollOffset(view.ScrollBarY->value(), rangeY, view.dy);
    view.dx = ScrollOffset(view.ScrollBarX->value(), rangeX, view.dx);
  }
  if (view.ListboxBeds) CopyBedChecks(*view.ListboxBeds, m.G);
  if (view.ListboxStrain) CopyStrainSelection(*view.ListboxStrain, m.G);
  BuildShapes(m, view, out, canvasWidth, canvasHeight);
}

void PaintCrossSection(QPainter& p, Model& m, ViewState& view, QSize canvas, QImage* screenPic) {
  Group2D group;
  BuildCrossSection(m, view, group, canvas.width(), canvas.height());
  const bool antialias = !view.runActive;
  RenderGroup(p, group, TierMask{}, antialias);
  if (screenPic && m.G.SvAnimation) *screenPic = RenderFrame(group, canvas, antialias);
  QPen pen(Qt::black);
  pen.setWidth(1);
  p.setPen(pen);
}

QImage RenderFrame(const Group2D& group, QSize canvas, bool antialias) {
  QImage frame(canvas, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::transparent);
  QPainter p(&frame);
  TierMask mask;
  mask.canvas = false;
  mask.picture = true;
  mask.group = true;
  mask.overlay = false;
  RenderGroup(p, group, mask, antialias);
  return frame;
}

}  // namespace brevan

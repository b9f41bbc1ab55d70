/*
 * Turns the painter's display list into the two plot files. Both builders copy the bed table's
 * checks into the model, then call BuildShapes with a reduced view and the file's rules.
 * MakePlotPdf replays that list through PdfPainter onto a pdfFile, while SaveSVG sizes the
 * document from the model's extent and hands each shape to an svg_Module. PdfPainter keeps the
 * last colour and width it sent, so the writer only hears of changes. SaveSVG writes the closing
 * group and svg tags itself, after the writer's header has opened them.
 */
#include "export/plot_export.h"

#include <cmath>
#include <type_traits>
#include <variant>
#include <vector>

#include "export/pdf_file.h"
#include "export/svg_writer.h"
#include "model/measures.h"
#include "plot/build_options.h"
#include "plot/painter.h"
#include "plot/tables.h"

namespace brevan {

namespace {

// The view as a plot file sees it: the Plot check marks and (for the PDF)
// the scroll offsets; no scanned picture, bed numbers or mouse modes.
ViewState FileView(const ViewState& view, bool scrolled) {
  ViewState v;
  v.plot = view.plot;
  // Cleared on the copy only; the caller's view keeps its own check.
  v.plot.PlotPicture = false;
  v.DrawingAreaDim = view.DrawingAreaDim;
  if (scrolled) {
    v.dx = view.dx;
    v.dy = view.dy;
  }
  return v;
}

void CopyChecks(const ViewState& view, GlobalModule& g) {
  // Without a bed table in the view, the beds keep the shown flags they already have.
  if (view.ListboxBeds) CopyBedChecks(*view.ListboxBeds, g);
}

std::vector<double> PointList(const std::vector<Vertex>& points) {
  // Slot 0 is left at 0 and unused, and point j lands at 2j+1 and 2j+2. So the points (3,4) and
  // (5,6) give {0, 3, 4, 5, 6}, the layout the PDF polygon calls and writeSVGPolyline take.
  std::vector<double> list(1 + 2 * points.size(), 0.0);
  for (size_t j = 0; j < points.size(); ++j) {
    list[2 * j + 1] = points[j].x;
    list[2 * j + 2] = points[j].y;
  }
  return list;
}

// Sets the writer's colour and pen width only when they change.
class PdfPainter {
 public:
  explicit PdfPainter(pdfFile& doc) : doc_(doc) {}
  void Color_(Color c) {
    // The cached value is stored even when nothing was sent, so the next call compares against
    // what the writer now holds.
    if (c != color_) doc_.foreColor(c);
    color_ = c;
  }
  void Width(double w) {
    // Clamping comes before the comparison, so a negative width counts as width 0 and sends
    // nothing while the pen is already at 0.
    if (w < 0.0) w = 0.0;
    if (w != width_) doc_.penWidth(w);
    width_ = w;
  }
  void Draw(const Shape& shape) {
    std::visit(
        [this](const auto& s) {
          using T = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<T, LineShape>) {
            Color_(s.color);
            Width(s.width);
            doc_.drawLine(s.x1, s.y1, s.x2, s.y2);
          } else if constexpr (std::is_same_v<T, PolylineShape>) {
            Color_(s.color);
            Width(s.width);
            if (s.filled) {
              doc_.fillPolygon(PointList(s.points));
            } else if (s.closed) {
              doc_.drawPolygon(PointList(s.points));
            } else {
              // An open polyline goes out as separate segments between consecutive points; fewer
              // than two points draw nothing.
              for (size_t j = 0; j + 1 < s.points.size(); ++j)
                doc_.drawLine(s.points[j].x, s.points[j].y, s.points[j + 1].x, s.points[j + 1].y);
            }
          } else if constexpr (std::is_same_v<T, OvalShape>) {
            Oval(s);
          } else if constexpr (std::is_same_v<T, RectShape>) {
            Color_(s.color);
            // Only the outlined rectangle sets the pen width.
            if (s.filled) {
              doc_.fillRect(s.x, s.y, s.w, s.h);
            } else {
              Width(s.width);
              // Slot 0 is the unused leading value that PointList also puts first; the four
              // corners follow round the rectangle from (x, y).
              doc_.drawPolygon({0.0, s.x, s.y, s.x + s.w, s.y, s.x + s.w, s.y + s.h, s.x, s.y + s.h});
            }
          } else if constexpr (std::is_same_v<T, TextShape>) {
            Color_(s.color);
            doc_.drawString(s.text.toStdString(), s.x, s.y);
          }
          // The scanned picture is never part of a plot file.
        },
        shape);
  }

 private:
  void Oval(const OvalShape& s) {
    // An oval with neither fill nor border visible draws nothing and leaves the cached colour and
    // width as they were.
    if (s.borderOpacity <= 0.0 && s.fillOpacity <= 0.0) return;
    // Unturned, the outline uses the writer's own oval call. The fill is a polygon either way,
    // since at rotation 0 TurnedOval gives the plain axis-aligned ellipse.
    if (s.rotation == 0.0) {
      if (s.fillOpacity > 0.0) {
        // A filled oval as its polygon, then the outline.
        Color_(s.fillColor);
        doc_.fillPolygon(TurnedOval(s));
      }
      if (s.borderOpacity > 0.0) {
        Color_(s.borderColor);
        Width(s.borderWidth);
        doc_.drawOval(s.cx - s.width * 0.5, s.cy - s.height * 0.5, s.width, s.height);
      }
      return;
    }
    // A turned oval is drawn entirely as 72-point polygons, the fill first so that the border lies
    // on top.
    if (s.fillOpacity > 0.0) {
      Color_(s.fillColor);
      doc_.fillPolygon(TurnedOval(s));
    }
    if (s.borderOpacity > 0.0) {
      Color_(s.borderColor);
      Width(s.borderWidth);
      doc_.drawPolygon(TurnedOval(s));
    }
  }
  // A turned oval as a polygon of 72 points.
  static std::vector<double> TurnedOval(const OvalShape& s) {
    std::vector<double> list(1, 0.0);
    // Each point (u, v) of the unturned ellipse about the centre is rotated, with the sine and
    // cosine taken once. Each step of t is 5 degrees; at i = 0 the point is (cx + w/2·cos r, cy +
    // w/2·sin r), the end of the turned width axis. Slot 0 stays the unused leading value.
    const double c = std::cos(s.rotation), sn = std::sin(s.rotation);
    for (int i = 0; i < 72; ++i) {
      const double t = 2.0 * kPi * i / 72.0;
      const double u = s.width * 0.5 * std::cos(t), v = s.height * 0.5 * std::sin(t);
      list.push_back(s.cx + u * c - v * sn);
      list.push_back(s.cy + u * sn + v * c);
    }
    return list;
  }

  pdfFile& doc_;
  Color color_ = 0;      // the writer starts black
  double width_ = 0.0;   // and with width 0
};

}  // namespace

void BuildPdfList(Model& m, const ViewState& view, int canvasWidth, int canvasHeight,
                  Group2D& out) {
  // The checks go into m.G before building, so BuildShapes sees the table's current choices.
  CopyChecks(view, m.G);
  BuildShapes(m, FileView(view, true), out, canvasWidth, canvasHeight, {PlotRules::Pdf});
}

void BuildSvgList(Model& m, const ViewState& view, Group2D& out) {
  CopyChecks(view, m.G);
  // The SVG takes no canvas-sized item, so the size given is of no account.
  BuildShapes(m, FileView(view, false), out, kCanvasWidth, kCanvasHeight, {PlotRules::Svg});
}

bool MakePlotPdf(Model& m, const ViewState& view, int canvasWidth, int canvasHeight,
                 std::string* bytes, std::string* problem) {
  // The page is the canvas plus kPdfPageMargin points in each direction; for example, an 800 by
  // 600 canvas gives a 1300 by 1100 page.
  pdfFile doc(static_cast<double>(canvasWidth) + kPdfPageMargin,
              static_cast<double>(canvasHeight) + kPdfPageMargin);
  // Font and size are set once before drawing, and every TextShape is drawn with them.
  doc.textFont("Helvetica");
  doc.textSize(12);
  Group2D list;
  BuildPdfList(m, view, canvasWidth, canvasHeight, list);
  PdfPainter painter(doc);
  // The list is walked twice, so every Canvas-tier item (background, scale) is drawn before any
  // Group-tier item, and the layers lie on top whatever the list's order.
  for (Tier tier : {Tier::Canvas, Tier::Group})
    for (const GroupItem& item : list.items())
      if (item.tier == tier) painter.Draw(item.shape);
  // The export's result is the writer's: data fills either bytes or problem.
  return doc.data(bytes, problem);
}

void SaveSVG(Model& m, const ViewState& view, std::ostream& out) {
  const GlobalModule& g = m.G;
  const PlotSwitches& plot = view.plot;
  double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
  getMaxMin(g, PlotMarks{plot.PlotBeds, plot.PlotOldFaults, plot.PlotFault, plot.PlotDigitizedBeds},
            xmin, ymin, xmax, ymax);
  // The extent always includes the origin and gets 100 pixels of room past its far edges. For
  // example, x from 20 to 400 becomes 0 to 500, so the width is 500 and the group is shifted by 0.
  if (ymin > 0.0) ymin = 0.0;
  if (xmin > 0.0) xmin = 0.0;
  xmax += 100.0;
  ymax += 100.0;

  svg_Module svg(out);
  svg.writeSVGHeader(xmax - xmin, ymax - ymin, xmin, ymin);

  Group2D list;
  BuildSvgList(m, view, list);
  // Only the Group tier is written, so the Canvas tier's background and scale stay out of the SVG.
  for (const GroupItem& item : list.items()) {
    if (item.tier != Tier::Group) continue;
    // Only lines, polylines and ovals have SVG elements here; any other shape in the list,
    // rectangles and text included, is passed over.
    std::visit(
        [&svg](const auto& s) {
          using T = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<T, LineShape>) {
            svg.writeSVGLine(s.x1, s.y1, s.x2, s.y2, s.color, 100.0, s.width);
          } else if constexpr (std::is_same_v<T, PolylineShape>) {
            const std::vector<double> pts = PointList(s.points);
            // The count is the list size less its unused slot 0. An unfilled polyline gets fill
            // opacity 0, which the writer turns into fill:none; line and polyline strokes are
            // always fully opaque.
            svg.writeSVGPolyline(pts, static_cast<Int>(pts.size()) - 1, s.color,
                                 s.filled ? 100.0 : 0.0, s.color, 100.0, s.width);
          } else if constexpr (std::is_same_v<T, OvalShape>) {
            // A circle takes its radius from the width alone. The ellipse is turned by its degrees
            // field, while the PDF painter uses rotation.
            if (s.circle)
              svg.writeSVGCircle(s.cx, s.cy, s.width * 0.5, s.fillColor, s.fillOpacity, s.borderColor,
                                 s.borderOpacity, s.borderWidth);
            else
              svg.writeSVGEllipse(s.cx, s.cy, s.width * 0.5, s.height * 0.5, s.degrees, s.fillColor,
                                  s.fillOpacity, s.borderColor, s.borderOpacity, s.borderWidth);
          }
        },
        item.shape);
  }
  // Closes the group and svg element that writeSVGHeader opened.
  out << "</g>\n</svg>\n";
}

}  // namespace brevan

// The SVG element writer: the header of an SVG 1.1 document and its line,
// polyline, circle and ellipse elements, written as text on the stream of one
// export. The writer knows nothing of the model; the plot export decides what
// is drawn and writes the closing "</g>" and "</svg>" lines itself.
//
// Text form: one attribute per line, lines ending in LF (a polyline ends in a
// lone CR instead, and the next element follows it directly), numbers in the
// shortest text that reads back to the same value (Str), colours as "#RRGGBB"
// with upper-case hex digits, opacities given in percent and written as
// fractions (50 -> "0.5").
//
// An element with a coordinate, size, angle, width or opacity that is not a
// finite number is left out (it would make the document invalid); a negative
// width is written as 0.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "model/state.h"

namespace brevan {

// The web address named in the header's comment line.
inline constexpr const char* kSvgProgramAddress = "https://brevan.invalid/";

// "#RRGGBB" for a 24-bit colour.
std::string SvgColorText(Color color);

class svg_Module {
 public:
  explicit svg_Module(std::ostream& stream) : t(stream) {}

  // The XML declaration, the comment, the opening svg element of the given
  // size and the opening group shifted by (-x0, -y0): eight lines.
  void writeSVGHeader(double width, double height, double x0, double y0);

  // One unfilled line element.
  void writeSVGLine(double x1, double y1, double x2, double y2, Color colour, double opacity,
                    double width);

  // One polyline through points[1..count] (x and y alternating; points[0] is
  // not used; an odd last value is ignored). Nothing when count is 0 or less.
  void writeSVGPolyline(const std::vector<double>& points, Int count, Color fillColour,
                        double fillOpacity, Color strokeColour, double strokeOpacity,
                        double strokeWidth);

  void writeSVGCircle(double cx, double cy, double r, Color fillColour, double fillOpacity,
                      Color strokeColour, double strokeOpacity, double strokeWidth);

  // An ellipse turned by `angle` degrees about its centre (clockwise on the
  // y-down page).
  void writeSVGEllipse(double cx, double cy, double rx, double ry, double angle, Color fillColour,
                       double fillOpacity, Color strokeColour, double strokeOpacity,
                       double strokeWidth);

  // The export's output stream.
  std::ostream& t;

 private:
  void Line(const std::string& text) { t << text << '\n'; }
};

}  // namespace brevan

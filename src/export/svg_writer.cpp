/*
 * Writes SVG elements as text, one attribute per line, onto the stream held in t. Small helpers
 * format numbers, widths, opacities and colours, and ShapeStyle builds the style attribute shared
 * by polylines, circles and ellipses. Each element writer checks its numbers with AllFinite before
 * writing anything, so a rejected element leaves no partial text. writeSVGHeader comes first, as
 * it opens the svg element and the translated group that the caller closes.
 */
#include "export/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/numtext.h"

namespace brevan {

namespace {

const std::string Q = "\"";

std::string Num(double v) { return Str(v); }

// A width as written: negative ones are 0.
std::string WidthText(double w) { return Str(std::max(0.0, w)); }

// Percent to fraction: 50 gives 0.5, 100 gives 1.
std::string OpacityText(double percent) { return Str(percent / 100.0); }

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

std::string Attribute(const char* name, double v, const char* tail = "") {
  // Gives name="value" followed by tail, which closes the tag on the last attribute.
  return std::string(name) + "=" + Q + Num(v) + Q + tail;
}

// The style attribute of a polyline, circle or ellipse.
std::string ShapeStyle(Color fillColour, double fillOpacity, Color strokeColour,
                       double strokeOpacity, double strokeWidth) {
  // A fill opacity of zero writes fill:none instead of the colour, yet fill-opacity is still
  // written, as 0.
  std::string fill = fillOpacity / 100.0 == 0.0 ? std::string("fill:none")
                                                : "fill:" + SvgColorText(fillColour);
  return "style=" + Q + fill + ";fill-opacity:" + OpacityText(fillOpacity) +
         ";stroke:" + SvgColorText(strokeColour) + ";stroke-opacity:" +
         OpacityText(strokeOpacity) + ";stroke-width:" + WidthText(strokeWidth) + Q;
}

}  // namespace

std::string SvgColorText(Color color) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = "#";
  // Six hex digits, from the top nibble of the low 24 bits down; bits above 24 are dropped, so
  // 0xFF8000 gives #FF8000.
  for (int shift = 20; shift >= 0; shift -= 4) text += kHex[(color >> shift) & 0xF];
  return text;
}

void svg_Module::writeSVGHeader(double width, double height, double x0, double y0) {
  // The header cannot be left out: a number that is not finite becomes 0.
  auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
  width = finite(width);
  height = finite(height);
  x0 = finite(x0);
  y0 = finite(y0);
  Line("<?xml version=" + Q + "1.0" + Q + " encoding=" + Q + "UTF-8" + Q + "?>");
  Line(std::string("<!-- Created with Brevantor 6 (") + kSvgProgramAddress + ") -->");
  Line("<svg");
  Line("version=" + Q + "1.1" + Q);
  Line("xmlns=" + Q + "http://www.w3.org/2000/svg" + Q);
  Line(Attribute("width", width));
  Line(Attribute("height", height, ">"));
  // The shift moves the extent's corner (x0, y0) to the document's origin.
  Line("<g transform=" + Q + "translate(" + Num(-x0) + "," + Num(-y0) + ")" + Q + ">");
}

void svg_Module::writeSVGLine(double x1, double y1, double x2, double y2, Color colour,
                              double opacity, double width) {
  // The colour is an integer and is not checked; a coordinate, width or opacity that is not finite
  // drops the whole line.
  if (!AllFinite({x1, y1, x2, y2, opacity, width})) return;
  Line("<line");
  Line("style=" + Q + "fill:none;stroke:" + SvgColorText(colour) + ";stroke-opacity:" +
       OpacityText(opacity) + ";stroke-width:" + WidthText(width) + Q);
  Line(Attribute("x1", x1));
  Line(Attribute("y1", y1));
  Line(Attribute("x2", x2));
  Line(Attribute("y2", y2, "/>"));
}

void svg_Module::writeSVGPolyline(const std::vector<double>& points, Int count, Color fillColour,
                                  double fillOpacity, Color strokeColour, double strokeOpacity,
                                  double strokeWidth) {
  if (count <= 0) return;
  // Never read past the list.
  const Int last = std::min<Int>(count, static_cast<Int>(points.size()) - 1);
  if (!AllFinite({fillOpacity, strokeOpacity, strokeWidth})) return;
  // Every coordinate is checked before any text goes out.
  for (Int i = 1; i + 1 <= last; i += 2)
    if (!AllFinite({points[static_cast<size_t>(i)], points[static_cast<size_t>(i + 1)]})) return;
  Line("<polyline");
  Line(ShapeStyle(fillColour, fillOpacity, strokeColour, strokeOpacity, strokeWidth));
  // The points attribute goes straight to the stream, so no LF follows it; each pair is written as
  // x,y, and pairs are joined by single spaces.
  t << "points=" << Q;
  for (Int i = 1; i + 1 <= last; i += 2) {
    if (i > 1) t << ' ';
    t << Num(points[static_cast<size_t>(i)]) << ',' << Num(points[static_cast<size_t>(i + 1)]);
  }
  t << Q << "/>" << '\r';
}

void svg_Module::writeSVGCircle(double cx, double cy, double r, Color fillColour,
                                double fillOpacity, Color strokeColour, double strokeOpacity,
                                double strokeWidth) {
  if (!AllFinite({cx, cy, r, fillOpacity, strokeOpacity, strokeWidth})) return;
  Line("<circle");
  Line(ShapeStyle(fillColour, fillOpacity, strokeColour, strokeOpacity, strokeWidth));
  Line(Attribute("cx", cx));
  Line(Attribute("cy", cy));
  Line(Attribute("r", r, "/>"));
}

void svg_Module::writeSVGEllipse(double cx, double cy, double rx, double ry, double angle,
                                 Color fillColour, double fillOpacity, Color strokeColour,
                                 double strokeOpacity, double strokeWidth) {
  if (!AllFinite({cx, cy, rx, ry, angle, fillOpacity, strokeOpacity, strokeWidth})) return;
  // The rotation is about the ellipse's own centre and is written before the style.
  Line("<ellipse transform =" + Q + "rotate(" + Num(angle) + "," + Num(cx) + "," + Num(cy) + ")" +
       Q);
  Line(ShapeStyle(fillColour, fillOpacity, strokeColour, strokeOpacity, strokeWidth));
  Line(Attribute("cx", cx));
  Line(Attribute("cy", cy));
  Line(Attribute("rx", rx));
  Line(Attribute("ry", ry, "/>"));
}

}  // namespace brevan

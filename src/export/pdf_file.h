// A one-page PDF document drawn with page coordinates whose origin is the top
// left corner, x to the right and y downward, one unit a point. A small layer
// over libharu: it writes PDF 1.3 with the standard Helvetica (not embedded),
// uncompressed, the same bytes for the same drawing.
//
// The layer keeps the document valid whatever it is given: a negative pen
// width is 0; an element with a number that is not finite is left out; a
// line is cut where it leaves a wide box around the page; a polygon, oval or
// text too far off the page for the format's coordinates is left out. Any
// error libharu reports makes the document failed: later calls do nothing
// and data() returns false with the reason.
//
//   pdfFile doc(1658, 1065);
//   doc.textFont("Helvetica");
//   doc.textSize(12);
//   doc.foreColor(0xB3B3B3);
//   doc.drawLine(0, 10, 100, 10);
//   std::string bytes, problem;
//   if (!doc.data(&bytes, &problem)) ...
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/state.h"

namespace brevan {

class pdfFile {
 public:
  // A document with one page of the given size in points; black, pen width 0.
  pdfFile(double width, double height);
  ~pdfFile();
  pdfFile(const pdfFile&) = delete;
  pdfFile& operator=(const pdfFile&) = delete;

  void textFont(const std::string& name);
  void textSize(double size);
  void foreColor(Color color);
  void penWidth(double width);

  void drawLine(double x1, double y1, double x2, double y2);
  // Top-left corner (x, y); filled and edged in the current colour and width.
  void fillRect(double x, double y, double width, double height);
  // The start of the text's baseline at (x, y).
  void drawString(const std::string& text, double x, double y);
  // The outline of the ellipse inscribed in the rectangle.
  void drawOval(double x, double y, double width, double height);
  // Points as x, y pairs from index 1 (index 0 is not used): the closed
  // outline through them, or the closed polygon filled and edged.
  void drawPolygon(const std::vector<double>& points);
  void fillPolygon(const std::vector<double>& points);

  // The finished document. False (and `problem`) when the drawing failed.
  bool data(std::string* bytes, std::string* problem);

  bool failed() const;
  double width() const { return width_; }
  double height() const { return height_; }

 private:
  struct Doc;
  bool Polygon(const std::vector<double>& points, bool fill);
  std::unique_ptr<Doc> doc_;
  double width_;
  double height_;
};

}  // namespace brevan

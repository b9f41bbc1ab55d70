/*
 * Implements pdfFile over libharu. Doc holds the libharu handles, the current font name and size,
 * and the first error libharu reported. The constructor checks the page size, creates the document
 * with OnError as its error callback, and sets up the one page. Every drawing call first checks
 * ok(), so nothing more is drawn after any error. Each y is flipped to height_ - y because PDF's
 * origin is the bottom left. data() saves into libharu's memory stream and copies it out.
 */
#include "export/pdf_file.h"

#include <hpdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace brevan {

namespace {

// Coordinates the format holds without clamping them.
constexpr double kLimit = 32000.0;
// Lines are cut at this distance around the page.
constexpr double kLineMargin = 1000.0;

bool Finite(double v) { return std::isfinite(v); }

// Cuts the segment to the box; false when nothing of it lies inside.
bool ClipToBox(double& x1, double& y1, double& x2, double& y2, double left, double top,
               double right, double bottom) {
  // Liang–Barsky clipping: [t0, t1] is the part of the segment kept. For example, with left =
  // -1000, the segment (-2000,0)-(0,0) gives p = -2000, q = -1000 and r = 0.5, so t0 = 0.5 and x1
  // becomes -1000.
  double t0 = 0.0, t1 = 1.0;
  const double ddx = x2 - x1, ddy = y2 - y1;
  const double p[4] = {-ddx, ddx, -ddy, ddy};
  const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
  for (int i = 0; i < 4; ++i) {
    // A zero p means the segment runs parallel to that edge, and a negative q puts it wholly
    // outside the edge.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  // Both ends are computed from the original start, which is kept here because x1 and y1 are
  // overwritten last.
  const double ax = x1, ay = y1;
  if (t1 < 1.0) {
    x2 = ax + t1 * ddx;
    y2 = ay + t1 * ddy;
  }
  if (t0 > 0.0) {
    x1 = ax + t0 * ddx;
    y1 = ay + t0 * ddy;
  }
  return true;
}

}  // namespace

struct pdfFile::Doc {
  HPDF_Doc pdf = nullptr;
  HPDF_Page page = nullptr;
  HPDF_Font font = nullptr;
  std::string fontName = "Helvetica";
  double fontSize = 12.0;
  std::string problem;  // the first error; empty while all is well

  // libharu passes back the Doc given to HPDF_New as `self`; only the first real error is kept, so
  // the message names the cause.
  static void OnError(HPDF_STATUS error, HPDF_STATUS detail, void* self) {
    auto* d = static_cast<Doc*>(self);
    // Reading the finished document to its end reports the end as an error.
    if (error == HPDF_STREAM_EOF || !d->problem.empty()) return;
    char text[96];
    std::snprintf(text, sizeof text, "the PDF writer reported error 0x%04X (detail %u)",
                  static_cast<unsigned>(error), static_cast<unsigned>(detail));
    d->problem = text;
  }
  // A document whose creation or page failed counts as failed, not only one with a recorded error.
  bool ok() const { return problem.empty() && pdf && page; }
};

pdfFile::pdfFile(double width, double height)
    : doc_(std::make_unique<Doc>()), width_(width), height_(height) {
  Doc& d = *doc_;
  if (!Finite(width) || !Finite(height) || width < 3.0 || height < 3.0 || width > 14400.0 ||
      height > 14400.0) {
    d.problem = "the page size is outside what a PDF page can have";
    return;
  }
  d.pdf = HPDF_New(&Doc::OnError, &d);
  if (!d.pdf) {
    // OnError may already have recorded the reason during HPDF_New.
    if (d.problem.empty()) d.problem = "the PDF writer could not start";
    return;
  }
  HPDF_SetCompressionMode(d.pdf, HPDF_COMP_NONE);
  d.page = HPDF_AddPage(d.pdf);
  // A failed HPDF_AddPage leaves page null, so ok() is false and the page is not set up.
  if (!d.ok()) return;
  HPDF_Page_SetWidth(d.page, static_cast<HPDF_REAL>(width));
  HPDF_Page_SetHeight(d.page, static_cast<HPDF_REAL>(height));
  // A drawing starts black with the thinnest line; segments drawn one by one
  // join like the canvas's lines.
  HPDF_Page_SetLineWidth(d.page, 0.0f);
  HPDF_Page_SetLineCap(d.page, HPDF_ROUND_END);
  HPDF_Page_SetLineJoin(d.page, HPDF_ROUND_JOIN);
  HPDF_Page_SetRGBStroke(d.page, 0.0f, 0.0f, 0.0f);
  HPDF_Page_SetRGBFill(d.page, 0.0f, 0.0f, 0.0f);
}

pdfFile::~pdfFile() {
  if (doc_ && doc_->pdf) HPDF_Free(doc_->pdf);
}

bool pdfFile::failed() const { return !doc_->ok(); }

void pdfFile::textFont(const std::string& name) {
  Doc& d = *doc_;
  if (!d.ok()) return;
  // When libharu returns no font for the name, the previous font and name stay in use.
  HPDF_Font f = HPDF_GetFont(d.pdf, name.c_str(), nullptr);
  if (f) {
    d.font = f;
    d.fontName = name;
  }
}

void pdfFile::textSize(double size) {
  // Only stored; drawString applies it, so this needs no check of the document.
  if (Finite(size) && size > 0.0) doc_->fontSize = size;
}

void pdfFile::foreColor(Color color) {
  Doc& d = *doc_;
  if (!d.ok()) return;
  // Color is read as 0xRRGGBB: 0xB3B3B3 gives 179/255 ≈ 0.70 for each channel.
  const HPDF_REAL r = static_cast<HPDF_REAL>((color >> 16) & 0xFF) / 255.0f;
  const HPDF_REAL g = static_cast<HPDF_REAL>((color >> 8) & 0xFF) / 255.0f;
  const HPDF_REAL b = static_cast<HPDF_REAL>(color & 0xFF) / 255.0f;
  HPDF_Page_SetRGBStroke(d.page, r, g, b);
  HPDF_Page_SetRGBFill(d.page, r, g, b);
}

void pdfFile::penWidth(double width) {
  Doc& d = *doc_;
  if (!d.ok()) return;
  // The format refuses a negative width (and the whole document with it).
  if (!Finite(width) || width < 0.0) width = 0.0;
  HPDF_Page_SetLineWidth(d.page, static_cast<HPDF_REAL>(std::min(width, kLimit)));
}

void pdfFile::drawLine(double x1, double y1, double x2, double y2) {
  Doc& d = *doc_;
  if (!d.ok() || !Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2)) return;
  // With a 1000-point margin on a 1658-wide page, x runs from -1000 to 2658; a line wholly outside
  // that range is dropped.
  if (!ClipToBox(x1, y1, x2, y2, -kLineMargin, -kLineMargin, width_ + kLineMargin,
                 height_ + kLineMargin))
    return;
  // On a 1065-point page, y1 = 10 becomes 1055.
  HPDF_Page_MoveTo(d.page, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(height_ - y1));
  HPDF_Page_LineTo(d.page, static_cast<HPDF_REAL>(x2), static_cast<HPDF_REAL>(height_ - y2));
  HPDF_Page_Stroke(d.page);
}

void pdfFile::fillRect(double x, double y, double width, double height) {
  Doc& d = *doc_;
  if (!d.ok()) return;
  // Unlike lines, rectangles are not clipped; any value beyond kLimit drops the whole rectangle.
  for (double v : {x, y, width, height})
    if (!Finite(v) || std::fabs(v) > kLimit) return;
  // A PDF rectangle is anchored at its bottom-left corner: y = 10 and height = 20 on a 1065-point
  // page give 1035.
  HPDF_Page_Rectangle(d.page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(height_ - y - height),
                      static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
  HPDF_Page_FillStroke(d.page);
}

void pdfFile::drawString(const std::string& text, double x, double y) {
  Doc& d = *doc_;
  // The y limit is checked after flipping, since the flipped value is what reaches the page.
  if (!d.ok() || !Finite(x) || !Finite(y) || std::fabs(x) > kLimit ||
      std::fabs(height_ - y) > kLimit)
    return;
  // When textFont never found a font, the font is looked up by the stored name at the first
  // string.
  if (!d.font) d.font = HPDF_GetFont(d.pdf, d.fontName.c_str(), nullptr);
  if (!d.font) return;
  HPDF_Page_BeginText(d.page);
  HPDF_Page_SetFontAndSize(d.page, d.font, static_cast<HPDF_REAL>(d.fontSize));
  HPDF_Page_TextOut(d.page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(height_ - y),
                    text.c_str());
  HPDF_Page_EndText(d.page);
}

void pdfFile::drawOval(double x, double y, double width, double height) {
  Doc& d = *doc_;
  if (!d.ok()) return;
  const double rx = width * 0.5, ry = height * 0.5;
  const double cx = x + rx, cy = height_ - (y + ry);
  for (double v : {cx, cy, rx, ry})
    if (!Finite(v) || std::fabs(v) > kLimit) return;
  // Checked after the limits so that a zero or negative size draws nothing.
  if (rx <= 0.0 || ry <= 0.0) return;
  HPDF_Page_Ellipse(d.page, static_cast<HPDF_REAL>(cx), static_cast<HPDF_REAL>(cy),
                    static_cast<HPDF_REAL>(rx), static_cast<HPDF_REAL>(ry));
  HPDF_Page_Stroke(d.page);
}

void pdfFile::drawPolygon(const std::vector<double>& points) { Polygon(points, false); }

void pdfFile::fillPolygon(const std::vector<double>& points) { Polygon(points, true); }

bool pdfFile::Polygon(const std::vector<double>& points, bool fill) {
  Doc& d = *doc_;
  if (!d.ok()) return false;
  // Index 0 is skipped: 7 values give n = 3 points at indices 1 to 6, while 6 values give n = 2
  // and index 5 is ignored. Fewer than two points draw nothing.
  const size_t n = points.size() < 1 ? 0 : (points.size() - 1) / 2;
  if (n < 2) return false;
  // Odd indices are x and are checked as given; even indices are y and are checked after flipping.
  for (size_t i = 1; i < 1 + 2 * n; ++i)
    if (!Finite(points[i]) || std::fabs(i % 2 == 1 ? points[i] : height_ - points[i]) > kLimit)
      return false;
  HPDF_Page_MoveTo(d.page, static_cast<HPDF_REAL>(points[1]),
                   static_cast<HPDF_REAL>(height_ - points[2]));
  for (size_t k = 1; k < n; ++k)
    HPDF_Page_LineTo(d.page, static_cast<HPDF_REAL>(points[2 * k + 1]),
                     static_cast<HPDF_REAL>(height_ - points[2 * k + 2]));
  if (fill)
    HPDF_Page_ClosePathFillStroke(d.page);
  else
    HPDF_Page_ClosePathStroke(d.page);
  return true;
}

bool pdfFile::data(std::string* bytes, std::string* problem) {
  Doc& d = *doc_;
  auto fail = [&] {
    if (problem) *problem = d.problem.empty() ? std::string("the PDF could not be made") : d.problem;
    return false;
  };
  if (!d.ok()) return fail();
  // Saving may itself raise an error through OnError, so ok() is checked again after it.
  if (HPDF_SaveToStream(d.pdf) != HPDF_OK || !d.ok()) return fail();
  // Rewinds the stream so the read below starts at its first byte.
  HPDF_ResetStream(d.pdf);
  std::string out;
  out.resize(HPDF_GetStreamSize(d.pdf));
  HPDF_UINT32 size = static_cast<HPDF_UINT32>(out.size());
  HPDF_UINT32 read = size;
  HPDF_STATUS st = HPDF_ReadFromStream(d.pdf, reinterpret_cast<HPDF_BYTE*>(out.data()), &read);
  // Reading the whole stream ends with "end of stream", which is no failure.
  if (st != HPDF_OK && st != HPDF_STREAM_EOF) return fail();
  // A read shorter than the stream's size would return a truncated document.
  if (read != size || !d.ok()) return fail();
  if (bytes) *bytes = std::move(out);
  return true;
}

}  // namespace brevan

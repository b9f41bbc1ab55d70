// The PDF plot file: the list built for it, checked as values, and the file
// read back with poppler-utils.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "export/pdf_file.h"
#include "export/plot_export.h"
#include "export_fixtures.h"
#include "model/fits.h"
#include "model/measures.h"
#include "plot/scale_pdf.h"
#include "plot/strain_figures.h"
#include "../support/saved_renders.h"

namespace brevan {
namespace {

using namespace exporttest;

// The canvas size every list here is built for. The page read back by poppler is 1658 x 1065
// points, which is 500 points more each way than this canvas.
constexpr int kW = 1158;
constexpr int kH = 565;

// Copies, in list order, each item of the given tier whose shape holds a T. Items of other tiers
// or shape types are skipped. Tests index the result by position, so this order is the drawing
// order.
template <class T>
std::vector<T> Shapes(const Group2D& list, Tier tier) {
  std::vector<T> out;
  for (const GroupItem& item : list.items())
    if (item.tier == tier)
      if (const T* s = std::get_if<T>(&item.shape)) out.push_back(*s);
  return out;
}

// Builds a fresh list for the kW x kH canvas. The model is taken by reference because BuildPdfList
// writes to it: the first test sets ScrWidth and ScrHeight to 0 and then sees them set to kW and
// kH.
Group2D PdfList(Model& m, const ViewState& view) {
  Group2D list;
  BuildPdfList(m, view, kW, kH, list);
  return list;
}

// Labels of the scale standing at x (vertical axis) or at baseline y.
std::set<std::string> LabelsAtX(const Group2D& list, double x) {
  // Positions are compared with exact equality, so a label must stand at precisely the computed
  // offset. The set ignores order and duplicates.
  std::set<std::string> out;
  for (const TextShape& t : Shapes<TextShape>(list, Tier::Canvas))
    if (t.x == x) out.insert(t.text.toStdString());
  return out;
}
// The same as LabelsAtX, for labels whose baseline is exactly y.
std::set<std::string> LabelsAtY(const Group2D& list, double y) {
  std::set<std::string> out;
  for (const TextShape& t : Shapes<TextShape>(list, Tier::Canvas))
    if (t.y == y) out.insert(t.text.toStdString());
  return out;
}

// The first item is the white, filled background covering the whole canvas. Every canvas-tier line
// and text after it is grey, and lines have width 0, which means hairlines.
TEST(PdfList, BackgroundThenAScaleOfGreyHairlines) {
  Model m = LaunchModel();
  // Zeroed so that the checks below show the builder filling in the canvas size itself.
  m.G.ScrWidth = m.G.ScrHeight = 0;
  const Group2D list = PdfList(m, ViewState{});
  ASSERT_FALSE(list.empty());
  const auto* bg = std::get_if<RectShape>(&list.items()[0].shape);
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(list.items()[0].tier, Tier::Canvas);
  EXPECT_TRUE(bg->filled);
  EXPECT_EQ(bg->color, 0xFFFFFFu);
  EXPECT_EQ(std::make_tuple(bg->x, bg->y, bg->w, bg->h), std::make_tuple(0.0, 0.0, 1158.0, 565.0));
  EXPECT_EQ(m.G.ScrWidth, kW);
  EXPECT_EQ(m.G.ScrHeight, kH);
  for (const LineShape& l : Shapes<LineShape>(list, Tier::Canvas)) {
    EXPECT_EQ(l.color, 0xB3B3B3u);
    EXPECT_EQ(l.width, 0.0);
  }
  for (const TextShape& t : Shapes<TextShape>(list, Tier::Canvas)) EXPECT_EQ(t.color, 0xB3B3B3u);
  // Nothing of the canvas's own scale (labels 45 px left of the axis).
  EXPECT_TRUE(LabelsAtX(list, m.G.OriginX - 45.0).empty());
}

// The cases around 0.1 show that 0.1 gives a step of 10 while 0.09 and 0.05 give 1. No step
// between 1 and 10 occurs.
TEST(PdfList, ScaleStepsStartAtTen) {
  struct Case {
    double scale;
    Int step;
  } cases[] = {{1.0, 100}, {0.5, 40}, {0.05, 1}, {0.1, 10}, {0.09, 1}, {2.0, 200}, {0.04, 1}};
  for (const Case& c : cases) EXPECT_EQ(PdfScaleStep(c.scale), c.step) << c.scale;
}

// Origin (100, 400) lies left of 579 and below 282.5, the middles of the canvas. The tick spacing
// is the step divided by the scale. At scale 0.5 that is 40 / 0.5 = 80 px: 400 / 80 gives five
// labels above (40 to 200), and 165 / 80 gives two below (-40, -80). At scale 1 the spacing is 100
// px, so horizontally 1058 / 100 gives 100 to 1000 to the right and -100 to the left.
TEST(PdfList, ScaleTicksAndLabels) {
  struct Case {
    double scale;
    std::set<std::string> vertical, horizontal;
  } cases[] = {
      {1.0, {"-100", "100", "200", "300", "400"},
       {"-100", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}},
      {0.5, {"-40", "-80", "40", "80", "120", "160", "200"}, {}},
      {0.05, {"-1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "1", "2", "3", "20"}, {}},
  };
  for (const Case& c : cases) {
    Model m = LaunchModel();
    m.G.scale = c.scale;
    m.G.OriginX = 100;
    m.G.OriginY = 400;
    const Group2D list = PdfList(m, ViewState{});
    // Origin in the left half: labels 32 points left of the axis; in the
    // lower half: labels 18 points below it.
    std::set<std::string> vertical = LabelsAtX(list, 68.0);
    // At scale 0.05 the step is 1 at 20 px spacing. That gives 400 / 20 = 20 labels above and 165
    // / 20 = 8 below, 28 in all.
    if (c.scale == 0.05) {
      // 20 points apart: 8 below the origin, 20 above it.
      EXPECT_EQ(vertical.size(), 28u);
      for (const std::string& s : c.vertical) EXPECT_TRUE(vertical.count(s)) << s;
      EXPECT_FALSE(vertical.count("21"));
    } else {
      EXPECT_EQ(vertical, c.vertical) << c.scale;
    }
    if (!c.horizontal.empty()) {
      EXPECT_EQ(LabelsAtY(list, 418.0), c.horizontal);
    }
    // A tick of the vertical axis: 5 points to the left, the label 4 below it.
    const double s = static_cast<double>(PdfScaleStep(c.scale)) / c.scale;
    bool tick = false;
    for (const LineShape& l : Shapes<LineShape>(list, Tier::Canvas))
      tick |= l.x1 == 100.0 && l.x2 == 95.0 && l.y1 == 400.0 - s && l.y2 == 400.0 - s;
    EXPECT_TRUE(tick) << c.scale;
  }
}

// Origin (800, 200) puts the labels on the far sides. Vertically, 200 / 100 gives 100 and 200
// above, and 365 / 100 gives -100 to -300 below. Horizontally, 800 / 100 reaches -800 at the left
// edge. Ticks point upward here, from y 200 to 195.
TEST(PdfList, ScaleOnTheFarSideAndScrolled) {
  Model m = LaunchModel();
  m.G.OriginX = 800;
  m.G.OriginY = 200;
  Group2D list = PdfList(m, ViewState{});
  // Right half: labels 9 points right of the axis; upper half: 10 above.
  EXPECT_EQ(LabelsAtX(list, 809.0), (std::set<std::string>{"-100", "-200", "-300", "100", "200"}));
  EXPECT_TRUE(LabelsAtY(list, 190.0).count("-800"));
  bool tickUp = false;
  for (const LineShape& l : Shapes<LineShape>(list, Tier::Canvas))
    tickUp |= l.x1 == 900.0 && l.y1 == 200.0 && l.y2 == 195.0;
  EXPECT_TRUE(tickUp);

  // Scrolled: the axes, ticks and labels follow the drawn origin, ticks
  // within the canvas-sized region.
  m.G.OriginX = 100;
  m.G.OriginY = 400;
  // With dx = 30 and dy = -20 the origin is drawn at (130, 380). Labels then stand at 130 - 32 =
  // 98 and 380 + 18 = 398. 380 / 100 allows three labels above and 185 / 100 one below. The
  // vertical axis spans the canvas height, 0 to 565.
  ViewState view;
  view.dx = 30;
  view.dy = -20;
  list = PdfList(m, view);
  EXPECT_EQ(LabelsAtX(list, 98.0), (std::set<std::string>{"-100", "100", "200", "300"}));
  bool axis = false;
  for (const LineShape& l : Shapes<LineShape>(list, Tier::Canvas))
    axis |= l.x1 == 130.0 && l.x2 == 130.0 && l.y1 == 0.0 && l.y2 == 565.0;
  EXPECT_TRUE(axis);
  EXPECT_TRUE(LabelsAtY(list, 398.0).count("100"));
}

// Every group shape is shifted by the view offset (7, 3). There are five black bed polylines of
// width 1, then a sixth of width 2 with nr + 1 points. Two grey lines start at the fault's tip:
// the first ends on y = 0 at x = -b / hwbSlope, and the second ends at x = xmax + 300.
TEST(PdfList, LaunchLayers) {
  Model m = LaunchModel();
  const GlobalModule& g = m.G;
  ViewState view;
  view.dx = 7;
  view.dy = 3;
  const Group2D list = PdfList(m, view);
  const auto polys = Shapes<PolylineShape>(list, Tier::Group);
  const auto lines = Shapes<LineShape>(list, Tier::Group);
  ASSERT_EQ(polys.size(), 6u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(polys[i].color, 0u);
    EXPECT_EQ(polys[i].width, 1.0);
    EXPECT_EQ(polys[i].points.front().x, g.beds(i + 1, 1).x + 7);
    EXPECT_EQ(polys[i].points.front().y, g.beds(i + 1, 1).y + 3);
  }
  EXPECT_EQ(polys[5].width, 2.0);
  EXPECT_EQ(polys[5].points.size(), static_cast<size_t>(g.nr + 1));
  ASSERT_EQ(lines.size(), 2u);
  const Vertex tip = g.xyf[g.nr + 1];
  double xmin, ymin, xmax, ymax;
  bedMaxMin(g, xmin, ymin, xmax, ymax);
  for (const LineShape& l : lines) {
    EXPECT_EQ(l.color, 0xB3B3B3u);
    EXPECT_EQ(l.width, 1.0);
    EXPECT_EQ(std::make_pair(l.x1, l.y1), std::make_pair(tip.x + 7, tip.y + 3));
  }
  EXPECT_EQ(lines[0].x2, -g.b / g.hwbSlope + 7);
  EXPECT_EQ(lines[0].y2, 3.0);
  EXPECT_EQ(lines[1].x2, xmax + 300.0 + 7);
}

// A step longer than 5 px starts a gap. In the PDF the polyline keeps only points 1 and 2, because
// the PDF also tests the last pair of 5.01 px. The SVG leaves that last pair untested, so points 3
// and 4 stay joined there and the SVG has two polylines.
TEST(PdfList, GapRuleTestsEveryPairOfABed) {
  Model m = LaunchModel();
  GlobalModule& g = m.G;
  g.nbeds = 1;
  g.bed[1].nPts = 4;
  g.beds(1, 1) = {100, 100};
  g.beds(1, 2) = {103, 104};     // 5 px: joined
  g.beds(1, 3) = {108.01, 104};  // 5.01 px: a gap
  g.beds(1, 4) = {113.02, 104};  // 5.01 px again, the last pair
  ViewState view;
  view.plot = AllOff();
  view.plot.PlotBeds = true;
  const auto pdf = Shapes<PolylineShape>(PdfList(m, view), Tier::Group);
  ASSERT_EQ(pdf.size(), 1u);
  EXPECT_EQ(pdf[0].points.size(), 2u);
  // The SVG never tests the last pair.
  Group2D svg;
  BuildSvgList(m, view, svg);
  EXPECT_EQ(Shapes<PolylineShape>(svg, Tier::Group).size(), 2u);
}

// Markers have a radius of 7, so circles come out 14 wide, with 15 points each. Normal markers are
// red and fifth markers are blue. Only ellipses are switched on.
class PdfStrain : public ::testing::Test {
 protected:
  void SetUp() override {
    m = LaunchModel();
    GlobalModule& g = m.G;
    g.radius = 7.0;
    g.ptperEllps = 15;
    g.strn.normalColor = 0xFF0000;
    g.strn.fifthColor = 0x0000FF;
    g.strn.normalWeight = 1.0f;
    g.strn.fifthWeight = 1.0f;
    view.plot = AllOff();
    view.plot.PlotEllipses = true;
  }
  // Places marker k's points on a circle around (cx, cy), starting at angle 0. It is stretched by
  // sx and sy when they are given.
  void Marker(Int k, double cx, double cy, double sx = 1.0, double sy = 1.0) {
    GlobalModule& g = m.G;
    for (Int j = 1; j <= g.ptperEllps; ++j) {
      double t = 2.0 * kPi * static_cast<double>(j - 1) / static_cast<double>(g.ptperEllps);
      g.ellipse(k, j) = {cx + g.radius * sx * std::cos(t), cy + g.radius * sy * std::sin(t)};
    }
  }
  // The centres' x of the circles of the given colour.
  std::vector<double> CircleXs(Color color) {
    // Centres are rounded so that the cosine and sine noise of Marker drops out of the
    // comparisons.
    std::vector<double> xs;
    for (const OvalShape& o : Shapes<OvalShape>(PdfList(m, view), Tier::Group))
      if (o.borderColor == color) xs.push_back(std::round(o.cx));
    return xs;
  }
  Model m;
  ViewState view;
};

TEST_F(PdfStrain, RowStylesWithBedLength1000) {
  m.G.BedLength = 1000.0;
  m.G.n_ellipse = 100;
  for (Int k = 1; k <= 100; ++k) Marker(k, 10.0 * k, 300);
  std::vector<double> fifth;
  // The row position (k - 1) % 48 + 1 restarts at k = 49. Each fifth position in a row is blue.
  for (Int k = 1; k <= 100; ++k)
    if (((k - 1) % 48 + 1) % 5 == 0) fifth.push_back(10.0 * k);
  EXPECT_EQ(CircleXs(0x0000FF), fifth);  // 5..45, 53..93, 101.. of no row
  EXPECT_EQ(CircleXs(0xFF0000).size(), 100u - fifth.size());
  for (const OvalShape& o : Shapes<OvalShape>(PdfList(m, view), Tier::Group)) {
    EXPECT_TRUE(o.circle);
    EXPECT_EQ(o.width, 14.0);
  }
}

TEST_F(PdfStrain, ABrokenMarkerOfWidthZeroKeepsTheRowCounting) {
  // Rows of 7; marker 7 is broken and drawn with width 0, so the counter
  // does not return to 0 after it and markers 10, 15 and 20 take the fifth
  // style instead of 12 and 19. Normal markers of width 0 show nothing.
  m.G.BedLength = 170.0;
  m.G.strn.normalWeight = 0.0f;
  m.G.n_ellipse = 20;
  for (Int k = 1; k <= 20; ++k) Marker(k, 10.0 * k, 300);
  m.G.ellipse(7, 4) = {500, 500};
  EXPECT_EQ(CircleXs(0x0000FF), (std::vector<double>{50, 100, 150, 200}));
  // With width 1 the broken marker ends the row as any other.
  m.G.strn.normalWeight = 1.0f;
  // With rows of 7 counted normally, the fifths fall at k = 5, 12 and 19, which is 50, 120 and 190
  // px.
  EXPECT_EQ(CircleXs(0x0000FF), (std::vector<double>{50, 120, 190}));
}

// BedLength 1e300, NaN and -1e300 all leave the count running: markers 5, 10, 15 and 20 take the
// fifth style. The SVG still draws all 20 markers as circles.
TEST_F(PdfStrain, ARowLengthBeyondTheIntegersNeverEndsARow) {
  m.G.n_ellipse = 20;
  for (Int k = 1; k <= 20; ++k) Marker(k, 10.0 * k, 300);
  for (double bedLength : {1e300, std::nan(""), -1e300}) {
    m.G.BedLength = bedLength;
    EXPECT_EQ(CircleXs(0x0000FF), (std::vector<double>{50, 100, 150, 200})) << bedLength;
  }
  Group2D svg;
  BuildSvgList(m, view, svg);
  EXPECT_EQ(Shapes<OvalShape>(svg, Tier::Group).size(), 20u);
}

// Marker 1 is an ellipse. It gets a filled polygon coloured by its first stretch and then a closed
// red outline polygon of width 2. Marker 2 is a circle, drawn as an oval at its fitted centre
// shifted by dx = 10.
TEST_F(PdfStrain, IntactMarkersAsFilledOutlinePolygonsOrCircles) {
  GlobalModule& g = m.G;
  g.n_ellipse = 2;
  g.strn.colorFill = true;
  g.strn.normalWeight = 2.0f;
  Marker(1, 100, 100, 1.5, 1.0 / 1.5);
  Marker(2, 200, 100);
  view.dx = 10;
  const Group2D list = PdfList(m, view);
  const auto polys = Shapes<PolylineShape>(list, Tier::Group);
  ASSERT_EQ(polys.size(), 2u);
  const EllipseMeasures f = EllipseFit(g, 1);
  EXPECT_TRUE(polys[0].filled);
  EXPECT_EQ(polys[0].color, EllipseColor(f.stretch1));
  EXPECT_EQ(polys[0].width, 0.0);  // edged with the pen as the scale left it
  EXPECT_FALSE(polys[1].filled);
  EXPECT_TRUE(polys[1].closed);
  EXPECT_EQ(polys[1].color, 0xFF0000u);
  EXPECT_EQ(polys[1].width, 2.0);
  ASSERT_EQ(polys[1].points.size(), 16u);  // 15 points and the first again
  EXPECT_EQ(polys[1].points.front().x, g.ellipse(1, 1).x + 10);
  EXPECT_EQ(polys[1].points.back().x, polys[1].points.front().x);
  const auto ovals = Shapes<OvalShape>(list, Tier::Group);
  ASSERT_EQ(ovals.size(), 1u);
  const EllipseMeasures f2 = EllipseFit(g, 2);
  EXPECT_EQ(ovals[0].cx, f2.xc + 10);
  EXPECT_EQ(ovals[0].width, 14.0);
}

// With radius 10 and 15 points, neighbouring points are about 4.2 px apart, which is more than
// sqrt(10), about 3.16. The outline is therefore drawn as separate red lines, between 1 and 13 of
// them. Two lines have length 14, and two axis lines match the fit's axes. The negative axis
// weight becomes 0.
TEST_F(PdfStrain, LnfesOfHalfLength7AndAxesAlsoForBrokenMarkers) {
  GlobalModule& g = m.G;
  g.radius = 10.0;
  g.scale = 10.0;  // broken when a step is longer than sqrt(10) px
  g.n_ellipse = 1;
  Marker(1, 100, 100, 1.5, 1.0 / 1.5);
  g.strn.lnfeColor = 0x0080FF;
  g.strn.axesColor = 0xDD428C;
  g.strn.axesWeight = -2.0f;  // drawn as 0
  view.plot.PlotLNFEs = true;
  view.plot.PlotPrincipalAxes = true;
  const auto lines = Shapes<LineShape>(PdfList(m, view), Tier::Group);
  int outline = 0, lnfe = 0, axes = 0;
  const EllipseMeasures f = EllipseFit(g, 1);
  for (const LineShape& l : lines) {
    const double len = std::hypot(l.x2 - l.x1, l.y2 - l.y1);
    if (l.color == 0xFF0000) ++outline;
    if (l.color == 0x0080FF) {
      ++lnfe;
      EXPECT_NEAR(len, 14.0, 1e-9);
    }
    if (l.color == 0xDD428C) {
      ++axes;
      EXPECT_EQ(l.width, 0.0);
      EXPECT_TRUE(std::fabs(len - f.axis1) < 1e-9 || std::fabs(len - f.axis2) < 1e-9);
    }
  }
  EXPECT_GT(outline, 0);
  EXPECT_LT(outline, 14);
  EXPECT_EQ(lnfe, 2);
  EXPECT_EQ(axes, 2);
}

// ---- The file -------------------------------------------------------------

std::string Shell(const std::string& command) {
  // Runs the command through the shell with stderr merged into stdout and returns all its output.
  // The exit status is ignored, and the result is empty if popen fails.
  std::string out;
  if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The text with every run of blanks made one blank.
std::string Squeeze(const std::string& text) {
  // pdfinfo and pdffonts pad their columns with spaces. Squeezed text lets a fixed pattern such as
  // "Page size: 1658 x 1065 pts" match. Only spaces are merged; tabs are left alone.
  std::string out;
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

// True when the shell's `command -v` finds the tool.
bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

class PdfFileOut : public ::testing::Test {
 protected:
  // The whole fixture is skipped unless all four poppler tools are present.
  void SetUp() override {
    if (!Have("pdfinfo") || !Have("pdffonts") || !Have("pdftotext") || !Have("pdftoppm"))
      GTEST_SKIP() << "poppler-utils are not installed (scripts/install-deps.sh)";
    ASSERT_TRUE(dir.isValid());
  }
  // Writes the bytes from MakePlotPdf into the temporary directory and returns the path. A failed
  // build is recorded with its problem text, but the file is still written.
  std::string Write(Model& m, const ViewState& view, const char* name) {
    std::string bytes, problem;
    EXPECT_TRUE(MakePlotPdf(m, view, kW, kH, &bytes, &problem)) << problem;
    const std::string path = dir.filePath(name).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  QTemporaryDir dir;
};

// Poppler must see a PDF 1.3 page of 1658 x 1065 points and a standard Helvetica Type 1 font that
// is not embedded. The scale's labels must also appear as text. The qpdf check runs only when qpdf
// is installed.
TEST_F(PdfFileOut, ReadBackByPoppler) {
  Model m = LaunchModel();
  const std::string path = Write(m, ViewState{}, "plot.pdf");
  const std::string info = Squeeze(Shell("pdfinfo '" + path + "'"));
  EXPECT_NE(info.find("PDF version: 1.3\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size: 1658 x 1065 pts\n"), std::string::npos) << info;
  const std::string fonts = Squeeze(Shell("pdffonts '" + path + "'"));
  // Name, type, encoding, then "no" for embedded.
  EXPECT_NE(fonts.find("\nHelvetica Type 1 Standard no "), std::string::npos) << fonts;
  const std::string text = Shell("pdftotext '" + path + "' -");
  for (const char* label : {"100", "500", "1000", "1100"})
    EXPECT_NE(text.find(label), std::string::npos) << label << " in " << text;
  if (Have("qpdf")) {
    EXPECT_NE(Shell("qpdf --check '" + path + "'").find("No syntax or stream encoding errors"),
              std::string::npos);
  }
}

// Two builds of the same drawing must give identical bytes, so the file holds nothing that changes
// from one run to the next.
TEST_F(PdfFileOut, SameDrawingSameBytes) {
  Model m = LaunchModel();
  std::string a, b, problem;
  ASSERT_TRUE(MakePlotPdf(m, ViewState{}, kW, kH, &a, &problem));
  ASSERT_TRUE(MakePlotPdf(m, ViewState{}, kW, kH, &b, &problem));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.substr(0, 8), "%PDF-1.3");
}

// A level kink axis, negative weights and a near-zero boundary slope must write no "nan" or "inf"
// text and no negative line width (" -1 w"). The document must still read as one valid page.
TEST_F(PdfFileOut, BadNumbersLeaveAValidDocument) {
  Model m = TinyModel();
  GlobalModule& g = m.G;
  g.slopeKink[1] = 0.0;  // a level kink axis: no crossing with y = 0
  g.bed[1].weight = -1.0f;
  g.hwbSlope = 1e-300;  // the hanging-wall boundary ends far off the page
  g.b = 1.0;
  m.D.DefBedsWeight = -4.0f;
  ViewState view;
  view.plot.PlotDigitizedBeds = true;
  const std::string path = Write(m, view, "bad.pdf");
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find("nan"), std::string::npos);
  EXPECT_EQ(bytes.find("inf"), std::string::npos);
  EXPECT_EQ(bytes.find(" -1 w"), std::string::npos);
  EXPECT_NE(Squeeze(Shell("pdfinfo '" + path + "'")).find("Pages: 1\n"), std::string::npos);
  if (Have("qpdf")) {
    EXPECT_NE(Shell("qpdf --check '" + path + "'").find("No syntax or stream encoding errors"),
              std::string::npos);
  }
}

// A page 20000 wide fails with a problem text. An unknown font fails through libharu's handler,
// with "error" in the text. A negative pen width, a NaN coordinate and an oval all leave the
// document good.
TEST(PdfWriter, ErrorsFailTheDocument) {
  pdfFile tooWide(20000, 100);
  std::string bytes, problem;
  EXPECT_FALSE(tooWide.data(&bytes, &problem));
  EXPECT_FALSE(problem.empty());
  // An error libharu reports through its handler fails the document.
  pdfFile noFont(100, 100);
  noFont.textFont("No Such Font");
  noFont.drawLine(0, 0, 10, 10);
  problem.clear();
  EXPECT_FALSE(noFont.data(&bytes, &problem));
  EXPECT_NE(problem.find("error"), std::string::npos) << problem;
  pdfFile doc(100, 100);
  doc.penWidth(-3);  // clamped: the document stays good
  doc.drawLine(0, 0, std::nan(""), 5);
  doc.drawOval(10, 10, 5, 5);
  EXPECT_TRUE(doc.data(&bytes, &problem)) << problem;
}

// At 72 dpi, pdftoppm gives one pixel per point and names the page look-1.png. Canvas coordinates
// are used directly as image pixels.
TEST_F(PdfFileOut, RenderedOnePixelPerPoint) {
  Model m = LaunchModel();
  const std::string path = Write(m, ViewState{}, "look.pdf");
  Shell("pdftoppm -r 72 -png '" + path + "' '" + dir.filePath("look").toStdString() + "'");
  QImage img(dir.filePath("look-1.png"));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(1658, 1065));
  const GlobalModule& g = m.G;
  auto px = [&](double x, double y) { return img.pixelColor(static_cast<int>(x), static_cast<int>(y)); };
  // A bed: black across its middle.
  const Vertex mid = g.beds(3, 250);
  EXPECT_LT(px(mid.x, mid.y).lightness(), 80);
  // The hanging-wall boundary, grey, halfway to its end at y = 0.
  const Vertex tip = g.xyf[g.nr + 1];
  const double hx = -g.b / g.hwbSlope;
  const QColor zone = px((tip.x + hx) / 2, tip.y / 2);
  EXPECT_GT(zone.lightness(), 120);
  EXPECT_LT(zone.lightness(), 250);
  // The strips beyond the canvas and the empty canvas: white.
  EXPECT_EQ(px(1600, 100), QColor(Qt::white));
  EXPECT_EQ(px(600, 1000), QColor(Qt::white));
  EXPECT_EQ(px(1100, 100), QColor(Qt::white));
  testing::SaveRender(img, QStringLiteral("brevan_pdf_render.png"));
}

}  // namespace
}  // namespace brevan

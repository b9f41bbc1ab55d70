// The SVG plot file: whole documents of small model states, byte for byte.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTableWidget>

#include <cmath>
#include <string>

#include "export/plot_export.h"
#include "export_fixtures.h"
#include "model/fits.h"
#include "model/measures.h"
#include "model/numtext.h"
#include "export/svg_writer.h"
#include "plot/strain_figures.h"
#include "plot/tables.h"
#include "../support/saved_renders.h"

namespace brevan {
namespace {

using namespace exporttest;

TEST(SvgExport, TinyModelByteForByte) {
  Model m = TinyModel();
  ViewState view;
  view.plot = AllOff();
  view.plot.PlotDigitizedBeds = true;
  view.plot.PlotFault = true;
  view.plot.PlotKinkAxes = true;
  view.dx = 40;  // the file is drawn without scroll offsets
  view.dy = -25;
  const std::string bedStyle =
      "style=\"fill:none;fill-opacity:0;stroke:#804000;stroke-opacity:1;stroke-width:1\"\n";
  // Extent: the origin, the bed (x 10..119, y 20..24) and the fault vertices
  // 1 and 2 (the tip is not taken): 0..119 by 0..150, plus 100 each.
  EXPECT_EQ(SvgOf(m, view), std::string(kHeaderStart) +
                                "width=\"219\"\n"
                                "height=\"250\">\n"
                                "<g transform=\"translate(0,0)\">\n"
                                "<polyline\n" + bedStyle +
                                "points=\"10,20 13,24\"/>\r"
                                "<polyline\n" + bedStyle +
                                "points=\"19,24 119,24\"/>\r"
                                "<polyline\n"
                                "style=\"fill:none;fill-opacity:0;stroke:#000000;stroke-opacity:1;stroke-width:2\"\n"
                                "points=\"50,150 100,100 150,100\"/>\r"
                                "<line\n"
                                "style=\"fill:none;stroke:#00B300;stroke-opacity:1;stroke-width:1\"\n"
                                "x1=\"100\"\n"
                                "y1=\"100\"\n"
                                "x2=\"150\"\n"
                                "y2=\"0\"/>\n"
                                "</g>\n"
                                "</svg>\n");
}

TEST(SvgExport, EveryCheckMarkOff) {
  Model m = LaunchModel();
  ViewState view;
  view.plot = AllOff();
  EXPECT_EQ(SvgOf(m, view), std::string(kHeaderStart) +
                                "width=\"100\"\n"
                                "height=\"100\">\n"
                                "<g transform=\"translate(0,0)\">\n"
                                "</g>\n"
                                "</svg>\n");
}

TEST(SvgExport, LaunchModel) {
  Model m = LaunchModel();
  const GlobalModule& g = m.G;
  ViewState view;  // launch check marks
  const std::string svg = SvgOf(m, view);
  EXPECT_EQ(Count(svg, "<polyline"), 6u);  // five beds and the fault
  EXPECT_EQ(Count(svg, "<line"), 2u);      // the zone; one segment, no kink axis
  EXPECT_EQ(Count(svg, "/>\r"), 6u);
  EXPECT_EQ(Count(svg, "stroke:#B3B3B3"), 2u);
  double xmin, ymin, xmax, ymax;
  bedMaxMin(g, xmin, ymin, xmax, ymax);
  const Vertex tip = g.xyf[g.nr + 1];
  const double X = xmax + 300.0;
  const std::string footwall = "x1=\"" + Str(tip.x) + "\"\ny1=\"" + Str(tip.y) + "\"\nx2=\"" +
                               Str(X) + "\"\ny2=\"" + Str(g.fwbSlope * X + g.c) + "\"/>\n";
  EXPECT_NE(svg.find(footwall), std::string::npos) << svg.substr(svg.size() - 600);
  EXPECT_EQ(svg.substr(svg.size() - 12), "</g>\n</svg>\n");
  // Nothing of the scale or the background.
  EXPECT_EQ(svg.find("<text"), std::string::npos);
  EXPECT_EQ(svg.find("#FFFFFF"), std::string::npos);
}

TEST(SvgExport, AnUntickedBedIsLeftOutAndItsShownFlagCleared) {
  Model m = LaunchModel();
  QTableWidget table;
  SetupBedTable(table);
  FillBedsListBox(table, m.G);
  table.item(2, 0)->setCheckState(Qt::Unchecked);  // bed 3, canvas not repainted
  ViewState view;
  view.ListboxBeds = &table;
  const std::string svg = SvgOf(m, view);
  EXPECT_EQ(Count(svg, "<polyline"), 5u);
  EXPECT_FALSE(m.G.bed[3].shown);
  EXPECT_TRUE(m.G.bed[2].shown);
  // The extent still takes every bed: the header is that of all beds shown.
  Model all = LaunchModel();
  const std::string shown = SvgOf(all, ViewState{});
  const size_t headerEnd = shown.find("<polyline");
  EXPECT_EQ(svg.substr(0, headerEnd), shown.substr(0, headerEnd));
}

TEST(SvgExport, OldFaultsNeverTestTheirLastPair) {
  Model m = LaunchModel();
  GlobalModule& g = m.G;
  g.nfaults = 1;
  for (Int j = 1; j <= 500; ++j) g.oldFaults(1, j) = {static_cast<double>(j), 10.0};
  g.oldFaults(1, 300) = {299.0, 15.01};  // 5.01 and more away from both neighbours
  g.oldFaults(1, 500) = {900.0, 10.0};   // the last pair, 401 px apart
  ViewState view;
  view.plot = AllOff();
  view.plot.PlotOldFaults = true;
  const std::string svg = SvgOf(m, view);
  EXPECT_EQ(Count(svg, "<polyline"), 2u);  // 1..299 and 301..500; 300 alone is dropped
  EXPECT_NE(svg.find(" 499,10 900,10\"/>\r"), std::string::npos);
  EXPECT_EQ(svg.find("299,15.01"), std::string::npos);
}

// Strain markers: a round one, one stretched along x, one broken.
class SvgStrain : public ::testing::Test {
 protected:
  void SetUp() override {
    m = LaunchModel();
    GlobalModule& g = m.G;
    g.radius = 7.0;
    g.ptperEllps = 15;
    g.n_ellipse = 3;
    Marker(1, 100, 100, 1.0, 1.0);
    Marker(2, 200, 100, 1.5, 1.0 / 1.5);
    Marker(3, 300, 100, 1.0, 1.0);
    g.ellipse(3, 8) = {330, 100};  // torn away
    g.strn.normalColor = 0xFF0000;
    g.strn.normalWeight = 1.5f;
    g.strn.colorFill = true;
    view.plot = AllOff();
    view.plot.PlotEllipses = true;
  }
  void Marker(Int k, double cx, double cy, double sx, double sy) {
    GlobalModule& g = m.G;
    for (Int j = 1; j <= g.ptperEllps; ++j) {
      double t = 2.0 * kPi * static_cast<double>(j - 1) / static_cast<double>(g.ptperEllps);
      g.ellipse(k, j) = {cx + g.radius * sx * std::cos(t), cy + g.radius * sy * std::sin(t)};
    }
  }
  Model m;
  ViewState view;
};

TEST_F(SvgStrain, RoundStretchedAndBrokenMarkers) {
  const std::string svg = SvgOf(m, view);
  const EllipseMeasures f1 = EllipseFit(m.G, 1);
  const EllipseMeasures f2 = EllipseFit(m.G, 2);
  ASSERT_LT(std::fabs(f1.axis1 - f1.axis2), 0.01);
  ASSERT_GT(f2.stretch1, 1.0);
  // The round marker: the circle of the initial radius about its fitted centre.
  EXPECT_NE(svg.find("<circle\nstyle=\"fill:none;fill-opacity:0;stroke:#FF0000;stroke-opacity:1;"
                     "stroke-width:1.5\"\ncx=\"" + Str(f1.xc) + "\"\ncy=\"" + Str(f1.yc) +
                     "\"\nr=\"7\"/>\n"),
            std::string::npos);
  // The stretched one: its fill ellipse, then its outline, turned by -theta1.
  const std::string turn = "<ellipse transform =\"rotate(" + Str(-f2.orient1) + "," + Str(f2.xc) +
                           "," + Str(f2.yc) + ")\"\n";
  const size_t fill = svg.find(turn + "style=\"fill:" + SvgColorText(EllipseColor(f2.stretch1)) +
                               ";fill-opacity:1;");
  const size_t outline = svg.find(turn + "style=\"fill:none;fill-opacity:0;stroke:#FF0000;");
  ASSERT_NE(fill, std::string::npos) << svg;
  ASSERT_NE(outline, std::string::npos);
  EXPECT_LT(fill, outline);
  EXPECT_NE(svg.find("\nrx=\"" + Str(f2.axis1 * 0.5) + "\"\nry=\"" + Str(f2.axis2 * 0.5) + "\"/>"),
            std::string::npos);
  // The broken one: 15 points give 14 steps, two of them touch the torn
  // point, and the closing step is never written.
  EXPECT_EQ(Count(svg, "<line"), 12u);
  EXPECT_EQ(Count(svg, "<circle"), 1u);
  EXPECT_EQ(Count(svg, "<ellipse"), 2u);
}

TEST_F(SvgStrain, LnfesOfTheInitialRadiusAndAxesOfTheFit) {
  view.plot.PlotEllipses = false;
  view.plot.PlotLNFEs = true;
  view.plot.PlotPrincipalAxes = true;
  m.G.strn.lnfeColor = 0x0080FF;
  m.G.strn.axesColor = 0xDD428C;
  const std::string svg = SvgOf(m, view);
  const EllipseMeasures f2 = EllipseFit(m.G, 2);
  // Only the stretched marker: two LNFEs and two axes.
  EXPECT_EQ(Count(svg, "<line"), 4u);
  EXPECT_EQ(Count(svg, "stroke:#0080FF"), 2u);
  EXPECT_EQ(Count(svg, "stroke:#DD428C"), 2u);
  const double t = f2.lnfe1 / kDegPerRad;
  EXPECT_NE(svg.find("x1=\"" + Str(f2.xc - 7.0 * std::cos(t)) + "\"\ny1=\"" +
                     Str(f2.yc + 7.0 * std::sin(t)) + "\""),
            std::string::npos);
  EXPECT_EQ(svg.find("<ellipse"), std::string::npos);
  EXPECT_EQ(svg.find("<circle"), std::string::npos);
}

TEST_F(SvgStrain, FifthMarkerOfEachRow) {
  // BedLength 1000: rows of 48; markers 5..45 of a row take the fifth style,
  // marker 49 starts the next row in the normal style.
  GlobalModule& g = m.G;
  g.BedLength = 1000.0;
  g.n_ellipse = 53;
  for (Int k = 1; k <= 53; ++k) Marker(k, 20.0 * k, 300, 1.0, 1.0);
  g.strn.fifthColor = 0x0000FF;
  const std::string svg = SvgOf(m, view);
  std::vector<std::string> colors;
  for (size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1))
    colors.push_back(svg.substr(svg.find(";stroke:", at) + 8, 7));
  ASSERT_EQ(colors.size(), 53u);
  for (size_t i = 0; i < colors.size(); ++i) {
    const Int k = static_cast<Int>(i) + 1;
    const Int inRow = (k - 1) % 48 + 1;
    EXPECT_EQ(colors[i], inRow % 5 == 0 ? "#0000FF" : "#FF0000") << "marker " << k;
  }
}

TEST(SvgExport, ElementsWithoutAFiniteEndAreLeftOut) {
  Model m = TinyModel();
  m.G.slopeKink[1] = 0.0;  // a level kink axis never meets y = 0
  m.G.e[1] = 100.0;
  ViewState view;
  view.plot = AllOff();
  view.plot.PlotKinkAxes = true;
  view.plot.PlotFault = true;
  m.G.Fault.faultWeight = -3.0f;
  const std::string svg = SvgOf(m, view);
  EXPECT_EQ(svg.find("<line"), std::string::npos);
  EXPECT_NE(svg.find("stroke-width:0\"\npoints=\"50,150 100,100 150,100\""), std::string::npos);
}

TEST(SvgExport, RenderedByQtSvg) {
  Model m = LaunchModel();
  const GlobalModule& g = m.G;
  ViewState view;
  view.plot.PlotEllipses = true;
  const std::string svg = SvgOf(m, view);
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  ASSERT_TRUE(renderer.isValid());
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  getMaxMin(g, PlotMarks{true, true, true, false}, xmin, ymin, xmax, ymax);
  xmin = std::min(xmin, 0.0);
  ymin = std::min(ymin, 0.0);
  const QSize size(static_cast<int>(xmax + 100 - xmin), static_cast<int>(ymax + 100 - ymin));
  EXPECT_EQ(renderer.defaultSize(), size);
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    renderer.render(&p);
  }
  // A stored point (x, y) lands at (x - xmin, y - ymin).
  auto px = [&](double x, double y) {
    return img.pixelColor(static_cast<int>(std::floor(x - xmin)), static_cast<int>(std::floor(y - ymin)));
  };
  // A bed of width 1 along a whole y lies half on each of two pixel rows.
  const Vertex mid = g.beds(2, 400);
  EXPECT_LT(std::max(px(mid.x, mid.y).lightness(), px(mid.x, mid.y - 1).lightness()), 150);
  const Vertex tip = g.xyf[g.nr + 1];
  const QColor zone = px((tip.x - g.b / g.hwbSlope) / 2, tip.y / 2);
  EXPECT_GT(zone.lightness(), 120);
  EXPECT_LT(zone.lightness(), 250);
  // A strain marker's circle, red.
  const EllipseMeasures f = EllipseFit(g, 1);
  const QColor rim = px(f.xc + g.radius, f.yc);
  EXPECT_GT(rim.red(), rim.green() + 60);
  // No scale and no background.
  EXPECT_EQ(px(g.OriginX + 100 + 1, g.OriginY + 6), QColor(Qt::white));
  testing::SaveRender(img, QStringLiteral("brevan_svg_render.png"));
}

}  // namespace
}  // namespace brevan

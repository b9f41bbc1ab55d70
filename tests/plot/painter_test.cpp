// The cross-section painter: the display list built from the model and the
// pixels it renders.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

#include "model/forward_run.h"
#include "plot/painter.h"
#include "plot/tables.h"
#include "../support/saved_renders.h"
#include "test_models.h"

namespace brevan {
namespace {

using test::AddBend;
using test::LaunchLikeModel;

// Segments of one colour in one tier (a polyline counts its joins).
int Segments(const Group2D& g, Color color, Tier tier = Tier::Group) {
  int n = 0;
  for (const GroupItem& item : g.items()) {
    if (item.tier != tier) continue;
    if (auto* l = std::get_if<LineShape>(&item.shape); l && l->color == color) ++n;
    if (auto* p = std::get_if<PolylineShape>(&item.shape); p && p->color == color)
      n += static_cast<int>(p->points.size()) - (p->closed ? 0 : 1);
  }
  return n;
}

std::vector<LineShape> Lines(const Group2D& g, Color color, Tier tier = Tier::Group) {
  std::vector<LineShape> out;
  for (const GroupItem& item : g.items())
    if (auto* l = std::get_if<LineShape>(&item.shape); l && item.tier == tier && l->color == color)
      out.push_back(*l);
  return out;
}

std::vector<PolylineShape> Polylines(const Group2D& g, Color color) {
  std::vector<PolylineShape> out;
  for (const GroupItem& item : g.items())
    if (auto* p = std::get_if<PolylineShape>(&item.shape); p && p->color == color) out.push_back(*p);
  return out;
}

Group2D Build(Model& m, ViewState& v) {
  Group2D g;
  BuildCrossSection(m, v, g);
  return g;
}

TEST(Painter, LaunchModelLayers) {
  Model m = LaunchLikeModel();
  AddBend(m);
  ViewState v;
  Group2D g = Build(m, v);

  // Background first, straight onto the canvas.
  ASSERT_FALSE(g.empty());
  auto* bg = std::get_if<RectShape>(&g.items().front().shape);
  ASSERT_NE(bg, nullptr);
  EXPECT_TRUE(bg->filled);
  EXPECT_EQ(bg->color, 0xFFFFFFu);
  EXPECT_EQ(bg->w, 1158.0);
  EXPECT_EQ(bg->h, 565.0);

  // Five beds of 499 joined steps each, then the fault in its weight.
  std::vector<PolylineShape> black = Polylines(g, 0x000000);
  ASSERT_EQ(black.size(), 6u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(black[static_cast<size_t>(i)].points.size(), 500u);
    EXPECT_EQ(black[static_cast<size_t>(i)].width, 1.0);
    EXPECT_EQ(black[static_cast<size_t>(i)].points.front().y, 515.0 - 30.0 * i);
  }
  const PolylineShape& fault = black[5];
  EXPECT_EQ(fault.width, 2.0);
  ASSERT_EQ(fault.points.size(), 3u);
  EXPECT_EQ(fault.points[1].x, 330.0);
  EXPECT_EQ(fault.points[2].x, 530.0);

  // Zone boundaries from the tip; the footwall one reaches 300 pixels right
  // of the beds (neg = +1), the hanging-wall one stored y = 0.
  std::vector<LineShape> zone = Lines(g, 0xB3B3B3);
  ASSERT_EQ(zone.size(), 2u);
  for (const LineShape& l : zone) {
    EXPECT_EQ(l.x1, 530.0);
    EXPECT_EQ(l.y1, 515.0);
  }
  EXPECT_EQ(zone[0].y2, 0.0);
  EXPECT_DOUBLE_EQ(zone[0].x2, -m.G.b / m.G.hwbSlope);
  EXPECT_EQ(zone[1].x2, 1078.0 + 300.0);

  // The kink axis from the bend up to stored y = 0.
  std::vector<LineShape> kink = Lines(g, 0x00B300);
  ASSERT_EQ(kink.size(), 1u);
  EXPECT_EQ(kink[0].x1, 330.0);
  EXPECT_EQ(kink[0].y1, 515.0);
  EXPECT_EQ(kink[0].y2, 0.0);
  EXPECT_NEAR(kink[0].x2, 330.0 + 515.0 / std::tan(75.0 / kDegPerRad), 1e-9);

  // Stacking of the collected shapes: beds, fault, zone, kink axes.
  std::vector<int> order;
  for (const GroupItem& item : g.items()) {
    if (item.tier != Tier::Group) continue;
    if (auto* p = std::get_if<PolylineShape>(&item.shape)) order.push_back(p->width == 2.0 ? 1 : 0);
    if (auto* l = std::get_if<LineShape>(&item.shape)) order.push_back(l->color == 0x00B300 ? 3 : 2);
  }
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));

  // A single segment has no kink axis; Kink Axes off draws none either.
  Model one = LaunchLikeModel();
  Group2D g1 = Build(one, v);
  EXPECT_EQ(Lines(g1, 0x00B300).size(), 0u);
  v.plot.PlotKinkAxes = false;
  g1 = Build(m, v);
  EXPECT_EQ(Lines(g1, 0x00B300).size(), 0u);
}

TEST(Painter, ScrollOffsetsMoveEveryShape) {
  Model m = LaunchLikeModel();
  ViewState v;
  v.dx = 25;
  v.dy = -40;
  Group2D g = Build(m, v);
  std::vector<PolylineShape> black = Polylines(g, 0x000000);
  ASSERT_FALSE(black.empty());
  EXPECT_EQ(black[0].points.front().x, 80.0 + 25.0);
  EXPECT_EQ(black[0].points.front().y, 515.0 - 40.0);
  // A level hanging-wall boundary ends at the beds' right end, at the tip's
  // drawn height.
  m.G.hwbSlope = 0.0;
  m.G.b = 515.0;
  g = Build(m, v);
  std::vector<LineShape> zone = Lines(g, 0xB3B3B3);
  ASSERT_EQ(zone.size(), 2u);
  EXPECT_EQ(zone[0].x2, 1078.0 + 25.0);
  EXPECT_EQ(zone[0].y2, 515.0 - 40.0);
  // A fault moving the other way: footwall boundary left of the beds.
  m.G.neg = -1;
  g = Build(m, v);
  EXPECT_EQ(Lines(g, 0xB3B3B3)[1].x2, 80.0 - 300.0 + 25.0);
}

TEST(Painter, GapRule) {
  // Steps of exactly 5 pixels are joined, 5.01 pixels apart are not, for
  // forward beds, ad hoc beds and old faults; particle paths join anything.
  Model m = LaunchLikeModel();
  GlobalModule& g = m.G;
  g.nbeds = 1;
  g.bed[1].nPts = 3;
  g.beds(1, 1) = {100, 100};
  g.beds(1, 2) = {103, 104};  // 3-4-5 step
  g.beds(1, 3) = {108.01, 104};
  g.nDbeds = 1;
  g.dBed[1].nPts = 3;
  g.dBed[1].color = 0x804000;
  g.defBeds(1, 1) = {0, 50};
  g.defBeds(1, 2) = {5, 50};
  g.defBeds(1, 3) = {10.01, 50};
  g.nfaults = 1;
  for (Int j = 1; j <= 500; ++j) g.oldFaults(1, j) = {static_cast<double>(j), 20.0};
  for (Int j = 251; j <= 500; ++j) g.oldFaults(1, j).x += 4.01;  // one step of 5.01
  for (Int j = 101; j <= 500; ++j) g.oldFaults(1, j).x += 4.0;   // one step of exactly 5
  g.plotPP = true;
  g.nPP = 1;
  g.nPPsteps[1] = 3;
  g.PP(1, 1) = {0, 300};
  g.PP(1, 2) = {50, 300};
  g.PP(1, 3) = {100, 300};

  ViewState v;
  v.plot.PlotDigitizedBeds = true;
  v.plot.PlotParticlePaths = true;
  v.plot.PlotFault = v.plot.PlotTrishearZone = false;
  Group2D out = Build(m, v);
  EXPECT_EQ(Segments(out, 0x000000), 1);  // the forward bed
  EXPECT_EQ(Segments(out, 0x804000), 1);
  EXPECT_EQ(Segments(out, 0x808080), 498);
  EXPECT_EQ(Polylines(out, 0x808080).size(), 2u);
  EXPECT_EQ(Segments(out, 0xFF00FF), 2);

  // Layer switches take each layer away.
  v.plot = PlotSwitches{};
  v.plot.PlotBeds = v.plot.PlotOldFaults = false;
  out = Build(m, v);
  EXPECT_EQ(Segments(out, 0x000000), 1);  // the fault only
  EXPECT_EQ(Segments(out, 0x804000) + Segments(out, 0x808080) + Segments(out, 0xFF00FF), 0);
  // Particle paths need plotPP as well as the menu item.
  v.plot.PlotParticlePaths = true;
  g.plotPP = false;
  out = Build(m, v);
  EXPECT_EQ(Segments(out, 0xFF00FF), 0);
}

TEST(Painter, CountsBeyondTheArraysAreNotFollowed) {
  Model m = LaunchLikeModel();
  GlobalModule& g = m.G;
  g.nbeds = 1000;
  g.bed[1].nPts = 1000000;
  g.nfaults = 99;
  g.nDbeds = 500;
  g.nPP = 100000;
  g.plotPP = true;
  g.nPPsteps[1] = 99999;
  g.nr = 500;
  g.n_ellipse = 100000;
  g.ptperEllps = 1000;
  ViewState v;
  v.plot.PlotOldFaults = v.plot.PlotDigitizedBeds = v.plot.PlotParticlePaths = true;
  v.plot.PlotEllipses = v.plot.PlotLNFEs = true;
  Group2D out = Build(m, v);
  EXPECT_FALSE(out.empty());
}

TEST(Painter, MouseModes) {
  Model m = LaunchLikeModel();
  ViewState v;
  v.draggingMouse = true;
  v.Xdown = 10;
  v.Ydown = 20;
  v.Xnow = 110;
  v.Ynow = 5;

  // A plain drag: the measuring line in the current pen (black, 1).
  Group2D out = Build(m, v);
  std::vector<LineShape> over = Lines(out, 0x000000, Tier::Overlay);
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0].x1, 10.0);
  EXPECT_EQ(over[0].y2, 5.0);
  EXPECT_EQ(over[0].width, 1.0);

  // While a fault is drawn: no overlay; the first segment is the drag line.
  v.DrawingMBfault = true;
  out = Build(m, v);
  EXPECT_EQ(Lines(out, 0x000000, Tier::Overlay).size(), 0u);
  std::vector<LineShape> first = Lines(out, 0x000000, Tier::Canvas);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].x2, 110.0);
  EXPECT_EQ(Polylines(out, 0x000000).size(), 5u);  // beds only, no fault
  v.DrawingMBfault = false;

  // The grid search's tip region: a red rectangle or a red line, 2 wide.
  v.draggingMouseForGridSearch = true;
  v.rectRegion = true;
  out = Build(m, v);
  bool sawRect = false;
  for (const GroupItem& item : out.items())
    if (auto* r = std::get_if<RectShape>(&item.shape); r && item.tier == Tier::Overlay) {
      sawRect = true;
      EXPECT_EQ(r->color, 0xFF0000u);
      EXPECT_EQ(r->width, 2.0);
      EXPECT_FALSE(r->filled);
      EXPECT_EQ(r->x, 10.0);
      EXPECT_EQ(r->y, 5.0);
      EXPECT_EQ(r->w, 100.0);
      EXPECT_EQ(r->h, 15.0);
    }
  EXPECT_TRUE(sawRect);
  v.rectRegion = false;
  out = Build(m, v);
  ASSERT_EQ(Lines(out, 0xFF0000, Tier::Overlay).size(), 1u);
  EXPECT_EQ(Lines(out, 0xFF0000, Tier::Overlay)[0].width, 2.0);
  v.draggingMouseForGridSearch = false;

  // A bed drawn with the mouse: from the last fixed vertex, scrolled and cut
  // to whole pixels, to the mouse.
  v.DrawingBedWithMouse = true;
  v.nTempVert = 3;
  v.tempVert[2] = {40.7, 60.2};
  v.dx = 3;
  v.dy = -2;
  out = Build(m, v);
  over = Lines(out, 0x000000, Tier::Overlay);
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0].x1, 43.0);
  EXPECT_EQ(over[0].y1, 58.0);
  // Not dragging: no overlay at all.
  v.draggingMouse = false;
  out = Build(m, v);
  for (const GroupItem& item : out.items()) EXPECT_NE(item.tier, Tier::Overlay);
}

TEST(Painter, BedTableBoxesAndStrainSelectionReachTheModel) {
  Model m = LaunchLikeModel();
  InfoTable beds;
  SetupBedTable(beds);
  FillBedsListBox(beds, m.G);
  ViewState v;
  v.ListboxBeds = &beds;
  beds.item(2, 0)->setCheckState(Qt::Unchecked);  // bed 3
  Group2D out = Build(m, v);
  EXPECT_FALSE(m.G.bed[3].shown);
  EXPECT_EQ(Polylines(out, 0x000000).size(), 5u);  // four beds and the fault
  beds.item(2, 0)->setCheckState(Qt::Checked);
  out = Build(m, v);
  EXPECT_TRUE(m.G.bed[3].shown);
  EXPECT_EQ(Polylines(out, 0x000000).size(), 6u);

  m.G.n_ellipse = 3;
  for (Int k = 1; k <= 3; ++k) test::SetMarker(m.G, k, 100.0 + 20.0 * k, 400.0);
  InfoTable strain;
  SetupStrainTable(strain);
  FillStrainListBox(strain, m.G);
  v.ListboxStrain = &strain;
  strain.selectRow(1);
  Build(m, v);
  EXPECT_FALSE(m.G.ellipSelected[1]);
  EXPECT_TRUE(m.G.ellipSelected[2]);
  strain.clearSelection();
  Build(m, v);
  EXPECT_FALSE(m.G.ellipSelected[2]);
}

// --- Rendering -------------------------------------------------------------

bool Near(QRgb c, int r, int g, int b, int tol = 0) {
  return std::abs(qRed(c) - r) <= tol && std::abs(qGreen(c) - g) <= tol &&
         std::abs(qBlue(c) - b) <= tol;
}

// True when a pixel of the colour lies within `reach` pixels of (x, y).
bool ColourNear(const QImage& img, int x, int y, int r, int g, int b, int reach = 1, int tol = 0) {
  for (int yy = y - reach; yy <= y + reach; ++yy)
    for (int xx = x - reach; xx <= x + reach; ++xx)
      if (img.valid(xx, yy) && Near(img.pixel(xx, yy), r, g, b, tol)) return true;
  return false;
}

QImage Render(Model& m, ViewState& v, QImage* frame = nullptr) {
  QImage img(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
  img.fill(Qt::darkBlue);  // the paint must cover it
  QPainter p(&img);
  PaintCrossSection(p, m, v, img.size(), frame);
  EXPECT_EQ(p.pen().color(), QColor(Qt::black));
  EXPECT_EQ(p.pen().widthF(), 1.0);
  return img;
}

TEST(PainterRender, LaunchModelPixels) {
  Model m = LaunchLikeModel();
  AddBend(m);
  ViewState v;
  v.runActive = true;  // the fast renderer draws crisp, unblended lines
  QImage img = Render(m, v);
  testing::SaveRender(img, QStringLiteral("plot_launch_model.png"));

  EXPECT_TRUE(Near(img.pixel(1150, 5), 255, 255, 255));  // background
  // Beds: black at their heights, white between them.
  for (int y : {485, 455, 425, 395}) EXPECT_TRUE(ColourNear(img, 700, y, 0, 0, 0)) << y;
  EXPECT_TRUE(Near(img.pixel(700, 470), 255, 255, 255));
  // The kink axis (green) halfway up its course.
  double kx = 330.0 + 257.5 / std::tan(75.0 / kDegPerRad);
  EXPECT_TRUE(ColourNear(img, static_cast<int>(std::lround(kx)), 257, 0, 0xB3, 0));
  // The hanging-wall boundary (grey) rising to the right of the tip.
  double fx = 900.0, fy = m.G.b + m.G.hwbSlope * fx;
  EXPECT_TRUE(ColourNear(img, static_cast<int>(fx), static_cast<int>(std::lround(fy)), 0xB3, 0xB3, 0xB3));
  // The scale: label "100" left of the vertical axis near y = 415.
  bool grey = false;
  for (int y = 405; y <= 420 && !grey; ++y)
    for (int x = 0; x < 28 && !grey; ++x) grey = qRed(img.pixel(x, y)) < 250;
  EXPECT_TRUE(grey);

  // The default, antialiased renderer for a look at the picture.
  v.runActive = false;
  m.G.strn.colorFill = true;
  testing::SaveRender(Render(m, v), QStringLiteral("plot_launch_model_aa.png"));
}

TEST(PainterRender, DeformedModelWithStrainFigures) {
  Model m = LaunchLikeModel();
  ForwardRun run;
  run.RunToEnd(m.G);
  ASSERT_GT(m.G.displ, 0.0);
  ViewState v;
  v.plot.PlotEllipses = v.plot.PlotLNFEs = v.plot.PlotPrincipalAxes = true;
  m.G.strn.colorFill = true;
  Group2D g = Build(m, v);
  int ovals = 0, filled = 0;
  for (const GroupItem& item : g.items())
    if (auto* o = std::get_if<OvalShape>(&item.shape)) {
      ++ovals;
      if (o->fillOpacity == 100.0 && o->fillColor != 0) ++filled;
    }
  EXPECT_GT(ovals, 0);
  EXPECT_LE(ovals, m.G.n_ellipse);
  EXPECT_GT(filled, 0);  // strained markers in the fold take ramp colours
  EXPECT_GT(Lines(g, m.G.strn.lnfeColor).size(), 0u);
  EXPECT_GT(Lines(g, m.G.strn.axesColor).size(), 0u);
  QImage img = Render(m, v);
  testing::SaveRender(img, QStringLiteral("plot_deformed_model.png"));
  bool reddish = false;
  for (int y = 300; y < 565 && !reddish; ++y)
    for (int x = 200; x < 700 && !reddish; ++x) {
      QRgb c = img.pixel(x, y);
      reddish = qRed(c) > 200 && qGreen(c) < 190 && qGreen(c) > 20 && qBlue(c) < 190;
    }
  EXPECT_TRUE(reddish);
}

TEST(PainterRender, AnimationFrameHoldsOnlyTheShapes) {
  Model m = LaunchLikeModel();
  m.G.SvAnimation = true;
  ViewState v;
  v.runActive = true;
  QImage frame;
  Render(m, v, &frame);
  ASSERT_EQ(frame.size(), QSize(kCanvasWidth, kCanvasHeight));
  EXPECT_EQ(qAlpha(frame.pixel(1150, 5)), 0);  // no background
  EXPECT_EQ(qAlpha(frame.pixel(30, 100)), 0);  // no scale axis
  EXPECT_TRUE(ColourNear(frame, 700, 455, 0, 0, 0));  // bed 3

  // Recording off: no frame is made.
  m.G.SvAnimation = false;
  QImage none;
  Render(m, v, &none);
  EXPECT_TRUE(none.isNull());
}

TEST(PainterRender, PictureTopLeftAtTheOffsets) {
  Model m = LaunchLikeModel();
  ViewState v;
  v.runActive = true;
  v.pix.image = QImage(20, 10, QImage::Format_RGB32);
  v.pix.image.fill(QColor(255, 0, 0));
  v.pix.x = 10.0;  // as opened: centre at half the size
  v.pix.y = 5.0;
  v.pix.opacity = 100.0;
  v.dx = 700;
  v.dy = 100;
  v.plot.PlotPicture = true;
  QImage img = Render(m, v);
  EXPECT_TRUE(Near(img.pixel(700, 100), 255, 0, 0, 2));
  EXPECT_TRUE(Near(img.pixel(719, 109), 255, 0, 0, 2));
  EXPECT_TRUE(Near(img.pixel(698, 98), 255, 255, 255));
  EXPECT_TRUE(Near(img.pixel(721, 111), 255, 255, 255));
  // Half opacity over white.
  v.pix.opacity = 50.0;
  img = Render(m, v);
  EXPECT_TRUE(Near(img.pixel(710, 105), 255, 128, 128, 3));
  // Picture unchecked: not drawn.
  v.plot.PlotPicture = false;
  img = Render(m, v);
  EXPECT_TRUE(Near(img.pixel(710, 105), 255, 255, 255));
}

}  // namespace
}  // namespace brevan

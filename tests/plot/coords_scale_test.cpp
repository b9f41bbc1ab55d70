// Coordinate conversions, the scroll rule and the scale axes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "plot/coords.h"
#include "plot/scale.h"

namespace brevan {
namespace {

GlobalModule View(double scale, Int ox, Int oy) {
  GlobalModule g;
  g.scale = scale;
  g.OriginX = ox;
  g.OriginY = oy;
  return g;
}

TEST(Coordinates, ConvertPixelsToModelUnits) {
  GlobalModule g = View(1.0, 30, 515);
  double mx = -1, my = -1;
  ScreenToModel(g, 30, 515, mx, my);
  EXPECT_EQ(mx, 0.0);
  EXPECT_EQ(my, 0.0);
  ScreenToModel(g, 30, 514, mx, my);
  EXPECT_EQ(my, 1.0);  // one pixel up is +scale

  g = View(2.5, 30, 515);
  ScreenToModelReal(g, 130.0, 415.0, mx, my);
  EXPECT_DOUBLE_EQ(mx, 250.0);
  EXPECT_DOUBLE_EQ(my, 250.0);
  EXPECT_DOUBLE_EQ(XmodXscr(g, 130.0), 250.0);
  EXPECT_DOUBLE_EQ(YmodYscr(g, 415.0), 250.0);

  // A negative scale flips both axes: the sign is kept, not the magnitude.
  g = View(-2.0, 30, 515);
  ScreenToModelReal(g, 130.0, 415.0, mx, my);
  EXPECT_DOUBLE_EQ(mx, -200.0);
  EXPECT_DOUBLE_EQ(my, -200.0);
}

TEST(Coordinates, ScrollOffsetFollowsTheBar) {
  // The laid-out canvas 1158 x 565 with 16-pixel bars.
  EXPECT_EQ(ScrollRange(3000, 565, 16), 5451);
  EXPECT_EQ(ScrollRange(3000, 1158, 16), 4858);
  struct Case {
    int value, range, expected;
  } cases[] = {
      {50, 5451, 0},     {49, 5451, 54},  {51, 5451, -54}, {0, 5451, 2725},
      {100, 5451, -2725}, {0, 4858, 2429}, {100, 4858, -2429},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScrollOffset(c.value, c.range, 777), c.expected) << c.value << " " << c.range;
  // No positive range: the offset keeps its value whatever the bar shows.
  EXPECT_EQ(ScrollOffset(0, 0, 12), 12);
  EXPECT_EQ(ScrollOffset(100, -40, -7), -7);

  int dx = 5, dy = 6;
  UpdateScrollOffsets(dx, dy, 0, 49, 1158, 565, 3000);
  EXPECT_EQ(dx, 2429);
  EXPECT_EQ(dy, 54);
  // A canvas taller than the drawing leaves dy alone, dx still follows.
  UpdateScrollOffsets(dx, dy, 50, 0, 1158, 7000, 3000);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 54);
}

TEST(Scale, StepTable) {
  struct Case {
    double scale;
    Int step;
  } cases[] = {{1.0, 100}, {0.5, 40}, {2.0, 200}, {0.1, 10}, {0.3, 20},
               {0.04, 1},  {0.05, 5}, {199.0, 10000}, {200.0, 1}, {0.0, 1}};
  for (const Case& c : cases) EXPECT_EQ(ScaleStep(c.scale), c.step) << c.scale;
}

struct ScaleParts {
  int lines = 0;  // axis lines and ticks
  std::set<QString> labels;
  std::vector<LineShape> all;
};

ScaleParts BuildParts(GlobalModule& g, const ViewState& v, int w = 1158, int h = 565) {
  Group2D out;
  PenState pen;
  BuildScale(g, v, w, h, out, pen);
  EXPECT_EQ(pen.color, 0u);  // left black
  ScaleParts parts;
  for (const GroupItem& item : out.items()) {
    EXPECT_EQ(item.tier, Tier::Canvas);
    if (auto* l = std::get_if<LineShape>(&item.shape)) {
      ++parts.lines;
      parts.all.push_back(*l);
      EXPECT_EQ(l->color, 0xB3B3B3u);
    } else if (auto* t = std::get_if<TextShape>(&item.shape)) {
      parts.labels.insert(t->text);
    }
  }
  return parts;
}

TEST(Scale, TicksEveryHundredPixelsAtUnitScale) {
  GlobalModule g = View(1.0, 30, 515);
  ViewState v;
  ScaleParts parts = BuildParts(g, v);
  EXPECT_EQ(g.ScrWidth, 1158);
  EXPECT_EQ(g.ScrHeight, 565);
  for (const char* s : {"100", "500", "1100", "-100"})
    EXPECT_TRUE(parts.labels.count(QString::fromLatin1(s))) << s;
  EXPECT_FALSE(parts.labels.count(QStringLiteral("0")));
  // Origin left of the middle: vertical-axis ticks point left (x - 5).
  bool sawLeftTick = false;
  for (const LineShape& l : parts.all)
    if (l.x1 == 30.0 && l.y1 == 415.0 && l.y2 == 415.0 && l.x2 == 25.0) sawLeftTick = true;
  EXPECT_TRUE(sawLeftTick);
  // Origin below the middle: horizontal-axis ticks point down (y + 5).
  bool sawDownTick = false;
  for (const LineShape& l : parts.all)
    if (l.x1 == 130.0 && l.x2 == 130.0 && l.y1 == 515.0 && l.y2 == 520.0) sawDownTick = true;
  EXPECT_TRUE(sawDownTick);

  // Scrolling moves everything by the offsets.
  v.dx = 40;
  v.dy = -20;
  ScaleParts moved = BuildParts(g, v);
  bool sawMovedTick = false;
  for (const LineShape& l : moved.all)
    if (l.x1 == 70.0 && l.y1 == 395.0 && l.x2 == 65.0) sawMovedTick = true;
  EXPECT_TRUE(sawMovedTick);
}

TEST(Scale, DegenerateScalesDrawOnlyTheAxes) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double s : {0.0, -1.0, -0.001, inf, -inf, std::nan(""), 200.0, 1e6, 1e300}) {
    GlobalModule g = View(s, 30, 515);
    ViewState v;
    ScaleParts parts = BuildParts(g, v);
    EXPECT_EQ(parts.lines, 2) << s;
    EXPECT_TRUE(parts.labels.empty()) << s;
  }
  // Very fine ticks that still fit: only those on the canvas are made.
  GlobalModule g = View(0.000001, 30, 515);  // step 1, a million pixels apart
  ViewState v;
  EXPECT_EQ(BuildParts(g, v).lines, 2);
  g = View(0.04, 30, 515);  // step 1, 25 pixels apart
  ScaleParts parts = BuildParts(g, v);
  EXPECT_TRUE(parts.labels.count(QStringLiteral("1")));
  EXPECT_LT(parts.lines, 2 + 2 * (1158 + 565) / 25 + 20);
}

}  // namespace
}  // namespace brevan

// What the canvas shows at 1:1: solid lines, readable scale labels, and the
// zone boundaries and kink axes reaching the top of the scrolled drawing.
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "plot/group2d.h"
#include "plot/painter.h"
#include "plot/scale.h"
#include "plot/tables.h"
#include "test_models.h"

namespace brevan {
namespace {

using test::AddBend;
using test::LaunchLikeModel;

QImage Render(const Group2D& group, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  RenderGroup(p, group, TierMask{}, true);
  return image;
}

TEST(LinesAtOneToOne, BedsOfClosePointsAreSolid) {
  // A bed as the launch model holds it: points 2 pixels apart. Level, upright
  // and at an angle, 1 and 2 pixels wide.
  struct Case {
    const char* what;
    double ddx, ddy, width;
  } cases[] = {{"level, 1 px", 2, 0, 1}, {"level, 2 px", 2, 0, 2},  {"upright, 1 px", 0, 2, 1},
               {"level, 3 px", 2, 0, 3}, {"half point steps", 0.5, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PolylineShape bed;
    bed.color = 0x000000;
    bed.width = c.width;
    for (int i = 0; i < 100; ++i) bed.points.push_back({20 + c.ddx * i, 20 + c.ddy * i});
    Group2D group;
    group.Append(bed, Tier::Group);
    const QImage image = Render(group, QSize(260, 260));
    // Along the middle of the line every pixel is equally dark, and the line
    // is as many pixels across as its width: black inside, white beside it.
    const int w = static_cast<int>(c.width);
    const int from = -w / 2;  // the pixel rows (or columns) the line covers: from .. from + w - 1
    int darkest = 255, lightest = 0;
    for (int k = 10; k < 40; ++k) {
      for (int across = from; across < from + w; ++across) {
        const int x = c.ddy == 0 ? 20 + k : 20 + across;
        const int y = c.ddy == 0 ? 20 + across : 20 + k;
        darkest = std::min(darkest, qRed(image.pixel(x, y)));
        lightest = std::max(lightest, qRed(image.pixel(x, y)));
      }
      const int bx = c.ddy == 0 ? 20 + k : 20 + from - 1, by = c.ddy == 0 ? 20 + from - 1 : 20 + k;
      const int ax = c.ddy == 0 ? 20 + k : 20 + from + w, ay = c.ddy == 0 ? 20 + from + w : 20 + k;
      EXPECT_EQ(qRed(image.pixel(bx, by)), 255) << k;
      EXPECT_EQ(qRed(image.pixel(ax, ay)), 255) << k;
    }
    EXPECT_EQ(darkest, 0);
    EXPECT_EQ(lightest, 0);
  }
}

TEST(LinesAtOneToOne, LaunchBedsOnTheCanvasAreSolid) {
  Model m = LaunchLikeModel();
  ViewState v;
  Group2D group;
  BuildCrossSection(m, v, group);
  const QImage image = Render(group, QSize(kCanvasWidth, kCanvasHeight));
  // The top bed, elevation 120 above the origin at y = 515: pixel row 395.
  const int row = 515 - 120;
  for (int x = 100; x < 300; ++x) {
    ASSERT_EQ(qRed(image.pixel(x, row)), 0) << x;
    ASSERT_EQ(qRed(image.pixel(x, row - 1)), 255) << x;
    ASSERT_EQ(qRed(image.pixel(x, row + 1)), 255) << x;
  }
}

// The vertical axis's labels: left of the axis when there is room for them,
// right of it when the origin lies too close to the drawing's left edge.
TEST(ScaleLabels, VerticalLabelsStandWhereTheyCanBeRead) {
  struct Case {
    Int originX;
    int dx;
    double labelOffset;  // from the axis
  } cases[] = {{30, 0, 9}, {44, 0, 9}, {45, 0, -45}, {300, 0, -45}, {30, 200, 9}, {900, 0, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "OriginX " << c.originX << ", dx " << c.dx);
    Model m = LaunchLikeModel();
    m.G.OriginX = c.originX;
    ViewState v;
    v.dx = c.dx;
    Group2D group;
    PenState pen;
    BuildScale(m.G, v, kCanvasWidth, kCanvasHeight, group, pen);
    const double axisX = static_cast<double>(c.originX + c.dx);
    int vertical = 0;
    for (const GroupItem& item : group.items()) {
      const auto* t = std::get_if<TextShape>(&item.shape);
      // The vertical axis's labels are the ones off the horizontal axis's row.
      if (!t || std::fabs(t->y - (515.0 + 18.0)) < 1e-9) continue;
      EXPECT_EQ(t->x, axisX + c.labelOffset) << t->text.toStdString();
      EXPECT_GE(t->x, 0.0);
      ++vertical;
    }
    EXPECT_GE(vertical, 5);
  }
}

// Scrolled up, the hanging-wall boundary and the kink axes end on the top
// edge of the canvas; unscrolled or scrolled down they end at stored y = 0.
TEST(ZoneAndKinkAxes, ReachTheTopOfTheScrolledDrawing) {
  for (int dy : {0, 150, 400, -100}) {
    SCOPED_TRACE(testing::Message() << "dy " << dy);
    Model m = LaunchLikeModel();
    AddBend(m);
    const GlobalModule& g = m.G;
    ViewState v;
    v.dy = dy;
    Group2D group;
    BuildCrossSection(m, v, group);
    const double topOnCanvas = std::min(0.0, static_cast<double>(dy));
    const Vertex tip = g.xyf[g.nr + 1], bend = g.xyf[2];
    bool zone = false, kink = false;
    for (const GroupItem& item : group.items()) {
      const auto* l = std::get_if<LineShape>(&item.shape);
      if (!l) continue;
      auto check = [&](const Vertex& from, double slope, double intercept) {
        EXPECT_DOUBLE_EQ(l->y2, topOnCanvas);
        // The end lies on the line through `from` in stored pixels.
        const double storedY = l->y2 - dy;
        EXPECT_NEAR(l->x2, (storedY - intercept) / slope, 1e-9);
        (void)from;
      };
      if (l->x1 == tip.x && l->y1 == tip.y + dy && l->color == g.Fault.zoneColor && l->y2 < l->y1) {
        check(tip, g.hwbSlope, g.b);
        zone = true;
      }
      if (l->x1 == bend.x && l->y1 == bend.y + dy && l->color == g.Fault.kinkColor) {
        check(bend, g.slopeKink[1], g.e[1]);
        kink = true;
      }
    }
    EXPECT_TRUE(zone);
    EXPECT_TRUE(kink);
  }
}

// The Info tables draw vertical grid lines between their columns, down the
// whole table, and no horizontal ones between rows.
TEST(InfoTables, VerticalGridLinesOnly) {
  InfoTable table;
  SetupBedTable(table);
  table.resize(601, 180);
  table.setRowCount(4);
  table.show();
  const QImage image = table.viewport()->grab().toImage();
  ASSERT_FALSE(image.isNull());
  const int rowHeight = table.rowHeight(0);
  const QRgb white = qRgb(0xFF, 0xFF, 0xFF), stripe = qRgb(0xF6, 0xF6, 0xF6);
  // Inside a column, from top to bottom across the row edges: only the
  // stripes' colours.
  const int inside = table.columnViewportPosition(2) + table.columnWidth(2) / 2;
  for (int y = 0; y < 4 * rowHeight; ++y) {
    const QRgb c = image.pixel(inside, y) | 0xFF000000;
    EXPECT_TRUE(c == white || c == stripe) << "y " << y << ": " << std::hex << c;
  }
  // On a column's right edge: a line from the top to the bottom, below the
  // rows too.
  const int edge = table.columnViewportPosition(2) + table.columnWidth(2) - 1;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb c = image.pixel(edge, y) | 0xFF000000;
    EXPECT_TRUE(c != white && c != stripe) << "y " << y;
  }
}

// Where a header section's title lies: the label area the style leaves in
// the section; whether the title's text fits it.
bool TitleFits(const QTableWidget& table, int column) {
  const QHeaderView* header = table.horizontalHeader();
  QStyleOptionHeader opt;
  opt.initFrom(header);
  opt.orientation = Qt::Horizontal;
  opt.state |= QStyle::State_Horizontal;
  opt.section = column;
  opt.text = table.horizontalHeaderItem(column)->text();
  opt.rect = QRect(0, 0, header->sectionSize(column), header->height());
  const QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
  return header->fontMetrics().horizontalAdvance(opt.text) <= room.width();
}

// A table narrower than it is laid out for still shows every column's title
// whole: a column too narrow for its title widens, at the cost of the columns
// that can spare the room, and the columns still fill the table's width. Laid
// out as designed, each column keeps its share.
TEST(InfoTables, ColumnTitlesStayWhole) {
  const struct {
    const char* name;
    std::function<void(InfoTable&)> setup;
    int width;
    int pixels;  // the font: DejaVu Sans of this size, as the window gives it
  } cases[] = {
      {"beds, as designed", SetupBedTable, 601, 12},
      {"beds, narrow", SetupBedTable, 400, 12},
      {"strain, as designed", SetupStrainTable, 601, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InfoTable table;
    c.setup(table);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(c.pixels);
    table.setFont(font);
    table.horizontalHeader()->setFont(font);
    table.resize(c.width, 180);
    table.show();
    int sum = 0;
    bool shares = true;
    double before = 0.0;
    for (int col = 0; col < table.columnCount(); ++col) {
      EXPECT_TRUE(TitleFits(table, col)) << table.horizontalHeaderItem(col)->text().toStdString();
      sum += table.columnWidth(col);
      const double share = table.columnPercents()[static_cast<size_t>(col)];
      const int edge = static_cast<int>(std::lround(table.viewport()->width() * (before + share) / 100.0));
      shares = shares && sum == edge;
      before += share;
    }
    EXPECT_EQ(sum, table.viewport()->width());
    if (c.width == 601) {
      EXPECT_TRUE(shares) << "the columns keep their shares";
    }
  }
}

}  // namespace
}  // namespace brevan

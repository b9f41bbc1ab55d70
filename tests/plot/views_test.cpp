// Strain figures and their colour ramp, the History log and the Info tables.
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plot/history.h"
#include "plot/strain_figures.h"
#include "plot/tables.h"
#include "../support/saved_renders.h"
#include "test_models.h"

namespace brevan {
namespace {

using test::SetMarker;

Model Launch() { return test::LaunchLikeModel(); }

// --- Colour ramp and strain figures ---------------------------------------

TEST(StrainFigures, ColourRamp) {
  // Each value sits on one side of a step of the ramp: 1.167 and 1.1671 straddle the first
  // boundary, 3.0 and 3.0001 the last, and every value at or below 1, NaN included, expects black.
  struct Case {
    double v;
    Color c;
  } cases[] = {
      {-5.0, 0x000000},   {0.0, 0x000000},    {1.0, 0x000000},    {std::nan(""), 0x000000},
      {1.0001, 0xFFCCCC}, {1.167, 0xFFCCCC},  {1.1671, 0xFFAAAA}, {1.333, 0xFFAAAA},
      {1.5, 0xFF8888},    {1.667, 0xFF6666},  {1.833, 0xFF4444},  {2.0, 0xFF2222},
      {2.1, 0xFF0000},    {2.3, 0xDD0000},    {2.5, 0xBB0000},    {2.6, 0x990000},
      {2.8, 0x770000},    {3.0, 0x550000},    {3.0001, 0x330000}, {1e9, 0x330000},
  };
  // Streaming c.v names the value whose colour failed.
  for (const Case& c : cases) EXPECT_EQ(EllipseColor(c.v), c.c) << c.v;
}

// DrawEllipse's output sorted by kind; lines are told apart only by colour, so a line in neither
// the LNFE nor the axes colour lands in pieces.
struct Figures {
  std::vector<OvalShape> ovals;
  std::vector<LineShape> lnfes, axes, pieces;
  std::vector<PolylineShape> outlines;  // straight onto the canvas
};

// Draws into a fresh group and pen, checks each item's tier on the way (outlines on the canvas,
// lines in the group) and returns the shapes; a line whose colour matches both strn colours counts
// as an LNFE because that check comes first.
Figures Collect(const GlobalModule& g, StrainLayers layers, PenState* penOut = nullptr) {
  Group2D out;
  PenState pen;
  DrawEllipse(g, layers, 0, 0, out, pen);
  // Copied only on request, after drawing, so the caller sees the pen as the last shape left it.
  if (penOut) *penOut = pen;
  Figures f;
  for (const GroupItem& item : out.items()) {
    if (auto* o = std::get_if<OvalShape>(&item.shape)) f.ovals.push_back(*o);
    if (auto* p = std::get_if<PolylineShape>(&item.shape)) {
      EXPECT_EQ(item.tier, Tier::Canvas);
      f.outlines.push_back(*p);
    }
    if (auto* l = std::get_if<LineShape>(&item.shape)) {
      EXPECT_EQ(item.tier, Tier::Group);
      if (l->color == g.strn.lnfeColor) f.lnfes.push_back(*l);
      else if (l->color == g.strn.axesColor) f.axes.push_back(*l);
      else f.pieces.push_back(*l);
    }
  }
  return f;
}

double Length(const LineShape& l) { return std::hypot(l.x2 - l.x1, l.y2 - l.y1); }

// Each test starts from the launch model with n_ellipse at 1, the one marker it fills with
// SetMarker, unless it raises the count.
class StrainFiguresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ = test::LaunchLikeModel();
    g().n_ellipse = 1;
  }
  GlobalModule& g() { return m_.G; }
  Model m_;
  // The first flag is the Ellipses layer and the second the LNFEs, as the one-layer cases below
  // show; all_ turns all three on.
  const StrainLayers all_{true, true, true};
};

// A plain circle of the default radius: a width of 14 means the launch model's radius is 7. Even
// with colorFill on it gets no fill, a red border, and no LNFEs or axes.
TEST_F(StrainFiguresTest, UndeformedMarkerIsAnOutlineOnly) {
  SetMarker(g(), 1, 200, 300);
  g().strn.colorFill = true;
  Figures f = Collect(g(), all_);
  ASSERT_EQ(f.ovals.size(), 1u);
  EXPECT_EQ(f.ovals[0].fillOpacity, 0.0);
  EXPECT_EQ(f.ovals[0].borderColor, 0xFF0000u);
  EXPECT_NEAR(f.ovals[0].cx, 200.0, 1e-9);
  EXPECT_NEAR(f.ovals[0].width, 14.0, 0.01);
  EXPECT_TRUE(f.lnfes.empty());
  EXPECT_TRUE(f.axes.empty());
}

TEST_F(StrainFiguresTest, StrainedMarkerFilledWithLnfesAndAxes) {
  // Scaling by 1.4 and 1/1.4 keeps the circle's area, so the fit is accepted: width 14 × 1.4 =
  // 19.6, height 14 / 1.4 = 10.0.
  SetMarker(g(), 1, 200, 300, 1.4, 1.0 / 1.4);  // long axis along x
  g().strn.colorFill = true;
  g().strn.lnfeWeight = 1.5f;
  g().strn.normalWeight = 1.5f;
  Figures f = Collect(g(), all_);
  ASSERT_EQ(f.ovals.size(), 1u);
  const OvalShape& o = f.ovals[0];
  EXPECT_EQ(o.fillOpacity, 100.0);
  EXPECT_EQ(o.fillColor, EllipseColor(1.4));
  EXPECT_NEAR(o.width, 19.6, 0.05);
  EXPECT_NEAR(o.height, 10.0, 0.05);
  EXPECT_EQ(o.borderWidth, 1.0);  // 1.5 cut to a whole pixel
  ASSERT_EQ(f.lnfes.size(), 2u);
  for (const LineShape& l : f.lnfes) {
    EXPECT_NEAR(Length(l), 14.0, 1e-9);  // the initial diameter
    EXPECT_EQ(l.width, 1.5);             // not cut
  }
  ASSERT_EQ(f.axes.size(), 2u);
  // The first axis segment is the long axis, as long as the oval's width; the second the short
  // one, as long as its height.
  EXPECT_NEAR(Length(f.axes[0]), o.width, 1e-9);
  EXPECT_NEAR(Length(f.axes[1]), o.height, 1e-9);
  // The oval's width lies along the first axis segment.
  double ax = (f.axes[0].x2 - f.axes[0].x1) / Length(f.axes[0]);
  double ay = (f.axes[0].y2 - f.axes[0].y1) / Length(f.axes[0]);
  // The absolute dot product is 1 when the segment is parallel to the rotation, whichever way the
  // segment points.
  EXPECT_NEAR(std::fabs(ax * std::cos(o.rotation) + ay * std::sin(o.rotation)), 1.0, 1e-9);

  // A marker turned 30 degrees counter-clockwise on screen.
  const double t = 30.0 / kDegPerRad;
  for (Int j = 1; j <= g().ptperEllps; ++j) {
    Vertex& p = g().ellipse(1, j);
    double x = p.x - 200, y = p.y - 300;
    // Screen y grows downward, so mapping (x, y) to (x cos t + y sin t, −x sin t + y cos t) lifts
    // a point on the +x side: counter-clockwise as seen, hence an expected rotation of −t.
    p = {200 + x * std::cos(t) + y * std::sin(t), 300 - x * std::sin(t) + y * std::cos(t)};
  }
  f = Collect(g(), all_);
  ASSERT_EQ(f.ovals.size(), 1u);
  EXPECT_NEAR(f.ovals[0].rotation, -t, 1e-6);

  // Layers one at a time.
  f = Collect(g(), {false, true, false});
  // With only the LNFEs layer on, the two LNFEs are drawn and neither the oval nor the axes.
  EXPECT_TRUE(f.ovals.empty());
  EXPECT_EQ(f.lnfes.size(), 2u);
  EXPECT_TRUE(f.axes.empty());
}

TEST_F(StrainFiguresTest, RejectedFitDrawsTheOvalOnly) {
  SetMarker(g(), 1, 200, 300, 1.3, 1.3);  // 69 % more area than the circle
  g().strn.colorFill = true;
  Figures f = Collect(g(), all_);
  ASSERT_EQ(f.ovals.size(), 1u);
  // A rejected fit still gives an oval, but unfilled in spite of colorFill, and neither LNFEs nor
  // axes.
  EXPECT_EQ(f.ovals[0].fillOpacity, 0.0);
  EXPECT_TRUE(f.lnfes.empty());
  EXPECT_TRUE(f.axes.empty());
}

TEST_F(StrainFiguresTest, SelectedMarkerOutlinedOnTheCanvas) {
  // The 0.6 px offset makes the outline's points fractional, so the checks below can see them cut
  // to whole pixels; 1.2 × 1/1.2 keeps the area.
  SetMarker(g(), 1, 200.6, 300.6, 1.2, 1.0 / 1.2);
  g().ellipSelected[1] = true;
  g().strn.normalWeight = 2.0f;
  PenState pen;
  Figures f = Collect(g(), all_, &pen);
  // A selected marker adds two closed canvas outlines: first the highlight in 0xFCDE21 at
  // normalWeight + 3 = 5, then the red outline at the weight itself.
  ASSERT_EQ(f.outlines.size(), 2u);
  EXPECT_EQ(f.outlines[0].color, 0xFCDE21u);
  EXPECT_EQ(f.outlines[0].width, 5.0);
  EXPECT_EQ(f.outlines[1].color, 0xFF0000u);
  EXPECT_EQ(f.outlines[1].width, 2.0);
  EXPECT_TRUE(f.outlines[0].closed);
  for (const Vertex& v : f.outlines[0].points) {
    EXPECT_EQ(v.x, std::trunc(v.x));
    EXPECT_EQ(v.y, std::trunc(v.y));
  }
  // The pen is left as the last outline set it.
  EXPECT_EQ(pen.color, 0xFF0000u);
  EXPECT_EQ(pen.width, 2.0);
  // Without Ellipses no highlight either.
  f = Collect(g(), {false, true, true});
  EXPECT_TRUE(f.outlines.empty());
}

TEST_F(StrainFiguresTest, TornMarkerDrawnAsPieces) {
  SetMarker(g(), 1, 200, 300);
  g().ellipse(1, 8) = {400, 300};  // torn: both steps around point 8 are long
  Figures f = Collect(g(), all_);
  // A torn marker gets no oval and no LNFEs or axes, only its short steps as separate lines.
  EXPECT_TRUE(f.ovals.empty());
  EXPECT_TRUE(f.lnfes.empty());
  EXPECT_TRUE(f.axes.empty());
  EXPECT_EQ(f.pieces.size(), 12u);  // 14 steps, two long ones out, no closing step
  // The bound, √2 × 7 ≈ 9.9, lies well above the regular step of 14 sin 12° ≈ 2.9 px and far below
  // the two steps to and from (400, 300).
  for (const LineShape& l : f.pieces) EXPECT_LE(Length(l), std::sqrt(2.0) * 7.0);

  g().ellipSelected[1] = true;
  g().strn.normalWeight = 1.5f;
  f = Collect(g(), all_);
  // Selected, each piece is drawn twice, highlight before red: 12 × 2 = 24, with pieces[0] and
  // pieces[1] the first pair.
  ASSERT_EQ(f.pieces.size(), 24u);
  EXPECT_EQ(f.pieces[0].color, 0xFCDE21u);
  EXPECT_EQ(f.pieces[0].width, 4.5);  // the ordinary weight + 3, not cut
  EXPECT_EQ(f.pieces[1].color, 0xFF0000u);
  // The red piece's width is normalWeight 1.5 cut to a whole pixel.
  EXPECT_EQ(f.pieces[1].width, 1.0);
  // LNFEs alone show nothing of a torn marker.
  f = Collect(g(), {false, true, true});
  EXPECT_TRUE(f.pieces.empty());
}

TEST_F(StrainFiguresTest, EveryFifthMarkerOfARow) {
  // Sixty markers 20 px apart on one line; only the Ellipses layer is drawn, and a marker counts
  // as fifth by its 0x0000FF border.
  g().n_ellipse = 60;
  for (Int k = 1; k <= 60; ++k) SetMarker(g(), k, 20.0 * k, 300);
  struct Case {
    double bedLength;
    std::vector<Int> fifth;
  } cases[] = {
      {1000.0, {5, 10, 15, 20, 25, 30, 35, 40, 45, 53, 58}},  // rows of 48
      {40.0, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}},  // no rows
      {60.0, {}},                                                // rows of 1
  };
  // With rows of 48 the count starts again at marker 49, the first of the second row, so that
  // row's fifths are 53 and 58; with rows of 1 no marker is ever fifth.
  for (const Case& c : cases) {
    g().BedLength = c.bedLength;
    Figures f = Collect(g(), {true, false, false});
    ASSERT_EQ(f.ovals.size(), 60u);
    std::vector<Int> fifth;
    for (Int k = 1; k <= 60; ++k)
      if (f.ovals[static_cast<size_t>(k - 1)].borderColor == 0x0000FF) fifth.push_back(k);
    EXPECT_EQ(fifth, c.fifth) << c.bedLength;
  }
}

// --- History log -----------------------------------------------------------

class HistoryTest : public ::testing::Test {
 protected:
  // Moves the tip and sets slip 50 and propagation 75, so the first parameter line reads X 300, Y
  // 120 and P/S = 75 / 50 = 1.5.
  void SetUp() override {
    m_ = Launch();
    g().xyf[static_cast<size_t>(g().nr + 1)] = {330.0, 395.0};  // 300 right, 120 up
    g().displ = 50.0;
    g().prop = 75.0;
  }
  GlobalModule& g() { return m_.G; }
  Model m_;
  QTextEdit log_;
  // A fixed time keeps the header's text the same on every run.
  const QDateTime when_{QDate(2024, 3, 5), QTime(14, 7)};
};

TEST_F(HistoryTest, ParameterLines) {
  EXPECT_EQ(HistoryParameterLine1(g()),
            QStringLiteral("     X = 300\tY = 120\t\tSlip = 50\tProp. = 75     P/S = 1.5"));
  EXPECT_EQ(HistoryParameterLine2(g()),
            QStringLiteral("     Ramp angle = 30.0\tTrishear Angle = 60\t# of beds = 5"));
  // Scale 10 multiplies X, Y, slip and propagation by ten but leaves P/S, the angles and the bed
  // count as they were.
  g().scale = 10.0;
  EXPECT_EQ(HistoryParameterLine1(g()),
            QStringLiteral("     X = 3000\tY = 1200\t\tSlip = 500\tProp. = 750     P/S = 1.5"));
  EXPECT_EQ(HistoryParameterLine2(g()),
            QStringLiteral("     Ramp angle = 30.0\tTrishear Angle = 60\t# of beds = 5"));
}

TEST_F(HistoryTest, EntriesAndTheirStyles) {
  const QLocale c = QLocale::c();
  // Thirty-two spaces pad each side; the C locale's short formats keep the date and time
  // independent of the machine's locale.
  const QString header = QString(32, QLatin1Char(' ')) + QStringLiteral("Start of Run | ") +
                         c.toString(when_.date(), QLocale::ShortFormat) + QStringLiteral(" at ") +
                         c.toString(when_.time(), QLocale::ShortFormat) +
                         QString(32, QLatin1Char(' '));
  EXPECT_EQ(HistoryRunHeader(when_, c), header);

  const QString line1 = HistoryParameterLine1(g());
  const QString line2 = HistoryParameterLine2(g());
  theResult(log_, g(), QStringLiteral("Start of Run"), when_, c);
  theResult(log_, g(), QStringLiteral("End of Run"), when_, c);
  theResult(log_, g(), QStringLiteral("Start of Run"), when_, c);
  theResult(log_, g(), QStringLiteral("Modify Model"), when_, c);
  // Each Start of Run entry opens with an empty line and the header, any other title is a plain
  // line, both are followed by the two parameter lines, and the last newline leaves an empty final
  // block.
  const QStringList expected = {QString(), header, line1, line2, QStringLiteral("End of Run"),
                                line1,     line2,  QString(), header, line1,
                                line2,     QStringLiteral("Modify Model"), line1, line2, QString()};
  EXPECT_EQ(log_.toPlainText().split(QLatin1Char('\n')), expected);
  // Appending leaves no selection behind in the log.
  EXPECT_FALSE(log_.textCursor().hasSelection());

  // Only the header lines carry bold, underline and red 0xFF0202.
  int blockNo = 0;
  // Walks every fragment of every block: bold and underline must be set exactly on the header
  // lines, and the red colour only there.
  for (QTextBlock b = log_.document()->begin(); b.isValid(); b = b.next(), ++blockNo) {
    const bool isHeader = b.text() == header;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextCharFormat f = it.fragment().charFormat();
      EXPECT_EQ(f.fontWeight() == QFont::Bold, isHeader) << blockNo;
      EXPECT_EQ(f.fontUnderline(), isHeader) << blockNo;
      if (isHeader) {
        EXPECT_EQ(f.foreground().color(), QColor(0xFF, 0x02, 0x02));
        // The whole header is a single fragment of one format.
        EXPECT_EQ(it.fragment().length(), header.size());
      } else {
        EXPECT_NE(f.foreground().color(), QColor(0xFF, 0x02, 0x02)) << blockNo;
      }
    }
  }
  // Fifteen blocks, one per expected line.
  EXPECT_EQ(blockNo, 15);
}

// A line kept whole stays one line however far its last letter's ink hangs
// past the letter's advance (an oblique "f", "j" or "/" hangs over by a pixel
// or two): the log is laid out at the width the ink reaches, in a log far
// narrower than its lines.
TEST_F(HistoryTest, KeepsLinesWholeToTheEndOfTheirLastLettersInk) {
  QFont oblique(QStringLiteral("DejaVu Sans"));
  oblique.setPointSizeF(9.0);
  oblique.setItalic(true);
  for (const char* text : {"     Length = 1234.5\tStretch = 12.34 of the leaf",
                           "     Axis 1:\tLength = 234.5 in the fjord fj", "     LNFEs at = -12.3 & 78.9 /"}) {
    SCOPED_TRACE(text);
    QTextEdit log;
    log.setFont(oblique);
    // 120 px is far narrower than any of these lines, so any wrapping would split them.
    log.resize(120, 80);
    KeepLinesWhole(log);
    log.show();
    AppendToHistory(log, QString::fromLatin1(text) + QStringLiteral("\r"));
    const QTextBlock line = log.document()->begin();
    log.document()->documentLayout()->blockBoundingRect(line);  // lays the block out
    ASSERT_NE(line.layout(), nullptr);
    EXPECT_EQ(line.layout()->lineCount(), 1);
    // A positive scroll range shows the line stays wider than the viewport instead of wrapping.
    EXPECT_GT(log.horizontalScrollBar()->maximum(), 0);
  }
}

// --- Bed table ---------------------------------------------------------------

QStringList Row(const QTableWidget& t, int r) {
  // Column texts of row r; a cell with no item reads as an empty string.
  QStringList out;
  for (int c = 0; c < t.columnCount(); ++c) out << (t.item(r, c) ? t.item(r, c)->text() : QString());
  return out;
}

TEST(BedTable, LaunchModelRows) {
  Model m = Launch();
  InfoTable t;
  SetupBedTable(t);
  FillBedsListBox(t, m.G);
  ASSERT_EQ(t.rowCount(), 5);
  ASSERT_EQ(t.columnCount(), 7);
  QStringList headings;
  for (int c = 0; c < 7; ++c) headings << t.horizontalHeaderItem(c)->text();
  EXPECT_EQ(headings, (QStringList{"No.", "# vert", "1st vert", "Last vert", "Length", "Area",
                                   "Ave Dip"}));
  // Bed 1 starts at stored x 80, which is 50 from the origin at x 30, and ends 499 steps of 2 px
  // later at 1048; its length is 998 and it has no area, having no bed below.
  EXPECT_EQ(Row(t, 0), (QStringList{"  1", "500", "50.0, 0.0", "1048.0, 0.0", "998.0", "--", "0.0"}));
  // Bed r + 1 lies 30 px above the one below it, so its area is 998 × 30 = 29940.
  for (int r = 1; r < 5; ++r) {
    QString y = QString::number(30 * r) + QStringLiteral(".0");
    EXPECT_EQ(Row(t, r), (QStringList{QStringLiteral("  ") + QString::number(r + 1), "500",
                                      "50.0, " + y, "1048.0, " + y, "998.0", "29940.0", "0.0"}))
        << r;
  }
  // Every bed starts shown, so every box is checked and no row is selected.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(t.item(r, 0)->checkState(), Qt::Checked);
  EXPECT_TRUE(t.selectedItems().isEmpty());
  EXPECT_TRUE(t.alternatingRowColors());
  EXPECT_EQ(t.palette().color(QPalette::Base), QColor(0xFFFFFF));
  EXPECT_EQ(t.palette().color(QPalette::AlternateBase), QColor(0xF6F6F6));
  // Column shares in percent of the width; they add up to 100.
  EXPECT_EQ(t.columnPercents(), (std::vector<double>{10, 10, 20, 20, 14, 14, 12}));

  // What the user sees: striped rows, a selected row highlighted, columns in
  // their share of the width.
  t.resize(601, 180);
  t.show();
  t.selectRow(3);
  QImage shot = t.grab().toImage();
  testing::SaveRender(shot, QStringLiteral("plot_bed_table.png"));
  // The sample points are 6 px left of the viewport's right edge and 3 px below each row's top,
  // mapped into the table's coordinates to index the grabbed image.
  const int x = t.viewport()->mapTo(&t, QPoint(t.viewport()->width() - 6, 0)).x();
  auto rowY = [&](int r) { return t.viewport()->mapTo(&t, QPoint(0, t.rowViewportPosition(r) + 3)).y(); };
  EXPECT_EQ(QColor(shot.pixel(x, rowY(0))), QColor(0xFFFFFF));
  EXPECT_EQ(QColor(shot.pixel(x, rowY(1))), QColor(0xF6F6F6));
  EXPECT_EQ(QColor(shot.pixel(x, rowY(2))), QColor(0xFFFFFF));
  EXPECT_NE(QColor(shot.pixel(x, rowY(3))), QColor(0xF6F6F6));  // highlight
  // Column 2 holds 20 % of the viewport width, within a pixel of rounding.
  EXPECT_NEAR(t.columnWidth(2), t.viewport()->width() * 0.2, 1.0);
  t.clearSelection();

  // A refill writes the beds' flags back into the boxes.
  m.G.bed[2].shown = false;
  FillBedsListBox(t, m.G);
  EXPECT_EQ(t.item(1, 0)->checkState(), Qt::Unchecked);
  // With no beds the refill leaves no rows.
  m.G.nbeds = 0;
  FillBedsListBox(t, m.G);
  EXPECT_EQ(t.rowCount(), 0);
}

// The bed table of a model with the one bed `pts` (origin (30, 515)).
void FillWithOneBed(QTableWidget& t, const std::vector<Vertex>& pts, double scale) {
  // A default GlobalModule rather than the launch model, so only the origin, scale and the one bed
  // are set.
  GlobalModule g;
  g.OriginX = 30;
  g.OriginY = 515;
  g.scale = scale;
  g.nbeds = 1;
  g.bed[1].nPts = static_cast<Int>(pts.size());
  for (size_t j = 0; j < pts.size(); ++j) g.beds(1, static_cast<Int>(j + 1)) = pts[j];
  SetupBedTable(t);
  FillBedsListBox(t, g);
}

TEST(BedTable, LengthDipAndNumbers) {
  // Row numbers are right-aligned to three characters.
  EXPECT_EQ(RowNumberText(7), QStringLiteral("  7"));
  EXPECT_EQ(RowNumberText(10), QStringLiteral(" 10"));
  EXPECT_EQ(RowNumberText(99), QStringLiteral(" 99"));
  EXPECT_EQ(RowNumberText(100), QStringLiteral("100"));

  // Positions are relative to the origin with y upward: a rise of 20 over 20 reads as a 45 degree
  // dip, length 2 × √200 ≈ 28.3. Steps of 26 and 30 px are left out of the length while 20 px
  // steps count, so the gap bed measures 20 and the 26-px bed 0; scale 10 turns the first vertex
  // into 100.0 but leaves the length at 20.0.
  struct Case {
    std::vector<Vertex> pts;
    double scale;
    const char* first;
    const char* length;
    const char* dip;
  } cases[] = {
      {{{30, 515}, {40, 505}, {50, 495}}, 1.0, "0.0, 0.0", "28.3", "45.0"},     // rising
      {{{30, 515}, {40, 525}, {50, 535}}, 1.0, "0.0, 0.0", "28.3", "-45.0"},    // falling
      {{{40, 515}, {70, 515}, {90, 515}}, 1.0, "10.0, 0.0", "20.0", "0.0"},     // a 30-px gap
      {{{40, 515}, {70, 515}, {90, 515}}, 10.0, "100.0, 0.0", "20.0", "0.0"},   // scale
      {{{40, 505}, {66, 505}, {92, 505}}, 1.0, "10.0, 10.0", "0.0", "0.0"},     // 26-px steps
  };
  for (const Case& c : cases) {
    QTableWidget t;
    FillWithOneBed(t, c.pts, c.scale);
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.item(0, 2)->text().toStdString(), c.first);
    EXPECT_EQ(t.item(0, 4)->text().toStdString(), c.length);
    EXPECT_EQ(t.item(0, 6)->text().toStdString(), c.dip);
  }
}

// A cell whose value cannot be computed shows "--": the dip of a bed of one
// point, or of points all at one x; the vertices and the length of a bed of
// no point (a bed of one point is 0 long); a position or an area beyond the
// range of numbers.
TEST(BedTable, ValuesThatCannotBeComputedShowAMark) {
  // The largest double as scale pushes any nonzero scaled coordinate out of range, while a zero
  // one still reads 0.0.
  constexpr double kLargest = std::numeric_limits<double>::max();
  struct Case {
    std::vector<Vertex> pts;
    double scale;
    const char* first;
    const char* last;
    const char* length;
    const char* dip;
  } cases[] = {
      {{{40, 505}}, 1.0, "10.0, 10.0", "10.0, 10.0", "0.0", "--"},
      {{{40, 505}, {40, 495}, {40, 485}}, 1.0, "10.0, 10.0", "10.0, 30.0", "20.0", "--"},
      {{}, 1.0, "--", "--", "--", "--"},
      {{{40, 515}, {50, 505}}, kLargest, "--, 0.0", "--, --", "14.1", "45.0"},
  };
  // One point gives length 0.0 but no dip; three points on x = 40 give 20 over two 10 px steps but
  // no dip; no points leave every cell as the mark; with the largest scale the length stays √200 ≈
  // 14.1 and the dip 45.
  for (const Case& c : cases) {
    QTableWidget t;
    FillWithOneBed(t, c.pts, c.scale);
    ASSERT_EQ(t.rowCount(), 1);
    // Columns 2 to 6 are compared as one joined string, the area mark included since a lone bed
    // has none, so a failure shows all five.
    EXPECT_EQ(Row(t, 0).mid(2).join(" | ").toStdString(),
              QStringList({c.first, c.last, c.length, "--", c.dip}).join(" | ").toStdString())
        << c.pts.size() << " points";
  }

  // Two beds whose area in model units is beyond the range of numbers.
  Model m = Launch();
  // Only scaled twice does bed 2's area pass the largest double, about 1.8e308: 29940 × 1e400 ≈
  // 3e404.
  m.G.scale = 1e200;
  QTableWidget t;
  SetupBedTable(t);
  FillBedsListBox(t, m.G);
  ASSERT_EQ(t.rowCount(), 5);
  EXPECT_EQ(t.item(1, 5)->text().toStdString(), "--");
}

// The area between two beds needs a line of each: with a bed of no point or
// of one point, above or below, there is no area between them and the cell
// shows "--"; a bed of two points is a line and has its area.
TEST(BedTable, AnAreaNeedsTwoPointsOnEachBed) {
  // The lower bed is bed 1 and the upper bed 2, and the area belongs to bed 2's row; two flat
  // two-point beds 100 px long and 10 px apart give 100 × 10 = 1000.
  struct Case {
    std::vector<Vertex> lower, upper;  // beds 1 and 2
    const char* area;
  } cases[] = {
      {{{30, 515}, {130, 515}}, {{30, 505}, {130, 505}}, "1000.0"},
      {{{30, 515}, {80, 515}, {130, 515}}, {}, "--"},
      {{{30, 515}, {80, 515}, {130, 515}}, {{80, 415}}, "--"},  // the triangle a point would close
      {{}, {{30, 505}, {130, 505}}, "--"},
      {{{80, 615}}, {{30, 505}, {130, 505}}, "--"},
  };
  for (const Case& c : cases) {
    GlobalModule g;
    g.OriginX = 30;
    g.OriginY = 515;
    g.scale = 1;
    g.nbeds = 2;
    // Bed i takes the points of the i-th vector, numbered from 1.
    const std::vector<Vertex>* beds[] = {&c.lower, &c.upper};
    for (Int i = 1; i <= 2; ++i) {
      const std::vector<Vertex>& pts = *beds[i - 1];
      g.bed[static_cast<size_t>(i)].nPts = static_cast<Int>(pts.size());
      for (size_t j = 0; j < pts.size(); ++j) g.beds(i, static_cast<Int>(j + 1)) = pts[j];
    }
    QTableWidget t;
    SetupBedTable(t);
    FillBedsListBox(t, g);
    ASSERT_EQ(t.rowCount(), 2);
    // Bed 1 has no bed below it, so its area cell always shows the mark.
    EXPECT_EQ(t.item(0, 5)->text().toStdString(), "--");
    EXPECT_EQ(t.item(1, 5)->text().toStdString(), c.area) << c.lower.size() << " and " << c.upper.size() << " points";
  }
}

TEST(BedTable, BoxesCopiedByBedNumber) {
  Model m = Launch();
  QTableWidget t;
  SetupBedTable(t);
  FillBedsListBox(t, m.G);
  // Rows are matched to beds by the number in column 0, not by position: row 3 is bed 4 and row 0
  // bed 1.
  t.item(3, 0)->setCheckState(Qt::Unchecked);
  t.item(0, 0)->setCheckState(Qt::PartiallyChecked);  // counts as unchecked
  t.item(4, 0)->setText(QStringLiteral("999"));       // no such bed: passed over
  t.item(4, 0)->setCheckState(Qt::Unchecked);
  // Bed 2 keeps its box checked; bed 5's row now reads 999, so its unchecked box changes nothing
  // and bed 5 stays shown.
  CopyBedChecks(t, m.G);
  EXPECT_FALSE(m.G.bed[1].shown);
  EXPECT_TRUE(m.G.bed[2].shown);
  EXPECT_FALSE(m.G.bed[4].shown);
  EXPECT_TRUE(m.G.bed[5].shown);
}

// --- Strain table ------------------------------------------------------------

TEST(StrainTable, RowsOfMarkers) {
  Model m = test::LaunchLikeModel();
  GlobalModule& g = m.G;
  g.n_ellipse = 12;
  // Twelve circles 20 px apart at y 415; markers 2 and 3 are then replaced by a strained one and a
  // rejected one.
  for (Int k = 1; k <= 12; ++k) SetMarker(g, k, 100.0 + 20.0 * k, 415.0);
  SetMarker(g, 2, 140.0, 415.0, 1.4, 1.0 / 1.4);
  SetMarker(g, 3, 160.0, 415.0, 1.3, 1.3);  // rejected
  g.ellipSelected[2] = g.ellipSelected[11] = true;
  InfoTable t;
  SetupStrainTable(t);
  FillStrainListBox(t, g);
  ASSERT_EQ(t.rowCount(), 12);
  ASSERT_EQ(t.columnCount(), 11);
  QStringList circle = Row(t, 0);
  // Marker 1 at (120, 415) lies 90 right of and 100 above the origin (30, 515); its long axis is
  // the 14.0 diameter.
  EXPECT_EQ(circle.mid(0, 4), (QStringList{"  1", "90.0", "100.0", "14.0"}));
  EXPECT_EQ(circle[4], QStringLiteral("1.0"));
  EXPECT_EQ(circle[9], QStringLiteral("--"));
  EXPECT_EQ(circle[10], QStringLiteral("--"));
  QStringList strained = Row(t, 1);
  EXPECT_EQ(strained[3], QStringLiteral("19.6"));
  // The strained marker's long axis 19.6 over the initial diameter 14 gives 1.4, where the circle
  // shows 1.0.
  EXPECT_EQ(strained[4], QStringLiteral("1.4"));
  EXPECT_EQ(strained[5], QStringLiteral("0.0\u00B0"));
  EXPECT_EQ(strained[8], QStringLiteral("90.0\u00B0"));  // (-90, 90]
  EXPECT_TRUE(strained[9].endsWith(QChar(0x00B0)));
  // Its two LNFE angles differ and carry degree signs, where the circle shows the mark in both.
  EXPECT_NE(strained[9], strained[10]);
  QStringList rejected = Row(t, 2);
  EXPECT_EQ(rejected[0], QStringLiteral("  3"));
  // A rejected fit blanks every value from column 3 on; its number still shows.
  for (int c = 3; c <= 10; ++c) EXPECT_EQ(rejected[c], QStringLiteral("--"));
  EXPECT_EQ(Row(t, 9)[0], QStringLiteral(" 10"));

  QList<int> selected;
  for (int r = 0; r < t.rowCount(); ++r)
    if (t.selectionModel()->isRowSelected(r, QModelIndex())) selected << r;
  // The flags of markers 2 and 11 select rows 1 and 10.
  EXPECT_EQ(selected, (QList<int>{1, 10}));

  // The selection survives a refill through the model's flags.
  ViewState v;
  // Selecting row 4 replaces the earlier selection; copying it to the flags and refilling brings
  // back row 4 alone, so the flags carry the selection across the refill.
  t.selectRow(4);
  CopyStrainSelection(t, g);
  FillStrainListBox(t, g);
  EXPECT_TRUE(t.selectionModel()->isRowSelected(4, QModelIndex()));
  EXPECT_FALSE(t.selectionModel()->isRowSelected(1, QModelIndex()));

  // With no markers the refill leaves no rows.
  g.n_ellipse = 0;
  FillStrainListBox(t, g);
  EXPECT_EQ(t.rowCount(), 0);
}

// A marker stretched on both axes has no line of no finite elongation, and
// a marker of no point no centre: their cells show "--".
TEST(StrainTable, ValuesThatCannotBeComputedShowAMark) {
  Model m = test::LaunchLikeModel();
  GlobalModule& g = m.G;
  g.n_ellipse = 1;
  // Stretched 6 % along x and 2 % along y, every direction grows, so no line keeps its length; the
  // area, 1.06 × 1.02 ≈ 1.08 of the circle's, still lets the fit stand.
  SetMarker(g, 1, 100.0, 415.0, 1.06, 1.02);
  InfoTable t;
  SetupStrainTable(t);
  FillStrainListBox(t, g);
  ASSERT_EQ(t.rowCount(), 1);
  QStringList row = Row(t, 0);
  // Marker 1 at (100, 415) lies 70 right of and 100 above the origin.
  EXPECT_EQ(row.mid(1, 2).join(" | ").toStdString(), "70.0 | 100.0");
  EXPECT_NE(row[4], QStringLiteral("--"));  // the fit stands
  EXPECT_EQ(row.mid(9).join(" | ").toStdString(), "-- | --");

  // With no points per marker, every value from column 1 to 10 shows the mark.
  g.ptperEllps = 0;
  FillStrainListBox(t, g);
  row = Row(t, 0);
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(row[c].toStdString(), "--") << c;
}

TEST(StrainTable, DeselectAllKeepsToExistingRows) {
  Model m = test::LaunchLikeModel();
  GlobalModule& g = m.G;
  g.n_ellipse = 40;
  for (Int k = 1; k <= 40; ++k) SetMarker(g, k, 20.0 * k, 300.0);
  g.ellipSelected[3] = g.ellipSelected[40] = true;
  InfoTable t;
  SetupStrainTable(t);
  // Even on an empty table the flags of markers 3 and 40 are cleared.
  DeselectAll(t, g);  // an empty table, as at launch
  EXPECT_FALSE(g.ellipSelected[3]);
  EXPECT_FALSE(g.ellipSelected[40]);

  g.n_ellipse = 5;
  g.ellipSelected[2] = true;
  FillStrainListBox(t, g);
  // The count now exceeds the table's five rows, yet the call still clears the table's selection
  // and flag 2.
  g.n_ellipse = 400;  // more markers than rows
  DeselectAll(t, g);
  EXPECT_TRUE(t.selectedItems().isEmpty());
  EXPECT_FALSE(g.ellipSelected[2]);
}

TEST(StrainTable, ChangeCopiesTheSelectionAndRepaints) {
  Model m = test::LaunchLikeModel();
  GlobalModule& g = m.G;
  g.n_ellipse = 4;
  for (Int k = 1; k <= 4; ++k) SetMarker(g, k, 20.0 * k, 300.0);
  g.ellipSelected[4] = true;
  InfoTable t;
  SetupStrainTable(t);
  int repaints = 0;
  // The callback counts repaints; the connection copies the table's selection into the flags on
  // each change.
  ConnectStrainTableChange(t, g, [&repaints] { ++repaints; });
  FillStrainListBox(t, g);  // the refill itself leaves the flags alone
  EXPECT_TRUE(g.ellipSelected[4]);
  // Selecting row 0 replaces the selection: marker 1 gets the flag, marker 4 loses it, and the
  // callback runs at least once.
  t.selectRow(0);
  EXPECT_GE(repaints, 1);
  EXPECT_TRUE(g.ellipSelected[1]);
  EXPECT_FALSE(g.ellipSelected[4]);
}

}  // namespace
}  // namespace brevan

/*
 * Sets up and fills the bed and strain tables, keeps their column widths proportional, and copies
 * user choices back into the model. InfoTable turns stored percentages into pixel widths through
 * Shares, widens columns whose header or cell text needs more room, and reapplies this on show,
 * resize and viewport resize. The fill functions rebuild every row from GlobalModule under a
 * FillGuard. The selection handlers installed by the Connect functions check that guard, so the
 * selections and check states set while filling are not copied back into the model; outside a fill
 * each change is copied back and repaint is called.
 */
#include "plot/tables.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionViewItem>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <QResizeEvent>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "model/fits.h"
#include "model/measures.h"
#include "model/numtext.h"
#include "model/whole.h"
#include "plot/coords.h"

namespace brevan {

namespace {

// The name of the dynamic Qt property that marks a fill in progress.
constexpr const char* kFillingProperty = "brevanFilling";

// Marks a table as being refilled, so that its change handlers leave the
// model alone while rows come and go.
class FillGuard {
 public:
  // The property is set for as long as the guard lives, so a handler that fires during a fill sees
  // Filling true.
  explicit FillGuard(QTableWidget& t) : t_(t) { t_.setProperty(kFillingProperty, true); }
  ~FillGuard() { t_.setProperty(kFillingProperty, false); }

 private:
  QTableWidget& t_;
};

// A table that has never had the property set reads as not filling.
bool Filling(const QTableWidget& t) { return t.property(kFillingProperty).toBool(); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The cell can be selected but not edited.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// The bed or marker number of a row, read back from column 0 (leading
// spaces skipped, truncated toward zero); 0 when there is none.
Int RowNumber(const QTableWidget& table, int row) {
  const QTableWidgetItem* item = table.item(row, 0);
  if (!item) return 0;
  // NaN and magnitudes above 1e15 are rejected before truncating, so the conversion to Int stays
  // in range.
  double v = Val(item->text().toStdString());
  if (!(std::fabs(v) <= 1e15)) return 0;
  return Truncated(v);
}

// Rows are selected whole, so testing column 0 is enough.
bool RowSelected(const QTableWidget& table, int row) {
  const QItemSelectionModel* sel = table.selectionModel();
  return sel && sel->isSelected(table.model()->index(row, 0));
}

// The mark of a value that cannot be computed (or does not apply).
QString NoNumber() { return QString::fromLatin1(kNoNumber); }

// A computed number in its picture, or the mark when it is not a number or
// lies beyond the range of numbers.
QString Number(double v, const char* pattern) { return std::isfinite(v) ? Q(Format(v, pattern)) : NoNumber(); }

// The degree sign is added only after a number; otherwise only the mark is shown.
QString Degrees(double v) { return std::isfinite(v) ? Number(v, "-##.0") + QStringLiteral("\u00B0") : NoNumber(); }

}  // namespace

InfoTable::InfoTable(QWidget* parent) : QTableWidget(parent) {}

// The model connections exist only after FitColumnsToText, so they are removed only then.
InfoTable::~InfoTable() {
  if (fitText_) disconnect(model(), nullptr, this, nullptr);
}

// Percentages beyond the column count are ignored when widths are computed.
void InfoTable::SetColumnPercents(std::vector<double> percents) {
  percents_ = std::move(percents);
  ApplyColumnPercents();
}

namespace {

// Widths in proportion to `shares` adding up to `total`: the edges are
// rounded, not the widths, so that nothing is lost or gained to rounding.
std::vector<int> Shares(const std::vector<double>& shares, double whole, double total) {
  // Example: shares {50, 50} over a total of 333 put the first edge at round(166.5) = 167, so the
  // widths are 167 and 166, which add up to exactly 333.
  std::vector<int> widths(shares.size(), 0);
  double sum = 0.0;
  long edge = 0;
  for (size_t c = 0; c < shares.size(); ++c) {
    sum += shares[c];
    // A whole of 0 gives all-zero widths. Edges are clamped to the int range.
    const long next = whole > 0.0 ? Truncated<long>(std::round(total * sum / whole), std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max())
                                  : 0L;
    // A negative share would move the edge back, and its width is held at 0.
    widths[c] = static_cast<int>(std::max(0L, next - edge));
    edge = next;
  }
  return widths;
}

}  // namespace

// Asks the style for the size of this section with its title, so that the width includes the
// style's margins. Returns 0 for an untitled column.
int InfoTable::HeaderNeed(int column) const {
  const QHeaderView* header = horizontalHeader();
  const QString title = model()->headerData(column, Qt::Horizontal).toString();
  if (!header || title.isEmpty()) return 0;
  QStyleOptionHeader opt;
  opt.initFrom(header);
  opt.orientation = Qt::Horizontal;
  opt.state |= QStyle::State_Horizontal;
  opt.section = column;
  opt.text = title;
  // Room for a sort arrow is reserved whenever the header shows one.
  if (header->isSortIndicatorShown()) opt.sortIndicator = QStyleOptionHeader::SortDown;
  return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
}

// Example: widths {50, 50} and needs {70, 10} lack 20 and have 40 to spare, all of it in column 1.
// Shares gives column 1 the full 20 to give up, so the result is {70, 30}, still 100 in total.
std::vector<int> InfoTable::ColumnWidths(int width) const {
  const int n = std::min(columnCount(), static_cast<int>(percents_.size()));
  std::vector<int> widths =
      Shares(std::vector<double>(percents_.begin(), percents_.begin() + n), 100.0, static_cast<double>(width));
  // Each column needs room for its header's title, and, when the table fits
  // its columns to their texts, for its widest cell text.
  std::vector<int> needs(static_cast<size_t>(n), 0);
  for (int c = 0; c < n; ++c) {
    needs[static_cast<size_t>(c)] = HeaderNeed(c);
    if (fitText_ && c < static_cast<int>(textNeeds_.size()))
      needs[static_cast<size_t>(c)] = std::max(needs[static_cast<size_t>(c)], textNeeds_[static_cast<size_t>(c)]);
  }

  // What the narrow columns lack and what the others can spare.
  long lacking = 0, spare = 0;
  std::vector<double> spares(static_cast<size_t>(n), 0.0);
  for (size_t c = 0; c < static_cast<size_t>(n); ++c) {
    const int room = widths[c] - needs[c];
    if (room < 0) {
      lacking -= room;
    } else {
      spares[c] = room;
      spare += room;
    }
  }
  // No column is short, so the plain proportional widths stand.
  if (lacking == 0) return widths;
  // Too narrow for all the texts: each column as wide as its text, and the
  // table scrolls across.
  if (spare < lacking) return needs;
  const std::vector<int> given = Shares(spares, static_cast<double>(spare), static_cast<double>(lacking));
  for (size_t c = 0; c < static_cast<size_t>(n); ++c)
    widths[c] = std::max(widths[c] - given[c], needs[c]);
  return widths;
}

void InfoTable::ApplyColumnPercents() {
  // The viewport's width is used rather than the widget's, so a shown vertical scroll bar takes
  // its room first.
  const std::vector<int> widths = ColumnWidths(viewport()->width());
  for (size_t c = 0; c < widths.size(); ++c) setColumnWidth(static_cast<int>(c), widths[c]);
}

// Runs only once. Changed rows are measured as they change; removed rows, changed columns and a
// reset remeasure everything, because MeasureTexts can only widen.
void InfoTable::FitColumnsToText() {
  if (fitText_) return;
  fitText_ = true;
  connect(model(), &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) { MeasureTexts(from.row(), to.row()); });
  for (auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::columnsInserted,
                      &QAbstractItemModel::columnsRemoved})
    connect(model(), signal, this, [this] { RemeasureTexts(); });
  connect(model(), &QAbstractItemModel::modelReset, this, [this] { RemeasureTexts(); });
  RemeasureTexts();
}

// Resetting to zero first lets columns narrow after their widest text has gone. The widths are
// applied even if nothing grew.
void InfoTable::RemeasureTexts() {
  textNeeds_.assign(static_cast<size_t>(columnCount()), 0);
  MeasureTexts(0, rowCount() - 1);
  ApplyColumnPercents();
}

void InfoTable::MeasureTexts(int first, int last) {
  if (!fitText_) return;
  // A changed column count restarts every need at 0.
  if (static_cast<int>(textNeeds_.size()) != columnCount()) textNeeds_.assign(static_cast<size_t>(columnCount()), 0);
  // The width the cell's delegate asks for: its text and the margins the
  // style keeps on either side.
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  bool widened = false;
  // An empty table passes last = -1, so no row is read.
  for (int r = std::max(first, 0); r <= last && r < rowCount(); ++r) {
    for (int c = 0; c < columnCount(); ++c) {
      const QTableWidgetItem* cell = item(r, c);
      if (!cell || cell->text().isEmpty()) continue;
      const QModelIndex index = indexFromItem(cell);
      // The delegate's size hint includes the style's cell margins as well as the text.
      const int need = itemDelegateForIndex(index)->sizeHint(option, index).width();
      int& known = textNeeds_[static_cast<size_t>(c)];
      if (need > known) {
        known = need;
        widened = true;
      }
    }
  }
  // Widths are reapplied only when some need grew.
  if (widened) ApplyColumnPercents();
}

void InfoTable::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  ApplyColumnPercents();
}

void InfoTable::showEvent(QShowEvent* event) {
  QTableWidget::showEvent(event);
  ApplyColumnPercents();
}

void InfoTable::paintEvent(QPaintEvent* event) {
  QTableWidget::paintEvent(event);
  // Vertical grid lines only, down the whole visible height, at the right
  // edge of every column.
  QPainter p(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // The style's grid colour is used, so the lines match the grid the table would draw itself.
  const QColor grid = QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
  p.setPen(grid);
  const int bottom = viewport()->height() - 1;
  for (int c = 0; c < columnCount(); ++c) {
    if (isColumnHidden(c)) continue;
    // The line is drawn 1 pixel inside the column's right edge, from the top of the viewport to
    // its bottom.
    const int x = columnViewportPosition(c) + columnWidth(c) - 1;
    p.drawLine(x, 0, x, bottom);
  }
}

// The viewport can change width without the table resizing, for example when a scroll bar comes or
// goes, so widths are reapplied here too.
bool InfoTable::viewportEvent(QEvent* event) {
  bool handled = QTableWidget::viewportEvent(event);
  if (event->type() == QEvent::Resize) ApplyColumnPercents();
  return handled;
}

void SetupInfoTable(QTableWidget& table) {
  table.setSelectionBehavior(QAbstractItemView::SelectRows);
  table.setSelectionMode(QAbstractItemView::ExtendedSelection);
  table.setEditTriggers(QAbstractItemView::NoEditTriggers);
  table.setSortingEnabled(false);
  table.verticalHeader()->setVisible(false);
  // An InfoTable draws vertical grid lines of its own, no horizontal ones.
  table.setShowGrid(dynamic_cast<InfoTable*>(&table) == nullptr);
  table.setWordWrap(false);
  table.setAlternatingRowColors(true);
  QPalette pal = table.palette();
  pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
  pal.setColor(QPalette::AlternateBase, QColor(0xF6, 0xF6, 0xF6));
  table.setPalette(pal);
}

void SetupBedTable(QTableWidget& table) {
  SetupInfoTable(table);
  table.setColumnCount(7);
  table.setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("# vert"),
                                   QStringLiteral("1st vert"), QStringLiteral("Last vert"),
                                   QStringLiteral("Length"), QStringLiteral("Area"),
                                   QStringLiteral("Ave Dip")});
  table.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // These add up to 100, the whole that ColumnWidths passes to Shares.
  if (auto* info = dynamic_cast<InfoTable*>(&table))
    info->SetColumnPercents({10, 10, 20, 20, 14, 14, 12});
}

// Columns 3-5 hold the long axis (axis1) and columns 6-8 the short one, so the repeated titles are
// intended. The percents, 5 plus ten of 9.5, add up to 100.
void SetupStrainTable(QTableWidget& table) {
  SetupInfoTable(table);
  table.setColumnCount(11);
  table.setHorizontalHeaderLabels(
      {QStringLiteral("No."), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Length"),
       QStringLiteral("Stretch"), QStringLiteral("Orient"), QStringLiteral("Length"),
       QStringLiteral("Stretch"), QStringLiteral("Orient"), QStringLiteral("LNFE 1"),
       QStringLiteral("LNFE 2")});
  table.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font = table.font();
  font.setPointSizeF(11.0);
  table.setFont(font);
  if (auto* info = dynamic_cast<InfoTable*>(&table))
    info->SetColumnPercents({5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5, 9.5});
}

// Pads to three characters so the numbers line up: 7 becomes "  7", 42 becomes " 42", and 100 is
// left as it is.
QString RowNumberText(Int n) {
  QString s = Q(Str(n));
  if (n < 10) return QStringLiteral("  ") + s;
  if (n < 100) return QStringLiteral(" ") + s;
  return s;
}

void FillBedsListBox(QTableWidget& table, const GlobalModule& g) {
  FillGuard guard(table);
  table.clearSelection();
  table.setRowCount(0);
  if (table.columnCount() < 7) table.setColumnCount(7);

  // The row count is capped by the bed count, the beds array's first bound, and the records in
  // g.bed, which start at 1.
  const Int nBeds = std::min<Int>(std::min<Int>(g.nbeds, g.beds.ubound1()),
                                  static_cast<Int>(g.bed.size()) - 1);
  table.setRowCount(static_cast<int>(std::max<Int>(nBeds, 0)));
  for (Int i = 1; i <= nBeds; ++i) {
    const int row = static_cast<int>(i - 1);
    const BedProperties& b = g.bed[i];
    const Int n = std::clamp<Int>(b.nPts, 0, g.beds.ubound2());
    const Vertex* pts = g.beds.row(i);

    // The check box mirrors the bed's shown flag, and CopyBedChecks reads it back.
    auto* number = new QTableWidgetItem(RowNumberText(i));
    number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    number->setCheckState(b.shown ? Qt::Checked : Qt::Unchecked);
    table.setItem(row, 0, number);
    table.setItem(row, 1, Cell(Q(Str(b.nPts))));

    // A bed of no point has neither vertex.
    auto vertexText = [&](const Vertex& v) {
      if (n < 1) return NoNumber();
      double mx, my;
      ScreenToModelReal(g, v.x, v.y, mx, my);
      return Number(mx, "-####0.0") + QStringLiteral(", ") + Number(my, "-####0.0");
    };
    // For a bed with no points, vertexText returns the mark without reading the vertex.
    table.setItem(row, 2, Cell(vertexText(pts[1])));
    table.setItem(row, 3, Cell(vertexText(pts[n])));

    // Length along the bed; steps longer than 25 pixels are gaps. A bed of
    // one point is 0 long; a bed of no point has no length.
    double length = 0.0;
    // Example: points (0,0), (3,4) and (40,4) give steps of 5 and 37; the 37 counts as a gap, so
    // the length is 5.
    for (Int j = 2; j <= n; ++j) {
      double ddx = pts[j].x - pts[j - 1].x, ddy = pts[j].y - pts[j - 1].y;
      double step = std::sqrt(ddx * ddx + ddy * ddy);
      if (step <= 25.0) length += step;
    }
    table.setItem(row, 4, Cell(n < 1 ? NoNumber() : Number(length, "#####0.0")));

    // The area between this bed and the one below needs a line of each: a
    // bed of no point or of one point has none.
    if (i < 2 || n < 2 || std::clamp<Int>(g.bed[static_cast<size_t>(i - 1)].nPts, 0, g.beds.ubound2()) < 2) {
      table.setItem(row, 5, Cell(NoNumber()));
    } else {
      double area = 0.0;
      CalcBedArea(g, i, i - 1, area);
      table.setItem(row, 5, Cell(Number(area, "#####0.0")));
    }

    // Average dip of the least-squares line, rising to the right positive;
    // a bed of fewer than two points, or of points all at one x, has none.
    std::vector<double> xs(static_cast<size_t>(n + 1)), ys(static_cast<size_t>(n + 1));
    for (Int j = 1; j <= n; ++j) {
      xs[static_cast<size_t>(j)] = pts[j].x;
      ys[static_cast<size_t>(j)] = pts[j].y;
    }
    if (const std::optional<LineFit> fit = DefinedLineFit(xs.data(), ys.data(), n)) {
      // Screen y grows downward, so the sign is flipped: a slope of -1 gives 45. A zero slope
      // gives exactly 0.
      const double dip = fit->slope != 0.0 ? std::atan(fit->slope) * -kDegPerRad : 0.0;
      table.setItem(row, 6, Cell(Number(dip, "-##0.0")));
    } else {
      table.setItem(row, 6, Cell(NoNumber()));
    }
  }
  // Leaves no bed row selected after the fill.
  table.clearSelection();
}

void FillStrainListBox(QTableWidget& table, const GlobalModule& g) {
  FillGuard guard(table);
  table.clearSelection();
  table.setRowCount(0);
  if (table.columnCount() < 11) table.setColumnCount(11);

  const Int n = std::min<Int>(g.n_ellipse, g.ellipse.ubound1());
  table.setRowCount(static_cast<int>(std::max<Int>(n, 0)));
  QItemSelectionModel* sel = table.selectionModel();
  for (Int k = 1; k <= n; ++k) {
    const int row = static_cast<int>(k - 1);
    EllipseMeasures f = EllipseFit(g, k);
    double mx, my;
    ScreenToModelReal(g, f.xc, f.yc, mx, my);
    table.setItem(row, 0, Cell(RowNumberText(k)));
    table.setItem(row, 1, Cell(Number(mx, "#####0.0")));
    table.setItem(row, 2, Cell(Number(my, "#####0.0")));
    // A zero stretch fills all eight measure columns with the mark.
    if (f.stretch1 == 0.0) {
      for (int c = 3; c <= 10; ++c) table.setItem(row, c, Cell(NoNumber()));
    } else {
      table.setItem(row, 3, Cell(Number(f.axis1, "#####0.0")));
      table.setItem(row, 4, Cell(Number(f.stretch1, "##.0#")));
      table.setItem(row, 5, Cell(Degrees(f.orient1)));
      table.setItem(row, 6, Cell(Number(f.axis2, "#####0.0")));
      table.setItem(row, 7, Cell(Number(f.stretch2, "##.0#")));
      table.setItem(row, 8, Cell(Degrees(f.orient2)));
      // Nearly round markers have no LNFE directions to show.
      if (std::fabs(f.axis1 - f.axis2) <= 0.01) {
        table.setItem(row, 9, Cell(NoNumber()));
        table.setItem(row, 10, Cell(NoNumber()));
      } else {
        table.setItem(row, 9, Cell(Degrees(f.lnfe1)));
        table.setItem(row, 10, Cell(Degrees(f.lnfe2)));
      }
    }
    // The stored selection is restored while the guard is up, so the handler does not write it
    // straight back.
    if (k < static_cast<Int>(g.ellipSelected.size()) && g.ellipSelected[static_cast<size_t>(k)] &&
        sel)
      sel->select(table.model()->index(row, 0),
                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void CopyBedChecks(const QTableWidget& table, GlobalModule& g) {
  const Int nRecords = static_cast<Int>(g.bed.size()) - 1;
  for (int r = 0; r < table.rowCount(); ++r) {
    Int n = RowNumber(table, r);
    // A row without a number reads as 0 and is written to record 0. Numbers beyond the records are
    // skipped.
    if (n < 0 || n > nRecords) continue;
    const QTableWidgetItem* item = table.item(r, 0);
    g.bed[static_cast<size_t>(n)].shown = item && item->checkState() == Qt::Checked;
  }
}

void CopyStrainSelection(const QTableWidget& table, GlobalModule& g) {
  const Int nFlags = static_cast<Int>(g.ellipSelected.size()) - 1;
  for (int r = 0; r < table.rowCount(); ++r) {
    Int n = RowNumber(table, r);
    if (n < 0 || n > nFlags) continue;
    g.ellipSelected[static_cast<size_t>(n)] = RowSelected(table, r);
  }
}

// Loops up to n_ellipse without clamping; rows and flags past the ends are skipped one by one. The
// deselect fires no model copy-back while the flags are being cleared.
void DeselectAll(QTableWidget& strainTable, GlobalModule& g) {
  QItemSelectionModel* sel = strainTable.selectionModel();
  const Int nFlags = static_cast<Int>(g.ellipSelected.size()) - 1;
  for (Int i = 1; i <= g.n_ellipse; ++i) {
    if (sel && i - 1 < strainTable.rowCount())
      sel->select(strainTable.model()->index(static_cast<int>(i - 1), 0),
                  QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    if (i <= nFlags) g.ellipSelected[static_cast<size_t>(i)] = false;
  }
}

void ConnectBedTableChange(QTableWidget& table, GlobalModule& g, std::function<void()> repaint) {
  QTableWidget* t = &table;
  // g is captured by reference, so it must outlive the table. Any change while a fill is running
  // is ignored, and a missing repaint is skipped.
  QObject::connect(t, &QTableWidget::itemSelectionChanged, t, [t, &g, repaint] {
    if (Filling(*t)) return;
    CopyBedChecks(*t, g);
    if (repaint) repaint();
  });
}

void ConnectStrainTableChange(QTableWidget& table, GlobalModule& g, std::function<void()> repaint) {
  QTableWidget* t = &table;
  QObject::connect(t, &QTableWidget::itemSelectionChanged, t, [t, &g, repaint] {
    if (Filling(*t)) return;
    CopyStrainSelection(*t, g);
    if (repaint) repaint();
  });
}

}  // namespace brevan

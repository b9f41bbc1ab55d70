// The bed table ("Bedding Info") and the strain table ("Strain Info") of the
// Info tab.
//
// The window creates the two tables as InfoTable, calls SetupBedTable /
// SetupStrainTable once, refills them with FillBedsListBox /
// FillStrainListBox, and connects their selection changes with
// ConnectTableChange (which copies the boxes and the selection into the model
// and asks for a repaint). The painter reads the tables on every paint
// through ViewState::ListboxBeds and ViewState::ListboxStrain.
#pragma once

#include <QTableWidget>

#include <functional>
#include <vector>

#include "model/state.h"

namespace brevan {

// A table whose columns keep widths given in percent of the visible width.
// Rows are striped: even rows (0 at the top) white, odd rows 0xF6F6F6; a
// selected row shows the selection highlight.
class InfoTable : public QTableWidget {
 public:
  explicit InfoTable(QWidget* parent = nullptr);
  // The cells go after this part of the table: their signals are let go first.
  ~InfoTable() override;

  void SetColumnPercents(std::vector<double> percents);
  const std::vector<double>& columnPercents() const { return percents_; }

  // Applies the percent widths to the current width. A column too narrow for
  // its header's title widens to show it whole, taking the room from the
  // columns that can spare it; while every title fits, the percent widths
  // stand. When the titles together need more than the width, each column is
  // as wide as its title.
  void ApplyColumnPercents();

  // From now on, a column too narrow for its widest cell text widens to show it
  // whole, taking the room from the columns that have more than their texts
  // need, in proportion to what each can spare; while every text fits, the
  // percent widths stand. When the texts together need more than the width,
  // each column is as wide as its widest text and the table scrolls across
  // (its horizontal scroll bar is to be shown as needed).
  void FitColumnsToText();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // The visible width also changes when a scroll bar comes or goes.
  bool viewportEvent(QEvent* event) override;

 private:
  // The widest cell text of each column with the cell's margins, widened by
  // the texts of rows first..last; Remeasure measures every row afresh.
  void MeasureTexts(int first, int last);
  void RemeasureTexts();
  // The width the header's title of `column` needs with the style's margins.
  int HeaderNeed(int column) const;
  std::vector<int> ColumnWidths(int width) const;

  std::vector<double> percents_;
  bool fitText_ = false;
  std::vector<int> textNeeds_;
};

// Striping, selection mode and read-only cells shared by the Info tables.
void SetupInfoTable(QTableWidget& table);

// Seven columns "No.", "# vert", "1st vert", "Last vert", "Length", "Area",
// "Ave Dip", widths 10, 10, 20, 20, 14, 14 and 12 percent (when the table is
// an InfoTable), check boxes in column 0; columns resizable.
void SetupBedTable(QTableWidget& table);

// Eleven columns "No.", "X", "Y", "Length", "Stretch", "Orient", "Length",
// "Stretch", "Orient", "LNFE 1", "LNFE 2", widths 5 and ten times 9.5
// percent, text of 11 points, vertical scroll bar always shown.
void SetupStrainTable(QTableWidget& table);

// The number text of column 0: padded on the left with spaces to three
// characters.
QString RowNumberText(Int n);

// Rebuilds the bed table from the model: one row per bed in bed order, the
// boxes set from `shown`, nothing selected. The model is not changed.
void FillBedsListBox(QTableWidget& table, const GlobalModule& g);

// Rebuilds the strain table: one row per strain marker, the rows of the
// markers whose `ellipSelected` flag is set selected. The model is not
// changed.
void FillStrainListBox(QTableWidget& table, const GlobalModule& g);

// The painter's copies: each row's bed (marker) is found by the number in
// column 0; a number outside the model's arrays is passed over.
void CopyBedChecks(const QTableWidget& table, GlobalModule& g);
void CopyStrainSelection(const QTableWidget& table, GlobalModule& g);

// Edit > Deselect All: for every marker 1..n_ellipse deselects its row
// (when the table has that row) and clears its `ellipSelected` flag.
void DeselectAll(QTableWidget& strainTable, GlobalModule& g);

// The tables' "Change": a selection change copies the table into the model
// (bed boxes for the bed table, selection for the strain table) and then
// calls `repaint` (the canvas's repaint request). The model must outlive the
// table.
void ConnectBedTableChange(QTableWidget& table, GlobalModule& g, std::function<void()> repaint);
void ConnectStrainTableChange(QTableWidget& table, GlobalModule& g, std::function<void()> repaint);

}  // namespace brevan

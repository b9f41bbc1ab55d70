// The bed table of the New Model and Add Beds dialogs (Listbox1): one row
// per bed, a "Bed #" check box (the bed is drawn), the bed's top in model
// units and its dip in degrees. Row k, counted from 0, is bed k + 1. The
// table writes nothing into the model: its host fills it and reads it.
#pragma once

#include <optional>

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace brevan {

class BedTable;
struct DialogContext;

// Paints the striped rows and the grid, and hands Tab, Shift-Tab and Return
// typed into a cell editor to the table.
class BedTableDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit BedTableDelegate(BedTable* table);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  // Writes the text of an open editor into its cell and closes the editor.
  void FinishEditing();
  QWidget* openEditor() const { return editor_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  BedTable* table_;
  mutable QPointer<QWidget> editor_;
};

class BedTable : public QTableWidget {
  Q_OBJECT
 public:
  // Return in an edited cell adds a row in the New Model table only.
  enum class Host { NewModel, AddBeds };
  static constexpr int kLastColumn = 2;

  BedTable(Host host, QWidget* parent);

  Host host() const { return host_; }

  // Listbox1_Open of the New Model table: the Top and Dip columns become editable.
  void Open();

  // Appends a filled row with plain cells beyond the column kinds; returns its index.
  int AppendRow(bool checked, const QString& number, const QString& top, const QString& dip);
  // A Top or Dip cell that shows `shown` in the compact form and keeps
  // `kept`, the value the model holds for it (a dip in radians, say): while
  // the cell still shows that text, KeptValue gives `kept` back, so that a
  // number the user leaves alone reaches the model unchanged however few of
  // its digits show. A value that is not finite is shown but not kept.
  void SetNumberCell(int row, int column, double shown, double kept);
  std::optional<double> KeptValue(int row, int column) const;

  // Gives one cell the editable or the plain kind.
  void SetCellEditable(int row, int column, bool editable);
  bool CellEditable(int row, int column) const;

  // "Add bed": appends a ticked row numbered with the new row count, its Top
  // cell editable and open for editing.
  void AddBedRow();
  // "Delete": removes the selected rows and renumbers the others.
  void DeleteBedRows();
  // Scrolls the cell into view and opens it for editing with its text
  // selected, whatever its kind; a plain cell returns to plain afterwards.
  void EditCell(int row, int column);
  // The key handling of an edited cell: True when the key was consumed.
  bool CellKeyDown(int row, int column, int key, bool shift);

  // Writes the text of an open cell editor into its cell and closes it.
  void FinishEditing() { delegate_->FinishEditing(); }
  QWidget* openEditor() const { return delegate_->openEditor(); }

  bool RowChecked(int row) const;
  QString CellText(int row, int column) const;

  // The stripe of a row: white for even rows (0 at the top), light grey for odd ones.
  static QColor CellBackground(int row);

 protected:
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class BedTableDelegate;
  QTableWidgetItem* CellItem(int row, int column);
  void Renumber();

  Host host_;
  BedTableDelegate* delegate_;
  bool columnEditable_[kLastColumn + 1] = {false, false, false};
  // The plain cell opened for editing by EditCell, made plain again when it closes.
  QPersistentModelIndex temporarilyEditable_;
  bool columnsSized_ = false;
};

// Refuses the first Top or Dip cell, from row `firstRow` on, whose text
// reads as a number too large to hold: tells which bed and column, opens the
// cell for editing with its text selected and returns true.
bool RefuseBedCellTooLarge(const DialogContext& ctx, QWidget* parent, BedTable* table,
                           int firstRow);

}  // namespace brevan

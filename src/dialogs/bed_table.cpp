/*
 * Implements the bed table and its delegate. The delegate remembers the one open cell editor,
 * paints the stripes and grid lines, and turns Tab, Shift-Tab and Return typed in that editor into
 * calls to BedTable::CellKeyDown. CellKeyDown moves editing with EditCell, which may make a plain
 * cell editable for a single edit; closeEditor makes it plain again. CellItem creates cells lazily
 * and takes their flags from columnEditable_ at creation time. Number cells keep the model's value
 * in item roles beside the shown text.
 */
#include "dialogs/bed_table.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "dialogs/dialog_util.h"
#include "widgets/font_growth.h"

namespace brevan {

namespace {
// ASCII codes of Tab and carriage return, the key values CellKeyDown expects.
constexpr int kTab = 9;
constexpr int kReturn = 13;
}  // namespace

// ---------------------------------------------------------------- delegate

BedTableDelegate::BedTableDelegate(BedTable* table) : QStyledItemDelegate(table), table_(table) {}

QWidget* BedTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  // createEditor is const, hence the mutable QPointer; it also clears itself if the editor is
  // deleted elsewhere.
  editor_ = editor;
  return editor;
}

void BedTableDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  // Forgets the editor only if it is the recorded one, so destroying an older editor does not
  // clear a newer one.
  if (editor_ == editor) editor_ = nullptr;
  QStyledItemDelegate::destroyEditor(editor, index);
}

void BedTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  // The whole cell gets its stripe; the style then draws the selection
  // highlight and the content over it.
  painter->fillRect(option.rect, BedTable::CellBackground(index.row()));
  QStyledItemDelegate::paint(painter, option, index);
  // Saved and restored so the grid pen does not carry over into later painting.
  painter->save();
  QPen pen(QColor(0xC8, 0xC8, 0xC8));
  // Width 0 gives a cosmetic one-pixel line at any painter scale.
  pen.setWidth(0);
  pen.setStyle(Qt::DotLine);
  painter->setPen(pen);
  painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
  pen.setStyle(Qt::SolidLine);
  painter->setPen(pen);
  painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  painter->restore();
}

void BedTableDelegate::FinishEditing() {
  QWidget* editor = editor_;
  if (!editor) return;
  // Cleared before emitting, so a nested call made while the editor commits or closes finds no
  // editor and returns.
  editor_ = nullptr;
  emit commitData(editor);
  // NoHint closes the editor without moving to another cell.
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool BedTableDelegate::eventFilter(QObject* object, QEvent* event) {
  // Only key presses in the recorded editor are intercepted; anything else gets the base filter's
  // own handling.
  if (event->type() == QEvent::KeyPress && object == editor_) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int character = 0;
    bool shift = keyEvent->modifiers().testFlag(Qt::ShiftModifier);
    switch (keyEvent->key()) {
      case Qt::Key_Backtab:
        character = kTab;
        // Backtab is how Qt reports Shift-Tab; it counts as shifted whatever modifiers came with
        // it.
        shift = true;
        break;
      case Qt::Key_Tab:
        character = kTab;
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        character = kReturn;
        break;
      default:
        break;
    }
    if (character != 0) {
      // EditCell sets the current cell before opening its editor, so this is the cell being
      // edited.
      const QModelIndex cell = table_->currentIndex();
      if (table_->CellKeyDown(cell.row(), cell.column(), character, shift)) return true;
      // Nowhere to go (Tab, Shift-Tab), or Return in the Add Beds table:
      // the edit ends and the table keeps the focus.
      FinishEditing();
      // Consumes the key so the base filter does not act on it.
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ------------------------------------------------------------------- table

BedTable::BedTable(Host host, QWidget* parent)
    : QTableWidget(0, kLastColumn + 1, parent), host_(host), delegate_(new BedTableDelegate(this)) {
  setItemDelegate(delegate_);
  setHorizontalHeaderLabels({QStringLiteral("Bed #"), QStringLiteral("Top"), QStringLiteral("Dip")});
  verticalHeader()->hide();
  // Rows as tall as the laid-out design, taller with a larger font.
  const double growth = FontGrowth(font());
  verticalHeader()->setMinimumSectionSize(Grown(18, growth));
  verticalHeader()->setDefaultSectionSize(Grown(20, growth));
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(false);
  setShowGrid(false);  // the delegate draws the grid: dotted vertical, plain horizontal lines
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows can be selected at once, for Delete, only in the New Model table.
  setSelectionMode(host == Host::NewModel ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
  // With AnyKeyPressed, typing on a selected cell starts editing it.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // Off so that Tab never reaches the view's own navigation.
  setTabKeyNavigation(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setDragEnabled(false);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setWordWrap(false);
}

QColor BedTable::CellBackground(int row) {
  return row % 2 == 0 ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xF6, 0xF6, 0xF6);
}

void BedTable::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  // Columns are split evenly only once, at the first resize with a real viewport width; later
  // resizes keep the widths the user set. A 300-pixel viewport gives three 100-pixel columns.
  if (!columnsSized_ && viewport()->width() > 0) {
    columnsSized_ = true;
    const int width = viewport()->width() / (kLastColumn + 1);
    for (int c = 0; c <= kLastColumn; ++c) setColumnWidth(c, width);
  }
}

void BedTable::Open() {
  // Column 0 stays non-editable; it holds the check box and bed number.
  columnEditable_[1] = true;
  columnEditable_[2] = true;
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 1; c <= kLastColumn; ++c) SetCellEditable(r, c, true);
}

QTableWidgetItem* BedTable::CellItem(int row, int column) {
  QTableWidgetItem* cell = item(row, column);
  if (!cell) {
    cell = new QTableWidgetItem;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Column 0 cells are check boxes. Top and Dip cells are editable only if Open marked their
    // column before the cell was created.
    if (column == 0)
      flags |= Qt::ItemIsUserCheckable;
    else if (columnEditable_[column])
      flags |= Qt::ItemIsEditable;
    cell->setFlags(flags);
    if (column == 0) cell->setCheckState(Qt::Unchecked);
    setItem(row, column, cell);
  }
  return cell;
}

int BedTable::AppendRow(bool checked, const QString& number, const QString& top,
                        const QString& dip) {
  const int row = rowCount();
  insertRow(row);
  QTableWidgetItem* box = CellItem(row, 0);
  box->setText(number);
  box->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  CellItem(row, 1)->setText(top);
  CellItem(row, 2)->setText(dip);
  return row;
}

namespace {
constexpr int kKeptRole = Qt::UserRole;
constexpr int kShownRole = Qt::UserRole + 1;
}  // namespace

void BedTable::SetNumberCell(int row, int column, double shown, double kept) {
  // Column 0 is ignored silently.
  if (column < 1 || column > kLastColumn) return;
  QTableWidgetItem* cell = CellItem(row, column);
  const QString text = CompactStr(shown);
  cell->setText(text);
  if (std::isfinite(kept)) {
    cell->setData(kKeptRole, kept);
    // The shown text is stored with the value, so that KeptValue can tell whether the cell was
    // changed.
    cell->setData(kShownRole, text);
  } else {
    cell->setData(kKeptRole, QVariant());
    cell->setData(kShownRole, QVariant());
  }
}

std::optional<double> BedTable::KeptValue(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  if (!cell) return std::nullopt;
  const QVariant shown = cell->data(kShownRole);
  // Any change to the text drops the kept value; typing back exactly the same text restores it.
  if (!shown.isValid() || shown.toString() != cell->text()) return std::nullopt;
  return cell->data(kKeptRole).toDouble();
}

void BedTable::SetCellEditable(int row, int column, bool editable) {
  if (column < 1 || column > kLastColumn) return;
  QTableWidgetItem* cell = CellItem(row, column);
  cell->setFlags(cell->flags().setFlag(Qt::ItemIsEditable, editable));
}

bool BedTable::CellEditable(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell && cell->flags().testFlag(Qt::ItemIsEditable);
}

void BedTable::AddBedRow() {
  const int row = rowCount();
  // The row count before appending gives the number: with 3 rows, the new row has index 3 and is
  // labelled "4".
  AppendRow(true, QStr(static_cast<Int>(row + 1)), QString(), QString());
  // Forced editable even when Open never ran, as in the Add Beds table.
  SetCellEditable(row, 1, true);
  EditCell(row, 1);
}

void BedTable::Renumber() {
  for (int r = 0; r < rowCount(); ++r) CellItem(r, 0)->setText(QStr(static_cast<Int>(r + 1)));
}

void BedTable::DeleteBedRows() {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  if (rows.empty()) return;
  // The open edit is committed while its row still exists, before the rows shift.
  FinishEditing();
  // Removing from the bottom up keeps the lower indices valid. For rows 1 and 3, row 3 goes first
  // and row 1 is still row 1.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : rows) removeRow(row);
  Renumber();
}

void BedTable::EditCell(int row, int column) {
  if (row < 0 || row >= rowCount() || column < 0 || column > kLastColumn) return;
  // Closes any earlier editor, so that editor_ always refers to the one opened here.
  FinishEditing();
  QTableWidgetItem* cell = CellItem(row, column);
  if (!cell->flags().testFlag(Qt::ItemIsEditable)) {
    cell->setFlags(cell->flags() | Qt::ItemIsEditable);
    // A persistent index follows the cell if rows are inserted or removed while it is being
    // edited.
    temporarilyEditable_ = indexFromItem(cell);
  }
  scrollToItem(cell);
  setCurrentCell(row, column);
  editItem(cell);
  // editItem has just created the editor through createEditor, so openEditor returns it here.
  if (auto* line = qobject_cast<QLineEdit*>(delegate_->openEditor())) line->selectAll();
}

void BedTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableWidget::closeEditor(editor, hint);
  // Makes the cell that EditCell forced open plain again once its editor has closed.
  if (temporarilyEditable_.isValid()) {
    QTableWidgetItem* cell = item(temporarilyEditable_.row(), temporarilyEditable_.column());
    temporarilyEditable_ = QPersistentModelIndex();
    if (cell) cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
  }
}

bool BedTable::CellKeyDown(int row, int column, int key, bool shift) {
  if (key == kTab && shift) {
    int targetRow = row;
    int targetColumn = column - 1;
    // Column 0 is skipped: Shift-Tab from Top goes to Dip of the row above, so row 2, column 1
    // goes to row 1, column 2. From row 0, Top, there is nowhere to go.
    if (targetColumn <= 0) {
      targetRow = row - 1;
      targetColumn = kLastColumn;
    }
    if (targetRow < 0) return false;
    EditCell(targetRow, targetColumn);
    return true;
  }
  if (key == kTab) {
    int targetRow = row;
    int targetColumn = column + 1;
    // Tab from Dip wraps to Top of the next row; from the last row it returns false and the
    // delegate ends the edit.
    if (targetColumn > kLastColumn) {
      targetRow = row + 1;
      targetColumn = 1;
    }
    if (targetRow > rowCount() - 1) return false;
    EditCell(targetRow, targetColumn);
    return true;
  }
  // Return commits the cell and starts a new bed row, in the New Model table only.
  if (key == kReturn && host_ == Host::NewModel) {
    FinishEditing();
    AddBedRow();
    return true;
  }
  return false;
}

bool BedTable::RowChecked(int row) const {
  const QTableWidgetItem* box = item(row, 0);
  return box && box->checkState() == Qt::Checked;
}

QString BedTable::CellText(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell ? cell->text() : QString();
}

bool RefuseBedCellTooLarge(const DialogContext& ctx, QWidget* parent, BedTable* table,
                           int firstRow) {
  // A negative firstRow starts from row 0.
  for (int row = std::max(firstRow, 0); row < table->rowCount(); ++row) {
    for (int column = 1; column <= BedTable::kLastColumn; ++column) {
      const QString text = table->CellText(row, column);
      // A cell passes whenever ValOf reads its text as a finite value.
      if (std::isfinite(ValOf(text))) continue;
      const QTableWidgetItem* header = table->horizontalHeaderItem(column);
      TellNumberTooLarge(ctx, parent, text,
                         QStringLiteral("the %1 of bed %2")
                             .arg(header ? header->text() : QString(), QStr(static_cast<Int>(row + 1))));
      // Stops at the first bad cell, leaving it open with its text selected.
      table->EditCell(row, column);
      return true;
    }
  }
  return false;
}

}  // namespace brevan

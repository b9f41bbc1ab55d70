// The bed rows of a model as the user meets them: the rows File > New
// proposes in its bed table, and the rows of an exported model file.
#pragma once

#include <QDialog>
#include <QTableWidget>
#include <QWidget>

#include <sstream>
#include <string>

namespace brevan::testing {

// The rows of the open New Model sheet's bed table, a line a row: the bed's
// number, Top and Dip as shown, apart by "|". Empty when no sheet is open.
inline std::string ProposedBedRows(const QWidget& window) {
  const auto* sheet = window.findChild<QDialog*>(QStringLiteral("NewModel"));
  const auto* table = sheet ? sheet->findChild<QTableWidget*>(QStringLiteral("Listbox1")) : nullptr;
  if (!table) return {};
  std::string rows;
  for (int r = 0; r < table->rowCount(); ++r) {
    for (int col = 0; col < table->columnCount(); ++col) {
      const QTableWidgetItem* item = table->item(r, col);
      if (col > 0) rows += '|';
      rows += item ? item->text().toStdString() : std::string();
    }
    rows += '\n';
  }
  return rows;
}

// The lines of a model file between its kink heading and its first bed's
// points: for a fault of one segment, which has no kink line, the bed rows
// (Top, then dip in radians, apart by a TAB), a line a row.
inline std::string ExportedBedRows(const std::string& modelText) {
  std::istringstream in(modelText);
  std::string line, rows;
  bool inRows = false;
  while (std::getline(in, line)) {
    if (line == "bed = 1") break;
    if (inRows) rows += line + '\n';
    if (line == "Kink band slopes, intercepts") inRows = true;
  }
  return rows;
}

}  // namespace brevan::testing

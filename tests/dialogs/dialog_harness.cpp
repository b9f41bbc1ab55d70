/*
 * Helpers that drive dialog fields with real focus changes and keystrokes, so handlers tied to
 * editing or leaving a field run. They also flatten bed-table rows into comparable values that
 * gtest can print, and build a launch model.
 */
#include "dialog_harness.h"

#include <QFocusEvent>
#include <QTest>

namespace brevan::testing {

void LeaveField(QWidget* dialog, const char* name) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(Field(dialog, name), &out);
}

void PassThrough(QWidget* sheet, const char* name) {
  QLineEdit* field = Field(sheet, name);
  field->setFocus(Qt::MouseFocusReason);
  // The focus must really arrive first, or the Tab below would prove nothing about leaving the
  // field.
  ASSERT_TRUE(field->hasFocus()) << name;
  QTest::keyClick(field, Qt::Key_Tab);
  ASSERT_FALSE(field->hasFocus()) << name;
}

void TypeInto(QWidget* dialog, const char* name, const QString& text) {
  QLineEdit* field = Field(dialog, name);
  // Selecting all and then pressing Backspace clears the field by a keystroke, so even an empty
  // text counts as typed.
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}

std::vector<Row> Rows(const BedTable* table) {
  std::vector<Row> rows;
  // Columns 0, 1 and 2 hold the number, top and dip.
  for (int r = 0; r < table->rowCount(); ++r)
    rows.push_back(Row{table->RowChecked(r), table->CellText(r, 0), table->CellText(r, 1),
                       table->CellText(r, 2)});
  return rows;
}

void PrintTo(const Row& row, std::ostream* os) {
  *os << (row.checked ? "[x] " : "[ ] ") << row.number.toStdString() << " | "
      << row.top.toStdString() << " | " << row.dip.toStdString();
}

Model LaunchModel() {
  Model m;
  SetDefaultValues(m, 565);
  return m;
}

}  // namespace brevan::testing

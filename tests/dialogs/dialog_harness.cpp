#include "dialog_harness.h"

#include <QFocusEvent>

namespace brevan::testing {

namespace {

// One application object for the whole test program, offscreen.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "dialogs_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

const auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

void LeaveField(QWidget* dialog, const char* name) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(Field(dialog, name), &out);
}

std::vector<Row> Rows(const BedTable* table) {
  std::vector<Row> rows;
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

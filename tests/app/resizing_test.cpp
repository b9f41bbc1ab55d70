// The main window resized: the History keeps room when the window shrinks,
// and the run status line shows its beginning in a narrow window.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include "app/tab_panel.h"
#include "app/window1.h"
#include "app_test_support.h"
#include "plot/tables.h"

namespace brevan {
namespace {

class Resizing : public apptest::LaunchedAppTest {
 protected:
  void Resize(int ddy, int ddx = 0) {
    w->resize(w->width() + ddx, w->height() + ddy);
    QCoreApplication::processEvents();
  }
  int History() const { return w->TextArea1->height(); }
  int Results() const { return w->GridSearchListbox->height(); }
};

TEST_F(Resizing, HistoryGrowsWithTheWindowAndShrinksAfterTheResultsTable) {
  w->TabPanel1->setValue(1);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  // The laid-out size of the History group.
  Resize(584 - w->GroupBox1->height());
  ASSERT_EQ(w->GroupBox1->height(), 584);
  const int history = History();
  ASSERT_EQ(Results(), 259);
  const int resultsBottom = w->GridSearchListbox->geometry().bottom();

  // Taller: the History takes all of it, the results table keeps its height.
  Resize(150);
  EXPECT_EQ(History(), history + 150);
  EXPECT_EQ(Results(), 259);
  Resize(-150);
  EXPECT_EQ(History(), history);

  // Shorter: the results table gives up height first, down to a few rows;
  // the label stays just above it and the table's bottom on the group's.
  struct Case {
    int shorter, history, results;
  } cases[] = {{100, history, 159}, {179, history, 80}, {220, history - 41, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shorter);
    Resize(-c.shorter);
    EXPECT_EQ(History(), c.history);
    EXPECT_EQ(Results(), c.results);
    EXPECT_EQ(w->Label5->geometry().bottom() + 3, w->GridSearchListbox->y());
    EXPECT_EQ(w->GridSearchListbox->geometry().bottom(), resultsBottom - c.shorter);
    EXPECT_LT(w->TextArea1->geometry().bottom(), w->Label5->y());
    Resize(c.shorter);
  }
  EXPECT_EQ(History(), history);
  EXPECT_EQ(Results(), 259);
}

TEST_F(Resizing, StatusLineShowsItsBeginningInANarrowWindow) {
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  Resize(0, -600);
  w->sliceBudget.now = {};
  w->Dispatch(QStringLiteral("ModelRun"));
  w->Timer_Run_Action();
  ASSERT_TRUE(w->TextField3->text().startsWith(QStringLiteral("Ramp = ")));
  ASSERT_LT(w->TextField3->width(), w->TextField3->fontMetrics().horizontalAdvance(w->TextField3->text()));
  EXPECT_EQ(w->TextField3->cursorPosition(), 0);
  w->StopRun();
}

}  // namespace
}  // namespace brevan

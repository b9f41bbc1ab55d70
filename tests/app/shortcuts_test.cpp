// Keyboard shortcuts as a user meets them: the key goes to whatever control
// holds the focus, and every menu command with a shortcut still runs; the
// Edit items stay with the focused text control.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <map>

#include "app/canvas.h"
#include "app/menu_bar.h"
#include "app/tab_panel.h"
#include "app/window1.h"
#include "app_test_support.h"
#include "plot/tables.h"

namespace brevan {
namespace {

class Shortcuts : public apptest::LaunchedAppTest {
 protected:
  void SetUp() override {
    LaunchedAppTest::SetUp();
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }

  // Gives `target` the focus, showing the page that holds it.
  void Focus(QWidget* target, int page) {
    w->TabPanel1->setValue(page);
    target->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
  }

  static void Press(QWidget* target, const QKeySequence& seq) {
    const QKeyCombination key = seq[0];
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
  }
};

TEST_F(Shortcuts, EveryMenuShortcutReachesItsCommandWhateverHoldsTheFocus) {
  // One ad hoc bed, so that Plot > Ad Hoc Beds is offered.
  G().nDbeds = 1;
  G().dBed[1].nPts = 2;
  G().defBeds(1, 1) = {100, 100};
  G().defBeds(1, 2) = {120, 100};

  // Every command with a shortcut counts its runs in place of its work.
  std::map<QString, int> runs;
  std::vector<const MenuItemEntry*> items;
  for (const MenuItemEntry& entry : MenuBarTable()) {
    if (!*entry.shortcut) continue;
    if (entry.kind != ItemKind::Command && entry.kind != ItemKind::Check) continue;
    const QString name = QLatin1String(entry.name);
    w->SetMenuHandler(name, [&runs, name] {
      ++runs[name];
      return true;
    });
    items.push_back(&entry);
  }
  ASSERT_GE(items.size(), 20u);

  struct Target {
    const char* what;
    QWidget* widget;
    int page;
  };
  const Target targets[] = {
      {"measuring read-out", w->TextField1, 0}, {"cursor read-out", w->TextField2, 0},
      {"status line", w->TextField3, 0},        {"canvas", w->Canvas1, 0},
      {"bed table", w->ListboxBeds, 1},         {"strain table", w->ListboxStrain, 1},
      {"History", w->TextArea1, 1},             {"grid-search table", w->GridSearchListbox, 1},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.what);
    w->TextField1->setText(QStringLiteral("measured"));
    w->TextArea1->setPlainText(QStringLiteral("Start of Run"));
    Focus(t.widget, t.page);
    ASSERT_EQ(QApplication::focusWidget(), t.widget);
    for (const MenuItemEntry* entry : items) {
      const QString name = QLatin1String(entry->name);
      runs.clear();
      Press(t.widget, QKeySequence(QLatin1String(entry->shortcut)));
      EXPECT_EQ(runs[name], 1) << entry->name << " " << entry->shortcut;
      EXPECT_EQ(runs.size(), 1u) << entry->name;
    }
    // The keys did not edit the text controls on their way.
    EXPECT_EQ(w->TextField1->text(), QStringLiteral("measured"));
    EXPECT_EQ(w->TextArea1->toPlainText(), QStringLiteral("Start of Run"));
  }
}

TEST_F(Shortcuts, EditKeysBelongToTheFocusedTextControl) {
  Focus(w->TextField1, 0);
  w->TextField1->setText(QStringLiteral("12.5 units"));
  Press(w->TextField1, QKeySequence(QStringLiteral("Ctrl+A")));
  EXPECT_EQ(w->TextField1->selectedText(), QStringLiteral("12.5 units"));
  Press(w->TextField1, QKeySequence(QStringLiteral("Ctrl+X")));
  EXPECT_TRUE(w->TextField1->text().isEmpty());
  Press(w->TextField1, QKeySequence(QStringLiteral("Ctrl+Z")));
  EXPECT_EQ(w->TextField1->text(), QStringLiteral("12.5 units"));

  Focus(w->TextArea1, 1);
  w->TextArea1->setPlainText(QStringLiteral("End of Run"));
  Press(w->TextArea1, QKeySequence(QStringLiteral("Ctrl+A")));
  EXPECT_EQ(w->TextArea1->textCursor().selectedText(), QStringLiteral("End of Run"));
}

TEST_F(Shortcuts, ReadOutsTakeNoFocusAtLaunchNorAfterADialog) {
  const QWidget* readOuts[] = {w->TextField1, w->TextField2, w->TextField3};
  auto focusInReadOut = [&] {
    for (const QWidget* r : readOuts)
      if (QApplication::focusWidget() == r) return true;
    return false;
  };
  EXPECT_FALSE(focusInReadOut());

  // Ctrl+E and Ctrl+Y right after launch flip their Plot marks.
  QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w;
  const bool ellipses = w->Checked(QStringLiteral("PlotEllipses"));
  const bool zone = w->Checked(QStringLiteral("PlotTrishearZone"));
  Press(focus, QKeySequence(QStringLiteral("Ctrl+E")));
  Press(focus, QKeySequence(QStringLiteral("Ctrl+Y")));
  EXPECT_NE(w->Checked(QStringLiteral("PlotEllipses")), ellipses);
  EXPECT_NE(w->Checked(QStringLiteral("PlotTrishearZone")), zone);

  // A sheet opened and closed hands the focus back elsewhere.
  w->Dispatch(QStringLiteral("ModelModify"));
  QWidget* sheet = QApplication::activeModalWidget();
  if (!sheet) sheet = QApplication::activeWindow();
  ASSERT_NE(sheet, w);
  sheet->close();
  QCoreApplication::processEvents();
  QApplication::setActiveWindow(w);
  QCoreApplication::processEvents();
  EXPECT_FALSE(focusInReadOut());
}

}  // namespace
}  // namespace brevan

// The main window at launch, the menu bar, dispatch by item name, enabling,
// the application's commands and File > New.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWindow>

#include <memory>

#include "app/about_window.h"
#include "app/app.h"
#include "app_test_support.h"
#include "app/canvas.h"
#include "app/file_types.h"
#include "app/menu_bar.h"
#include "app/tab_panel.h"
#include "app/window1.h"

namespace brevan {
namespace {

using apptest::ScriptedPrompter;
using apptest::TheQApp;

// Fixture for the launched main window that looks up menu actions by their table name and reads
// enabled state only after the window has re-run its enabling pass.
class LaunchedApp : public apptest::LaunchedAppTest {
 protected:
  // Returns the QAction registered under the table name; most tests dereference the result without
  // a null check, so a misspelt name crashes rather than fails.
  QAction* Item(const char* name) { return w->MenuItem(QLatin1String(name)); }
  // EnableMenuItems must run first, because changes to G() or to the handlers between calls are
  // only reflected in isEnabled after that pass.
  bool Enabled(const char* name) {
    w->EnableMenuItems();
    return Item(name)->isEnabled();
  }
};

TEST_F(LaunchedApp, WindowIsLaidOutWithTheDefaultModel) {
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Untitled"));
  // The canvas is smaller than the 1200 by 652 central widget, which also holds the scroll bars
  // and the surrounding controls.
  EXPECT_EQ(w->Canvas1->size(), QSize(1158, 565));
  EXPECT_EQ(w->centralWidget()->size(), QSize(1200, 652));
  // The origin follows the canvas height at launch.
  EXPECT_EQ(G().OriginX, 30);
  // The expected 515 equals the canvas height 565 less 50.
  EXPECT_EQ(G().OriginY, 515);
  // The third fault vertex sits 300 to the right of OriginX at the origin's height, 30 + 300 =
  // 330.
  EXPECT_EQ(G().xyf[2], (Vertex{330.0, 515.0}));
  EXPECT_EQ(G().nbeds, 5);

  EXPECT_EQ(w->TabPanel1->value(), 0);
  EXPECT_FALSE(w->Label6->isVisible());
  for (QScrollBar* bar : {w->ScrollBarX, w->ScrollBarY}) {
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(bar->pageStep(), 20);
  }
  EXPECT_TRUE(w->TextField3->text().isEmpty());
  EXPECT_TRUE(w->TextArea1->toPlainText().isEmpty());
  // A fresh window must have no run timer going and no pending stop request, or Run and Continue
  // would start in the wrong state.
  EXPECT_FALSE(w->RunTimerActive());
  EXPECT_FALSE(w->StopNow());

  // The bed table lists the five beds; the strain and grid-search tables are empty.
  ASSERT_EQ(w->ListboxBeds->rowCount(), 5);
  // Bed numbers are right-aligned in a three-character field, so bed 1 reads as two spaces then
  // "1".
  const char* const numbers[] = {"  1", "  2", "  3", "  4", "  5"};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(w->ListboxBeds->item(r, 0)->text(), QLatin1String(numbers[r]));
    EXPECT_EQ(w->ListboxBeds->item(r, 0)->checkState(), Qt::Checked);
  }
  EXPECT_EQ(w->ListboxStrain->rowCount(), 0);
  // The strain and grid-search tables already carry their column headers while they have no rows,
  // so header lookups such as column 5 below are valid at launch.
  EXPECT_EQ(w->ListboxStrain->columnCount(), 11);
  EXPECT_EQ(w->GridSearchListbox->rowCount(), 0);
  EXPECT_EQ(w->GridSearchListbox->columnCount(), 6);
  EXPECT_EQ(w->GridSearchListbox->horizontalHeaderItem(5)->text(), QStringLiteral("Step"));
}

TEST_F(LaunchedApp, CursorAndPictures) {
  // The hot spot (7, 7) lies at the middle of the 16 by 16 cross-hair pixmap, and the canvas uses
  // the same cursor.
  EXPECT_EQ(app->xcurs.hotSpot(), QPoint(7, 7));
  EXPECT_EQ(app->xcurs.pixmap().size(), QSize(16, 16));
  EXPECT_EQ(w->Canvas1->cursor().hotSpot(), QPoint(7, 7));
  const QPixmap& first = app->BVTicon();
  EXPECT_FALSE(first.isNull());
  // Comparing addresses checks that BVTicon and crossCursImg hand back the same cached object on
  // every call rather than building a new one.
  EXPECT_EQ(&app->BVTicon(), &first);
  EXPECT_EQ(&app->crossCursImg(), &app->crossCursImg());
}

TEST_F(LaunchedApp, LaunchCheckMarksAndDisabledItems) {
  const QSet<QString> checked = {"PlotBeds", "PlotFault", "PlotOldFaults", "PlotTrishearZone",
                                 "PlotKinkAxes", "WindowsCrossSectionTab"};
  // Every Check item in the table is tested, so a new check item must be added to the set above if
  // it should start checked.
  for (const MenuItemEntry& entry : MenuBarTable()) {
    if (entry.kind != ItemKind::Check) continue;
    EXPECT_EQ(Item(entry.name)->isChecked(), checked.contains(QLatin1String(entry.name))) << entry.name;
  }
  // The painter's switches follow the marks.
  EXPECT_TRUE(w->view().plot.PlotBeds);
  EXPECT_TRUE(w->view().plot.PlotOldFaults);
  // PlotEllipses is not in the launch set, so its painter switch must be off as well.
  EXPECT_FALSE(w->view().plot.PlotEllipses);

  // No picture, no ad hoc beds, no old faults at launch.
  for (const char* name : {"PlotPicture", "DigitizePictureScalePosition", "DigitizeDigitizeForward",
                           "DigitizeMoveDigitizedBeds", "DigitizeClearAdHocBeds", "PlotDigitizedBeds",
                           "PlotOldFaults"})
    EXPECT_FALSE(Enabled(name)) << name;
  // Items that never have a command of their own stay disabled.
  for (const char* name : {"OpenModel", "OpenDigitizedBeds", "FileSave", "FilePrint"})
    EXPECT_FALSE(Enabled(name)) << name;
  // The window's and the application's own commands are offered.
  for (const char* name : {"ModelRun", "ModelContinue", "FileStartAnimation", "PlotBeds", "PlotEllipses",
                           "PlotParticlePaths", "WindowsAbout", "WindowsCrossSectionTab", "WindowsInfoTab",
                           "EditDeselectAll", "HelpBrevantorHelp", "FileQuit"})
    EXPECT_TRUE(Enabled(name)) << name;
}

TEST_F(LaunchedApp, MenuBarFollowsTheTable) {
  const QList<QAction*> top = w->menuBar()->actions();
  const QStringList menus = {"FileMenu", "EditMenu", "ModelMenu", "RestoreMenu",
                             "PlotMenu", "DigitizeMenu", "WindowsMenu", "HelpMenu"};
  // ASSERT stops the test here so the loop below never indexes past the end of the list.
  ASSERT_EQ(top.size(), menus.size());
  for (int i = 0; i < menus.size(); ++i) EXPECT_EQ(top[i]->objectName(), menus[i]);
  EXPECT_EQ(top[0]->text(), QStringLiteral("&File"));

  // 65 items below the eight menus, every one reachable by its unique name.
  EXPECT_EQ(MenuBarTable().size(), 8u + 65u);
  QSet<QString> names;
  QSet<QString> shortcuts;
  // Each table row must resolve to an action, object names must not repeat, and no two actions may
  // share a shortcut, with shortcuts compared by their text form.
  for (const MenuItemEntry& entry : MenuBarTable()) {
    QAction* a = Item(entry.name);
    ASSERT_NE(a, nullptr) << entry.name;
    EXPECT_FALSE(names.contains(a->objectName())) << entry.name;
    names.insert(a->objectName());
    if (!a->shortcut().isEmpty()) {
      const QString key = a->shortcut().toString();
      EXPECT_FALSE(shortcuts.contains(key)) << entry.name;
      shortcuts.insert(key);
    }
  }
  struct Case {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
  };
  // In Qt captions a single "&" marks a mnemonic and "&&" shows a literal ampersand, so "Picture
  // Scale && Position" displays one "&". An empty QKeySequence means the item has no shortcut.
  const Case cases[] = {
      {"FileNew", "New", QKeySequence(Qt::CTRL | Qt::Key_N)},
      {"OpenPicture", "Picture", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
      {"ModelContinue", "Continue", QKeySequence(Qt::CTRL | Qt::Key_K)},
      {"RestoreGridSearchParams", "Grid Search Params...", QKeySequence(Qt::CTRL | Qt::Key_Equal)},
      {"DigitizePictureScalePosition", "Picture Scale && Position", QKeySequence()},
      {"FileQuit", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {"WindowsAbout", "About", QKeySequence()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Item(c.name)->text(), QLatin1String(c.caption)) << c.name;
    EXPECT_EQ(Item(c.name)->shortcut(), c.shortcut) << c.name;
  }
  // The submenus hold their items; the three "Ad Hoc Beds" items are distinct.
  EXPECT_EQ(Item("OpenPicture")->parent(), Item("OpenModel")->parent());
  EXPECT_NE(Item("OpenDigitizedBeds"), Item("ExportDigitizedBeds"));
  EXPECT_TRUE(w->Menu(QStringLiteral("FileOpen"))->actions().contains(Item("OpenDigitizedBeds")));
  EXPECT_TRUE(w->Menu(QStringLiteral("FileExport"))->actions().contains(Item("ExportDigitizedBeds")));
  EXPECT_TRUE(w->Menu(QStringLiteral("WindowsMenu"))->actions().contains(Item("WindowsAbout")));
}

TEST_F(LaunchedApp, PlotSwitchesToggleTheirMarkAndTheView) {
  struct Case {
    const char* name;
    // A pointer to a bool member of PlotSwitches, so one loop can check each painter switch
    // through `.*`.
    bool PlotSwitches::*flag;
  };
  const Case cases[] = {
      {"PlotBeds", &PlotSwitches::PlotBeds},
      {"PlotFault", &PlotSwitches::PlotFault},
      {"PlotTrishearZone", &PlotSwitches::PlotTrishearZone},
      {"PlotKinkAxes", &PlotSwitches::PlotKinkAxes},
      {"PlotEllipses", &PlotSwitches::PlotEllipses},
      {"PlotLNFEs", &PlotSwitches::PlotLNFEs},
      {"PlotPrincipalAxes", &PlotSwitches::PlotPrincipalAxes},
      {"PlotParticlePaths", &PlotSwitches::PlotParticlePaths},
  };
  for (const Case& c : cases) {
    const bool before = Item(c.name)->isChecked();
    // The whole switch set is copied before the toggle, so the comparison below can prove that no
    // other switch moved.
    const PlotSwitches others = w->view().plot;
    // Chosen from the menu (the action's own trigger) ...
    Item(c.name)->trigger();
    EXPECT_EQ(Item(c.name)->isChecked(), !before) << c.name;
    EXPECT_EQ(w->view().plot.*(c.flag), !before) << c.name;
    PlotSwitches expected = others;
    expected.*(c.flag) = !before;
    // Compares the full PlotSwitches value with operator==, not just the one flag.
    EXPECT_EQ(w->view().plot, expected) << c.name << ": only its own switch changes";
    // ... and dispatched by name: the mark comes back.
    EXPECT_TRUE(w->Dispatch(QLatin1String(c.name)));
    EXPECT_EQ(Item(c.name)->isChecked(), before) << c.name;
    EXPECT_EQ(w->view().plot, others) << c.name;
  }
}

TEST_F(LaunchedApp, ScrollBarsShiftTheDrawingAtTheNextPaint) {
  // Waits up to 2000 ms for the window to be exposed, since the shifts are only worked out while
  // the canvas paints.
  apptest::RunEventsUntil([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }, 2000);
  w->Canvas1->repaint();
  // At the middle value 50 both bars give no shift.
  EXPECT_EQ(w->view().dx, 0);
  EXPECT_EQ(w->view().dy, 0);
  // rangeY = 6000 - 565 + 16 = 5451 and rangeX = 6000 - 1158 + 16 = 4858.
  w->ScrollBarY->setValue(49);
  w->ScrollBarX->setValue(100);
  w->Canvas1->repaint();
  // The expected shifts fit range × (50 − value) / 100 truncated toward zero: 5451 × 1 / 100 =
  // 54.51 gives 54, 4858 × (−50) / 100 = −2429, and 5451 × 50 / 100 = 2725.5 gives 2725.
  EXPECT_EQ(w->view().dy, 54);
  EXPECT_EQ(w->view().dx, -2429);
  w->ScrollBarY->setValue(0);
  w->Canvas1->repaint();
  EXPECT_EQ(w->view().dy, 2725);
}

TEST_F(LaunchedApp, StateDrivenItemsFollowTheModel) {
  // A disabled switch cannot be chosen.
  const bool oldFaults = Item("PlotOldFaults")->isChecked();
  w->EnableMenuItems();
  // Qt ignores trigger() on a disabled action, so the mark must stay unchanged.
  Item("PlotOldFaults")->trigger();
  EXPECT_EQ(Item("PlotOldFaults")->isChecked(), oldFaults);

  // Old Faults is offered for any nonzero fault count, negative included, and withheld only at
  // zero.
  G().nfaults = -1;  // a forward model whose fault is still to be defined
  EXPECT_TRUE(Enabled("PlotOldFaults"));
  G().nfaults = 2;
  EXPECT_TRUE(Enabled("PlotOldFaults"));
  G().nfaults = 0;
  EXPECT_FALSE(Enabled("PlotOldFaults"));

  G().nDbeds = 1;
  EXPECT_TRUE(Enabled("PlotDigitizedBeds"));
  G().nDbeds = 0;
  EXPECT_FALSE(Enabled("PlotDigitizedBeds"));

  // Any non-null image in the view is enough to offer Plot > Picture.
  w->view().pix.image = QImage(10, 10, QImage::Format_RGB32);
  EXPECT_TRUE(Enabled("PlotPicture"));
  Item("PlotPicture")->trigger();
  EXPECT_TRUE(Item("PlotPicture")->isChecked());
  EXPECT_TRUE(w->view().plot.PlotPicture);
}

TEST_F(LaunchedApp, RegisteredCommandsAreEnabledAndDispatchedWindowFirst) {
  const QString name = QStringLiteral("DigitizeClearAdHocBeds");
  // An empty std::function removes the window handler, and Dispatch then reports false.
  w->SetMenuHandler(name, {});  // as if no subsystem served the item
  EXPECT_FALSE(w->HasMenuHandler(name));
  EXPECT_FALSE(w->Dispatch(name));

  std::vector<QString> calls;
  bool windowHandles = false;
  w->SetAppMenuHandler(name, [&] {
    calls.push_back("app");
    return true;
  });
  w->SetMenuHandler(name, [&] {
    calls.push_back("window");
    return windowHandles;
  });
  // Still disabled by state: no ad hoc beds.
  EXPECT_FALSE(Enabled("DigitizeClearAdHocBeds"));
  G().nDbeds = 3;
  EXPECT_TRUE(Enabled("DigitizeClearAdHocBeds"));

  // The window's command declines, so the application's runs.
  Item("DigitizeClearAdHocBeds")->trigger();
  // The window handler runs first; because it returned false, the application handler ran after
  // it.
  EXPECT_EQ(calls, (std::vector<QString>{"window", "app"}));
  calls.clear();
  windowHandles = true;
  // When the window handler returns true, dispatch stops and the application handler is not
  // called.
  EXPECT_TRUE(w->Dispatch(name));
  EXPECT_EQ(calls, (std::vector<QString>{"window"}));

  // Taking both commands away disables the item again.
  w->SetMenuHandler(name, {});
  w->SetAppMenuHandler(name, {});
  EXPECT_FALSE(Enabled("DigitizeClearAdHocBeds"));
}

TEST_F(LaunchedApp, ItemsWithoutCommandsChangeNothing) {
  // The model is copied before the calls and compared by value afterwards, so any side effect of a
  // command-less item would show.
  const Model before = app->model();
  for (const char* name : {"OpenModel", "OpenDigitizedBeds", "FileSave", "FilePrint", "FileOpen"}) {
    EXPECT_FALSE(w->Dispatch(QLatin1String(name))) << name;
  }
  EXPECT_TRUE(app->model() == before);
  EXPECT_TRUE(w->TextArea1->toPlainText().isEmpty());
}

TEST_F(LaunchedApp, EditItemsServeTheFocusedTextControl) {
  QApplication::setActiveWindow(w);
  // Focus only lands on the line edit while the window is active, which the call above ensures.
  w->TextField1->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), w->TextField1);
  w->TextField1->setText(QStringLiteral("12.5 units"));
  EXPECT_TRUE(Enabled("EditSelectAll"));
  Item("EditSelectAll")->trigger();
  EXPECT_EQ(w->TextField1->selectedText(), QStringLiteral("12.5 units"));
  Item("EditCut")->trigger();
  EXPECT_TRUE(w->TextField1->text().isEmpty());
  // Undo goes to the line edit's own undo stack and restores the cut text.
  Item("EditUndo")->trigger();
  EXPECT_EQ(w->TextField1->text(), QStringLiteral("12.5 units"));

  // With no text control focused the items are not offered.
  w->TextField1->clearFocus();
  w->setFocus();
  EXPECT_FALSE(Enabled("EditCopy"));
  EXPECT_FALSE(Enabled("EditPaste"));
}

TEST_F(LaunchedApp, TabItemsKeepExactlyOneChecked) {
  // Dispatching a tab item both shows its page and moves the single check mark.
  w->Dispatch(QStringLiteral("WindowsInfoTab"));
  EXPECT_EQ(w->TabPanel1->value(), 1);
  EXPECT_TRUE(Item("WindowsInfoTab")->isChecked());
  EXPECT_FALSE(Item("WindowsCrossSectionTab")->isChecked());

  // From the menu, where Qt would toggle a checked item off by itself.
  Item("WindowsInfoTab")->trigger();
  EXPECT_TRUE(Item("WindowsInfoTab")->isChecked());
  Item("WindowsCrossSectionTab")->trigger();
  EXPECT_EQ(w->TabPanel1->value(), 0);
  EXPECT_TRUE(Item("WindowsCrossSectionTab")->isChecked());
  EXPECT_FALSE(Item("WindowsInfoTab")->isChecked());

  // Clicking a tab changes the page, not the marks.
  w->TabPanel1->tabBar()->setCurrentIndex(1);
  EXPECT_EQ(w->TabPanel1->value(), 1);
  EXPECT_TRUE(Item("WindowsCrossSectionTab")->isChecked());
  EXPECT_FALSE(Item("WindowsInfoTab")->isChecked());
}

TEST_F(LaunchedApp, AboutWindowIsSingleAndClosesOnAPress) {
  EXPECT_TRUE(w->Dispatch(QStringLiteral("WindowsAbout")));
  // QPointer becomes null when the About window is deleted, which is what the wait below relies
  // on.
  QPointer<W_About> about = app->AboutWindow();
  ASSERT_FALSE(about.isNull());
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->windowTitle(), QStringLiteral("About Brevan"));
  EXPECT_EQ(about->size(), QSize(314, 398));
  EXPECT_EQ(about->Label1->text(), QStringLiteral("Brevan"));
  EXPECT_EQ(about->Label2->text(), QStringLiteral("v. 7.2.0  (64-bit)"));
  EXPECT_TRUE(about->TextArea1->isReadOnly());
  EXPECT_TRUE(about->TextArea1->toPlainText().startsWith(
      QStringLiteral("The scientific algorithms in this program are described in:")));
  EXPECT_TRUE(about->TextArea1->toPlainText().contains(
      QStringLiteral("Please reference these works if you use this program. \n")));
  EXPECT_FALSE(about->ImageWell1->pixmap().isNull());

  // A second About brings the same window forward.
  w->Dispatch(QStringLiteral("WindowsAbout"));
  // The second dispatch must reuse the existing window rather than create another one.
  EXPECT_EQ(app->AboutWindow(), about.data());

  // A press on the window closes it; the next About makes a new one.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 390), about->mapToGlobal(QPointF(5, 390)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(about.data(), &press);
  // Deletion may be deferred to the event loop, so events are processed for up to 2000 ms until
  // the pointer clears.
  apptest::RunEventsUntil([&] { return about.isNull(); }, 2000);
  EXPECT_TRUE(about.isNull());
  EXPECT_EQ(app->AboutWindow(), nullptr);
  w->Dispatch(QStringLiteral("WindowsAbout"));
  EXPECT_NE(app->AboutWindow(), nullptr);
}

TEST_F(LaunchedApp, InspectorItemShowsAndHidesThePluggedInWindow) {
  // The application installs its own inspector factory at launch; an empty factory disables the
  // item.
  EXPECT_TRUE(Enabled("WindowsInspector"));  // the application installs its own
  app->SetInspector({});
  EXPECT_FALSE(Enabled("WindowsInspector"));
  QWidget inspector;
  int created = 0;
  app->SetInspector([&]() -> QWidget* {
    ++created;
    return &inspector;
  });
  EXPECT_TRUE(Enabled("WindowsInspector"));
  EXPECT_FALSE(Item("WindowsInspector")->isChecked());

  // The factory runs on each trigger, both to show and to hide, which is why it counts two calls
  // after one show and one hide.
  Item("WindowsInspector")->trigger();
  EXPECT_TRUE(Item("WindowsInspector")->isChecked());
  EXPECT_TRUE(inspector.isVisible());
  Item("WindowsInspector")->trigger();
  EXPECT_FALSE(Item("WindowsInspector")->isChecked());
  EXPECT_FALSE(inspector.isVisible());
  EXPECT_EQ(created, 2);
}

TEST_F(LaunchedApp, HelpOpensTheManualBesideTheProgramOrSaysWhereItBelongs) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Pointing manualFolder at an empty temporary directory makes the manual missing, so Help
  // reports where the file must go and opens nothing.
  app->manualFolder = dir.path();
  EXPECT_TRUE(w->Dispatch(QStringLiteral("HelpBrevantorHelp")));
  EXPECT_EQ(prompter.messages,
            QStringList{QStringLiteral("The \"BVT manual\" pdf file needs to be in the same directory as "
                                       "the Brevantor program to use Help!")});
  EXPECT_TRUE(prompter.opened.isEmpty());

  // The file name must match exactly, space included; only a few bytes are written before the
  // second Help call.
  QFile manual(QDir(dir.path()).filePath(QStringLiteral("BVT manual.pdf")));
  ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
  manual.write("%PDF-1.3\n");
  manual.close();
  prompter.messages.clear();
  EXPECT_TRUE(w->Dispatch(QStringLiteral("HelpBrevantorHelp")));
  EXPECT_TRUE(prompter.messages.isEmpty());
  // The prompter records the path it was asked to open instead of starting a viewer.
  EXPECT_EQ(prompter.opened, QStringList{manual.fileName()});
}

TEST_F(LaunchedApp, HelpSaysWhereTheManualIsWhenNoViewerTakesIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  app->manualFolder = dir.path();
  QFile manual(QDir(dir.path()).filePath(QStringLiteral("BVT manual.pdf")));
  ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
  manual.write("%PDF-1.3\n");
  manual.close();
  // Making the open fail leads Help to name the manual's path in native separators in its message.
  prompter.openSucceeds = false;

  EXPECT_TRUE(w->Dispatch(QStringLiteral("HelpBrevantorHelp")));
  EXPECT_EQ(prompter.opened, QStringList{manual.fileName()});
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_TRUE(prompter.messages[0].contains(QDir::toNativeSeparators(manual.fileName()))) << prompter.messages[0].toStdString();
  EXPECT_TRUE(prompter.messages[0].startsWith(QStringLiteral("The manual could not be opened")));
}

TEST_F(LaunchedApp, DeselectAllClearsMarkersWithOrWithoutTableRows) {
  // At launch the strain table is empty while the markers exist.
  ASSERT_GT(G().n_ellipse, 3);
  // Markers are numbered from 1, so indices 1 to 3 are valid while n_ellipse is above 3.
  for (Int k = 1; k <= 3; ++k) G().ellipSelected[static_cast<size_t>(k)] = true;
  EXPECT_TRUE(w->Dispatch(QStringLiteral("EditDeselectAll")));
  for (Int k = 1; k <= 3; ++k) EXPECT_FALSE(G().ellipSelected[static_cast<size_t>(k)]);

  // With the table filled, selected rows are cleared too.
  w->FillStrainListBox();
  // FillStrainListBox writes one row per marker.
  ASSERT_EQ(w->ListboxStrain->rowCount(), G().n_ellipse);
  w->ListboxStrain->selectRow(1);
  EXPECT_FALSE(w->ListboxStrain->selectedItems().isEmpty());
  w->Dispatch(QStringLiteral("EditDeselectAll"));
  EXPECT_TRUE(w->ListboxStrain->selectedItems().isEmpty());
  // Row 1 is the second table row and stands for marker 2, so row r maps to marker r + 1.
  EXPECT_FALSE(G().ellipSelected[2]);
}

TEST_F(LaunchedApp, FileNewAsksOnlyAfterADrawnFault) {
  int sheets = 0;
  EXPECT_TRUE(w->HasMenuHandler(QStringLiteral("FileNew")));  // the New Model sheet is wired
  // Replacing the New Model sheet with a counter keeps the test from opening a real dialog.
  w->SetNewModelSheet([&] { ++sheets; });
  EXPECT_TRUE(Enabled("FileNew"));

  // A typed fault: no question, the sheet and the run header.
  w->useSame = true;
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileNew")));
  EXPECT_EQ(sheets, 1);
  EXPECT_TRUE(prompter.questions.isEmpty());
  EXPECT_FALSE(w->useSame);
  const QString log = w->TextArea1->toPlainText();
  // Each run header starts on a new line, so the log begins with "\n" even when it was empty.
  EXPECT_TRUE(log.startsWith(QStringLiteral("\n"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Start of Run | "))) << log.toStdString();

  // A drawn fault: Yes puts the last drawn trace back.
  DrawnFaultCopy copy;
  // A trace of two segments uses vertices 1 to 3, so after Yes G().nr is 2 and xyf[3] takes
  // tempFvert[3].
  copy.nrOld = 2;
  copy.tempFvert[1] = {100, 600};
  copy.tempFvert[2] = {250, 560};
  copy.tempFvert[3] = {400, 480};
  copy.initRamp[1] = -0.26;
  copy.initRamp[2] = -0.49;
  copy.initSlipIncr[1] = 2.0;
  copy.initSlipIncr[2] = 2.0;
  w->drawnFault = copy;
  // MBfault marks the current fault as a drawn multibend one, the case in which FileNew asks
  // before showing the sheet.
  G().MBfault = true;
  prompter.answers = {QMessageBox::Yes};
  w->Dispatch(QStringLiteral("FileNew"));
  EXPECT_EQ(prompter.questions,
            QStringList{QStringLiteral("Do you want to use the same multibend fault trace as last time?")});
  EXPECT_TRUE(w->useSame);
  EXPECT_EQ(G().nr, 2);
  EXPECT_EQ(G().xyf[3], (Vertex{400, 480}));
  EXPECT_EQ(sheets, 2);

  // No leaves the fault alone.
  G().xyf[3] = {410, 470};
  prompter.answers = {QMessageBox::No};
  w->Dispatch(QStringLiteral("FileNew"));
  EXPECT_FALSE(w->useSame);
  EXPECT_EQ(G().xyf[3], (Vertex{410, 470}));
  EXPECT_EQ(sheets, 3);
  // Each of the three FileNew calls writes one run header, whatever the answer.
  EXPECT_EQ(w->TextArea1->toPlainText().count(QStringLiteral("Start of Run | ")), 3);
}

TEST(FileTypes, FiltersNameTheirExtensions) {
  EXPECT_EQ(FileTypes1::Text().displayName, QStringLiteral("text/plain"));
  // The text filter lists 17 patterns; matching ignores case, as "b.TEXT" shows.
  EXPECT_EQ(FileTypes1::Text().Patterns().size(), 17);
  for (const char* name : {"a.txt", "b.TEXT", "c.asc", "d.hpp", "e.mak"})
    EXPECT_TRUE(FileTypes1::Accepts(FileTypes1::Text(), QLatin1String(name))) << name;
  EXPECT_FALSE(FileTypes1::Accepts(FileTypes1::Text(), QStringLiteral("plot.svg")));
  for (const char* name : {"a.jpg", "a.jpeg", "a.jpe", "a.jfif", "a.png", "a.tif", "a.tiff", "a.jfx", "a.pdf"}) {
    const QString f = QLatin1String(name);
    // Each name only needs to match one of the four image and PDF filters.
    EXPECT_TRUE(FileTypes1::Accepts(FileTypes1::Jpeg(), f) || FileTypes1::Accepts(FileTypes1::Png(), f) ||
                FileTypes1::Accepts(FileTypes1::ImageTiff(), f) || FileTypes1::Accepts(FileTypes1::Pdf(), f))
        << name;
  }
  // Join lists the display names separated by ", ", then every pattern in the same filter order
  // inside one pair of parentheses.
  EXPECT_EQ(FileTypes1::Join({FileTypes1::Jpeg(), FileTypes1::Png(), FileTypes1::ImageTiff(), FileTypes1::Pdf()}),
            QStringLiteral("image/jpeg, image/png, image/tiff, application/pdf (*.jfif *.jpe *.jpeg *.jpg "
                           "*.png *.jfx *.tif *.tiff *.pdf)"));
  EXPECT_EQ(FileTypes1::ImageSvg().Filter(), QStringLiteral("image/svg (*.svg)"));
  // The Mac type code is four characters, so "PDF" carries a trailing space.
  EXPECT_EQ(FileTypes1::Pdf().macType, QStringLiteral("PDF "));
}

}  // namespace
}  // namespace brevan

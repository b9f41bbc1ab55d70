// The model dialogs opened through the main window's menu commands: the
// sheets appear over the window and their Okay reaches the History log, the
// bed table and the menu enabling.
#include <QTextEdit>

#include "app/app.h"
#include "app/prompter.h"
#include "app/tab_panel.h"
#include "app/window1.h"
#include "dialog_harness.h"
#include "dialogs/add_beds.h"
#include "dialogs/add_new_fault.h"
#include "dialogs/modify_model.h"
#include "dialogs/new_model.h"
#include "model/construction.h"
#include "plot/tables.h"

namespace brevan::testing {
namespace {

// Answers No to every question and keeps every message.
class QuietPrompter : public Prompter {
 public:
  // Each message is kept, so a test can assert exactly which ones appeared.
  void Message(QWidget*, const QString& text) override { messages << text; }
  // Each question is recorded and answered No.
  QMessageBox::StandardButton Ask(QWidget*, const QString& text, QMessageBox::StandardButtons) override {
    questions << text;
    return QMessageBox::No;
  }
  QStringList messages, questions;
};

class WindowWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<App>();
    app->SetPrompter(&prompter);
    app->Start();
    w = &app->MainWindow();
  }
  void TearDown() override { app.reset(); }

  template <class D>
  D* Sheet() {
    // EXPECT rather than ASSERT, so a missing sheet is reported and null is returned; each caller
    // then stops with its own ASSERT_NE.
    D* d = w->findChild<D*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_NE(d, nullptr);
    if (d) {
      EXPECT_TRUE(d->isVisible());
      // A sheet must be window-modal over the main window rather than a free dialog.
      EXPECT_EQ(d->windowModality(), Qt::WindowModal);
    }
    return d;
  }
  // The History log is the plain text of TextArea1.
  QString History() const { return w->TextArea1->toPlainText(); }

  QuietPrompter prompter;
  std::unique_ptr<App> app;
  Window1* w = nullptr;
};

TEST_F(WindowWiring, TheCommandsAreOffered) {
  // Menu enabling is recomputed before it is read; the menu items are not assumed to be current.
  w->EnableMenuItems();
  for (const char* name : {"FileNew", "ModelModify", "ModelAddBeds", "ModelStartNewFault"})
    EXPECT_TRUE(w->MenuItem(QLatin1String(name))->isEnabled()) << name;
}

TEST_F(WindowWiring, FileNewShowsTheSheetThenWritesTheRunHeader) {
  // The tab is set away from 0 first, so the later check shows that FileNew switches to tab 0.
  w->TabPanel1->setValue(1);
  ASSERT_TRUE(w->Dispatch(QStringLiteral("FileNew")));
  NewModel* d = Sheet<NewModel>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(w->TabPanel1->value(), 0);
  // The run header is written as soon as the sheet is shown, before Okay.
  EXPECT_TRUE(History().contains(QStringLiteral("Start of Run")));
  Click(d, "CheckBox1");
  Click(d, "PushButton1");
  // With CheckBox1 clicked, Okay leaves a model with nr of 2 and a bed table of five rows.
  EXPECT_EQ(app->model().G.nr, 2);
  EXPECT_EQ(w->ListboxBeds->rowCount(), 5);
}

TEST_F(WindowWiring, ModifyWritesItsHistoryEntry) {
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelModify")));
  ModifyModel* d = Sheet<ModifyModel>();
  ASSERT_NE(d, nullptr);
  SetText(d, "TextField1", "10");
  SetText(d, "TextField3", "100");
  Click(d, "PushButton1");
  EXPECT_EQ(app->model().G.nr, 2);
  EXPECT_TRUE(History().contains(QStringLiteral("Modify Model"))) << History().toStdString();
  // The entry records the typed ramp angle of 10 with one decimal.
  EXPECT_TRUE(History().contains(QStringLiteral("Ramp angle = 10.0"))) << History().toStdString();
}

TEST_F(WindowWiring, AddBedsRefillsTheBedTableAndTellsAboutClipping) {
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelAddBeds")));
  AddBedsW* d = Sheet<AddBedsW>();
  ASSERT_NE(d, nullptr);
  // On PushButton3 the bed table grows to six rows and exactly one message, kBedBelowSurface, is
  // shown.
  Click(d, "PushButton3");
  EXPECT_EQ(w->ListboxBeds->rowCount(), 6);
  EXPECT_EQ(prompter.messages, QStringList{QString::fromLatin1(kBedBelowSurface)});
}

TEST_F(WindowWiring, StartNewFaultOffersTheOldFaults) {
  w->EnableMenuItems();
  // With no fault added yet, PlotOldFaults is disabled; after Okay adds one, nfaults is 1 and the
  // item is enabled.
  EXPECT_FALSE(w->MenuItem(QStringLiteral("PlotOldFaults"))->isEnabled());
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelStartNewFault")));
  AddNewFault* d = Sheet<AddNewFault>();
  ASSERT_NE(d, nullptr);
  SetText(d, "TextField5", "300");
  Click(d, "PushButton3");
  EXPECT_EQ(app->model().G.nfaults, 1);
  EXPECT_TRUE(History().contains(QStringLiteral("Add New Fault")));
  w->EnableMenuItems();
  EXPECT_TRUE(w->MenuItem(QStringLiteral("PlotOldFaults"))->isEnabled());
}

TEST_F(WindowWiring, NewModelDuringARunStopsTheRunFirst) {
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelRun")));
  // A single slice is enough to leave the run timer active.
  w->Timer_Run_Action();  // one slice of the run
  ASSERT_TRUE(w->RunTimerActive());
  w->Dispatch(QStringLiteral("FileNew"));
  NewModel* d = Sheet<NewModel>();
  ASSERT_NE(d, nullptr);
  Click(d, "PushButton1");
  // Okay on a new model stops the timer, resets displ to 0 and writes "End of Run" to History.
  EXPECT_FALSE(w->RunTimerActive());
  EXPECT_EQ(app->model().G.displ, 0);
  EXPECT_TRUE(History().contains(QStringLiteral("End of Run")));
}

}  // namespace
}  // namespace brevan::testing

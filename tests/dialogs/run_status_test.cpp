// The run status line describes the run of the model shown: a new model, a
// modified one, a new fault or an imported model has not run, so the line of
// the previous run goes.
#include <QLineEdit>
#include <QTemporaryDir>

#include "app/app.h"
#include "app/prompter.h"
#include "app/window1.h"
#include "dialog_harness.h"
#include "dialogs/add_new_fault.h"
#include "dialogs/modify_model.h"
#include "dialogs/new_model.h"

namespace brevan::testing {
namespace {

// Answers every question No, keeps each message, and returns the same path to every open and save
// prompt, so a model exported and then imported in one test goes through one file.
class FilePrompter : public Prompter {
 public:
  void Message(QWidget*, const QString& text) override { messages << text; }
  QMessageBox::StandardButton Ask(QWidget*, const QString&, QMessageBox::StandardButtons) override {
    return QMessageBox::No;
  }
  QString OpenFile(QWidget*, const QString&, const QString&) override { return path; }
  QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override { return path; }
  QStringList messages;
  QString path;
};

class RunStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<App>();
    app->SetPrompter(&prompter);
    app->Start();
    w = &app->MainWindow();
    w->sliceBudget.now = {};
  }
  void TearDown() override { app.reset(); }

  // Runs a few slices, leaving the run going; the status line shows it.
  void RunALittle() {
    // The three timer slices that follow leave the run going; the status line then starts with
    // "Ramp = " and, at 4 per slice, ends with "Slip = 12".
    w->Dispatch(QStringLiteral("ModelRun"));
    for (int i = 0; i < 3; ++i) w->Timer_Run_Action();
    ASSERT_TRUE(w->TextField3->text().startsWith(QStringLiteral("Ramp = ")));
  }

  template <class D>
  D* Sheet() {
    // Only direct children of the window are searched, so the result is null when no sheet of type
    // D is showing.
    return w->findChild<D*>(QString(), Qt::FindDirectChildrenOnly);
  }

  FilePrompter prompter;
  std::unique_ptr<App> app;
  Window1* w = nullptr;
};

TEST_F(RunStatus, NewModelClearsTheLineCancelKeepsIt) {
  RunALittle();
  w->Dispatch(QStringLiteral("FileNew"));
  // Cancel must leave both the run and its line alone: three slices of 4 still read "Slip = 12".
  Click(Sheet<NewModel>(), "PushButton2");  // Cancel
  EXPECT_TRUE(w->TextField3->text().endsWith(QStringLiteral("Slip = 12")));  // three slices of 4
  w->Dispatch(QStringLiteral("FileNew"));
  // Okay on a new model stops the run timer and empties the line.
  Click(Sheet<NewModel>(), "PushButton1");
  EXPECT_FALSE(w->RunTimerActive());
  EXPECT_TRUE(w->TextField3->text().isEmpty());
}

TEST_F(RunStatus, ModifyAndStartNewFaultClearTheLine) {
  RunALittle();
  // The Modify case starts from a stopped run; the new-fault case below starts from a run still
  // going.
  w->StopRun();
  w->Dispatch(QStringLiteral("ModelModify"));
  ModifyModel* modify = Sheet<ModifyModel>();
  ASSERT_NE(modify, nullptr);
  SetText(modify, "TextField1", "10");
  // In the Modify sheet, TextField3 holds the slip.
  SetText(modify, "TextField3", "100");
  Click(modify, "PushButton1");
  EXPECT_TRUE(w->TextField3->text().isEmpty());

  RunALittle();
  w->Dispatch(QStringLiteral("ModelStartNewFault"));
  AddNewFault* fault = Sheet<AddNewFault>();
  ASSERT_NE(fault, nullptr);
  SetText(fault, "TextField5", "300");
  Click(fault, "PushButton3");
  EXPECT_TRUE(w->TextField3->text().isEmpty());
}

TEST_F(RunStatus, ImportOfAModelClearsTheLine) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Export and import both read this path from the prompter.
  prompter.path = dir.filePath(QStringLiteral("model.txt"));
  // Exporting before the run means the file holds a model with no slip run yet.
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
  RunALittle();
  ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  // The imported model replaces the run's displacement, which goes back to 0.
  EXPECT_EQ(app->model().G.displ, 0.0);
  EXPECT_TRUE(w->TextField3->text().isEmpty());
}

}  // namespace
}  // namespace brevan::testing

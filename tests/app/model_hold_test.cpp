// While a grid search holds the model: which commands the menus offer, how a
// held command is refused whatever way it is reached (menu dispatch, shortcut,
// a dialog's Okay, a click of a fault being drawn, an imported model file),
// and that everything comes back when the search gives the model back.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <filesystem>

#include "app/canvas.h"
#include "app/window1.h"
#include "app_test_support.h"
#include "files/model_file.h"
#include "model/messages.h"

namespace brevan {
namespace {

const QString kHeld = QString::fromLatin1(kModelHeld);

// Every command that would change the model or its beds, or that copies what
// the search is about to write back (Forward->Ad Hoc).
constexpr const char* kHeldItems[] = {
    "FileNew",          "ModelRun",           "ModelContinue",
    "ModelModify",      "ModelAddBeds",       "ModelStartNewFault",
    "ModelRotateModel", "ModelMoveModel",     "ModelSetScaleandOrigin",
    "DigitizeDigitizeForward", "DigitizeForwardDigitize", "RestoreGridSearchParams",
    "RestoreResumeGridSearch",
};

// Commands that only read the model or touch what a search never writes.
constexpr const char* kOfferedItems[] = {
    "FileImportTextFile", "FileSavePlotasPDF",  "FileSavePlotasSVG",       "ExportForwardModel",
    "ExportDigitizedBeds", "FileStartAnimation", "OpenPicture",            "PlotBeds",
    "PlotFault",           "PlotEllipses",       "PlotDigitizedBeds",
    "DigitizeDrawDigitizedBed", "DigitizeMoveDigitizedBeds", "DigitizeClearAdHocBeds",
    "WindowsInspector",    "WindowsAbout",       "EditDeselectAll",
};

// Opens the files it is given in place of the open dialog.
class OpeningPrompter : public apptest::ScriptedPrompter {
 public:
  QString OpenFile(QWidget*, const QString&, const QString&) override { return open; }
  QString open;
};

class ModelHold : public apptest::LaunchedAppTest {
 protected:
  void SetUp() override {
    LaunchedAppTest::SetUp();
    w->SetPrompter(&prompter_);
    // One ad hoc bed, so that the ad hoc bed items are offered.
    G().nDbeds = 1;
    G().dbeds = true;
    G().dBed[1].nPts = 2;
    G().defBeds(1, 1) = {100, 100};
    G().defBeds(1, 2) = {120, 100};
  }
  void TearDown() override {
    w->SetPrompter(nullptr);
    LaunchedAppTest::TearDown();
  }
  bool Enabled(const char* name) {
    w->EnableMenuItems();
    return w->MenuItem(QLatin1String(name))->isEnabled();
  }
  std::vector<QDialog*> OpenDialogs() {
    std::vector<QDialog*> open;
    for (QDialog* d : w->findChildren<QDialog*>())
      if (d->isVisible()) open.push_back(d);
    return open;
  }
  static QPushButton* Okay(QDialog* d) {
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Okay")) return b;
    return nullptr;
  }

  OpeningPrompter prompter_;
  QTemporaryDir dir_;
};

TEST_F(ModelHold, HeldCommandsAreGreyedAndTheRestStayOffered) {
  w->view().pix.image = QImage(10, 10, QImage::Format_RGB32);
  for (const char* name : kHeldItems) EXPECT_TRUE(Enabled(name)) << name;
  w->SetModelHeld(true);
  for (const char* name : kHeldItems) EXPECT_FALSE(Enabled(name)) << name;
  for (const char* name : kOfferedItems) EXPECT_TRUE(Enabled(name)) << name;
  EXPECT_TRUE(Enabled("DigitizePictureScalePosition"));
  w->SetModelHeld(false);
  for (const char* name : kHeldItems) EXPECT_TRUE(Enabled(name)) << name;
}

TEST_F(ModelHold, HeldCommandsAreRefusedWithOneMessageAndChangeNothing) {
  w->SetModelHeld(true);
  const Model before = app->model();
  const QString history = w->TextArea1->toPlainText();
  for (const char* name : kHeldItems) {
    prompter_.messages.clear();
    prompter_.questions.clear();
    EXPECT_TRUE(w->Dispatch(QLatin1String(name))) << name;
    EXPECT_EQ(prompter_.messages, QStringList{kHeld}) << name;
    EXPECT_TRUE(prompter_.questions.isEmpty()) << name;
    EXPECT_TRUE(OpenDialogs().empty()) << name;
    EXPECT_FALSE(w->RunTimerActive()) << name;
    EXPECT_TRUE(app->model() == before) << name;
  }
  EXPECT_EQ(w->TextArea1->toPlainText(), history);

  // The shortcut of a greyed item runs nothing and is refused with the
  // message (the model is taken again once shown: the first paint caches
  // what it draws).
  w->show();
  QApplication::setActiveWindow(w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  const Model shown = app->model();
  prompter_.messages.clear();
  QTest::keyClick(w->Canvas1, Qt::Key_R, Qt::ControlModifier);
  QTest::keyClick(w->Canvas1, Qt::Key_N, Qt::ControlModifier);
  EXPECT_FALSE(w->RunTimerActive());
  EXPECT_TRUE(OpenDialogs().empty());
  EXPECT_TRUE(app->model() == shown);
  EXPECT_EQ(prompter_.messages, (QStringList{kHeld, kHeld}));
  // Keys of commands that stay offered still run them.
  const bool beds = w->Checked(QStringLiteral("PlotBeds"));
  QTest::keyClick(w->Canvas1, Qt::Key_B, Qt::ControlModifier);
  EXPECT_NE(w->Checked(QStringLiteral("PlotBeds")), beds);
  EXPECT_EQ(prompter_.messages.size(), 2);

  // Given back, the commands work again.
  w->SetModelHeld(false);
  prompter_.messages.clear();
  EXPECT_TRUE(w->Dispatch(QStringLiteral("ModelModify")));
  EXPECT_TRUE(prompter_.messages.isEmpty());
  EXPECT_EQ(OpenDialogs().size(), 1u);
}

TEST_F(ModelHold, DialogsOpenBeforeTheHoldRefuseTheirOkay) {
  for (const char* name : {"FileNew", "ModelModify", "ModelAddBeds", "ModelStartNewFault"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(w->Dispatch(QLatin1String(name)));
    ASSERT_EQ(OpenDialogs().size(), 1u);
    QDialog* d = OpenDialogs().front();
    QPushButton* okay = Okay(d);
    ASSERT_NE(okay, nullptr);

    w->SetModelHeld(true);
    const Model before = app->model();
    prompter_.messages.clear();
    okay->click();
    EXPECT_EQ(prompter_.messages, QStringList{kHeld});
    EXPECT_TRUE(app->model() == before);
    EXPECT_TRUE(d->isVisible());

    // Given back, the same Okay goes through.
    w->SetModelHeld(false);
    okay->click();
    EXPECT_FALSE(d->isVisible());
    apptest::RunEventsUntil([&] { return OpenDialogs().empty(); });
  }
}

TEST_F(ModelHold, ImportTakesAdHocBedsButNotAModel) {
  ASSERT_TRUE(dir_.isValid());
  const std::filesystem::path model = std::filesystem::path(dir_.path().toStdString()) / "model.txt";
  ExportModelFile(model, G(), PlotChecks{}, nullptr);
  ASSERT_TRUE(std::filesystem::exists(model));

  w->SetModelHeld(true);
  const Model before = app->model();
  prompter_.open = QString::fromStdString(model.string());
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  EXPECT_EQ(prompter_.messages, QStringList{kHeld});
  EXPECT_TRUE(app->model() == before);

  prompter_.messages.clear();
  prompter_.open = QString::fromLatin1(BREVAN_TESTS_DIR "/gridsearch/data/catskill-bed3-adhoc.txt");
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  EXPECT_TRUE(prompter_.messages.isEmpty()) << prompter_.messages.join('\n').toStdString();
  EXPECT_EQ(G().nDbeds, 1);
  EXPECT_GT(G().dBed[1].nPts, 2);
  // The model's own beds and fault are as they were.
  EXPECT_TRUE(G().beds == before.G.beds);
  EXPECT_TRUE(G().bed == before.G.bed);
  EXPECT_TRUE(G().xyf == before.G.xyf);
}

TEST_F(ModelHold, AFaultBeingDrawnWaitsForTheModel) {
  w->show();
  w->view().DrawingMBfault = true;
  w->SetModelHeld(true);
  const Model before = app->model();
  QTest::mousePress(w->Canvas1, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  QTest::mouseMove(w->Canvas1, QPoint(340, 320));
  QTest::mouseRelease(w->Canvas1, Qt::LeftButton, Qt::NoModifier, QPoint(340, 320));
  EXPECT_EQ(prompter_.messages, QStringList{kHeld});
  EXPECT_TRUE(app->model() == before);
  EXPECT_TRUE(w->view().DrawingMBfault);

  // Given back, the same click draws.
  w->SetModelHeld(false);
  QTest::mousePress(w->Canvas1, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  QTest::mouseRelease(w->Canvas1, Qt::LeftButton, Qt::NoModifier, QPoint(340, 320));
  EXPECT_FALSE(app->model() == before);
}

}  // namespace
}  // namespace brevan

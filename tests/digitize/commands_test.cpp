// The Digitize menu's commands on the launched main window, the Move Ad Hoc
// Beds dialog, and the user's round: a picture, a bed drawn over it with a
// gap, exported, cleared and imported back.
#include <QAction>
#include <QFile>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/tab_panel.h"
#include "dialogs/add_new_fault.h"
#include "digitize_test_support.h"
#include "files/model_file.h"
#include "gridsearch/suspended_file.h"
#include "model/messages.h"
#include "model/numtext.h"
#include "../support/bed_rows.h"
#include "../support/file_text.h"
#include "../support/saved_renders.h"

namespace brevan::digitizetest {
namespace {

using Digitize1 = DigitizeWindow;

TEST_F(Digitize1, ForwardToAdHocGivesFiveBedsWithNoAndSixWithYes) {
  w->SetChecked(QStringLiteral("PlotDigitizedBeds"), false);
  prompter.answers = {QMessageBox::No};
  EXPECT_TRUE(w->Dispatch(QStringLiteral("DigitizeForwardDigitize")));
  EXPECT_EQ(prompter.questions.value(0), QString::fromLatin1(Digitizer::kIncludeFaults));
  EXPECT_EQ(prompter.buttons.value(0), QMessageBox::Yes | QMessageBox::No);  // no ad hoc beds to lose
  EXPECT_EQ(G().nDbeds, 5);
  EXPECT_TRUE(w->Checked(QStringLiteral("PlotDigitizedBeds")));
  w->EnableMenuItems();
  EXPECT_TRUE(w->MenuItem(QStringLiteral("DigitizeClearAdHocBeds"))->isEnabled());

  prompter.answers = {QMessageBox::Yes};
  EXPECT_TRUE(w->Dispatch(QStringLiteral("DigitizeForwardDigitize")));
  ASSERT_EQ(G().nDbeds, 6);
  EXPECT_EQ(G().defBeds(6, 1), (Vertex{-16.41016151390471, 715}));
  EXPECT_EQ(G().defBeds(6, 500), (Vertex{330, 515}));
}

TEST_F(Digitize1, ForwardToAdHocThatWouldOverfillIsRefusedAfterTheQuestion) {
  G().nbeds = 20;
  for (Int j = 1; j <= 20; ++j) G().bed[j].nPts = 3;
  w->SetChecked(QStringLiteral("PlotDigitizedBeds"), false);
  const Model before = app->model();
  prompter.answers = {QMessageBox::Yes};
  EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeForwardDigitize")));
  EXPECT_EQ(prompter.questions.size(), 1);
  EXPECT_EQ(prompter.messages.value(0), QString::fromLatin1(Digitizer::kTooManyBeds));
  EXPECT_TRUE(app->model() == before);
  EXPECT_FALSE(w->Checked(QStringLiteral("PlotDigitizedBeds")));
}

// A bed half drawn goes on into the last ad hoc bed, which the copy would
// replace: Forward->Ad Hoc waits for the drawing to end, whatever the answer
// would have been, and so it does for a fault being drawn.
TEST_F(Digitize1, ForwardToAdHocWaitsForADrawingToEnd) {
  const QString finishFirst = QString::fromStdString(FinishDrawingFirst("copying the forward beds to Ad Hoc beds"));
  for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
    SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
    G().nDbeds = 0;
    ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
    Click(100, 300);
    Click(300, 320);
    ASSERT_TRUE(V().DrawingBedWithMouse);
    const Model before = app->model();
    prompter.messages.clear();
    prompter.questions.clear();
    prompter.answers = {answer};
    EXPECT_TRUE(w->Dispatch(QStringLiteral("DigitizeForwardDigitize")));  // refused: handled
    EXPECT_EQ(prompter.messages, QStringList{finishFirst});
    EXPECT_TRUE(prompter.questions.isEmpty());
    EXPECT_TRUE(app->model() == before);
    // The drawing ends in its own bed, the only ad hoc bed.
    Click(500, 340);
    Click(501, 341);
    ASSERT_FALSE(V().DrawingBedWithMouse);
    EXPECT_EQ(G().nDbeds, 1);
    EXPECT_EQ(G().defBeds(1, 1), before.G.defBeds(1, 1));
    EXPECT_GT(G().dBed[1].nPts, 400);
  }

  V().DrawingMBfault = true;
  const Model before = app->model();
  prompter.messages.clear();
  prompter.questions.clear();
  EXPECT_TRUE(w->Dispatch(QStringLiteral("DigitizeForwardDigitize")));  // refused: handled
  EXPECT_EQ(prompter.messages, QStringList{finishFirst});
  EXPECT_TRUE(prompter.questions.isEmpty());
  EXPECT_TRUE(app->model() == before);
  V().DrawingMBfault = false;
}

// The Catskill sample's six ad hoc beds, which differ from the forward beds.
class ForwardOverAdHoc : public DigitizeWindow {
 protected:
  void SetUp() override {
    DigitizeWindow::SetUp();
    ImportCatskill();
  }
  void ImportCatskill() {
    prompter.openAnswer = QString::fromLatin1(BREVAN_TESTS_DIR "/files/data/catskill-adhoc-beds.txt");
    ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
    ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(G().nDbeds, 6);
    ASSERT_NE(G().dBed[1].nPts, G().bed[1].nPts);
    w->SetChecked(QStringLiteral("PlotDigitizedBeds"), false);
  }
  // Every forward bed is now an ad hoc bed, point for point.
  void ExpectForwardCopies() {
    ASSERT_GE(G().nDbeds, G().nbeds);
    for (Int i = 1; i <= G().nbeds; ++i) {
      ASSERT_EQ(G().dBed[i].nPts, G().bed[i].nPts) << i;
      for (Int k = 1; k <= G().bed[i].nPts; ++k) ASSERT_EQ(G().defBeds(i, k), G().beds(i, k)) << i << " " << k;
    }
  }
  // Once the command shows its message box, the box is given `answer`; its
  // text goes to `shown`. A box that ignored the answer is cancelled here and
  // `stayedOpen` set, so the test fails rather than hangs.
  static void AnswerTheBox(QString& shown, bool& stayedOpen, std::function<void(QMessageBox*)> answer) {
    QTimer::singleShot(0, [&shown, &stayedOpen, answer = std::move(answer)] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(top);
        if (!box || !box->isVisible()) continue;
        shown = box->text();
        answer(box);
        stayedOpen = box->isVisible();
        if (stayedOpen) box->done(QMessageBox::Cancel);
      }
    });
  }
  const QString question = QStringLiteral(
      "The 6 Ad Hoc beds will be replaced by copies of the forward model's beds; Cancel keeps them.\n\n"
      "Do you want to include the fault(s) with the digitized beds?");
};

TEST_F(ForwardOverAdHoc, TheQuestionSaysTheBedsGoAndCancelKeepsThem) {
  struct Case {
    const char* name;
    bool dbeds;  // the beds are drawn and exported by their count, whatever the flag says
    Int nDbeds;
    QString question;
  };
  const Case cases[] = {
      {"six beds", true, 6, question},
      {"six beds, dbeds clear", false, 6, question},
      {"one bed", true, 1,
       QStringLiteral("The Ad Hoc bed will be replaced by copies of the forward model's beds; Cancel keeps it.\n\n"
                      "Do you want to include the fault(s) with the digitized beds?")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    G().dbeds = c.dbeds;
    G().nDbeds = c.nDbeds;
    prompter.questions.clear();
    prompter.buttons.clear();
    const Model before = app->model();
    prompter.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeForwardDigitize")));
    EXPECT_EQ(prompter.questions, QStringList{c.question});
    EXPECT_EQ(prompter.buttons.value(0), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(prompter.defaults.value(0), QMessageBox::Cancel);
    EXPECT_TRUE(app->model() == before);
    EXPECT_FALSE(w->Checked(QStringLiteral("PlotDigitizedBeds")));
  }
}

TEST_F(ForwardOverAdHoc, YesAndNoStillReplaceTheBedsWithTheForwardBeds) {
  struct Case {
    QMessageBox::StandardButton answer;
    Int adHocBeds;  // the forward beds, and the fault trace after Yes
  };
  for (const Case c : {Case{QMessageBox::No, 5}, Case{QMessageBox::Yes, 6}}) {
    SCOPED_TRACE(c.answer == QMessageBox::Yes ? "Yes" : "No");
    ImportCatskill();
    prompter.answers = {c.answer};
    EXPECT_TRUE(w->Dispatch(QStringLiteral("DigitizeForwardDigitize")));
    EXPECT_EQ(prompter.questions.last(), question);
    EXPECT_EQ(G().nDbeds, c.adHocBeds);
    ExpectForwardCopies();
    EXPECT_TRUE(w->Checked(QStringLiteral("PlotDigitizedBeds")));
  }
}

TEST_F(ForwardOverAdHoc, EscapeAndTheQuestionsCloseBoxCancel) {
  Prompter real;  // the message box the user sees
  app->SetPrompter(&real);
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "close box");
    const Model before = app->model();
    QString shown;
    bool stayedOpen = false;
    AnswerTheBox(shown, stayedOpen, [escape](QMessageBox* box) {
      if (escape) QTest::keyClick(box, Qt::Key_Escape);
      else box->close();
    });
    EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeForwardDigitize")));
    EXPECT_EQ(shown, question);
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(app->model() == before);
    EXPECT_FALSE(w->Checked(QStringLiteral("PlotDigitizedBeds")));
  }
  app->SetPrompter(&prompter);
}

// Return takes the question's default button: it keeps the beds, as Cancel
// does for Forward->Ad Hoc and No for Clear Ad Hoc Beds.
TEST_F(ForwardOverAdHoc, ReturnKeepsTheBeds) {
  Prompter real;  // the message box the user sees
  app->SetPrompter(&real);
  w->SetChecked(QStringLiteral("PlotDigitizedBeds"), true);
  const struct {
    const char* command;
    QString question;
  } cases[] = {{"DigitizeForwardDigitize", question},
               {"DigitizeClearAdHocBeds", QString::fromLatin1(Digitizer::kEraseAll)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Model before = app->model();
    QString shown;
    bool stayedOpen = false;
    AnswerTheBox(shown, stayedOpen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_FALSE(w->Dispatch(QLatin1String(c.command)));
    EXPECT_EQ(shown, c.question);
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(app->model() == before);
    EXPECT_TRUE(w->Checked(QStringLiteral("PlotDigitizedBeds")));
  }
  app->SetPrompter(&prompter);
}

// Draw Ad Hoc Bed opens its bed at once; exported before the bed's first
// click, the ad hoc beds are written without it, as they were before.
TEST_F(ForwardOverAdHoc, TheExportLeavesOutABedAwaitingItsFirstClick) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto bytes = [](const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
  };
  prompter.saveAnswer = dir.filePath(QStringLiteral("six.txt"));
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportDigitizedBeds")));
  ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
  ASSERT_EQ(G().nDbeds, 7);
  prompter.saveAnswer = dir.filePath(QStringLiteral("opened.txt"));
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportDigitizedBeds")));
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(bytes(prompter.saveAnswer), bytes(dir.filePath(QStringLiteral("six.txt"))));
  EXPECT_TRUE(bytes(prompter.saveAnswer).startsWith("TessarocDefBeds.dat\n6\n"));
}

// A model file holds no ad hoc beds, only a flag: the beds held stay held
// whatever it says, and every command goes by them, as the canvas and the
// exports do. The model file written carries the flag as it was read.
TEST_F(ForwardOverAdHoc, AModelFilesFlagNeitherGivesNorTakesAdHocBeds) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto modelFile = [&](bool flag) {
    GlobalModule saved = G();
    saved.dbeds = flag;
    const QString path = dir.filePath(flag ? QStringLiteral("flag True.txt") : QStringLiteral("flag False.txt"));
    EXPECT_TRUE(ExportModelFile(path.toStdString(), saved, PlotChecks{}, nullptr));
    return path;
  };
  const QString withoutFlag = modelFile(false), withFlag = modelFile(true);
  const auto bytes = [](const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
  };
  const auto import = [&](const QString& path) {
    prompter.openAnswer = path;
    ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
    ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  };
  const auto enabled = [&](const char* item) {
    w->EnableMenuItems();
    return w->MenuItem(QLatin1String(item))->isEnabled();
  };
  const char* const needBeds[] = {"DigitizeDigitizeForward", "DigitizeMoveDigitizedBeds", "DigitizeClearAdHocBeds",
                                  "PlotDigitizedBeds"};

  // The six Catskill beds, then a model file whose flag is False.
  import(withoutFlag);
  ASSERT_EQ(G().nDbeds, 6);
  EXPECT_FALSE(G().dbeds);
  const GlobalModule six = G();
  for (const char* item : needBeds) EXPECT_TRUE(enabled(item)) << item;
  // Resume goes on to its file dialog (cancelled here).
  prompter.filters.clear();
  prompter.openAnswer.clear();
  EXPECT_FALSE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(prompter.filters.size(), 1);
  // Ad Hoc->Forward and Clear ask their questions (Cancel and No keep the beds).
  prompter.questions.clear();
  prompter.answers = {QMessageBox::Cancel, QMessageBox::No};
  EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
  EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeClearAdHocBeds")));
  EXPECT_EQ(prompter.questions,
            (QStringList{QString::fromLatin1(Digitizer::kAddToExisting), QString::fromLatin1(Digitizer::kEraseAll)}));
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(G() == six);
  // Move Ad Hoc Beds moves them.
  w->Dispatch(QStringLiteral("DigitizeMoveDigitizedBeds"));
  MoveDefBeds* move = D().moveDialog();
  ASSERT_NE(move, nullptr);
  move->TextField1->setText(QStringLiteral("10"));
  move->PushButton1->click();
  EXPECT_EQ(G().defBeds(3, 7), (Vertex{six.defBeds(3, 7).x + 10.0 / G().scale, six.defBeds(3, 7).y}));
  // The model file written still says False, as read.
  prompter.saveAnswer = dir.filePath(QStringLiteral("again False.txt"));
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
  EXPECT_EQ(bytes(prompter.saveAnswer), bytes(withoutFlag));

  // No beds held, then a model file whose flag is True: none are held still.
  prompter.answers = {QMessageBox::Yes};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeClearAdHocBeds")));
  import(withFlag);
  EXPECT_EQ(G().nDbeds, 0);
  EXPECT_TRUE(G().dbeds);
  for (const char* item : needBeds) EXPECT_FALSE(enabled(item)) << item;
  const Model none = app->model();
  prompter.questions.clear();
  prompter.filters.clear();
  prompter.openAnswer = withFlag;
  EXPECT_FALSE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
  EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
  EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeClearAdHocBeds")));
  EXPECT_EQ(prompter.messages,
            (QStringList{QString::fromLatin1(kResumeNeedsAdHocBeds), QString::fromLatin1(Digitizer::kNoAdHocBeds),
                         QString::fromLatin1(Digitizer::kNoAdHocBeds)}));
  EXPECT_TRUE(prompter.questions.isEmpty());
  EXPECT_TRUE(prompter.filters.isEmpty());
  EXPECT_TRUE(app->model() == none);
  // Forward->Ad Hoc has none to replace: its plain question.
  prompter.answers = {QMessageBox::No};
  EXPECT_TRUE(w->Dispatch(QStringLiteral("DigitizeForwardDigitize")));
  EXPECT_EQ(prompter.questions, QStringList{QString::fromLatin1(Digitizer::kIncludeFaults)});
  prompter.saveAnswer = dir.filePath(QStringLiteral("again True.txt"));
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
  EXPECT_EQ(bytes(prompter.saveAnswer), bytes(withFlag));
}

class AdHocToForward1 : public DigitizeWindow {
 protected:
  void SetUp() override {
    DigitizeWindow::SetUp();
    G().nDbeds = 3;
    G().dbeds = true;
    for (Int i = 1; i <= 3; ++i) {
      G().dBed[i].nPts = 3;
      for (Int k = 1; k <= 3; ++k) G().defBeds(i, k) = {100.0 * k, 50.0 * i};
    }
  }
};

TEST_F(AdHocToForward1, YesAppendsGrowthStrata) {
  prompter.answers = {QMessageBox::Yes};
  EXPECT_TRUE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
  EXPECT_EQ(prompter.questions.value(0), QString::fromLatin1(Digitizer::kAddToExisting));
  EXPECT_EQ(G().nbeds, 8);
  EXPECT_EQ(w->ListboxBeds->rowCount(), 8);
  EXPECT_TRUE(w->Checked(QStringLiteral("PlotBeds")));
  EXPECT_EQ(G().nfaults, 0);
  EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(AdHocToForward1, NoReplacesTheBedsAndAsksForTheFault) {
  prompter.answers = {QMessageBox::No};
  EXPECT_TRUE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
  EXPECT_EQ(G().nbeds, 3);
  EXPECT_EQ(G().nfaults, -1);
  EXPECT_EQ(prompter.messages.value(0), QString::fromLatin1(Digitizer::kDefineFault));
  AddNewFault* dialog = w->findChild<AddNewFault*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_NE(dialog->windowModality(), Qt::WindowModal);  // on its own, not a sheet
  // Its Cancel refuses while the model has no fault.
  dialog->PushButton4_Action();
  EXPECT_TRUE(dialog->isVisible());
  G().nfaults = 0;
  dialog->PushButton4_Action();
}

// A bed of no points is no bed to copy: Ad Hoc->Forward leaves out every
// such bed, wherever it lies among the ad hoc beds, whether it was set by
// the commands, read from a file that holds one or opened by Draw Ad Hoc Bed
// and not yet clicked, and copies the others in their order. With none to
// copy it says there are no beds and asks nothing.
TEST_F(AdHocToForward1, BedsOfNoPointsAreLeftOut) {
  struct Case {
    const char* what;
    std::vector<Int> counts;  // point counts of ad hoc beds 1, 2, ...
    bool fromFile;            // read by File > Import Text File
    bool opened;              // then Draw Ad Hoc Bed, with no click
    QMessageBox::StandardButton answer;
  };
  const Case cases[] = {
      {"the first of three, Yes", {0, 3, 4}, false, false, QMessageBox::Yes},
      {"the middle one of three, No", {3, 0, 4}, false, false, QMessageBox::No},
      {"the last of three, read from a file, Yes", {3, 4, 0}, true, false, QMessageBox::Yes},
      {"one read from a file and one opened, No", {3, 0, 4}, true, true, QMessageBox::No},
      {"one read from a file and one opened, Yes", {0, 4}, true, true, QMessageBox::Yes},
      {"every one", {0, 0}, false, false, QMessageBox::Yes},
      {"the only one read from a file, and one opened", {0}, true, true, QMessageBox::Yes},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    prompter.messages.clear();
    prompter.questions.clear();
    const Int n = static_cast<Int>(c.counts.size());
    auto point = [](Int i, Int k) { return Vertex{100.0 * k, 50.0 * i + k}; };
    if (c.fromFile) {
      const QString path = dir.filePath(QStringLiteral("beds.txt"));
      {
        std::string text = "TessarocDefBeds.dat\n" + Str(n) + "\n";
        for (Int i = 1; i <= n; ++i) {
          text += Str(c.counts[static_cast<size_t>(i - 1)]) + "\n";
          for (Int k = 1; k <= c.counts[static_cast<size_t>(i - 1)]; ++k)
            text += Str(point(i, k).x) + "\t" + Str(point(i, k).y) + "\n";
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
      }
      prompter.openAnswer = path;
      ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
      ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
    } else {
      G().nDbeds = n;
      G().dbeds = true;
      for (Int i = 1; i <= n; ++i) {
        G().dBed[i].nPts = c.counts[static_cast<size_t>(i - 1)];
        for (Int k = 1; k <= G().dBed[i].nPts; ++k) G().defBeds(i, k) = point(i, k);
      }
    }
    ASSERT_EQ(G().nDbeds, n);
    if (c.opened) {
      ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
      ASSERT_EQ(G().nDbeds, n + 1);
    }
    std::vector<Int> kept;  // the ad hoc beds with points, in order
    for (Int i = 1; i <= n; ++i)
      if (c.counts[static_cast<size_t>(i - 1)] > 0) kept.push_back(i);
    const Int forward = G().nbeds;
    const Model before = app->model();
    prompter.answers = {c.answer};
    if (kept.empty()) {
      EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
      EXPECT_EQ(prompter.messages, QStringList{QString::fromLatin1(Digitizer::kNoAdHocBeds)});
      EXPECT_TRUE(prompter.questions.isEmpty());
      EXPECT_TRUE(app->model() == before);
      continue;
    }
    ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
    const Int first = c.answer == QMessageBox::Yes ? forward : 0;
    ASSERT_EQ(G().nbeds, first + static_cast<Int>(kept.size()));
    EXPECT_EQ(w->ListboxBeds->rowCount(), G().nbeds);
    for (size_t b = 0; b < kept.size(); ++b) {
      const Int to = first + static_cast<Int>(b) + 1, from = kept[b];
      ASSERT_EQ(G().bed[static_cast<size_t>(to)].nPts, c.counts[static_cast<size_t>(from - 1)]) << "bed " << to;
      for (Int k = 1; k <= G().bed[static_cast<size_t>(to)].nPts; ++k)
        EXPECT_EQ(G().beds(to, k), point(from, k)) << "bed " << to;
    }
    // The ad hoc beds stay as they were.
    EXPECT_EQ(G().nDbeds, before.G.nDbeds);
    EXPECT_EQ(G().dBed, before.G.dBed);
  }
}

// The beds Ad Hoc->Forward copies get rows that describe them: File > New
// proposes, and Export > Forward Model writes, for each copied bed the Top
// and Dip of the line through its points where a new model's beds start (50
// units right of the origin), one row a bed, beside the rows of the forward
// beds kept (Yes). The three flat ad hoc beds lie 50, 100 and 150 pixels
// down, the origin 515: Tops 465, 415 and 365, never the Top -100 of an
// unused row nor the row of the forward bed a copy took the place of.
TEST_F(AdHocToForward1, TheCopiedBedsGetRowsThatDescribeThem) {
  struct Case {
    const char* name;
    QMessageBox::StandardButton answer;
    const char* exported;
    const char* proposed;
  };
  const Case cases[] = {
      {"Yes, after the five forward beds", QMessageBox::Yes,
       "0\t0\n30\t0\n60\t0\n90\t0\n120\t0\n465\t0\n415\t0\n365\t0\n",
       "1|0|0\n2|30|0\n3|60|0\n4|90|0\n5|120|0\n6|465|0\n7|415|0\n8|365|0\n"},
      {"No, in place of the forward beds", QMessageBox::No, "465\t0\n415\t0\n365\t0\n",
       "1|465|0\n2|415|0\n3|365|0\n"},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ASSERT_EQ(G().OriginX, 30);
    ASSERT_EQ(G().OriginY, 515);
    ASSERT_EQ(G().scale, 1.0);
    prompter.answers = {c.answer};
    ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
    if (c.answer == QMessageBox::No) {
      // The new forward model's fault, as the user defines it.
      AddNewFault* fault = w->findChild<AddNewFault*>();
      ASSERT_NE(fault, nullptr);
      fault->PushButton3_Action();
      ASSERT_EQ(G().nfaults, 0);
      ASSERT_EQ(G().nr, 1);
    }
    prompter.saveAnswer = dir.filePath(QStringLiteral("model.txt"));
    ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
    EXPECT_EQ(testing::ExportedBedRows(testing::ReadFile(prompter.saveAnswer.toStdString())), c.exported);
    prompter.answers = {QMessageBox::Yes};
    ASSERT_TRUE(w->Dispatch(QStringLiteral("FileNew")));
    EXPECT_EQ(testing::ProposedBedRows(*w), c.proposed);
    if (auto* sheet = w->findChild<QDialog*>(QStringLiteral("NewModel"))) sheet->reject();
  }
}

TEST_F(AdHocToForward1, CancelChangesNothing) {
  w->SetChecked(QStringLiteral("PlotBeds"), false);
  const Model before = app->model();
  prompter.answers = {QMessageBox::Cancel};
  EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
  EXPECT_TRUE(app->model() == before);
  EXPECT_FALSE(w->Checked(QStringLiteral("PlotBeds")));
}

TEST_F(AdHocToForward1, WithoutAdHocBedsTheExchangesAndClearSaySo) {
  G().nDbeds = 0;
  const Model before = app->model();
  EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeDigitizeForward")));
  EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeClearAdHocBeds")));
  EXPECT_EQ(prompter.messages, QStringList(2, QString::fromLatin1(Digitizer::kNoAdHocBeds)));
  EXPECT_TRUE(prompter.questions.isEmpty());
  EXPECT_TRUE(app->model() == before);
}

TEST_F(AdHocToForward1, ClearAsksAndKeepsTheRecords) {
  w->SetChecked(QStringLiteral("PlotDigitizedBeds"), true);
  prompter.answers = {QMessageBox::No};
  EXPECT_FALSE(w->Dispatch(QStringLiteral("DigitizeClearAdHocBeds")));
  EXPECT_EQ(G().nDbeds, 3);
  prompter.answers = {QMessageBox::Yes};
  EXPECT_TRUE(w->Dispatch(QStringLiteral("DigitizeClearAdHocBeds")));
  EXPECT_EQ(prompter.questions.value(1), QString::fromLatin1(Digitizer::kEraseAll));
  EXPECT_EQ(G().nDbeds, 0);
  EXPECT_FALSE(G().dbeds);
  EXPECT_EQ(G().dBed[2].nPts, 3);
  EXPECT_FALSE(w->Checked(QStringLiteral("PlotDigitizedBeds")));
}

TEST_F(AdHocToForward1, MoveAtScaleTwoShiftsByHalfTheTypedDistances) {
  G().scale = 2.0;
  w->TabPanel1->setValue(1);
  w->EnableMenuItems();
  ASSERT_TRUE(w->MenuItem(QStringLiteral("DigitizeMoveDigitizedBeds"))->isEnabled());
  w->Dispatch(QStringLiteral("DigitizeMoveDigitizedBeds"));
  MoveDefBeds* d = D().moveDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(w->TabPanel1->value(), 0);
  EXPECT_EQ(d->TextField1->text(), QStringLiteral("0"));
  d->TextField1->setText(QStringLiteral("10"));
  d->TextField2->setText(QStringLiteral("10"));
  d->PushButton1->click();
  EXPECT_EQ(G().defBeds(1, 1), (Vertex{105, 45}));
  EXPECT_EQ(G().defBeds(3, 3), (Vertex{305, 145}));
  // Reopened, the fields read 0 again; letters read as 0.
  w->Dispatch(QStringLiteral("DigitizeMoveDigitizedBeds"));
  d = D().moveDialog();
  EXPECT_EQ(d->TextField2->text(), QStringLiteral("0"));
  d->TextField1->setText(QStringLiteral("abc"));
  d->TextField2->setText(QStringLiteral("-4"));
  d->PushButton1->click();
  EXPECT_EQ(G().defBeds(1, 1), (Vertex{105, 47}));
  // A shift that is not finite gets a message and moves nothing.
  G().scale = 0.0;
  w->Dispatch(QStringLiteral("DigitizeMoveDigitizedBeds"));
  d = D().moveDialog();
  d->TextField1->setText(QStringLiteral("1"));
  d->PushButton1->click();
  EXPECT_EQ(prompter.messages.value(0), QString::fromLatin1(MoveDefBeds::kNotFinite));
  EXPECT_EQ(G().defBeds(1, 1), (Vertex{105, 47}));
  d->PushButton2->click();
}

// ---------------------------------------------------------------------------

// Renders the window to a PNG when the environment asks.
void Render(QWidget* w, const char* name) { testing::SaveRender(w->grab(), QLatin1String(name)); }

TEST_F(Digitize1, ABedTracedOverAPictureExportsAndImportsBackBitForBit) {
  QTemporaryDir dir;
  QImage scan(900, 500, QImage::Format_RGB32);
  scan.fill(QColor(235, 225, 200));
  {
    QPainter p(&scan);
    p.setPen(QPen(QColor(90, 60, 30), 3));
    for (int k = 0; k < 6; ++k) p.drawLine(0, 150 + 40 * k, 899, 110 + 40 * k + (k % 2) * 20);
  }
  const QString picture = dir.filePath(QStringLiteral("scan.png"));
  ASSERT_TRUE(scan.save(picture, "PNG"));
  prompter.openAnswer = picture;
  w->Dispatch(QStringLiteral("OpenPicture"));
  ASSERT_TRUE(WaitForPicture());
  ASSERT_TRUE(V().pix.loaded());
  V().pix.opacity = 60;
  Render(w, "1-picture.png");

  w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed"));
  DragOut(40, 150, 250, 140);
  Click(400, 134);
  Press(520, 132, Qt::AltModifier);  // a gap before this vertex
  Drag(600, 128);
  Render(w, "2-rubber-band.png");
  Release(600, 128);
  Click(800, 122);
  Click(801, 123);  // the end
  ASSERT_FALSE(V().DrawingBedWithMouse);
  Render(w, "3-bed-over-picture.png");
  const GlobalModule drawn = G();
  const Int n = drawn.dBed[1].nPts;
  ASSERT_GT(n, 400);

  const QString file = dir.filePath(QStringLiteral("Ad Hoc beds.txt"));
  prompter.saveAnswer = file;
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportDigitizedBeds")));
  prompter.answers = {QMessageBox::Yes};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeClearAdHocBeds")));
  EXPECT_EQ(G().nDbeds, 0);
  for (Int j = 1; j <= n; ++j) G().defBeds(1, j) = {};
  prompter.openAnswer = file;
  ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  ASSERT_EQ(G().nDbeds, 1);
  ASSERT_EQ(G().dBed[1].nPts, n);
  for (Int j = 1; j <= n; ++j) ASSERT_EQ(G().defBeds(1, j), drawn.defBeds(1, j)) << j;
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Digitize1, ADrawnFaultWithItsZoneAndKinkAxesRenders) {
  G().MBfault = true;
  G().nr = 0;
  V().DrawingMBfault = true;
  w->dialogContext().startFaultDrawing();
  DragOut(250, 520, 400, 420);
  Click(560, 380);
  Press(700, 300);
  Drag(720, 290);
  Render(w, "4-fault-drawing.png");
  Release(720, 290);
  Click(721, 291);
  ASSERT_FALSE(V().DrawingMBfault);
  EXPECT_EQ(G().nr, 3);
  Render(w, "5-drawn-fault.png");
}

}  // namespace
}  // namespace brevan::digitizetest

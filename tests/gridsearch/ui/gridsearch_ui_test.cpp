// The grid search on the main window: the dialog, a search to its report,
// the progress window, refusals while a search runs, the suspended file and
// its resume, and the column file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>

#include <iterator>
#include <optional>
#include <set>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "../../support/bed_rows.h"
#include "../../support/endless_input.h"
#include "../../support/file_size_limit.h"
#include "../../support/file_text.h"
#include "../../support/saved_renders.h"
#include "app/app.h"
#include "app/canvas.h"
#include "app/tab_panel.h"
#include "app/prompter.h"
#include "app/window1.h"
#include "app/wire_gridsearch.h"
#include "digitize/digitizer.h"
#include "files/adhoc_file.h"
#include "files/fields.h"
#include "gridsearch/report.h"
#include "gridsearch/suspended_file.h"
#include "gridsearch/ui/controller.h"
#include "gridsearch/ui/gridsearch_window.h"
#include "gridsearch/ui/progress_window.h"
#include "model/messages.h"
#include "plot/tables.h"

namespace brevan {
namespace {

// How the refusals that name the model's slip increment say to change it.
const std::string kSteps =
    " To change it: press Cancel (the sheet keeps what you typed), choose Windows > Inspector "
    "(Ctrl+Shift+I) unless the Inspector is open, type a larger Slip increment on its Model page, then "
    "choose Restore > Grid Search Params... (Ctrl+=) and press OK.";

// Answers file dialogs from queues and questions with the answers given
// (No when none is left); `onAsk` runs while a question is "open".
class ScriptedPrompter : public Prompter {
 public:
  void Message(QWidget*, const QString& text) override {
    messages << text;
    events << QStringLiteral("message: ") + text;
  }
  QMessageBox::StandardButton Ask(QWidget*, const QString& text, QMessageBox::StandardButtons) override {
    questions << text;
    events << QStringLiteral("question: ") + text;
    if (onAsk) onAsk();
    if (answers.empty()) return QMessageBox::No;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  QString OpenFile(QWidget*, const QString&, const QString&) override { return Next(opens); }
  QString SaveFile(QWidget*, const QString&, const QString& proposed, const QString&) override {
    proposedNames << proposed;
    if (onSave) onSave();
    QString chosen = Next(saves);
    events << QStringLiteral("save dialog: ") + (chosen.isEmpty() ? QStringLiteral("cancelled") : chosen);
    return chosen;
  }
  static QString Next(std::deque<QString>& q) {
    if (q.empty()) return {};
    QString s = q.front();
    q.pop_front();
    return s;
  }
  QStringList messages, questions, proposedNames;
  // The messages, questions and save dialogs, in the order they came.
  QStringList events;
  std::deque<QMessageBox::StandardButton> answers;
  std::deque<QString> opens, saves;
  // Run while a question, a save dialog is "open".
  std::function<void()> onAsk, onSave;
};

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  return done();
}

std::filesystem::path DataDir() { return std::filesystem::path(BREVAN_TESTS_DIR) / "gridsearch" / "data"; }

class GridSearchUi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    app = std::make_unique<App>();
    app->SetPrompter(&prompter);
    app->Start();
    w = &app->MainWindow();
    c = GridSearchOf(*w);
    ASSERT_NE(c, nullptr);
  }
  void TearDown() override { app.reset(); }
  GlobalModule& G() { return app->model().G; }

  void FlatBed() {
    G().nDbeds = 1;
    G().dbeds = true;
    G().dBed[1].nPts = 501;
    G().dBed[1].color = app->model().D.DefBedsColor;
    for (Int j = 0; j <= 500; ++j) G().defBeds(1, j + 1) = Vertex{1000.0 + static_cast<double>(j), 800.0};
  }
  void CatskillBed() {
    std::ifstream in(DataDir() / "catskill-bed3-adhoc.txt", std::ios::binary);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadAllLines(in, lines));
    PlotChecks checks;
    CollectedMessages messages;
    ASSERT_TRUE(ImportDigBedsLines(lines, 1, "catskill", app->model(), checks, &messages));
    w->SetChecked(QStringLiteral("PlotDigitizedBeds"), true);
  }
  // Opens the dialog and types the fields.
  GridSearchWindow* Dialog(std::initializer_list<const char*> fields, int keyRow = 0, bool column = false) {
    EXPECT_TRUE(w->Dispatch(QStringLiteral("RestoreGridSearchParams")));
    GridSearchWindow* d = c->OpenDialog();
    EXPECT_NE(d, nullptr);
    int f = 0;
    for (const char* text : fields) d->field(static_cast<GridSearchDialogInput::Field>(f++))->setText(QString::fromLatin1(text));
    d->PopupMenu1->setCurrentIndex(keyRow);
    d->CheckBox4->setChecked(column);
    return d;
  }
  static constexpr std::initializer_list<const char*> kAcceptance = {
      "30", "30", "1", "1", "2", "1", "40", "60", "10", "0", "20", "2", "470", "470", "15", "15", "1"};
  // 2 x 3 x 4 x 4 = 96 models on the Catskill bed, about 0.1 s on one thread.
  static constexpr std::initializer_list<const char*> kCatskill = {
      "35", "35", "1", "2.0", "3.0", "1", "30", "50", "10", "0", "400", "2", "214", "242", "284", "312", "8"};
  bool WaitForFinish(int count) {
    return RunEventsUntil([&] { return c->finishings() >= count; });
  }
  QString History() { return w->TextArea1->toPlainText(); }
  std::vector<QStringList> Rows() {
    std::vector<QStringList> rows;
    for (int r = 0; r < w->GridSearchListbox->rowCount(); ++r) {
      QStringList row;
      for (int col = 0; col < 6; ++col) {
        auto* item = w->GridSearchListbox->item(r, col);
        row << (item ? item->text() : QString());
      }
      rows.push_back(row);
    }
    return rows;
  }
  QString Path(const char* name) { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir;
  ScriptedPrompter prompter;
  std::unique_ptr<App> app;
  Window1* w = nullptr;
  GridSearchController* c = nullptr;
};

TEST_F(GridSearchUi, TimerRunsFromTheWindowsCreation) {
  EXPECT_TRUE(w->Timer_GridSearch.isActive());
  EXPECT_EQ(w->Timer_GridSearch.interval(), 500);
  c->Timer_GridSearch_Action();  // nothing runs: nothing happens
  EXPECT_EQ(c->finishings(), 0);
  EXPECT_TRUE(w->GridSearchListbox->rowCount() == 0);
}

TEST_F(GridSearchUi, DialogNumbersTheBedsAndRefusesWithoutAKeyBed) {
  CatskillBed();
  G().nDbeds = 2;
  G().dBed[2].nPts = 402;
  for (Int j = 1; j <= 402; ++j) G().defBeds(2, j) = Vertex{G().defBeds(1, j).x, G().defBeds(1, j).y + 40.0};
  GridSearchWindow* d = Dialog(kCatskill, -1);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Specify Grid Search Parameters"));
  EXPECT_EQ(d->size(), QSize(628, 460));
  EXPECT_TRUE(w->view().ShowDefBedNumbers);
  ASSERT_EQ(d->PopupMenu1->count(), 2);
  EXPECT_EQ(d->PopupMenu1->itemText(1), QStringLiteral("ad hoc bed 2"));
  d->PopupMenu1->setCurrentIndex(-1);
  testing::SaveRender(d->grab(), QStringLiteral("brevan_gridsearch_dialog.png"));
  testing::SaveRender(w->Canvas1->grab(), QStringLiteral("brevan_gridsearch_bed_numbers.png"));
  d->PushButton1->click();
  EXPECT_EQ(prompter.messages, QStringList{QString::fromLatin1(kNoKeyBed)});
  EXPECT_TRUE(d->isVisible());
  // Cancel after the refusal takes the numbers away with the sheet.
  d->PushButton2->click();
  EXPECT_TRUE(RunEventsUntil([&] { return c->OpenDialog() == nullptr; }));
  EXPECT_FALSE(w->view().ShowDefBedNumbers);
}

// The bed numbers belong to the open sheet: however it is closed without a
// search, the screen shows the six Catskill beds again as before it opened.
TEST_F(GridSearchUi, ClosingTheSheetTakesTheBedNumbersAway) {
  {
    std::ifstream in(std::filesystem::path(BREVAN_TESTS_DIR) / "files" / "data" / "catskill-adhoc-beds.txt",
                     std::ios::binary);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadAllLines(in, lines));
    PlotChecks checks;
    CollectedMessages messages;
    ASSERT_TRUE(ImportDigBedsLines(lines, 1, "catskill", app->model(), checks, &messages));
    ASSERT_EQ(G().nDbeds, 6);
  }
  w->SetChecked(QStringLiteral("PlotDigitizedBeds"), true);
  w->ShowCrossSectionPage();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  // The canvas as the screen shows it, once every repaint asked for is done.
  auto onScreen = [&] {
    QTest::qWait(100);
    const QRect at(w->Canvas1->mapTo(w, QPoint(0, 0)), w->Canvas1->size());
    return w->screen()->grabWindow(w->winId()).toImage().copy(at);
  };
  const QImage before = onScreen();
  struct Way {
    const char* name;
    std::function<void(GridSearchWindow*)> close;
  };
  const Way ways[] = {
      {"Cancel", [](GridSearchWindow* d) { d->PushButton2->click(); }},
      {"Escape", [](GridSearchWindow* d) { QTest::keyClick(d, Qt::Key_Escape); }},
      {"close box", [](GridSearchWindow* d) { d->close(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    GridSearchWindow* d = Dialog(kCatskill, 2);
    ASSERT_TRUE(RunEventsUntil([&] { return d->isVisible(); }, 5000));
    ASSERT_FALSE(onScreen() == before);  // the numbers are shown
    way.close(d);
    ASSERT_TRUE(RunEventsUntil([&] { return c->OpenDialog() == nullptr; }, 5000));
    EXPECT_FALSE(w->view().ShowDefBedNumbers);
    EXPECT_TRUE(onScreen() == before);
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(c->Running());
  }
}

// The refusals for the model's slip increment send the user to the
// Inspector, which the sheet blocks: the user follows the message step by
// step, with its keys, and finds the sheet again as it was typed.
TEST_F(GridSearchUi, TheSlipIncrementAdviceLeadsBackToTheSheetAsTyped) {
  struct Case {
    double slipIncr;
    std::array<const char*, GridSearchDialogInput::FieldCount> typed;
    bool toMaxDispl, columnStats, reverse;
    std::string message;
  };
  const Case cases[] = {
      {0.0, {"30", "30", "1", "1", "2", "1", "40", "60", "10", "0", "20", "2", "470", "470", "15", "15", "1"},
       true, false, true, "The model's slip increment is 0." + kSteps},
      {1e-7, {"29.5", "30.5", "1", "1.0", "2", "1", "40", "60", "20", "0", "20", "2.0", "468", "472", "13", "17", "2"},
       false, true, false,
       "Displacement: the largest value is more than 100000000 restoration steps of the model's slip "
       "increment, 1e-7." + kSteps},
  };
  auto activate = [](QWidget* window) {
    window->activateWindow();
    return RunEventsUntil([window] { return window->isActiveWindow(); }, 5000);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    TearDown();
    SetUp();
    prompter.messages.clear();
    FlatBed();
    G().slipIncr[1] = k.slipIncr;
    ASSERT_TRUE(activate(w));
    GridSearchWindow* d = Dialog({});
    for (int f = 0; f < GridSearchDialogInput::FieldCount; ++f)
      d->field(static_cast<GridSearchDialogInput::Field>(f))->setText(QLatin1String(k.typed[static_cast<size_t>(f)]));
    d->CheckBox1->setChecked(k.toMaxDispl);
    d->CheckBox4->setChecked(k.columnStats);
    (k.reverse ? d->RadioButton3 : d->RadioButton4)->setChecked(true);
    const GridSearchDialogInput typed = d->Input();
    d->PushButton1->click();
    ASSERT_EQ(prompter.messages.join(QLatin1Char('\n')).toStdString(), k.message);
    ASSERT_TRUE(d->isVisible());

    // Cancel.
    d->PushButton2->click();
    ASSERT_TRUE(RunEventsUntil([&] { return c->OpenDialog() == nullptr; }));
    // Ctrl+Shift+I opens the Inspector; the larger slip increment is typed
    // on its Model page.
    ASSERT_TRUE(activate(w));
    QTest::keyClick(w, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* inspector = w->findChild<QWidget*>(QStringLiteral("Inspector"));
    ASSERT_TRUE(inspector && inspector->isVisible());
    ASSERT_TRUE(activate(inspector));
    auto* slip = inspector->findChild<QLineEdit*>(QStringLiteral("TextField9"));
    ASSERT_NE(slip, nullptr);
    slip->selectAll();
    QTest::keyClicks(slip, QStringLiteral("1"));
    EXPECT_EQ(G().slipIncr[1], 1.0);
    // Ctrl+= in the main window: the sheet again, with all that was typed.
    ASSERT_TRUE(activate(w));
    QTest::keyClick(w, Qt::Key_Equal, Qt::ControlModifier);
    GridSearchWindow* again = c->OpenDialog();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->isVisible());
    const GridSearchDialogInput shown = again->Input();
    for (int f = 0; f < GridSearchDialogInput::FieldCount; ++f)
      EXPECT_EQ(shown.text[static_cast<size_t>(f)], k.typed[static_cast<size_t>(f)]) << "field " << f;
    EXPECT_EQ(shown.toMaxDispl, typed.toMaxDispl);
    EXPECT_EQ(shown.columnStats, typed.columnStats);
    EXPECT_EQ(shown.reverse, typed.reverse);
    EXPECT_EQ(shown.keyBedRow, typed.keyBedRow);
    // OK: the search runs to its report.
    prompter.messages.clear();
    again->PushButton1->click();
    EXPECT_EQ(prompter.messages, QStringList{});
    ASSERT_TRUE(c->Running());
    ASSERT_TRUE(WaitForFinish(1));
    EXPECT_TRUE(History().contains(QStringLiteral("Grid Search #1")));
    // What is kept is shown once: the next opening is fresh again.
    ASSERT_TRUE(c->RestoreGridSearchParams_Action());
    ASSERT_NE(c->OpenDialog(), nullptr);
    EXPECT_EQ(c->OpenDialog()->field(GridSearchDialogInput::RampMin)->text(), QString());
    EXPECT_EQ(c->OpenDialog()->PopupMenu1->currentIndex(), -1);
    c->OpenDialog()->PushButton2->click();
  }
}

// Every refusal that names the model's slip increment ends with how to
// change it; a refusal that a larger step mends says only that.
TEST_F(GridSearchUi, SlipIncrementRefusalsSayHowToChangeIt) {
  using F = GridSearchDialogInput;
  FlatBed();
  struct Case {
    double slipIncr;
    const char *min, *max, *step;  // the displacement
    std::string message;
  };
  const Case cases[] = {
      {2.0, "1e300", "1e300", "2",
       "Displacement: the smallest value is more than 100000000 restoration steps of the model's slip "
       "increment, 2." + kSteps},
      {1e-6, "0", "1000", "2",
       "Displacement: the largest value is more than 100000000 restoration steps of the model's slip "
       "increment, 0.000001." + kSteps},
      {-1e-6, "0", "1000", "1000",
       "Displacement: the largest value is more than 100000000 restoration steps of the model's slip "
       "increment, 0.000001." + kSteps},
      {1e-6, "1000", "1000", "1000",
       "Displacement: the smallest value is more than 100000000 restoration steps of the model's slip "
       "increment, 0.000001." + kSteps},
      {2.0, "0", "1000", "1e-06",
       "Displacement: the largest value is more than 100000000 restoration steps of 0.000001; take a "
       "larger step."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    G().slipIncr[1] = k.slipIncr;
    GridSearchWindow* d = Dialog(kAcceptance);
    d->field(F::DisplMin)->setText(QLatin1String(k.min));
    d->field(F::DisplMax)->setText(QLatin1String(k.max));
    d->field(F::DisplStep)->setText(QLatin1String(k.step));
    prompter.messages.clear();
    d->PushButton1->click();
    EXPECT_EQ(prompter.messages.join(QLatin1Char('\n')).toStdString(), k.message);
    EXPECT_TRUE(d->isVisible());
    d->PushButton2->click();
    ASSERT_TRUE(RunEventsUntil([&] { return c->OpenDialog() == nullptr; }));
  }
}

// A sheet cancelled after any other refusal, or without one, opens fresh
// the next time, as always.
TEST_F(GridSearchUi, OtherCancelsLeaveTheNextSheetFresh) {
  FlatBed();
  const std::initializer_list<const char*> refusedForTheStep = {
      "30", "30", "1", "1", "2", "1", "40", "60", "10", "0", "20", "0", "470", "470", "15", "15", "1"};
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "after a refusal" : "without OK");
    GridSearchWindow* d = Dialog(refusedForTheStep);
    if (refuse) {
      d->PushButton1->click();
      ASSERT_EQ(prompter.messages.size(), 1);
      EXPECT_EQ(prompter.messages[0], QStringLiteral("Displacement: the step must not be 0."));
      prompter.messages.clear();
    }
    d->PushButton2->click();
    ASSERT_TRUE(RunEventsUntil([&] { return c->OpenDialog() == nullptr; }));
    ASSERT_TRUE(c->RestoreGridSearchParams_Action());
    GridSearchWindow* again = c->OpenDialog();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->field(GridSearchDialogInput::RampMin)->text(), QString());
    EXPECT_EQ(again->PopupMenu1->currentIndex(), -1);
    again->PushButton2->click();
    ASSERT_TRUE(RunEventsUntil([&] { return c->OpenDialog() == nullptr; }));
  }
}

TEST_F(GridSearchUi, ShortSearchToItsReport) {
  FlatBed();
  prompter.saves = {Path("Column Stats.txt")};
  GridSearchWindow* d = Dialog(kAcceptance, 0, true);
  d->PushButton1->click();
  EXPECT_FALSE(w->view().ShowDefBedNumbers);
  ASSERT_TRUE(WaitForFinish(1));
  EXPECT_TRUE(prompter.questions.isEmpty());
  EXPECT_EQ(prompter.proposedNames, QStringList{QStringLiteral("Column Stats.txt")});
  const QString history = History();
  EXPECT_TRUE(history.contains(QStringLiteral("\n\nGrid Search #1\nBest Fitting restoration of key bed 1 from grid search of 6 models\n     runtime = ")))
      << history.toStdString();
  EXPECT_TRUE(history.endsWith(QStringLiteral("\n     Chi^2  = 0     (see results below)")));
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], (QStringList{"1", "Ramp angle", "30", "30", "30", "1"}));
  EXPECT_EQ(rows[2], (QStringList{"1", "Trishear Angle", "40", "40", "60", "10"}));
  EXPECT_EQ(rows[4], (QStringList{"1", "Final Tip X", "470", "470", "470", "1"}));
  EXPECT_EQ(rows[7][1], QStringLiteral("init Tip Y"));
  EXPECT_EQ(rows[8], (QStringList{"", "", "", "", "", ""}));
  EXPECT_EQ(G().xyf[2].x, 498.26794919243093);
  EXPECT_EQ(G().nGridSearches, 1);
  EXPECT_FALSE(w->Timer_GridSearch.isActive());
  // The column file is in place and no temporary file is left.
  std::ifstream column(Path("Column Stats.txt").toStdString());
  std::vector<std::string> lines;
  ReadAllLines(column, lines);
  EXPECT_EQ(lines.size(), 61u);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  w->ShowCrossSectionPage();
  testing::SaveRender(w->Canvas1->grab(), QStringLiteral("brevan_gridsearch_result.png"));
  w->TabPanel1->setValue(1);
  testing::SaveRender(w->grab(), QStringLiteral("brevan_gridsearch_info.png"));
}

// The column statistics file chosen is written as every file of the program
// is. A link is written through: the link stays and the file it leads to gets
// the table, the same bytes as a file chosen by its own name. A device (a copy
// of /dev/null, made where the tests run as root) and a named pipe are
// refused when chosen, before the search starts, and left as they were; the
// search runs without the file.
TEST_F(GridSearchUi, TheColumnFileIsWrittenThroughALinkAndRefusedOnADeviceOrPipe) {
  namespace fs = std::filesystem;
  const fs::path folder = QFile::encodeName(dir.path()).toStdString();
  std::string table;
  {
    std::ifstream in(DataDir() / "column-stats-flat-bed.txt", std::ios::binary);
    table.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(table.empty());
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  auto entries = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      names.insert(e.path().lexically_relative(folder).string());
    return names;
  };
  struct Case {
    const char* name;
    std::function<bool()> make;  // false when it cannot be had here
    const char* chosen;
    const char* message;         // empty: written
    std::set<std::string> entries;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"a file", [] { return true; }, "Column Stats.txt", "", {"Column Stats.txt"},
       [&] { EXPECT_EQ(read(folder / "Column Stats.txt"), table); }},
      {"a link",
       [&] {
         fs::create_directories(folder / "tables");
         fs::create_symlink("tables/real.txt", folder / "Column Stats.txt");
         return true;
       },
       "Column Stats.txt", "", {"Column Stats.txt", "tables", "tables/real.txt"},
       [&] {
         EXPECT_TRUE(fs::is_symlink(folder / "Column Stats.txt"));
         EXPECT_EQ(read(folder / "tables" / "real.txt"), table);
       }},
      {"a device", [&] { return ::mknod((folder / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; },
       "null", "Could not write the column statistics to \"null\": it is a device. The search runs without it.",
       {"null"}, [&] { EXPECT_TRUE(fs::is_character_file(fs::symlink_status(folder / "null"))); }},
      {"a named pipe", [&] { return ::mkfifo((folder / "pipe.txt").c_str(), 0600) == 0; }, "pipe.txt",
       "Could not write the column statistics to \"pipe.txt\": it is a named pipe. The search runs without it.",
       {"pipe.txt"}, [&] { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder / "pipe.txt"))); }},
  };
  FlatBed();
  int finished = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    // Making a device needs root: elsewhere that case is passed over.
    if (!k.make()) continue;
    prompter.messages.clear();
    prompter.saves = {QString::fromStdString((folder / k.chosen).string())};
    Dialog(kAcceptance, 0, true)->PushButton1->click();
    // Refused or not, the search runs.
    ASSERT_TRUE(WaitForFinish(++finished));
    EXPECT_EQ(prompter.messages.join(QStringLiteral("\n")).toStdString(), k.message);
    EXPECT_EQ(entries(), k.entries);  // no temporary file left
    k.check();
  }
}

// An ad hoc bed file written with a bed of no points (by an export while
// Draw Ad Hoc Bed waited for its first click) still reads; searched as the
// key bed, that bed is no fit: the report says "--" for chi-squared and
// every best value.
TEST_F(GridSearchUi, AKeyBedOfNoPointsIsNoFit) {
  {
    std::ofstream out(Path("empty bed.txt").toStdString(), std::ios::binary);
    out << "TessarocDefBeds.dat\n2\n501\n";
    for (int j = 0; j <= 500; ++j) out << 1000 + j << "\t800\n";
    out << "0\n";
  }
  prompter.opens = {Path("empty bed.txt")};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(G().nDbeds, 2);
  ASSERT_EQ(G().dBed[2].nPts, 0);
  GridSearchWindow* d = Dialog(kAcceptance, 1);
  d->PushButton1->click();
  ASSERT_TRUE(WaitForFinish(1));
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  const QString history = History();
  EXPECT_TRUE(history.contains(QStringLiteral("Best Fitting restoration of key bed 2 from grid search of 6 models")))
      << history.toStdString();
  EXPECT_TRUE(history.endsWith(QStringLiteral("\n     Chi^2  = --     (see results below)"))) << history.toStdString();
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 9u);
  for (size_t r = 0; r < 8; ++r) EXPECT_EQ(rows[r][2], QStringLiteral("--")) << rows[r][1].toStdString();
}

// Every value of the results table shows whole in its column, numbers of
// fifteen digits among them, at the window's laid-out size and when it is
// made narrower.
TEST_F(GridSearchUi, EveryResultShowsWholeInItsColumn) {
  CatskillBed();
  c->SetThreads(1);
  // The Catskill search with its largest P/S typed to fifteen digits: the
  // same two ratios, 2 and 3, are searched.
  std::vector<const char*> fields(kCatskill);
  fields[4] = "3.00000000000001";
  GridSearchWindow* d = Dialog({});
  for (size_t f = 0; f < fields.size(); ++f)
    d->field(static_cast<GridSearchDialogInput::Field>(f))->setText(QString::fromLatin1(fields[f]));
  d->PushButton1->click();
  ASSERT_TRUE(WaitForFinish(1));
  w->TabPanel1->setValue(1);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QTableWidget* table = w->GridSearchListbox;
  ASSERT_EQ(table->item(1, 1)->text(), QStringLiteral("P/S"));
  ASSERT_EQ(table->item(1, 4)->text(), QString::fromLatin1(fields[4]));
  const QSize laidOut = w->size();
  // Narrowed by 200 the columns with room to spare give it up; by 500 the
  // table scrolls across.
  for (const QSize size : {laidOut, QSize(laidOut.width() - 200, laidOut.height()),
                           QSize(laidOut.width() - 500, laidOut.height())}) {
    w->resize(size);
    QApplication::processEvents();
    const std::string at = std::to_string(w->width()) + " wide";
    testing::SaveRender(table->grab(), QStringLiteral("brevan_gridsearch_results_%1.png").arg(w->width()));
    // The room a cell gives its text: the column less the margin the style
    // keeps on each side; a text wider than that is cut short.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const QFontMetricsF metrics(table->font());
    for (int r = 0; r < table->rowCount(); ++r) {
      for (int col = 0; col < table->columnCount(); ++col) {
        const QTableWidgetItem* item = table->item(r, col);
        if (!item || item->text().isEmpty()) continue;
        EXPECT_LE(metrics.horizontalAdvance(item->text()), table->columnWidth(col) - 2 * margin)
            << at << ": row " << r << " column " << col << " \"" << item->text().toStdString() << "\"";
      }
    }
  }
}

TEST_F(GridSearchUi, StartingAnotherWhileOneRunsIsRefused) {
  CatskillBed();
  c->SetThreads(1);
  GridSearchWindow* d = Dialog({"35", "35", "1", "1.0", "3.0", "0.1", "20", "60", "2", "0", "600", "1",
                                "200", "250", "270", "320", "2"});
  d->PushButton1->click();
  ASSERT_TRUE(c->Running());
  testing::SaveRender(c->ProgressWindow()->grab(), QStringLiteral("brevan_gridsearch_progress.png"));
  // The menus hold both commands while the search has the model.
  const QString held = QString::fromLatin1(kModelHeld);
  EXPECT_TRUE(w->Dispatch(QStringLiteral("RestoreGridSearchParams")));
  EXPECT_FALSE(c->OpenDialog() && c->OpenDialog()->isVisible());
  prompter.opens = {Path("none.txt")};
  EXPECT_TRUE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
  EXPECT_EQ(prompter.opens.size(), 1u);  // no file dialog
  EXPECT_EQ(prompter.messages, (QStringList{held, held}));
  // Reached past the menus, the commands refuse on their own.
  prompter.messages.clear();
  ASSERT_TRUE(c->RestoreGridSearchParams_Action());
  GridSearchWindow* again = c->OpenDialog();
  ASSERT_NE(again, nullptr);
  again->PopupMenu1->setCurrentIndex(0);
  again->PushButton1->click();
  EXPECT_TRUE(again->isVisible());
  again->PushButton2->click();
  EXPECT_FALSE(c->RestoreResumeGridSearch_Action());
  const QString refusal = QString::fromLatin1(kSearchRunning);
  EXPECT_EQ(prompter.messages, (QStringList{refusal, refusal}));
  // Suspend; No to the question: the report follows without a file.
  c->ProgressWindow()->PushButton1->click();
  ASSERT_TRUE(WaitForFinish(1));
  EXPECT_EQ(prompter.questions,
            QStringList{QStringLiteral("Do you want to save the interim results so that you can resume later?")});
  EXPECT_TRUE(History().contains(QStringLiteral("Grid Search #1")));
  EXPECT_EQ(Rows().size(), 9u);
}

// No search starts under a fault or an ad hoc bed being drawn with the
// mouse: both commands and the dialog's OK say so, and nothing changes. Once
// the drawing is finished the search starts.
TEST_F(GridSearchUi, NoSearchStartsWhileAFaultOrBedIsBeingDrawn) {
  CatskillBed();
  c->SetThreads(1);
  const QString drawing = QString::fromStdString(FinishDrawingFirst("starting a grid search"));
  struct Case {
    const char* what;
    bool fault;
  };
  for (const Case k : {Case{"fault", true}, Case{"bed", false}}) {
    if (k.fault) w->view().DrawingMBfault = true;
    else ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
    ASSERT_TRUE(w->digitizer()->DrawingUnderway()) << k.what;
    const Model before = app->model();
    prompter.messages.clear();
    prompter.opens = {Path("none.txt")};
    w->Dispatch(QStringLiteral("RestoreGridSearchParams"));
    EXPECT_FALSE(c->OpenDialog() && c->OpenDialog()->isVisible()) << k.what;
    w->Dispatch(QStringLiteral("RestoreResumeGridSearch"));
    EXPECT_EQ(prompter.opens.size(), 1u) << k.what;  // no file dialog
    EXPECT_EQ(prompter.messages, (QStringList{drawing, drawing})) << k.what;
    EXPECT_FALSE(c->Running()) << k.what;
    EXPECT_FALSE(w->ModelHeld()) << k.what;
    EXPECT_TRUE(app->model() == before) << k.what;
    w->view().DrawingMBfault = w->view().DrawingBedWithMouse = false;
  }

  // A drawing begun while the dialog is open (it is window-modal, so only
  // past the window) is refused at its OK; the dialog stays open.
  GridSearchWindow* d = Dialog(kCatskill);
  w->view().DrawingBedWithMouse = true;
  prompter.messages.clear();
  d->PushButton1->click();
  EXPECT_EQ(prompter.messages, QStringList{drawing});
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(c->Running());
  w->view().DrawingBedWithMouse = false;
  d->PushButton1->click();
  EXPECT_TRUE(WaitForFinish(1));
}

TEST_F(GridSearchUi, TheModelIsTheSearchsUntilItsReport) {
  CatskillBed();
  c->SetThreads(1);
  prompter.saves = {Path("model.txt")};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
  ASSERT_TRUE(QFile::exists(Path("model.txt")));
  Dialog(kCatskill)->PushButton1->click();
  ASSERT_TRUE(WaitForFinish(1));
  const GlobalModule alone = G();

  // The same search again, with every command that would change the model
  // tried while it runs. The outcome comes back only through the event
  // loop, so the search holds the model throughout.
  Dialog(kCatskill)->PushButton1->click();
  ASSERT_TRUE(c->Running());
  ASSERT_TRUE(w->ModelHeld());
  const Model held = app->model();
  const QString refusal = QString::fromLatin1(kModelHeld);
  prompter.opens = {Path("model.txt")};
  for (const char* name : {"FileNew", "FileImportTextFile", "ModelRun", "ModelContinue", "ModelModify",
                           "ModelAddBeds", "ModelStartNewFault", "DigitizeDigitizeForward",
                           "DigitizeForwardDigitize"}) {
    prompter.messages.clear();
    w->Dispatch(QLatin1String(name));
    // A sheet that opened would take its Okay at once.
    for (QDialog* sheet : w->findChildren<QDialog*>()) {
      if (!sheet->isVisible()) continue;
      for (QPushButton* b : sheet->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Okay")) b->click();
    }
    EXPECT_EQ(prompter.messages, QStringList{refusal}) << name;
    EXPECT_TRUE(app->model() == held) << name;
    EXPECT_FALSE(w->RunTimerActive()) << name;
  }
  // What only reads the model stays offered, and works.
  w->EnableMenuItems();
  for (const char* name : {"ExportForwardModel", "FileSavePlotasPDF", "PlotBeds", "DigitizeDrawDigitizedBed"})
    EXPECT_TRUE(w->MenuItem(QLatin1String(name))->isEnabled()) << name;
  EXPECT_FALSE(w->MenuItem(QStringLiteral("ModelRun"))->isEnabled());
  prompter.saves = {Path("during.txt")};
  EXPECT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
  EXPECT_TRUE(QFile::exists(Path("during.txt")));

  ASSERT_TRUE(WaitForFinish(2));
  EXPECT_FALSE(w->ModelHeld());
  EXPECT_TRUE(G().beds == alone.beds);
  EXPECT_TRUE(G().bed == alone.bed);
  EXPECT_EQ(G().nbeds, alone.nbeds);
  EXPECT_TRUE(G().xyf == alone.xyf);
  EXPECT_EQ(G().nr, alone.nr);
  EXPECT_EQ(G().displ, alone.displ);
  EXPECT_EQ(G().Slip, alone.Slip);
  EXPECT_EQ(G().PS_ratio, alone.PS_ratio);
  EXPECT_EQ(G().gamma, alone.gamma);
  EXPECT_TRUE(G().ramp == alone.ramp);
  w->EnableMenuItems();
  EXPECT_TRUE(w->MenuItem(QStringLiteral("ModelRun"))->isEnabled());
}

// The texts of a table, row by row.
std::vector<QStringList> TableTexts(const QTableWidget& table) {
  std::vector<QStringList> rows;
  for (int r = 0; r < table.rowCount(); ++r) {
    QStringList row;
    for (int col = 0; col < table.columnCount(); ++col) {
      const QTableWidgetItem* item = table.item(r, col);
      row << (item ? item->text() : QString());
    }
    rows.push_back(row);
  }
  return rows;
}

// A table's texts as one text: a line a row, its cells apart by "|".
std::string Joined(const std::vector<QStringList>& rows) {
  std::string text;
  for (const QStringList& row : rows) text += row.join(QLatin1Char('|')).toStdString() + '\n';
  return text;
}

// The ad hoc bed set of a model: its count, flag, records and points.
struct AdHocSet {
  Int n = 0;
  bool flag = false;
  std::vector<BedProperties> records;
  std::vector<std::vector<Vertex>> points;
  bool operator==(const AdHocSet&) const = default;
};

AdHocSet AdHocOf(const GlobalModule& g) {
  AdHocSet s{g.nDbeds, g.dbeds, {}, {}};
  for (Int i = 1; i <= g.nDbeds; ++i) {
    s.records.push_back(g.dBed[static_cast<size_t>(i)]);
    s.points.emplace_back(g.defBeds.row(i) + 1, g.defBeds.row(i) + 1 + g.dBed[static_cast<size_t>(i)].nPts);
  }
  return s;
}

// While a search runs, the ad hoc bed commands still offered change the ad
// hoc beds alone: when the search comes back the ad hoc beds are what the
// user left, and the model, the report, the results and the bed table are
// those of the same search run alone. Forward->Ad Hoc, which would copy what
// the search is about to write back, is refused.
TEST_F(GridSearchUi, AdHocBedCommandsDuringASearchKeepTheBedsAndTheResult) {
  const QString catskillSix =
      QString::fromLatin1(BREVAN_TESTS_DIR "/files/data/catskill-adhoc-beds.txt");
  auto click = [&](int x, int y) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const QPointF at(x, y);
      QMouseEvent e(type, at, w->Canvas1->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w->Canvas1, &e);
    }
  };
  auto startBed = [&] {
    ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeDrawDigitizedBed")));
    click(100, 300);
    click(300, 320);
  };
  auto endBed = [&] {
    click(500, 340);
    click(501, 341);
    ASSERT_FALSE(w->view().DrawingBedWithMouse);
  };
  auto reportOf = [](const QString& history) {
    const QStringList lines = history.split(QLatin1Char('\n'));
    const int at = lines.indexOf(QStringLiteral("Grid Search #1"));
    return QStringList{lines.value(at), lines.value(at + 1), lines.value(at + 3)};  // less the runtime
  };
  auto launch = [&] {
    CatskillBed();
    c->SetThreads(1);
    Dialog(kCatskill)->PushButton1->click();
    ASSERT_TRUE(c->Running());
  };

  launch();
  ASSERT_TRUE(WaitForFinish(1));
  const Model alone = app->model();
  const QStringList report = reportOf(History());
  const auto rows = Rows();
  const auto bedTable = TableTexts(*w->ListboxBeds);
  ASSERT_EQ(rows.size(), 9u);
  ASSERT_FALSE(bedTable.empty());

  struct Case {
    const char* what;
    std::function<void()> during;  // while the search runs
    std::function<void()> after;   // once it has come back
    bool refused = false;
  };
  const Case cases[] = {
      {"Draw Ad Hoc Bed", [&] { startBed(); endBed(); }, {}},
      {"Draw Ad Hoc Bed across the return", startBed, endBed},
      {"Move Ad Hoc Beds",
       [&] {
         w->Dispatch(QStringLiteral("DigitizeMoveDigitizedBeds"));
         MoveDefBeds* move = w->digitizer()->moveDialog();
         ASSERT_NE(move, nullptr);
         move->TextField1->setText(QStringLiteral("10"));
         move->TextField2->setText(QStringLiteral("-5"));
         move->PushButton1->click();
       },
       {}},
      {"Clear Ad Hoc Beds",
       [&] {
         prompter.answers = {QMessageBox::Yes};
         ASSERT_TRUE(w->Dispatch(QStringLiteral("DigitizeClearAdHocBeds")));
       },
       {}},
      {"Import of an ad hoc bed file",
       [&] {
         prompter.opens = {catskillSix};
         ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
       },
       {}},
      {"Forward->Ad Hoc",
       [&] {
         prompter.answers = {QMessageBox::Yes};
         w->Dispatch(QStringLiteral("DigitizeForwardDigitize"));
       },
       {}, true},
  };
  AdHocSet drawnAlone;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    app = std::make_unique<App>();
    app->SetPrompter(&prompter);
    app->Start();
    w = &app->MainWindow();
    c = GridSearchOf(*w);
    prompter.messages.clear();
    launch();
    const AdHocSet before = AdHocOf(G());
    k.during();
    ASSERT_TRUE(c->Running());  // the search came back only through the event loop
    const AdHocSet left = AdHocOf(G());
    if (k.refused) {
      EXPECT_EQ(prompter.messages, QStringList{QString::fromLatin1(kModelHeld)});
      EXPECT_TRUE(left == before);
    } else {
      EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
      EXPECT_FALSE(left == before);
    }
    ASSERT_TRUE(WaitForFinish(1));
    EXPECT_TRUE(AdHocOf(G()) == left);
    if (k.after) {
      k.after();
      EXPECT_TRUE(AdHocOf(G()) == drawnAlone);  // as if drawn without the return in between
    }
    if (&k == &cases[0]) drawnAlone = AdHocOf(G());

    // The search's model, report, results and bed table, with the ad hoc beds the user left.
    Model expected = alone;
    expected.G.defBeds = G().defBeds;
    expected.G.dBed = G().dBed;
    expected.G.nDbeds = G().nDbeds;
    expected.G.dbeds = G().dbeds;
    EXPECT_TRUE(app->model() == expected);
    EXPECT_EQ(reportOf(History()), report);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(TableTexts(*w->ListboxBeds), bedTable);
  }
}

TEST_F(GridSearchUi, SuspendAndResumeGiveTheUninterruptedResult) {
  CatskillBed();
  c->SetThreads(1);
  GridSearchWindow* d = Dialog(kCatskill);
  d->PushButton1->click();
  ASSERT_TRUE(WaitForFinish(1));
  const QString whole = History();
  const auto wholeRows = Rows();
  testing::SaveRender(w->Canvas1->grab(), QStringLiteral("brevan_gridsearch_catskill.png"));
  const GlobalModule wholeModel = G();

  // Again, suspended at once, saved, and resumed.
  d = Dialog(kCatskill);
  d->PushButton1->click();
  c->Suspend();
  prompter.answers = {QMessageBox::Yes};
  prompter.saves = {Path("suspended inversion.txt")};
  ASSERT_TRUE(WaitForFinish(2));
  ASSERT_EQ(prompter.questions.size(), 1);
  EXPECT_EQ(prompter.proposedNames.back(), QStringLiteral("suspended inversion.txt"));
  ASSERT_TRUE(QFile::exists(Path("suspended inversion.txt")));
  prompter.opens = {Path("suspended inversion.txt")};
  EXPECT_TRUE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
  ASSERT_TRUE(WaitForFinish(3));
  EXPECT_EQ(prompter.questions.size(), 1);

  // The report less its run number and runtime, the rows less the run
  // number, and the model, as without the suspension.
  auto reportOf = [](const QString& history, int n) {
    QStringList lines = history.split(QLatin1Char('\n'));
    const int at = lines.indexOf(QStringLiteral("Grid Search #") + QString::number(n));
    return QStringList{lines.value(at + 1), lines.value(at + 3)};
  };
  EXPECT_EQ(reportOf(History(), 3), reportOf(whole, 1));
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 27u);
  for (size_t r = 0; r < 9; ++r) EXPECT_EQ(rows[18 + r].mid(1), wholeRows[r].mid(1)) << r;
  EXPECT_EQ(rows[18][0], QStringLiteral("3"));
  EXPECT_TRUE(G().beds == wholeModel.beds);
  EXPECT_TRUE(G().bed == wholeModel.bed);
  EXPECT_TRUE(G().xyf == wholeModel.xyf);
  EXPECT_EQ(G().displ, wholeModel.displ);
  EXPECT_EQ(G().Slip, wholeModel.Slip);
  EXPECT_EQ(G().PS_ratio, wholeModel.PS_ratio);
  EXPECT_EQ(G().gamma, wholeModel.gamma);
  EXPECT_TRUE(G().ramp == wholeModel.ramp);
}

// A save of the interim results that fails is not the user's choice: the
// reason is told and the save dialog comes again, until the file is written
// (or the dialog cancelled). The first place keeps nothing of the attempt;
// the search resumed from the second place ends as the uninterrupted one.
TEST_F(GridSearchUi, AFailedSaveOfTheInterimResultsOffersAnotherPlace) {
  namespace fs = std::filesystem;
  CatskillBed();
  c->SetThreads(1);
  Dialog(kCatskill)->PushButton1->click();
  ASSERT_TRUE(WaitForFinish(1));
  const QString whole = History();
  const auto wholeRows = Rows();
  const GlobalModule wholeModel = G();

  const fs::path folder = QFile::encodeName(dir.path()).toStdString();
  auto entries = [](const fs::path& f) {
    std::set<std::string> names;
    if (fs::exists(f))
      for (const auto& e : fs::directory_iterator(f)) names.insert(e.path().filename().string());
    return names;
  };
  std::optional<testing::FileSizeLimit> limit;
  struct Case {
    const char* name;
    const char* first;            // the place that cannot be written, in the test's folder
    std::function<void()> arrange;
    const char* reason;           // the system's reason, as the message ends it
    std::set<std::string> after;  // what the first place's folder then holds
  };
  const Case cases[] = {
      {"a folder that is not there", "gone/suspended inversion.txt", [] {}, "(No such file or directory). ",
       {}},
      {"a full disk (past the file-size limit)", "full/suspended inversion.txt",
       [&] {
         fs::create_directory(folder / "full");
         prompter.onAsk = [&] { limit.emplace(10); };
       },
       "(File too large). ", {}},
      {"a folder in the file's place", "taken/suspended inversion.txt",
       [&] { fs::create_directories(folder / "taken" / "suspended inversion.txt"); }, "it is a folder. ",
       {"suspended inversion.txt"}},
  };
  int run = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    prompter.events.clear();
    prompter.messages.clear();
    k.arrange();
    // The limit, set while the question is open, is lifted when the dialog
    // comes again.
    prompter.onSave = [&] {
      if (!prompter.messages.isEmpty()) limit.reset();
    };
    const std::string second = std::string("second ") + std::to_string(run);
    fs::create_directory(folder / second);
    const QString first = Path(k.first);
    const QString secondPath = QString::fromStdString((folder / second / "suspended inversion.txt").string());
    Dialog(kCatskill)->PushButton1->click();
    c->Suspend();
    prompter.answers = {QMessageBox::Yes};
    prompter.saves = {first, secondPath};
    ASSERT_TRUE(WaitForFinish(++run));
    prompter.onAsk = nullptr;
    prompter.onSave = nullptr;
    limit.reset();

    // The question once, the dialog, the reason, the dialog again; the
    // report follows.
    const QString question =
        QStringLiteral("question: Do you want to save the interim results so that you can resume later?");
    ASSERT_EQ(prompter.events.size(), 4) << prompter.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(prompter.events[0], question);
    EXPECT_EQ(prompter.events[1], QStringLiteral("save dialog: ") + first);
    EXPECT_TRUE(prompter.events[2].startsWith(
        QStringLiteral("message: Could not export \"suspended inversion.txt\": ")))
        << prompter.events[2].toStdString();
    EXPECT_TRUE(prompter.events[2].endsWith(QString::fromLatin1(k.reason) +
                                            QStringLiteral("Any earlier file of that name is unchanged.")))
        << prompter.events[2].toStdString();
    EXPECT_EQ(prompter.events[3], QStringLiteral("save dialog: ") + secondPath);
    EXPECT_EQ(prompter.proposedNames.back(), QStringLiteral("suspended inversion.txt"));
    EXPECT_TRUE(History().contains(QStringLiteral("Grid Search #") + QString::number(run)));
    EXPECT_EQ(entries(fs::path(QFile::encodeName(first).toStdString()).parent_path()), k.after);
    EXPECT_EQ(entries(folder / second), std::set<std::string>{"suspended inversion.txt"});

    // Resumed from the second place.
    prompter.opens = {secondPath};
    ASSERT_TRUE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
    ASSERT_TRUE(WaitForFinish(++run));
    auto reportOf = [](const QString& history, int n) {
      QStringList lines = history.split(QLatin1Char('\n'));
      const int at = lines.indexOf(QStringLiteral("Grid Search #") + QString::number(n));
      return QStringList{lines.value(at + 1), lines.value(at + 3)};
    };
    EXPECT_EQ(reportOf(History(), run), reportOf(whole, 1));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(9 * run));
    for (size_t r = 0; r < 9; ++r) EXPECT_EQ(rows[9 * static_cast<size_t>(run - 1) + r].mid(1), wholeRows[r].mid(1)) << r;
    EXPECT_TRUE(G().beds == wholeModel.beds);
    EXPECT_TRUE(G().xyf == wholeModel.xyf);
    EXPECT_EQ(G().displ, wholeModel.displ);
    EXPECT_EQ(G().PS_ratio, wholeModel.PS_ratio);
    EXPECT_EQ(G().gamma, wholeModel.gamma);
    EXPECT_TRUE(G().ramp == wholeModel.ramp);
  }
}

// The save dialog cancelled after a failed save of the interim results
// asks no more: the question, the dialog, the reason, the dialog cancelled,
// and the search ends suspended.
TEST_F(GridSearchUi, AFailedSaveOfTheInterimResultsThenCancelledAsksNoMore) {
  CatskillBed();
  c->SetThreads(1);
  Dialog(kCatskill)->PushButton1->click();
  c->Suspend();
  prompter.answers = {QMessageBox::Yes};
  prompter.saves = {Path("gone/suspended inversion.txt")};
  // A writer that asked on and on would be given a place at its fourth
  // dialog, so that the test ends.
  int dialogs = 0;
  prompter.onSave = [&] {
    if (++dialogs == 4) prompter.saves = {Path("suspended inversion.txt")};
  };
  ASSERT_TRUE(WaitForFinish(1));
  prompter.onSave = nullptr;
  ASSERT_EQ(prompter.events.size(), 4) << prompter.events.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(prompter.events[1], QStringLiteral("save dialog: ") + Path("gone/suspended inversion.txt"));
  EXPECT_TRUE(prompter.events[2].startsWith(QStringLiteral("message: Could not export")));
  EXPECT_EQ(prompter.events[3], QStringLiteral("save dialog: cancelled"));
  EXPECT_FALSE(QFile::exists(Path("suspended inversion.txt")));
}

// An ad hoc bed file that holds a bed of no points between traced beds (as
// earlier versions wrote one) still reads, and a search over it leaves that
// bed out of the model, as Ad Hoc->Forward does: the Bedding Info table, the
// exported model and the rows File > New proposes hold the six traced beds
// and no bed of no points; the report and the results are those of the file
// without it, but for the key bed's number, which is the one chosen.
TEST_F(GridSearchUi, ABedOfNoPointsIsNoBedOfTheSearchedModel) {
  const QString six = QString::fromLatin1(BREVAN_TESTS_DIR "/files/data/catskill-adhoc-beds.txt");
  {
    std::ifstream in(six.toStdString(), std::ios::binary);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadAllLines(in, lines));
    // A bed of no points before Catskill bed 3, the key bed.
    std::ofstream out(Path("with an empty bed.txt").toStdString(), std::ios::binary);
    out << lines[0] << "\n7\n";
    size_t at = 2;
    for (int bed = 1; bed <= 6; ++bed) {
      if (bed == 3) out << "0\n";
      const size_t n = static_cast<size_t>(std::stoi(lines[at]));
      for (size_t i = at; i <= at + n; ++i) out << lines[i] << '\n';
      at += n + 1;
    }
  }
  static constexpr std::initializer_list<const char*> kSixModels = {
      "35", "35", "1", "2.0", "3.0", "0.5", "30", "40", "10", "0", "400", "2", "230", "230", "300", "300", "1"};

  prompter.opens = {six};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  ASSERT_EQ(G().nDbeds, 6);
  Dialog(kSixModels, 2)->PushButton1->click();
  ASSERT_TRUE(WaitForFinish(1));
  const QString alone = History();
  const auto aloneRows = Rows();
  const auto aloneBeds = TableTexts(*w->ListboxBeds);
  prompter.saves = {Path("six beds.txt")};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));

  prompter.opens = {Path("with an empty bed.txt")};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  ASSERT_EQ(G().nDbeds, 7);
  ASSERT_EQ(G().dBed[3].nPts, 0);
  Dialog(kSixModels, 3)->PushButton1->click();  // ad hoc bed 4: Catskill bed 3
  ASSERT_TRUE(WaitForFinish(2));
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();

  // The Bedding Info table: the six traced beds, restored as before.
  EXPECT_EQ(G().nbeds, 6);
  const auto beds = TableTexts(*w->ListboxBeds);
  EXPECT_EQ(beds.size(), 6u);
  const char* const counts[] = {"402", "399", "402", "402", "434", "402"};
  for (size_t r = 0; r < std::min<size_t>(beds.size(), 6); ++r)
    EXPECT_EQ(beds[r][1].toStdString(), counts[r]) << "row " << r;
  EXPECT_EQ(Joined(beds), Joined(aloneBeds));

  // The report and the results.
  const QStringList lines = History().split(QLatin1Char('\n'));
  const QStringList aloneLines = alone.split(QLatin1Char('\n'));
  const auto at = lines.indexOf(QStringLiteral("Grid Search #2"));
  const auto aloneAt = aloneLines.indexOf(QStringLiteral("Grid Search #1"));
  ASSERT_GE(at, 0);
  ASSERT_GE(aloneAt, 0);
  EXPECT_EQ(lines.value(at + 1).toStdString(), "Best Fitting restoration of key bed 4 from grid search of 6 models");
  EXPECT_EQ(aloneLines.value(aloneAt + 1).toStdString(),
            "Best Fitting restoration of key bed 3 from grid search of 6 models");
  EXPECT_EQ(lines.value(at + 3).toStdString(), aloneLines.value(aloneAt + 3).toStdString());  // chi-squared
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 18u);
  for (size_t r = 0; r < 9; ++r)
    EXPECT_EQ(rows[9 + r].mid(1).join(QLatin1Char('|')).toStdString(),
              aloneRows[r].mid(1).join(QLatin1Char('|')).toStdString());

  // The exported model: the same file, with no bed of no points.
  prompter.saves = {Path("with an empty bed model.txt")};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
  QFile exported(Path("with an empty bed model.txt")), sixBeds(Path("six beds.txt"));
  ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
  ASSERT_TRUE(sixBeds.open(QIODevice::ReadOnly));
  const QByteArray model = exported.readAll();
  EXPECT_TRUE(model.contains("bed = 6"));
  EXPECT_FALSE(model.contains("bed = 7"));
  EXPECT_TRUE(model == sixBeds.readAll());

  // File > New, forwarding the retrodeformed beds, proposes the six beds.
  prompter.answers = {QMessageBox::Yes};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("FileNew")));
  EXPECT_TRUE(prompter.questions.contains(QStringLiteral("Do you want to forward model the retrodeformed beds?")));
  auto* sheet = w->findChild<QDialog*>(QStringLiteral("NewModel"));
  ASSERT_NE(sheet, nullptr);
  auto* proposed = sheet->findChild<QTableWidget*>(QStringLiteral("Listbox1"));
  ASSERT_NE(proposed, nullptr);
  EXPECT_EQ(proposed->rowCount(), 6);
  sheet->reject();
}

// Ad hoc beds that all have no points (as an export while Draw Ad Hoc Bed
// waited for its first click writes them) hold no bed to fit: the sheet's OK
// and the resume of a sound suspended file refuse the search, before anything
// changes. The model keeps its five forward beds, which differ from the ad
// hoc beds, its fault and zone; the ad hoc beds, the search state, the
// tables, the History and the cross-section stay as they were, and no search
// starts.
TEST_F(GridSearchUi, AdHocBedsOfNoPointsAreNoSearch) {
  struct Case {
    const char* name;
    std::function<void()> ask;  // the search asked for
    const char* message;
    bool sheetOpen;             // the sheet stays open on its refusal
  };
  const std::string suspended = (DataDir() / "resume" / "stopped-at-model-2.txt").string();
  const Case cases[] = {
      {"the sheet's OK", [&] { Dialog(kAcceptance, 0)->PushButton1->click(); },
       "No digitized beds have been entered. Nothing was changed", true},
      {"the resume",
       [&] {
         prompter.opens = {QString::fromStdString(suspended)};
         EXPECT_FALSE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
         EXPECT_EQ(prompter.opens.size(), 1u);  // no file was asked for
       },
       "Enter the deformed beds using the \"Import\" command first", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    prompter.messages.clear();
    testing::WriteFile(Path("no points.txt").toStdString(), "TessarocDefBeds.dat\n2\n0\n0\n");
    prompter.opens = {Path("no points.txt")};
    ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
    ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(G().nDbeds, 2);
    ASSERT_EQ(G().nbeds, 5);
    G().AsymmTS = true;  // a search would set the symmetric zone
    w->SetChecked(QStringLiteral("PlotDigitizedBeds"), true);
    w->ShowCrossSectionPage();
    const QImage canvas = w->Canvas1->grab().toImage();
    const Model before = app->model();
    const Grid_Search state = c->state();
    const auto bedTable = TableTexts(*w->ListboxBeds);
    const QString history = History();

    k.ask();
    EXPECT_EQ(prompter.messages.join(QLatin1Char('\n')).toStdString(), k.message);
    EXPECT_FALSE(c->Running());
    EXPECT_TRUE(app->model() == before);
    EXPECT_EQ(G().nbeds, 5);
    EXPECT_TRUE(G().AsymmTS);
    EXPECT_TRUE(c->state() == state);
    EXPECT_EQ(Joined(TableTexts(*w->ListboxBeds)), Joined(bedTable));
    EXPECT_EQ(History(), history);
    if (k.sheetOpen) {
      ASSERT_NE(c->OpenDialog(), nullptr);
      EXPECT_TRUE(c->OpenDialog()->isVisible());
      c->OpenDialog()->PushButton2->click();
      ASSERT_TRUE(RunEventsUntil([&] { return c->OpenDialog() == nullptr; }));
    }
    EXPECT_TRUE(w->Canvas1->grab().toImage() == canvas);
    RunEventsUntil([] { return false; }, 200);  // a search launched would finish
    EXPECT_EQ(c->finishings(), 0);
  }
}

// The same refusals while a forward run goes on: no search comes of them, so
// the run is not stopped either.
TEST_F(GridSearchUi, AdHocBedsOfNoPointsLeaveAForwardRunGoing) {
  const std::string suspended = (DataDir() / "resume" / "stopped-at-model-2.txt").string();
  const struct {
    const char* name;
    std::function<void()> ask;
    const char* message;
  } cases[] = {
      {"the sheet's OK", [&] { Dialog(kAcceptance, 0)->PushButton1->click(); },
       "No digitized beds have been entered. Nothing was changed"},
      {"the resume",
       [&] {
         prompter.opens = {QString::fromStdString(suspended)};
         EXPECT_FALSE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
       },
       "Enter the deformed beds using the \"Import\" command first"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    testing::WriteFile(Path("no points.txt").toStdString(), "TessarocDefBeds.dat\n2\n0\n0\n");
    prompter.opens = {Path("no points.txt")};
    ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
    ASSERT_TRUE(w->Dispatch(QStringLiteral("ModelRun")));
    // The run waits between two slices until the test is over.
    w->Timer_Run.setInterval(3600 * 1000);
    const double displ = G().displ;
    prompter.messages.clear();

    k.ask();
    EXPECT_EQ(prompter.messages.join(QLatin1Char('\n')).toStdString(), k.message);
    EXPECT_TRUE(w->RunTimerActive());
    EXPECT_EQ(G().displ, displ);
    EXPECT_FALSE(c->Running());
    if (c->OpenDialog()) c->OpenDialog()->reject();
  }
}

// A search that finds no best (its key bed has no points) leaves the model
// the ad hoc beds with points, as the launch put them in place: File > New
// proposes one row for each, its Top and Dip those of the line through the
// bed's points where a new model's beds start (50 units right of the
// origin), and the exported model holds the same rows. None is a row of the
// model from before the search (five beds at Top 0 to 120) nor the Top -100
// of an unused row.
TEST_F(GridSearchUi, ANoBestSearchLeavesRowsThatDescribeItsBeds) {
  // The key bed of no points, then six beds of two points each: five flat
  // ones and one rising to the right at 45 degrees, 20 pixels above its
  // first point where the beds of a new model start.
  testing::WriteFile(Path("six and none.txt").toStdString(),
                     "TessarocDefBeds.dat\n7\n0\n"
                     "2\n100\t500\n300\t500\n"
                     "2\n100\t470\n300\t470\n"
                     "2\n100\t460\n300\t260\n"
                     "2\n100\t430\n300\t430\n"
                     "2\n100\t400\n300\t400\n"
                     "2\n100\t380\n300\t380\n");
  prompter.opens = {Path("six and none.txt")};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("FileImportTextFile")));
  ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(G().nbeds, 5);
  G().OriginX = 30;
  G().OriginY = 600;
  ASSERT_EQ(G().scale, 1.0);
  Dialog(kAcceptance, 0)->PushButton1->click();
  ASSERT_TRUE(WaitForFinish(1));
  ASSERT_TRUE(History().endsWith(QStringLiteral("\n     Chi^2  = --     (see results below)")))
      << History().toStdString();
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(G().nbeds, 6);

  prompter.saves = {Path("no best.txt")};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("ExportForwardModel")));
  EXPECT_EQ(testing::ExportedBedRows(testing::ReadFile(Path("no best.txt").toStdString())),
            "100\t0\n"
            "130\t0\n"
            "120\t-0.7853981633974483\n"
            "170\t0\n"
            "200\t0\n"
            "220\t0\n");

  prompter.answers = {QMessageBox::Yes};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("FileNew")));
  EXPECT_EQ(testing::ProposedBedRows(*w),
            "1|100|0\n"
            "2|130|0\n"
            "3|120|45\n"
            "4|170|0\n"
            "5|200|0\n"
            "6|220|0\n");
  if (auto* sheet = w->findChild<QDialog*>(QStringLiteral("NewModel"))) sheet->reject();
}

TEST_F(GridSearchUi, ResumeCancelledOrRefusedLeavesTheBeds) {
  prompter.opens = {Path("x.txt")};
  EXPECT_FALSE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
  EXPECT_EQ(prompter.messages, QStringList{QString::fromLatin1(kResumeNeedsAdHocBeds)});
  EXPECT_EQ(prompter.opens.size(), 1u);  // no file dialog
  prompter.opens.clear();

  FlatBed();
  const GlobalModule before = G();
  const Grid_Search state = c->state();
  EXPECT_FALSE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));  // the open dialog is cancelled
  {
    std::ofstream bad(Path("bad.txt").toStdString());
    bad << "TessarocSuspendedInversion2\n30\t30\t1\t0\t1\n";
  }
  prompter.opens = {QString(), Path("bad.txt")};
  EXPECT_FALSE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
  EXPECT_FALSE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
  ASSERT_EQ(prompter.messages.size(), 2);
  EXPECT_TRUE(prompter.messages[1].startsWith(QStringLiteral("Could not resume the grid search from \"bad.txt\": line 2, field 4:")))
      << prompter.messages[1].toStdString();
  EXPECT_TRUE(G() == before);
  EXPECT_TRUE(c->state() == state);
  EXPECT_FALSE(c->Running());
}

TEST_F(GridSearchUi, ProgressWindowAndTheFinishingOnce) {
  FlatBed();
  // 90 seconds from the launch to every later tick.
  Int calls = 0;
  c->SetClock([&] { return calls++ == 0 ? Int{1000} : Int{1000 + 5400}; });
  // A resumed search of no models: the bar stays 0, the seconds per model "--".
  std::vector<std::string> file = {"TessarocSuspendedInversion2", "30\t30\t1\t1\t1",
                                   "500\t500\t500\t500\t1\t1\t1\t1\t1", "1\t2\t3\t2\t1",
                                   "0.3\t0.5\t1\t3\t0.1", "0\t20", "1000000000000", "0", "0", "0", "0", "0",
                                   "0", "0", "0", "0", "0", "0\t0", "1\t0\t0", "-2"};
  {
    std::ofstream out(Path("none.txt").toStdString());
    for (auto& l : file) out << l << '\n';
  }
  prompter.opens = {Path("none.txt")};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
  GridSearchProgressWindow* progress = c->ProgressWindow();
  EXPECT_EQ(progress->Label2->text(), QStringLiteral("of 0 models"));
  c->Timer_GridSearch_Action();
  if (c->finishings() == 0) {
    EXPECT_EQ(progress->ProgressBar1->value(), 0);
    EXPECT_EQ(progress->TextField1->text(), QStringLiteral("0"));
    EXPECT_EQ(progress->Label3->text(), QStringLiteral("elapsed time = 1.5 minutes"));
  }
  ASSERT_TRUE(WaitForFinish(1));
  EXPECT_TRUE(prompter.questions.isEmpty());
  EXPECT_TRUE(History().contains(QStringLiteral("runtime = 1.5 minutes. Seconds/model = --"))) << History().toStdString();
  EXPECT_TRUE(History().contains(QStringLiteral("Chi^2  = --")));
  EXPECT_EQ(Rows()[0][2], QStringLiteral("--"));

  // A running search: typing into the model field puts the count back, the
  // bar shows the percentage; Suspend twice finishes it once, also when the
  // timer ticks again while the question is open.
  c->SetThreads(1);
  CatskillBed();
  GridSearchWindow* d = Dialog({"35", "35", "1", "1.0", "3.0", "0.1", "20", "60", "2", "0", "600", "1",
                                "200", "250", "270", "320", "2"});
  d->PushButton1->click();
  ASSERT_TRUE(c->Running());
  progress = c->ProgressWindow();
  EXPECT_TRUE(progress->isVisible());
  c->Timer_GridSearch_Action();
  QTest::keyClicks(progress->TextField1, QStringLiteral("99999"));
  EXPECT_LT(progress->TextField1->text().toLongLong(), 99999);
  EXPECT_GE(progress->ProgressBar1->value(), 0);
  EXPECT_LE(progress->ProgressBar1->value(), 100);
  prompter.onAsk = [&] {
    c->Timer_GridSearch_Action();
    c->Timer_GridSearch_Action();
  };
  progress->PushButton1->click();
  progress->PushButton1->click();
  ASSERT_TRUE(WaitForFinish(2));
  RunEventsUntil([&] { return false; }, 1200);
  EXPECT_EQ(c->finishings(), 2);
  EXPECT_EQ(prompter.questions.size(), 1);
  EXPECT_EQ(Rows().size(), 18u);
}

// Six models restored by a hundred million increments each: days of work.
constexpr std::initializer_list<const char*> kEndless = {
    "30", "30", "1", "1", "2", "1", "40", "60", "10", "0", "2e8", "2", "470", "470", "15", "15", "1"};

// A resumed search's runtime counts from the resume, and its seconds per
// model are for the models run since: here 4 models in 90 seconds. Suspended
// again, it names how many of the grid's models have been run.
TEST_F(GridSearchUi, TheReportTimesTheModelsRunSinceTheResume) {
  FlatBed();
  Int calls = 0;
  c->SetClock([&] { return calls++ == 0 ? Int{1000} : Int{1000 + 5400}; });
  const std::vector<std::string> file = {"TessarocSuspendedInversion2", "30\t30\t1\t1\t1",
                                         "500\t500\t500\t500\t1\t1\t1\t1\t1", "1\t2\t1\t2\t1",
                                         "0.3\t0.5\t3\t3\t0.1", "0\t20\t2", "0", "498", "501", "1", "-2", "-2",
                                         "1", "0.3", "-0.5", "500", "500", "2\t6", "1\t10\t0", "-2"};
  {
    std::ofstream out(Path("two of six.txt").toStdString());
    for (const std::string& l : file) out << l << '\n';
  }
  prompter.opens = {Path("two of six.txt")};
  ASSERT_TRUE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
  ASSERT_TRUE(WaitForFinish(1));
  EXPECT_EQ(c->state().nModel, 6);
  EXPECT_TRUE(History().contains(QStringLiteral("from grid search of 6 models\n     runtime = 1.5 minutes. "
                                                "Seconds/model = 22.5\n")))
      << History().toStdString();

  // Suspended inside its first model, a long search has run none of its six.
  calls = 0;
  GridSearchWindow* d = Dialog(kEndless);
  d->CheckBox1->setChecked(true);  // on a flat bed each model ends soon otherwise
  d->PushButton1->click();
  ASSERT_TRUE(c->Running());
  c->Suspend();
  prompter.answers = {QMessageBox::No};
  ASSERT_TRUE(WaitForFinish(2));
  EXPECT_TRUE(History().endsWith(QStringLiteral("from grid search of 0 of 6 models\n     runtime = 1.5 minutes. "
                                                "Seconds/model = --\n     Chi^2  = --     (see results below)")))
      << History().toStdString();
}

TEST_F(GridSearchUi, SuspendTakesEffectInsideALongModel) {
  FlatBed();
  for (unsigned threads : {1u, 4u}) {
    c->SetThreads(threads);
    GridSearchWindow* d = Dialog(kEndless);
    d->CheckBox1->setChecked(true);  // "always search to max displ."
    d->PushButton1->click();
    ASSERT_TRUE(c->Running());
    QTest::qWait(300);
    const int before = c->finishings();
    c->ProgressWindow()->PushButton1->click();
    // Within a tick or two, not at the end of the model.
    ASSERT_TRUE(RunEventsUntil([&] { return c->finishings() > before; }, 5000)) << threads << " threads";
    EXPECT_FALSE(c->Running());
    EXPECT_EQ(c->state().nModel, 0);
    EXPECT_EQ(prompter.questions.size(), static_cast<qsizetype>(before + 1));
  }
}

// The progress window's close box does not stop the search: it runs on
// unseen, with no window to suspend it from and the commands that wait for
// a search greyed, and reports at its end as usual; the next search shows
// the window again.
TEST_F(GridSearchUi, ASearchWhoseProgressWindowIsClosedRunsOnToItsReport) {
  c->SetThreads(1);
  CatskillBed();
  // 7 ramps x 5 P/S x 5 angles x 25 tips = 4375 models on the Catskill bed:
  // a few seconds, a minute or more under a sanitizer.
  GridSearchWindow* d = Dialog({"20", "26", "1", "1.0", "3.0", "0.5", "30", "70", "10", "0", "400", "2", "214",
                                "242", "284", "312", "7"});
  d->PushButton1->click();
  ASSERT_TRUE(c->Running());
  ASSERT_TRUE(c->ProgressWindow()->isVisible());
  c->ProgressWindow()->close();
  auto progressShown = [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == QLatin1String("GridSearchProgressWindow") && top->isVisible()) return true;
    return false;
  };
  // Two ticks of the search's timer (every 0.5 s) and more.
  RunEventsUntil([] { return false; }, 1200);
  ASSERT_TRUE(c->Running()) << "the search ended before it could be looked at: take a larger one";
  EXPECT_FALSE(progressShown());
  w->EnableMenuItems();
  for (const char* name : {"RestoreGridSearchParams", "RestoreResumeGridSearch", "ModelRun"})
    EXPECT_FALSE(w->MenuItem(QLatin1String(name))->isEnabled()) << name;
  ASSERT_TRUE(RunEventsUntil([&] { return c->finishings() >= 1; }, 600000));
  EXPECT_FALSE(progressShown());
  EXPECT_TRUE(prompter.questions.isEmpty()) << prompter.questions.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(History().contains(QStringLiteral("from grid search of 4375 models"))) << History().toStdString();
  w->EnableMenuItems();
  EXPECT_TRUE(w->MenuItem(QStringLiteral("RestoreGridSearchParams"))->isEnabled());

  Dialog(kCatskill)->PushButton1->click();
  ASSERT_TRUE(c->Running());
  EXPECT_TRUE(progressShown());
  ASSERT_TRUE(WaitForFinish(2));
}

TEST_F(GridSearchUi, QuittingDuringALongSearchEndsAtOnce) {
  FlatBed();
  GridSearchWindow* d = Dialog(kEndless);
  d->CheckBox1->setChecked(true);
  d->PushButton1->click();
  ASSERT_TRUE(c->Running());
  QTest::qWait(300);
  // The window goes away (as at Quit) without waiting for the search; a
  // watchdog ends the test program if it waits.
  std::atomic<bool> gone{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 1000 && !gone.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!gone.load()) {
      std::fprintf(stderr, "the window waited for the search at quit\n");
      std::_Exit(1);
    }
  });
  app.reset();
  gone.store(true);
  watchdog.join();
}

TEST_F(GridSearchUi, ResumeFromADamagedFileNamesTheLine) {
  FlatBed();
  const GlobalModule before = G();
  for (auto [file, says] : {std::pair{"cut-short.txt", "line 19: the file ends early, before the key bed and the increments."},
                            std::pair{"best-chi2-nan.txt", "line 7: the best chi-squared \"nan\" is not a number."}}) {
    prompter.messages.clear();
    prompter.opens = {QString::fromStdString((DataDir() / "resume" / file).string())};
    EXPECT_FALSE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].contains(QString::fromLatin1(says))) << prompter.messages[0].toStdString();
  }
  EXPECT_TRUE(G() == before);
  EXPECT_FALSE(c->Running());
}

// Resume from a device (/dev/zero, which never ends, and a terminal, whose
// read would wait for a line nobody types) and from a pipe that streams an
// endless line after the tag: each is refused with its message and the
// window goes on; a device is refused unread. A deadline hangs the terminal
// up if its read waits; the pipe's writer stops by itself after 256 MB.
TEST_F(GridSearchUi, ResumeFromAFileThatNeverEndsIsRefused) {
  FlatBed();
  const GlobalModule before = G();
  testing::PseudoTerminal terminal;
  std::vector<std::filesystem::path> devices;
  if (std::filesystem::exists("/dev/zero")) devices.push_back("/dev/zero");
  if (terminal.made()) devices.push_back(terminal.path());
  for (const std::filesystem::path& device : devices) {
    prompter.messages.clear();
    prompter.opens = {QString::fromStdString(device.string())};
    bool resumed = true;
    {
      testing::ReadDeadline deadline(std::chrono::seconds(10), [&] { terminal.Hangup(); });
      resumed = w->Dispatch(QStringLiteral("RestoreResumeGridSearch"));
      EXPECT_TRUE(deadline.Ended()) << device << ": the resume read the device";
    }
    EXPECT_FALSE(resumed) << device;
    ASSERT_EQ(prompter.messages.size(), 1) << device;
    EXPECT_EQ(prompter.messages[0].toStdString(),
              "Could not open \"" + device.filename().string() + "\" (it is a device). Nothing was changed.");
  }
  testing::EndlessPipe pipe(dir.path().toStdString(), "TessarocSuspendedInversion2\n", "\t0",
                            std::uint64_t{256} << 20);
  ASSERT_TRUE(pipe.made());
  prompter.messages.clear();
  prompter.opens = {QString::fromStdString(pipe.path().string())};
  EXPECT_FALSE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch")));
  EXPECT_EQ(prompter.messages,
            QStringList{QStringLiteral("Could not resume the grid search from \"endless.txt\": line 2: the "
                                       "line is longer than 1048576 characters. Nothing was changed.")});
  EXPECT_TRUE(pipe.ReaderStoppedFirst()) << pipe.written() << " characters written";
  EXPECT_TRUE(G() == before);
  EXPECT_FALSE(c->Running());
}

// Resume from a folder, from an empty file and from a named pipe that nobody
// writes to: the folder gets the message Import gives, and the pipe reads as
// an empty file, without waiting for a writer. Each resume runs under a
// deadline; one still waiting when it passes fails, and its pipe is then let
// through.
TEST_F(GridSearchUi, ResumeFromAFolderOrAPipeNobodyWritesToIsRefused) {
  FlatBed();
  const GlobalModule before = G();
  const Grid_Search state = c->state();
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  { std::ofstream empty(Path("empty.txt").toStdString()); }
  ASSERT_EQ(::mkfifo(Path("pipe.txt").toLocal8Bit().constData(), 0600), 0);
  const std::pair<const char*, QString> cases[] = {
      {"folder", QStringLiteral("Could not open \"folder\" (it is a folder). Nothing was changed.")},
      {"empty.txt", QString::fromLatin1(kNotSuspendedFile)},
      {"pipe.txt", QString::fromLatin1(kNotSuspendedFile)},
  };
  for (const auto& [name, says] : cases) {
    prompter.messages.clear();
    prompter.opens = {Path(name)};
    const std::filesystem::path path = Path(name).toStdString();
    testing::ReadDeadline deadline(std::chrono::seconds(10), [&] { testing::LetReaderThrough(path); });
    EXPECT_FALSE(w->Dispatch(QStringLiteral("RestoreResumeGridSearch"))) << name;
    EXPECT_TRUE(deadline.Ended()) << name << ": the resume waited for a writer";
    ASSERT_EQ(prompter.messages.size(), 1) << name;
    EXPECT_EQ(prompter.messages[0].toStdString(), says.toStdString()) << name;
  }
  EXPECT_TRUE(G() == before);
  EXPECT_TRUE(c->state() == state);
  EXPECT_FALSE(c->Running());
}

// A file whose writing fails part-way (past the file-size limit, as on a full
// disk) is named with the system's reason, and leaves the earlier file of its
// name as it was and no temporary file: the column file's header at the
// launch (the search then runs without it), the rest of its table at the
// search's end, and the suspended file.
TEST_F(GridSearchUi, AFileThatCannotBeWrittenIsNamedWithTheSystemsReason) {
  namespace fs = std::filesystem;
  const fs::path folder = QFile::encodeName(dir.path()).toStdString();
  const std::string earlier = "earlier contents\n";
  auto entries = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  };
  FlatBed();
  testing::WriteFile(folder / "Column Stats.txt", earlier);

  // The header (51 bytes) past a limit of 10 bytes: refused at the launch.
  prompter.saves = {Path("Column Stats.txt")};
  {
    testing::FileSizeLimit limit(10);
    ASSERT_TRUE(limit.set());
    Dialog(kAcceptance, 0, true)->PushButton1->click();
  }
  ASSERT_TRUE(WaitForFinish(1));
  EXPECT_EQ(prompter.messages.join(QStringLiteral("\n")).toStdString(),
            "Could not write the column statistics to \"Column Stats.txt\": writing failed (File too large). "
            "The search runs without it.");
  EXPECT_EQ(testing::ReadFile(folder / "Column Stats.txt"), earlier);
  EXPECT_EQ(entries(), std::set<std::string>{"Column Stats.txt"});

  // The header written, the table (1344 bytes in all) past a limit of 200
  // bytes: refused at the search's end.
  prompter.messages.clear();
  prompter.saves = {Path("Column Stats.txt")};
  {
    testing::FileSizeLimit limit(200);
    ASSERT_TRUE(limit.set());
    Dialog(kAcceptance, 0, true)->PushButton1->click();
    ASSERT_TRUE(WaitForFinish(2));
  }
  EXPECT_EQ(prompter.messages.join(QStringLiteral("\n")).toStdString(),
            "Could not write the column statistics to \"Column Stats.txt\": writing failed (File too large). "
            "Any earlier file of that name is unchanged.");
  EXPECT_EQ(testing::ReadFile(folder / "Column Stats.txt"), earlier);
  EXPECT_EQ(entries(), std::set<std::string>{"Column Stats.txt"});

  // The suspended file past a limit of 10 bytes, set while the program asks
  // whether to save it; the save dialog that comes again is cancelled, and
  // the report follows as after No.
  testing::WriteFile(folder / "suspended inversion.txt", earlier);
  prompter.messages.clear();
  prompter.events.clear();
  prompter.answers = {QMessageBox::Yes};
  prompter.saves = {Path("suspended inversion.txt")};
  std::optional<testing::FileSizeLimit> limit;
  prompter.onAsk = [&] { limit.emplace(10); };
  Dialog(kEndless)->PushButton1->click();
  c->Suspend();
  ASSERT_TRUE(WaitForFinish(3));
  limit.reset();
  ASSERT_EQ(prompter.questions.size(), 1);
  EXPECT_EQ(prompter.messages.join(QStringLiteral("\n")).toStdString(),
            "Could not export \"suspended inversion.txt\": writing failed (File too large). "
            "Any earlier file of that name is unchanged.");
  EXPECT_EQ(prompter.events.join(QStringLiteral("\n")).toStdString(),
            "question: Do you want to save the interim results so that you can resume later?\n"
            "save dialog: " + Path("suspended inversion.txt").toStdString() + "\n"
            "message: Could not export \"suspended inversion.txt\": writing failed (File too large). "
            "Any earlier file of that name is unchanged.\n"
            "save dialog: cancelled");
  EXPECT_TRUE(History().contains(QStringLiteral("Grid Search #3")));
  EXPECT_EQ(testing::ReadFile(folder / "suspended inversion.txt"), earlier);
  EXPECT_EQ(entries(), (std::set<std::string>{"Column Stats.txt", "suspended inversion.txt"}));
}

}  // namespace
}  // namespace brevan

// The forward run on screen: Model > Run and Continue, the run timer's
// slices, the mouse stop, animation frames, and quitting with the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "app/app.h"
#include "app/canvas.h"
#include "app/window1.h"
#include "app_test_support.h"
#include "../support/endless_input.h"
#include "../support/file_size_limit.h"
#include "model/forward_run.h"
#include "plot/history.h"

namespace brevan {
namespace {

using apptest::RunEventsUntil;
using apptest::ScriptedPrompter;
using apptest::TheQApp;

const QString kEndStatus =
    QStringLiteral("Ramp = 30.0;    Trishear angle = 60;    P/S = 1.5;    Slip = 100");

class RunningApp : public apptest::LaunchedAppTest {
 protected:
  void SetUp() override {
    LaunchedAppTest::SetUp();
    // The ticks here are counted in steps: no time budget cuts a slice short
    // on a busy machine (the budget has a test of its own).
    w->sliceBudget.now = {};
  }

  // Drives the run timer by hand until it switches itself off; returns the
  // engine's step count after every tick.
  std::vector<Int> TickToEnd(int limit = 1000) {
    std::vector<Int> steps;
    while (w->RunTimerActive() && limit-- > 0) {
      w->Timer_Run_Action();
      steps.push_back(w->Thread_Run.stepCount());
    }
    return steps;
  }

  int EndOfRunEntries() { return w->TextArea1->toPlainText().count(QStringLiteral("End of Run\n")); }

  void Press(QWidget* target) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  }
};

// The History lines that speak of animation frames.
std::vector<std::string> FrameLines(const QTextEdit& log) {
  std::vector<std::string> lines;
  for (const QString& line : log.toPlainText().split(QLatin1Char('\n')))
    if (line.contains(QStringLiteral("frame"))) lines.push_back(line.toStdString());
  return lines;
}

// What a recording folder holds: each name, with what it is when not a file.
std::set<std::string> FolderEntries(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    const fs::file_status s = fs::symlink_status(e.path());
    if (fs::is_symlink(s)) name += " (link)";
    else if (fs::is_fifo(s)) name += " (pipe)";
    else if (fs::is_directory(s)) name += " (folder)";
    names.insert(name);
  }
  return names;
}

TEST_F(RunningApp, RunGoesToTheTotalSlipOneSlicePerTick) {
  const QString firstDip = w->ListboxBeds->item(4, 6)->text();
  EXPECT_TRUE(w->Dispatch(QStringLiteral("ModelRun")));
  EXPECT_TRUE(w->RunTimerActive());
  EXPECT_FALSE(w->StopNow());

  const std::vector<Int> steps = TickToEnd();
  // 25 ticks of i_display = 2 steps each, then the tick that finds the target
  // reached and ends the run without another step.
  ASSERT_EQ(steps.size(), 26u);
  for (size_t t = 0; t < 25; ++t) EXPECT_EQ(steps[t], static_cast<Int>(2 * (t + 1)));
  EXPECT_EQ(steps.back(), 50);
  EXPECT_DOUBLE_EQ(G().displ, 100.0);
  EXPECT_TRUE(w->StopNow());
  EXPECT_FALSE(w->RunTimerActive());
  EXPECT_FALSE(w->Thread_Run.running());

  EXPECT_EQ(w->TextField3->text(), kEndStatus);
  // "End of Run" and the two parameter lines of the deformed model.
  const QString log = w->TextArea1->toPlainText();
  EXPECT_EQ(log, QStringLiteral("End of Run\n") + HistoryParameterLine1(G()) + QLatin1Char('\n') +
                     HistoryParameterLine2(G()) + QLatin1Char('\n'));
  EXPECT_TRUE(HistoryParameterLine1(G()).contains(QStringLiteral("Slip = 100")));

  // Both tables refilled from the deformed model.
  EXPECT_EQ(w->ListboxBeds->rowCount(), 5);
  EXPECT_NE(w->ListboxBeds->item(4, 6)->text(), firstDip);
  EXPECT_EQ(w->ListboxStrain->rowCount(), G().n_ellipse);
}

TEST_F(RunningApp, StatusLineFollowsEachSlice) {
  w->Dispatch(QStringLiteral("ModelRun"));
  w->Timer_Run_Action();
  EXPECT_EQ(w->TextField3->text(),
            QStringLiteral("Ramp = 30.0;    Trishear angle = 60;    P/S = 1.5;    Slip = 4"));
  G().scale = 10.0;
  w->Timer_Run_Action();
  EXPECT_TRUE(w->TextField3->text().endsWith(QStringLiteral("Slip = 80")));
}

TEST_F(RunningApp, ContinueRunsOnToTwiceTheSlip) {
  w->Dispatch(QStringLiteral("ModelRun"));
  TickToEnd();
  ASSERT_DOUBLE_EQ(G().displ, 100.0);

  EXPECT_TRUE(w->Dispatch(QStringLiteral("ModelContinue")));
  EXPECT_DOUBLE_EQ(G().Slip, 200.0);
  EXPECT_DOUBLE_EQ(G().firstSlip, 100.0);
  const std::vector<Int> steps = TickToEnd();
  EXPECT_EQ(steps.back(), 50);  // a fresh run of 50 steps
  EXPECT_DOUBLE_EQ(G().displ, 200.0);
  EXPECT_TRUE(w->TextField3->text().endsWith(QStringLiteral("Slip = 200")));
  EXPECT_EQ(EndOfRunEntries(), 2);

  w->Dispatch(QStringLiteral("ModelContinue"));
  EXPECT_DOUBLE_EQ(G().Slip, 300.0);
}

TEST_F(RunningApp, RunWhenCompleteOnlyRecordsAnotherEnd) {
  w->Dispatch(QStringLiteral("ModelRun"));
  TickToEnd();
  const Model finished = app->model();

  w->Dispatch(QStringLiteral("ModelRun"));
  const std::vector<Int> steps = TickToEnd();
  EXPECT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps.back(), 0);
  EXPECT_EQ(EndOfRunEntries(), 2);
  EXPECT_TRUE(app->model() == finished);
  EXPECT_EQ(w->TextField3->text(), kEndStatus);
}

TEST_F(RunningApp, MousePressAnywhereStopsTheRunAKeyDoesNot) {
  w->Dispatch(QStringLiteral("ModelRun"));
  for (int i = 0; i < 3; ++i) w->Timer_Run_Action();
  ASSERT_EQ(w->Thread_Run.stepCount(), 6);

  // A key press goes by.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(w->TextField1, &key);
  w->Timer_Run_Action();
  EXPECT_EQ(w->Thread_Run.stepCount(), 8);
  EXPECT_TRUE(w->RunTimerActive());

  // A press on a status field (not the canvas) ends the run at the next tick
  // without another step.
  Press(w->TextField3);
  w->Timer_Run_Action();
  EXPECT_EQ(w->Thread_Run.stepCount(), 8);
  EXPECT_FALSE(w->RunTimerActive());
  EXPECT_TRUE(w->StopNow());
  EXPECT_DOUBLE_EQ(G().displ, 16.0);
  EXPECT_EQ(EndOfRunEntries(), 1);
  EXPECT_TRUE(w->TextField3->text().endsWith(QStringLiteral("Slip = 16")));

  // Presses after the run are not remembered: Continue... here Run goes on
  // from 16 to the unchanged target.
  Press(w->Canvas1);
  w->Dispatch(QStringLiteral("ModelRun"));
  TickToEnd();
  EXPECT_DOUBLE_EQ(G().displ, 100.0);
  EXPECT_EQ(EndOfRunEntries(), 2);
}

TEST_F(RunningApp, StopRunEndsTheRunAtOnce) {
  w->StopRun();  // no run: nothing happens
  EXPECT_EQ(EndOfRunEntries(), 0);

  w->Dispatch(QStringLiteral("ModelRun"));
  w->Timer_Run_Action();
  w->StopRun();
  EXPECT_FALSE(w->RunTimerActive());
  EXPECT_EQ(w->Thread_Run.stepCount(), 2);
  EXPECT_EQ(EndOfRunEntries(), 1);
  EXPECT_TRUE(w->TextField3->text().endsWith(QStringLiteral("Slip = 4")));
}

TEST_F(RunningApp, LongSlicesPauseOnTheClockAndShowOnlyTheirEnds) {
  // A clock that moves on by 1 ms per reading: a 4 ms budget allows 4 steps.
  std::int64_t now = 0;
  w->sliceBudget = SliceBudget{[&now] { return now += 1'000'000; }, 4'000'000};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  prompter.folder = dir.path();
  w->Dispatch(QStringLiteral("FileStartAnimation"));
  G().i_display = 20;
  Model plain = app->model();
  ForwardRun reference;
  reference.RunToEnd(plain.G);

  const QString before = w->TextField3->text();
  w->Dispatch(QStringLiteral("ModelRun"));
  QStringList statusAtSliceEnds;
  Int last = 0;
  int ticks = 0;
  while (w->RunTimerActive() && ticks++ < 100) {
    const QString status = w->TextField3->text();
    const Int frames = w->recording().frameNo();
    w->Timer_Run_Action();
    const Int steps = w->Thread_Run.stepCount();
    EXPECT_LE(steps - last, 4);
    const bool sliceEnd = steps % 20 == 0 || !w->RunTimerActive();
    if (sliceEnd) {
      statusAtSliceEnds << w->TextField3->text();
      EXPECT_EQ(w->recording().frameNo(), frames + 1);
      if (w->RunTimerActive()) {
        EXPECT_EQ(w->Timer_Run.interval(), 50);
      }
    } else {
      // Mid-slice: nothing shown, and the rest follows at once.
      EXPECT_EQ(w->TextField3->text(), status);
      EXPECT_EQ(w->recording().frameNo(), frames);
      EXPECT_EQ(w->Timer_Run.interval(), 0);
    }
    last = steps;
  }
  EXPECT_NE(before, statusAtSliceEnds.front());
  EXPECT_EQ(statusAtSliceEnds,
            (QStringList{QStringLiteral("Ramp = 30.0;    Trishear angle = 60;    P/S = 1.5;    Slip = 40"),
                         QStringLiteral("Ramp = 30.0;    Trishear angle = 60;    P/S = 1.5;    Slip = 80"),
                         kEndStatus}));
  EXPECT_EQ(w->recording().frameNo(), 3);
  EXPECT_EQ(EndOfRunEntries(), 1);
  EXPECT_EQ(w->Timer_Run.interval(), 50);
  // The model reached is that of a run without pauses.
  const GlobalModule& a = G();
  const GlobalModule& b = plain.G;
  EXPECT_TRUE(static_cast<const KinematicState&>(a) == static_cast<const KinematicState&>(b));
  EXPECT_TRUE(a.beds == b.beds);
  EXPECT_TRUE(a.ellipse == b.ellipse);
  EXPECT_TRUE(a.PP == b.PP);
  EXPECT_EQ(a.nPPsteps, b.nPPsteps);
}

TEST_F(RunningApp, RunsOnTheEventLoopAndPaintsEverySlice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  prompter.folder = dir.path();
  EXPECT_TRUE(w->Dispatch(QStringLiteral("FileStartAnimation")));
  EXPECT_EQ(prompter.folderDialogs, 1);
  EXPECT_TRUE(w->Label6->isVisible());
  EXPECT_EQ(w->MenuItem(QStringLiteral("FileStartAnimation"))->text(),
            QStringLiteral("Stop Animation Recording"));

  w->Dispatch(QStringLiteral("ModelRun"));
  ASSERT_TRUE(RunEventsUntil([&] { return !w->RunTimerActive(); }, 20000));
  EXPECT_DOUBLE_EQ(G().displ, 100.0);
  EXPECT_EQ(w->TextField3->text(), kEndStatus);
  EXPECT_EQ(EndOfRunEntries(), 1);

  // One frame per tick, numbered from 1 without gaps, each a canvas-sized JPEG.
  const Int frames = w->recording().frameNo();
  EXPECT_EQ(frames, 26);
  EXPECT_EQ(w->recording().lost(), 0);
  const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
  EXPECT_EQ(files.size(), frames);
  for (Int n = 1; n <= frames; ++n) {
    QImage frame(QDir(dir.path()).filePath(QStringLiteral("Pic%1.jpg").arg(n)));
    ASSERT_FALSE(frame.isNull()) << n;
    EXPECT_EQ(frame.size(), QSize(1158, 565));
  }
  // The fold grows: the first and the last frame differ.
  EXPECT_NE(QImage(QDir(dir.path()).filePath(QStringLiteral("Pic1.jpg"))),
            QImage(QDir(dir.path()).filePath(QStringLiteral("Pic26.jpg"))));
  EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(RunningApp, RecordingRestartsItsNumberingAndStopsWithoutWriting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  prompter.folder = dir.path();
  w->Dispatch(QStringLiteral("FileStartAnimation"));
  w->Dispatch(QStringLiteral("ModelRun"));
  for (int i = 0; i < 3; ++i) w->Timer_Run_Action();
  EXPECT_EQ(w->recording().frameNo(), 3);

  // Stopping keeps the folder and the count and writes nothing more.
  w->Dispatch(QStringLiteral("FileStartAnimation"));
  EXPECT_FALSE(G().SvAnimation);
  EXPECT_FALSE(w->Label6->isVisible());
  EXPECT_EQ(w->MenuItem(QStringLiteral("FileStartAnimation"))->text(),
            QStringLiteral("Start Animation Recording"));
  w->Timer_Run_Action();
  EXPECT_EQ(w->recording().frameNo(), 3);
  EXPECT_EQ(w->recording().folder(), dir.path());

  // Starting again numbers from 1, replacing the earlier Pic1.jpg.
  const QString pic1 = QDir(dir.path()).filePath(QStringLiteral("Pic1.jpg"));
  QFile::remove(pic1);
  w->Dispatch(QStringLiteral("FileStartAnimation"));
  EXPECT_EQ(w->recording().frameNo(), 0);
  w->Timer_Run_Action();
  EXPECT_EQ(w->recording().frameNo(), 1);
  EXPECT_TRUE(QFile::exists(pic1));
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 3);
}

// With no folder (a cancelled dialog) or a folder that cannot be made, every
// tick's frame is lost: the numbering goes on, the run is not held up by a
// message, and one History line after its end says so.
TEST_F(RunningApp, WithNowhereToWriteEveryFrameIsLostAndToldOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A "folder" that is a plain file: nothing can be written below it.
  const QString blocker = QDir(dir.path()).filePath(QStringLiteral("not-a-folder"));
  QFile f(blocker);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  struct Case {
    const char* what;
    QString folder;
    QString report;
  };
  const Case cases[] = {
      {"cancelled folder dialog", QString(),
       QStringLiteral("26 of 26 animation frames could not be written: no folder was chosen.")},
      {"unwritable folder", blocker + QStringLiteral("/frames"),
       QStringLiteral("26 of 26 animation frames could not be written in \"") + blocker +
           QStringLiteral("/frames\". The first, Pic1.jpg: the file could not be created (Not a directory).")}};
  std::vector<std::string> reports;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter.folder = c.folder;
    if (!G().SvAnimation) w->Dispatch(QStringLiteral("FileStartAnimation"));
    else {
      w->Dispatch(QStringLiteral("FileStartAnimation"));
      w->Dispatch(QStringLiteral("FileStartAnimation"));
    }
    ASSERT_TRUE(G().SvAnimation);
    EXPECT_EQ(w->recording().folder(), c.folder);
    w->Dispatch(QStringLiteral("ModelContinue"));
    const std::vector<Int> steps = TickToEnd();
    EXPECT_EQ(steps.back(), 50);
    EXPECT_EQ(steps.size(), 26u);
    EXPECT_EQ(w->recording().lost(), 26);
    EXPECT_EQ(w->recording().frameNo(), 26);
    reports.push_back(c.report.toStdString());
    EXPECT_EQ(FrameLines(*w->TextArea1), reports);
    EXPECT_TRUE(w->TextArea1->toPlainText().endsWith(c.report + QLatin1Char('\n')));
    EXPECT_TRUE(prompter.messages.isEmpty());
  }
  EXPECT_DOUBLE_EQ(G().displ, 200.0);
}

// A frame is written whole or not at all. A named pipe of its name is not
// waited on, a link to a device (/dev/full, where every write fails) is not
// written through, and a write that fails part-way (past the file-size limit
// the program was started with) leaves neither a damaged frame nor a
// temporary file: each such frame is counted lost, its number used, and the
// next tick writes the next number. A tick still waiting on the pipe after
// its deadline fails, and the pipe is then opened and drained so that the
// tick ends. The run stopped by hand tells the losses once.
TEST_F(RunningApp, AFrameIsWrittenWholeOrSkipped) {
  namespace fs = std::filesystem;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path folder = QFile::encodeName(dir.path()).toStdString();
  const fs::path pic1 = folder / "Pic1.jpg";
  const fs::path pic2 = folder / "Pic2.jpg";
  auto entries = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  };
  prompter.folder = dir.path();
  w->Dispatch(QStringLiteral("FileStartAnimation"));
  w->Dispatch(QStringLiteral("ModelRun"));

  // A named pipe nobody reads.
  ASSERT_EQ(::mkfifo(pic1.c_str(), 0600), 0);
  const testing::PipeWrite write =
      testing::WriteUnderDeadline(pic1, std::chrono::seconds(5), [&] { w->Timer_Run_Action(); });
  EXPECT_TRUE(write.inTime) << "the frame waited for a reader of the pipe";
  EXPECT_EQ(write.drained, 0u);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pic1)));
  EXPECT_EQ(w->recording().lost(), 1);
  EXPECT_EQ(w->recording().frameNo(), 1);
  EXPECT_EQ(entries(), std::set<std::string>{"Pic1.jpg"});
  fs::remove(pic1);

  // A link to a device whose writes all fail (any device is refused alike).
  fs::create_symlink(fs::is_character_file("/dev/full") ? "/dev/full" : "/dev/null", pic2);
  w->Timer_Run_Action();
  EXPECT_TRUE(fs::is_symlink(pic2));
  EXPECT_EQ(w->recording().lost(), 2);
  EXPECT_EQ(w->recording().frameNo(), 2);
  EXPECT_EQ(entries(), std::set<std::string>{"Pic2.jpg"});
  fs::remove(pic2);

  // Past a file-size limit of 4096 bytes: a frame is tens of kilobytes. The
  // limit covers the tick alone.
  {
    const brevan::testing::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.set());
    w->Timer_Run_Action();
  }
  EXPECT_EQ(w->recording().lost(), 3);
  EXPECT_EQ(w->recording().frameNo(), 3);
  EXPECT_EQ(entries(), std::set<std::string>{});
  EXPECT_TRUE(FrameLines(*w->TextArea1).empty());  // nothing told during the run

  // The frames that can be written are whole JPEG files, under the next
  // numbers.
  for (int i = 0; i < 3; ++i) w->Timer_Run_Action();
  EXPECT_EQ(w->recording().frameNo(), 6);
  EXPECT_EQ(w->recording().lost(), 3);
  EXPECT_EQ(entries(), (std::set<std::string>{"Pic4.jpg", "Pic5.jpg", "Pic6.jpg"}));
  for (const char* name : {"Pic4.jpg", "Pic5.jpg", "Pic6.jpg"}) {
    QFile f(QDir(dir.path()).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = f.readAll();
    ASSERT_GT(bytes.size(), 4) << name;
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xD8")) << name;
    EXPECT_EQ(bytes.right(2), QByteArray("\xFF\xD9")) << name;
    EXPECT_EQ(QImage::fromData(bytes, "JPG").size(), w->Canvas1->size()) << name;
  }

  // Stopped by hand: the last tick writes Pic7.jpg, then one line.
  w->StopRun();
  EXPECT_EQ(entries(), (std::set<std::string>{"Pic4.jpg", "Pic5.jpg", "Pic6.jpg", "Pic7.jpg"}));
  EXPECT_EQ(FrameLines(*w->TextArea1),
            std::vector<std::string>{"3 of 7 animation frames could not be written in \"" +
                                     dir.path().toStdString() +
                                     "\". The first, Pic1.jpg: it is a named pipe."});
  EXPECT_TRUE(prompter.messages.isEmpty());
}

// A frame that cannot be written whole is skipped and the next tick writes
// the next number: what stands at a frame's name leaves a gap, not a stopped
// recording. When the run ends one History line, after "End of Run", says
// how many frames were lost, where and why the first one was; a recording
// that lost none adds nothing.
TEST_F(RunningApp, LostFramesLeaveGapsAndOneHistoryLine) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> lay;  // what stands in the folder before the run
    int smallDiskTick;                          // the tick run under a 4096-byte file-size limit
    std::set<std::string> entries;              // the folder after the run
    QString report;                             // the History line; %1 the folder
  };
  // A device whose writes all fail (any device is refused alike).
  static const fs::path device = fs::is_character_file("/dev/full") ? "/dev/full" : "/dev/null";
  const Case cases[] = {
      {"nothing in the way", [](const fs::path&) {}, 0,
       {"Pic1.jpg", "Pic2.jpg", "Pic3.jpg", "Pic4.jpg", "Pic5.jpg"}, QString()},
      {"a link to a device", [](const fs::path& f) { fs::create_symlink(device, f / "Pic2.jpg"); }, 0,
       {"Pic1.jpg", "Pic2.jpg (link)", "Pic3.jpg", "Pic4.jpg", "Pic5.jpg"},
       QStringLiteral("1 of 5 animation frames could not be written in \"%1\". Pic2.jpg: it is a device.")},
      {"a pipe, a folder and a link to a device",
       [](const fs::path& f) {
         ASSERT_EQ(::mkfifo((f / "Pic2.jpg").c_str(), 0600), 0);
         fs::create_directory(f / "Pic3.jpg");
         fs::create_symlink(device, f / "Pic4.jpg");
       },
       0,
       {"Pic1.jpg", "Pic2.jpg (pipe)", "Pic3.jpg (folder)", "Pic4.jpg (link)", "Pic5.jpg"},
       QStringLiteral("3 of 5 animation frames could not be written in \"%1\". The first, Pic2.jpg: it is "
                      "a named pipe.")},
      {"a full disk at the second frame", [](const fs::path&) {}, 2,
       {"Pic1.jpg", "Pic3.jpg", "Pic4.jpg", "Pic5.jpg"},
       QStringLiteral("1 of 5 animation frames could not be written in \"%1\". Pic2.jpg: writing failed "
                      "(File too large).")},
  };
  G().i_display = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = QFile::encodeName(dir.path()).toStdString();
    c.lay(folder);
    prompter.folder = dir.path();
    if (G().SvAnimation) w->Dispatch(QStringLiteral("FileStartAnimation"));
    w->Dispatch(QStringLiteral("FileStartAnimation"));
    G().Slip = G().displ + 90.0;  // 45 steps of 2: a run of 5 ticks from where the last one ended
    const int endsBefore = EndOfRunEntries();
    const std::vector<std::string> linesBefore = FrameLines(*w->TextArea1);
    w->Dispatch(QStringLiteral("ModelRun"));
    for (int tick = 1; w->RunTimerActive() && tick <= 50; ++tick) {
      if (tick == c.smallDiskTick) {
        const brevan::testing::FileSizeLimit limit(4096);  // a frame is tens of kilobytes
        ASSERT_TRUE(limit.set());
        w->Timer_Run_Action();
      } else {
        w->Timer_Run_Action();
      }
    }
    ASSERT_FALSE(w->RunTimerActive());
    EXPECT_EQ(EndOfRunEntries(), endsBefore + 1);
    EXPECT_EQ(FolderEntries(folder), c.entries);
    for (const std::string& name : c.entries) {
      if (name.find(' ') != std::string::npos) continue;
      EXPECT_EQ(QImage(QString::fromStdString((folder / name).string())).size(), w->Canvas1->size()) << name;
    }
    std::vector<std::string> expected = linesBefore;
    if (!c.report.isEmpty()) {
      const QString line = c.report.arg(dir.path());
      expected.push_back(line.toStdString());
      // The line follows the run's end.
      EXPECT_TRUE(w->TextArea1->toPlainText().endsWith(line + QLatin1Char('\n')));
    }
    EXPECT_EQ(FrameLines(*w->TextArea1), expected);
    EXPECT_TRUE(prompter.messages.isEmpty());
  }
}

// Recording stopped during a run tells what it lost at once, and the end of
// the run tells nothing more.
TEST_F(RunningApp, StoppingARecordingTellsItsLossesOnce) {
  namespace fs = std::filesystem;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path folder = QFile::encodeName(dir.path()).toStdString();
  fs::create_directory(folder / "Pic2.jpg");
  prompter.folder = dir.path();
  w->Dispatch(QStringLiteral("FileStartAnimation"));
  w->Dispatch(QStringLiteral("ModelRun"));
  for (int i = 0; i < 3; ++i) w->Timer_Run_Action();
  EXPECT_TRUE(FrameLines(*w->TextArea1).empty());

  w->Dispatch(QStringLiteral("FileStartAnimation"));
  const std::vector<std::string> told{"1 of 3 animation frames could not be written in \"" +
                                      dir.path().toStdString() + "\". Pic2.jpg: it is a folder."};
  EXPECT_EQ(FrameLines(*w->TextArea1), told);
  EXPECT_TRUE(w->TextArea1->toPlainText().endsWith(QString::fromStdString(told.back()) + QLatin1Char('\n')));
  TickToEnd();
  EXPECT_EQ(EndOfRunEntries(), 1);
  EXPECT_EQ(FrameLines(*w->TextArea1), told);
  // Stopped again with nothing recorded since: nothing more is told.
  w->Dispatch(QStringLiteral("FileStartAnimation"));
  w->Dispatch(QStringLiteral("FileStartAnimation"));
  EXPECT_EQ(FrameLines(*w->TextArea1), told);
  EXPECT_EQ(FolderEntries(folder), (std::set<std::string>{"Pic1.jpg", "Pic2.jpg (folder)", "Pic3.jpg"}));
  EXPECT_TRUE(prompter.messages.isEmpty());
}

// The folder dialog of a recording started during a run is modal: the run's
// ticks go on while it is open, with nowhere to write. The recording still
// begins at Pic1.jpg.
class FolderChosenDuringTicks : public ScriptedPrompter {
 public:
  QString ChooseFolder(QWidget* parent, const QString& caption) override {
    if (whileOpen) whileOpen();
    return ScriptedPrompter::ChooseFolder(parent, caption);
  }
  std::function<void()> whileOpen;
};

TEST(RecordingDuringARun, FirstFrameWrittenIsPic1) {
  TheQApp();
  FolderChosenDuringTicks prompter;
  App app;
  app.SetPrompter(&prompter);
  app.Start();
  Window1& w = app.MainWindow();
  w.sliceBudget.now = {};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  prompter.folder = dir.path();
  prompter.whileOpen = [&] {
    for (int i = 0; i < 4; ++i) w.Timer_Run_Action();
  };

  w.Dispatch(QStringLiteral("ModelRun"));
  w.Timer_Run_Action();
  w.Dispatch(QStringLiteral("FileStartAnimation"));
  EXPECT_EQ(w.Thread_Run.stepCount(), 10);  // the ticks did run meanwhile
  EXPECT_EQ(w.recording().frameNo(), 0);
  w.Timer_Run_Action();
  w.Timer_Run_Action();
  EXPECT_EQ(w.recording().frameNo(), 2);
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files),
            (QStringList{QStringLiteral("Pic1.jpg"), QStringLiteral("Pic2.jpg")}));
}

TEST(Application, ClosingTheMainWindowQuits) {
  TheQApp();
  ScriptedPrompter prompter;
  App app;
  app.SetPrompter(&prompter);
  app.Start();
  bool closed = false;
  QTimer::singleShot(0, [&] { closed = app.MainWindow().close(); });
  // Should the window not quit the loop, this ends it with a failure code.
  QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
  const int rc = QCoreApplication::exec();
  EXPECT_TRUE(closed);
  EXPECT_EQ(rc, 0);
}

}  // namespace
}  // namespace brevan

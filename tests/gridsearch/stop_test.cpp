// A stop that always stops: "Suspend" ends the model being restored within
// an increment, however many increments it has, and the replay of the best
// model; the search going away ends everything. Each case has a time limit:
// without the stop these searches would run for days.
#include <chrono>
#include <future>
#include <thread>

#include "search_fixtures.h"

namespace brevan::test {
namespace {

using namespace std::chrono_literals;
constexpr auto kLimit = 30s;

// A search on its own thread whose end can be waited for with a limit. A
// search still running at the limit is left running (and the test fails).
class Started {
 public:
  // `stopFirst`: asked to stop before it starts. `atReplayStart`: called
  // with the run when the replay of the best model begins.
  Started(const Model& m, const Grid_Search& gs, unsigned threads, bool stopFirst = false,
          std::function<void(GridSearchRun&)> atReplayStart = {}) {
    SearchSettings settings;
    settings.threads = threads;
    // The run, for the hook, outlives this object when it is left running.
    auto self = std::make_shared<GridSearchRun*>(nullptr);
    if (atReplayStart)
      settings.onReplayStart = [self, atReplayStart] { atReplayStart(**self); };
    run_ = std::make_unique<GridSearchRun>(TakeSnapshot(m.G, gs), settings);
    *self = run_.get();
    auto done = std::make_shared<std::promise<void>>();
    ended_ = done->get_future();
    if (stopFirst) run_->RequestStop();
    run_->Start([done] { done->set_value(); });
  }
  ~Started() {
    if (run_ && !Ended()) (void)run_.release();  // never joined: it would not return
  }
  GridSearchRun& run() { return *run_; }
  bool Ended() { return ended_.wait_for(0s) == std::future_status::ready; }
  // Waits for the end, asking `ask` every 20 ms; false at the limit.
  bool WaitAsking(const std::function<void()>& ask) {
    const auto until = std::chrono::steady_clock::now() + kLimit;
    while (ended_.wait_for(20ms) != std::future_status::ready)
      if (std::chrono::steady_clock::now() > until) return false;
      else if (ask) ask();
    return true;
  }
  std::unique_ptr<SearchOutcome> Take() { return run_->Take(); }

 private:
  std::unique_ptr<GridSearchRun> run_;
  std::future<void> ended_;
};

// Six models restored by a hundred million increments each ("always search
// to max displ." up to a displacement of 2e8 by increments of 2).
void LaunchLongModels(Model& m, Grid_Search& gs) {
  AddFlatAdHocBed(m);
  GridSearchDialogInput in = AcceptanceInput(false);
  in.text[GridSearchDialogInput::DisplMax] = "2e8";
  in.toMaxDispl = true;
  const DialogOutcome launched = GridSearchDialogOK(in, gs, m);
  ASSERT_TRUE(launched.launch) << launched.message;
}

TEST(Stop, SuspendEndsTheModelBeingRestored) {
  for (unsigned threads : {1u, 2u, 8u}) {
    auto m = LaunchModel();
    Grid_Search gs;
    LaunchLongModels(*m, gs);
    Started started(*m, gs, threads);
    std::this_thread::sleep_for(100ms);
    started.run().RequestStop();
    ASSERT_TRUE(started.WaitAsking({})) << threads << " threads: the search did not stop";
    const auto outcome = started.Take();
    const Grid_Search& s = outcome->gs;
    // The model was dropped: not counted, and named as the first not run.
    EXPECT_EQ(s.nModel, 0) << threads;
    EXPECT_EQ(outcome->gs.iramp, 1);
    EXPECT_EQ(s.iXloop, 1);
    EXPECT_EQ(s.iYloop, 1);
    EXPECT_EQ(s.iPS, 1);
    EXPECT_EQ(s.iTSA, 1);
    EXPECT_TRUE(s.suspInv);
    EXPECT_FALSE(outcome->replayed);
    EXPECT_EQ(s.globalBestchi2, kNoChi2);
    // Its file resumes at that model.
    const std::vector<std::string> lines = Lines(SuspendedText(s, m->G));
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(SplitAtTabs(lines[3])[2], "1");  // the P/S index
    EXPECT_EQ(SplitAtTabs(lines[4])[2], "1");  // the trishear index
    EXPECT_EQ(lines[17], "0\t6");
  }
}

// A search with nothing left to run whose best lies `bestIncrement`
// increments away (by default a hundred million): only the replay is left.
void ResumeLongReplay(Model& m, Grid_Search& gs, const char* bestIncrement = "100000000") {
  AddFlatAdHocBed(m);
  const std::vector<std::string> file = {
      "TessarocSuspendedInversion2", "30\t30\t2\t1\t1", "500\t500\t500\t500\t2\t2\t1\t1\t1",
      "1\t2\t3\t2\t1", "0.3\t0.5\t4\t3\t0.1", "0\t2e8\t2", "0", "498", "501", bestIncrement, "-2", "-2",
      "1", "0.3", "-0.5", "500", "500", "6\t6", "1\t100000000\t0", "-2"};
  SuspendedSearch read;
  SuspendedFileProblem problem;
  ASSERT_TRUE(ReadSuspendedFile(file, 1, gs, read, problem)) << problem.what;
  ApplyResume(read, gs, m);
}

// The stop is asked for once the replay has begun, so that only the replay's
// own look at the stop can end it: a short replay would otherwise finish,
// a long one run for minutes.
TEST(Stop, SuspendDuringTheReplayEndsIt) {
  for (const char* best : {"1000", "100000000"}) {
    auto m = LaunchModel();
    Grid_Search gs;
    ResumeLongReplay(*m, gs, best);
    const Model before = *m;
    Started started(*m, gs, 2, false, [](GridSearchRun& run) { run.RequestStop(); });
    ASSERT_TRUE(started.WaitAsking({})) << best << ": the replay did not stop";
    const auto outcome = started.Take();
    EXPECT_TRUE(outcome->replayStopped) << best;
    EXPECT_FALSE(outcome->replayed) << best;
    EXPECT_EQ(outcome->gs.globalbestk, Val(best));  // the best stands, for the report
    ApplyOutcome(m->G, *outcome);
    EXPECT_TRUE(*m == before) << best;  // the model stays as launched
  }
}

// After a stop has ended the loops, a short replay still leaves the model at
// the best found so far; a long one is skipped so that the stop takes effect
// at once.
TEST(Stop, AfterAStopOnlyAShortReplayRuns) {
  auto m = LaunchModel();
  AddFlatAdHocBed(*m);
  Grid_Search gs;
  ASSERT_TRUE(GridSearchDialogOK(AcceptanceInput(false), gs, *m).launch);
  SearchRun run = RunSearch(*m, gs, 2, 1);
  EXPECT_EQ(gs.nModel, 1);
  EXPECT_TRUE(run.outcome->replayed);
  EXPECT_FALSE(run.outcome->replayStopped);

  auto resumed = LaunchModel();
  Grid_Search far;
  ResumeLongReplay(*resumed, far);
  const Model before = *resumed;
  Started started(*resumed, far, 1, true);
  ASSERT_TRUE(started.WaitAsking({})) << "the stop did not take effect";
  const auto outcome = started.Take();
  EXPECT_TRUE(outcome->replayStopped);
  EXPECT_EQ(outcome->gs.nModel, 6);  // as read: no model was left
  ApplyOutcome(resumed->G, *outcome);
  EXPECT_TRUE(*resumed == before);
}

TEST(Stop, AbandonEndsTheLoopsAndTheReplay) {
  {
    auto m = LaunchModel();
    Grid_Search gs;
    LaunchLongModels(*m, gs);
    Started started(*m, gs, 3);
    std::this_thread::sleep_for(100ms);
    started.run().Abandon();
    EXPECT_TRUE(started.WaitAsking({})) << "the loops did not stop";
  }
  // Abandoned once the replay has begun, short or long.
  for (const char* best : {"1000", "100000000"}) {
    auto m = LaunchModel();
    Grid_Search gs;
    ResumeLongReplay(*m, gs, best);
    Started started(*m, gs, 3, false, [](GridSearchRun& run) { run.Abandon(); });
    ASSERT_TRUE(started.WaitAsking({})) << best << ": the replay did not stop";
    const auto outcome = started.Take();
    EXPECT_TRUE(outcome->replayStopped) << best;
    EXPECT_FALSE(outcome->replayed) << best;
  }
}

}  // namespace
}  // namespace brevan::test

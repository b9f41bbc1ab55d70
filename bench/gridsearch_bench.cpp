// The grid search on the Catskill key bed (402 points): ramp 35, P/S 2.0 to
// 3.0 by 0.2, trishear angle 30 to 50 by 2, displacement 0 to 500 by 2, 64
// tip positions around (260, 215): 4224 models, no column file. The whole
// search is timed on 1 thread and on 8 (or on the threads given), and the
// best model of this search and of the search at the single tip (260, 215)
// is printed.
//
// BM_SuspendToHandBack: models of a million increments each (search to the
// largest displacement, 2,000,000 by increments of 2) are stopped at a
// random moment inside a model; the time from the stop request to the
// search's hand-back (its last act) is measured, its longest and its mean.
// BM_SuspendDuringReplay does the same for the replay of a best lying a
// million increments away.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <random>
#include <thread>

#include "files/adhoc_file.h"
#include "files/fields.h"
#include "files/file_kinds.h"
#include "gridsearch/launch.h"
#include "gridsearch/search.h"
#include "gridsearch/suspended_file.h"
#include "model/defaults.h"

namespace brevan {
namespace {

struct Prepared {
  std::unique_ptr<Model> model = std::make_unique<Model>();
  Grid_Search gs;
};

void LoadCatskill(Model& m) {
  std::ifstream in(std::string(BREVAN_SOURCE_DIR) + "/tests/gridsearch/data/catskill-bed3-adhoc.txt",
                   std::ios::binary);
  std::vector<std::string> lines;
  ReadAllLines(in, lines);
  PlotChecks checks;
  CollectedMessages messages;
  if (!ImportDigBedsLines(lines, 1, "catskill-bed3-adhoc.txt", m, checks, &messages)) {
    std::fprintf(stderr, "the Catskill bed could not be read\n");
    std::exit(1);
  }
}

std::unique_ptr<Prepared> Prepare(bool singleTip) {
  auto p = std::make_unique<Prepared>();
  SetDefaultValues(*p->model, 565);
  LoadCatskill(*p->model);
  GridSearchDialogInput typed;
  const char* fields[] = {"35", "35", "1", "2.0", "3.0", "0.2", "30", "50", "2", "0", "500", "2",
                          singleTip ? "230" : "214", singleTip ? "230" : "242",
                          singleTip ? "300" : "284", singleTip ? "300" : "312", singleTip ? "1" : "4"};
  for (size_t i = 0; i < std::size(fields); ++i) typed.text[i] = fields[i];
  typed.keyBedRow = 0;
  typed.reverse = true;
  const DialogOutcome launched = GridSearchDialogOK(typed, p->gs, *p->model);
  if (!launched.launch) {
    std::fprintf(stderr, "%s\n", launched.message.c_str());
    std::exit(1);
  }
  return p;
}

std::unique_ptr<SearchOutcome> Search(const Prepared& p, unsigned threads) {
  SearchSettings settings;
  settings.threads = threads;
  return RunGridSearch(TakeSnapshot(p.model->G, p.gs), settings);
}

void BM_GridSearch(benchmark::State& state) {
  const auto prepared = Prepare(false);
  const unsigned threads = static_cast<unsigned>(state.range(0));
  Int models = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto outcome = Search(*prepared, threads);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    models = outcome->gs.nModel;
    benchmark::DoNotOptimize(outcome->gs.globalBestchi2);
  }
  state.counters["models"] = static_cast<double>(models);
  state.counters["ms_per_model"] =
      1000.0 * seconds / (static_cast<double>(models) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GridSearch)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Starts a search, asks it to stop after a random 20 to 500 ms, and gives
// the milliseconds from the request to the hand-back.
double StopLatency(const Prepared& p, unsigned threads, std::mt19937& random) {
  SearchSettings settings;
  settings.threads = threads;
  GridSearchRun run(TakeSnapshot(p.model->G, p.gs), settings);
  std::promise<std::chrono::steady_clock::time_point> handedBack;
  auto back = handedBack.get_future();
  run.Start([&] { handedBack.set_value(std::chrono::steady_clock::now()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 500)(random)));
  const auto asked = std::chrono::steady_clock::now();
  run.RequestStop();
  const auto ended = back.get();
  run.Take();
  return std::chrono::duration<double, std::milli>(ended - asked).count();
}

void ReportLatencies(benchmark::State& state, const std::vector<double>& ms) {
  double sum = 0.0;
  for (double v : ms) sum += v;
  state.counters["stops"] = static_cast<double>(ms.size());
  state.counters["longest_ms"] = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
  state.counters["mean_ms"] = ms.empty() ? 0.0 : sum / static_cast<double>(ms.size());
}

void BM_SuspendToHandBack(benchmark::State& state) {
  auto p = std::make_unique<Prepared>();
  SetDefaultValues(*p->model, 565);
  LoadCatskill(*p->model);
  GridSearchDialogInput typed;
  const char* fields[] = {"35", "35", "1", "2.0", "3.0", "0.2", "30", "50", "4", "0", "2000000", "2",
                          "230", "230", "300", "300", "1"};
  for (size_t i = 0; i < std::size(fields); ++i) typed.text[i] = fields[i];
  typed.keyBedRow = 0;
  typed.toMaxDispl = true;
  const DialogOutcome launched = GridSearchDialogOK(typed, p->gs, *p->model);
  if (!launched.launch) {
    state.SkipWithError(launched.message.c_str());
    return;
  }
  std::mt19937 random(1);
  std::vector<double> ms;
  for (auto _ : state) ms.push_back(StopLatency(*p, static_cast<unsigned>(state.range(0)), random));
  ReportLatencies(state, ms);
}
BENCHMARK(BM_SuspendToHandBack)->Arg(1)->Arg(8)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SuspendDuringReplay(benchmark::State& state) {
  auto p = std::make_unique<Prepared>();
  SetDefaultValues(*p->model, 565);
  LoadCatskill(*p->model);
  // Nothing left to run; the best at increment 1,000,000.
  const std::vector<std::string> file = {
      "TessarocSuspendedInversion2", "35\t35\t2\t1\t1", "260\t260\t215\t215\t2\t2\t1\t1\t1",
      "2\t2\t2\t1\t1", "0.3\t0.3\t2\t1\t1", "0\t2000000\t2", "0", "260", "215", "1000000", "-2",
      "-2", "2", "0.3", "-0.61", "260", "215", "1\t1", "1\t1000000\t0", "-2"};
  SuspendedSearch read;
  SuspendedFileProblem problem;
  if (!ReadSuspendedFile(file, p->model->G.nDbeds, p->gs, read, problem)) {
    state.SkipWithError(problem.what.c_str());
    return;
  }
  ApplyResume(read, p->gs, *p->model);
  std::mt19937 random(2);
  std::vector<double> ms;
  for (auto _ : state) ms.push_back(StopLatency(*p, 1, random));
  ReportLatencies(state, ms);
}
BENCHMARK(BM_SuspendDuringReplay)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintBest(const char* what, bool singleTip) {
  const auto prepared = Prepare(singleTip);
  const auto outcome = Search(*prepared, 0);
  const Grid_Search& s = outcome->gs;
  const GlobalModule& g = prepared->model->G;
  std::printf(
      "%s: %lld models; best: ramp %.4g deg, tip (%.6g, %.6g) px = model (%.6g, %.6g), P/S %.4g, "
      "trishear angle %.6g deg, displacement %.6g px (increment %g), chi^2 %.6g\n",
      what, static_cast<long long>(s.nModel), -kDegPerRad * s.globalbestramp, s.globalbestXold,
      s.globalbestYold, (s.globalbestXold - static_cast<double>(g.OriginX)) * g.scale,
      (static_cast<double>(g.OriginY) - s.globalbestYold) * g.scale, s.globalBestPS,
      2.0 * s.globalBestGamma * kDegPerRad, -s.globalBestDispl, s.globalbestk, s.globalBestchi2);
}

}  // namespace
}  // namespace brevan

int main(int argc, char** argv) {
  std::printf("hardware threads: %u\n", std::thread::hardware_concurrency());
  brevan::PrintBest("64 tips", false);
  brevan::PrintBest("tip (260, 215)", true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

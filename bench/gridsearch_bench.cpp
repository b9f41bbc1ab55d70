// The grid search on the Catskill key bed (402 points): ramp 35, P/S 2.0 to
// 3.0 by 0.2, trishear angle 30 to 50 by 2, displacement 0 to 500 by 2, 64
// tip positions around (260, 215): 4224 models, no column file. The whole
// search is timed on 1 thread and on 8 (or on the threads given), and the
// best model of this search and of the search at the single tip (260, 215)
// is printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "files/adhoc_file.h"
#include "files/fields.h"
#include "files/file_kinds.h"
#include "gridsearch/launch.h"
#include "gridsearch/search.h"
#include "model/defaults.h"

namespace brevan {
namespace {

struct Prepared {
  std::unique_ptr<Model> model = std::make_unique<Model>();
  Grid_Search gs;
};

std::unique_ptr<Prepared> Prepare(bool singleTip) {
  auto p = std::make_unique<Prepared>();
  SetDefaultValues(*p->model, 565);
  std::ifstream in(std::string(BREVAN_SOURCE_DIR) + "/tests/gridsearch/data/catskill-bed3-adhoc.txt",
                   std::ios::binary);
  std::vector<std::string> lines;
  ReadAllLines(in, lines);
  PlotChecks checks;
  CollectedMessages messages;
  if (!ImportDigBedsLines(lines, 1, "catskill-bed3-adhoc.txt", *p->model, checks, &messages)) {
    std::fprintf(stderr, "the Catskill bed could not be read\n");
    std::exit(1);
  }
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

// Memory an import takes for files made to be costly: a 200 MB line of
// "0<TAB>" where a point line stands, and 16,000 empty beds in 277 kB. Each
// reports the process's peak resident memory beside the file's size; run one
// at a time (--benchmark_filter), as the peak only grows.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "files/text_import.h"
#include "model/defaults.h"
#include "model/numtext.h"
#include "costly_input.h"

namespace brevan {
namespace {

std::string Head(Int nbeds) {
  std::string text = "Tessaroc.dat_4.0\n1\t1\t1\t0\t0\t1\t1\t0\n" + Str(nbeds) +
                     "\t0\t0\t0\t0\t1\t15\t0\t0\t0\n0\t0\t0\t0\n0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
                     "F\tF\tF\tF\tF\tF\nF\tF\tF\tF\tF\tF\nheading\n0\t0\t0\t0\t0\t0\n1\t1\nkinks\n";
  for (Int i = 1; i <= nbeds; ++i) text += "0\t0\n";
  return text;
}

void BM_ImportOneHugeLine(benchmark::State& state) {
  Model model;
  SetDefaultValues(model, 565);
  const double before = PeakMegabytes();
  const size_t repeat = 100'000'000;  // 200 MB of "0<TAB>"
  for (auto _ : state) {
    Model m = model;
    PlotChecks checks;
    RepeatingBuf buf(Head(1) + "bed = 1\n1\n", "0\t", repeat, "\n");
    std::istream in(&buf);
    benchmark::DoNotOptimize(ImportText(in, "huge.txt", m, checks, nullptr).kind);
  }
  state.counters["file_MB"] = static_cast<double>(2 * repeat) / 1e6;
  state.counters["peak_growth_MB"] = PeakMegabytes() - before;
}
BENCHMARK(BM_ImportOneHugeLine)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ImportManyEmptyBeds(benchmark::State& state) {
  Model model;
  SetDefaultValues(model, 565);
  std::string text = Head(16000);
  for (Int i = 1; i <= 16000; ++i) text += "bed = " + Str(i) + "\n0\n";
  const double before = PeakMegabytes();
  for (auto _ : state) {
    Model m = model;
    PlotChecks checks;
    std::istringstream in(text);
    benchmark::DoNotOptimize(ImportText(in, "beds.txt", m, checks, nullptr).kind);
  }
  state.counters["file_kB"] = static_cast<double>(text.size()) / 1e3;
  state.counters["peak_growth_MB"] = PeakMegabytes() - before;
}
BENCHMARK(BM_ImportManyEmptyBeds)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevan

BENCHMARK_MAIN();

// What an import costs for files made to be costly: a line of "0<TAB>" where
// a point line stands, as long as a line may be (1 MiB, read) or going on for
// 1 GB (refused at that line); property lines as long as a line may be under
// the count of 16 million beds, going on until the text of one file passes
// its bound (4 GiB, refused: the slowest a file can be to refuse); and 16,000
// empty beds in 277 kB. Each reports the time, the process's peak resident
// memory and, for a stream, the characters the reader took; run one at a time
// (--benchmark_filter), as the peak only grows.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "files/line_cursor.h"
#include "files/text_import.h"
#include "model/defaults.h"
#include "model/numtext.h"
#include "costly_input.h"

namespace brevan {
namespace {

// The head of a model file with `nbeds` beds, up to its kink heading line.
std::string HeadOnly(Int nbeds) {
  return "Tessaroc.dat_4.0\n1\t1\t1\t0\t0\t1\t1\t0\n" + Str(nbeds) +
         "\t0\t0\t0\t0\t1\t15\t0\t0\t0\n0\t0\t0\t0\n0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
         "F\tF\tF\tF\tF\tF\nF\tF\tF\tF\tF\tF\nheading\n0\t0\t0\t0\t0\t0\n1\t1\nkinks\n";
}

// The same with its bed-property lines.
std::string Head(Int nbeds) {
  std::string text = HeadOnly(nbeds);
  for (Int i = 1; i <= nbeds; ++i) text += "0\t0\n";
  return text;
}

void Import(RepeatingBuf& buf, const Model& model, benchmark::State& state) {
  Model m = model;
  PlotChecks checks;
  std::istream in(&buf);
  const ImportOutcome outcome = ImportText(in, "costly.txt", m, checks, nullptr);
  state.counters["accepted"] = outcome.failed ? 0.0 : 1.0;
}

// A point line of "0<TAB>" as long as a line may be (Arg 0), or going on for
// 1 GB (Arg 1).
void BM_ImportOneLongLine(benchmark::State& state) {
  Model model;
  SetDefaultValues(model, 565);
  const size_t repeat = state.range(0) == 0 ? kMaxLineText / 2 : 500'000'000;
  const double before = PeakMegabytes();
  size_t taken = 0;
  for (auto _ : state) {
    RepeatingBuf buf(Head(1) + "bed = 1\n1\n", "0\t", repeat, "\n");
    Import(buf, model, state);
    taken = buf.given();
  }
  state.counters["stream_MB"] = static_cast<double>(2 * repeat) / 1e6;
  state.counters["taken_MB"] = static_cast<double>(taken) / 1e6;
  state.counters["peak_growth_MB"] = PeakMegabytes() - before;
}
BENCHMARK(BM_ImportOneLongLine)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Bed-property lines of 1 MiB under 16 million beds: each line may be read,
// and the import goes on until the text passes the bound of a file.
void BM_ImportUpToTheTextBound(benchmark::State& state) {
  Model model;
  SetDefaultValues(model, 565);
  std::string line;
  while (line.size() + 2 < kMaxLineText) line += "0\t";
  line += "0\n";
  const size_t repeat = 5000;  // about 5 GiB
  const double before = PeakMegabytes();
  size_t taken = 0;
  for (auto _ : state) {
    RepeatingBuf buf(HeadOnly(16'000'000), line, repeat, "");
    Import(buf, model, state);
    taken = buf.given();
  }
  state.counters["taken_MB"] = static_cast<double>(taken) / 1e6;
  state.counters["peak_growth_MB"] = PeakMegabytes() - before;
}
BENCHMARK(BM_ImportUpToTheTextBound)->Iterations(1)->Unit(benchmark::kMillisecond);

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

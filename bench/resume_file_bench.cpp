// Reading a suspended grid-search file made to be costly: the box-variant
// file of a search stopped at its second model with one line (line 3, the
// tip region) followed by a long run of "<TAB>0" or of TABs, as a file on
// disk (50 MB) and as a stream (1 GB). Each reports the time and the
// process's peak resident memory beside the file's size; run one at a time
// (--benchmark_filter), as the peak only grows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gridsearch/suspended_file.h"
#include "costly_input.h"

namespace brevan {
namespace {

const char* const kHead =
    "TessarocSuspendedInversion2\n30\t30\t1\t1\t1\n500\t500\t500\t500\t1\t1\t1\t1\t1";
const char* const kTail =
    "\n1\t2\t1\t2\t1\n0.3\t0.5\t2\t3\t0.1\n0\t20\t2\n0\n498\n501\n1\n-2\n-2\n1\n0.3\n-0.5\n500\n500\n"
    "2\t6\n1\t10\t0\n-2\n";

void Read(std::istream& in, benchmark::State& state) {
  SuspendedSearch read;
  SuspendedFileProblem problem;
  const bool ok = ReadSuspendedFile(in, 1, Grid_Search{}, read, problem);
  state.counters["accepted"] = ok ? 1.0 : 0.0;
  benchmark::DoNotOptimize(read.gs.nModel);
}

// 50 MB on disk: a line of "<TAB>0", or of TABs alone.
void BM_ResumeFileWithA50MBLine(benchmark::State& state) {
  const std::string unit = state.range(0) == 0 ? "\t0" : "\t";
  const size_t repeat = 50'000'000 / unit.size();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("brevan-resume-bench-" + std::to_string(state.range(0)) + ".txt");
  {
    std::ofstream out(path, std::ios::binary);
    out << kHead;
    const std::string block = [&] {
      std::string b;
      for (int i = 0; i < 4096; ++i) b += unit;
      return b;
    }();
    for (size_t done = 0; done < repeat; done += 4096) out << block;
    out << kTail;
  }
  const double before = PeakMegabytes();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    Read(in, state);
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.counters["peak_growth_MB"] = PeakMegabytes() - before;
  std::filesystem::remove(path);
}
BENCHMARK(BM_ResumeFileWithA50MBLine)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// 1 GB as a stream: a line of TABs.
void BM_ResumeFileWithA1GBLine(benchmark::State& state) {
  const size_t repeat = 1'000'000'000;
  const double before = PeakMegabytes();
  for (auto _ : state) {
    RepeatingBuf buf(kHead, "\t", repeat, kTail);
    std::istream in(&buf);
    Read(in, state);
  }
  state.counters["file_MB"] = static_cast<double>(repeat) / 1e6;
  state.counters["peak_growth_MB"] = PeakMegabytes() - before;
}
BENCHMARK(BM_ResumeFileWithA1GBLine)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevan

BENCHMARK_MAIN();

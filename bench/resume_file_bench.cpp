// Reading a suspended grid-search file made to be costly: the box-variant
// file of a search stopped at its second model with one line (line 3, the
// tip region) followed by a run of "<TAB>0" or of TABs. As a file on disk the
// line is as long as a line may be (1 MiB) and the file is read; as a stream
// it goes on for 1 GB, as a pipe that never ends would, and the file is
// refused at that line. Each reports the time, the characters the reader took
// and the process's peak resident memory; run one at a time
// (--benchmark_filter), as the peak only grows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/line_cursor.h"
#include "gridsearch/suspended_file.h"
#include "costly_input.h"

namespace brevan {
namespace {

const char* const kTag = "TessarocSuspendedInversion2\n30\t30\t1\t1\t1\n";
const char* const kLine3 = "500\t500\t500\t500\t1\t1\t1\t1\t1";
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

// On disk: line 3 filled with "<TAB>0", or with TABs alone, to the longest
// line read.
void BM_ResumeFileWithTheLongestLine(benchmark::State& state) {
  const std::string unit = state.range(0) == 0 ? "\t0" : "\t";
  const std::string line3 = kLine3;
  const size_t repeat = (kMaxLineText - line3.size()) / unit.size();
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("brevan-resume-bench-" + std::to_string(state.range(0)) + ".txt");
  {
    std::ofstream out(path, std::ios::binary);
    out << kTag << line3;
    for (size_t i = 0; i < repeat; ++i) out << unit;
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
BENCHMARK(BM_ResumeFileWithTheLongestLine)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// As a stream: line 3 goes on for 1 GB of TABs, and is refused once it is
// longer than a line may be.
void BM_ResumeFileWithAnEndlessLine(benchmark::State& state) {
  const size_t repeat = 1'000'000'000;
  const double before = PeakMegabytes();
  size_t taken = 0;
  for (auto _ : state) {
    RepeatingBuf buf(std::string(kTag) + kLine3, "\t", repeat, kTail);
    std::istream in(&buf);
    Read(in, state);
    taken = buf.given();
  }
  state.counters["stream_MB"] = static_cast<double>(repeat) / 1e6;
  state.counters["taken_MB"] = static_cast<double>(taken) / 1e6;
  state.counters["peak_growth_MB"] = PeakMegabytes() - before;
}
BENCHMARK(BM_ResumeFileWithAnEndlessLine)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevan

BENCHMARK_MAIN();

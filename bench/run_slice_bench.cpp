// How long the window's run tick holds the event loop: the launch model with
// a display increment of 20000 (every step of a long run in one slice), run
// through Advance with the window's 15 ms budget. Reports the longest call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "model/defaults.h"
#include "model/forward_run.h"

namespace brevan {
namespace {

void BM_RunTicks_DisplayIncrement20000(benchmark::State& state) {
  double longestMs = 0.0;
  long calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Model m;
    SetDefaultValues(m, 565);
    m.G.i_display = 20000;
    m.G.Slip = 4000.0;  // 2000 steps
    ForwardRun run;
    run.Start(m.G);
    const SliceBudget budget;
    state.ResumeTiming();
    for (;;) {
      const auto t0 = std::chrono::steady_clock::now();
      const SliceEnd end = run.Advance(m.G, {}, budget);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      longestMs = std::max(longestMs, ms);
      ++calls;
      if (end == SliceEnd::Ended) break;
    }
  }
  state.counters["longest_call_ms"] = longestMs;
  state.counters["calls_per_run"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunTicks_DisplayIncrement20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace brevan

BENCHMARK_MAIN();

// Speed of the kinematics: one point move, the default run, a large run and
// the grid search's inner work (restoring a key bed and fitting it).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "model/construction.h"
#include "model/defaults.h"
#include "model/fits.h"
#include "model/forward_run.h"
#include "model/kinematics.h"

namespace brevan {
namespace {

const Model& LaunchModel() {
  static const Model m = [] {
    Model x;
    SetDefaultValues(x, 565);
    return x;
  }();
  return m;
}

// The launch model's points: beds and strain markers.
std::vector<Vertex> LaunchPoints(const GlobalModule& g) {
  std::vector<Vertex> pts;
  for (Int i = 1; i <= g.nbeds; ++i)
    for (Int j = 1; j <= g.bed[i].nPts; ++j) pts.push_back(g.beds(i, j));
  for (Int k = 1; k <= g.n_ellipse; ++k)
    for (Int j = 1; j <= g.ptperEllps; ++j) pts.push_back(g.ellipse(k, j));
  return pts;
}

// One MovePt per point of the launch model, fifty steps per pass; reported
// as points moved per second (the inverse is the cost of one point move).
void BM_MovePt_LaunchMix(benchmark::State& state) {
  const GlobalModule& g0 = LaunchModel().G;
  const std::vector<Vertex> start = LaunchPoints(g0);
  std::vector<Vertex> pts;
  KinematicState k;
  Int moved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pts = start;
    k = g0;
    FillRunCaches(k);
    TS_coordTrans(k);
    state.ResumeTiming();
    for (int step = 0; step < 50; ++step) {
      MoveFault(k);
      for (Vertex& v : pts) MovePt(k, v);
    }
    benchmark::DoNotOptimize(pts.data());
    moved += 50 * static_cast<Int>(pts.size());
  }
  state.SetItemsProcessed(moved);
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(moved), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovePt_LaunchMix)->Unit(benchmark::kMillisecond);

void BM_LaunchRunToEnd(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Model m = LaunchModel();
    state.ResumeTiming();
    ForwardRun run;
    run.RunToEnd(m.G);
    benchmark::DoNotOptimize(m.G.displ);
  }
}
BENCHMARK(BM_LaunchRunToEnd)->Unit(benchmark::kMillisecond);

// Twenty beds of 1500 points, high-resolution markers, slip 1000.
Model LargeModel() {
  Model m;
  SetDefaultValues(m, 565);
  GlobalModule& g = m.G;
  g.BedLength = 3000;
  g.nbeds = g.nbedsStart = 20;
  const Int nPts = static_cast<Int>(g.BedLength / std::fabs(g.BedPtSpacing));
  g.EnsureBedCapacity(20, nPts);
  for (Int j = 1; j <= 20; ++j) {
    g.bed[j].nPts = nPts;
    g.bed[j].elevation = 30.0 * static_cast<double>(j - 1);
  }
  g.nbedsOld = 0;
  Loadbeds(g, g.LeftEdge, nullptr);
  g.highRes = true;
  g.ptperEllps = 24;
  g.n_ellipse = 0;
  LoadCircles(g, nullptr);
  g.Slip = 1000;
  g.firstSlip = 1000;
  return m;
}

void BM_LargeRunToEnd(benchmark::State& state) {
  const Model large = LargeModel();
  for (auto _ : state) {
    state.PauseTiming();
    Model m = large;
    state.ResumeTiming();
    ForwardRun run;
    run.RunToEnd(m.G);
    benchmark::DoNotOptimize(m.G.displ);
  }
  state.counters["markers"] = static_cast<double>(large.G.n_ellipse);
}
BENCHMARK(BM_LargeRunToEnd)->Unit(benchmark::kMillisecond);

// The grid search's inner work: a 500-point key bed restored backwards over
// 50 increments, with a line fit after each increment.
void BM_RestoreKeyBedWithFit(benchmark::State& state) {
  Model m = LaunchModel();
  ForwardRun run;
  run.RunToEnd(m.G);
  const GlobalModule& g = m.G;
  std::vector<Vertex> bed(501);
  for (Int j = 1; j <= 500; ++j) bed[j] = g.beds(3, j);
  std::vector<double> xs(501), ys(501);
  double chi2 = 0;
  for (auto _ : state) {
    KinematicState k = g;
    k.slipIncr[1] = -2.0;
    FillRunCaches(k);
    TS_coordTrans(k);
    std::vector<Vertex> pts = bed;
    for (int step = 0; step < 50; ++step) {
      MoveFault(k);
      for (Int j = 1; j <= 500; ++j) {
        MovePt(k, pts[j]);
        xs[j] = pts[j].x;
        ys[j] = pts[j].y;
      }
      chi2 += FIT(xs.data(), ys.data(), 500).chi2;
    }
    benchmark::DoNotOptimize(chi2);
  }
}
BENCHMARK(BM_RestoreKeyBedWithFit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brevan

BENCHMARK_MAIN();

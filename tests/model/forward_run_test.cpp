// The launch model and the forward run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/construction.h"
#include "model/defaults.h"
#include "model/forward_run.h"

namespace brevan {
namespace {

// Tests for the default launch model and the forward run that drives it. `LaunchModel` builds the
// model that `SetDefaultValues` leaves for a canvas height of 565. The tests check the default
// values, then run the model with `RunToEnd`, `Start` plus `RunSlice`, or `Advance` with a time
// budget and a stop callback. Slicing and time budgets must never change the states reached. The
// tests also cover the completion rule, target extension with `ExtendTarget`, and how increments,
// particle paths, old faults and the growth surface move.
Model LaunchModel() {
  Model m;
  SetDefaultValues(m, 565);
  return m;
}

TEST(LaunchModel, AsSetDefaultValuesLeavesIt) {
  const Model m = LaunchModel();
  const GlobalModule& g = m.G;
  EXPECT_EQ(g.OriginX, 30);
  EXPECT_EQ(g.OriginY, 515);
  EXPECT_EQ(g.nbeds, 5);
  EXPECT_EQ(g.nbedsStart, 5);
  EXPECT_EQ(g.nbedsOld, 0);
  // Beds 1..5 start at the origin height and step up by 30 each, from x 80 to 1078.
  for (Int k = 1; k <= 5; ++k) {
    const BedProperties& b = g.bed[k];
    EXPECT_EQ(b.nPts, 500);
    EXPECT_EQ(b.elevation, 30.0 * (k - 1));
    EXPECT_TRUE(b.shown);
    EXPECT_EQ(g.beds(k, 1), (Vertex{80, 515.0 - 30 * (k - 1)}));
    EXPECT_EQ(g.beds(k, 500).x, 1078);
  }
  // Records past the built beds.
  for (Int k = 6; k <= 20; ++k) {
    EXPECT_EQ(g.bed[k].nPts, 500);
    EXPECT_EQ(g.bed[k].elevation, -100);
    EXPECT_EQ(g.bed[k].color, 0u);
    EXPECT_EQ(g.bed[k].weight, 0.0f);
    EXPECT_TRUE(g.bed[k].shown);
  }
  EXPECT_EQ(g.nr, 1);
  EXPECT_EQ(g.ramplength[1], 99999999999.9);
  EXPECT_EQ(g.n_ellipse, 192);
  EXPECT_EQ(g.ptperEllps, 15);
  EXPECT_EQ(g.nPP, 0);
  EXPECT_EQ(g.radius, 7.0);
  EXPECT_EQ(g.slipIncr[1], 2.0);
  EXPECT_EQ(g.Slip, 100.0);
  EXPECT_EQ(g.firstSlip, 100.0);
  EXPECT_EQ(g.i_display, 2);
  EXPECT_TRUE(g.parallel);
  EXPECT_FALSE(g.AsymmTS);
  EXPECT_EQ(g.HWpercent, 0.5);
  EXPECT_EQ(g.x_old, 330);
  EXPECT_EQ(g.y_old, 515);
  EXPECT_EQ(g.Fault.zoneColor, 0xB3B3B3u);
  EXPECT_EQ(g.strn.selectedColor, 0xFCDE21u);
  EXPECT_EQ(m.D.OFcolor, 0x808080u);
  EXPECT_EQ(m.D.GrowthStrataColor, 0xFF8000u);
  // Untouched load values.
  EXPECT_EQ(g.slopeKink[1], 0.0);
  EXPECT_EQ(g.nDbeds, 0);
  EXPECT_FALSE(g.MBfault);
  EXPECT_FALSE(g.DenseEllipses);
}

TEST(LaunchModel, FollowsTheCanvasHeight) {
  Model m;
  SetDefaultValues(m, 700);
  // The origin sits 50 above the canvas bottom: 700 - 50 = 650, just as 565 - 50 = 515 for the
  // launch model.
  EXPECT_EQ(m.G.OriginY, 650);
  EXPECT_EQ(m.G.xyf[2], (Vertex{330, 650}));
  EXPECT_EQ(m.G.beds(1, 1).y, 650);
}

TEST(ForwardRun, LaunchModelToTheEnd) {
  Model m = LaunchModel();
  GlobalModule& g = m.G;
  const Vertex footwall = g.beds(1, 500);
  Vertex first[6];
  for (Int k = 1; k <= 5; ++k) first[k] = g.beds(k, 1);
  ForwardRun run;
  run.RunToEnd(g);
  // A slip of 100 at 2 per step takes 50 steps. Meanwhile the tip propagates 150 along the -30°
  // ramp and `ramplength[1]` grows by the same 150.
  EXPECT_EQ(run.stepCount(), 50);
  EXPECT_TRUE(run.StopNow);
  EXPECT_FALSE(run.running());
  EXPECT_EQ(g.displ, 100.0);
  EXPECT_EQ(g.prop, 150.0);
  EXPECT_EQ(g.slipIncr[1], 2.0);
  const double c = std::cos(-0.5235987755981373), s = std::sin(-0.5235987755981373);
  EXPECT_NEAR(g.xyf[2].x, 330 + 150 * c, 1e-9);
  EXPECT_NEAR(g.xyf[2].y, 515 + 150 * s, 1e-9);
  EXPECT_EQ(g.x0, g.xyf[2].x);
  EXPECT_EQ(g.ramplength[1], 99999999999.9 + 150);
  // The first point of every bed rides up the ramp; the footwall stays.
  for (Int k = 1; k <= 5; ++k) {
    // Hanging-wall points move 100, the full displacement, along the ramp direction.
    EXPECT_NEAR(g.beds(k, 1).x, first[k].x + 100 * c, 1e-9) << k;
    EXPECT_NEAR(g.beds(k, 1).y, first[k].y + 100 * s, 1e-9) << k;
  }
  EXPECT_EQ(g.beds(1, 500), footwall);
  // The markers moved with the beds: the first one rode up the ramp.
  EXPECT_NEAR(g.ellipse(1, 15).x, 93 + 100 * c, 1e-9);
}

TEST(ForwardRun, SlicesOfDisplayIncrement) {
  Model m = LaunchModel();
  m.G.i_display = 5;
  ForwardRun run;
  run.Start(m.G);
  int slices = 0;
  while (run.RunSlice(m.G)) ++slices;
  // `i_display` 5 splits the 50 steps into 10 slices.
  EXPECT_EQ(slices, 10);
  EXPECT_EQ(run.stepCount(), 50);

  // i_display 0 yields after every step; the result is the same model.
  Model m0 = LaunchModel();
  m0.G.i_display = 0;
  ForwardRun run0;
  run0.Start(m0.G);
  slices = 0;
  while (run0.RunSlice(m0.G)) ++slices;
  EXPECT_EQ(slices, 50);
  m0.G.i_display = 5;
  // `i_display` is reset only because the two models differ in that field; everything else must
  // match bit for bit.
  EXPECT_TRUE(m0 == m);
}

// A clock that moves on by one millisecond each time it is read, so a budget
// of k milliseconds allows k steps per call.
struct SteppingClock {
  // Time is counted in nanoseconds; each read adds 1'000'000, one millisecond.
  std::int64_t t = 0;
  SliceBudget Budget(std::int64_t steps) {
    return SliceBudget{[this] { return t += 1'000'000; }, steps * 1'000'000};
  }
};

// What a paint at a slice end shows: the fault, the beds, the markers and the
// particle paths' ends, bit for bit.
std::vector<std::uint64_t> Shown(const GlobalModule& g) {
  std::vector<std::uint64_t> bits;
  auto add = [&](double v) {
    std::uint64_t b;
    // Raw bit patterns make the comparison exact, with no tolerance and with NaNs matching
    // themselves.
    std::memcpy(&b, &v, sizeof b);
    bits.push_back(b);
  };
  add(g.displ);
  for (Int i = 1; i <= g.nr + 1; ++i) add(g.xyf[i].x), add(g.xyf[i].y);
  for (Int i = 1; i <= g.nbeds; ++i)
    for (Int j = 1; j <= g.bed[i].nPts; ++j) add(g.beds(i, j).x), add(g.beds(i, j).y);
  for (Int k = 1; k <= g.n_ellipse; ++k)
    for (Int j = 1; j <= g.ptperEllps; ++j) add(g.ellipse(k, j).x), add(g.ellipse(k, j).y);
  // Only each particle path's last recorded position is compared.
  for (Int k = 1; k <= g.nPP; ++k) add(g.PP(k, g.nPPsteps[k]).x), add(g.PP(k, g.nPPsteps[k]).y);
  return bits;
}

TEST(ForwardRun, TimeBudgetMovesOnlyThePausesNotTheStates) {
  struct Case {
    Int iDisplay;
    std::int64_t budgetSteps;
  } cases[] = {{7, 3}, {5, 5}, {20000, 4}, {1, 3}, {0, 2}, {20000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "i_display " << c.iDisplay << ", budget " << c.budgetSteps);
    // The states at the slice ends of a run without a budget.
    Model plain = LaunchModel();
    plain.G.i_display = c.iDisplay;
    std::vector<std::vector<std::uint64_t>> shown;
    ForwardRun reference;
    reference.Start(plain.G);
    while (reference.RunSlice(plain.G)) shown.push_back(Shown(plain.G));

    Model timed = LaunchModel();
    timed.G.i_display = c.iDisplay;
    SteppingClock clock;
    const SliceBudget budget = clock.Budget(c.budgetSteps);
    ForwardRun run;
    run.Start(timed.G);
    std::vector<std::vector<std::uint64_t>> shownTimed;
    int pauses = 0;
    for (;;) {
      const Int before = run.stepCount();
      // An empty stop callback never requests a stop. Each call may run at most the budgeted
      // number of steps. `Paused` means the budget ran out inside a slice, so no paint is due.
      const SliceEnd end = run.Advance(timed.G, {}, budget);
      EXPECT_LE(run.stepCount() - before, c.budgetSteps);
      if (end == SliceEnd::Ended) break;
      if (end == SliceEnd::Paused) ++pauses;
      else shownTimed.push_back(Shown(timed.G));
    }
    const Int perSlice = c.iDisplay == 0 ? 1 : c.iDisplay;
    // A pause is expected exactly when a slice needs more steps than one budget allows: `{7, 3}`
    // pauses, while `{5, 5}` does not.
    EXPECT_EQ(pauses > 0, perSlice > c.budgetSteps);
    EXPECT_EQ(run.stepCount(), 50);
    ASSERT_EQ(shownTimed.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shownTimed[i], shown[i]) << "slice end " << i;
    EXPECT_TRUE(timed == plain);
  }
}

TEST(ForwardRun, StopRequestDuringAPausedSliceFinishesThatStep) {
  Model m = LaunchModel();
  m.G.i_display = 20000;
  SteppingClock clock;
  ForwardRun run;
  run.Start(m.G);
  // A slice of 20000 steps is longer than the run, so the 4-step budget pauses it after 4 steps.
  EXPECT_EQ(run.Advance(m.G, {}, clock.Budget(4)), SliceEnd::Paused);
  EXPECT_EQ(run.stepCount(), 4);
  EXPECT_EQ(run.Advance(m.G, [] { return true; }, clock.Budget(4)), SliceEnd::Ended);
  EXPECT_EQ(run.stepCount(), 5);
  // The stop request still finishes the fifth step, giving 5 · 2 = 10, and then ends the run.
  EXPECT_EQ(m.G.displ, 10.0);
  EXPECT_TRUE(run.StopNow);
  EXPECT_FALSE(run.running());
}

TEST(ForwardRun, StopRequestFinishesTheStepInProgress) {
  Model m = LaunchModel();
  ForwardRun run;
  run.Start(m.G);
  int calls = 0;
  // The callback returns true on its third call; with three steps done, it is consulted once per
  // step here.
  auto pressAtThird = [&] { return ++calls == 3; };
  while (run.RunSlice(m.G, pressAtThird)) {
  }
  EXPECT_EQ(run.stepCount(), 3);
  EXPECT_EQ(m.G.displ, 6.0);
  EXPECT_TRUE(run.StopNow);
}

TEST(ForwardRun, CompletionCases) {
  struct Case {
    double s, slip, displ;
    bool complete;
  } cases[] = {
      {2, 100, 100, true},   {2, 100, 98, false},   {-2, -50, -50, true}, {-2, -50, -48, false},
      {2, -10, 0, true},     {-2, 50, 100, false},  {-2, 50, 50, true},   {0, 100, 0, false},
      {0, 0, 0, false},      {2, 0, 0, true},
  };
  for (const Case& c : cases) {
    GlobalModule g;
    g.slipIncr[1] = c.s;
    g.Slip = c.slip;
    g.displ = c.displ;
    EXPECT_EQ(RunComplete(g), c.complete) << c.s << " " << c.slip << " " << c.displ;
  }
}

TEST(ForwardRun, RunsUntilTheTargetInEitherDirection) {
  struct Case {
    double s, slip, displ;
    Int steps;
  } cases[] = {{2, 100, 100, 0}, {2, -10, 0, 0}, {-2, 50, 100, 25}, {-2, -20, 0, 10}, {2, 5, 0, 3}};
  for (const Case& c : cases) {
    Model m = LaunchModel();
    m.G.slipIncr[1] = c.s;
    m.G.Slip = c.slip;
    m.G.displ = c.displ;
    ForwardRun run;
    run.RunToEnd(m.G);
    EXPECT_EQ(run.stepCount(), c.steps) << c.s << " " << c.slip;
  }
}

TEST(ForwardRun, ContinueExtendsTheTarget) {
  Model m = LaunchModel();
  ForwardRun run;
  run.RunToEnd(m.G);
  // Run again: nothing moves.
  const Model ended = m;
  run.RunToEnd(m.G);
  EXPECT_EQ(run.stepCount(), 0);
  EXPECT_TRUE(m == ended);
  // `ExtendTarget` adds `firstSlip`, 100, only once the current target is reached, so the third
  // call leaves 300.
  ExtendTarget(m.G);
  EXPECT_EQ(m.G.Slip, 200.0);
  run.RunToEnd(m.G);
  EXPECT_EQ(m.G.displ, 200.0);
  ExtendTarget(m.G);
  EXPECT_EQ(m.G.Slip, 300.0);
  EXPECT_EQ(m.G.firstSlip, 100.0);
  // A target not yet reached is not extended.
  ExtendTarget(m.G);
  EXPECT_EQ(m.G.Slip, 300.0);
}

TEST(ForwardRun, SimilarFoldingKeepsTheReferenceIncrement) {
  Model m = LaunchModel();
  m.G.parallel = false;
  m.G.Alpha = 20 / kDegPerRad;
  ForwardRun run;
  run.RunToEnd(m.G);
  EXPECT_EQ(m.G.slipIncr[1], 2.0);
  ExtendTarget(m.G);
  run.RunToEnd(m.G);
  EXPECT_EQ(m.G.slipIncr[1], 2.0);
  EXPECT_EQ(m.G.displ, 200.0);

  // With two segments the tip segment's increment follows the reference one.
  Model two = LaunchModel();
  GlobalModule& g = two.G;
  g.parallel = false;
  g.Alpha = 20 / kDegPerRad;
  g.nr = 2;
  g.ramp[2] = -0.3;
  g.xyf[3] = g.xyf[2];
  run.Start(g);
  // `Start` sets the tip increment to 2 / (cos(-0.3) - sin(-0.3)·tan α) from the reference
  // increment of 2, while `slipIncr[1]` itself never changes.
  EXPECT_DOUBLE_EQ(g.slipIncr[2], 2.0 / (std::cos(-0.3) - std::sin(-0.3) * std::tan(g.Alpha)));
  EXPECT_EQ(g.slipIncr[1], 2.0);
}

TEST(ForwardRun, ParticlePathsStopAtTheirLastPosition) {
  Model m = LaunchModel();
  GlobalModule& g = m.G;
  g.plotPP = true;
  g.n_ellipse = 0;
  g.nPP = 0;
  LoadCircles(g, nullptr);
  ASSERT_EQ(g.nPP, 96);
  // A slip of 1000 at 2 per step is 500 steps; paths cap at `kMaxPathPositions` and at least one
  // must reach the cap.
  g.Slip = 1000;  // 500 steps: more than a path can hold
  ForwardRun run;
  run.RunToEnd(g);
  EXPECT_EQ(run.stepCount(), 500);
  Int full = 0;
  for (Int k = 1; k <= g.nPP; ++k) {
    EXPECT_LE(g.nPPsteps[k], kMaxPathPositions);
    EXPECT_GE(g.nPPsteps[k], 1);
    if (g.nPPsteps[k] == kMaxPathPositions) ++full;
  }
  EXPECT_GT(full, 0);
}

TEST(ForwardRun, OldFaultsAndGrowthSurfaceMove) {
  Model m = LaunchModel();
  GlobalModule& g = m.G;
  g.nfaults = 1;
  for (Int j = 1; j <= kOldFaultPoints; ++j) g.oldFaults(1, j) = {80 + 0.5 * j, 450};
  g.oldFaults(1, kOldFaultPoints) = {1000, 515};  // in the footwall
  // `nbedsStart` 4 below `nbeds` 5 is the setup for growth strata, which makes the surface ride up
  // the ramp.
  g.nbedsStart = 4;
  g.nSurfVert = 2;
  g.surface[1] = {80, 400};
  g.surface[2] = {100, 400};
  ForwardRun run;
  run.RunToEnd(g);
  const double c = std::cos(-0.5235987755981373), s = std::sin(-0.5235987755981373);
  EXPECT_NEAR(g.surface[1].x, 80 + 100 * c, 1e-9);
  EXPECT_NEAR(g.oldFaults(1, 1).y, 450 + 100 * s, 1e-9);
  // The old fault's last point lies in the footwall and stays put, while its hanging-wall points
  // move 100 along the ramp.
  EXPECT_EQ(g.oldFaults(1, kOldFaultPoints), (Vertex{1000, 515}));

  // Without growth strata the surface stays where it is.
  Model n = LaunchModel();
  n.G.nSurfVert = 1;
  n.G.surface[1] = {80, 400};
  run.RunToEnd(n.G);
  EXPECT_EQ(n.G.surface[1], (Vertex{80, 400}));
}

}  // namespace
}  // namespace brevan

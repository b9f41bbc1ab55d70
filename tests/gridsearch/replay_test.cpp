// The replay of the best model on all beds and the fits of the restored beds.
#include <cmath>

#include "model/fault.h"
#include "model/kinematics.h"
#include "search_fixtures.h"

namespace brevan::test {
namespace {

TEST(Replay, SearchToMaximumKeepsTheBedsAtTheBestIncrement) {
  auto m = LaunchModel();
  LoadAdHocBeds(*m, "catskill-bed3-adhoc.txt");
  Grid_Search gs;
  ASSERT_TRUE(GridSearchDialogOK(Typed({"35", "35", "1", "2.4", "2.4", "1", "36", "36", "1", "0",
                                        "400", "2", "230", "230", "300", "300", "1"},
                                       0, true, false, true),
                                 gs, *m)
                  .launch);
  const GlobalModule launched = m->G;
  SearchRun run = RunSearch(*m, gs, 2);
  ASSERT_TRUE(run.outcome->replayed);
  ASSERT_LT(gs.globalbestk, 200.0);  // the replay ran on to increment 200

  // The key bed restored to the best increment, step by step.
  KinematicState k = launched;
  k.ramp[1] = gs.globalbestramp;
  k.RampSin[1] = std::sin(k.ramp[1]);
  k.RampCos[1] = std::cos(k.ramp[1]);
  k.xyf[1] = Vertex{gs.globalbestXold, gs.globalbestYold};
  k.PS_ratio = gs.globalBestPS;
  k.gamma = gs.globalBestGamma;
  TS_coordTrans(k);
  InitModel(k);
  std::vector<Vertex> bed(launched.beds.row(1), launched.beds.row(1) + launched.bed[1].nPts + 1);
  for (double c = 1.0; c <= gs.globalbestk; c += 1.0) {
    MoveFault(k);
    for (Int j = 1; j <= launched.bed[1].nPts; ++j) MovePt(k, bed[static_cast<size_t>(j)]);
  }
  for (Int j = 1; j <= launched.bed[1].nPts; ++j) ASSERT_EQ(m->G.beds(1, j), bed[static_cast<size_t>(j)]);
  EXPECT_EQ(m->G.xyf[2], k.xyf[2]);
  EXPECT_EQ(m->G.displ, k.displ);
  EXPECT_EQ(m->G.displ, gs.globalBestDispl);
  EXPECT_EQ(m->G.Slip, gs.globalBestDispl);
  EXPECT_EQ(m->G.PS_ratio, 2.4);
}

TEST(Replay, DipAndElevationOfTheRestoredBeds) {
  // A bed rising to the right on the canvas, in the footwall, on a model of
  // 2 units per pixel with its origin 500 pixels down.
  auto m = LaunchModel();
  GlobalModule& g = m->G;
  g.scale = 2.0;
  g.OriginY = 500;
  g.nDbeds = 1;
  g.dbeds = true;
  g.dBed[1].nPts = 101;
  for (Int j = 0; j <= 100; ++j)
    g.defBeds(1, j + 1) = Vertex{1000.0 + static_cast<double>(j), 800.0 - 0.5 * static_cast<double>(j)};
  Grid_Search gs;
  ASSERT_TRUE(GridSearchDialogOK(Typed({"30", "30", "1", "1", "1", "1", "60", "60", "1", "0", "40",
                                        "4", "940", "940", "0", "0", "2"}),
                                 gs, *m)
                  .launch);
  RunSearch(*m, gs, 1);
  EXPECT_EQ(g.beds(1, 1), (Vertex{1000.0, 800.0}));
  EXPECT_NEAR(g.bed[1].dip, std::atan(0.5), 1e-12);
  EXPECT_GT(g.bed[1].dip, 0.0);
  EXPECT_EQ(g.bed[1].elevation, -600.0);
}

}  // namespace
}  // namespace brevan::test

// The acceptance search on a flat bed in the footwall: every candidate scores
// exactly 0, so the first model is the best; stopped after model 2 it writes
// the suspended file, and a fresh process resumes exactly the models left.
#include "search_fixtures.h"

namespace brevan::test {
namespace {

// Each test starts from a newly launched model with one flat ad hoc bed; Launch dereferences m, so
// SetUp must run first.
class Acceptance : public ::testing::Test {
 protected:
  void SetUp() override {
    m = LaunchModel();
    AddFlatAdHocBed(*m);
  }
  DialogOutcome Launch(bool columnStats) {
    return GridSearchDialogOK(AcceptanceInput(columnStats), gs, *m);
  }
  std::unique_ptr<Model> m;
  Grid_Search gs;
};

TEST_F(Acceptance, DialogSetsUpSixModelsAtOneTip) {
  ASSERT_TRUE(Launch(true).launch);
  // The total is the product of the row counts checked below, 1 × 2 × 3 × 1 × 1 = 6.
  EXPECT_EQ(gs.totalModels, 6);
  EXPECT_EQ(gs.nRamp, 1);
  EXPECT_EQ(gs.nPS, 2);
  EXPECT_EQ(gs.nTSA, 3);
  EXPECT_EQ(gs.nX, 1);
  EXPECT_EQ(gs.nY, 1);
  EXPECT_EQ(gs.XminGS, 500.0);
  EXPECT_EQ(gs.YminGS, 500.0);
  EXPECT_EQ(gs.kmin, 0);
  EXPECT_EQ(m->G.slipIncr[1], -2.0);
  EXPECT_EQ(m->G.neg, 1);
  EXPECT_EQ(m->G.nr, 1);
  EXPECT_EQ(m->G.nbeds, 1);
  // Its 501 points are the x values 1000 to 1500 at y 800 that the fresh search checks point by
  // point after restoring.
  EXPECT_EQ(m->G.bed[1].nPts, 501);
}

TEST_F(Acceptance, FreshSearchKeepsTheFirstModelAndRestoresTheBeds) {
  ASSERT_TRUE(Launch(true).launch);
  // Passing only 1 runs every model, while the stopped test's extra 2 ends the run after that
  // model.
  SearchRun run = RunSearch(*m, gs, 1);
  const GlobalModule& g = m->G;
  EXPECT_EQ(gs.nModel, 6);
  EXPECT_EQ(run.modelsRun.size(), 6u);
  EXPECT_TRUE(run.outcome->replayed);
  EXPECT_EQ(gs.globalBestchi2, 0.0);
  EXPECT_EQ(gs.globalbestk, 1.0);
  EXPECT_EQ(gs.globalBestPS, 1.0);
  EXPECT_EQ(gs.globalBestGamma, 40.0 / kFullAngleDegPerRad);
  EXPECT_EQ(g.xyf[2].x, 498.26794919243093);
  EXPECT_EQ(g.xyf[2].y, 500.9999999999997);
  EXPECT_EQ(g.xyf[1].x, -366.0254037847618);
  EXPECT_EQ(g.xyf[1].y, 1000.0);
  EXPECT_EQ(g.displ, -2.0);
  EXPECT_EQ(g.prop, -2.0);
  EXPECT_EQ(g.Slip, -2.0);
  EXPECT_EQ(g.slipIncr[1], -2.0);
  for (Int j = 0; j <= 500; ++j) ASSERT_EQ(g.beds(1, j + 1), (Vertex{1000.0 + j, 800.0}));
  EXPECT_EQ(g.bed[1].dip, 0.0);
  EXPECT_EQ(g.bed[1].elevation, -285.0);

  const std::vector<std::string> lines = Lines(run.column);
  // The column holds one header line plus one row per model and displacement: 6 models × 10
  // displacements (−2 to −20 by −2) = 60 rows.
  ASSERT_EQ(lines.size(), 61u);
  EXPECT_EQ(lines[0], "Ramp\tTip X\tTip Y\tP/S\tTrishear angle\tDispl\tChi^2");
  EXPECT_EQ(lines[1], "30\t500\t500\t1\t40\t-2\t0");
  // Displacement changes fastest, then trishear angle, then P/S, so row 11 is the second angle's
  // first displacement.
  EXPECT_EQ(lines[10], "30\t500\t500\t1\t40\t-20\t0");
  EXPECT_EQ(lines[11], "30\t500\t500\t1\t50\t-2\t0");
  EXPECT_EQ(lines[60], "30\t500\t500\t2\t60\t-20\t0");
}

TEST_F(Acceptance, StoppedAfterModelTwoWritesTheBoxVariant) {
  ASSERT_TRUE(Launch(true).launch);
  // The search stops after the second model and leaves nModel at 2, the state that SuspendedText
  // writes out.
  RunSearch(*m, gs, 1, 2);
  EXPECT_EQ(gs.nModel, 2);
  const std::vector<std::string> lines = Lines(SuspendedText(gs, m->G));
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "TessarocSuspendedInversion2");
  EXPECT_EQ(lines[1], "30\t30\t1\t1\t1");
  EXPECT_EQ(lines[2], "500\t500\t500\t500\t1\t1\t1\t1\t1");
  EXPECT_EQ(lines[3], "1\t2\t1\t2\t1");
  const double half = 1.0 / kFullAngleDegPerRad;
  // Trishear angles are written in radians, divided by kFullAngleDegPerRad, so the expected text
  // is built with Str rather than typed.
  EXPECT_EQ(lines[4], Str(40 * half) + "\t" + Str(60 * half) + "\t3\t3\t" + Str(10 * half));
  EXPECT_EQ(lines[5], "0\t20\t2");
  EXPECT_EQ(lines[6], "0");             // chi-squared
  EXPECT_EQ(lines[9], "1");             // best increment
  EXPECT_EQ(lines[11], "-2");           // displacement
  EXPECT_EQ(lines[12], "1");            // P/S
  EXPECT_EQ(lines[13], Str(40 * half));  // half angle
  EXPECT_EQ(lines[15], "500");          // first vertex x
  EXPECT_EQ(lines[16], "500");
  EXPECT_EQ(lines[17], "2\t6");
  EXPECT_EQ(lines[18], "1\t10\t0");
  EXPECT_EQ(lines[19], "-2");

  // Resumed in a fresh process: only the models left run, no question
  // (every model counted), the file's best stands, CenterConc stays 1.
  auto fresh = LaunchModel();
  AddFlatAdHocBed(*fresh);
  Grid_Search resumed;
  SuspendedSearch read;
  SuspendedFileProblem problem;
  // The resume reads the suspended text into a fresh model given the same flat bed; if the text is
  // refused, problem.what reports why.
  ASSERT_TRUE(ReadSuspendedFile(lines, fresh->G.nDbeds, resumed, read, problem)) << problem.what;
  ApplyResume(read, resumed, *fresh);
  SearchRun run = RunSearch(*fresh, resumed, 1);
  // P/S is the outer loop and angle the inner, so (1,40) and (1,50) are done, and (1,60), (2,40),
  // (2,50) and (2,60) remain.
  ASSERT_EQ(run.modelsRun.size(), 4u);
  auto model = [](double ps, double fullAngle) {
    std::ostringstream line;
    // Seventeen digits let the expected text match the logged doubles exactly.
    line.precision(17);
    line << ps << ' ' << fullAngle / kFullAngleDegPerRad << " 500 500 " << -30.0 / kDegPerRad;
    return line.str();
  };
  EXPECT_EQ(run.modelsRun[0], model(1, 60));
  EXPECT_EQ(run.modelsRun[1], model(2, 40));
  EXPECT_EQ(run.modelsRun[2], model(2, 50));
  EXPECT_EQ(run.modelsRun[3], model(2, 60));
  EXPECT_EQ(resumed.nModel, 6);
  EXPECT_EQ(resumed.nModel, resumed.totalModels);
  // The resumed models also score 0 and do not displace the best read from the file, so that best
  // stays in place.
  EXPECT_FALSE(run.outcome->bestFromThisSearch);
  EXPECT_EQ(resumed.globalBestPS, 1.0);
  EXPECT_EQ(resumed.globalBestGamma, 40.0 / kFullAngleDegPerRad);
  EXPECT_EQ(fresh->G.CenterConc, 1.0);
  EXPECT_EQ(fresh->G.xyf[2].x, 498.26794919243093);
  EXPECT_EQ(fresh->G.bed[1].elevation, -285.0);
}

}  // namespace
}  // namespace brevan::test

// The model file of models built and run by the model core: the launch model
// line by line, and round trips of a run model with growth strata, strain
// markers, particle paths, old faults and a growth surface.
#include <gtest/gtest.h>

#include <sstream>

#include "files/model_file.h"
#include "files/text_import.h"
#include "model/construction.h"
#include "model/defaults.h"
#include "model/forward_run.h"
#include "model/numtext.h"
#include "sample_models.h"

namespace brevan {
namespace {

using testing::ModelText;
using testing::SplitLines;

Model Launch() {
  Model m;
  SetDefaultValues(m, 565);
  return m;
}

std::string P(double x, double y) { return Str(x) + "\t" + Str(y); }

TEST(LaunchModelFile, EveryLineFollowsTheLayout) {
  Model m = Launch();
  GlobalModule& g = m.G;
  ASSERT_EQ(g.nr, 1);
  ASSERT_GT(g.n_ellipse, 0);
  const auto L = SplitLines(ModelText(g, PlotChecks{false, false, false}));

  EXPECT_EQ(L[0], "Tessaroc.dat_4.0");
  EXPECT_EQ(L[1], "0.5235987755981373\t1.5\t100\t0\t0\t1\t1\t0");
  EXPECT_EQ(L[2], "5\t" + Str(g.n_ellipse) + "\t2\t0\t5\t1\t15\t0\t0\t50");
  EXPECT_EQ(L[3], "0\t" + Str(g.fwbSlope) + "\t" + Str(g.hwbSlope) + "\t0");
  EXPECT_EQ(L[4], "330\t515\t330\t515\t" + Str(g.b) + "\t" + Str(g.c) + "\t100\t1000\t30\t515");
  EXPECT_EQ(L[5], "False\tFalse\tFalse\tFalse\tFalse\tTrue");
  EXPECT_EQ(L[6], "False\tFalse\tFalse\tFalse\tFalse\tFalse");
  EXPECT_EQ(L[7], "Fault coords(X,Y), intercepts, ramp angles, ramp slope slip increments");
  EXPECT_EQ(L[8], P(g.xyf[1].x, g.xyf[1].y) + "\t" + Str(g.d[1]) + "\t-0.5235987755981373\t" +
                      Str(g.rampSlope[1]) + "\t2");
  EXPECT_EQ(L[9], "330\t515");
  EXPECT_EQ(L[10], "Kink band slopes, intercepts");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(L[11 + i], Str(30 * i) + "\t0");
  size_t n = 16;
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(L[n++], "bed = " + Str(i));
    EXPECT_EQ(L[n++], "500");
    for (int j = 1; j <= 500; ++j, ++n)  // flat beds from x = 80, 2 pixels apart
      ASSERT_EQ(L[n], Str(80 + 2 * (j - 1)) + "\t" + Str(515 - 30 * (i - 1))) << "bed " << i << " point " << j;
  }
  for (Int k = 1; k <= g.n_ellipse; ++k) {
    ASSERT_EQ(L[n++], "ellipse = " + Str(k));
    for (Int j = 1; j <= 15; ++j, ++n) ASSERT_EQ(L[n], P(g.ellipse(k, j).x, g.ellipse(k, j).y));
  }
  EXPECT_EQ(n, L.size());  // no path, old-fault or surface block
}

TEST(LaunchModelFile, ExportImportExportGivesTheSameBytesAndTheSameModel) {
  Model m = Launch();
  const std::string text = ModelText(m.G);
  Model back = Launch();
  back.G.displ = 55, back.G.nbeds = 2, back.G.xyf[1] = Vertex{1, 2};
  PlotChecks checks;
  std::istringstream in(text);
  ASSERT_EQ(ImportText(in, "m.txt", back, checks, nullptr).kind, ImportedKind::Model);
  EXPECT_EQ(ModelText(back.G), text);
  // Everything equal but the one value the import recomputes: the lone
  // segment's length.
  EXPECT_EQ(back.G.ramplength[1], 999999999999999.9);
  back.G.ramplength[1] = m.G.ramplength[1];
  EXPECT_TRUE(back == m);
}

// The launch model with particle paths, an old fault, two growth strata on a
// surface and a full forward run.
Model RunModel() {
  Model m = Launch();
  GlobalModule& g = m.G;
  g.nfaults = 1;
  Loadfaults(g);
  g.plotPP = true;
  g.n_ellipse = 0;
  g.nPP = 0;
  LoadCircles(g, nullptr);
  g.nbedsOld = g.nbeds;
  for (Int i = 6; i <= 7; ++i) {
    g.bed[i].elevation = 150.0 + 20.0 * static_cast<double>(i - 6);
    g.bed[i].dip = 0.0;
    g.bed[i].nPts = 500;
    g.bed[i].color = m.D.GrowthStrataColor;
    g.bed[i].weight = m.D.GrowthStrataWeight;
    g.nbeds = i;
    Loadbeds(g, g.LeftEdge, nullptr);
    g.nbedsOld = i;
  }
  ForwardRun run;
  run.RunToEnd(g);
  return m;
}

TEST(RunModelFile, RoundTripsWithGrowthStrataMarkersPathsOldFaultsAndSurface) {
  Model m = RunModel();
  GlobalModule& g = m.G;
  ASSERT_EQ(g.nbeds, 7);
  ASSERT_EQ(g.nbedsStart, 5);
  ASSERT_GT(g.nSurfVert, 0);
  ASSERT_GT(g.nPP, 0);
  ASSERT_GT(g.nPPsteps[1], 1);
  ASSERT_EQ(g.nfaults, 1);
  ASSERT_NE(g.displ, 0.0);

  const std::string text = ModelText(g, PlotChecks{true, true, false});
  Model back = Launch();
  PlotChecks checks;
  CollectedMessages messages;
  std::istringstream in(text);
  ASSERT_EQ(ImportText(in, "run.txt", back, checks, &messages).kind, ImportedKind::Model)
      << (messages.texts.empty() ? "" : messages.texts[0]);
  EXPECT_EQ(checks, (PlotChecks{true, true, false}));
  EXPECT_EQ(ModelText(back.G, checks), text);

  // The deformed geometry, value for value.
  for (Int i = 1; i <= g.nbeds; ++i) {
    ASSERT_EQ(back.G.bed[i].nPts, g.bed[i].nPts);
    for (Int j = 1; j <= g.bed[i].nPts; ++j) ASSERT_EQ(back.G.beds(i, j), g.beds(i, j));
  }
  EXPECT_EQ(back.G.bed[7].color, m.D.GrowthStrataColor);
  for (Int k = 1; k <= g.nPP; ++k) {
    ASSERT_EQ(back.G.nPPsteps[k], g.nPPsteps[k]);
    for (Int j = 1; j <= g.nPPsteps[k]; ++j) ASSERT_EQ(back.G.PP(k, j), g.PP(k, j));
  }
  for (Int j = 1; j <= 500; ++j) ASSERT_EQ(back.G.oldFaults(1, j), g.oldFaults(1, j));
  for (Int j = 1; j <= g.nSurfVert; ++j) ASSERT_EQ(back.G.surface[j], g.surface[j]);
  for (Int k = 1; k <= g.n_ellipse; ++k)
    for (Int j = 1; j <= g.ptperEllps; ++j) ASSERT_EQ(back.G.ellipse(k, j), g.ellipse(k, j));
  EXPECT_EQ(back.G.xyf[2], g.xyf[2]);
  EXPECT_EQ(back.G.displ, g.displ);
  EXPECT_EQ(back.G.prop, g.prop);

  // A second run continued from the file goes exactly as one from the model.
  g.Slip += g.firstSlip;
  back.G.Slip += back.G.firstSlip;
  back.G.ramplength[1] = g.ramplength[1];  // the one value not kept in the file
  ForwardRun a, b;
  a.RunToEnd(g);
  b.RunToEnd(back.G);
  EXPECT_EQ(ModelText(back.G), ModelText(g));
}

TEST(RunModelFile, ExportCopiesTheMovedTipIntoX0Y0) {
  Model m = RunModel();
  m.G.x0 = -1, m.G.y0 = -1;
  const auto L = SplitLines(ModelText(m.G));
  EXPECT_EQ(m.G.x0, m.G.xyf[2].x);
  EXPECT_EQ(m.G.y0, m.G.xyf[2].y);
  EXPECT_EQ(L[4].substr(0, L[9].size() + 1), L[9] + "\t");  // position line starts with the tip line
  EXPECT_EQ(ModelText(m.G), ModelText(m.G));                 // two exports are identical
}

}  // namespace
}  // namespace brevan

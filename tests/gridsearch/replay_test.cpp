// The replay of the best model on all beds and the fits of the restored beds.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "files/model_file.h"
#include "model/construction.h"

#include "model/fault.h"
#include "model/fits.h"
#include "model/kinematics.h"
#include "search_fixtures.h"

namespace brevan::test {
namespace {

TEST(Replay, SearchToMaximumKeepsTheBedsAtTheBestIncrement) {
  auto m = LaunchModel();
  Grid_Search gs;
  LaunchCatskillAtOneTip(*m, gs, true);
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
  // The dip in the drawing's frame: rising to the right on the canvas is a
  // negative dip, shown as a positive one in the bed table.
  EXPECT_NEAR(g.bed[1].dip, std::atan(-0.5), 1e-12);
  EXPECT_GT(g.bed[1].dip * -kDegPerRad, 0.0);
  EXPECT_NEAR(g.bed[1].fitIntercept, 1300.0, 1e-9);

  // The bed New Model builds from this record lies on the fitted line, from
  // where a new model's beds start: 50 units right of the origin.
  const Int start = NewModelLeftEdge(g.scale);
  EXPECT_EQ(start, 25);
  EXPECT_NEAR(g.bed[1].elevation, (500.0 - (1300.0 - 0.5 * static_cast<double>(g.OriginX + start))) * 2.0, 1e-9);
  g.nbedsOld = 0;
  LoadOneBed(g, 1, start);
  for (Int j = 1; j <= g.bed[1].nPts; ++j) {
    const Vertex p = g.beds(1, j);
    ASSERT_NEAR(p.y, 1300.0 - 0.5 * p.x, 1e-6) << "point " << j;
  }
  EXPECT_EQ(g.beds(1, 1).x, static_cast<double>(g.OriginX + start));
  EXPECT_LT(g.beds(1, 2).y, g.beds(1, 1).y);  // rising to the right on the canvas
}

TEST(Replay, FileNewBuildsTheRestoredBedsAlongTheirFittedLines) {
  // The worked example's search at one tip: each restored bed's record is
  // the line fitted to it, so the bed a new model builds from it runs along
  // the restored bed (the key bed, restored straight, to within a few pixels).
  auto m = LaunchModel();
  Grid_Search gs;
  LaunchCatskillAtOneTip(*m, gs, false);
  RunSearch(*m, gs, 1);
  GlobalModule& g = m->G;
  const Int n = g.bed[1].nPts;
  std::vector<Vertex> restored(g.beds.row(1) + 1, g.beds.row(1) + n + 1);
  double lo = restored.front().x, hi = lo;
  for (const Vertex& p : restored) lo = std::min(lo, p.x), hi = std::max(hi, p.x);

  g.nbedsOld = 0;
  LoadOneBed(g, 1, NewModelLeftEdge(g.scale));
  // Where the rebuilt bed and the restored bed overlap, each rebuilt point
  // lies near the restored bed's point closest in x.
  Int compared = 0;
  for (Int j = 1; j <= g.bed[1].nPts; ++j) {
    const Vertex p = g.beds(1, j);
    if (p.x < lo || p.x > hi) continue;
    const auto near = std::min_element(restored.begin(), restored.end(), [&](const Vertex& a, const Vertex& b) {
      return std::fabs(a.x - p.x) < std::fabs(b.x - p.x);
    });
    ASSERT_NEAR(p.y, near->y, 10.0) << "x " << p.x;
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

// A restored bed through which no line can be fitted (one point, or every
// point at one x) keeps the dip and fitted intercept it held when the search
// came back, so that the model can still be written out; the key bed beside
// it is fitted as usual.
TEST(Replay, ABedWithoutALineKeepsItsDipAndTheModelExports) {
  struct Case {
    const char* name;
    std::vector<Vertex> points;
  };
  const Case cases[] = {
      {"one point", {{1200.0, 700.0}}},
      {"two points at one x", {{1200.0, 700.0}, {1200.0, 760.0}}},
      // Their mean x is not 1500.1 exactly, so the fit gives a slope of some
      // 1e15, a bed standing on end, rather than no number.
      {"three points at x 1500.1", {{1500.1, 700.0}, {1500.1, 710.0}, {1500.1, 730.0}}},
      {"no point", {}},
  };
  for (const Case& c : cases) {
    auto m = LaunchModel();
    GlobalModule& g = m->G;
    AddFlatAdHocBed(*m);
    g.nDbeds = 2;
    g.dBed[2].nPts = static_cast<Int>(c.points.size());
    for (size_t j = 0; j < c.points.size(); ++j) g.defBeds(2, static_cast<Int>(j) + 1) = c.points[j];
    Grid_Search gs;
    ASSERT_TRUE(GridSearchDialogOK(AcceptanceInput(false), gs, *m).launch) << c.name;
    g.bed[2].dip = 0.25;
    g.bed[2].fitIntercept = 640.0;
    const SearchRun run = RunSearch(*m, gs, 1);
    ASSERT_TRUE(run.outcome->replayed) << c.name;
    EXPECT_EQ(g.bed[1].dip, 0.0) << c.name;  // the flat key bed, fitted
    EXPECT_EQ(g.bed[1].fitIntercept, 800.0) << c.name;
    EXPECT_EQ(g.bed[2].dip, 0.25) << c.name;
    EXPECT_EQ(g.bed[2].fitIntercept, 640.0) << c.name;
    EXPECT_TRUE(std::isfinite(g.bed[2].elevation)) << c.name;
    std::ostringstream out;
    std::string problem;
    EXPECT_TRUE(WriteModelFile(out, g, PlotChecks{}, &problem)) << c.name << ": " << problem;
  }
}

// At a scale so large that a restored bed's elevation comes to no number
// of model units, the bed's record stays finite, so that the model can be
// written out: an elevation beyond numbers where its line starts is taken at
// the bed's first point, and one beyond numbers there too keeps the earlier.
TEST(Replay, ElevationsBeyondNumbersKeepTheRecordFinite) {
  auto m = LaunchModel();
  GlobalModule& g = m->G;
  AddFlatAdHocBed(*m);  // the key bed, 285 pixels below the origin
  g.nDbeds = 2;
  g.dBed[2].nPts = 5;  // a steep bed beside the origin, within 17 pixels of it
  for (Int j = 1; j <= 5; ++j)
    g.defBeds(2, j) = Vertex{40.0 + static_cast<double>(j - 1), 515.0 - 3.0 * static_cast<double>(j - 1)};
  Grid_Search gs;
  ASSERT_TRUE(GridSearchDialogOK(AcceptanceInput(false), gs, *m).launch);
  g.bed[1].elevation = 123.0;
  g.scale = 1e307;
  ASSERT_TRUE(RunSearch(*m, gs, 1).outcome->replayed);

  auto elevationAt = [&](double y) { return (static_cast<double>(g.OriginY) - y) * g.scale; };
  // The key bed: beyond numbers both where its line starts and at its first
  // point.
  ASSERT_FALSE(std::isfinite(elevationAt(g.beds(1, 1).y)));
  EXPECT_EQ(g.bed[1].elevation, 123.0);
  EXPECT_EQ(g.bed[1].dip, 0.0);
  // The steep bed: beyond numbers only where its line starts.
  std::vector<double> x(6), y(6);
  for (Int j = 1; j <= 5; ++j) x[static_cast<size_t>(j)] = g.beds(2, j).x, y[static_cast<size_t>(j)] = g.beds(2, j).y;
  const std::optional<LineFit> fit = DefinedLineFit(x.data(), y.data(), 5);
  ASSERT_TRUE(fit.has_value());
  ASSERT_FALSE(std::isfinite(elevationAt(fit->intercept + fit->slope * static_cast<double>(g.OriginX))));
  EXPECT_EQ(g.bed[2].elevation, elevationAt(g.beds(2, 1).y));
  EXPECT_TRUE(std::isfinite(g.bed[2].elevation));
  EXPECT_EQ(g.bed[2].dip, std::atan(fit->slope));

  std::ostringstream out;
  std::string problem;
  EXPECT_TRUE(WriteModelFile(out, g, PlotChecks{}, &problem)) << problem;
}

// The six Catskill beds of the worked example, from an ad hoc bed file that
// holds a bed of no points (its count line "0", as earlier versions could
// write) before each bed numbered in `emptyBefore` (7: after the last bed).
void LoadCatskillWithEmptyBeds(Model& m, const std::vector<Int>& emptyBefore) {
  std::ifstream in(std::filesystem::path(BREVAN_TESTS_DIR) / "files" / "data" / "catskill-adhoc-beds.txt",
                   std::ios::binary);
  std::vector<std::string> six;
  ASSERT_TRUE(ReadAllLines(in, six));
  ASSERT_EQ(six.at(1), "6");
  std::vector<std::string> lines = {six[0], Str(static_cast<Int>(6 + emptyBefore.size()))};
  size_t at = 2;
  for (Int bed = 1; bed <= 7; ++bed) {
    for (Int e : emptyBefore)
      if (e == bed) lines.push_back("0");
    if (bed == 7) break;
    const size_t n = static_cast<size_t>(std::stoi(six.at(at)));
    lines.insert(lines.end(), six.begin() + static_cast<std::ptrdiff_t>(at),
                 six.begin() + static_cast<std::ptrdiff_t>(at + n + 1));
    at += n + 1;
  }
  PlotChecks checks;
  CollectedMessages messages;
  ASSERT_TRUE(ImportDigBedsLines(lines, 1, "catskill", m, checks, &messages));
  ASSERT_EQ(m.G.nDbeds, static_cast<Int>(6 + emptyBefore.size()));
}

// The number of Catskill bed 3, the worked example's key bed, in such a file.
Int CatskillKeyBed(const std::vector<Int>& emptyBefore) {
  return 3 + static_cast<Int>(std::count_if(emptyBefore.begin(), emptyBefore.end(), [](Int e) { return e <= 3; }));
}

// Six models on Catskill bed 3 at the worked example's tip, reverse.
GridSearchDialogInput CatskillSixModels(Int keyBed) {
  return Typed({"35", "35", "1", "2.0", "3.0", "0.5", "30", "40", "10", "0", "400", "2", "230", "230", "300",
                "300", "1"},
               keyBed - 1);
}

std::string ModelText(GlobalModule& g) {
  std::ostringstream out;
  std::string problem;
  EXPECT_TRUE(WriteModelFile(out, g, PlotChecks{}, &problem)) << problem;
  return out.str();
}

// A text with every "from" replaced by "to".
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A bed of no points in an ad hoc bed file is no bed of the model: the search
// puts the traced beds in place of the model's beds without it, wherever it
// lies, so the beds after it come one number earlier and the key bed is
// restored wherever it then lies. The search, the model it leaves and the
// model file written from it are those of the file without such beds; the
// report and the suspended file name the key bed as chosen on the sheet.
TEST(Replay, BedsOfNoPointsAreLeftOutOfTheModel) {
  auto reference = LaunchModel();
  LoadCatskillWithEmptyBeds(*reference, {});
  Grid_Search referenceGs;
  ASSERT_TRUE(GridSearchDialogOK(CatskillSixModels(3), referenceGs, *reference).launch);
  ASSERT_TRUE(RunSearch(*reference, referenceGs, 2).outcome->replayed);
  ASSERT_EQ(reference->G.nbeds, 6);
  const std::string referenceModel = ModelText(reference->G);
  const std::string referenceReport = ReportText(referenceGs, 1);
  ASSERT_NE(referenceReport.find("key bed 3 from grid search of 6 models"), std::string::npos);
  const std::string referenceSuspended = SuspendedText(referenceGs, reference->G);

  struct Case {
    const char* where;
    std::vector<Int> emptyBefore;
  };
  const Case cases[] = {
      {"first", {1}},
      {"just before the key bed", {3}},
      {"just after the key bed", {4}},
      {"last", {7}},
      {"two before the key bed and one after the last", {2, 3, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const Int key = CatskillKeyBed(c.emptyBefore);
    auto m = LaunchModel();
    LoadCatskillWithEmptyBeds(*m, c.emptyBefore);
    Grid_Search gs;
    ASSERT_TRUE(GridSearchDialogOK(CatskillSixModels(key), gs, *m).launch);
    EXPECT_EQ(m->G.nbeds, 6);  // at the launch too
    ASSERT_TRUE(RunSearch(*m, gs, 2).outcome->replayed);
    const GlobalModule& g = m->G;
    ASSERT_EQ(g.nbeds, 6);
    for (Int i = 1; i <= g.nbeds; ++i) EXPECT_GT(g.bed[static_cast<size_t>(i)].nPts, 0) << "bed " << i;
    EXPECT_TRUE(g.beds == reference->G.beds);
    EXPECT_TRUE(g.bed == reference->G.bed);
    EXPECT_EQ(ModelText(m->G), referenceModel);

    EXPECT_EQ(gs.kb, key);
    Grid_Search asReference = gs;
    asReference.kb = 3;
    asReference.Automate.keyBedIndex = 3;
    EXPECT_TRUE(asReference == referenceGs);
    EXPECT_EQ(ReportText(gs, 1), Replaced(referenceReport, "key bed 3", "key bed " + Str(key)));
    EXPECT_EQ(ResultRows(gs, 1, g), ResultRows(referenceGs, 1, reference->G));
    std::vector<std::string> suspended = Lines(SuspendedText(gs, g));
    const std::vector<std::string> referenceLines = Lines(referenceSuspended);
    ASSERT_EQ(suspended.size(), 20u);
    EXPECT_EQ(SplitAtTabs(suspended[18])[0], Str(key));
    suspended[18] = Replaced(suspended[18], Str(key) + "\t", "3\t");
    EXPECT_EQ(suspended, referenceLines);
  }
}

// The same for a search suspended and resumed over such a file: the file
// names the key bed as chosen, the resume restores the bed it names, and the
// search ends as the whole search over the file without beds of no points.
TEST(Replay, AResumeOverBedsOfNoPointsRestoresTheKeyBedChosen) {
  auto reference = LaunchModel();
  LoadCatskillWithEmptyBeds(*reference, {});
  Grid_Search referenceGs;
  ASSERT_TRUE(GridSearchDialogOK(CatskillSixModels(3), referenceGs, *reference).launch);
  ASSERT_TRUE(RunSearch(*reference, referenceGs, 1).outcome->replayed);

  const std::vector<Int> emptyBefore = {1, 3, 7};
  const Int key = CatskillKeyBed(emptyBefore);
  ASSERT_EQ(key, 5);
  auto first = LaunchModel();
  LoadCatskillWithEmptyBeds(*first, emptyBefore);
  Grid_Search gs;
  ASSERT_TRUE(GridSearchDialogOK(CatskillSixModels(key), gs, *first).launch);
  RunSearch(*first, gs, 1, 2);
  ASSERT_EQ(gs.nModel, 2);
  const std::vector<std::string> lines = Lines(SuspendedText(gs, first->G));
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(SplitAtTabs(lines[18])[0], "5");

  auto fresh = LaunchModel();
  LoadCatskillWithEmptyBeds(*fresh, emptyBefore);
  Grid_Search resumed;
  SuspendedSearch read;
  SuspendedFileProblem problem;
  ASSERT_TRUE(ReadSuspendedFile(lines, fresh->G.nDbeds, resumed, read, problem)) << problem.what;
  ApplyResume(read, resumed, *fresh);
  EXPECT_EQ(fresh->G.nbeds, 6);
  const SearchRun run = RunSearch(*fresh, resumed, 1);
  ASSERT_TRUE(run.outcome->replayed);
  EXPECT_EQ(run.modelsRun.size(), 4u);
  EXPECT_EQ(resumed.kb, 5);
  EXPECT_EQ(resumed.nModel, 6);
  EXPECT_EQ(resumed.globalBestchi2, referenceGs.globalBestchi2);
  EXPECT_EQ(resumed.globalbestk, referenceGs.globalbestk);
  EXPECT_EQ(resumed.globalBestPS, referenceGs.globalBestPS);
  EXPECT_EQ(resumed.globalBestGamma, referenceGs.globalBestGamma);
  EXPECT_EQ(resumed.globalBestX0, referenceGs.globalBestX0);
  EXPECT_EQ(resumed.globalBestY0, referenceGs.globalBestY0);
  ASSERT_EQ(fresh->G.nbeds, 6);
  EXPECT_EQ(ModelText(fresh->G), ModelText(reference->G));
  EXPECT_NE(ReportText(resumed, 2).find("key bed 5 from grid search of 6 models"), std::string::npos);
}

}  // namespace
}  // namespace brevan::test

// The search loops and the planar-fit score at their edges: increments and
// their limits, the column lines, the resume start indices, searches along a
// line and counts of no value.
#include <cmath>

#include "search_fixtures.h"

namespace brevan::test {
namespace {

class Loops : public ::testing::Test {
 protected:
  void SetUp() override {
    m = LaunchModel();
    AddFlatAdHocBed(*m);
  }
  // The acceptance search with some fields replaced.
  void Launch(std::vector<std::pair<GridSearchDialogInput::Field, const char*>> changes,
              bool columnStats = false, bool toMaxDispl = false) {
    GridSearchDialogInput in = AcceptanceInput(columnStats);
    in.toMaxDispl = toMaxDispl;
    for (auto& [field, text] : changes) in.text[field] = text;
    const DialogOutcome launched = GridSearchDialogOK(in, gs, *m);
    ASSERT_TRUE(launched.launch) << launched.message;
  }
  std::unique_ptr<Model> m;
  Grid_Search gs;
};

using F = GridSearchDialogInput;

TEST_F(Loops, FirstFittedIncrementBeyondTheEarlyStopFindsNoBest) {
  Launch({{F::DisplMin, "2200"}, {F::DisplMax, "3000"}, {F::PSMax, "1"}, {F::TSAMax, "40"}});
  EXPECT_EQ(gs.kmin, 1100);
  const Model before = *m;
  SearchRun run = RunSearch(*m, gs, 1);
  EXPECT_EQ(gs.nModel, 1);
  EXPECT_EQ(gs.kMax, 1051);
  EXPECT_EQ(gs.globalBestchi2, kNoChi2);
  EXPECT_FALSE(run.outcome->replayed);
  EXPECT_TRUE(*m == before);  // the model stays as launched
  const auto rows = ResultRows(gs, 1, m->G);
  for (size_t r = 0; r < 8; ++r) EXPECT_EQ(rows[r][2], "--") << rows[r][1];
  EXPECT_NE(ReportText(gs, 1).find("Chi^2  = --     (see results below)"), std::string::npos);
}

// A key bed through which no line can be fitted, one of a single point or
// one of no point at all (a bed imported from a file that holds one), is
// never a fit: every model is run, none is a best, the model stays as
// launched and the report says "--" for chi-squared and every best value.
// A second bed has points: ad hoc beds none of which has any are no search.
TEST_F(Loops, AKeyBedThatCannotBeFittedFindsNoBest) {
  struct Case {
    const char* what;
    std::vector<Vertex> points;
  };
  const Case cases[] = {{"one point", {{1200.0, 800.0}}}, {"no point", {}}};
  std::vector<std::string> columns;
  for (const Case& c : cases) {
    m = LaunchModel();
    AddFlatAdHocBed(*m);
    GlobalModule& g = m->G;
    g.dBed[1].nPts = static_cast<Int>(c.points.size());
    for (size_t j = 0; j < c.points.size(); ++j) g.defBeds(1, static_cast<Int>(j) + 1) = c.points[j];
    g.nDbeds = 2;
    g.dBed[2].nPts = 2;
    g.defBeds(2, 1) = Vertex{1000.0, 700.0};
    g.defBeds(2, 2) = Vertex{1200.0, 700.0};
    gs = Grid_Search{};
    Launch({}, true);
    const Model before = *m;
    SearchRun run = RunSearch(*m, gs, 1);
    EXPECT_EQ(gs.nModel, 6) << c.what;
    EXPECT_EQ(gs.globalBestchi2, kNoChi2) << c.what;
    EXPECT_FALSE(run.outcome->replayed) << c.what;
    EXPECT_TRUE(*m == before) << c.what;
    const auto rows = ResultRows(gs, 1, m->G);
    for (size_t r = 0; r < 8; ++r) EXPECT_EQ(rows[r][2], "--") << c.what << ": " << rows[r][1];
    EXPECT_NE(ReportText(gs, 1).find("Chi^2  = --     (see results below)"), std::string::npos) << c.what;
    columns.push_back(run.column);
  }
  // The column file scores the two alike.
  EXPECT_EQ(columns[0], columns[1]);
}

TEST_F(Loops, HalfIncrementAtTheEndRunsOneMoreIncrement) {
  // |DisplMax / slipIncr| = 10.5.
  Launch({{F::DisplMax, "21"}, {F::PSMax, "1"}, {F::TSAMax, "40"}}, true);
  SearchRun run = RunSearch(*m, gs, 1);
  EXPECT_EQ(gs.kMax, 11);
  EXPECT_EQ(Lines(run.column).size(), 1u + 11u);

  m = LaunchModel();
  AddFlatAdHocBed(*m);
  Launch({{F::DisplMax, "21"}, {F::PSMax, "1"}, {F::TSAMax, "40"}}, true, true);
  run = RunSearch(*m, gs, 1);
  EXPECT_EQ(gs.kMax, 10);
  EXPECT_EQ(Lines(run.column).size(), 1u + 10u);
}

TEST_F(Loops, ColumnLinesTruncateTheFullAngle) {
  // 31 degrees converts to 30.999999999999996 and is written as 30.
  Launch({{F::TSAMin, "31"}, {F::TSAMax, "31"}, {F::PSMax, "1"}}, true);
  SearchRun run = RunSearch(*m, gs, 1);
  const std::vector<std::string> lines = Lines(run.column);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(SplitAtTabs(lines[1])[4], "30");
}

TEST_F(Loops, ColumnLinesOfAResumedAngleBeyondWholeDegrees) {
  // A resumed search takes its trishear angle from the file as it stands:
  // a half angle of 1e300 radians has no whole number of degrees, and the
  // line holds the nearest one the column can.
  Launch({{F::PSMax, "1"}, {F::TSAMax, "40"}}, true);  // the column stays on for a resume
  std::vector<std::string> file = {"TessarocSuspendedInversion2", "30\t30\t1\t1\t1",
                                   "500\t500\t500\t500\t1\t1\t1\t1\t1", "1\t1\t1\t1\t1",
                                   "1e300\t1e300\t1\t1\t0.1", "0\t20\t2", "1000000000000"};
  for (int line = 8; line <= 17; ++line) file.push_back("0");
  for (const char* line : {"0\t1", "1\t0\t0", "-2"}) file.push_back(line);
  auto fresh = LaunchModel();
  AddFlatAdHocBed(*fresh);
  SuspendedSearch read;
  SuspendedFileProblem problem;
  ASSERT_TRUE(ReadSuspendedFile(file, 1, gs, read, problem)) << problem.what;
  Grid_Search resumed = gs;
  ApplyResume(read, resumed, *fresh);
  ASSERT_TRUE(resumed.Automate.saveColumnStats);
  SearchRun run = RunSearch(*fresh, resumed, 1);
  const std::vector<std::string> lines = Lines(run.column);
  ASSERT_GE(lines.size(), 2u);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(SplitAtTabs(lines[i])[4], "9223372036854775807");
}

TEST_F(Loops, ColumnLinesStopAtIncrementOneThousand) {
  Launch({{F::DisplMax, "2100"}, {F::PSMax, "1"}, {F::TSAMax, "40"}}, true, true);
  SearchRun run = RunSearch(*m, gs, 1);
  EXPECT_EQ(gs.kMax, 1050);
  const std::vector<std::string> lines = Lines(run.column);
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(SplitAtTabs(lines.back())[5], "-2000");
}

TEST_F(Loops, StopAfterTheLastModelOfATipResumesAtTheNextTip) {
  // Two tip positions (y 500 and 502), two models at each.
  Launch({{F::PSMax, "1"}, {F::TSAMax, "50"}, {F::YMin, "13"}, {F::YMax, "15"}, {F::XYStep, "2"}});
  ASSERT_EQ(gs.totalModels, 4);
  ASSERT_EQ(gs.nY, 2);
  RunSearch(*m, gs, 1, 2);
  EXPECT_EQ(gs.nModel, 2);
  EXPECT_EQ(gs.iYloop, 1);
  EXPECT_EQ(gs.iPS, 2);   // past its count
  EXPECT_EQ(gs.iTSA, 3);  // past its count
  const std::string file = SuspendedText(gs, m->G);

  auto fresh = LaunchModel();
  AddFlatAdHocBed(*fresh);
  Grid_Search resumed;
  SuspendedSearch read;
  SuspendedFileProblem problem;
  ASSERT_TRUE(ReadSuspendedFile(Lines(file), 1, resumed, read, problem)) << problem.what;
  ApplyResume(read, resumed, *fresh);
  SearchRun run = RunSearch(*fresh, resumed, 1);
  ASSERT_EQ(run.modelsRun.size(), 2u);
  for (const std::string& model : run.modelsRun)
    EXPECT_NE(model.find(" 500 502 "), std::string::npos) << model;
  EXPECT_EQ(resumed.nModel, 4);
}

TEST_F(Loops, EveryModelRunsOnceAcrossASuspension) {
  // 2 ratios x 3 angles x 4 tip positions; stopped at each model in turn.
  Launch({{F::YMin, "11"}, {F::YMax, "15"}, {F::XMin, "468"}, {F::XMax, "470"}, {F::XYStep, "2"}});
  ASSERT_EQ(gs.totalModels, 2 * 3 * 2 * 3);
  auto whole = LaunchModel();
  AddFlatAdHocBed(*whole);
  Grid_Search all = gs;
  const std::vector<std::string> every = RunSearch(*whole, all, 1).modelsRun;
  ASSERT_EQ(every.size(), 36u);
  for (Int n : {1, 2, 3, 6, 7, 18, 35}) {
    auto first = LaunchModel();
    AddFlatAdHocBed(*first);
    Grid_Search part = gs;
    std::vector<std::string> run = RunSearch(*first, part, 1, n).modelsRun;
    auto second = LaunchModel();
    AddFlatAdHocBed(*second);
    Grid_Search resumed;
    SuspendedSearch read;
    SuspendedFileProblem problem;
    ASSERT_TRUE(ReadSuspendedFile(Lines(SuspendedText(part, first->G)), 1, resumed, read, problem));
    ApplyResume(read, resumed, *second);
    const std::vector<std::string> rest = RunSearch(*second, resumed, 1).modelsRun;
    run.insert(run.end(), rest.begin(), rest.end());
    EXPECT_EQ(run, every) << "stopped at model " << n;
  }
}

TEST_F(Loops, CountsOfNoValueRunNoModel) {
  Launch({});
  gs.nPS = 0;
  SearchRun run = RunSearch(*m, gs, 1);
  EXPECT_EQ(gs.nModel, 0);
  EXPECT_FALSE(run.outcome->replayed);
}

TEST_F(Loops, LineSearchTakesItsRampFromTheSmallestAngleOnlyAtStepOne) {
  // A line file: tip positions along the ramp from (XminGS, YmaxGS).
  auto lineFile = [](const char* ramp1, const char* step) {
    return std::vector<std::string>{"TessarocSuspendedInversion1",
                                    ramp1,
                                    std::string("500\t600\t400\t500\t1\t2\t") + step,
                                    "1\t1\t1\t1\t1",
                                    Str(40 / kFullAngleDegPerRad) + "\t" + Str(40 / kFullAngleDegPerRad) + "\t1\t1\t1",
                                    "0\t20",
                                    "1000000000000", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                                    "0\t2",
                                    "1\t0\t0",
                                    "-2"};
  };
  for (const char* step : {"1", "3"}) {
    auto fresh = LaunchModel();
    AddFlatAdHocBed(*fresh);
    Grid_Search resumed;
    resumed.rampMin = 20.0;  // left by an earlier search
    SuspendedSearch read;
    SuspendedFileProblem problem;
    ASSERT_TRUE(ReadSuspendedFile(lineFile("-0.5", step), 1, resumed, read, problem)) << problem.what;
    ApplyResume(read, resumed, *fresh);
    EXPECT_TRUE(resumed.Automate.mouseRegion);
    EXPECT_FALSE(resumed.Automate.rectRegion);
    EXPECT_EQ(fresh->G.neg, 1);
    SearchRun run = RunSearch(*fresh, resumed, 1);
    ASSERT_EQ(run.modelsRun.size(), 2u);
    const double ramp = std::string(step) == "1" ? -20.0 / kDegPerRad : -0.5;
    std::ostringstream second;
    second.precision(17);
    second << 500.0 + std::cos(ramp) * Val(step) << ' ' << 500.0 + std::sin(ramp) * Val(step) << ' '
           << ramp;
    EXPECT_NE(run.modelsRun[1].find(second.str()), std::string::npos) << run.modelsRun[1];
    // Suspended again, it writes the line variant.
    EXPECT_EQ(Lines(SuspendedText(resumed, fresh->G))[0], "TessarocSuspendedInversion1");
  }
}

}  // namespace
}  // namespace brevan::test

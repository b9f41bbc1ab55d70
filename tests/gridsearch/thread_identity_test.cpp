// A search on one, two and many threads gives the same table, bests, report,
// rows, column and suspended files and final model, bit for bit: run to its
// end, cut off by its model limit, and stopped at a given model.
#include <thread>

#include "search_fixtures.h"

namespace brevan::test {
namespace {

struct Result {
  std::unique_ptr<Model> model;
  Grid_Search gs;
  std::string column;
  std::string suspended;
  std::string report;
  std::vector<std::array<std::string, 6>> rows;
  std::vector<std::string> modelsRun;
};

// 6 ratios x 6 angles x 9 tip positions = 324 models on the Catskill bed.
Result Search(unsigned threads, Int modelLimit, Int stopAt) {
  Result r;
  r.model = LaunchModel();
  LoadAdHocBeds(*r.model, "catskill-bed3-adhoc.txt");
  const DialogOutcome launched = GridSearchDialogOK(
      Typed({"35", "35", "1", "2.0", "3.0", "0.2", "30", "50", "4", "0", "400", "2", "214", "242",
             "284", "312", "14"},
            0, true, true),
      r.gs, *r.model);
  EXPECT_TRUE(launched.launch) << launched.message;
  EXPECT_EQ(r.gs.totalModels, 324);
  if (modelLimit > 0) r.gs.totalModels = modelLimit;
  SearchRun run = RunSearch(*r.model, r.gs, threads, stopAt);
  r.column = run.column;
  r.modelsRun = run.modelsRun;
  r.suspended = SuspendedText(r.gs, r.model->G);
  r.report = ReportText(r.gs, 1);
  r.rows = ResultRows(r.gs, 1, r.model->G);
  return r;
}

void ExpectSame(const Result& a, const Result& b) {
  EXPECT_TRUE(a.gs == b.gs);
  EXPECT_TRUE(a.gs.ChiMatrix == b.gs.ChiMatrix);
  EXPECT_EQ(a.column, b.column);
  EXPECT_EQ(a.suspended, b.suspended);
  EXPECT_EQ(a.report, b.report);
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.modelsRun, b.modelsRun);
  EXPECT_TRUE(*a.model == *b.model);
}

const unsigned kMany = std::max(3u, std::thread::hardware_concurrency());

TEST(ThreadIdentity, WholeSearch) {
  const Result one = Search(1, 0, 0);
  EXPECT_EQ(one.gs.nModel, 324);
  EXPECT_LT(one.gs.globalBestchi2, kNoChi2);
  EXPECT_GT(Lines(one.column).size(), 1000u);
  ExpectSame(one, Search(2, 0, 0));
  ExpectSame(one, Search(kMany, 0, 0));
}

TEST(ThreadIdentity, ModelLimitCutOff) {
  const Result one = Search(1, 137, 0);
  EXPECT_EQ(one.gs.nModel, 137);
  EXPECT_EQ(one.modelsRun.size(), 137u);
  ExpectSame(one, Search(2, 137, 0));
  ExpectSame(one, Search(kMany, 137, 0));
}

TEST(ThreadIdentity, StopRequestedAtAModel) {
  const Result one = Search(1, 0, 150);
  EXPECT_EQ(one.gs.nModel, 150);
  ExpectSame(one, Search(2, 0, 150));
  ExpectSame(one, Search(kMany, 0, 150));
}

}  // namespace
}  // namespace brevan::test

// The History report of a search: how many of the grid's models it names,
// and the seconds per model, which are for the models run in the time the
// report gives.
#include <gtest/gtest.h>

#include "gridsearch/report.h"
#include "model/numtext.h"

namespace brevan {
namespace {

TEST(ReportText, NamesTheModelsRunAndTimesThoseOnly) {
  struct Case {
    const char* name;
    Int atStart, run, total;  // the model counter at the start and at the end, and the grid's models
    Int seconds;
    const char* models;       // the end of the second line
    const char* perModel;     // the seconds per model
  };
  const Case cases[] = {
      {"a search that ran all its models", 0, 6, 6, 90, "of 6 models", "15"},
      {"a search stopped partway", 0, 7500, 63360, 3000, "of 7500 of 63360 models", "0.4"},
      {"a search stopped before its first model", 0, 0, 6, 90, "of 0 of 6 models", "--"},
      {"a resumed search stopped again", 2, 4, 6, 90, "of 4 of 6 models", "45"},
      {"a resumed search that ran the rest", 2, 6, 6, 90, "of 6 models", "22.5"},
      {"a resumed search with nothing left to run", 6, 6, 6, 90, "of 6 models", "--"},
      {"a search of no models", 0, 0, 0, 90, "of 0 models", "--"},
  };
  for (const Case& c : cases) {
    Grid_Search s;
    s.kb = 1;
    s.globalBestchi2 = kNoChi2;
    s.nModelAtStart = c.atStart;
    s.nModel = c.run;
    s.totalModels = c.total;
    s.ticks_Start = 1000;
    s.ticks_End = 1000 + 60 * c.seconds;
    const std::string minutes = Format(static_cast<double>(c.seconds) / 60.0, "####.##");
    EXPECT_EQ(ReportText(s, 3), std::string("\n\nGrid Search #3\nBest Fitting restoration of key bed 1 from grid search ") +
                                    c.models + "\n     runtime = " + minutes + " minutes. Seconds/model = " +
                                    c.perModel + "\n     Chi^2  = --     (see results below)")
        << c.name;
  }
}

}  // namespace
}  // namespace brevan

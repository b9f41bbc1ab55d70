// Models and searches the grid-search tests share.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/adhoc_file.h"
#include "files/fields.h"
#include "files/file_kinds.h"
#include "gridsearch/grid_search.h"
#include "gridsearch/launch.h"
#include "gridsearch/report.h"
#include "gridsearch/search.h"
#include "gridsearch/suspended_file.h"
#include "model/defaults.h"
#include "model/numtext.h"
#include "model/state.h"

namespace brevan::test {

inline std::filesystem::path GridSearchDataDir() {
  return std::filesystem::path(BREVAN_TESTS_DIR) / "gridsearch" / "data";
}

// The launch model (scale 1, OriginX 30, OriginY 515, increment 2).
inline std::unique_ptr<Model> LaunchModel() {
  auto m = std::make_unique<Model>();
  SetDefaultValues(*m, 565);
  return m;
}

// One ad hoc bed of 501 points (1000 + j, 800), in the footwall of every
// candidate of the acceptance search: every chi-squared is exactly 0.
inline void AddFlatAdHocBed(Model& m) {
  GlobalModule& g = m.G;
  g.nDbeds = 1;
  g.dbeds = true;
  g.dBed[1].nPts = 501;
  g.dBed[1].color = m.D.DefBedsColor;
  for (Int j = 0; j <= 500; ++j) g.defBeds(1, j + 1) = Vertex{1000.0 + static_cast<double>(j), 800.0};
}

// The ad hoc beds of a file of the test data.
inline void LoadAdHocBeds(Model& m, const std::string& file) {
  std::ifstream in(GridSearchDataDir() / file, std::ios::binary);
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadAllLines(in, lines));
  PlotChecks checks;
  CollectedMessages messages;
  ASSERT_TRUE(ImportDigBedsLines(lines, 1, file, m, checks, &messages));
}

inline GridSearchDialogInput Typed(std::initializer_list<const char*> fields, Int keyBedRow = 0,
                                   bool reverse = true, bool columnStats = false,
                                   bool toMaxDispl = false) {
  GridSearchDialogInput in;
  size_t i = 0;
  for (const char* f : fields) in.text[i++] = f;
  in.keyBedRow = keyBedRow;
  in.reverse = reverse;
  in.columnStats = columnStats;
  in.toMaxDispl = toMaxDispl;
  return in;
}

// The acceptance search: ramp 30/30/1, P/S 1/2/1, trishear 40/60/10,
// displacement 0/20/2, X 470/470, Y 15/15, step 1: six models at (500, 500).
inline GridSearchDialogInput AcceptanceInput(bool columnStats) {
  return Typed({"30", "30", "1", "1", "2", "1", "40", "60", "10", "0", "20", "2", "470", "470",
                "15", "15", "1"},
               0, true, columnStats);
}

// Catskill bed 3 alone, searched at one tip with the worked example's best
// ramp, P/S and trishear angle, up to a displacement of 400, restoring a
// reverse fault.
inline void LaunchCatskillAtOneTip(Model& m, Grid_Search& gs, bool toMaxDispl) {
  LoadAdHocBeds(m, "catskill-bed3-adhoc.txt");
  ASSERT_TRUE(GridSearchDialogOK(Typed({"35", "35", "1", "2.4", "2.4", "1", "36", "36", "1", "0",
                                        "400", "2", "230", "230", "300", "300", "1"},
                                       0, true, false, toMaxDispl),
                                 gs, m)
                  .launch);
}

struct SearchRun {
  std::unique_ptr<SearchOutcome> outcome;
  std::string column;  // header and lines, when the column file was on
  std::vector<std::string> modelsRun;  // "PS gamma x y ramp" of each model committed
};

// Runs a prepared search to its end on `threads` threads and puts its outcome
// into the model and the state, as the window does at the hand-back. A
// positive `stopAt` stops it once model stopAt has been counted.
inline SearchRun RunSearch(Model& m, Grid_Search& gs, unsigned threads, Int stopAt = 0) {
  SearchRun run;
  std::ostringstream column;
  SearchSettings settings;
  settings.threads = threads;
  if (gs.Automate.saveColumnStats) {
    column << ColumnHeader() << '\n';
    settings.column = &column;
  }
  StopSignal stop;
  settings.onModelCommitted = [&](const Grid_Search& s, const KinematicState& k) {
    std::ostringstream line;
    line.precision(17);
    line << k.PS_ratio << ' ' << k.gamma << ' ' << k.xyf[1].x << ' ' << k.xyf[1].y << ' ' << k.ramp[1];
    run.modelsRun.push_back(line.str());
    if (stopAt > 0 && s.nModel == stopAt) stop.Request();
  };
  run.outcome = RunGridSearch(TakeSnapshot(m.G, gs), settings, &stop);
  ApplyOutcome(m.G, *run.outcome);
  gs = run.outcome->gs;
  run.column = column.str();
  return run;
}

inline std::string SuspendedText(const Grid_Search& gs, const GlobalModule& g) {
  std::ostringstream out;
  EXPECT_TRUE(WriteSuspendedFile(out, gs, g.ramp[1], g.slipIncr[1]));
  return out.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  ReadAllLines(in, lines);
  return lines;
}

}  // namespace brevan::test

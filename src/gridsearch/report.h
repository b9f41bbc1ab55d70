// What the end of a search reports: the History text and the nine rows of
// the results table.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gridsearch/grid_search.h"
#include "model/state.h"

namespace brevan {

// True when the search state holds a best model (its chi-squared is below
// the starting value).
inline bool HasBest(const Grid_Search& s) { return s.globalBestchi2 < kNoChi2; }

// The report appended to the History for run number n: four pieces, each led
// by a line break, the first by two. A search stopped before its last model
// names the models run of the grid's ("of 7595 of 63360 models"), and the
// seconds per model are the runtime over the models run since the run began
// (nModelAtStart). Without a best every best value is "--"; with no models
// run the seconds per model are "--".
std::string ReportText(const Grid_Search& s, Int n);

// The eight result rows and the empty ninth row (Run, Param, Best, Min, Max,
// Step); tip positions in model coordinates of `g`. The numbers as
// ShownNumber shows them, the restored tip ("Init Tip X", "init Tip Y") to
// what one pixel of `g`'s scale can tell: "--" for no best, or a value that
// is not finite.
std::vector<std::array<std::string, 6>> ResultRows(const Grid_Search& s, Int n, const GlobalModule& g);

}  // namespace brevan

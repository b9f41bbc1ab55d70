// The suspended grid-search file: 20 lines of TAB-separated fields that hold
// a stopped search's ranges, counts, loop position, best model, model counter,
// key bed, increments and slip increment, so that it can be resumed later.
#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "gridsearch/grid_search.h"
#include "model/state.h"

namespace brevan {

inline const char* const kTagLine = "TessarocSuspendedInversion1";
inline const char* const kTagBox = "TessarocSuspendedInversion2";
inline const char* const kNotSuspendedFile = "File chosen is not the correct format";
// The resume's refusal when no ad hoc bed has a point to fit.
inline const char* const kResumeNeedsAdHocBeds =
    "Enter the deformed beds using the \"Import\" command first";

// The fields of a line cut at every TAB: two TABs in a row give an empty
// field, and so does a TAB at either end.
std::vector<std::string_view> SplitAtTabs(std::string_view line);

// Writes the 20 lines (box variant unless the search ran along a line);
// `ramp1` and `slipIncr1` are the model's ramp(1) and slipIncr(1). False when
// the stream failed.
bool WriteSuspendedFile(std::ostream& out, const Grid_Search& s, double ramp1, double slipIncr1);

// What the resume reads from a file, checked, in a staging copy.
struct SuspendedSearch {
  Grid_Search gs;          // the search state with the file's values
  bool lineVariant = false;
  double ramp1 = 0.0;      // line variant: the fixed ramp angle
  double slipIncr1 = 0.0;
};

struct SuspendedFileProblem {
  Int line = 0;   // 0: the file as a whole (it could not be opened)
  Int field = 0;  // 0: the line's single value, or the line as a whole
  std::string what;
  bool opened = true;  // false: the file could not be opened, for the reason `what`
};

// Reads a suspended file from a stream over a copy of `current`. Only the
// 20 lines of the format are read, and of each line only the fields the
// format has, each cut short past a length no number needs. A wrong tag (a
// first line is read no further than kMaxTagLineText characters); a line
// longer than kMaxLineText; a file that ends before its 20th line; text that is not a number in any
// field (an empty field reads as 0); a value that is no finite number; a key
// bed outside 1..nDbeds; a count below 1, over 50 trishear values; a start
// index outside 1..count + 1; a negative model counter or count; a first
// fitted increment outside 0..kMaxIncrements; a slip increment of 0; a
// largest displacement beyond kMaxIncrements slip increments; or, for a best
// below 1.0E12, a best increment that is not a whole number from 1 to the
// last increment of the displacement range; or a read that fails (at the line
// being read, line 1 too): gives false and the problem
// (`out` is then meaningless).
bool ReadSuspendedFile(std::istream& in, Int nDbeds, const Grid_Search& current,
                       SuspendedSearch& out, SuspendedFileProblem& problem);
// The same for the file at `path`, opened as Import Text File opens its
// files (files/input_file.h): a named pipe that nobody writes to reads as an
// empty file, a folder or a device is refused before it is opened, and a
// file whose read would wait fails its read at once.
bool ReadSuspendedFile(const std::filesystem::path& path, Int nDbeds, const Grid_Search& current,
                       SuspendedSearch& out, SuspendedFileProblem& problem);
// The same for the lines of a file.
bool ReadSuspendedFile(const std::vector<std::string>& lines, Int nDbeds,
                       const Grid_Search& current, SuspendedSearch& out,
                       SuspendedFileProblem& problem);

// The message for a file that could not be resumed from.
std::string ResumeProblemText(const std::string& name, const SuspendedFileProblem& p);

// Puts a file that has been read into effect: the ad hoc beds in place of the
// model's beds, the fault reset, the values read, the resumed search's flags,
// the single-segment symmetric fault, its sense, and iii from kmin.
void ApplyResume(const SuspendedSearch& read, Grid_Search& gs, Model& m);

}  // namespace brevan

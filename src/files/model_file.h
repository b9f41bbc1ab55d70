// The model text file: written in version 4.0, read in versions 2.7 and 4.0.
// The file holds the complete deformed state of a forward model; reading it
// puts the model back where it stood without re-running anything.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_kinds.h"
#include "model/messages.h"
#include "model/state.h"

namespace brevan {

// Writes the model as a version 4.0 file, lines ending with LF. Copies the
// fault tip into x0, y0 first; takes line 6's LNFEs and Ellipses flags from
// `checks`. When a count lies outside its array nothing is written, x0 and y0
// are left alone, `problem` says which count and the result is false; a
// failing stream also gives false.
bool WriteModelFile(std::ostream& out, GlobalModule& g, const PlotChecks& checks,
                    std::string* problem = nullptr);

// Export > Forward Model on a chosen path: writes a temporary file beside the
// target and renames it over the target only when all of it was written. On
// failure one message, false, and any earlier file at `path` is intact.
bool ExportModelFile(const std::filesystem::path& path, GlobalModule& g, const PlotChecks& checks,
                     Messages* messages);

// Reads a model file whose tag line has already been read from `rest`: the
// version 2.7 layout when `tag` equals "Tessaroc.dat_2.7" (letter case
// ignored), else version 4.0. The whole file is read into a copy of the model
// and checked; only then does it replace `m`, and `checks.lnfes` and
// `checks.ellipses` take the file's marks; `beforeChange`, when given, runs
// just before that. On any problem: one message naming `name`, the line and
// the fault; false; `m` and `checks` unchanged.
//
// The file is read one line at a time, keeping only the leading fields of a
// line; the bed arrays are sized to the file's beds (never smaller than at
// launch unless the file's beds would make them very large).
bool ImportForwardModel(std::istream& rest, std::string_view tag, const std::string& name,
                        Model& m, PlotChecks& checks, Messages* messages,
                        const std::function<void()>& beforeChange = {});

// The same on lines already read: lines[start] is line 2 of the file.
bool ImportForwardModelLines(const std::vector<std::string>& lines, size_t start,
                             std::string_view tag, const std::string& name, Model& m,
                             PlotChecks& checks, Messages* messages);

}  // namespace brevan

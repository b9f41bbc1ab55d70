// The ad hoc bed file: the digitized beds' points, in drawing pixels.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "files/file_kinds.h"
#include "model/messages.h"
#include "model/state.h"

namespace brevan {

// Writes the tag, the number of beds that have points, then for each of them
// in order its point count and its points, lines ending with LF; a bed of no
// points is left out. When a count lies outside the ad hoc arrays nothing is
// written, `problem` says which and the result is false; a failing stream also
// gives false.
bool WriteAdHocFile(std::ostream& out, const GlobalModule& g, std::string* problem = nullptr);

// Export > Ad Hoc Beds on a chosen path, through a temporary file beside it.
// On failure one message, false, and any earlier file at `path` is intact.
bool ExportAdHocFile(const std::filesystem::path& path, const GlobalModule& g, Messages* messages);

// Reads an ad hoc bed file whose tag line has already been read from `rest`.
// On success the ad hoc beds are replaced (count, and for each bed its point
// count, the current default ad hoc colour and its points; a bed of no points,
// which older files may hold, is read as such), `dbeds` is set and
// `checks.adHocBeds` becomes true. On any problem (at most 20 beds of 1000
// points): one message naming `name` and the line; false; nothing changed.
// `beforeChange`, when given, runs once the file is read, just before the
// model changes.
bool ImportDigBeds(std::istream& rest, const std::string& name, Model& m, PlotChecks& checks,
                   Messages* messages, const std::function<void()>& beforeChange = {});

// The same on lines already read: lines[start] is line 2 of the file.
bool ImportDigBedsLines(const std::vector<std::string>& lines, size_t start,
                        const std::string& name, Model& m, PlotChecks& checks, Messages* messages);

}  // namespace brevan

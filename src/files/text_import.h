// File > Import Text File: the first line of a text file chooses the model
// reader (tags "Tessaroc.dat_2.7" and "Tessaroc.dat_4.0") or the ad hoc bed
// reader ("TessarocDefBeds.dat"); the whole line is compared, letter case
// ignored, nothing trimmed. Any other first line, an empty one included, is
// ignored silently.
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <string>

#include "files/file_kinds.h"
#include "model/messages.h"
#include "model/state.h"

namespace brevan {

// Reads a whole file from `in`. `name` names it in messages. `checks` holds
// the current Plot check marks on entry and what they must become on return.
// A problem gives one message and changes nothing (kind None, failed true).
// `beforeChange`, when given, runs only once the file has been recognised and
// read whole, just before it replaces anything. `refusal`, when given, is
// asked once the first line has named the reader: a text it returns is told
// and the file is refused (kind None, failed true) before anything changes.
using ImportRefusal = std::function<std::string(ImportedKind reader)>;
ImportOutcome ImportText(std::istream& in, const std::string& name, Model& m, PlotChecks& checks,
                         Messages* messages, const std::function<void()>& beforeChange = {},
                         const ImportRefusal& refusal = {});

// The same on a chosen path; a file that cannot be opened or read gives a
// message and changes nothing.
ImportOutcome ImportTextFile(const std::filesystem::path& path, Model& m, PlotChecks& checks,
                             Messages* messages, const std::function<void()>& beforeChange = {},
                             const ImportRefusal& refusal = {});

// "Could not import "NAME": it is neither a model file nor an ad hoc bed
// file. Nothing was changed."
std::string NotOurFileText(const std::string& name);

}  // namespace brevan

#include "files/text_import.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "files/adhoc_file.h"
#include "files/fields.h"
#include "files/model_file.h"

namespace brevan {

ImportOutcome ImportText(std::istream& in, const std::string& name, Model& m, PlotChecks& checks,
                         Messages* messages) {
  ImportOutcome outcome;
  std::vector<std::string> lines;
  if (!ReadAllLines(in, lines)) {
    Tell(messages, "Could not import \"" + name + "\": the file could not be read. Nothing was changed.");
    outcome.failed = true;
    return outcome;
  }
  const std::string tag = lines.empty() ? std::string() : lines.front();
  bool ok = true;
  if (EqualsIgnoreCase(tag, kModelTag27) || EqualsIgnoreCase(tag, kModelTag40)) {
    ok = ImportForwardModelLines(lines, 1, tag, name, m, checks, messages);
    if (ok) outcome.kind = ImportedKind::Model;
  } else if (EqualsIgnoreCase(tag, kAdHocTag)) {
    ok = ImportDigBedsLines(lines, 1, name, m, checks, messages);
    if (ok) outcome.kind = ImportedKind::AdHocBeds;
  }
  outcome.failed = !ok;
  return outcome;
}

ImportOutcome ImportTextFile(const std::filesystem::path& path, Model& m, PlotChecks& checks,
                             Messages* messages) {
  const std::string name = path.filename().string();
  errno = 0;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  std::error_code ec;
  if (!in || std::filesystem::is_directory(path, ec)) {
    std::string why = std::filesystem::is_directory(path, ec) ? "it is a folder"
                      : errno != 0                            ? std::strerror(errno)
                                                              : "unknown reason";
    Tell(messages, "Could not open \"" + name + "\" (" + why + "). Nothing was changed.");
    ImportOutcome outcome;
    outcome.failed = true;
    return outcome;
  }
  return ImportText(in, name, m, checks, messages);
}

}  // namespace brevan

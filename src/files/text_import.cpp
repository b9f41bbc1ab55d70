/*
 * Picks a reader from a text file's first line: a model tag goes to the forward-model reader, the
 * ad hoc tag to the dig-bed reader, and anything else is refused with one message. An optional
 * refusal callback sees the chosen kind before either reader runs. ImportTextFile only opens the
 * path and hands its stream to ImportText.
 */
#include "files/text_import.h"

#include <vector>

#include "files/adhoc_file.h"
#include "files/fields.h"
#include "files/input_file.h"
#include "files/line_cursor.h"
#include "files/model_file.h"

namespace brevan {

std::string NotOurFileText(const std::string& name) {
  return "Could not import \"" + name +
         "\": it is neither a model file nor an ad hoc bed file. Nothing was changed.";
}

ImportOutcome ImportText(std::istream& in, const std::string& name, Model& m, PlotChecks& checks,
                         Messages* messages, const std::function<void()>& beforeChange,
                         const ImportRefusal& refusal) {
  ImportOutcome outcome;
  auto unreadable = [&] {
    Tell(messages, ImportProblemText(name, FileProblem{1, "the file could not be read"}));
    outcome.failed = true;
    return outcome;
  };
  std::string tag;
  if (!ReadTagLine(in, tag)) return unreadable();
  const bool model = EqualsIgnoreCase(tag, kModelTag27) || EqualsIgnoreCase(tag, kModelTag40);
  // Only tested when no model tag matched, so at most one of the two flags is true.
  const bool adHoc = !model && EqualsIgnoreCase(tag, kAdHocTag);
  if (!model && !adHoc) {
    Tell(messages, NotOurFileText(name));
    outcome.failed = true;
    return outcome;
  }
  // Asked before any reader runs, so a refusal leaves the model and checks untouched.
  if (refusal) {
    const std::string why = refusal(model ? ImportedKind::Model : ImportedKind::AdHocBeds);
    if (!why.empty()) {
      Tell(messages, why);
      outcome.failed = true;
      return outcome;
    }
  }

  bool ok;
  if (model) {
    ok = ImportForwardModel(in, tag, name, m, checks, messages, beforeChange);
    // Kind is set only on success; a failed read keeps the default kind.
    if (ok) outcome.kind = ImportedKind::Model;
  } else {
    ok = ImportDigBeds(in, name, m, checks, messages, beforeChange);
    if (ok) outcome.kind = ImportedKind::AdHocBeds;
  }
  outcome.failed = !ok;
  return outcome;
}

ImportOutcome ImportTextFile(const std::filesystem::path& path, Model& m, PlotChecks& checks,
                             Messages* messages, const std::function<void()>& beforeChange,
                             const ImportRefusal& refusal) {
  const std::string name = path.filename().string();
  InputFile file(path);
  // An unopened file is reported with its open problem, and nothing is read.
  if (!file.is_open()) {
    Tell(messages, OpenProblemText(name, file.problem()));
    ImportOutcome outcome;
    outcome.failed = true;
    return outcome;
  }
  return ImportText(file.stream(), name, m, checks, messages, beforeChange, refusal);
}

}  // namespace brevan

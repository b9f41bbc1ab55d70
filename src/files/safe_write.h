// Writing a file so that a failure never leaves a half-written target: the
// text goes to a temporary file in the same folder, which is renamed over the
// target only once everything was written and closed.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace brevan {

// `write` fills the stream and returns false (with `problem` set) when it
// cannot. Returns false with `problem` set when anything fails; the target is
// then as it was and the temporary file is gone.
bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<bool(std::ostream&, std::string*)>& write,
                        std::string* problem);

// "Could not export "name": problem. Any earlier file of that name is unchanged."
std::string ExportProblemText(const std::filesystem::path& target, const std::string& problem);

}  // namespace brevan

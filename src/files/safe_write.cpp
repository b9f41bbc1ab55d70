#include "files/safe_write.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace brevan {

namespace {

std::string ErrnoText(const char* fallback) {
  return errno != 0 ? std::string(std::strerror(errno)) : std::string(fallback);
}

}  // namespace

bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<bool(std::ostream&, std::string*)>& write,
                        std::string* problem) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (problem) *problem = why;
    return false;
  };

  std::error_code ec;
  if (fs::is_directory(target, ec)) return fail("it is a folder");

  // A temporary name in the target's folder that nothing uses yet.
  const fs::path folder = target.parent_path();
  std::string base = ".";
  base += target.filename().string();
  base += ".part";
  fs::path temp;
  for (int i = 0;; ++i) {
    temp = folder / (i == 0 ? base : base + std::to_string(i));
    if (!fs::exists(temp, ec) && !ec) break;
    if (i > 1000) return fail("no temporary file could be made in its folder");
  }

  errno = 0;
  std::ofstream out(temp, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!out) return fail("the file could not be created (" + ErrnoText("unknown reason") + ")");

  std::string why;
  bool written = write(out, &why);
  errno = 0;
  if (written) {
    out.flush();
    written = static_cast<bool>(out);
    if (!written) why = "writing failed (" + ErrnoText("unknown reason") + ")";
  }
  out.close();
  if (written && out.fail()) {
    written = false;
    why = "closing the file failed (" + ErrnoText("unknown reason") + ")";
  }
  if (!written) {
    fs::remove(temp, ec);
    return fail(why.empty() ? std::string("writing failed") : why);
  }

  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return fail("the file could not be replaced (" + ec.message() + ")");
  }
  return true;
}

std::string ExportProblemText(const std::filesystem::path& target, const std::string& problem) {
  return "Could not export \"" + target.filename().string() + "\": " + problem +
         ". Any earlier file of that name is unchanged.";
}

}  // namespace brevan

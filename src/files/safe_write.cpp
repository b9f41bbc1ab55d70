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
  // A symbolic link is written through: its target file is replaced.
  fs::path path = target;
  for (int hops = 0; fs::is_symlink(path, ec) && hops < 40; ++hops) {
    const fs::path to = fs::read_symlink(path, ec);
    if (ec) break;
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  // A file replaced keeps its permissions.
  const fs::file_status old = fs::status(path, ec);
  const bool replacing = !ec && fs::is_regular_file(old);

  // A temporary name in the target's folder that nothing uses yet.
  const fs::path folder = path.parent_path();
  std::string base = ".";
  base += path.filename().string();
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
  errno = 0;
  bool written = write(out, &why);
  // A stream that failed part-way: the system's reason, as for the others.
  if (!written && why == "writing failed") why += " (" + ErrnoText("unknown reason") + ")";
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

  if (replacing) {
    fs::permissions(temp, old.permissions(), fs::perm_options::replace, ec);
    ec.clear();
  }
  fs::rename(temp, path, ec);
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

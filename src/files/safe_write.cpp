#include "files/safe_write.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace brevan {

namespace {

std::string ErrnoText(int error, const char* fallback) {
  return error != 0 ? std::string(std::strerror(error)) : std::string(fallback);
}

std::string ErrnoText(const char* fallback) { return ErrnoText(errno, fallback); }

// The system's reason, begun in lower case as the writer's own reasons are:
// "too many levels of symbolic links".
std::string Reason(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

NewFile::~NewFile() {
  if (buf_.fd >= 0) ::close(buf_.fd);
}

bool NewFile::Create(const std::filesystem::path& path, unsigned mode) {
  if (buf_.fd >= 0) {
    errno = EBUSY;
    return false;
  }
  // Without O_CREAT | O_EXCL nothing new would be sure: these refuse any name
  // in use, a link's included, whatever it leads to.
  buf_.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(mode));
  if (buf_.fd < 0) return false;
  buf_.error = 0;
  out_.clear();
  return true;
}

bool NewFile::SetMode(unsigned mode) {
  if (buf_.fd < 0) {
    errno = EBADF;
    return false;
  }
  return ::fchmod(buf_.fd, static_cast<mode_t>(mode)) == 0;
}

bool NewFile::Close() {
  if (buf_.fd < 0) {
    errno = EBADF;
    return false;
  }
  errno = 0;
  const bool flushed = buf_.pubsync() == 0;
  const int saved = errno;
  const bool closed = ::close(buf_.fd) == 0;
  buf_.fd = -1;
  if (!flushed) {
    out_.setstate(std::ios::badbit);
    errno = saved;
  }
  return flushed && closed;
}

void NewFile::Discard() {
  buf_.Drop();
  if (buf_.fd >= 0) ::close(buf_.fd);
  buf_.fd = -1;
}

NewFile::Buffer::int_type NewFile::Buffer::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int NewFile::Buffer::sync() {
  const char* at = pbase();
  while (at < pptr()) {
    const ssize_t n = fd < 0 ? (errno = EBADF, -1) : ::write(fd, at, static_cast<size_t>(pptr() - at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      error = errno;
      return -1;
    }
    at += n;
  }
  setp(chunk.data(), chunk.data() + chunk.size());
  return 0;
}

namespace {

// As many links in a row as the system follows in one name: what
// sysconf tells, or Linux's 40 (glibc's MAXSYMLINKS still says 20).
long LinksFollowed() {
  const long n = ::sysconf(_SC_SYMLOOP_MAX);
  return n > 0 ? n : 40;
}

// The name that a write to `target` replaces: `target` itself, or the name
// its chain of symbolic links ends at (which may not exist). False, with
// `error` set to ELOOP, when the chain is longer than the system follows.
bool FollowLinks(const std::filesystem::path& target, std::filesystem::path& end, int& error) {
  std::filesystem::path path = target;
  std::string to(PATH_MAX, '\0');
  for (long hops = 0;; ++hops) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (hops >= LinksFollowed()) {
      error = ELOOP;
      return false;
    }
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<size_t>(n) >= to.size()) break;
    const std::filesystem::path next(to.substr(0, static_cast<size_t>(n)));
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  end = path;
  return true;
}

// The permissions a file made anew gets, 0666 less the umask. The umask is
// read from /proc/self/status rather than by umask(), which changes it for
// every thread while it is read; where it cannot be read the file stays
// private to its owner (0600).
unsigned NewFileMode() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    const char* at = line.c_str() + 6;
    char* past = nullptr;
    errno = 0;
    const unsigned long mask = std::strtoul(at, &past, 8);
    if (past == at || errno != 0 || mask > 0777) break;
    return 0666u & ~static_cast<unsigned>(mask);
  }
  return 0600;
}

// `name`, or its first bytes when longer than `room`, cut where no UTF-8
// character is split.
std::string Shortened(const std::string& name, size_t room) {
  if (name.size() <= room) return name;
  size_t keep = room;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep);
}

// Makes a new temporary file, private to its owner, beside `target`:
// ".NAME.part", or ".NAME.partN" for the first N from 1 of which nothing
// exists, NAME cut short when the whole would pass the folder's limit on a
// name's length. False, with `problem` set, when none could be made.
bool CreateTemporaryBeside(const std::filesystem::path& target, NewFile& file, std::filesystem::path& temp,
                           std::string* problem) {
  const std::filesystem::path folder = target.parent_path();
  errno = 0;
  long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (limit < 0 && errno != 0) limit = NAME_MAX;  // no limit (-1 without errno) stays none
  const std::string name = target.filename().string();
  for (int i = 0; i <= 1000; ++i) {
    const std::string suffix = i == 0 ? std::string(".part") : ".part" + std::to_string(i);
    std::string base = ".";
    base += limit > 0 && static_cast<size_t>(limit) > suffix.size() + 1
                ? Shortened(name, static_cast<size_t>(limit) - suffix.size() - 1)
                : name;
    temp = folder / (base + suffix);
    errno = 0;
    if (file.Create(temp, 0600)) return true;
    if (errno != EEXIST) {
      if (problem) *problem = "the file could not be created (" + ErrnoText("unknown reason") + ")";
      return false;
    }
  }
  if (problem) *problem = "no temporary file could be made in its folder";
  return false;
}

}  // namespace

bool ReplacingFile::Open(const std::filesystem::path& target, std::string* problem) {
  auto fail = [&](const std::string& why) {
    if (problem) *problem = why;
    return false;
  };
  Abandon();

  // What the name holds, links followed, is looked at by the system's own
  // following of them; nothing of it is opened.
  struct stat old{};
  errno = 0;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && (errno == ELOOP || errno == ENAMETOOLONG)) {
    const int error = errno;
    return fail(error == ELOOP ? Reason(error) : "the file could not be created (" + ErrnoText(error, "") + ")");
  }
  if (exists && S_ISDIR(old.st_mode)) return fail("it is a folder");
  // A device is left alone: the file would take its name's place.
  if (exists && (S_ISCHR(old.st_mode) || S_ISBLK(old.st_mode))) return fail("it is a device");
  if (exists && S_ISSOCK(old.st_mode)) return fail("it is a socket");
  // So is a named pipe, which another program may be reading.
  if (exists && S_ISFIFO(old.st_mode)) return fail("it is a named pipe");

  // A symbolic link is written through: its target file is replaced.
  std::filesystem::path path;
  int error = 0;
  if (!FollowLinks(target, path, error)) return fail(Reason(error));

  // A new file in the target's folder, under a name that nothing uses yet.
  std::string why;
  if (!CreateTemporaryBeside(path, file_, temp_, &why)) {
    temp_.clear();
    return fail(why);
  }
  path_ = path;
  // A file replaced keeps its permissions; one made anew gets a new file's.
  mode_ = exists && S_ISREG(old.st_mode) ? static_cast<unsigned>(old.st_mode & 07777) : NewFileMode();
  return true;
}

bool ReplacingFile::Commit(std::string* problem) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    Abandon();
    if (problem) *problem = why;
    return false;
  };
  if (!file_.is_open()) return fail("the file is not open");
  std::ostream& out = file_.stream();
  errno = 0;
  if (out) out.flush();
  if (!out) return fail("writing failed (" + ErrnoText(file_.error(), "unknown reason") + ")");
  // Complete: only now may others read it as they read the file it replaces.
  // A folder that keeps no permissions (a FAT drive) refuses; the file is
  // then as that folder makes every file.
  file_.SetMode(mode_);
  errno = 0;
  if (!file_.Close()) return fail("closing the file failed (" + ErrnoText("unknown reason") + ")");

  std::error_code ec;
  fs::rename(temp_, path_, ec);
  if (ec) return fail("the file could not be replaced (" + ec.message() + ")");
  temp_.clear();
  return true;
}

void ReplacingFile::Abandon() {
  const int saved = errno;
  file_.Discard();
  if (!temp_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
    temp_.clear();
  }
  errno = saved;
}

bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<bool(std::ostream&, std::string*)>& write,
                        std::string* problem) {
  ReplacingFile file;
  if (!file.Open(target, problem)) return false;
  std::string why;
  errno = 0;
  if (!write(file.stream(), &why)) {
    // A stream that failed part-way: Commit refuses it, naming the system's
    // reason ("writing failed (No space left on device)"), and gives it up.
    if (!file.stream()) return file.Commit(problem);
    file.Abandon();
    if (problem) *problem = why.empty() ? std::string("writing failed") : why;
    return false;
  }
  return file.Commit(problem);
}

std::string ExportProblemText(const std::filesystem::path& target, const std::string& problem) {
  return "Could not export \"" + target.filename().string() + "\": " + problem +
         ". Any earlier file of that name is unchanged.";
}

}  // namespace brevan

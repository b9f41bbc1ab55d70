#include "files/safe_write.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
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
  return Create(AT_FDCWD, path.string(), mode);
}

bool NewFile::Create(int folder, const std::string& name, unsigned mode) {
  if (buf_.fd >= 0) {
    errno = EBUSY;
    return false;
  }
  // Without O_CREAT | O_EXCL nothing new would be sure: these refuse any name
  // in use, a link's included, whatever it leads to.
  buf_.fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                     static_cast<mode_t>(mode));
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

bool NewFile::Sync() {
  if (buf_.fd < 0) {
    errno = EBADF;
    return false;
  }
  while (::fsync(buf_.fd) != 0) {
    if (errno == EINTR) continue;
    // A file system that keeps nothing to put on a disk.
    if (errno == EINVAL || errno == EROFS) return true;
    buf_.error = errno;
    out_.setstate(std::ios::badbit);
    return false;
  }
  return true;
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

// Opens the folder `path` (empty: `at` itself) relative to the open folder
// `at`, to be written in and put on the disk: -1, errno set, when it cannot.
// A folder that may be written but not listed (0300) cannot be opened for
// reading: it is then opened only to work in (and cannot be put on the disk).
int OpenFolder(int at, const std::string& path) {
  const char* name = path.empty() ? "." : path.c_str();
  int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
  return fd;
}

// Where a write to `target` lands: the open folder `folder` and the `name`
// in it, `target` itself or the name its chain of symbolic links ends at
// (which may not exist), and what that name holds (`exists`, `st`). 0, or
// the system's reason why the place could not be found (ELOOP when the
// chain is longer than the system follows, or a folder on the way loops).
int FindPlace(const std::filesystem::path& target, int& folder, std::string& name, struct stat& st,
              bool& exists) {
  folder = OpenFolder(AT_FDCWD, target.parent_path().string());
  if (folder < 0) return errno;
  name = target.filename().string();
  std::string to(PATH_MAX, '\0');
  for (long hops = 0;; ++hops) {
    // "folder/" and "." are the folder itself.
    if (name.empty()) name.assign(1, '.');
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) {
        exists = false;
        return 0;
      }
      return errno;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      return 0;
    }
    if (hops >= LinksFollowed()) return ELOOP;
    const ssize_t n = ::readlinkat(folder, name.c_str(), to.data(), to.size());
    if (n < 0) return errno;
    if (n == 0 || static_cast<size_t>(n) >= to.size()) return ENAMETOOLONG;
    // A link's text is taken from the folder it stands in.
    const std::filesystem::path next(to.substr(0, static_cast<size_t>(n)));
    const int nextFolder = OpenFolder(folder, next.parent_path().string());
    if (nextFolder < 0) return errno;
    ::close(folder);
    folder = nextFolder;
    name = next.filename().string();
  }
}

// `name`, or its first bytes when longer than `room`, cut where no UTF-8
// character is split.
std::string Shortened(const std::string& name, size_t room) {
  if (name.size() <= room) return name;
  size_t keep = room;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep);
}

// Makes a new temporary file with the permissions `mode` (less the umask) in
// the open `folder`, beside `name`: ".NAME.part", or ".NAME.partN" for the
// first N from 1 of which nothing exists, NAME cut short when the whole would
// pass the folder's limit on a name's length. False, with `problem` set, when
// none could be made.
bool CreateTemporaryBeside(int folder, const std::string& name, unsigned mode, NewFile& file,
                           std::string& temp, std::string* problem) {
  errno = 0;
  long limit = ::fpathconf(folder, _PC_NAME_MAX);
  if (limit < 0 && errno != 0) limit = NAME_MAX;  // no limit (-1 without errno) stays none
  for (int i = 0; i <= 1000; ++i) {
    const std::string suffix = i == 0 ? std::string(".part") : ".part" + std::to_string(i);
    temp.assign(1, '.');
    temp += limit > 0 && static_cast<size_t>(limit) > suffix.size() + 1
                ? Shortened(name, static_cast<size_t>(limit) - suffix.size() - 1)
                : name;
    temp += suffix;
    errno = 0;
    if (file.Create(folder, temp, mode)) return true;
    if (errno != EEXIST) {
      if (problem) *problem = "the file could not be created (" + ErrnoText("unknown reason") + ")";
      return false;
    }
  }
  if (problem) *problem = "no temporary file could be made in its folder";
  return false;
}

// The permissions a file made anew in the open `folder` gets, into `mode`:
// those of an empty file made there with 0666, under a name beside `name`
// that nothing uses (as the temporary file's), read and removed at once.
// The umask is not asked for: umask() sets it for every thread while it is
// read, and /proc, where it can be read, may not be there (a chroot). False,
// with `problem` set, when no such file could be made or its permissions
// could not be read: the file would otherwise be made with none.
bool NewFileMode(int folder, const std::string& name, unsigned& mode, std::string* problem) {
  NewFile probe;
  std::string probeName;
  if (!CreateTemporaryBeside(folder, name, 0666, probe, probeName, problem)) return false;
  struct stat made{};
  const bool read = ::fstat(probe.descriptor(), &made) == 0;
  const int error = errno;
  ::unlinkat(folder, probeName.c_str(), 0);
  probe.Discard();
  if (!read) {
    if (problem) *problem = "the file could not be created (" + ErrnoText(error, "unknown reason") + ")";
    return false;
  }
  mode = static_cast<unsigned>(made.st_mode & 0777);
  return true;
}

}  // namespace

bool ReplacingFile::Open(const std::filesystem::path& target, std::string* problem) {
  auto fail = [&](const std::string& why) {
    Abandon();
    if (problem) *problem = why;
    return false;
  };
  Abandon();

  // What the name holds, links followed; nothing of it is opened.
  struct stat old{};
  bool exists = false;
  const int error = FindPlace(target, folder_, name_, old, exists);
  if (error == ELOOP) return fail(Reason(error));
  if (error != 0) return fail("the file could not be created (" + ErrnoText(error, "unknown reason") + ")");
  if (exists && S_ISDIR(old.st_mode)) return fail("it is a folder");
  // A device is left alone: the file would take its name's place.
  if (exists && (S_ISCHR(old.st_mode) || S_ISBLK(old.st_mode))) return fail("it is a device");
  if (exists && S_ISSOCK(old.st_mode)) return fail("it is a socket");
  // So is a named pipe, which another program may be reading.
  if (exists && S_ISFIFO(old.st_mode)) return fail("it is a named pipe");
  const bool replacing = exists && S_ISREG(old.st_mode);

  // The rename needs only the folder's permission: a file its user may not
  // write is refused as writing it would be. AT_EACCESS asks with the rights
  // the writer acts with, root's included. Only a refusal is told here; any
  // other trouble (a read-only drive) is told by the making of the temporary
  // file, as for a new file.
  if (replacing && ::faccessat(folder_, name_.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM))
    return fail("the file could not be replaced (" + ErrnoText("unknown reason") + ")");

  // A file made anew gets the permissions the system gives any new file in
  // that folder (0666 less the umask, or what the folder's default ACL
  // says), learnt from a file made with them just before, empty, and
  // removed at once.
  std::string why;
  if (!replacing && !NewFileMode(folder_, name_, mode_, &why)) return fail(why);

  // A new file in the target's folder, under a name that nothing uses yet,
  // private to its owner from the moment it is made.
  if (!CreateTemporaryBeside(folder_, name_, 0600, file_, temp_, &why)) {
    temp_.clear();
    return fail(why);
  }
  if (!replacing) return true;

  // (The owner and group the system gave it. An fstat of a file just made
  // does not fail.)
  struct stat made{};
  ::fstat(file_.descriptor(), &made);

  // A file replaced keeps its owner and group where the system allows: root
  // gives both; anyone else the group, when they belong to it (EPERM
  // otherwise, and the file stays theirs).
  if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
    if (::fchown(file_.descriptor(), old.st_uid, old.st_gid) != 0)
      (void)::fchown(file_.descriptor(), static_cast<uid_t>(-1), old.st_gid);
    ::fstat(file_.descriptor(), &made);
  }
  mode_ = static_cast<unsigned>(old.st_mode & 07777);
  // A set-user-ID bit would run the program as its new owner; likewise the
  // group's.
  if (made.st_uid != old.st_uid) mode_ &= ~static_cast<unsigned>(S_ISUID);
  if (made.st_gid != old.st_gid) mode_ &= ~static_cast<unsigned>(S_ISGID);
  return true;
}

bool ReplacingFile::Commit(std::string* problem, bool flushFolder) {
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
  // then as that folder makes every file. (After the owner was given: a
  // change of owner clears the set-ID bits.)
  file_.SetMode(mode_);
  // On the disk before it takes the name, or a crash could leave the name
  // with an empty file.
  if (!file_.Sync()) return fail("writing failed (" + ErrnoText(file_.error(), "unknown reason") + ")");
  errno = 0;
  if (!file_.Close()) return fail("closing the file failed (" + ErrnoText("unknown reason") + ")");

  if (::renameat(folder_, temp_.c_str(), folder_, name_.c_str()) != 0)
    return fail("the file could not be replaced (" + ErrnoText("unknown reason") + ")");
  temp_.clear();
  // The new name on the disk. The file is replaced whatever this says: a
  // failure here cannot be undone and is not told (nor that of a folder
  // opened only to work in, which cannot be put on the disk).
  if (flushFolder) {
    while (::fsync(folder_) != 0 && errno == EINTR) {
    }
  }
  Abandon();
  return true;
}

void ReplacingFile::Abandon() {
  const int saved = errno;
  file_.Discard();
  if (!temp_.empty() && folder_ >= 0) ::unlinkat(folder_, temp_.c_str(), 0);
  temp_.clear();
  if (folder_ >= 0) ::close(folder_);
  folder_ = -1;
  name_.clear();
  errno = saved;
}

bool FlushFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int error = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != EROFS) error = errno;
    break;
  }
  ::close(fd);
  errno = error;
  return error == 0;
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

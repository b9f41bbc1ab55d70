#include "files/safe_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace brevan {

namespace {

std::string ErrnoText(int error, const char* fallback) {
  return error != 0 ? std::string(std::strerror(error)) : std::string(fallback);
}

std::string ErrnoText(const char* fallback) { return ErrnoText(errno, fallback); }

}  // namespace

NewFile::~NewFile() {
  if (buf_.fd >= 0) ::close(buf_.fd);
}

bool NewFile::Create(const std::filesystem::path& path) {
  if (buf_.fd >= 0) {
    errno = EBUSY;
    return false;
  }
  // Without O_CREAT | O_EXCL nothing new would be sure: these refuse any name
  // in use, a link's included, whatever it leads to.
  buf_.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (buf_.fd < 0) return false;
  buf_.error = 0;
  out_.clear();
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

// Makes a new temporary file beside `target`: ".NAME.part", or ".NAME.partN"
// for the first N from 1 of which nothing exists. False, with `problem` set,
// when none could be made.
bool CreateTemporaryBeside(const std::filesystem::path& target, NewFile& file, std::filesystem::path& temp,
                           std::string* problem) {
  std::string base = ".";
  base += target.filename().string();
  base += ".part";
  for (int i = 0; i <= 1000; ++i) {
    temp = target.parent_path() / (i == 0 ? base : base + std::to_string(i));
    errno = 0;
    if (file.Create(temp)) return true;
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
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (problem) *problem = why;
    return false;
  };
  Abandon();

  std::error_code ec;
  if (fs::is_directory(target, ec)) return fail("it is a folder");
  // A symbolic link is written through: its target file is replaced.
  fs::path path = target;
  for (int hops = 0; fs::is_symlink(path, ec) && hops < 40; ++hops) {
    const fs::path to = fs::read_symlink(path, ec);
    if (ec) break;
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  // Only what the name holds is looked at; nothing of it is opened.
  const fs::file_status old = fs::status(path, ec);
  // A device is left alone: the file would take its name's place.
  if (!ec && (fs::is_character_file(old) || fs::is_block_file(old) || fs::is_socket(old)))
    return fail("it is a device");
  // So is a named pipe, which another program may be reading.
  if (!ec && fs::is_fifo(old)) return fail("it is a named pipe");

  // A new file in the target's folder, under a name that nothing uses yet.
  std::string why;
  if (!CreateTemporaryBeside(path, file_, temp_, &why)) {
    temp_.clear();
    return fail(why);
  }
  path_ = path;
  // A file replaced keeps its permissions.
  replacing_ = !ec && fs::is_regular_file(old);
  perms_ = replacing_ ? old.permissions() : fs::perms::none;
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
  errno = 0;
  if (!file_.Close()) return fail("closing the file failed (" + ErrnoText("unknown reason") + ")");

  std::error_code ec;
  if (replacing_) {
    fs::permissions(temp_, perms_, fs::perm_options::replace, ec);
    ec.clear();
  }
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
    // A stream that failed part-way: the system's reason, as for the others.
    if (why == "writing failed") why += " (" + ErrnoText("unknown reason") + ")";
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

#include "files/safe_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace brevan {

namespace {

std::string ErrnoText(const char* fallback) {
  return errno != 0 ? std::string(std::strerror(errno)) : std::string(fallback);
}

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
      return -1;
    }
    at += n;
  }
  setp(chunk.data(), chunk.data() + chunk.size());
  return 0;
}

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
  // A device is left alone: the file would take its name's place.
  if (!ec && (fs::is_character_file(old) || fs::is_block_file(old) || fs::is_socket(old)))
    return fail("it is a device");

  // A new file in the target's folder, under a name that nothing uses yet.
  fs::path temp;
  NewFile file;
  std::string why;
  if (!CreateTemporaryBeside(path, file, temp, &why)) return fail(why);
  std::ostream& out = file.stream();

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
  errno = 0;
  const bool closed = file.Close();
  if (written && !closed) {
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

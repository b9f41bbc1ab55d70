#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ios>
#include <system_error>

namespace brevan {

namespace {

// Opens without waiting for a writer (a named pipe opened for reading
// otherwise waits until some program opens it for writing), then reads as
// usual: a read waits for what a writer has yet to send, and a pipe that has
// no writer reads as its end at once. Only a file and a pipe are read: a
// device (a terminal, a serial line, the console, /dev/null) is refused as it
// is opened, since a read of one may wait for input without end. Opening a
// terminal never makes it the program's own.
int OpenWithoutWaiting(const std::filesystem::path& path, std::string& problem) {
  errno = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    problem = errno != 0 ? std::strerror(errno) : "unknown reason";
    return -1;
  }
  struct stat st {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    problem = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (S_ISDIR(st.st_mode)) {
    problem = "it is a folder";
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    problem = "it is a device";
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path)
    : fd_(OpenWithoutWaiting(path, problem_)), buf_(fd_), in_(&buf_) {
  if (fd_ < 0) in_.setstate(std::ios::failbit);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

InputFile::Buffer::int_type InputFile::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd_ < 0) return traits_type::eof();
  ssize_t n;
  do {
    n = ::read(fd_, chunk_.data(), chunk_.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw std::ios_base::failure("the file could not be read", std::error_code(errno, std::generic_category()));
  if (n == 0) return traits_type::eof();
  setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
  return traits_type::to_int_type(*gptr());
}

std::string OpenProblemText(const std::string& name, const std::string& why) {
  return "Could not open \"" + name + "\" (" + why + "). Nothing was changed.";
}

}  // namespace brevan

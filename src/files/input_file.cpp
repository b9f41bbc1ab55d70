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

// What a file's type says about reading it: empty for a file or a pipe,
// which are read, else why it is refused.
const char* RefusedKind(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISSOCK(mode)) return "it is a socket";
  if (!S_ISREG(mode) && !S_ISFIFO(mode)) return "it is a device";
  return "";
}

}  // namespace

// Only a file and a pipe are read. A device (a terminal, a serial line, a
// tape, the console, /dev/null) is refused before it is opened, since opening
// one may act on it (a terminal is set up, a serial line raises its modem
// lines, a tape rewinds when closed), and again once opened, in case the name
// came to stand for one in between. Opening never waits for a writer (a
// named pipe opened for reading otherwise waits until some program opens it
// for writing) and never makes a terminal the program's own. A pipe is then
// read as usual, unless `pipes` says otherwise: a read waits for what a
// writer has yet to send, and a pipe that has no writer reads as its end at
// once. Anything else is read without waiting: a file that reports itself as
// a file but whose read would wait for more (/proc/kmsg waits for the kernel
// to log something) fails its read at once.
int OpenForReading(const std::filesystem::path& path, std::string& problem, PipeReads pipes) {
  struct stat st {};
  errno = 0;
  if (::stat(path.c_str(), &st) != 0) {
    problem = errno != 0 ? std::strerror(errno) : "unknown reason";
    return -1;
  }
  if (*RefusedKind(st.st_mode) != '\0') {
    problem = RefusedKind(st.st_mode);
    return -1;
  }
  errno = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    problem = errno != 0 ? std::strerror(errno) : "unknown reason";
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    problem = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (*RefusedKind(st.st_mode) != '\0') {
    problem = RefusedKind(st.st_mode);
    ::close(fd);
    return -1;
  }
  if (S_ISFIFO(st.st_mode) && pipes == PipeReads::Waiting) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      problem = std::strerror(errno);
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

InputFile::InputFile(const std::filesystem::path& path)
    : fd_(OpenForReading(path, problem_)), buf_(fd_), in_(&buf_) {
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
  // A file read without waiting that has nothing to give yet (EAGAIN) fails
  // as a disk fault does.
  if (n < 0) throw std::ios_base::failure("the file could not be read", std::error_code(errno, std::generic_category()));
  if (n == 0) return traits_type::eof();
  setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
  return traits_type::to_int_type(*gptr());
}

std::string OpenProblemText(const std::string& name, const std::string& why) {
  return "Could not open \"" + name + "\" (" + why + "). Nothing was changed.";
}

}  // namespace brevan

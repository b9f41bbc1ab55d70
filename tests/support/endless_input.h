// Input that goes on far longer than a reader should read, for the tests of
// the readers that must end: a stream made while it is read, a named pipe
// fed by a writer that stops only when the reader goes away, and one whose
// writer sends a text and then holds its end open without writing. The first
// two report how much the reader took, so a test shows that a read ended
// early without waiting for one that does not. A buffer that fails partway
// stands for a file whose read fails. A pseudo-terminal gives a
// device whose read waits for a line nobody types, and tells whether a reader
// opened it; the kernel's log and the tracer's output are files whose read
// waits for more, where they can be read. A deadline ends a read
// that waits on a pipe or a terminal, so that its test fails rather than
// hangs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ios>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace brevan::testing {

// `head`, then `unit` `repeat` times, then `tail`, made as it is read in
// chunks of 4096 characters or so: the text itself is never held.
class RepeatingBuf : public std::streambuf {
 public:
  RepeatingBuf(std::string head, std::string unit, size_t repeat, std::string tail = {})
      : parts_{std::move(head), std::move(unit), std::move(tail)}, repeat_(repeat) {
    Load();
  }

  // Characters made so far: at least what the reader took, at most a chunk
  // more.
  std::uint64_t given() const { return given_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    Load();
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
  }

 private:
  void Load() {
    chunk_.clear();
    while (chunk_.size() < 4096 && stage_ < 3) {
      if (stage_ == 1 && done_ < repeat_) {
        chunk_ += parts_[1];
        ++done_;
        continue;
      }
      if (stage_ != 1) chunk_ += parts_[stage_];
      ++stage_;
    }
    given_ += chunk_.size();
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
  }
  std::string parts_[3];
  size_t repeat_;
  size_t done_ = 0;
  int stage_ = 0;
  std::string chunk_;
  std::uint64_t given_ = 0;
};

// A buffer that gives `text` a few characters at a time and then fails as a
// file's buffer fails on a read error (a disk fault, a network share gone).
class FailingBuf : public std::streambuf {
 public:
  explicit FailingBuf(std::string text) : text_(std::move(text)) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (given_ >= text_.size()) throw std::ios_base::failure("the file could not be read");
    const size_t n = std::min<size_t>(7, text_.size() - given_);
    char* at = text_.data() + given_;
    given_ += n;
    setg(at, at, at + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  size_t given_ = 0;
};

// The write end of a named pipe, open from the moment the pipe is made, so
// that a reader never finds the pipe without a writer. The writing runs on a
// thread of its own, once a reader has opened the pipe, and closes the end
// when it is done; a write to a pipe its reader has left gives EPIPE there
// rather than ending the test program. Declared last in its owner, it is
// ended first: a writer still waiting for a reader is stopped, and the pipe
// removed.
class PipeWriter {
 public:
  explicit PipeWriter(std::filesystem::path path) : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0600) != 0) return;
    // A reader of its own lets the write end open at once; it leaves before
    // anything is written.
    const int own = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (own < 0) return;
    fd_ = ::open(path_.c_str(), O_WRONLY);
    ::close(own);
    made_ = fd_ >= 0;
  }
  ~PipeWriter() {
    stop_ = true;
    Join();
    if (fd_ >= 0) ::close(fd_);
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;

  bool made() const { return made_; }
  const std::filesystem::path& path() const { return path_; }

  // Starts `write`, given the write end, once a reader is there.
  template <class Write>
  void Start(Write write) {
    if (fd_ < 0) return;
    const int fd = std::exchange(fd_, -1);
    thread_ = std::thread([this, fd, write] {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
      if (WaitForReader()) write(fd);
      ::close(fd);
    });
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  // A write end opened without waiting opens only while a reader is there.
  bool WaitForReader() {
    while (!stop_) {
      const int probe = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (probe >= 0) {
        ::close(probe);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  std::filesystem::path path_;
  int fd_ = -1;  // until the writing starts
  bool made_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A named pipe in `folder` and a writer that feeds it `head`, then `unit`
// over and over, until the reader closes its end or `cap` characters are
// written.
class EndlessPipe {
 public:
  EndlessPipe(const std::filesystem::path& folder, std::string head, std::string unit, std::uint64_t cap)
      : head_(std::move(head)), unit_(std::move(unit)), cap_(cap), writer_(folder / "endless.txt") {
    writer_.Start([this](int fd) { Write(fd); });
  }
  EndlessPipe(const EndlessPipe&) = delete;
  EndlessPipe& operator=(const EndlessPipe&) = delete;

  bool made() const { return writer_.made(); }
  const std::filesystem::path& path() const { return writer_.path(); }

  // Waits for the writer; true when it stopped because the reader had gone,
  // before the cap.
  bool ReaderStoppedFirst() {
    writer_.Join();
    return readerGone_;
  }
  std::uint64_t written() const { return written_; }

 private:
  void Write(int fd) {
    std::string block = head_;
    std::string units;
    while (units.size() < 65536) units += unit_;
    while (written_ < cap_) {
      if (block.empty()) block = units;
      const ssize_t n = ::write(fd, block.data(), block.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        readerGone_ = errno == EPIPE;
        break;
      }
      written_ += static_cast<std::uint64_t>(n);
      block.erase(0, static_cast<size_t>(n));
    }
  }

  std::string head_, unit_;
  std::uint64_t cap_;
  bool readerGone_ = false;
  std::uint64_t written_ = 0;
  PipeWriter writer_;
};
// A named pipe in `folder` (named `name`) whose writer sends `text` whole and
// then keeps its end open, writing nothing more, until Close(): a reader that
// waits for more than it needs waits until then.
class StalledPipe {
 public:
  StalledPipe(const std::filesystem::path& folder, const std::string& name, std::string text)
      : text_(std::move(text)), writer_(folder / name) {
    writer_.Start([this](int fd) { Write(fd); });
  }
  ~StalledPipe() { Close(); }
  StalledPipe(const StalledPipe&) = delete;
  StalledPipe& operator=(const StalledPipe&) = delete;

  bool made() const { return writer_.made(); }
  const std::filesystem::path& path() const { return writer_.path(); }

  // Lets the writer close its end once the text is sent: a reader then
  // finds the end of the stream.
  void Close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    closed_.notify_all();
  }

 private:
  void Write(int fd) {
    size_t sent = 0;
    while (sent < text_.size()) {
      const ssize_t n = ::write(fd, text_.data() + sent, text_.size() - sent);
      if (n < 0) {
        if (errno == EINTR) continue;
        break;  // the reader has gone
      }
      sent += static_cast<size_t>(n);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    closed_.wait(lock, [this] { return closing_; });
  }

  std::string text_;
  std::mutex mutex_;
  std::condition_variable closed_;
  bool closing_ = false;
  PipeWriter writer_;
};

// Opens a named pipe for writing and closes it again, without waiting: a
// reader waiting in its open of the pipe is let through, to find it empty.
// False when no reader has the pipe open.
inline bool LetReaderThrough(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A pseudo-terminal whose terminal end is named by path(): a read of that
// end waits until a line is typed, that is written to the other end, which
// this holds; Hangup() closes the other end, and a read still waiting then
// fails at once. made() is false where no pseudo-terminal can be had.
// Nothing opens the terminal end but a reader under test: once a reader has
// opened and closed it, the other end finds it hung up, which Opened() tells.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return;
    const char* name = ::grantpt(fd_) == 0 && ::unlockpt(fd_) == 0 ? ::ptsname(fd_) : nullptr;
    if (!name) {
      Hangup();
      return;
    }
    path_ = name;
  }
  ~PseudoTerminal() { Hangup(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool made() const { return fd_ >= 0; }
  const std::filesystem::path& path() const { return path_; }
  void Hangup() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }
  // True once the terminal end has been opened and closed again (or this end
  // hung up).
  bool Opened() const {
    if (fd_ < 0) return true;
    pollfd other{fd_, POLLIN, 0};
    return ::poll(&other, 1, 0) > 0 && (other.revents & POLLHUP) != 0;
  }

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

// The devices a reader must refuse unread: /dev/null and /dev/zero, which
// read without waiting, where they exist, and `terminal`, whose read waits
// for a line, when it was made.
inline std::vector<std::filesystem::path> DevicesToRefuse(const PseudoTerminal& terminal) {
  std::vector<std::filesystem::path> devices;
  for (const char* p : {"/dev/null", "/dev/zero"})
    if (std::filesystem::exists(p)) devices.emplace_back(p);
  if (terminal.made()) devices.push_back(terminal.path());
  return devices;
}

// A file that reports itself as a file but whose read waits until there is
// more in it, and how to put more in it: the kernel's log as a reader takes
// it (/proc/kmsg), which a line written to /dev/kmsg adds to, and the
// tracer's output, which a line written to its marker adds to.
struct WaitingFile {
  std::filesystem::path path;
  std::filesystem::path feed;
  // Adds a line, so that a read waiting on the file ends.
  void Wake() const {
    const int fd = ::open(feed.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    const char line[] = "brevan test: waking a read left waiting\n";
    [[maybe_unused]] const ssize_t n = ::write(fd, line, sizeof line - 1);
    ::close(fd);
  }
};

// Those of the waiting files that this program may read (as root, mostly)
// and in which nothing waits to be read: a read of one would wait, and a
// test of one takes nothing from the system's logs. Often none.
inline std::vector<WaitingFile> WaitingFiles() {
  const WaitingFile candidates[] = {
      {"/proc/kmsg", "/dev/kmsg"},
      {"/sys/kernel/tracing/trace_pipe", "/sys/kernel/tracing/trace_marker"},
      {"/sys/kernel/debug/tracing/trace_pipe", "/sys/kernel/debug/tracing/trace_marker"},
  };
  std::vector<WaitingFile> files;
  for (const WaitingFile& f : candidates) {
    struct stat st {};
    if (::stat(f.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const int fd = ::open(f.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    pollfd in{fd, POLLIN, 0};
    const bool empty = ::poll(&in, 1, 0) == 0;
    ::close(fd);
    if (empty) files.push_back(f);
  }
  return files;
}

// A deadline for a read that may wait on a pipe, watched from a thread of its
// own while the read runs: once `limit` has passed, the watch runs `unblock`
// every 10 ms until the read has ended, so that a read that waits ends and
// its test fails instead of hanging.
class ReadDeadline {
 public:
  ReadDeadline(std::chrono::milliseconds limit, std::function<void()> unblock)
      : watch_([this, limit, unblock = std::move(unblock)] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (ended_cv_.wait_for(lock, limit, [this] { return ended_; })) return;
          late_ = true;
          while (!ended_cv_.wait_for(lock, std::chrono::milliseconds(10), [this] { return ended_; })) {
            lock.unlock();
            unblock();
            lock.lock();
          }
        }) {}
  ~ReadDeadline() { Ended(); }
  ReadDeadline(const ReadDeadline&) = delete;
  ReadDeadline& operator=(const ReadDeadline&) = delete;

  // To be called as soon as the read has returned: true when it returned
  // within the limit.
  bool Ended() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    ended_cv_.notify_all();
    if (watch_.joinable()) watch_.join();
    return !late_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_cv_;
  bool ended_ = false;
  bool late_ = false;
  std::thread watch_;  // last: started once the rest is made
};

// A write that may find a named pipe at `path`, run under a ReadDeadline:
// once `limit` has passed, the pipe is opened for reading and drained, so
// that a writer waiting for a reader ends and its test fails instead of
// hanging. Tells whether `write` ended in time and how many bytes reached a
// reader.
struct PipeWrite {
  bool inTime = false;
  size_t drained = 0;
};
inline PipeWrite WriteUnderDeadline(const std::filesystem::path& path, std::chrono::milliseconds limit,
                                    const std::function<void()>& write) {
  PipeWrite outcome;
  int drain = -1;
  {
    ReadDeadline deadline(limit, [&] {
      if (drain < 0) drain = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
      char chunk[4096];
      while (drain >= 0) {
        const ssize_t n = ::read(drain, chunk, sizeof chunk);
        if (n <= 0) break;
        outcome.drained += static_cast<size_t>(n);
      }
    });
    write();
    outcome.inTime = deadline.Ended();
  }
  if (drain >= 0) ::close(drain);
  return outcome;
}

}  // namespace brevan::testing

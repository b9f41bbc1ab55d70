// Input that goes on far longer than a reader should read, for the tests of
// the readers that must end: a stream made while it is read, a named pipe
// fed by a writer that stops only when the reader goes away, and one whose
// writer sends a text and then holds its end open without writing. The first
// two report how much the reader took, so a test shows that a read ended
// early without waiting for one that does not.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>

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

// Ends a named pipe's writer and removes the pipe: a writer still waiting for
// a reader is let through, to find it gone.
inline void EndPipe(const std::filesystem::path& path, std::thread& writer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
  if (writer.joinable()) writer.join();
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// A named pipe in `folder` and a writer that feeds it `head`, then `unit`
// over and over, until the reader closes its end or `cap` characters are
// written. Opening the pipe for reading lets the writer start.
class EndlessPipe {
 public:
  EndlessPipe(const std::filesystem::path& folder, std::string head, std::string unit, std::uint64_t cap)
      : path_(folder / "endless.txt"), head_(std::move(head)), unit_(std::move(unit)), cap_(cap) {
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (made_) writer_ = std::thread([this] { Write(); });
  }
  ~EndlessPipe() { EndPipe(path_, writer_); }
  EndlessPipe(const EndlessPipe&) = delete;
  EndlessPipe& operator=(const EndlessPipe&) = delete;

  bool made() const { return made_; }
  const std::filesystem::path& path() const { return path_; }

  // Waits for the writer; true when it stopped because the reader had gone,
  // before the cap.
  bool ReaderStoppedFirst() {
    if (writer_.joinable()) writer_.join();
    return readerGone_;
  }
  std::uint64_t written() const { return written_; }

 private:
  void Write() {
    // A write to a pipe nobody reads gives EPIPE here rather than ending the
    // test program.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const int fd = ::open(path_.c_str(), O_WRONLY);
    if (fd < 0) return;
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
    ::close(fd);
  }

  std::filesystem::path path_;
  std::string head_, unit_;
  std::uint64_t cap_;
  bool made_ = false;
  bool readerGone_ = false;
  std::uint64_t written_ = 0;
  std::thread writer_;
};

// A named pipe in `folder` (named `name`) whose writer sends `text` whole and
// then keeps its end open, writing nothing more, until Close(): a reader that
// waits for more than it needs waits until then. Opening the pipe for reading
// lets the writer start.
class StalledPipe {
 public:
  StalledPipe(const std::filesystem::path& folder, const std::string& name, std::string text)
      : path_(folder / name), text_(std::move(text)) {
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (made_) writer_ = std::thread([this] { Write(); });
  }
  ~StalledPipe() {
    Close();
    EndPipe(path_, writer_);
  }
  StalledPipe(const StalledPipe&) = delete;
  StalledPipe& operator=(const StalledPipe&) = delete;

  bool made() const { return made_; }
  const std::filesystem::path& path() const { return path_; }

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
  void Write() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const int fd = ::open(path_.c_str(), O_WRONLY);
    if (fd < 0) return;
    size_t sent = 0;
    while (sent < text_.size()) {
      const ssize_t n = ::write(fd, text_.data() + sent, text_.size() - sent);
      if (n < 0) {
        if (errno == EINTR) continue;
        break;  // the reader has gone
      }
      sent += static_cast<size_t>(n);
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      closed_.wait(lock, [this] { return closing_; });
    }
    ::close(fd);
  }

  std::filesystem::path path_;
  std::string text_;
  bool made_ = false;
  std::mutex mutex_;
  std::condition_variable closed_;
  bool closing_ = false;
  std::thread writer_;
};

}  // namespace brevan::testing

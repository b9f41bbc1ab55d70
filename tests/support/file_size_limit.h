// A file-size limit for the tests of writes that fail part-way: while a
// FileSizeLimit lives, a write past `bytes` in any file fails with EFBIG
// ("File too large"), as on a disk that fills up, and SIGXFSZ is ignored (as
// the application ignores it) so that the write fails rather than ending the
// test.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace brevan::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    set_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool set() const { return set_; }

 private:
  rlimit old_{};
  bool set_ = false;
  void (*old_handler_)(int) = SIG_DFL;
};

}  // namespace brevan::testing

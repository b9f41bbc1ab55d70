// Every fstat of a test program that includes this (in one of its files) may
// be made to fail, as a disk or a file system would, for the files of one
// folder only: the program's own definition is the one the code under test
// is linked to. Every other fstat is done as asked. The setting is kept in
// one place for want of another way into a function called by its name.
#pragma once

#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace brevan::testing {

struct StatFailures {
  std::mutex lock;
  std::string folder;  // empty: none fails
  int error = 0;
  int failed = 0;  // how many failed since FailStatsIn
};

inline StatFailures& StatFailureLog() {
  static StatFailures log;
  return log;
}

// From now on every fstat of a regular file in `folder` (a path as
// /proc/self/fd names it) fails with `error`.
inline void FailStatsIn(const std::string& folder, int error) {
  std::lock_guard<std::mutex> hold(StatFailureLog().lock);
  StatFailureLog().folder = folder;
  StatFailureLog().error = error;
  StatFailureLog().failed = 0;
}

// How many fstats failed since FailStatsIn; none fails any more.
inline int StopFailingStats() {
  std::lock_guard<std::mutex> hold(StatFailureLog().lock);
  StatFailureLog().folder.clear();
  return StatFailureLog().failed;
}

}  // namespace brevan::testing

extern "C" int fstat(int fd, struct stat* st) noexcept {
  const int done = static_cast<int>(::syscall(SYS_fstat, fd, st));
  if (done != 0 || !S_ISREG(st->st_mode)) return done;
  const int saved = errno;
  brevan::testing::StatFailures& log = brevan::testing::StatFailureLog();
  std::lock_guard<std::mutex> hold(log.lock);
  if (log.folder.empty()) return done;
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
  const std::string name(path, n > 0 ? static_cast<size_t>(n) : 0);
  if (name.size() > log.folder.size() && name.compare(0, log.folder.size(), log.folder) == 0 &&
      name[log.folder.size()] == '/' && name.find('/', log.folder.size() + 1) == std::string::npos) {
    ++log.failed;
    errno = log.error;
    return -1;
  }
  errno = saved;
  return done;
}

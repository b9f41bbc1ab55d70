// Every fsync of a test program that includes this (in one of its files) is
// noted, then done: the program's own definition is the one the code under
// test is linked to. Each note tells what the descriptor was (a folder or a
// file, which one, its size then) and which file the name being watched held
// at that moment, so that a test sees what was put on the disk and whether
// before or after a rename. A test may also have the next fsyncs fail with
// the errors it names, as a disk or a file system would, without asking the
// system. The notes are kept in one place for want of another way into a
// function called by its name.
#pragma once

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace brevan::testing {

struct SyncNote {
  bool folder;
  ino_t inode;
  off_t size;
  ino_t nameHeld;  // 0: nothing of the watched name
  int error = 0;   // the error it failed with; 0: done
};

struct SyncLog {
  std::mutex lock;
  std::string watched;  // empty: nothing noted
  std::vector<SyncNote> notes;
  std::deque<int> failures;  // what the next fsyncs answer, 0: done as asked
};

inline SyncLog& Syncs() {
  static SyncLog log;
  return log;
}

// Notes every fsync from now on, the name `watched` looked at each time.
inline void WatchSyncs(const std::string& watched) {
  std::lock_guard<std::mutex> hold(Syncs().lock);
  Syncs().watched = watched;
  Syncs().notes.clear();
  Syncs().failures.clear();
}

// The next fsyncs, while noted, fail with `errors` in turn (0: that one is
// done as asked); those after them are done.
inline void FailSyncs(const std::vector<int>& errors) {
  std::lock_guard<std::mutex> hold(Syncs().lock);
  Syncs().failures.assign(errors.begin(), errors.end());
}

// The notes since WatchSyncs; nothing more is noted.
inline std::vector<SyncNote> TakeSyncs() {
  std::vector<SyncNote> notes;
  std::lock_guard<std::mutex> hold(Syncs().lock);
  Syncs().watched.clear();
  Syncs().failures.clear();
  notes.swap(Syncs().notes);
  return notes;
}

}  // namespace brevan::testing

extern "C" int fsync(int fd) {
  brevan::testing::SyncLog& log = brevan::testing::Syncs();
  {
    std::lock_guard<std::mutex> hold(log.lock);
    struct stat st{};
    if (!log.watched.empty() && ::fstat(fd, &st) == 0) {
      struct stat held{};
      const bool named = ::stat(log.watched.c_str(), &held) == 0;
      log.notes.push_back({S_ISDIR(st.st_mode), st.st_ino, st.st_size, named ? held.st_ino : 0});
      if (!log.failures.empty()) {
        const int error = log.failures.front();
        log.failures.pop_front();
        if (error != 0) {
          log.notes.back().error = error;
          errno = error;
          return -1;
        }
      }
    }
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

// Every fsync of a test program that includes this (in one of its files) is
// noted, then done: the program's own definition is the one the code under
// test is linked to. Each note tells what the descriptor was (a folder or a
// file, which one, its size then) and which file the name being watched held
// at that moment, so that a test sees what was put on the disk and whether
// before or after a rename. The notes are kept in one place for want of
// another way into a function called by its name.
#pragma once

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

namespace brevan::testing {

struct SyncNote {
  bool folder;
  ino_t inode;
  off_t size;
  ino_t nameHeld;  // 0: nothing of the watched name
};

struct SyncLog {
  std::mutex lock;
  std::string watched;  // empty: nothing noted
  std::vector<SyncNote> notes;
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
}

// The notes since WatchSyncs; nothing more is noted.
inline std::vector<SyncNote> TakeSyncs() {
  std::vector<SyncNote> notes;
  std::lock_guard<std::mutex> hold(Syncs().lock);
  Syncs().watched.clear();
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
    }
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

// Every file a test program that includes this (in one of its files) makes
// through openat, and every change of a file's permissions through fchmod,
// is noted while a test watches: the program's own definitions are the ones
// the code under test is linked to. Each note tells the file (its inode), its
// permissions and its size at that moment, right after the system made or
// changed it: what another user who opened it then would find. The notes are
// kept in one place for want of another way into a function called by its
// name.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <mutex>
#include <vector>

namespace brevan::testing {

struct ModeNote {
  bool made;  // true: the file was made (or opened to be made); false: its permissions changed
  ino_t inode;
  unsigned mode;  // the permission bits, 07777
  off_t size;
};

struct ModeLog {
  std::mutex lock;
  bool watching = false;
  std::vector<ModeNote> notes;
};

inline ModeLog& Modes() {
  static ModeLog log;
  return log;
}

// Notes every file made and every change of permissions from now on.
inline void WatchModes() {
  std::lock_guard<std::mutex> hold(Modes().lock);
  Modes().watching = true;
  Modes().notes.clear();
}

// The notes since WatchModes; nothing more is noted.
inline std::vector<ModeNote> TakeModes() {
  std::vector<ModeNote> notes;
  std::lock_guard<std::mutex> hold(Modes().lock);
  Modes().watching = false;
  notes.swap(Modes().notes);
  return notes;
}

inline void NoteMode(int fd, bool made) {
  std::lock_guard<std::mutex> hold(Modes().lock);
  struct stat st{};
  if (Modes().watching && ::fstat(fd, &st) == 0)
    Modes().notes.push_back({made, st.st_ino, static_cast<unsigned>(st.st_mode & 07777), st.st_size});
}

}  // namespace brevan::testing

extern "C" int openat(int folder, const char* path, int flags, ...) {
  mode_t mode = 0;
  const bool making = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  if (making) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  const int fd = static_cast<int>(::syscall(SYS_openat, folder, path, flags, mode));
  if (fd >= 0 && making) {
    const int saved = errno;
    brevan::testing::NoteMode(fd, true);
    errno = saved;
  }
  return fd;
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
  const int done = static_cast<int>(::syscall(SYS_fchmod, fd, mode));
  if (done == 0) {
    const int saved = errno;
    brevan::testing::NoteMode(fd, false);
    errno = saved;
  }
  return done;
}

// Preloaded into a test program (LD_PRELOAD): the reads of one file fail at
// one offset, as a disk's do at a bad sector. BREVAN_FAILING_READ holds
// "<device>:<inode>:<offset>"; a read of that file that starts before the
// offset gives only the bytes up to it, and a read at or past it fails with
// EIO, every time. The variable is looked up at each read, so that a test
// can move the fault from one file to the next; other files read as usual.
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The count to read at `at` (-1: the file's own offset), or -1 for a read
// that fails.
long long Allowed(int fd, off_t at, size_t count) {
  const char* fault = getenv("BREVAN_FAILING_READ");
  if (!fault) return static_cast<long long>(count);
  unsigned long long dev = 0, ino = 0;
  long long failAt = 0;
  if (sscanf(fault, "%llu:%llu:%lld", &dev, &ino, &failAt) != 3) return static_cast<long long>(count);
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_dev != dev || st.st_ino != ino) return static_cast<long long>(count);
  if (at < 0) at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return static_cast<long long>(count);
  if (at >= failAt) return -1;
  const long long left = failAt - at;
  return left < static_cast<long long>(count) ? left : static_cast<long long>(count);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buf, size_t count) {
  static const auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  const long long n = Allowed(fd, -1, count);
  if (n < 0) {
    errno = EIO;
    return -1;
  }
  return real(fd, buf, static_cast<size_t>(n));
}

ssize_t __read_chk(int fd, void* buf, size_t count, size_t) { return read(fd, buf, count); }

ssize_t pread64(int fd, void* buf, size_t count, off64_t at) {
  static const auto real = Next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  const long long n = Allowed(fd, at, count);
  if (n < 0) {
    errno = EIO;
    return -1;
  }
  return real(fd, buf, static_cast<size_t>(n), at);
}

ssize_t pread(int fd, void* buf, size_t count, off_t at) { return pread64(fd, buf, count, at); }

}  // extern "C"

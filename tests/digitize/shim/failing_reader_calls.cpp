// Preloaded into a test program (LD_PRELOAD) and, through its environment,
// into the picture readers it starts: calls of one program that fail as
// they would at its limits. BREVAN_FAILING_THREADS names the program (its
// file's name, "brevan-picture-reader") in which no thread can be created, as
// under a process limit (ulimit -u) or a memory limit that leaves no room
// for a thread's stack. BREVAN_FAILING_ALLOCATION holds
// "<program>:<bytes>": every allocation of exactly that many bytes made
// through glibc's __libc_malloc fails there, as the picture reader's own
// malloc (src/digitize/reader/allocation_watch.cpp) makes them. Other
// programs (the test program, unless named) run as usual.
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern "C" {
extern char* program_invocation_short_name;
void* __libc_memalign(size_t, size_t);
}

namespace {

// The file name of this process's program (not of the name it was started
// by, which a test's rerun of itself gives as /proc/self/exe), found once.
const char* ProgramName() {
  static char path[4096];
  static const char* const name = []() -> const char* {
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return program_invocation_short_name;
    path[n] = '\0';
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
  }();
  return name;
}

// The part of the variable `name` after "<this program>:", or null when it
// names another program. A variable without the colon is the program's name
// alone.
const char* ForThisProgram(const char* name) {
  const char* value = getenv(name);
  if (!value) return nullptr;
  const char* colon = strchr(value, ':');
  const size_t length = colon ? static_cast<size_t>(colon - value) : strlen(value);
  const char* program = ProgramName();
  if (strlen(program) != length || strncmp(value, program, length) != 0) return nullptr;
  return colon ? colon + 1 : value + length;
}

}  // namespace

extern "C" {

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  if (ForThisProgram("BREVAN_FAILING_THREADS")) return EAGAIN;
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  return real(thread, attr, start, arg);
}

void* __libc_malloc(size_t n) {
  static const char* const failing = ForThisProgram("BREVAN_FAILING_ALLOCATION");
  if (failing && strtoull(failing, nullptr, 10) == n) {
    errno = ENOMEM;
    return nullptr;
  }
  // glibc's malloc itself, which an alignment no larger than its own is:
  // looking up the next __libc_malloc would allocate on the way.
  return __libc_memalign(alignof(max_align_t), n);
}

}  // extern "C"

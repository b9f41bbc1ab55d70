// The picture reader's allocation calls: glibc's own, and a byte written to
// the application the moment one of them fails, so that a reader that ran
// into its memory limit is told from one that crashed, whatever the decoder
// then does (gives up, aborts, or crashes on the null it got). C++'s
// operator new allocates through malloc and is watched with it. Left out of
// sanitizer builds, whose sanitizers interpose these calls themselves.
#include <errno.h>
#include <stddef.h>
#include <unistd.h>

#include "digitize/picture_reader_protocol.h"

#if BREVAN_READER_MEMORY_LIMITED

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);
}

namespace {

// The pipe is written without waiting: once it is full, further failures
// add nothing to what it tells.
void* Noted(void* p) {
  if (!p) {
    const int saved = errno;
    const char byte = 'M';
    [[maybe_unused]] const ssize_t n = ::write(brevan::picture_reader::kMemoryNoteFd, &byte, 1);
    errno = saved;
  }
  return p;
}

}  // namespace

extern "C" {

void* malloc(size_t n) { return n ? Noted(__libc_malloc(n)) : __libc_malloc(n); }

void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  return count && size ? Noted(p) : p;
}

void* realloc(void* old, size_t n) {
  void* p = __libc_realloc(old, n);
  return n ? Noted(p) : p;
}

void* memalign(size_t alignment, size_t n) { return Noted(__libc_memalign(alignment, n)); }

void* aligned_alloc(size_t alignment, size_t n) { return Noted(__libc_memalign(alignment, n)); }

void* valloc(size_t n) { return Noted(__libc_valloc(n)); }

void* pvalloc(size_t n) { return Noted(__libc_pvalloc(n)); }

int posix_memalign(void** out, size_t alignment, size_t n) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = Noted(__libc_memalign(alignment, n));
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"

#endif

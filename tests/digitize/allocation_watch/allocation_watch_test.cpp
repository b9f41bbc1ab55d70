// The picture reader's allocation calls (src/digitize/reader/allocation_watch.cpp),
// linked into this program as into the reader: each failed allocation writes
// a byte on the reader's memory-note descriptor, and posix_memalign keeps its
// own answers for an alignment it cannot take.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "digitize/picture_reader_protocol.h"

namespace {

namespace proto = brevan::picture_reader;

// The reading end of a pipe placed at the memory-note descriptor for the
// test's length (what was there is put back).
class MemoryNote {
 public:
  MemoryNote() {
    saved_ = ::fcntl(proto::kMemoryNoteFd, F_DUPFD_CLOEXEC, 10);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // Both ends moved above it first: the pipe may have been given it.
    const int readEnd = ::fcntl(fds[0], F_DUPFD_CLOEXEC, 10), writeEnd = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[0]);
    ::close(fds[1]);
    ::dup2(writeEnd, proto::kMemoryNoteFd);
    ::close(writeEnd);
    read_ = readEnd;
  }
  ~MemoryNote() {
    if (saved_ >= 0) {
      ::dup2(saved_, proto::kMemoryNoteFd);
      ::close(saved_);
    } else {
      ::close(proto::kMemoryNoteFd);
    }
    if (read_ >= 0) ::close(read_);
  }
  bool ready() const { return read_ >= 0; }
  // The bytes written since the last look.
  int Taken() {
    int n = 0;
    char byte;
    while (::read(read_, &byte, 1) == 1) ++n;
    return n;
  }

 private:
  int saved_ = -1, read_ = -1;
};

TEST(AllocationWatch, PosixMemalignRefusesABadAlignmentAsInvalidAndNotesOnlyMemoryThatRanOut) {
  if (!proto::kMemoryLimited) GTEST_SKIP() << "a sanitizer build has the sanitizers' allocation calls";
  MemoryNote note;
  ASSERT_TRUE(note.ready());
  // Volatile, so that the compiler does not answer the calls itself.
  volatile std::size_t tooMuch = SIZE_MAX / 2;
  const struct {
    std::size_t alignment;
    std::size_t bytes;
    int answer;
    int notes;
  } cases[] = {
      {64, 100, 0, 0},
      {sizeof(void*), 100, 0, 0},
      {0, 100, EINVAL, 0},
      {sizeof(void*) / 2, 100, EINVAL, 0},  // a power of two below a pointer's size
      {48, 100, EINVAL, 0},                 // no power of two
      {64, tooMuch, ENOMEM, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.alignment) + " " + std::to_string(c.bytes));
    void* out = &note;
    EXPECT_EQ(::posix_memalign(&out, c.alignment, c.bytes), c.answer);
    if (c.answer == 0) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(out) % c.alignment, 0u);
      std::free(out);
    } else {
      EXPECT_EQ(out, &note) << "the result was written";
    }
    EXPECT_EQ(note.Taken(), c.notes);
  }
  void* p = std::malloc(tooMuch);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(note.Taken(), 1);
}

}  // namespace

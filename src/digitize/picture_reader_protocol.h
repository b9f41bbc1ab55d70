// What the application and its picture reader (the program
// brevan-picture-reader, src/digitize/reader) say to each other. No Qt.
//
// The application starts the reader with
//   brevan-picture-reader MEMORY_MB
// (MemoryWithin's figure) and two descriptors, one end of a stream socket
// (kSocketFd) and the writing end of a pipe (kMemoryNoteFd), and no other.
// The reader loads its decoders, writes kReady on the socket and waits for
// its one request: a RequestHeader and the file's path (which names it in the
// messages only), with the open file itself (SCM_RIGHTS). It decodes the
// file and writes one answer, an AnswerHeader and then:
//   - for a refusal, the message's UTF-8 bytes (at most kMaxMessageBytes);
//   - for a picture, nothing more: the header carries (SCM_RIGHTS) a memfd
//     that holds the pixels, rows of width * 4 bytes, sealed against
//     shrinking;
//   - for a streamed picture (a memfd the reader could not size, under a
//     file-size limit), the pixels themselves, rows of width * 4 bytes.
// A picture holds no more pixels than the decoder makes
// (kPictureAllocationLimitMB, digitize/picture_decode.h). Nothing
// follows the answer: the reader ends. Each allocation that fails in the
// reader writes a byte to the pipe the moment it fails.
#pragma once

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The reader of a sanitizer build runs without its memory limit: the
// sanitizers reserve terabytes of address space, and interpose the
// allocation calls themselves.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BREVAN_READER_MEMORY_LIMITED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BREVAN_READER_MEMORY_LIMITED 0
#endif
#endif
#ifndef BREVAN_READER_MEMORY_LIMITED
#define BREVAN_READER_MEMORY_LIMITED 1
#endif

namespace brevan::picture_reader {

inline constexpr int kSocketFd = 3;
inline constexpr int kMemoryNoteFd = 4;

inline constexpr char kReady = 'R';

struct RequestHeader {
  std::int64_t pathBytes = 0;
};

inline constexpr std::int32_t kPicture = 1;
inline constexpr std::int32_t kRefusal = 2;
inline constexpr std::int32_t kStreamedPicture = 3;

// The longest refusal: the longest message the reader makes ("The file
// "NAME" could not be opened as a picture (WHY). Nothing was changed.") is
// some 900 bytes, with a name of 255 bytes that are no UTF-8 (each then
// three bytes long) and the longest reason; a message box shows no more.
inline constexpr std::int64_t kMaxMessageBytes = 4096;

struct AnswerHeader {
  std::int32_t kind = 0;
  std::int32_t width = 0, height = 0;
  std::int32_t format = 0;  // QImage::Format_RGB32 or QImage::Format_ARGB32_Premultiplied
  std::int64_t messageBytes = 0;
};

inline constexpr bool kMemoryLimited = BREVAN_READER_MEMORY_LIMITED != 0;

// The address space a reader asked for `wantedMB` MB takes: that, or the
// lower limit this process was given (RLIMIT_AS, which the reader inherits:
// a user's lower soft limit is kept, never raised), in whole MB.
inline std::size_t MemoryWithin(std::size_t wantedMB) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wantedMB;
  return std::min<std::size_t>(wantedMB, static_cast<std::size_t>(limit.rlim_cur / 1048576u));
}

// Sends all `size` bytes of `data` on `socket`, a signal's interruption
// aside: false when the other end is gone.
inline bool SendAll(int socket, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::send(socket, at, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Sends `size` bytes of `data` with the open descriptor `fd` (SCM_RIGHTS) on
// `socket`: what sendmsg returns.
inline ssize_t SendWithDescriptor(int socket, const void* data, std::size_t size, int fd, int flags) {
  iovec iov{const_cast<void*>(data), size};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&msg);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
  return ::sendmsg(socket, &msg, flags);
}

// Receives at most `size` bytes into `data` from `socket`, and appends the
// descriptors that came with them to `fds` (the caller's to close): what
// recvmsg returns.
inline ssize_t ReceiveWithDescriptors(int socket, void* data, std::size_t size, int flags, std::vector<int>& fds) {
  iovec iov{data, size};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  const ssize_t got = ::recvmsg(socket, &msg, flags | MSG_CMSG_CLOEXEC);
  if (got < 0) return got;
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      fds.push_back(fd);
    }
  }
  return got;
}

}  // namespace brevan::picture_reader

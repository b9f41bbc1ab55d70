// A picture reader that answers wrongly on purpose, for the tests of what
// the application takes from its reader (tests/digitize/picture_test.cpp).
// It starts as brevan-picture-reader does and takes the request (started for
// 1 MB of memory, it says it is ready with another byte than kReady); its
// answer is chosen by the name of the file asked for, up to the first dot:
//   right          a 20 x 10 picture in a sealed memfd, as the reader hands it
//                  (pixel (x, y) is the colour (10x, 20y, 0))
//   streamed       the same picture, sent after its header
//   unsealed       the memfd of the picture, not sealed against shrinking
//   short          the memfd sealed, one row shorter than the picture
//   huge           a sealed memfd of 30000 x 30000 pixels, none written
//   huge-streamed  a streamed 30000 x 30000 picture whose bytes never come
//   long-message   a refusal of 2 MB
//   endless        a refusal followed by bytes that never end
//   descriptors    a refusal that carries three descriptors
//   empty-message  a refusal of 0 bytes
//   negative-message  a refusal of -1 bytes
//   streamed-wide  the picture streamed in a format of 16 bytes a pixel
//                  (QImage::Format_RGBA32FPx4), its 3200 bytes sent whole
//   unknown-kind   the right picture's memfd, under an answer kind of 7
//   no-memfd       the right picture's header, without a memfd
//   two-memfds     the right picture's header in two halves, each with a
//                  memfd of the picture
//   large          a sealed memfd of 16384 x 16384 pixels (1 GB, within the
//                  decoder's limit), none written
//   large-streamed a streamed 16384 x 16384 picture's header, and then the
//                  reader ends
//   held-memfd     a refusal's header with the right picture's memfd, its
//                  message never sent: the reader waits until it is killed
// Any other name is refused with a message naming it.
#include <sys/mman.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "digitize/picture_reader_protocol.h"

namespace {

namespace proto = brevan::picture_reader;

bool SendAll(const void* data, size_t size) { return proto::SendAll(proto::kSocketFd, data, size); }

// The name asked for, up to its first dot.
std::string TakeRequest() {
  proto::RequestHeader h;
  std::vector<int> fds;
  if (proto::ReceiveWithDescriptors(proto::kSocketFd, &h, sizeof h, MSG_WAITALL, fds) != sizeof h) _exit(2);
  for (int fd : fds) ::close(fd);
  if (h.pathBytes <= 0 || h.pathBytes > 65536) _exit(2);
  std::string path(static_cast<size_t>(h.pathBytes), '\0');
  if (::recv(proto::kSocketFd, path.data(), path.size(), MSG_WAITALL) != static_cast<ssize_t>(path.size())) _exit(2);
  std::string name = path.substr(path.rfind('/') + 1);
  return name.substr(0, name.find('.'));
}

proto::AnswerHeader PictureHeader(std::int32_t kind, int w, int h) {
  proto::AnswerHeader header;
  header.kind = kind;
  header.width = w;
  header.height = h;
  header.format = 4;  // QImage::Format_RGB32
  return header;
}

std::vector<std::uint32_t> Pixels() {
  std::vector<std::uint32_t> pixels(20 * 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      pixels[static_cast<size_t>(y * 20 + x)] = 0xff000000u | (static_cast<std::uint32_t>(10 * x) << 16) |
                                                (static_cast<std::uint32_t>(20 * y) << 8);
  return pixels;
}

// A memfd of `bytes` holding the start of `pixels`, sealed as asked.
int Memfd(size_t bytes, const std::vector<std::uint32_t>& pixels, unsigned seals) {
  const int fd = ::memfd_create("wrong-reader", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(bytes)) != 0) _exit(2);
  const size_t written = std::min(bytes, pixels.size() * 4);
  if (written > 0 && ::pwrite(fd, pixels.data(), written, 0) != static_cast<ssize_t>(written)) _exit(2);
  if (seals && ::fcntl(fd, F_ADD_SEALS, seals) != 0) _exit(2);
  return fd;
}

void SendPicture(int w, int h, int fd) {
  const proto::AnswerHeader header = PictureHeader(proto::kPicture, w, h);
  if (proto::SendWithDescriptor(proto::kSocketFd, &header, sizeof header, fd, MSG_NOSIGNAL) < 0) _exit(2);
}

void SendRefusal(const std::string& text) {
  proto::AnswerHeader header;
  header.kind = proto::kRefusal;
  header.messageBytes = static_cast<std::int64_t>(text.size());
  SendAll(&header, sizeof header);
  SendAll(text.data(), text.size());
}

// Sends bytes until the application stops reading them.
[[noreturn]] void SendForever() {
  const std::vector<char> chunk(65536, 'x');
  while (SendAll(chunk.data(), chunk.size())) {
  }
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const char ready = std::strcmp(argv[1], "1") == 0 ? 'r' : proto::kReady;
  if (!SendAll(&ready, 1)) return 2;
  const std::string name = TakeRequest();
  const unsigned sealed = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;
  const std::vector<std::uint32_t> pixels = Pixels();
  if (name == "right") {
    SendPicture(20, 10, Memfd(20 * 10 * 4, pixels, sealed));
  } else if (name == "streamed") {
    const proto::AnswerHeader header = PictureHeader(proto::kStreamedPicture, 20, 10);
    SendAll(&header, sizeof header);
    SendAll(pixels.data(), pixels.size() * 4);
  } else if (name == "unsealed") {
    SendPicture(20, 10, Memfd(20 * 10 * 4, pixels, 0));
  } else if (name == "short") {
    SendPicture(20, 10, Memfd(20 * 9 * 4, pixels, sealed));
  } else if (name == "huge") {
    SendPicture(30000, 30000, Memfd(30000ull * 30000ull * 4ull, {}, sealed));
  } else if (name == "huge-streamed") {
    const proto::AnswerHeader header = PictureHeader(proto::kStreamedPicture, 30000, 30000);
    SendAll(&header, sizeof header);
    // Waits, its socket open, until it is killed.
    for (;;) ::pause();
  } else if (name == "long-message") {
    SendRefusal(std::string(2 << 20, 'x'));
  } else if (name == "endless") {
    SendRefusal("refused");
    SendForever();
  } else if (name == "descriptors") {
    proto::AnswerHeader header;
    header.kind = proto::kRefusal;
    const std::string text = "refused with descriptors";
    header.messageBytes = static_cast<std::int64_t>(text.size());
    // The header, the message's first byte and its rest, each with one.
    const struct {
      const void* data;
      size_t size;
    } chunks[] = {{&header, sizeof header}, {text.data(), 1}, {text.data() + 1, text.size() - 1}};
    for (const auto& chunk : chunks)
      if (proto::SendWithDescriptor(proto::kSocketFd, chunk.data, chunk.size, Memfd(4096, pixels, sealed),
                                    MSG_NOSIGNAL) != static_cast<ssize_t>(chunk.size))
        _exit(2);
  } else if (name == "empty-message" || name == "negative-message") {
    proto::AnswerHeader header;
    header.kind = proto::kRefusal;
    header.messageBytes = name == "empty-message" ? 0 : -1;
    SendAll(&header, sizeof header);
  } else if (name == "streamed-wide") {
    proto::AnswerHeader header = PictureHeader(proto::kStreamedPicture, 20, 10);
    header.format = 34;  // QImage::Format_RGBA32FPx4
    const std::vector<char> bytes(20 * 10 * 16, 0);
    SendAll(&header, sizeof header);
    SendAll(bytes.data(), bytes.size());
  } else if (name == "unknown-kind") {
    proto::AnswerHeader header = PictureHeader(7, 20, 10);
    if (proto::SendWithDescriptor(proto::kSocketFd, &header, sizeof header, Memfd(20 * 10 * 4, pixels, sealed),
                                  MSG_NOSIGNAL) < 0)
      _exit(2);
  } else if (name == "no-memfd") {
    const proto::AnswerHeader header = PictureHeader(proto::kPicture, 20, 10);
    SendAll(&header, sizeof header);
  } else if (name == "two-memfds") {
    const proto::AnswerHeader header = PictureHeader(proto::kPicture, 20, 10);
    const char* const bytes = reinterpret_cast<const char*>(&header);
    const size_t half = sizeof header / 2;
    for (const size_t at : {size_t{0}, half})
      if (proto::SendWithDescriptor(proto::kSocketFd, bytes + at, half, Memfd(20 * 10 * 4, pixels, sealed),
                                    MSG_NOSIGNAL) != static_cast<ssize_t>(half))
        _exit(2);
  } else if (name == "large") {
    SendPicture(16384, 16384, Memfd(16384ull * 16384ull * 4ull, {}, sealed));
  } else if (name == "large-streamed") {
    const proto::AnswerHeader header = PictureHeader(proto::kStreamedPicture, 16384, 16384);
    SendAll(&header, sizeof header);
  } else if (name == "held-memfd") {
    proto::AnswerHeader header;
    header.kind = proto::kRefusal;
    header.messageBytes = 1;
    if (proto::SendWithDescriptor(proto::kSocketFd, &header, sizeof header, Memfd(20 * 10 * 4, pixels, sealed),
                                  MSG_NOSIGNAL) < 0)
      _exit(2);
    for (;;) ::pause();
  } else {
    SendRefusal("no answer is made for " + name);
  }
  return 0;
}

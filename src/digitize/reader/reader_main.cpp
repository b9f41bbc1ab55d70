// brevan-picture-reader: decodes one picture for the application, in a
// process of its own (see digitize/picture_reader_protocol.h for what the
// two say to each other). It needs no display. It ends with the
// application, and takes no more address space than it is given. The
// application starts it ahead of the read it will serve, so that loading
// its libraries and decoders does not lengthen the read.
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "digitize/picture_decode.h"
#include "digitize/picture_reader_protocol.h"

namespace {

namespace proto = brevan::picture_reader;

bool SendAll(const void* data, size_t size) { return proto::SendAll(proto::kSocketFd, data, size); }

// Tells the application that memory ran out (see allocation_watch.cpp):
// for the memory mapped here, which no allocation call gives.
void NoteMemoryRanOut() {
  const char byte = 'M';
  [[maybe_unused]] const ssize_t n = ::write(proto::kMemoryNoteFd, &byte, 1);
}

[[noreturn]] void Refuse(const QString& message) {
  const QByteArray text = message.toUtf8();
  proto::AnswerHeader h;
  h.kind = proto::kRefusal;
  h.messageBytes = text.size();
  std::string answer(reinterpret_cast<const char*>(&h), sizeof h);
  answer.append(text.constData(), static_cast<size_t>(text.size()));
  SendAll(answer.data(), answer.size());
  std::_Exit(0);
}

// Hands `take` the rows of `image` in `format`, `count` rows of width * 4
// bytes from row `y`, in bands: no second picture-sized copy. A band holds
// fewer than 2 x 65536 pixels, or is a single row, which Qt converts in this
// thread. A larger one it shares out to the threads of its pool, a part for
// each 65536 pixels and no more parts than rows, and waits for them; and
// they may never start (a memory limit that leaves no room for a thread's
// stack, a limit on the user's processes). False when a band could not be
// converted (no memory).
template <typename Take>
bool InBands(const QImage& image, QImage::Format format, Take take) {
  const int w = image.width(), h = image.height();
  if (image.format() == format && static_cast<size_t>(image.bytesPerLine()) == static_cast<size_t>(w) * 4u) {
    take(0, image.constBits(), h);
    return true;
  }
  const int band = std::max(1, (2 * 65536 - 1) / w);
  for (int y = 0; y < h; y += band) {
    const int rows = std::min(band, h - y);
    QImage part(image.constScanLine(y), w, rows, image.bytesPerLine(), image.format());
    if (image.colorCount() > 0) part.setColorTable(image.colorTable());
    const QImage converted = part.convertToFormat(format);
    if (converted.isNull()) return false;
    take(y, converted.constBits(), rows);
  }
  return true;
}

// `image` sent after its header on the socket, for a process whose memfd
// cannot be sized (a file-size limit below the picture's pixels). A band
// that cannot be converted cuts the answer short, which the application
// refuses.
[[noreturn]] void Stream(const QImage& image, QImage::Format format) {
  proto::AnswerHeader header;
  header.kind = proto::kStreamedPicture;
  header.width = image.width();
  header.height = image.height();
  header.format = format;
  if (!SendAll(reinterpret_cast<const char*>(&header), sizeof header)) std::_Exit(0);
  const size_t bytesPerLine = static_cast<size_t>(image.width()) * 4u;
  InBands(image, format, [&](int, const uchar* rows, int count) {
    if (!SendAll(reinterpret_cast<const char*>(rows), bytesPerLine * static_cast<size_t>(count))) std::_Exit(0);
  });
  std::_Exit(0);
}

// `image` converted to the painter's format in bands of rows, straight into
// a sealed memfd, which goes to the application with the answer.
[[noreturn]] void Hand(const QImage& image, const QString& path) {
  const QImage::Format format =
      image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  const int w = image.width(), h = image.height();
  const size_t bytesPerLine = static_cast<size_t>(w) * 4u, bytes = bytesPerLine * static_cast<size_t>(h);
  const QString noMemory = brevan::CannotOpenAsPicture(path, QStringLiteral("not enough memory"));
  // A memfd that could not be made (-1) fails to be sized, and is refused
  // there.
  const int fd = ::memfd_create("brevan-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (::ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    // The memfd counts as a file against a file-size limit, which a user
    // may set below the pixels of a picture; they go over the socket then.
    if (errno == EFBIG) Stream(image, format);
    Refuse(noMemory);
  }
  // Mapped whole at once: one call instead of a fault for every page.
  void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
  if (mapped == MAP_FAILED) {
    if (errno == ENOMEM) NoteMemoryRanOut();
    Refuse(noMemory);
  }
  auto* out = static_cast<uchar*>(mapped);
  const bool converted = InBands(image, format, [&](int y, const uchar* rows, int count) {
    std::memcpy(out + static_cast<size_t>(y) * bytesPerLine, rows, bytesPerLine * static_cast<size_t>(count));
  });
  if (!converted) Refuse(noMemory);
  ::munmap(mapped, bytes);
  // Sealing a memfd made for it, and sealed for the first time, does not
  // fail; the application refuses one that is not sealed.
  ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
  proto::AnswerHeader header;
  header.kind = proto::kPicture;
  header.width = w;
  header.height = h;
  header.format = format;
  // The header is far smaller than the socket's buffer: one send takes it.
  while (proto::SendWithDescriptor(proto::kSocketFd, &header, sizeof header, fd, MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
  std::_Exit(0);
}

// The refusal of the picture being read for want of memory, once its path is
// known, and the message handler Qt had before WatchForThreadsNotStarted.
QString noMemoryRefusal;
QtMessageHandler previousHandler = nullptr;

// Qt tells a thread it could not start only in a message, and whoever waits
// for that thread's work waits for ever. The reader starts none itself (see
// InBands); should a decoder ask for one that cannot start, the read ends
// there as one that ran out of memory, which a thread's stack is.
void WatchForThreadsNotStarted(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!noMemoryRefusal.isEmpty() && message.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
    NoteMemoryRanOut();
    Refuse(noMemoryRefusal);
  }
  if (previousHandler) previousHandler(type, context, message);
}

// Loads what a read will need, before the request comes: the image format
// plugins, which Qt loads at the first read whose format it looks for.
void Warm() {
  QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.canRead();
}

// The request: the path, and the open file (-1 when the request does not
// hold together).
int TakeRequest(QString& path) {
  proto::RequestHeader h;
  std::vector<int> fds;
  ssize_t n;
  while ((n = proto::ReceiveWithDescriptors(proto::kSocketFd, &h, sizeof h, MSG_WAITALL, fds)) < 0 && errno == EINTR) {
  }
  // One file comes with the request; a request that brings another number
  // of them ends the reader, and its descriptors with it.
  const int fd = fds.size() == 1 ? fds.front() : -1;
  if (n != static_cast<ssize_t>(sizeof h) || h.pathBytes <= 0 || h.pathBytes > 65536) return -1;
  QByteArray name(static_cast<qsizetype>(h.pathBytes), Qt::Uninitialized);
  qsizetype got = 0;
  while (got < name.size()) {
    const ssize_t k = ::recv(proto::kSocketFd, name.data() + got, static_cast<size_t>(name.size() - got), 0);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return -1;
    got += k;
  }
  path = QFile::decodeName(name);
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // Ends with the application. An application gone before this line has
  // closed its end of the socket: the reader's first send fails, and it ends
  // there.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  const unsigned long long mb = std::strtoull(argv[1], nullptr, 10);
  if (mb == 0) return 2;
  // The application's figure is the lower of its wish and the limit both
  // were given; the limit is lowered to it, never raised. (A limit below
  // 1 MB, which would make it 0, leaves no room for a program to start.)
  std::size_t limitMB = 0;
  if constexpr (proto::kMemoryLimited) {
    limitMB = proto::MemoryWithin(static_cast<std::size_t>(mb));
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0) return 2;
    const rlim_t bytes = static_cast<rlim_t>(limitMB) * 1048576u;
    limit.rlim_cur = std::min(limit.rlim_cur, bytes);
    limit.rlim_max = std::min(limit.rlim_max, bytes);
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return 2;
  }
  // The pixels go into a memfd, which a file-size limit counts as a file: a
  // memfd sized past the limit fails (EFBIG) instead of ending the reader,
  // under the highest limit the reader may take.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit fileSize{};
  if (::getrlimit(RLIMIT_FSIZE, &fileSize) == 0 && fileSize.rlim_cur < fileSize.rlim_max) {
    fileSize.rlim_cur = fileSize.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
  }
  int qargc = 1;
  QCoreApplication app(qargc, argv);
  Warm();
  const char ready = proto::kReady;
  if (!SendAll(&ready, 1)) return 2;
  QString path;
  const int fd = TakeRequest(path);
  if (fd < 0) return 2;
  // Opening a descriptor for reading only takes it; nothing is checked.
  QFile file;
  file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  noMemoryRefusal = brevan::CannotOpenAsPicture(path, QStringLiteral("not enough memory"));
  previousHandler = qInstallMessageHandler(WatchForThreadsNotStarted);
  const brevan::PictureFile read = brevan::DecodePicture(path, file, false);
  // A page the renderer found no memory for, where the memory ran out at
  // the reader's limit.
  if (read.outOfMemory && limitMB > 0)
    Refuse(brevan::CannotOpenAsPicture(
        path, QStringLiteral("needed more than %1 MB of memory").arg(static_cast<qulonglong>(limitMB))));
  if (read.image.isNull()) Refuse(read.error);
  Hand(read.image, path);
}

#include "digitize/picture_reader.h"

#include <QFile>
#include <QImage>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "digitize/picture_reader_protocol.h"
#include "files/input_file.h"
#include "files/spawn_signals.h"

extern char** environ;

namespace brevan {

namespace proto = picture_reader;

ReadCancel::ReadCancel() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ReadCancel::~ReadCancel() {
  if (fd_ >= 0) ::close(fd_);
}

void ReadCancel::Cancel() {
  cancelled_.store(true);
  if (fd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
  }
}

namespace {

// A descriptor closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// A copy of `fd` numbered above the two the reader gets, so that placing
// them at 3 and 4 in the reader never overwrites one with the other.
int AboveReaderFds(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, proto::kMemoryNoteFd + 1); }

// The most pixels an answer may bring, as the decoder makes them.
constexpr std::uint64_t kMostPictureBytes = static_cast<std::uint64_t>(kPictureAllocationLimitMB) * 1048576u;

// What came back on the answer socket: the header, and the message or the
// streamed picture that follows it.
struct Answer {
  proto::AnswerHeader header;
  QByteArray message;
  QImage streamed;
  std::vector<int> fds;  // received descriptors, closed with the answer
  // This process found no memory for the picture the reader handed back.
  bool noRoom = false;
  ~Answer() {
    for (int fd : fds) ::close(fd);
  }
};

enum class Wait { Done, Ended, Cancelled, Failed };

// Fills `size` bytes at `data` from the socket (Done), unless the reader
// closes its end first (Ended) or the read is cancelled. Nothing past them
// is taken from the socket.
Wait Fill(int socket, const ReadCancel* cancel, void* data, std::size_t size, Answer& answer) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    if (cancel && cancel->cancelled()) return Wait::Cancelled;
    pollfd fds[2] = {{socket, POLLIN, 0}, {cancel ? cancel->fd() : -1, POLLIN, 0}};
    // Without a wake-up descriptor, the cancel is looked at every 20 ms.
    const int timeout = cancel && cancel->fd() < 0 ? 20 : -1;
    const int n = ::poll(fds, 2, timeout);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Wait::Failed;
    }
    if (cancel && cancel->cancelled()) return Wait::Cancelled;
    if (n == 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const ssize_t got = proto::ReceiveWithDescriptors(socket, at, size, MSG_DONTWAIT, answer.fds);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return Wait::Failed;
    }
    if (got == 0) return Wait::Ended;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return Wait::Done;
}

// Reads the answer, and no byte past what its header announces: a header
// whose message or picture passes the bounds, or a byte more before the
// reader closes its end, makes it no answer (Failed). Ended when the reader
// closed its end before the whole answer came.
Wait Collect(int socket, bool readySeen, const ReadCancel* cancel, Answer& answer) {
  Wait wait;
  if (!readySeen) {
    char ready = 0;
    if ((wait = Fill(socket, cancel, &ready, 1, answer)) != Wait::Done) return wait;
    if (ready != proto::kReady) return Wait::Failed;
  }
  proto::AnswerHeader& h = answer.header;
  if ((wait = Fill(socket, cancel, &h, sizeof h, answer)) != Wait::Done) return wait;
  if (h.kind == proto::kRefusal) {
    if (h.messageBytes <= 0 || h.messageBytes > proto::kMaxMessageBytes) return Wait::Failed;
    answer.message.resize(static_cast<qsizetype>(h.messageBytes));
    wait = Fill(socket, cancel, answer.message.data(), static_cast<std::size_t>(answer.message.size()), answer);
  } else if (h.kind == proto::kStreamedPicture) {
    if (h.width <= 0 || h.height <= 0 ||
        static_cast<std::uint64_t>(h.width) * 4u * static_cast<std::uint64_t>(h.height) > kMostPictureBytes)
      return Wait::Failed;
    if (h.format != QImage::Format_RGB32 && h.format != QImage::Format_ARGB32_Premultiplied) return Wait::Failed;
    answer.streamed = QImage(h.width, h.height, static_cast<QImage::Format>(h.format));
    if (answer.streamed.isNull()) {
      answer.noRoom = true;
      return Wait::Failed;
    }
    // Rows of width * 4 bytes, as QImage lays out these formats.
    wait = Fill(socket, cancel, answer.streamed.bits(), static_cast<std::size_t>(answer.streamed.sizeInBytes()),
                answer);
  } else if (h.kind != proto::kPicture) {
    return Wait::Failed;
  }
  if (wait != Wait::Done) return wait;
  // The reader ends once it has answered.
  char more;
  wait = Fill(socket, cancel, &more, 1, answer);
  return wait == Wait::Ended ? Wait::Done : wait == Wait::Done ? Wait::Failed : wait;
}

// The picture the reader handed back in the memfd `fd`, mapped into this
// process and wrapped without a copy; a null image when the answer does not
// hold together, or when this process has no room for it (`noRoom` set).
QImage MapPicture(const proto::AnswerHeader& h, int fd, bool& noRoom) {
  if (h.width <= 0 || h.height <= 0) return {};
  if (h.format != QImage::Format_RGB32 && h.format != QImage::Format_ARGB32_Premultiplied) return {};
  const std::uint64_t bytesPerLine = static_cast<std::uint64_t>(h.width) * 4u;
  const std::uint64_t bytes = bytesPerLine * static_cast<std::uint64_t>(h.height);
  if (bytes > kMostPictureBytes) return {};
  // Sealed against shrinking, the memory cannot vanish under the mapping.
  const int seals = ::fcntl(fd, F_GET_SEALS);
  struct stat st {};
  if (seals < 0 || !(seals & F_SEAL_SHRINK) || ::fstat(fd, &st) != 0 ||
      static_cast<std::uint64_t>(st.st_size) < bytes)
    return {};
  void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    noRoom = errno == ENOMEM;
    return {};
  }
  struct Mapping {
    void* data;
    size_t bytes;
  };
  auto* mapping = new Mapping{data, static_cast<size_t>(bytes)};
  QImage image(static_cast<uchar*>(data), h.width, h.height, static_cast<qsizetype>(bytesPerLine),
               static_cast<QImage::Format>(h.format),
               [](void* m) {
                 auto* mapped = static_cast<Mapping*>(m);
                 ::munmap(mapped->data, mapped->bytes);
                 delete mapped;
               },
               mapping);
  if (image.isNull()) {
    ::munmap(data, bytes);
    delete mapping;
  }
  return image;
}

// The whole answer read as a picture or a refusal; false when it does not
// hold together.
bool Interpret(Answer& answer, PictureFile& out) {
  const proto::AnswerHeader& h = answer.header;
  if (h.kind == proto::kRefusal) {
    out = {QImage(), QString::fromUtf8(answer.message)};
    return true;
  }
  if (h.kind == proto::kStreamedPicture) {
    out = {std::move(answer.streamed), QString()};
    return true;
  }
  if (answer.fds.size() != 1) return false;
  QImage image = MapPicture(h, answer.fds.front(), answer.noRoom);
  if (image.isNull()) return false;
  out = {std::move(image), QString()};
  return true;
}

// Why this process could not take a picture of `bytes` from its reader: its
// own address-space limit (ulimit -v), named as the reader's is, when the
// picture would have taken it past that limit; else the memory itself.
QString NoRoomHere(std::uint64_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    // The address space taken now, in pages: the first figure of statm.
    std::uint64_t pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%" SCNu64, &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const std::uint64_t taken = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    if (taken + bytes > limit.rlim_cur)
      return QStringLiteral("needed more than %1 MB of memory")
          .arg(static_cast<qulonglong>(limit.rlim_cur / 1048576u));
  }
  return QStringLiteral("not enough memory");
}

}  // namespace

PictureReaderProcess::PictureReaderProcess(PictureReader reader, std::size_t memoryMB, pid_t pid, int socket,
                                           int memoryNote)
    : reader_(std::move(reader)), memoryMB_(memoryMB), pid_(pid), socket_(socket), memoryNote_(memoryNote) {}

PictureReaderProcess::~PictureReaderProcess() {
  End();
  ::close(socket_);
  ::close(memoryNote_);
}

void PictureReaderProcess::End() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

bool PictureReaderProcess::Alive() {
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t ended;
  while ((ended = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (ended == 0) return true;
  // Reaped (or never this process's child): nothing is left to kill.
  pid_ = -1;
  return false;
}

std::unique_ptr<PictureReaderProcess> PictureReaderProcess::Start(const PictureReader& reader) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return nullptr;
  Fd socket(pair[0]), socketEnd(pair[1]);
  int note[2];
  if (::pipe2(note, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  Fd memoryNote(note[0]), memoryNoteEnd(note[1]);
  Fd socketFd(AboveReaderFds(socketEnd.get())), noteFd(AboveReaderFds(memoryNoteEnd.get()));
  if (socketFd.get() < 0 || noteFd.get() < 0) return nullptr;

  // The reader gets its two descriptors and no other; the signals the
  // application blocks or handles are its defaults there.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, socketFd.get(), proto::kSocketFd);
  posix_spawn_file_actions_adddup2(&actions, noteFd.get(), proto::kMemoryNoteFd);
  posix_spawn_file_actions_addclosefrom_np(&actions, proto::kMemoryNoteFd + 1);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  SpawnWithDefaultSignals(attr);
  const QByteArray program = QFile::encodeName(reader.program);
  const std::size_t memoryMB = proto::MemoryWithin(reader.memoryMB);
  const std::string memory = std::to_string(memoryMB);
  char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(memory.c_str()), nullptr};
  // The application's environment, with glibc's allocator told to back its
  // large blocks with huge pages: a picture decoded into fresh memory then
  // takes a fault for every 2 MB instead of every 4 KB.
  std::vector<std::string> variables;
  bool tunables = false;
  for (char** v = environ; *v; ++v) {
    std::string variable = *v;
    if (variable.rfind("GLIBC_TUNABLES=", 0) == 0) {
      variable += variable.size() > 15 ? ":glibc.malloc.hugetlb=1" : "glibc.malloc.hugetlb=1";
      tunables = true;
    }
    variables.push_back(std::move(variable));
  }
  if (!tunables) variables.emplace_back("GLIBC_TUNABLES=glibc.malloc.hugetlb=1");
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.constData(), &actions, &attr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) return nullptr;
  // Only the reader holds its ends now: its end of the socket closes with it.
  // The reader is killed with the thread that started it (PR_SET_PDEATHSIG
  // follows the thread): whoever starts one outlives it or reaps it.
  std::unique_ptr<PictureReaderProcess> process(
      new PictureReaderProcess(reader, memoryMB, pid, socket.get(), memoryNote.get()));
  socket.release();
  memoryNote.release();
  return process;
}

bool PictureReaderProcess::WaitReady(int ms) {
  if (readySeen_) return true;
  pollfd fd{socket_, POLLIN, 0};
  if (::poll(&fd, 1, ms) != 1) return false;
  char byte = 0;
  if (::recv(socket_, &byte, 1, MSG_DONTWAIT) != 1 || byte != proto::kReady) return false;
  readySeen_ = true;
  return true;
}

PictureFile ReadPictureFile(const PictureReader& reader, const QString& path, const ReadCancel* cancel,
                            const std::function<void(pid_t)>& started, std::unique_ptr<PictureReaderProcess> process) {
  // Nothing is waited for, pipes included, as in this process.
  std::string problem;
  Fd file(OpenForReading(QFile::encodeName(path).toStdString(), problem, PipeReads::WithoutWaiting));
  if (file.get() < 0) return {QImage(), CannotOpenAsPicture(path, QString::fromLocal8Bit(problem))};
  // A reader started ahead that has died while it waited (killed, or taken
  // by the system) is replaced, unseen.
  if (process && !process->Alive()) process.reset();
  if (!process) process = PictureReaderProcess::Start(reader);
  if (!process)
    return {QImage(), CannotOpenAsPicture(path, QStringLiteral("the picture's reader could not be started"))};
  if (started) started(process->pid());

  // The request, which the socket's buffer takes whole whatever the reader
  // is doing: a reader that has ended is found at the answer.
  const QByteArray name = QFile::encodeName(path);
  proto::RequestHeader request;
  request.pathBytes = name.size();
  const int fd = file.get();
  if (proto::SendWithDescriptor(process->socket_, &request, sizeof request, fd, MSG_NOSIGNAL | MSG_DONTWAIT) ==
      static_cast<ssize_t>(sizeof request))
    ::send(process->socket_, name.constData(), static_cast<size_t>(name.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
  file.reset();

  Answer got;
  const Wait wait = Collect(process->socket_, process->readySeen_, cancel, got);
  process->End();
  if (wait == Wait::Cancelled || (cancel && cancel->cancelled())) return {};
  char byte;
  const bool outOfMemory = ::read(process->memoryNote_, &byte, 1) == 1;
  const QString needed = CannotOpenAsPicture(
      path, QStringLiteral("needed more than %1 MB of memory").arg(static_cast<qulonglong>(process->memoryMB_)));
  PictureFile out;
  if (wait == Wait::Done && Interpret(got, out)) {
    // A refusal made once an allocation had failed is the limit's doing.
    if (out.image.isNull() && outOfMemory) out.error = needed;
    return out;
  }
  if (got.noRoom) {
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(got.header.width) * 4u * static_cast<std::uint64_t>(got.header.height);
    return {QImage(), CannotOpenAsPicture(path, NoRoomHere(bytes))};
  }
  return {QImage(), outOfMemory ? needed : CannotOpenAsPicture(path, QStringLiteral("the picture's reader stopped"))};
}

}  // namespace brevan

// Reading a scanned picture in a process of its own: the program
// brevan-picture-reader, which lies beside the application, decodes the file
// under a memory limit and hands back the pixels. Nothing a picture does to
// its decoder (a crash, a run on memory, a long stall) reaches the
// application: the read is refused with a message, and a read given up ends
// its reader at once.
#pragma once

#include <QString>

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#include "digitize/picture_decode.h"

namespace brevan {

// The address space a picture's reader may take: enough for the largest
// picture the decoder accepts (kPictureAllocationLimitMB of pixels) decoded,
// converted and handed back, with the decoder's own tables. A lower limit
// the program was given is the reader's then (ulimit -v).
inline constexpr std::size_t kPictureReaderMemoryMB = 8192;

// Where the reader program is and the memory it may take.
struct PictureReader {
  QString program;  // the path of brevan-picture-reader
  std::size_t memoryMB = kPictureReaderMemoryMB;
};

// The reader program's file name, looked for beside the application.
inline constexpr const char* kPictureReaderName = "brevan-picture-reader";

// The cancel of a read: set from any thread, it wakes the read's thread,
// which ends its reader at once. Neither copied nor moved.
class ReadCancel {
 public:
  ReadCancel();
  ~ReadCancel();
  ReadCancel(const ReadCancel&) = delete;
  ReadCancel& operator=(const ReadCancel&) = delete;

  void Cancel();
  bool cancelled() const { return cancelled_.load(); }
  // Readable once cancelled (-1 if the system gave no descriptor: the read
  // then looks at the flag every few milliseconds).
  int fd() const { return fd_; }

 private:
  std::atomic<bool> cancelled_{false};
  int fd_ = -1;
};

// A reader process started ahead of the read it will serve: it loads its
// libraries and decoders meanwhile, which would otherwise lengthen the read.
// Killed and reaped when it goes.
class PictureReaderProcess {
 public:
  // Null when the reader could not be started.
  static std::unique_ptr<PictureReaderProcess> Start(const PictureReader& reader);
  ~PictureReaderProcess();
  PictureReaderProcess(const PictureReaderProcess&) = delete;
  PictureReaderProcess& operator=(const PictureReaderProcess&) = delete;

  pid_t pid() const { return pid_; }
  const PictureReader& reader() const { return reader_; }
  // Waits, at most `ms` milliseconds, until the reader is ready for its read
  // (for benchmarks, which time the read alone). False if it is not.
  bool WaitReady(int ms);

 private:
  friend PictureFile ReadPictureFile(const PictureReader&, const QString&, const ReadCancel*,
                                     const std::function<void(pid_t)>&, std::unique_ptr<PictureReaderProcess>);
  PictureReaderProcess(PictureReader reader, std::size_t memoryMB, pid_t pid, int socket, int memoryNote);
  // Kills the reader (one that has ended is only reaped) and waits for its
  // end, which a killed process does not delay.
  void End();
  // False once the reader has ended (it is reaped then).
  bool Alive();

  PictureReader reader_;
  std::size_t memoryMB_;
  pid_t pid_;
  int socket_, memoryNote_;
  bool readySeen_ = false;
};

// The picture of `path`, or an empty image and a message naming the file, as
// DecodePictureFile gives them, read by a reader process: `process` when
// given (started by `reader`), else one started here. The file is opened
// here, as DecodePictureFile opens it (nothing is waited for), and handed to
// the reader open; a `process` that has ended meanwhile is replaced by a new
// one. A reader that runs out of its memory is refused as having needed more
// than its limit; one that crashes or is killed, or whose answer passes the
// protocol's bounds, as stopped. A picture this program has no room for is
// refused as having needed more than this program's own limit (ulimit -v),
// or, when that limit is not what stopped it, as wanting memory. A
// cancel ends the reader at once and gives an empty image and no message.
// `started`, when given, gets the reader's process id as soon as the read
// has it (for tests, which stop or kill it there).
PictureFile ReadPictureFile(const PictureReader& reader, const QString& path, const ReadCancel* cancel = nullptr,
                            const std::function<void(pid_t)>& started = {},
                            std::unique_ptr<PictureReaderProcess> process = nullptr);

}  // namespace brevan

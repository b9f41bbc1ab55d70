// Reads scanned pictures on worker threads, so that opening a large scan
// leaves the window working. Each read runs on a thread of its own, which
// starts the picture's reader process (ReadPictureFile) and waits for its
// answer; the loader never waits for the thread: the thread fills a record it
// shares with the loader, and when it ends it posts a call to the loader (if
// the loader is still there), which then takes the picture in one piece. The
// busy cursor shows while the latest read goes on.
//
// A new read replaces the one going on, and destroying the loader gives up
// every read: the older read is cancelled and forgotten at once, and the busy
// cursor belongs to the new read only. A cancel wakes the read's thread,
// which kills the reader process and reaps it: no decoder is left running,
// in a thread or a process, and the thread ends at once.
//
// The threads belong to a PictureReadThreads that the program owns from
// before its windows to after them and hands to the loader: it knows where
// the reader program is, keeps a reader process started ahead for the next
// read (from Open Picture's first file dialog on), and counts a read until
// the read's thread has ended, so that the program can wait for the reads it
// gave up at the quit.
//
//   PictureReadThreads reads(PictureReader{readerPath});
//   PictureLoader loader(reads, parent);
//   loader.Start(path, [](PictureFile file) { ... });  // later, on this thread
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "digitize/picture.h"

namespace brevan {

// The read threads of the program. A read counts from its start until its
// thread has ended, the thread's exit (Qt's per-thread clean-up too)
// included: the threads that have signalled their end are joined, which
// takes no longer than that exit. Used from one thread (the GUI's); the
// threads only signal their end. Threads still running when this goes are
// left to end on their own.
class PictureReadThreads {
 public:
  explicit PictureReadThreads(PictureReader reader);
  ~PictureReadThreads();
  PictureReadThreads(const PictureReadThreads&) = delete;
  PictureReadThreads& operator=(const PictureReadThreads&) = delete;

  // The reader program the reads run, and its memory limit.
  const PictureReader& reader() const { return reader_; }
  // The reader process started ahead (null if none was, or if it could not
  // be started); another is started for the read after.
  std::unique_ptr<PictureReaderProcess> TakeSpare();
  // Starts a reader process ahead of the next read, if none waits: Open
  // Picture does so as its file dialog opens, so that even its first read
  // finds its reader ready.
  void StartSpare();

  // The reads whose threads have not ended.
  int running();
  // Waits until none runs, at most `ms` milliseconds; true when none runs.
  bool WaitUntilNoneRuns(int ms);

 private:
  friend class PictureLoader;
  struct Ends;
  // Runs `read` on a thread of its own; what it holds goes before the end is
  // signalled. False when no thread could be started (`read` is not run).
  bool Run(std::function<void()> read);
  void JoinEnded();
  PictureReader reader_;
  std::unique_ptr<PictureReaderProcess> spare_;
  std::shared_ptr<Ends> ends_;
  std::vector<std::thread> threads_;
};

class PictureLoader : public QObject {
  Q_OBJECT
 public:
  // `threads` outlives the loader.
  explicit PictureLoader(PictureReadThreads& threads, QObject* parent = nullptr);
  ~PictureLoader() override;

  // Starts reading `path`; `done` gets the picture or the failure, unless a
  // later Start has replaced this read by then.
  void Start(const QString& path, std::function<void(PictureFile)> done);

  // Gets a reader process ready for the next Start (PictureReadThreads::StartSpare).
  void Prepare() { threads_.StartSpare(); }

  // True while the latest read has not handed back.
  bool busy() const { return current_ != nullptr; }

  // Called on the read's thread with the reader's process id as soon as it
  // runs; for tests, which stop, crash or kill the reader there.
  void SetReaderStartedHook(std::function<void(pid_t)> hook) { startedHook_ = std::move(hook); }

 private:
  struct Read;
  struct Link;
  // Posted by each thread at its end.
  Q_INVOKABLE void HandBack();
  // Gives up the latest read: it is cancelled and forgotten.
  void Drop();

  std::shared_ptr<Link> link_;
  std::shared_ptr<Read> current_;
  std::function<void(PictureFile)> done_;
  PictureReadThreads& threads_;
  std::function<void(pid_t)> startedHook_;
};

}  // namespace brevan

// Reads scanned pictures on worker threads, so that opening a large scan
// leaves the window working. Each read runs on a thread of its own that the
// loader never waits for: the thread fills a record it shares with the
// loader, and when it ends it posts a call to the loader (if the loader is
// still there), which then takes the picture in one piece. The busy cursor
// shows while the latest read goes on.
//
// A new read replaces the one going on, and destroying the loader gives up
// every read: the older read is cancelled and forgotten at once, and the busy
// cursor belongs to the new read only. A cancelled PNG or TIFF read stops at
// its next read of the file and a PDF at the renderer's next check; Qt's JPEG
// decoder takes the early end of the data for a damaged file and decodes the
// rest of the picture anyway, so a JPEG read (and a PDF page held up inside
// one large image) may run on for a while: its thread drops the picture
// itself when it ends, and nothing on this object's thread waits for it.
//
// The threads belong to a PictureReadThreads that the program owns from
// before its windows to after them and hands to the loader: it counts a read
// until the read's thread has ended, so that the program can end without
// running its static destructors under a read that is still decoding.
//
//   PictureReadThreads reads;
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
  PictureReadThreads();
  ~PictureReadThreads();
  PictureReadThreads(const PictureReadThreads&) = delete;
  PictureReadThreads& operator=(const PictureReadThreads&) = delete;

  // The reads whose threads have not ended.
  int running();
  // Waits until none runs, at most `ms` milliseconds; true when none runs.
  bool WaitUntilNoneRuns(int ms);

 private:
  friend class PictureLoader;
  struct Ends;
  // Runs `read` on a thread of its own; what it holds goes before the end is
  // signalled.
  void Run(std::function<void()> read);
  void JoinEnded();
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

  // True while the latest read has not handed back.
  bool busy() const { return current_ != nullptr; }

  // Called on the read's thread from inside its decoder (see PictureReadWatch);
  // for tests, which hold a read there to cancel it while it runs.
  void SetDecodingHook(std::function<void()> hook) { decodingHook_ = std::move(hook); }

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
  std::function<void()> decodingHook_;
};

}  // namespace brevan

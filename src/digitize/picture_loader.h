// Reads scanned pictures on worker threads, so that opening a large scan
// leaves the window working. Each read runs on a thread of its own that is
// never waited for: the thread fills a record it shares with the loader, and
// when it ends it posts a call to the loader (if the loader is still there),
// which then takes the picture in one piece. The busy cursor shows while the
// latest read goes on.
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
// `threads()` counts the read threads still running, the dropped ones too;
// it outlives the loader, so that the program can end without running its
// static destructors under a read that is still decoding.
//
//   PictureLoader loader(parent);
//   loader.Start(path, [](PictureFile file) { ... });  // later, on this thread
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "digitize/picture.h"

namespace brevan {

// The read threads still running.
class PictureReadThreads {
 public:
  int running() const;
  // Waits until none runs, at most `ms` milliseconds; true when none runs.
  bool WaitUntilNoneRuns(int ms) const;

 private:
  friend class PictureLoader;
  void Begin();
  void End();
  mutable std::mutex mutex_;
  mutable std::condition_variable ended_;
  int running_ = 0;
};

class PictureLoader : public QObject {
  Q_OBJECT
 public:
  explicit PictureLoader(QObject* parent = nullptr);
  ~PictureLoader() override;

  // Starts reading `path`; `done` gets the picture or the failure, unless a
  // later Start has replaced this read by then.
  void Start(const QString& path, std::function<void(PictureFile)> done);

  // True while the latest read has not handed back.
  bool busy() const { return current_ != nullptr; }

  std::shared_ptr<const PictureReadThreads> threads() const { return threads_; }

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
  std::shared_ptr<PictureReadThreads> threads_;
  std::function<void()> decodingHook_;
};

}  // namespace brevan

// Reads scanned pictures on worker threads, so that opening a large scan
// leaves the window working. Each read runs on a thread of its own, fills its
// own result, marks it finished and posts a call to this object's thread,
// which joins the thread and only then takes the picture, in one piece; the
// busy cursor shows meanwhile. A new read
// replaces the one going on: the older read is cancelled and its picture or
// message dropped. Destroying the loader cancels every read and waits for
// the threads, which stop at their next read of the file.
//
//   PictureLoader loader(parent);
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

class PictureLoader : public QObject {
  Q_OBJECT
 public:
  explicit PictureLoader(QObject* parent = nullptr);
  ~PictureLoader() override;

  // Starts reading `path`; `done` gets the picture or the failure, unless a
  // later Start has replaced this read by then.
  void Start(const QString& path, std::function<void(PictureFile)> done);

  // True while any read, the replaced ones included, has not handed back.
  bool busy() const { return !reads_.empty(); }

 private:
  struct Read {
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};  // set by the thread as its last step but the post
    PictureFile result;                 // written by the thread, read here after the join
    std::function<void(PictureFile)> done;
    std::thread thread;
  };
  // Posted by each thread at its end: takes over every finished read.
  Q_INVOKABLE void HandBack();

  std::vector<std::unique_ptr<Read>> reads_;
};

}  // namespace brevan

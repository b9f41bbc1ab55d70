#include "digitize/picture_loader.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace brevan {

// What the threads share with their owner: the ids of those that have
// signalled their end and are not yet joined.
struct PictureReadThreads::Ends {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::thread::id> ended;
};

PictureReadThreads::PictureReadThreads(PictureReader reader)
    : reader_(std::move(reader)), ends_(std::make_shared<Ends>()) {}

PictureReadThreads::~PictureReadThreads() {
  JoinEnded();
  for (std::thread& thread : threads_) thread.detach();
}

void PictureReadThreads::StartSpare() {
  if (!spare_) spare_ = PictureReaderProcess::Start(reader_);
}

std::unique_ptr<PictureReaderProcess> PictureReadThreads::TakeSpare() {
  std::unique_ptr<PictureReaderProcess> taken = std::move(spare_);
  spare_ = PictureReaderProcess::Start(reader_);
  return taken;
}

bool PictureReadThreads::Run(std::function<void()> read) {
  // The threads of earlier reads are not left unjoined for the program's life.
  JoinEnded();
  try {
    threads_.emplace_back([ends = ends_, read = std::move(read)]() mutable {
      read();
      read = nullptr;
      std::lock_guard<std::mutex> lock(ends->mutex);
      ends->ended.push_back(std::this_thread::get_id());
      ends->changed.notify_all();
    });
  } catch (const std::system_error&) {
    // No thread could be started: a memory limit left no room for its stack,
    // or the user may start no more processes. `read` went unrun.
    return false;
  }
  return true;
}

void PictureReadThreads::JoinEnded() {
  std::vector<std::thread::id> ended;
  {
    std::lock_guard<std::mutex> lock(ends_->mutex);
    ended.swap(ends_->ended);
  }
  // An id stays with its thread until the thread is joined.
  for (const std::thread::id id : ended) {
    const auto it =
        std::find_if(threads_.begin(), threads_.end(), [id](const std::thread& t) { return t.get_id() == id; });
    if (it == threads_.end()) continue;
    it->join();
    threads_.erase(it);
  }
}

int PictureReadThreads::running() {
  JoinEnded();
  return static_cast<int>(threads_.size());
}

bool PictureReadThreads::WaitUntilNoneRuns(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    JoinEnded();
    if (threads_.empty()) return true;
    std::unique_lock<std::mutex> lock(ends_->mutex);
    if (!ends_->changed.wait_until(lock, deadline, [this] { return !ends_->ended.empty(); })) return false;
  }
}

// What a read's thread shares with the loader.
struct PictureLoader::Read {
  ReadCancel cancel;
  // Written by the thread under the link's lock, taken by the loader under it.
  bool finished = false;
  PictureFile result;
};

// The way back from the threads to the loader: cleared by the loader's
// destructor, so that a thread ending later posts nothing.
struct PictureLoader::Link {
  std::mutex mutex;
  PictureLoader* loader = nullptr;
};

PictureLoader::PictureLoader(PictureReadThreads& threads, QObject* parent)
    : QObject(parent), link_(std::make_shared<Link>()), threads_(threads) {
  link_->loader = this;
}

PictureLoader::~PictureLoader() {
  if (current_) QGuiApplication::restoreOverrideCursor();
  Drop();
  // A call posted before this is dropped with the object.
  std::lock_guard<std::mutex> lock(link_->mutex);
  link_->loader = nullptr;
}

void PictureLoader::Drop() {
  if (current_) current_->cancel.Cancel();
  current_.reset();
  done_ = nullptr;
}

void PictureLoader::Start(const QString& path, std::function<void(PictureFile)> done) {
  // The read going on is given up; the cursor stays for the new one.
  if (!current_) QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  Drop();
  current_ = std::make_shared<Read>();
  done_ = std::move(done);
  // The thread touches only what it shares by these pointers, and the loader
  // only through the link, under its lock; the loader does not wait for it.
  // The reader process started ahead goes with the read (held through a
  // shared pointer: the thread's function is copied).
  auto spare = std::make_shared<std::unique_ptr<PictureReaderProcess>>(threads_.TakeSpare());
  const bool running =
      threads_.Run([read = current_, link = link_, path, reader = threads_.reader(), hook = startedHook_, spare] {
        PictureFile result = ReadPictureFile(reader, path, &read->cancel, hook, std::move(*spare));
        std::lock_guard<std::mutex> lock(link->mutex);
        if (!read->cancel.cancelled() && link->loader) {
          read->result = std::move(result);
          read->finished = true;
          QMetaObject::invokeMethod(link->loader, "HandBack", Qt::QueuedConnection);
        }
      });  // a dropped read's picture goes with the call
  if (!running) {
    // A read without its thread has no reader either: it is refused as one
    // whose reader could not be started, handed back as a read is.
    std::lock_guard<std::mutex> lock(link_->mutex);
    current_->result = {QImage(),
                        CannotOpenAsPicture(path, QStringLiteral("the picture's reader could not be started"))};
    current_->finished = true;
    QMetaObject::invokeMethod(this, "HandBack", Qt::QueuedConnection);
  }
}

void PictureLoader::HandBack() {
  if (!current_) return;
  PictureFile result;
  {
    std::lock_guard<std::mutex> lock(link_->mutex);
    if (!current_->finished) return;
    result = std::move(current_->result);
  }
  std::function<void(PictureFile)> done = std::move(done_);
  current_.reset();
  done_ = nullptr;
  QGuiApplication::restoreOverrideCursor();
  if (done) done(std::move(result));
}

}  // namespace brevan

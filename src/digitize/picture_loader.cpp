#include "digitize/picture_loader.h"

#include <QGuiApplication>

#include <chrono>
#include <thread>

namespace brevan {

int PictureReadThreads::running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_;
}

bool PictureReadThreads::WaitUntilNoneRuns(int ms) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return running_ == 0; });
}

void PictureReadThreads::Begin() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++running_;
}

void PictureReadThreads::End() {
  std::lock_guard<std::mutex> lock(mutex_);
  --running_;
  ended_.notify_all();
}

// What a read's thread shares with the loader.
struct PictureLoader::Read {
  std::atomic<bool> cancel{false};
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

PictureLoader::PictureLoader(QObject* parent)
    : QObject(parent), link_(std::make_shared<Link>()), threads_(std::make_shared<PictureReadThreads>()) {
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
  if (current_) current_->cancel.store(true);
  current_.reset();
  done_ = nullptr;
}

void PictureLoader::Start(const QString& path, std::function<void(PictureFile)> done) {
  // The read going on is given up; the cursor stays for the new one.
  if (!current_) QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  Drop();
  current_ = std::make_shared<Read>();
  done_ = std::move(done);
  threads_->Begin();
  // The thread touches only what it shares by these pointers, and the loader
  // only through the link, under its lock; it is not waited for.
  std::thread([read = current_, link = link_, threads = threads_, path, hook = decodingHook_]() mutable {
    {
      PictureFile result = ReadPictureFile(path, &read->cancel, hook);
      std::lock_guard<std::mutex> lock(link->mutex);
      if (!read->cancel.load() && link->loader) {
        read->result = std::move(result);
        read->finished = true;
        QMetaObject::invokeMethod(link->loader, "HandBack", Qt::QueuedConnection);
      }
    }  // a dropped read's picture goes here
    read.reset();
    link.reset();
    hook = nullptr;
    threads->End();
  }).detach();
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

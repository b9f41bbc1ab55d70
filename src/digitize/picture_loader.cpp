#include "digitize/picture_loader.h"

#include <QGuiApplication>

namespace brevan {

PictureLoader::PictureLoader(QObject* parent) : QObject(parent) {}

PictureLoader::~PictureLoader() {
  for (auto& read : reads_) read->cancel.store(true);
  for (auto& read : reads_)
    if (read->thread.joinable()) read->thread.join();
  if (!reads_.empty()) QGuiApplication::restoreOverrideCursor();
}

void PictureLoader::Start(const QString& path, std::function<void(PictureFile)> done) {
  // The read going on is given up.
  for (auto& read : reads_) read->cancel.store(true);
  if (reads_.empty()) QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  auto read = std::make_unique<Read>();
  Read* r = read.get();
  r->done = std::move(done);
  reads_.push_back(std::move(read));
  // The thread touches only its own read. The call it posts carries no data
  // (Qt drops calls posted to an object that is gone, and the destructor
  // joins every thread before this object goes).
  r->thread = std::thread([this, r, path] {
    r->result = ReadPictureFile(path, &r->cancel);
    r->finished.store(true);
    QMetaObject::invokeMethod(this, "HandBack", Qt::QueuedConnection);
  });
}

void PictureLoader::HandBack() {
  std::vector<std::unique_ptr<Read>> ended;
  for (auto it = reads_.begin(); it != reads_.end();) {
    if ((*it)->finished.load()) {
      ended.push_back(std::move(*it));
      it = reads_.erase(it);
    } else {
      ++it;
    }
  }
  if (ended.empty()) return;
  // The join makes the thread's result ours.
  for (auto& read : ended) read->thread.join();
  if (reads_.empty()) QGuiApplication::restoreOverrideCursor();
  // Only the latest read can still be wanted; a replaced one is dropped.
  for (auto& read : ended)
    if (!read->cancel.load() && read->done) read->done(std::move(read->result));
}

}  // namespace brevan

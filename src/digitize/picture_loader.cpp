#include "digitize/picture_loader.h"

#include <QGuiApplication>

#include <algorithm>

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
  // The thread touches only its own read: it fills the result and hands it
  // over by a call queued to this object's thread. The destructor joins the
  // thread before this object goes, and Qt drops calls queued for an object
  // that is gone.
  r->thread = std::thread([this, r, path] {
    r->result = ReadPictureFile(path, &r->cancel);
    QMetaObject::invokeMethod(this, [this, r] { HandBack(r); }, Qt::QueuedConnection);
  });
}

void PictureLoader::HandBack(Read* r) {
  auto it = std::find_if(reads_.begin(), reads_.end(), [r](const auto& read) { return read.get() == r; });
  if (it == reads_.end()) return;
  // The thread has finished its work; the join makes its result ours.
  r->thread.join();
  std::unique_ptr<Read> read = std::move(*it);
  reads_.erase(it);
  if (reads_.empty()) QGuiApplication::restoreOverrideCursor();
  if (!read->cancel.load() && read->done) read->done(std::move(read->result));
}

}  // namespace brevan

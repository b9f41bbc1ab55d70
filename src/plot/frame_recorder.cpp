/*
 * Writes animation frames as JPEG files through a ReplacingFile and keeps the tally of a
 * recording. Start or AwaitFolder resets it, and Record numbers and writes each tick's frame. Lose
 * notes the first failure, FlushFolder syncs the folder once, and TakeReport turns the tally into
 * one line and clears it.
 */
#include "plot/frame_recorder.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QPainter>

#include <ostream>

#include "files/safe_write.h"
#include "model/numtext.h"

namespace brevan {

namespace {

// The encoder's output, straight into the stream of the file being written.
class StreamDevice : public QIODevice {
 public:
  explicit StreamDevice(std::ostream& out) : out_(out) {}
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // Returns -1 once the stream is in a failed state, so the image writer sees the error.
  qint64 writeData(const char* data, qint64 size) override {
    out_.write(data, static_cast<std::streamsize>(size));
    return out_ ? size : -1;
  }

 private:
  std::ostream& out_;
};

}  // namespace

QString FrameFileName(Int frameNo) {
  return QStringLiteral("Pic") + QString::fromStdString(Str(frameNo)) + QStringLiteral(".jpg");
}

bool WriteFrameJpeg(const std::filesystem::path& path, const std::function<QImage()>& frame,
                    std::string* problem, bool flushFolder) {
  ReplacingFile file;
  if (!file.Open(path, problem)) return false;
  const QImage picture = frame();
  if (picture.isNull()) {
    file.Abandon();
    if (problem) *problem = "there is no picture of the canvas";
    return false;
  }
  // The picture is painted over white so that its transparent pixels come out white, because JPEG
  // keeps no alpha.
  QImage flat(picture.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
  }
  bool encoded = false;
  {
    StreamDevice device(file.stream());
    encoded = device.open(QIODevice::WriteOnly) && flat.save(&device, "JPG");
  }
  // A stream that failed part-way is told by Commit, with the system's reason.
  if (!encoded && file.stream()) {
    file.Abandon();
    if (problem) *problem = "the picture could not be encoded as JPEG";
    return false;
  }
  return file.Commit(problem, flushFolder);
}

void FrameRecorder::Start(const QString& folder) {
  // The previous recording's frames are synced to the disk before its folder is forgotten.
  FlushFolder();
  folder_ = folder;
  awaitingFolder_ = false;
  frameNo_ = 0;
  lost_ = 0;
  ticksTold_ = 0;
  lostTold_ = 0;
  firstLost_.clear();
  firstReason_.clear();
}

void FrameRecorder::AwaitFolder() {
  // This clears everything as an empty-folder Start would, then makes Record do nothing until
  // Start is called.
  Start(QString());
  awaitingFolder_ = true;
}

bool FrameRecorder::Record(const std::function<QImage()>& frame) {
  if (awaitingFolder_) return false;
  // The number advances even for a frame that is later lost, which leaves a gap in the names.
  ++frameNo_;
  ++ticksTold_;
  const QString name = FrameFileName(frameNo_);
  // With no folder, every tick is lost with an empty reason, and TakeReport then says no folder
  // was chosen.
  if (folder_.isEmpty()) {
    Lose(name, QString());
    return false;
  }
  std::string problem;
  // Each frame is on the disk before it takes its name; the folder is put
  // there once, by FlushFolder: a second flush per frame would cost a tick
  // more than the frame itself on a busy disk.
  if (!WriteFrameJpeg(QFile::encodeName(QDir(folder_).filePath(name)).toStdString(), frame, &problem, false)) {
    Lose(name, QString::fromStdString(problem));
    return false;
  }
  unflushed_ = true;
  return true;
}

void FrameRecorder::FlushFolder() {
  if (!unflushed_) return;
  unflushed_ = false;
  // The call is qualified so that it reaches the namespace function and not this member.
  brevan::FlushFolder(QFile::encodeName(folder_).toStdString());
}

void FrameRecorder::Lose(const QString& name, const QString& why) {
  ++lost_;
  // lost_ counts the whole recording, while lostTold_ restarts at each report; its first increment
  // since a report keeps the name and reason.
  if (lostTold_++ == 0) {
    firstLost_ = name;
    firstReason_ = why;
  }
}

QString FrameRecorder::TakeReport() {
  QString line;
  if (lostTold_ > 0) {
    // Example: 3 frames lost of 26 ticks gives "3 of 26 animation frames could not be written".
    line = QStringLiteral("%1 of %2 animation %3 could not be written")
               .arg(lostTold_)
               .arg(ticksTold_)
               .arg(ticksTold_ == 1 ? QStringLiteral("frame") : QStringLiteral("frames"));
    if (folder_.isEmpty()) {
      line += QStringLiteral(": no folder was chosen.");
    } else {
      // With only one frame lost, the "The first, " prefix is dropped, giving e.g. "Pic2.jpg:
      // reason.".
      line += QStringLiteral(" in \"%1\". %2%3: %4.")
                  .arg(QDir::toNativeSeparators(folder_),
                       lostTold_ == 1 ? QString() : QStringLiteral("The first, "), firstLost_, firstReason_);
    }
  }
  ticksTold_ = 0;
  lostTold_ = 0;
  firstLost_.clear();
  firstReason_.clear();
  return line;
}

}  // namespace brevan

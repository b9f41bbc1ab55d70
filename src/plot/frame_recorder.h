// The animation frames of a recording: one per tick of a run, written as
// Pic1.jpg, Pic2.jpg, ... in the folder chosen when the recording started.
// The number moves on with every tick, so that a frame that cannot be
// written leaves a gap and the next tick writes the next number; what was
// lost is told once, in one History line, rather than frame by frame.
//
// Typical use by the main window:
//   recorder.AwaitFolder();                  // while the folder dialog is open
//   recorder.Start(chosenFolder);            // empty: the dialog was cancelled
//   recorder.Record([&] { return picture; }); // every tick with recording on
//   QString line = recorder.TakeReport();    // the run ended or recording stopped
#pragma once

#include <QImage>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>

#include "model/state.h"

namespace brevan {

// The file name of animation frame n: "Pic" + n + ".jpg".
QString FrameFileName(Int frameNo);

// Writes the picture `frame` gives as a JPEG file at `path`, its uncovered
// pixels white, through a temporary file renamed over `path` when whole
// (ReplacingFile), so that a frame is written whole or not at all. The name
// is checked first: when a folder, a device or a named pipe stands there (it
// is never opened, so never waited on), or no file can be made beside it,
// `frame` is not called and nothing is encoded. False, with `problem` set
// and `path` left as it was with no temporary file, when the frame could not
// be written. The frame is on the disk before it takes its name; its folder
// is put on the disk too unless `flushFolder` is false (a recording flushes
// it once, FrameRecorder::FlushFolder).
bool WriteFrameJpeg(const std::filesystem::path& path, const std::function<QImage()>& frame,
                    std::string* problem, bool flushFolder = true);

class FrameRecorder {
 public:
  // A new recording into `folder` (empty when none was chosen): the next
  // tick's frame is number 1, and nothing is counted lost.
  void Start(const QString& folder);
  // While the folder of a new recording is being chosen: ticks neither
  // write nor count a frame, and the earlier folder is forgotten.
  void AwaitFolder();

  // One tick's frame: its number is one past the last tick's, written or
  // not, and the picture `frame` gives is written as FrameFileName(number)
  // in the folder, replacing a file of that name. A frame that cannot be
  // written whole (no folder, a device, a named pipe or a folder of its
  // name, a full disk) is skipped and counted lost, its name left as it
  // was. `frame` is called only once the name was found writable. True when
  // the frame was written.
  bool Record(const std::function<QImage()>& frame);

  // Puts the folder of the frames written since the last call on the disk:
  // each frame is there before it takes its name, but their names are put
  // there once, when the run ends or recording is turned off, rather than
  // at every tick (the names of a run cut short by a crash may be lost, no
  // frame is ever half there).
  void FlushFolder();

  // The History line on the frames lost since the last report: how many of
  // how many, in which folder, and the first one's name and reason, e.g.
  //   3 of 26 animation frames could not be written in "/home/me/frames".
  //   The first, Pic2.jpg: it is a device.
  // (one line). Empty when none was lost. A new tally starts either way.
  QString TakeReport();

  // The number of the latest tick's frame, written or not; 0 before the
  // first.
  Int frameNo() const { return frameNo_; }
  const QString& folder() const { return folder_; }
  // Frames of this recording that could not be written.
  int lost() const { return lost_; }

 private:
  void Lose(const QString& name, const QString& why);

  QString folder_;
  bool awaitingFolder_ = false;
  Int frameNo_ = 0;
  int lost_ = 0;
  bool unflushed_ = false;  // frames were written whose folder is not yet on the disk
  // Since the last report: the ticks, the frames lost, the first lost.
  int ticksTold_ = 0;
  int lostTold_ = 0;
  QString firstLost_;
  QString firstReason_;
};

}  // namespace brevan

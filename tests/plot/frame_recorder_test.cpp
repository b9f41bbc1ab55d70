// The animation recorder: frame numbers that move on with every tick, frames
// whose names are refused before any picture is made or encoded, and the one
// line that tells what was lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "plot/frame_recorder.h"
#include "../support/sync_log.h"

namespace brevan {
namespace {

namespace fs = std::filesystem;

QImage Red() {
  QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::red);
  return picture;
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// A name that cannot take a file costs no picture and no encoding: the
// picture is asked for only once the name is found writable.
TEST(FrameRecorder, ARefusedNameIsSkippedBeforeAnyPictureIsMade) {
  struct Case {
    const char* what;
    void (*lay)(const fs::path& at);
    const char* reason;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "it is a folder"},
      {"a named pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "it is a named pipe"},
      {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/null", at); }, "it is a device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path folder = QFile::encodeName(dir.path()).toStdString();
    c.lay(folder / "Pic2.jpg");
    FrameRecorder recorder;
    recorder.Start(dir.path());
    int pictures = 0;
    auto picture = [&] {
      ++pictures;
      return Red();
    };
    EXPECT_TRUE(recorder.Record(picture));
    EXPECT_EQ(pictures, 1);
    EXPECT_FALSE(recorder.Record(picture));
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(recorder.Record(picture));
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(recorder.frameNo(), 3);
    EXPECT_EQ(recorder.lost(), 1);
    EXPECT_EQ(Entries(folder), (std::set<std::string>{"Pic1.jpg", "Pic2.jpg", "Pic3.jpg"}));
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("Pic3.jpg"))).size(), QSize(40, 30));
    EXPECT_EQ(recorder.TakeReport(), QStringLiteral("1 of 3 animation frames could not be written in \"") +
                                         dir.path() + QStringLiteral("\". Pic2.jpg: ") +
                                         QString::fromLatin1(c.reason) + QStringLiteral("."));
  }
}

// Each frame is on the disk, whole, before it takes its name; the folder,
// which holds the names, is put there once when the recorder is told the run
// ended (or recording was turned off), not at every tick; not again while no
// frame was written since; and before a recording started anew leaves it.
TEST(FrameRecorder, EachFrameIsOnTheDiskBeforeItsNameTheFolderOnceAtTheEnd) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path folder = QFile::encodeName(dir.path()).toStdString();
  FrameRecorder recorder;
  recorder.Start(dir.path());
  testing::WatchSyncs((folder / "Pic2.jpg").string());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(recorder.Record(Red));
  const std::vector<testing::SyncNote> ticks = testing::TakeSyncs();
  struct stat pic2{}, where{};
  ASSERT_EQ(::stat((folder / "Pic2.jpg").c_str(), &pic2), 0);
  ASSERT_EQ(::stat(folder.c_str(), &where), 0);
  ASSERT_EQ(ticks.size(), 3u);
  for (const char* name : {"Pic1.jpg", "Pic2.jpg", "Pic3.jpg"}) {
    SCOPED_TRACE(name);
    struct stat st{};
    ASSERT_EQ(::stat((folder / name).c_str(), &st), 0);
    int seen = 0;
    for (const testing::SyncNote& note : ticks)
      if (!note.folder && note.inode == st.st_ino) {
        ++seen;
        EXPECT_EQ(note.size, st.st_size) << "not all of the frame was on the disk";
      }
    EXPECT_EQ(seen, 1);
  }
  for (const testing::SyncNote& note : ticks) {
    EXPECT_FALSE(note.folder) << "the folder was put on the disk at a tick";
    if (note.inode == pic2.st_ino) {
      EXPECT_EQ(note.nameHeld, 0u) << "Pic2.jpg had its name before it was on the disk";
    }
  }

  testing::WatchSyncs((folder / "Pic2.jpg").string());
  recorder.FlushFolder();
  recorder.FlushFolder();
  const std::vector<testing::SyncNote> end = testing::TakeSyncs();
  ASSERT_EQ(end.size(), 1u);
  EXPECT_TRUE(end[0].folder);
  EXPECT_EQ(end[0].inode, where.st_ino);
  EXPECT_EQ(end[0].nameHeld, pic2.st_ino);

  // A recording started anew, in another folder, puts the earlier one's
  // folder on the disk first, when frames were written since it last was.
  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  ASSERT_TRUE(recorder.Record(Red));  // Pic4.jpg
  testing::WatchSyncs((folder / "Pic4.jpg").string());
  recorder.Start(other.path());
  const std::vector<testing::SyncNote> restart = testing::TakeSyncs();
  ASSERT_EQ(restart.size(), 1u);
  EXPECT_TRUE(restart[0].folder);
  EXPECT_EQ(restart[0].inode, where.st_ino);
}

// The report covers the ticks since the last one, and is told once.
TEST(FrameRecorder, TellsEachLossOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path folder = QFile::encodeName(dir.path()).toStdString();
  fs::create_directory(folder / "Pic1.jpg");
  fs::create_symlink("/dev/null", folder / "Pic3.jpg");
  FrameRecorder recorder;
  recorder.Start(dir.path());
  recorder.Record(Red);
  EXPECT_EQ(recorder.TakeReport(),
            QStringLiteral("1 of 1 animation frame could not be written in \"") + dir.path() +
                QStringLiteral("\". Pic1.jpg: it is a folder."));
  EXPECT_EQ(recorder.TakeReport(), QString());
  for (int i = 0; i < 4; ++i) recorder.Record(Red);  // Pic2 .. Pic5
  EXPECT_EQ(recorder.TakeReport(), QStringLiteral("1 of 4 animation frames could not be written in \"") +
                                       dir.path() + QStringLiteral("\". Pic3.jpg: it is a device."));
  recorder.Record(Red);
  EXPECT_EQ(recorder.TakeReport(), QString());  // Pic6, written
  fs::create_directory(folder / "Pic7.jpg");
  fs::create_directory(folder / "Pic8.jpg");
  for (int i = 0; i < 4; ++i) recorder.Record(Red);
  EXPECT_EQ(recorder.lost(), 4);
  EXPECT_EQ(Entries(folder), (std::set<std::string>{"Pic1.jpg", "Pic2.jpg", "Pic3.jpg", "Pic4.jpg", "Pic5.jpg",
                                                    "Pic6.jpg", "Pic7.jpg", "Pic8.jpg", "Pic9.jpg",
                                                    "Pic10.jpg"}));
  EXPECT_EQ(recorder.TakeReport(), QStringLiteral("2 of 4 animation frames could not be written in \"") +
                                       dir.path() +
                                       QStringLiteral("\". The first, Pic7.jpg: it is a folder."));
  // A new recording starts from 1 with nothing lost.
  recorder.Start(dir.path());
  EXPECT_EQ(recorder.frameNo(), 0);
  EXPECT_EQ(recorder.lost(), 0);
}

// While the folder is being chosen ticks count nothing; with none chosen
// every tick's frame is lost.
TEST(FrameRecorder, WithoutAFolder) {
  FrameRecorder recorder;
  int pictures = 0;
  auto picture = [&] {
    ++pictures;
    return Red();
  };
  recorder.AwaitFolder();
  EXPECT_FALSE(recorder.Record(picture));
  EXPECT_EQ(recorder.frameNo(), 0);
  EXPECT_EQ(recorder.TakeReport(), QString());
  recorder.Start(QString());
  EXPECT_FALSE(recorder.Record(picture));
  EXPECT_FALSE(recorder.Record(picture));
  EXPECT_EQ(recorder.frameNo(), 2);
  EXPECT_EQ(pictures, 0);
  EXPECT_EQ(recorder.TakeReport(), QStringLiteral("2 of 2 animation frames could not be written: no folder was chosen."));
}

TEST(FrameRecorder, FrameFileNames) {
  EXPECT_EQ(FrameFileName(1), QStringLiteral("Pic1.jpg"));
  EXPECT_EQ(FrameFileName(12), QStringLiteral("Pic12.jpg"));
}

}  // namespace
}  // namespace brevan

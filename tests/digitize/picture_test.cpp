// The scanned picture: opening JPEG, PNG, TIFF and PDF files made at test
// time, read on worker threads; the Picture Scale & Position dialog, the
// armed drag, and how the painter places a scaled and turned picture.
#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/tab_panel.h"
#include "digitize/picture_loader.h"
#include "digitize/picture_reader_protocol.h"
#include "digitize_test_support.h"
#include "rerun_in_child.h"
#include "model/defaults.h"
#include "model/numtext.h"
#include "plot/painter.h"
#include "../support/endless_input.h"
#include "../support/file_text.h"
#include "../support/saved_renders.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <sstream>
#include <thread>

namespace brevan::digitizetest {
namespace {

// Stops a read's reader process as soon as it runs (SIGSTOP), so that a
// cancel, a quit or a signal of the test's lands while the read is going on,
// and hands the test its process id.
class ReaderGate {
 public:
  static std::shared_ptr<ReaderGate> Make() { return std::make_shared<ReaderGate>(); }
  static std::function<void(pid_t)> Hook(const std::shared_ptr<ReaderGate>& gate) {
    return [gate](pid_t pid) { gate->Enter(pid); };
  }
  bool WaitEntered() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return pid_ > 0; });
  }
  pid_t pid() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pid_;
  }

 private:
  void Enter(pid_t pid) {
    ::kill(pid, SIGSTOP);
    std::lock_guard<std::mutex> lock(mutex_);
    pid_ = pid;
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  pid_t pid_ = -1;
};

// True once the process `pid` is gone, reaped too (no zombie left), within
// `ms` milliseconds.
bool ProcessGone(pid_t pid, int ms = 10000) {
  QDeadlineTimer deadline(ms);
  for (;;) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    if (deadline.hasExpired()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

PictureReader Reader() { return testing::TestPictureReader(); }

QImage Noise(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  quint32 state = 4321;
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) line[x] = 0xff000000u | ((state = state * 1664525u + 1013904223u) >> 8);
  }
  return image;
}

// One file of each kind, each read through several reads of the file (or a
// page of many drawing steps), so that a read can be held half-way.
// `picture` saved as "<stem>.<format>" in `dir` in each of `formats`.
QStringList SavedInEachFormat(const QTemporaryDir& dir, const QImage& picture, const QString& stem,
                              std::initializer_list<const char*> formats) {
  QStringList paths;
  for (const char* format : formats) {
    const QString path = dir.filePath(stem + QLatin1Char('.') + QString::fromLatin1(format).toLower());
    EXPECT_TRUE(picture.save(path, format)) << format;
    paths << path;
  }
  return paths;
}

QStringList EveryKindOfFile(const QTemporaryDir& dir) {
  QStringList paths = SavedInEachFormat(dir, Noise(600, 400), QStringLiteral("noise"), {"JPEG", "PNG", "TIFF"});
  const QString pdf = dir.filePath(QStringLiteral("noise.pdf"));
  {
    QPdfWriter writer(pdf);
    QPainter p(&writer);
    for (int i = 0; i < 400; ++i) p.fillRect(QRect((i * 37) % 900, (i * 53) % 900, 60, 60), QColor::fromRgb(i * 97));
  }
  paths << pdf;
  return paths;
}

class Picture1 : public DigitizeWindow {
 protected:
  QString Save(const QImage& image, const char* name, const char* format) {
    const QString path = dir.filePath(QLatin1String(name));
    EXPECT_TRUE(image.save(path, format)) << name;
    return path;
  }
  static QImage Filled(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
  }
  // Open Picture, and the read waited for (at most `ms`: a hang).
  bool Open(const QString& path, int ms = 60000) {
    const bool done = StartOpen(path);
    EXPECT_TRUE(WaitForPicture(ms));
    return done;
  }
  bool StartOpen(const QString& path) {
    prompter.openAnswer = path;
    return w->Dispatch(QStringLiteral("OpenPicture"));
  }
  // A scan of noise, slow to read: w x h pixels in `format`.
  QString NoisyScan(int w, int h, const char* name, const char* format) {
    QImage scan(w, h, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<quint32*>(scan.scanLine(y));
      for (int x = 0; x < w; ++x) {
        state = state * 1664525u + 1013904223u;
        line[x] = 0xff000000u | (state >> 8);
      }
    }
    return Save(scan, name, format);
  }
  ScanScalePositionDialog* Dialog() {
    w->EnableMenuItems();
    EXPECT_TRUE(w->MenuItem(QStringLiteral("DigitizePictureScalePosition"))->isEnabled());
    w->Dispatch(QStringLiteral("DigitizePictureScalePosition"));
    return D().pictureDialog();
  }
  QTemporaryDir dir;
};

TEST_F(Picture1, EachKindOfFileOpensAsAPictureAtItsStartPlacement) {
  QPdfWriter pdf(dir.filePath(QStringLiteral("section.pdf")));
  pdf.setPageSize(QPageSize(QSizeF(144, 72), QPageSize::Point));
  pdf.setResolution(72);
  {
    QPainter p(&pdf);
    p.fillRect(QRect(0, 0, 72, 72), Qt::red);
  }
  struct Case {
    QString path;
    QSize size;
  };
  const Case cases[] = {
      {Save(Filled(40, 30, Qt::green), "a.png", "PNG"), {40, 30}},
      {Save(Filled(41, 31, Qt::blue), "b.jpg", "JPEG"), {41, 31}},
      {Save(Filled(42, 32, Qt::yellow), "c.tif", "TIFF"), {42, 32}},
      // The content decides, not the name.
      {Save(Filled(43, 33, Qt::cyan), "d.png", "JPEG"), {43, 33}},
      // A PDF's first page at 150 dpi: 2 x 1 inches.
      {dir.filePath(QStringLiteral("section.pdf")), {300, 150}},
  };
  for (const Case& c : cases) {
    w->SetChecked(QStringLiteral("PlotPicture"), false);
    EXPECT_TRUE(Open(c.path));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
    const ScannedPicture& pix = V().pix;
    ASSERT_TRUE(pix.loaded()) << c.path.toStdString();
    EXPECT_EQ(pix.image.size(), c.size) << c.path.toStdString();
    EXPECT_EQ(pix.scale, 1.0);
    EXPECT_EQ(pix.opacity, 50.0);
    EXPECT_EQ(pix.rotation, 0.0);
    EXPECT_EQ(pix.x, c.size.width() * 0.5);
    EXPECT_EQ(pix.y, c.size.height() * 0.5);
    EXPECT_TRUE(w->Checked(QStringLiteral("PlotPicture")));
  }
  EXPECT_TRUE(prompter.filters.first().contains(QStringLiteral("*.tiff")));
  EXPECT_TRUE(prompter.filters.first().contains(QStringLiteral("*.pdf")));
  w->EnableMenuItems();
  EXPECT_TRUE(w->MenuItem(QStringLiteral("PlotPicture"))->isEnabled());
}

TEST_F(Picture1, ATenThousandByEightThousandColourScanOpens) {
  QImage scan(10000, 8000, QImage::Format_RGB32);
  ASSERT_FALSE(scan.isNull());
  scan.fill(QColor(200, 180, 150));
  const QString path = Save(scan, "large.png", "PNG");
  scan = QImage();
  // 320 MB to decode and convert: seconds alone, minutes on two cores shared
  // with other tests under a sanitizer.
  EXPECT_TRUE(Open(path, 15 * 60000));
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(V().pix.image.size(), QSize(10000, 8000));
}

TEST_F(Picture1, AFileThatCannotBeReadChangesNothingAndIsNamed) {
  Open(Save(Filled(40, 30, Qt::green), "good.png", "PNG"));
  V().pix.scale = 2.0;
  QFile bad(dir.filePath(QStringLiteral("broken.png")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("\x89PNG\r\n\x1a\n not really");
  bad.close();
  QFile emptyPdf(dir.filePath(QStringLiteral("empty.pdf")));
  ASSERT_TRUE(emptyPdf.open(QIODevice::WriteOnly));
  emptyPdf.write("%PDF-1.4\n%%EOF\n");
  emptyPdf.close();
  for (const char* name : {"broken.png", "empty.pdf", "missing.jpg"}) {
    prompter.messages.clear();
    EXPECT_TRUE(Open(dir.filePath(QLatin1String(name))));
    ASSERT_EQ(prompter.messages.size(), 1) << name;
    EXPECT_TRUE(prompter.messages[0].contains(QLatin1String(name))) << prompter.messages[0].toStdString();
    EXPECT_EQ(V().pix.image.size(), QSize(40, 30)) << name;
    EXPECT_EQ(V().pix.scale, 2.0) << name;
  }
  // Cancelling the file dialog changes nothing either.
  prompter.messages.clear();
  EXPECT_TRUE(Open(QString()));
  EXPECT_TRUE(prompter.messages.isEmpty());
  EXPECT_EQ(V().pix.scale, 2.0);
}

TEST_F(Picture1, OpenPictureReadsOnAWorkerAndPutsThePictureInPlaceInOneStep) {
  Open(Save(Filled(40, 30, Qt::green), "small.png", "PNG"));
  const QString large = NoisyScan(3000, 2000, "large.tif", "TIFF");
  std::vector<QSize> installed;
  D().context().enableMenuItems = [&] {
    installed.push_back(V().pix.image.size());
    w->EnableMenuItems();
  };
  V().pix.opacity = 70;
  ASSERT_TRUE(StartOpen(large));
  // The command returns at once; the window goes on with the old picture and
  // shows the busy cursor.
  EXPECT_EQ(V().pix.image.size(), QSize(40, 30));
  EXPECT_EQ(V().pix.opacity, 70.0);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
  ASSERT_TRUE(WaitForPicture());
  EXPECT_EQ(installed, std::vector<QSize>{QSize(3000, 2000)});
  EXPECT_EQ(V().pix.opacity, 50.0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(Picture1, ASecondOpenWhileOneIsReadReplacesIt) {
  Open(Save(Filled(40, 30, Qt::green), "first.png", "PNG"));
  const QString large = NoisyScan(3000, 2000, "large.png", "PNG");
  const QString small = Save(Filled(41, 31, Qt::blue), "small.png", "PNG");
  QFile bad(dir.filePath(QStringLiteral("broken.png")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("\x89PNG\r\n\x1a\n not really");
  bad.close();
  std::vector<QSize> installed;
  D().context().enableMenuItems = [&] {
    installed.push_back(V().pix.image.size());
    w->EnableMenuItems();
  };
  // The later file wins; the earlier read is dropped, picture and message.
  StartOpen(large);
  StartOpen(small);
  ASSERT_TRUE(WaitForPicture());
  EXPECT_EQ(installed, std::vector<QSize>{QSize(41, 31)});
  StartOpen(dir.filePath(QStringLiteral("broken.png")));
  StartOpen(small);
  ASSERT_TRUE(WaitForPicture());
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  // A failing later file gives its one message and keeps the picture shown.
  installed.clear();
  StartOpen(large);
  StartOpen(dir.filePath(QStringLiteral("broken.png")));
  ASSERT_TRUE(WaitForPicture());
  EXPECT_TRUE(installed.empty());
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_TRUE(prompter.messages[0].contains(QStringLiteral("broken.png")));
  EXPECT_EQ(V().pix.image.size(), QSize(41, 31));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The quit while a reader is stopped half-way: the window goes at once, and
// the reader is killed and reaped, its thread ended, without the test
// letting the reader go on.
TEST_F(Picture1, QuittingWhileAPictureIsReadEndsAtOnce) {
  for (const QString& path : EveryKindOfFile(dir)) {
    if (!app) SetUp();
    auto gate = ReaderGate::Make();
    D().pictureLoader().SetReaderStartedHook(ReaderGate::Hook(gate));
    const auto reads = app->pictureReads();
    StartOpen(path);
    ASSERT_TRUE(gate->WaitEntered()) << path.toStdString();
    QElapsedTimer clock;
    clock.start();
    app.reset();
    EXPECT_LT(clock.elapsed(), 2000) << path.toStdString();
    QApplication::processEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << path.toStdString();
    EXPECT_TRUE(ProcessGone(gate->pid())) << path.toStdString();
    EXPECT_TRUE(reads->WaitUntilNoneRuns(10000)) << path.toStdString();
  }
}

TEST_F(Picture1, ASecondOpenDuringAJpegReadTakesOverTheCursorAndIsShownAtOnce) {
  auto gate = ReaderGate::Make();
  D().pictureLoader().SetReaderStartedHook(ReaderGate::Hook(gate));
  const auto reads = app->pictureReads();
  StartOpen(Save(Noise(600, 400), "held.jpg", "JPEG"));
  ASSERT_TRUE(gate->WaitEntered());
  D().pictureLoader().SetReaderStartedHook(nullptr);
  StartOpen(Save(Filled(41, 31, Qt::blue), "small.png", "PNG"));
  // The JPEG's reader, stopped, is killed at the second open.
  EXPECT_TRUE(ProcessGone(gate->pid()));
  ASSERT_TRUE(WaitForPicture());
  EXPECT_EQ(V().pix.image.size(), QSize(41, 31));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Both threads end; the JPEG's hands nothing back.
  EXPECT_TRUE(reads->WaitUntilNoneRuns(10000));
  QTest::qWait(20);
  EXPECT_EQ(V().pix.image.size(), QSize(41, 31));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(prompter.messages.isEmpty());
}

// The loader alone, without the window: what the threads hand over.
TEST(PictureLoader1, OnlyTheLatestReadIsHandedBackAndALoaderGoneWhileReadingCallsNothing) {
  QTemporaryDir dir;
  QImage noise(1500, 1000, QImage::Format_RGB32);
  quint32 state = 99;
  for (int y = 0; y < noise.height(); ++y) {
    auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
    for (int x = 0; x < noise.width(); ++x) line[x] = 0xff000000u | ((state = state * 1664525u + 1013904223u) >> 8);
  }
  const QString large = dir.filePath(QStringLiteral("large.png")), small = dir.filePath(QStringLiteral("small.png"));
  ASSERT_TRUE(noise.save(large, "PNG"));
  ASSERT_TRUE(noise.copy(0, 0, 30, 20).save(small, "PNG"));

  std::vector<QSize> got;
  {
    PictureReadThreads reads(Reader());
    PictureLoader loader(reads);
    for (const QString& path : {large, large, small})
      loader.Start(path, [&](PictureFile file) { got.push_back(file.image.size()); });
    EXPECT_TRUE(loader.busy());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    QDeadlineTimer deadline(60000);
    while (loader.busy() && !deadline.hasExpired()) QTest::qWait(5);
    EXPECT_FALSE(loader.busy());
    EXPECT_EQ(got, std::vector<QSize>{QSize(30, 20)});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    loader.Start(large, [&](PictureFile file) { got.push_back(file.image.size()); });
  }
  QTest::qWait(50);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(PictureLoader1, ACancelDuringAReadGivesBackTheGuiThreadAtOnce) {
  QTemporaryDir dir;
  for (const QString& path : EveryKindOfFile(dir)) {
    auto gate = ReaderGate::Make();
    PictureReadThreads reads(Reader());
    auto loader = std::make_unique<PictureLoader>(reads);
    int handedBack = 0;
    loader->SetReaderStartedHook(ReaderGate::Hook(gate));
    loader->Start(path, [&](PictureFile) { ++handedBack; });
    ASSERT_TRUE(gate->WaitEntered()) << path.toStdString();
    QElapsedTimer clock;
    clock.start();
    loader.reset();
    EXPECT_LT(clock.elapsed(), 2000) << path.toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << path.toStdString();
    EXPECT_TRUE(ProcessGone(gate->pid())) << path.toStdString();
    EXPECT_TRUE(reads.WaitUntilNoneRuns(10000)) << path.toStdString();
    QTest::qWait(20);
    EXPECT_EQ(handedBack, 0) << path.toStdString();
  }
}

TEST(PictureFile1, AReadCancelledWhileItRunsGivesNoPictureAndNoMessage) {
  QTemporaryDir dir;
  for (const QString& path : EveryKindOfFile(dir)) {
    const PictureFile read = ReadPictureFile(Reader(), path);
    EXPECT_FALSE(read.image.isNull()) << path.toStdString();
    // The cancel comes once the reader runs.
    ReadCancel cancel;
    bool begun = false;
    const PictureFile cancelled = ReadPictureFile(Reader(), path, &cancel, [&](pid_t) {
      begun = true;
      cancel.Cancel();
    });
    EXPECT_TRUE(begun) << path.toStdString();
    EXPECT_TRUE(cancelled.image.isNull()) << path.toStdString();
    EXPECT_TRUE(cancelled.error.isEmpty()) << path.toStdString();
  }
}

// True once the thread `tid` of this process waits in poll, within 10 s.
bool WaitsInPoll(pid_t tid) {
  const std::string at = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    std::ifstream file(at);
    long call = -1;
    if (file >> call) {
#ifdef SYS_poll
      if (call == SYS_poll) return true;
#endif
      if (call == SYS_ppoll) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// A cancel made while every descriptor was in use has no wake-up descriptor;
// it still ends a read that waits on its reader (stopped here), which looks
// at it every few milliseconds, and the read gives nothing.
TEST(PictureFile1, ACancelWithoutAWakeUpDescriptorStillEndsTheRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("section.png"));
  ASSERT_TRUE(Noise(60, 40).save(path, "PNG"));
  std::unique_ptr<ReadCancel> cancel;
  {
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
    const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lowest, 0);
    ::close(lowest);
    rlimit full = was;
    full.rlim_cur = static_cast<rlim_t>(lowest);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &full), 0);
    cancel = std::make_unique<ReadCancel>();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &was), 0);
  }
  ASSERT_EQ(cancel->fd(), -1);
  const std::shared_ptr<ReaderGate> gate = ReaderGate::Make();
  std::atomic<pid_t> tid{0};
  std::atomic<bool> ended{false};
  PictureFile read{QImage(1, 1, QImage::Format_RGB32), QStringLiteral("not read")};
  std::thread reading([&] {
    tid = static_cast<pid_t>(::syscall(SYS_gettid));
    read = ReadPictureFile(Reader(), path, cancel.get(), ReaderGate::Hook(gate));
    ended = true;
  });
  const bool entered = gate->WaitEntered();
  const bool waiting = entered && WaitsInPoll(tid.load());
  bool inTime = false;
  {
    // A read that goes on has its reader killed.
    testing::ReadDeadline deadline(std::chrono::seconds(5), [&] {
      if (gate->pid() > 0) ::kill(gate->pid(), SIGKILL);
    });
    cancel->Cancel();
    while (!ended.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    inTime = deadline.Ended();
  }
  reading.join();
  EXPECT_TRUE(entered);
  EXPECT_TRUE(waiting) << "the read did not wait on its reader";
  EXPECT_TRUE(inTime) << "the cancel did not end the read";
  EXPECT_TRUE(read.image.isNull());
  EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
  EXPECT_TRUE(ProcessGone(gate->pid()));
}

// What can be chosen in place of a picture and must neither be waited on nor
// opened: devices are refused before they are opened (the terminal is found
// never opened); a named pipe is read without waiting, whether nobody writes
// to it or its writer sends the start of a PNG picture and then stays open
// without writing; and so is a file whose read would wait for more (the
// kernel's log as a reader takes it, as root may). Each read runs under a
// deadline; one still waiting when it passes fails, and what it waits on is
// then hung up, let through or given a line so that the read ends.
TEST(PictureFile1, NothingChosenAsAPictureIsWaitedOnAndADeviceIsNotOpened) {
  namespace fs = std::filesystem;
  QTemporaryDir dir;
  const fs::path folder = dir.path().toStdString();
  auto name = [](const fs::path& p) { return QString::fromStdString(p.filename().string()); };
  auto read = [](const fs::path& path, const std::function<void()>& unblock) {
    testing::ReadDeadline deadline(std::chrono::seconds(10), unblock);
    const PictureFile file = ReadPictureFile(Reader(), QString::fromStdString(path.string()));
    EXPECT_TRUE(deadline.Ended()) << path << ": the read waited";
    return file;
  };

  testing::PseudoTerminal terminal;
  const std::vector<fs::path> devices = testing::DevicesToRefuse(terminal);
  ASSERT_FALSE(devices.empty());
  for (const fs::path& device : devices) {
    const PictureFile file = read(device, [&] { terminal.Hangup(); });
    EXPECT_TRUE(file.image.isNull()) << device;
    EXPECT_EQ(file.error.toStdString(), "The file \"" + device.filename().string() +
                                            "\" could not be opened as a picture (it is a device). Nothing was changed.")
        << device;
  }
  if (terminal.made()) {
    EXPECT_FALSE(terminal.Opened()) << "the read opened the terminal";
  }

  const fs::path silent = folder / "nobody writes.png";
  ASSERT_EQ(::mkfifo(silent.c_str(), 0600), 0);
  testing::StalledPipe stalled(folder, "stalled.png", "\x89PNG\r\n\x1a\n");
  ASSERT_TRUE(stalled.made());
  std::vector<std::pair<fs::path, std::function<void()>>> waiting = {
      {silent, [&] { testing::LetReaderThrough(silent); }},
      {stalled.path(),
       [&] {
         stalled.Close();
         testing::LetReaderThrough(stalled.path());
       }},
  };
  for (const testing::WaitingFile& f : testing::WaitingFiles()) waiting.emplace_back(f.path, [f] { f.Wake(); });
  for (const auto& [path, unblock] : waiting) {
    const PictureFile file = read(path, unblock);
    EXPECT_TRUE(file.image.isNull()) << path;
    EXPECT_TRUE(file.error.startsWith(QStringLiteral("The file \"") + name(path) +
                                      QStringLiteral("\" could not be opened as a picture")))
        << path << ": " << file.error.toStdString();
  }
}

// A named pipe is no picture file, whatever its name, even when its writer
// has sent a whole picture and closed its end: it is refused with the
// message and no picture, never decoded from what is left of it once its
// first bytes have been looked at for the mark of a PDF.
TEST(PictureFile1, APictureSentWholeThroughANamedPipeIsRefused) {
  namespace fs = std::filesystem;
  QTemporaryDir dir;
  QByteArray png, pdf;
  {
    QBuffer out(&png);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(&out, "PNG"));
  }
  {
    QBuffer out(&pdf);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    QPdfWriter writer(&out);
    writer.setPageSize(QPageSize(QSizeF(144, 72), QPageSize::Point));
    writer.setResolution(72);
    QPainter p(&writer);
    p.fillRect(QRect(0, 0, 50, 50), Qt::red);
  }
  const struct {
    const char* name;
    const QByteArray& bytes;
  } cases[] = {{"section.png", png}, {"section.pdf", png}, {"page.pdf", pdf}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = fs::path(dir.path().toStdString()) / c.name;
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // A reader of the test's own holds the pipe open, so that the writer
    // opens at once and its bytes wait in the pipe for the read.
    const int held = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    const int writer = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, c.bytes.constData(), static_cast<size_t>(c.bytes.size())), c.bytes.size());
    ::close(writer);
    const PictureFile file = ReadPictureFile(Reader(), QString::fromStdString(path.string()));
    ::close(held);
    EXPECT_TRUE(file.image.isNull()) << "opened as " << file.image.width() << "x" << file.image.height();
    EXPECT_TRUE(file.error.startsWith(QStringLiteral("The file \"%1\" could not be opened as a picture")
                                          .arg(QLatin1String(c.name))))
        << file.error.toStdString();
    EXPECT_TRUE(file.error.endsWith(QStringLiteral(". Nothing was changed."))) << file.error.toStdString();
  }
}

// The reason a refused file gives in its message says what is wrong with it:
// a read that fails (/proc/self/mem, whose first bytes are no memory of the
// program's) or that would wait for more (a pipe whose writer stays silent,
// the kernel's log where nothing waits in it) could not be read; a pipe that
// nobody writes to is empty, as an empty file is; a picture cut short is
// named by its format as damaged or incomplete, while one that announces more
// pixels than the decoder takes is too large; only a file of no format Qt
// knows is an unsupported format. Each read runs under a deadline, as above.
TEST(PictureFile1, ARefusedFileSaysWhyInItsMessage) {
  namespace fs = std::filesystem;
  QTemporaryDir dir;
  const fs::path folder = dir.path().toStdString();
  const QString couldNotBeRead = QStringLiteral("the file could not be read");
  struct Case {
    fs::path path;
    QString reason;
    std::function<void()> unblock;
  };
  std::vector<Case> cases;

  const QImage noise = Noise(300, 200);
  for (const char* format : {"PNG", "TIFF"}) {
    QByteArray whole;
    QBuffer buffer(&whole);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(noise.save(&buffer, format)) << format;
    const fs::path cut = folder / (std::string("cut short.") + QString::fromLatin1(format).toLower().toStdString());
    testing::WriteFile(cut, whole.left(whole.size() / 2).toStdString());
    cases.push_back(
        {cut, QStringLiteral("the ") + QLatin1String(format) + QStringLiteral(" picture is damaged or incomplete"), {}});
  }
  // A JPEG that announces 30000 x 30000 pixels, which the decoder refuses
  // for its size before it reaches the data.
  {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(Noise(16, 16).save(&buffer, "JPEG"));
    const qsizetype frame = jpeg.indexOf(QByteArrayLiteral("\xff\xc0"));
    ASSERT_GT(frame, 0);
    for (qsizetype at : {frame + 5, frame + 7}) {  // height, then width
      jpeg[at] = static_cast<char>(30000 >> 8);
      jpeg[at + 1] = static_cast<char>(30000 & 0xff);
    }
    const fs::path huge = folder / "huge.jpg";
    testing::WriteFile(huge, jpeg.toStdString());
    cases.push_back({huge, QStringLiteral("the picture is too large"), {}});
  }
  // A PNG of 16 bits a channel that announces 17000 x 17000 pixels: 2.2 GB
  // at the 8 bytes a pixel it is decoded to, within the limit at 4.
  {
    QImage deep(16, 16, QImage::Format_RGBA64);
    deep.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(deep.save(&buffer, "PNG"));
    ASSERT_EQ(png.mid(12, 4), QByteArrayLiteral("IHDR"));
    ASSERT_EQ(png[24], 16);  // bits a channel
    for (int at : {16, 20}) {  // width, then height, big-endian
      const quint32 side = 17000;
      for (int k = 0; k < 4; ++k) png[at + k] = static_cast<char>(side >> (24 - 8 * k));
    }
    // The header's CRC-32, over its type and data.
    quint32 crc = 0xffffffffu;
    for (int i = 12; i < 29; ++i) {
      crc ^= static_cast<quint8>(png[i]);
      for (int b = 0; b < 8; ++b) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int k = 0; k < 4; ++k) png[29 + k] = static_cast<char>(crc >> (24 - 8 * k));
    const fs::path deepPath = folder / "deep.png";
    testing::WriteFile(deepPath, png.toStdString());
    cases.push_back({deepPath, QStringLiteral("the picture is too large"), {}});
  }
  const fs::path empty = folder / "empty.png";
  { std::ofstream(empty.string()).flush(); }
  cases.push_back({empty, QStringLiteral("the file is empty"), {}});
  const fs::path text = folder / "notes.png";
  { std::ofstream(text.string()) << "a page of field notes, not a picture\n"; }
  cases.push_back({text, QStringLiteral("Unsupported image format"), {}});

  const fs::path silent = folder / "nobody writes.png";
  ASSERT_EQ(::mkfifo(silent.c_str(), 0600), 0);
  cases.push_back({silent, QStringLiteral("the file is empty"), [&] { testing::LetReaderThrough(silent); }});
  testing::StalledPipe stalled(folder, "stalled.png", "\x89PNG\r\n\x1a\n");
  ASSERT_TRUE(stalled.made());
  cases.push_back({stalled.path(), couldNotBeRead, [&] {
                     stalled.Close();
                     testing::LetReaderThrough(stalled.path());
                   }});
  // /proc/self/mem where its read fails at its start, as it does on Linux.
  if (const int fd = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC); fd >= 0) {
    char byte;
    const bool fails = ::read(fd, &byte, 1) < 0;
    ::close(fd);
    if (fails) cases.push_back({"/proc/self/mem", couldNotBeRead, {}});
  }
  for (const testing::WaitingFile& f : testing::WaitingFiles())
    cases.push_back({f.path, couldNotBeRead, [f] { f.Wake(); }});

  for (const Case& c : cases) {
    PictureFile file;
    {
      testing::ReadDeadline deadline(std::chrono::seconds(10), c.unblock ? c.unblock : std::function<void()>([] {}));
      file = ReadPictureFile(Reader(), QString::fromStdString(c.path.string()));
      EXPECT_TRUE(deadline.Ended()) << c.path << ": the read waited";
    }
    EXPECT_TRUE(file.image.isNull()) << c.path;
    EXPECT_EQ(file.error.toStdString(), "The file \"" + c.path.filename().string() +
                                            "\" could not be opened as a picture (" + c.reason.toStdString() +
                                            "). Nothing was changed.")
        << c.path;
  }

  // A JPEG cut short past its header opens, as far as its decoder takes it.
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(noise.save(&buffer, "JPEG"));
  const QString cutJpeg = dir.filePath(QStringLiteral("cut short.jpg"));
  QFile out(cutJpeg);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(jpeg.left(jpeg.size() / 2));
  out.close();
  const PictureFile opened = ReadPictureFile(Reader(), cutJpeg);
  EXPECT_TRUE(opened.error.isEmpty()) << opened.error.toStdString();
  EXPECT_EQ(opened.image.size(), QSize(300, 200));
}

// JPEGs damaged in their header: cut before and inside each marker up to the
// start of the scan, a Huffman table of an index no JPEG has, the first two
// bytes alone and the first 20. Each is refused as damaged, in a process with
// a dirty heap: Qt's JPEG reader leaves the kind of image it announces unset
// when it cannot read the header, and a reader that used that kind as it
// stood read far outside Qt's table of formats.
TEST(PictureFile1, AJpegDamagedInItsHeaderIsRefusedAsDamaged) {
  if (RanInAChildWithADirtyHeap()) return;
  QTemporaryDir dir;
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(Noise(40, 24).save(&buffer, "JPEG"));
  }
  ASSERT_EQ(jpeg.left(2), QByteArrayLiteral("\xff\xd8"));
  struct Case {
    std::string what;
    QByteArray bytes;
  };
  std::vector<Case> cases = {{"the two bytes FF D8", jpeg.left(2)}, {"the first 20 bytes", jpeg.left(20)}};
  // The markers of the header, each followed by its length, up to the scan's.
  int dht = 0;
  for (qsizetype at = 2; at + 4 <= jpeg.size();) {
    ASSERT_EQ(static_cast<quint8>(jpeg[at]), 0xffu) << at;
    const auto marker = static_cast<quint8>(jpeg[at + 1]);
    const std::string name = QStringLiteral("%1").arg(marker, 2, 16, QLatin1Char('0')).toUpper().toStdString();
    cases.push_back({"cut before the marker FF " + name + " at " + std::to_string(at), jpeg.left(at)});
    cases.push_back({"cut inside the marker FF " + name + " at " + std::to_string(at), jpeg.left(at + 3)});
    if (marker == 0xc4) {
      // The table's class and index: class 14, index 15.
      QByteArray bad = jpeg;
      bad[at + 4] = static_cast<char>(0xef);
      cases.push_back({"a Huffman table of index 0xEF at " + std::to_string(at), bad});
      ++dht;
    }
    if (marker == 0xda) break;
    at += 2 + ((static_cast<quint8>(jpeg[at + 2]) << 8) | static_cast<quint8>(jpeg[at + 3]));
  }
  EXPECT_GE(dht, 1);
  EXPECT_GE(cases.size(), 14u);
  for (const Case& c : cases) {
    const QString path = dir.filePath(QStringLiteral("section.jpg"));
    testing::WriteFile(path.toStdString(), c.bytes.toStdString());
    const PictureFile file = ReadPictureFile(Reader(), path);
    EXPECT_TRUE(file.image.isNull()) << c.what;
    EXPECT_EQ(file.error.toStdString(),
              "The file \"section.jpg\" could not be opened as a picture (the JPEG picture is damaged or "
              "incomplete). Nothing was changed.")
        << c.what;
  }
}

// Made on a read's thread once its reader runs; its destructor runs in the
// thread's exit, after the read has signalled its end, and takes a while.
struct SlowThreadExit {
  std::atomic<bool>* over = nullptr;
  ~SlowThreadExit() {
    if (!over) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    over->store(true);
  }
};

TEST(PictureLoader1, AReadCountsUntilItsThreadHasEndedItsExitIncluded) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("noise.png"));
  ASSERT_TRUE(Noise(600, 400).save(path, "PNG"));
  for (bool handedBack : {true, false}) {
    PictureReadThreads reads(Reader());
    std::atomic<bool> exitOver{false};
    auto loader = std::make_unique<PictureLoader>(reads);
    auto gate = ReaderGate::Make();
    loader->SetReaderStartedHook([&exitOver, enter = ReaderGate::Hook(gate)](pid_t pid) {
      thread_local SlowThreadExit exit;
      exit.over = &exitOver;
      enter(pid);
    });
    bool shown = false;
    loader->Start(path, [&](PictureFile) { shown = true; });
    ASSERT_TRUE(gate->WaitEntered()) << handedBack;
    EXPECT_EQ(reads.running(), 1) << handedBack;
    if (!handedBack) loader.reset();
    ::kill(gate->pid(), SIGCONT);
    if (handedBack) {
      QDeadlineTimer deadline(60000);
      while (!shown && !deadline.hasExpired()) QTest::qWait(5);
      EXPECT_TRUE(shown);
      while (reads.running() > 0 && !deadline.hasExpired()) QTest::qWait(5);
    } else {
      EXPECT_TRUE(reads.WaitUntilNoneRuns(60000));
    }
    EXPECT_EQ(reads.running(), 0) << handedBack;
    EXPECT_TRUE(exitOver) << handedBack;
  }
}

// Pictures of a few MB, read through many reads of the file: a cancel or a
// replacement lands inside the decoder at a moment that varies with each read.
QStringList LargeOfEachFormat(const QTemporaryDir& dir) {
  return SavedInEachFormat(dir, Noise(1000, 800), QStringLiteral("large"), {"TIFF", "PNG", "JPEG"});
}

// A read cancelled at any moment gives the whole picture (the cancel came too
// late) or nothing, never a message; whatever the decoder was doing, nothing
// is written outside its buffers (which the sanitizer builds check).
TEST(PictureFile1, AReadCancelledAtAnyMomentGivesTheWholePictureOrNothing) {
  QTemporaryDir dir;
  const QStringList paths = LargeOfEachFormat(dir);
  // The cancel comes k * k * 8 microseconds after the read began (k = 0 to
  // 122, up to 120 ms): close steps while a read on a fast machine is young,
  // and far enough for a slow one. Once three reads in a row have ended
  // whole, later cancels would come too late as well.
  for (const QString& path : paths) {
    int wholeInARow = 0;
    for (int k = 0; k <= 122 && wholeInARow < 3; ++k) {
      const int us = k * k * 8;
      ReadCancel cancel;
      std::mutex mutex;
      std::condition_variable ended;
      bool readEnded = false;
      // A read that ends first is not waited out.
      std::thread canceller([&, us] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!ended.wait_for(lock, std::chrono::microseconds(us), [&] { return readEnded; })) cancel.Cancel();
      });
      const PictureFile read = ReadPictureFile(Reader(), path, &cancel);
      {
        std::lock_guard<std::mutex> lock(mutex);
        readEnded = true;
        ended.notify_all();
      }
      canceller.join();
      EXPECT_TRUE(read.error.isEmpty()) << path.toStdString() << " " << us << " us: " << read.error.toStdString();
      if (!read.image.isNull()) {
        EXPECT_EQ(read.image.size(), QSize(1000, 800)) << path.toStdString() << " " << us << " us";
        ++wholeInARow;
      } else {
        wholeInARow = 0;
      }
    }
  }
}

// Reads of each format started one over the other with varied pauses, some
// handed back, most replaced while they decode, and the loader itself
// destroyed now and then during a read.
TEST(PictureLoader1, ReadsReplacedOrGivenUpAtAnyMomentEndCleanly) {
  QTemporaryDir dir;
  const QStringList paths = LargeOfEachFormat(dir);
  PictureReadThreads reads(Reader());
  auto loader = std::make_unique<PictureLoader>(reads);
  int handedBack = 0;
  quint32 state = 2024;
  for (int i = 0; i < 300; ++i) {
    loader->Start(paths[i % paths.size()], [&](PictureFile file) {
      ++handedBack;
      EXPECT_TRUE(file.error.isEmpty()) << file.error.toStdString();
      EXPECT_EQ(file.image.size(), QSize(1000, 800));
    });
    state = state * 1664525u + 1013904223u;
    QTest::qWait(static_cast<int>((state >> 16) % 16));
    // Now and then a read is let run to its end.
    if (i % 10 == 9) {
      QDeadlineTimer deadline(300000);
      while (loader->busy() && !deadline.hasExpired()) QTest::qWait(2);
    }
    if (i % 20 == 19) loader = std::make_unique<PictureLoader>(reads);
  }
  QDeadlineTimer deadline(300000);
  while (loader->busy() && !deadline.hasExpired()) QTest::qWait(5);
  EXPECT_FALSE(loader->busy());
  loader.reset();
  EXPECT_TRUE(reads.WaitUntilNoneRuns(300000));
  EXPECT_GT(handedBack, 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A reader that crashes or is killed part way is refused as stopped, with
// the one message; the window, the picture shown and its placement stay.
TEST_F(Picture1, AReaderThatStopsPartWayIsRefusedAndThePictureShownStays) {
  Open(Save(Filled(40, 30, Qt::green), "shown.png", "PNG"));
  V().pix.scale = 2.0;
  const QString large = NoisyScan(1500, 1000, "large.png", "PNG");
  const struct {
    const char* what;
    int signal;
  } cases[] = {{"a crash", SIGSEGV}, {"killed", SIGKILL}, {"aborted", SIGABRT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompter.messages.clear();
    auto gate = ReaderGate::Make();
    D().pictureLoader().SetReaderStartedHook(ReaderGate::Hook(gate));
    ASSERT_TRUE(StartOpen(large));
    ASSERT_TRUE(gate->WaitEntered());
    ::kill(gate->pid(), c.signal);
    ::kill(gate->pid(), SIGCONT);
    ASSERT_TRUE(WaitForPicture());
    EXPECT_TRUE(ProcessGone(gate->pid()));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].toStdString(),
              "The file \"large.png\" could not be opened as a picture (the picture's reader stopped). Nothing was "
              "changed.");
    EXPECT_EQ(V().pix.image.size(), QSize(40, 30));
    EXPECT_EQ(V().pix.scale, 2.0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  // The next read goes as ever.
  D().pictureLoader().SetReaderStartedHook(nullptr);
  prompter.messages.clear();
  EXPECT_TRUE(Open(large));
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(V().pix.image.size(), QSize(1500, 1000));
}

// A reader given less memory than a picture takes runs out of it, wherever
// it does: handing back a 5000 x 5000 picture (100 MB decoded and 100 MB
// handed back), decoding one of 7300 x 7300 (208 MB), or drawing a PDF page
// of 100 by 100 inches (15000 x 15000 pixels, which the renderer would give
// back as one pixel). The picture is refused as needing more, and the
// picture shown stays; a small picture opens under the same limit, which is
// not below what the reader needs to start.
TEST_F(Picture1, AReaderThatRunsOutOfMemoryIsRefusedAsNeedingMore) {
  if (!picture_reader::kMemoryLimited)
    GTEST_SKIP() << "a sanitizer build's reader has no memory limit: the sanitizers reserve terabytes of address "
                    "space and take over the allocation calls";
  constexpr std::size_t kSmallMB = 192;
  const QString huge = Save(Filled(5000, 5000, QColor(200, 180, 150)), "huge.png", "PNG");
  const QString larger = Save(Filled(7300, 7300, QColor(200, 180, 150)), "larger.png", "PNG");
  const QString page = dir.filePath(QStringLiteral("page.pdf"));
  {
    QPdfWriter writer(page);
    writer.setPageSize(QPageSize(QSizeF(7200, 7200), QPageSize::Point));
    QPainter p(&writer);
    p.fillRect(QRect(0, 0, 500, 500), Qt::red);
  }
  const QString small = Save(Filled(40, 30, Qt::green), "small.png", "PNG");
  app.reset();
  Launch(std::make_shared<PictureReadThreads>(PictureReader{Reader().program, kSmallMB}));
  EXPECT_TRUE(Open(small));
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(V().pix.image.size(), QSize(40, 30));
  V().pix.scale = 2.0;
  for (const QString& path : {huge, larger, page}) {
    SCOPED_TRACE(path.toStdString());
    prompter.messages.clear();
    EXPECT_TRUE(Open(path));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].toStdString(),
              "The file \"" + QFileInfo(path).fileName().toStdString() +
                  "\" could not be opened as a picture (needed more than 192 MB of memory). Nothing was changed.");
    EXPECT_EQ(V().pix.image.size(), QSize(40, 30));
    EXPECT_EQ(V().pix.scale, 2.0);
  }
  // The program's own limit takes it.
  const PictureFile read = ReadPictureFile(Reader(), huge);
  EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
  EXPECT_EQ(read.image.size(), QSize(5000, 5000));
}

// The reader gets its socket and its pipe, and none of the application's
// other descriptors, even one left open across programs; a reader that is
// not there refuses the picture.
TEST(PictureFile1, TheReaderGetsNoneOfTheApplicationsOtherDescriptors) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("section.png"));
  ASSERT_TRUE(Noise(60, 40).save(path, "PNG"));
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);  // not closed on exec
  auto link = [](const std::string& at) {
    char buf[4096];
    const ssize_t n = ::readlink(at.c_str(), buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
  };
  const std::string pipeLink = link("/proc/self/fd/" + std::to_string(pipeFds[1]));
  ASSERT_FALSE(pipeLink.empty());
  std::vector<std::string> childFds;
  const PictureFile read = ReadPictureFile(Reader(), path, nullptr, [&](pid_t pid) {
    ::kill(pid, SIGSTOP);
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) childFds.push_back(link(entry.path()));
    ::kill(pid, SIGCONT);
  });
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
  EXPECT_EQ(read.image.size(), QSize(60, 40));
  EXPECT_FALSE(childFds.empty());
  EXPECT_EQ(std::count(childFds.begin(), childFds.end(), pipeLink), 0);

  const PictureFile missing = ReadPictureFile(PictureReader{dir.filePath(QStringLiteral("no-reader"))}, path);
  EXPECT_TRUE(missing.image.isNull());
  EXPECT_EQ(missing.error.toStdString(),
            "The file \"section.png\" could not be opened as a picture (the picture's reader could not be started). "
            "Nothing was changed.");
}

// The descriptors open in this process.
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A file named `name` for the wrong reader, which answers as the name says,
// whatever the file holds.
QString FileForTheWrongReader(const QTemporaryDir& dir, const char* name) {
  const QString path = dir.filePath(QLatin1String(name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
  file.write("a picture");
  return path;
}

// `path` read by `reader`, which is killed if the read goes on for 10 s.
PictureFile ReadWithinTenSeconds(const PictureReader& reader, const QString& path) {
  std::atomic<pid_t> started{-1};
  testing::ReadDeadline deadline(std::chrono::seconds(10), [&] {
    if (started.load() > 0) ::kill(started.load(), SIGKILL);
  });
  PictureFile read = ReadPictureFile(reader, path, nullptr, [&](pid_t pid) { started = pid; });
  EXPECT_TRUE(deadline.Ended()) << "the read went on";
  return read;
}

// What the application takes from its reader is bounded as the decoder is
// and held to the protocol: a reader that answers wrongly
// (tests/digitize/wrong_reader, which answers as the file's name says) has
// the picture refused as stopped at once, whatever it sends and however long
// it goes on sending; one that answers rightly, in a memfd or over the
// socket, is taken. No read leaves a descriptor open here.
TEST(PictureFile1, AReaderThatAnswersWronglyIsRefusedAtOnceAndLeavesNothingOpen) {
  QTemporaryDir dir;
  const PictureReader wrong{QStringLiteral(BREVAN_WRONG_PICTURE_READER)};
  QImage expected(20, 10, QImage::Format_RGB32);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) expected.setPixel(x, y, qRgb(10 * x, 20 * y, 0));
  const char* const stopped = "the picture's reader stopped";
  const struct {
    const char* name;
    const char* why;  // null: the picture opens
  } cases[] = {
      {"right.png", nullptr},
      {"streamed.png", nullptr},
      {"unsealed.png", stopped},       // could shrink under the mapping
      {"short.png", stopped},          // a memfd a row short of the picture
      {"huge.png", stopped},           // 30000 x 30000, past the decoder's limit
      {"huge-streamed.png", stopped},  // the same over the socket, its pixels never sent
      {"long-message.png", stopped},   // a refusal of 2 MB
      {"endless.png", stopped},        // bytes without end after a refusal
      {"descriptors.png", nullptr},    // a refusal carrying descriptors
      {"empty-message.png", stopped},  // a refusal that says nothing
      {"negative-message.png", stopped},
      {"streamed-wide.png", stopped},  // 16 bytes a pixel, past what the bound counts on
      {"unknown-kind.png", stopped},   // a picture's memfd under no kind of answer
      {"no-memfd.png", stopped},       // a picture without its pixels
      {"two-memfds.png", stopped},     // a picture with a memfd more than one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = FileForTheWrongReader(dir, c.name);
    const int before = OpenDescriptors();
    PictureFile read = ReadWithinTenSeconds(wrong, path);
    if (std::strcmp(c.name, "descriptors.png") == 0) {
      EXPECT_TRUE(read.image.isNull());
      EXPECT_EQ(read.error.toStdString(), "refused with descriptors");
    } else if (!c.why) {
      EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
      EXPECT_TRUE(read.image == expected) << read.image.width() << "x" << read.image.height();
    } else {
      EXPECT_TRUE(read.image.isNull()) << read.image.width() << "x" << read.image.height();
      EXPECT_EQ(read.error.left(400).toStdString(), std::string("The file \"") + c.name +
                                              "\" could not be opened as a picture (" + c.why +
                                              "). Nothing was changed.");
    }
    read = {};
    EXPECT_EQ(OpenDescriptors(), before);
  }
}

// The lines `program` writes on its standard output, started with this
// process's descriptors (those not closed on exec).
std::string OutputOf(std::vector<std::string> args) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while (spawned == 0 && ((n = ::read(out[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)))
    if (n > 0) text.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (spawned == 0) ::waitpid(pid, &status, 0);
  return text;
}

// A descriptor the read receives from its reader is not handed on to a
// program started while the read holds it: here the right picture's memfd,
// which the wrong reader sends with a refusal whose message it never sends.
TEST(PictureFile1, ADescriptorFromTheReaderIsNotLeftToAProgramStartedDuringTheRead) {
  QTemporaryDir dir;
  const QString path = FileForTheWrongReader(dir, "held-memfd.png");
  const PictureReader wrong{QStringLiteral(BREVAN_WRONG_PICTURE_READER)};
  std::atomic<pid_t> reader{-1};
  PictureFile read;
  std::thread reading([&] { read = ReadPictureFile(wrong, path, nullptr, [&](pid_t pid) { reader = pid; }); });
  const std::string memfd = "memfd:wrong-reader";
  auto held = [&] {
    std::string links;
    char buf[4096];
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      const ssize_t n = ::readlink(entry.path().c_str(), buf, sizeof buf);
      if (n > 0) links.append(buf, static_cast<size_t>(n)).append("\n");
    }
    return links.find(memfd) != std::string::npos;
  };
  QDeadlineTimer deadline(10000);
  while (!held() && !deadline.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const bool received = held();
  const std::string listed = OutputOf({"/bin/ls", "-l", "/proc/self/fd/"});
  while (reader.load() <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(reader.load(), SIGKILL);
  reading.join();
  EXPECT_TRUE(received) << "the read never held the memfd";
  EXPECT_NE(listed.find(" 1 -> "), std::string::npos) << listed;
  EXPECT_EQ(listed.find(memfd), std::string::npos) << listed;
  EXPECT_EQ(read.error.toStdString(),
            "The file \"held-memfd.png\" could not be opened as a picture (the picture's reader stopped). Nothing "
            "was changed.");
}

// A picture within the decoder's bound (16384 x 16384, 1 GB) that this
// program has no room for, its address space limited to 512 MB more than it
// takes, is refused as having needed more than that limit, whether its
// pixels come in a memfd (which cannot be mapped) or over the socket (no
// image can be made for them).
TEST(PictureFile1, APictureThisProgramHasNoRoomForIsRefusedAsNeedingMoreThanItsLimit) {
  if (!picture_reader::kMemoryLimited)
    GTEST_SKIP() << "a sanitizer build's allocator ends the program when it finds no memory";
  if (RanInAChild("BREVAN_NO_ROOM_CHILD", {})) return;
  QTemporaryDir dir;
  const PictureReader wrong{QStringLiteral(BREVAN_WRONG_PICTURE_READER)};
  std::size_t takenKB = 0;
  {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmSize:", 0) == 0) takenKB = std::stoul(line.substr(7));
  }
  ASSERT_GT(takenKB, 0u);
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &limit), 0);
  limit.rlim_cur = static_cast<rlim_t>(takenKB) * 1024 + 512 * 1048576ull;
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
  for (const char* name : {"large.png", "large-streamed.png"}) {
    SCOPED_TRACE(name);
    const PictureFile read = ReadWithinTenSeconds(wrong, FileForTheWrongReader(dir, name));
    EXPECT_TRUE(read.image.isNull());
    EXPECT_EQ(read.error.toStdString(), std::string("The file \"") + name +
                                            "\" could not be opened as a picture (needed more than " +
                                            std::to_string(limit.rlim_cur / 1048576u) +
                                            " MB of memory). Nothing was changed.");
  }
}

// A reader that says it is ready with another byte than the protocol's is
// not ready, and the picture it reads is refused as stopped, whether its
// start was waited for or not (the wrong reader, started for 1 MB of memory,
// says so with another byte and then answers rightly).
TEST(PictureFile1, AReaderThatSaysItIsReadyWithAnotherByteIsNotTakenAtItsWord) {
  QTemporaryDir dir;
  const QString path = FileForTheWrongReader(dir, "right.png");
  const PictureReader wrong{QStringLiteral(BREVAN_WRONG_PICTURE_READER), 1};
  const std::string refused =
      "The file \"right.png\" could not be opened as a picture (the picture's reader stopped). Nothing was changed.";
  std::unique_ptr<PictureReaderProcess> process = PictureReaderProcess::Start(wrong);
  ASSERT_TRUE(process);
  EXPECT_FALSE(process->WaitReady(60000));
  const PictureFile waited = ReadPictureFile(wrong, path, nullptr, {}, std::move(process));
  EXPECT_TRUE(waited.image.isNull());
  EXPECT_EQ(waited.error.toStdString(), refused);
  const PictureFile read = ReadPictureFile(wrong, path);
  EXPECT_TRUE(read.image.isNull());
  EXPECT_EQ(read.error.toStdString(), refused);
}

// The picture reader program started here as PictureReaderProcess starts it
// (one end of a socket at 3, the writing end of a pipe at 4, and no other
// descriptor), with `args` after its name.
struct StartedReader {
  pid_t pid = -1;
  int socket = -1;  // this end
  int note = -1;    // the pipe's reading end
};

StartedReader StartReader(const std::vector<std::string>& args) {
  StartedReader started;
  int pair[2], note[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return started;
  if (::pipe2(note, O_CLOEXEC | O_NONBLOCK) != 0) return started;
  // Above 4, so that placing them at 3 and 4 overwrites neither.
  const int socketEnd = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 5), noteEnd = ::fcntl(note[1], F_DUPFD_CLOEXEC, 5);
  ::close(pair[1]);
  ::close(note[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, socketEnd, picture_reader::kSocketFd);
  posix_spawn_file_actions_adddup2(&actions, noteEnd, picture_reader::kMemoryNoteFd);
  posix_spawn_file_actions_addclosefrom_np(&actions, picture_reader::kMemoryNoteFd + 1);
  std::string program = QFile::encodeName(Reader().program).toStdString();
  std::vector<std::string> strings{program};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : strings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (::posix_spawn(&started.pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) started.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(socketEnd);
  ::close(noteEnd);
  started.socket = pair[0];
  started.note = note[0];
  return started;
}

// Sends `size` bytes of `data` on `socket` with the descriptors `fds`
// (SCM_RIGHTS), as many as they are: what sendmsg returns.
ssize_t SendWith(int socket, const void* data, size_t size, const std::vector<int>& fds) {
  iovec iov{const_cast<void*>(data), size};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  if (!fds.empty()) {
    msg.msg_control = control;
    msg.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
    std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
  }
  return ::sendmsg(socket, &msg, MSG_NOSIGNAL);
}

// Everything the reader sends until it closes its end (at most 10 s).
std::string AllSentBy(int socket) {
  std::string got;
  QDeadlineTimer deadline(10000);
  for (;;) {
    pollfd fd{socket, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0))) != 1) return got + "<no end>";
    char buf[4096];
    const ssize_t n = ::recv(socket, buf, sizeof buf, MSG_DONTWAIT);
    // A reader that ends with bytes of the request unread resets the socket.
    if (n == 0 || (n < 0 && errno == ECONNRESET)) return got;
    if (n > 0) got.append(buf, static_cast<size_t>(n));
  }
}

// The picture reader started with wrong arguments, or sent a request that no
// application sends, ends at once, as failed (2), and answers nothing; the
// descriptors it was sent close with it.
TEST(PictureFile1, TheReaderEndsWithoutAnAnswerOnWrongArgumentsOrAWrongRequest) {
  enum Request { kNone, kNoFile, kTwoFiles, kNoPath, kLongPath, kHalfHeaderWithTheFile };
  const struct {
    const char* what;
    std::vector<std::string> args;
    Request request;
  } cases[] = {
      {"no argument", {}, kNone},
      {"two arguments", {"8192", "8192"}, kNone},
      {"no memory", {"0"}, kNone},
      {"memory that is no number", {"lots"}, kNone},
      {"a request without its file", {"8192"}, kNoFile},
      {"a request with two files", {"8192"}, kTwoFiles},
      {"a path of no bytes", {"8192"}, kNoPath},
      {"a path of 65537 bytes", {"8192"}, kLongPath},
      {"a header whose first half alone comes with the file", {"8192"}, kHalfHeaderWithTheFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const StartedReader reader = StartReader(c.args);
    ASSERT_GT(reader.pid, 0);
    // The files sent: the writing ends of pipes, whose reading ends here
    // hang up once the reader has closed them.
    std::vector<int> sent, kept;
    for (int i = 0; i < (c.request == kTwoFiles ? 2 : c.request == kNoFile || c.request == kNone ? 0 : 1); ++i) {
      int pipeFds[2];
      ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
      kept.push_back(pipeFds[0]);
      sent.push_back(pipeFds[1]);
    }
    std::string answer;
    if (c.request == kNone) {
      answer = AllSentBy(reader.socket);
    } else {
      char ready = 0;
      pollfd fd{reader.socket, POLLIN, 0};
      EXPECT_EQ(::poll(&fd, 1, 60000), 1);
      EXPECT_EQ(::recv(reader.socket, &ready, 1, 0), 1);
      EXPECT_EQ(ready, picture_reader::kReady);
      const std::string path =
          c.request == kLongPath ? std::string(65537, 'a') : c.request == kNoPath ? std::string() : "section.png";
      picture_reader::RequestHeader header;
      header.pathBytes = static_cast<std::int64_t>(path.size());
      const char* bytes = reinterpret_cast<const char*>(&header);
      if (c.request == kHalfHeaderWithTheFile) {
        EXPECT_EQ(SendWith(reader.socket, bytes, sizeof header / 2, sent), static_cast<ssize_t>(sizeof header / 2));
        // The reader may have ended on the first half already, closing its
        // end: the second half then finds no one to take it.
        const ssize_t second = SendWith(reader.socket, bytes + sizeof header / 2, sizeof header / 2, {});
        const int sendError = errno;
        EXPECT_TRUE(second == static_cast<ssize_t>(sizeof header / 2) ||
                    (second < 0 && (sendError == EPIPE || sendError == ECONNRESET)))
            << "sent " << second << ": " << std::strerror(sendError);
      } else {
        EXPECT_EQ(SendWith(reader.socket, bytes, sizeof header, sent), static_cast<ssize_t>(sizeof header));
      }
      // A reader that has ended takes no more: the rest is not sent.
      for (size_t at = 0; at < path.size();) {
        const ssize_t n = ::send(reader.socket, path.data() + at, path.size() - at, MSG_NOSIGNAL);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
      for (int end : sent) ::close(end);
      answer = AllSentBy(reader.socket);
    }
    // A reader that goes on is killed.
    if (answer.find("<no end>") != std::string::npos) ::kill(reader.pid, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(reader.pid, &status, 0), reader.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2)
        << (WIFEXITED(status) ? "ended with " + std::to_string(WEXITSTATUS(status)) : std::string("killed"));
    EXPECT_TRUE(answer.empty()) << answer.substr(0, 200);
    for (int end : kept) {
      char byte;
      EXPECT_EQ(::read(end, &byte, 1), 0) << "a file sent is still open";
      ::close(end);
    }
    ::close(reader.socket);
    ::close(reader.note);
  }
}

// A reader that can open no memfd for the pixels refuses the picture as
// wanting memory: here every descriptor it may have is in use once it has
// the file (its limit lowered as it waits for its request).
TEST(PictureFile1, AReaderWithoutADescriptorForThePixelsRefusesThePicture) {
  if (!picture_reader::kMemoryLimited)
    GTEST_SKIP() << "the sanitizers take descriptors of their own to look at the reader's memory, and find none";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("section.png"));
  ASSERT_TRUE(Noise(60, 40).save(path, "PNG"));
  std::unique_ptr<PictureReaderProcess> process = PictureReaderProcess::Start(Reader());
  ASSERT_TRUE(process);
  ASSERT_TRUE(process->WaitReady(60000)) << "the reader did not start";
  bool limited = false;
  const PictureFile read = ReadPictureFile(
      Reader(), path, nullptr,
      [&](pid_t pid) {
        // The file takes the lowest descriptor free.
        std::vector<int> open;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
          open.push_back(std::stoi(entry.path().filename().string()));
        int lowest = 0;
        while (std::find(open.begin(), open.end(), lowest) != open.end()) ++lowest;
        rlimit limit{};
        limited = ::prlimit(pid, RLIMIT_NOFILE, nullptr, &limit) == 0;
        limit.rlim_cur = static_cast<rlim_t>(lowest) + 1;
        limited = limited && ::prlimit(pid, RLIMIT_NOFILE, &limit, nullptr) == 0;
      },
      std::move(process));
  EXPECT_TRUE(limited);
  EXPECT_TRUE(read.image.isNull());
  EXPECT_EQ(read.error.toStdString(),
            "The file \"section.png\" could not be opened as a picture (not enough memory). Nothing was changed.");
}

// The environment of a rerun of the test going on in which the calls of the
// program `program` (its file name) fail as `variable` tells them to (the
// library tests/digitize/shim/failing_reader_calls.cpp, preloaded):
// "VARIABLE" for the program alone, "VARIABLE:VALUE" with a value.
std::vector<std::pair<QString, QString>> FailingIn(const QString& program, const char* variable,
                                                   const QString& value = {}) {
  return {{QStringLiteral("LD_PRELOAD"), QStringLiteral(BREVAN_FAILING_READER_CALLS_SHIM)},
          {QString::fromLatin1(variable), value.isEmpty() ? program : program + QLatin1Char(':') + value},
          {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0")}};
}

std::vector<std::pair<QString, QString>> FailingInTheReader(const char* variable, const QString& value = {}) {
  return FailingIn(QFileInfo(Reader().program).fileName(), variable, value);
}

// A read whose thread cannot be started (a memory limit that leaves no room
// for its stack, a limit on the user's processes) is refused as one whose
// reader could not be started, handed back as a read is; the program goes
// on. Here no thread can be created in this program.
TEST(PictureLoader1, AReadWhoseThreadCannotStartIsRefusedAndTheProgramGoesOn) {
  if (!picture_reader::kMemoryLimited)
    GTEST_SKIP() << "the sanitizers start their threads through interceptors of their own";
  if (RanInAChild("BREVAN_NO_THREADS_CHILD",
                  FailingIn(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), "BREVAN_FAILING_THREADS")))
    return;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("small.png"));
  ASSERT_TRUE(Noise(30, 20).save(path, "PNG"));
  PictureReadThreads reads(Reader());
  PictureLoader loader(reads);
  std::vector<PictureFile> got;
  loader.Start(path, [&](PictureFile file) { got.push_back(std::move(file)); });
  EXPECT_TRUE(got.empty()) << "handed back inside Start";
  QDeadlineTimer deadline(10000);
  while (loader.busy() && !deadline.hasExpired()) QTest::qWait(5);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].image.isNull());
  EXPECT_EQ(got[0].error.toStdString(),
            "The file \"small.png\" could not be opened as a picture (the picture's reader could not be started). "
            "Nothing was changed.");
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(reads.running(), 0);
}

// A reader that can start no thread (as under a limit on the user's
// processes, or a memory limit that leaves no room for a thread's stack)
// still answers, with the picture: Qt shares the conversion of 2 x 65536
// pixels or more at once out to threads, and waits for them for ever when
// they do not start. Pictures of 2100 x 70 pixels of the kinds the reader
// converts open whole: grey, with alpha (here 0 or 255), and 16 bits a
// channel.
TEST(PictureFile1, APictureOpensWhenItsReaderCanStartNoThread) {
  if (RanInAChild("BREVAN_FAILING_THREADS_CHILD", FailingInTheReader("BREVAN_FAILING_THREADS"))) return;
  constexpr int kW = 2100, kH = 70;
  QImage grey(kW, kH, QImage::Format_Grayscale8), alpha(kW, kH, QImage::Format_ARGB32),
      deep(kW, kH, QImage::Format_RGBX64);
  // What the application should get: opaque grey, the alpha's pixels
  // premultiplied (a clear one is 0), and the deep picture's 8 high bits.
  QImage greyRead(kW, kH, QImage::Format_RGB32), alphaRead(kW, kH, QImage::Format_ARGB32_Premultiplied),
      deepRead(kW, kH, QImage::Format_RGB32);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const int g = (x + 3 * y) & 255, r = x & 255, b = (x * y) & 255;
      grey.scanLine(y)[x] = static_cast<uchar>(g);
      greyRead.setPixel(x, y, qRgb(g, g, g));
      const bool clear = (x + y) % 3 == 0;
      alpha.setPixel(x, y, clear ? qRgba(r, g, b, 0) : qRgb(r, g, b));
      alphaRead.setPixel(x, y, clear ? 0u : qRgb(r, g, b));
      deep.setPixelColor(x, y, QColor::fromRgba64(QRgba64::fromRgba64(r * 257, g * 257, b * 257, 65535)));
      deepRead.setPixel(x, y, qRgb(r, g, b));
    }
  }
  QTemporaryDir dir;
  const struct {
    const char* name;
    const QImage& saved;
    const QImage& read;
  } cases[] = {{"grey.png", grey, greyRead}, {"alpha.png", alpha, alphaRead}, {"deep.png", deep, deepRead}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QLatin1String(c.name));
    ASSERT_TRUE(c.saved.save(path, "PNG"));
    const PictureFile read = ReadWithinTenSeconds(Reader(), path);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.image.size(), QSize(kW, kH));
    EXPECT_EQ(read.image.format(), c.read.format());
    if (read.image.size() != QSize(kW, kH) || read.image.format() != c.read.format()) continue;
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) wrong += read.image.pixel(x, y) != c.read.pixel(x, y);
    EXPECT_EQ(wrong, 0) << "pixels differ";
  }
}

// A part of the picture that could not be converted for the application
// (no memory) refuses the picture, as wanting memory: never an answer with
// the part unwritten, nor a crash. Here the one row of a grey picture 4999
// pixels wide finds no memory for its 19996 bytes converted.
TEST(PictureFile1, APartThatCannotBeConvertedRefusesThePicture) {
  if (!picture_reader::kMemoryLimited)
    GTEST_SKIP() << "a sanitizer build's reader allocates through the sanitizer, not through glibc's own calls";
  if (RanInAChild("BREVAN_FAILING_ALLOCATION_CHILD", FailingInTheReader("BREVAN_FAILING_ALLOCATION", "19996")))
    return;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("row.png"));
  QImage row(4999, 1, QImage::Format_Grayscale8);
  row.fill(90);
  ASSERT_TRUE(row.save(path, "PNG"));
  const StartedReader reader = StartReader({"8192"});
  ASSERT_GT(reader.pid, 0);
  char ready = 0;
  pollfd readable{reader.socket, POLLIN, 0};
  EXPECT_EQ(::poll(&readable, 1, 60000), 1);
  EXPECT_EQ(::recv(reader.socket, &ready, 1, 0), 1);
  const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  const std::string name = "row.png";
  picture_reader::RequestHeader header;
  header.pathBytes = static_cast<std::int64_t>(name.size());
  EXPECT_EQ(SendWith(reader.socket, &header, sizeof header, {file}), static_cast<ssize_t>(sizeof header));
  EXPECT_EQ(::send(reader.socket, name.data(), name.size(), MSG_NOSIGNAL), static_cast<ssize_t>(name.size()));
  ::close(file);
  const std::string answer = AllSentBy(reader.socket);
  if (answer.find("<no end>") != std::string::npos) ::kill(reader.pid, SIGKILL);
  int status = 0;
  EXPECT_EQ(::waitpid(reader.pid, &status, 0), reader.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFEXITED(status) ? "ended with " + std::to_string(WEXITSTATUS(status))
                            : "killed by signal " + std::to_string(WTERMSIG(status)));
  const std::string message =
      "The file \"row.png\" could not be opened as a picture (not enough memory). Nothing was changed.";
  picture_reader::AnswerHeader got;
  ASSERT_EQ(answer.size(), sizeof got + message.size()) << answer.substr(0, 200);
  std::memcpy(&got, answer.data(), sizeof got);
  EXPECT_EQ(got.kind, picture_reader::kRefusal);
  EXPECT_EQ(got.messageBytes, static_cast<std::int64_t>(message.size()));
  EXPECT_EQ(answer.substr(sizeof got), message);
  // The failed allocation is told to the application, which names the limit.
  char note = 0;
  EXPECT_EQ(::read(reader.note, &note, 1), 1);
  ::close(reader.socket);
  ::close(reader.note);
}

// A reader started ahead that has died while it waited (killed, or taken by
// the system) does not fail the read it was kept for: a new one reads it.
TEST(PictureFile1, AReaderStartedAheadThatDiedWhileWaitingIsReplacedUnseen) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("section.png"));
  const QImage picture = Noise(60, 40);
  ASSERT_TRUE(picture.save(path, "PNG"));
  PictureReadThreads reads(Reader());
  reads.StartSpare();
  std::unique_ptr<PictureReaderProcess> spare = reads.TakeSpare();
  ASSERT_TRUE(spare);
  const pid_t dead = spare->pid();
  ASSERT_EQ(::kill(dead, SIGKILL), 0);
  // Waited for without being reaped: the read finds it ended.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(dead), &info, WEXITED | WNOWAIT), 0);
  pid_t used = -1;
  const PictureFile read = ReadPictureFile(reads.reader(), path, nullptr, [&](pid_t pid) { used = pid; },
                                           std::move(spare));
  EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
  EXPECT_TRUE(read.image == picture);
  EXPECT_NE(used, dead);
  EXPECT_TRUE(ProcessGone(dead));
}

// A reader ends with the program that started it, killed at once, even
// one busy with a read (which would not look at its socket for seconds): a
// program that dies leaves no reader running. This test process takes the
// orphaned reader as its own child (a subreaper) to see how it ended; the
// program that dies is this test run again in a child, which starts a
// reader, waits until it is ready, stops it (SIGSTOP: a reader that does
// not look at its socket), names it and ends. The reader is let go on
// (SIGCONT) once the child has ended: one that was not killed with it ends
// on its own then, as its socket is closed.
TEST(PictureFile1, AReaderIsKilledWithTheProgramThatStartedIt) {
  const char* const marker = "BREVAN_READER_LEFT_BEHIND_CHILD";
  if (qEnvironmentVariableIsSet(marker)) {
    std::unique_ptr<PictureReaderProcess> process = PictureReaderProcess::Start(Reader());
    ASSERT_TRUE(process && process->WaitReady(60000));
    int stopped = 0;
    ASSERT_EQ(::kill(process->pid(), SIGSTOP), 0);
    ASSERT_EQ(::waitpid(process->pid(), &stopped, WUNTRACED), process->pid());
    ASSERT_TRUE(WIFSTOPPED(stopped));
    std::printf("reader %d\n", static_cast<int>(process->pid()));
    std::fflush(stdout);
    process.release();  // left running
    std::_Exit(0);
  }
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QLatin1String(marker), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  child.start(QStringLiteral("/proc/self/exe"),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                          QLatin1String(test->name()))});
  ASSERT_TRUE(child.waitForFinished(120000));
  const QByteArray output = child.readAllStandardOutput();
  const qsizetype at = output.indexOf("reader ");
  ASSERT_GE(at, 0) << output.toStdString();
  const pid_t reader = static_cast<pid_t>(output.mid(at + 7).split('\n').front().toInt());
  ASSERT_GT(reader, 0);
  ::kill(reader, SIGCONT);
  int status = 0;
  QDeadlineTimer deadline(10000);
  pid_t ended;
  while ((ended = ::waitpid(reader, &status, WNOHANG)) == 0 && !deadline.hasExpired())
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (ended == 0) {
    ::kill(reader, SIGKILL);
    ::waitpid(reader, &status, 0);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_EQ(ended, reader) << "the reader went on running";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << (WIFEXITED(status) ? "ended on its own, code " + std::to_string(WEXITSTATUS(status)) : "ended otherwise");
}

// The limit on the address space the program was given, lower than the
// reader's own (ulimit -v sets the soft and the hard limit; a still lower
// soft one here), is the reader's: it starts under it, keeps it, reads a
// small picture and refuses one whose pixels need more, naming that limit.
TEST(PictureFile1, AReaderKeepsToALowerAddressSpaceLimitOfTheProgramsAndNamesIt) {
  if (!picture_reader::kMemoryLimited)
    GTEST_SKIP() << "a sanitizer build's reader has no memory limit: the sanitizers reserve terabytes of address "
                    "space and take over the allocation calls";
  if (RanInAChild("BREVAN_LOWER_ADDRESS_SPACE_CHILD", {})) return;
  QTemporaryDir dir;
  const QString small = dir.filePath(QStringLiteral("small.png"));
  const QImage picture = Noise(200, 100);
  ASSERT_TRUE(picture.save(small, "PNG"));
  // 16000 x 16000 pixels of one bit: 977 MB once handed back.
  const QString large = dir.filePath(QStringLiteral("large.png"));
  {
    QImage mono(16000, 16000, QImage::Format_Mono);
    mono.fill(0);
    ASSERT_TRUE(mono.save(large, "PNG"));
  }
  constexpr rlim_t kMB = 1048576;
  const rlimit lower{1024 * kMB, 1536 * kMB};
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &lower), 0);

  std::unique_ptr<PictureReaderProcess> process = PictureReaderProcess::Start(Reader());
  ASSERT_TRUE(process);
  ASSERT_TRUE(process->WaitReady(60000)) << "the reader did not start";
  std::ifstream limits("/proc/" + std::to_string(process->pid()) + "/limits");
  std::string line;
  while (std::getline(limits, line) && line.rfind("Max address space", 0) != 0) {
  }
  std::istringstream fields(line.substr(std::strlen("Max address space")));
  std::string soft, hard;
  fields >> soft >> hard;
  EXPECT_EQ(soft, std::to_string(1024 * kMB)) << line;
  EXPECT_EQ(hard, std::to_string(1024 * kMB)) << line;
  const PictureFile read = ReadPictureFile(Reader(), small, nullptr, {}, std::move(process));
  EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
  EXPECT_TRUE(read.image == picture);
  const PictureFile refused = ReadPictureFile(Reader(), large);
  EXPECT_TRUE(refused.image.isNull());
  EXPECT_EQ(refused.error.toStdString(),
            "The file \"large.png\" could not be opened as a picture (needed more than 1024 MB of memory). Nothing "
            "was changed.");
}

// Under a limit on the size of the files the program writes (ulimit -f,
// which sets the soft and the hard limit) smaller than a picture's pixels,
// the picture opens whole: the pixels are memory, not a file of the user's.
TEST(PictureFile1, APictureOpensUnderAFileSizeLimitSmallerThanItsPixels) {
  if (RanInAChild("BREVAN_SMALL_FILE_SIZE_CHILD", {})) return;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("section.png"));
  const QImage picture = Noise(400, 300);  // 480000 bytes of pixels
  ASSERT_TRUE(picture.save(path, "PNG"));
  const rlimit small{65536, 65536};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const PictureFile read = ReadPictureFile(Reader(), path);
  EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
  EXPECT_TRUE(read.image == picture) << read.image.width() << "x" << read.image.height();
}

// A PDF page turned by its /Rotate is drawn turned, and opens at its size
// at 150 dpi either way round: 2 by 1 inches turned a quarter is 150 x 300.
TEST(PictureFile1, APdfPageTurnedByItsRotationOpensTurned) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("turned.pdf"));
  QByteArray pdf = "%PDF-1.4\n";
  const char* const objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 144 72] /Rotate 90 /Contents 4 0 R >>",
      "<< /Length 24 >>\nstream\n0 0 1 rg 0 0 72 72 re f\nendstream",
  };
  std::vector<qsizetype> offsets;
  for (size_t i = 0; i < std::size(objects); ++i) {
    offsets.push_back(pdf.size());
    pdf += QByteArray::number(static_cast<int>(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype xref = pdf.size();
  pdf += "xref\n0 " + QByteArray::number(static_cast<int>(offsets.size() + 1)) + "\n0000000000 65535 f \n";
  for (qsizetype at : offsets) pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<< /Size " + QByteArray::number(static_cast<int>(offsets.size() + 1)) +
         " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
  }
  const PictureFile read = ReadPictureFile(Reader(), path);
  EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
  EXPECT_EQ(read.image.size(), QSize(150, 300));
}

TEST_F(Picture1, TheDialogOpensWithTheScaleAndZeroOffsets) {
  Open(Save(Filled(40, 30, Qt::green), "a.png", "PNG"));
  w->TabPanel1->setValue(1);
  ScanScalePositionDialog* d = Dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Set Picture Scale and Origin"));
  EXPECT_EQ(d->TextField1->text(), QStringLiteral("100.0"));
  EXPECT_EQ(d->TextField2->text(), QStringLiteral("0"));
  EXPECT_EQ(d->TextField3->text(), QStringLiteral("0"));
  EXPECT_EQ(d->TextField4->text(), QStringLiteral("0.0"));
  EXPECT_TRUE(d->RadioButton1->isChecked());
  EXPECT_TRUE(d->CheckBox1->isChecked());
  EXPECT_EQ(w->TabPanel1->value(), 0);
  EXPECT_FALSE(d->isModal());
  // One instance.
  w->Dispatch(QStringLiteral("DigitizePictureScalePosition"));
  EXPECT_EQ(D().pictureDialog(), d);
  d->PushButton2->click();
}

// A scale longer than its field shows its leading digits, selected whole so
// that typing replaces it.
TEST_F(Picture1, AScaleLongerThanItsFieldShowsItsLeadingDigits) {
  Open(Save(Filled(40, 30, Qt::green), "a.png", "PNG"));
  V().pix.scale = 10000.0;
  ScanScalePositionDialog* d = Dialog();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  QLineEdit* field = d->TextField1;
  ASSERT_EQ(field->text(), QStringLiteral("1000000.0"));
  ASSERT_GT(field->fontMetrics().horizontalAdvance(field->text()), field->width());
  EXPECT_EQ(field->cursorPosition(), 0);
  EXPECT_EQ(field->selectedText(), field->text());
  EXPECT_TRUE(field->hasFocus());
  testing::SaveRender(d->grab(), QStringLiteral("brevan_picture_scale_leading.png"));
  d->PushButton2->click();
}

TEST_F(Picture1, TypedOffsetsAreModelUnitsAndTheRotationIsAbsolute) {
  Open(Save(Filled(40, 30, Qt::green), "a.png", "PNG"));
  G().scale = 2.0;
  ScanScalePositionDialog* d = Dialog();
  d->CheckBox1->setChecked(false);
  d->TextField2->setText(QStringLiteral("10"));
  d->TextField3->setText(QStringLiteral("4"));
  d->TextField4->setText(QStringLiteral("90"));
  d->TextField1->setText(QStringLiteral("150"));
  d->PushButton1->click();
  QApplication::processEvents();
  EXPECT_EQ(V().pix.x, 20.0 + 5.0);
  EXPECT_EQ(V().pix.y, 15.0 - 2.0);
  EXPECT_EQ(V().pix.scale, 1.5);
  EXPECT_EQ(V().pix.rotation, -90.0 / 57.2957795131);
  EXPECT_FALSE(V().draggingScan);
  d = Dialog();
  EXPECT_EQ(d->TextField1->text(), QStringLiteral("150.0"));
  EXPECT_EQ(d->TextField4->text(), QStringLiteral("90.0"));
  // An offset that cannot be turned into pixels gets a message; nothing moves.
  G().scale = 0.0;
  d->CheckBox1->setChecked(false);
  d->TextField2->setText(QStringLiteral("10"));
  d->PushButton1->click();
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(V().pix.x, 25.0);
  EXPECT_EQ(V().pix.scale, 1.5);
  d->PushButton2->click();
}

// A rotation of many turns is what is left of it over whole turns: 1e20
// degrees turns the picture exactly as 280 does (10^n is 1 more than a
// multiple of 9, and a multiple of 40), and the dialog shows that angle.
TEST_F(Picture1, ARotationOfManyTurnsTurnsByItsRemainderWithinOneTurn) {
  Open(Save(Filled(40, 30, Qt::green), "a.png", "PNG"));
  struct Case {
    const char* typed;
    double remainder;
    const char* shown;
  };
  const Case cases[] = {
      {"1e20", 280.0, "280.0"}, {"-1e20", -280.0, "-280.0"}, {"7200.5", 0.5, "0.5"}, {"-359.9", -359.9, "-359.9"}};
  for (const Case& c : cases) {
    ScanScalePositionDialog* d = Dialog();
    d->CheckBox1->setChecked(false);
    d->TextField4->setText(QLatin1String(c.typed));
    d->PushButton1->click();
    QApplication::processEvents();
    EXPECT_TRUE(prompter.messages.isEmpty()) << c.typed;
    EXPECT_EQ(V().pix.rotation, -c.remainder / 57.2957795131) << c.typed;
    d = Dialog();
    EXPECT_EQ(d->TextField4->text().toStdString(), c.shown) << c.typed;
    d->PushButton2->click();
  }
}

TEST_F(Picture1, AScaleOrRotationThatIsNoUsableNumberIsRefusedWithAMessage) {
  Open(Save(Filled(40, 30, Qt::green), "a.png", "PNG"));
  V().pix.scale = 1.5;
  V().pix.rotation = 0.25;
  struct Case {
    const char *scale, *rotation;
    const char* message;
  };
  const Case cases[] = {
      {"abc", "0", ScanScalePositionDialog::kBadScale},  {"", "0", ScanScalePositionDialog::kBadScale},
      {"0", "0", ScanScalePositionDialog::kBadScale},    {"-50", "0", ScanScalePositionDialog::kBadScale},
      {"1e999", "0", ScanScalePositionDialog::kBadScale}, {"-1e999", "0", ScanScalePositionDialog::kBadScale},
      {"100", "1e999", ScanScalePositionDialog::kBadRotation},
  };
  for (const Case& c : cases) {
    for (bool drag : {true, false}) {
      prompter.messages.clear();
      ScanScalePositionDialog* d = Dialog();
      d->CheckBox1->setChecked(drag);
      d->TextField1->setText(QLatin1String(c.scale));
      d->TextField2->setText(QStringLiteral("10"));
      d->TextField4->setText(QLatin1String(c.rotation));
      d->PushButton1->click();
      ASSERT_EQ(prompter.messages.size(), 1) << c.scale << " " << c.rotation << " " << drag;
      EXPECT_EQ(prompter.messages[0], QString::fromLatin1(c.message));
      // Nothing changed, and the dialog stays open for a correction.
      EXPECT_EQ(V().pix.scale, 1.5) << c.scale;
      EXPECT_EQ(V().pix.rotation, 0.25) << c.scale;
      EXPECT_EQ(V().pix.x, 20.0) << c.scale;
      EXPECT_FALSE(V().draggingScan) << c.scale;
      EXPECT_TRUE(d->isVisible());
      d->PushButton2->click();
    }
  }
  // "fit window width" reads no scale field.
  prompter.messages.clear();
  ScanScalePositionDialog* d = Dialog();
  d->RadioButton2->setChecked(true);
  d->TextField1->setText(QStringLiteral("abc"));
  d->PushButton1->click();
  EXPECT_TRUE(prompter.messages.isEmpty());
  EXPECT_EQ(V().pix.scale, canvas->width() / 40.0);
}

// A scale is refused when the picture could not be drawn in its place, however
// it is turned: its drawn diagonal may not pass 1e15 pixels. A 6000 x 4500
// scan (7500 pixels across its diagonal) may grow to 1e15 / 7500 times, that
// is 13333333333333.3 %.
TEST_F(Picture1, AScaleAtWhichThePictureCannotBeDrawnIsRefused) {
  Open(Save(Filled(6000, 4500, Qt::red), "large.png", "PNG"));
  V().pix.scale = 1.5;
  V().pix.rotation = 0.25;
  struct Case {
    const char *scale, *rotation;
    bool accepted;
  };
  const Case cases[] = {
      {"1e300", "0", false},          {"1e15", "0", false},  {"1e15", "30", false},
      {"13333333333334", "0", false}, {"1e17", "0", false},  {"0.01", "0", true},
      {"100", "0", true},             {"10000", "0", true},  {"1000000", "0", true},
      {"13333333333333", "0", true},  {"1e-300", "0", true},
  };
  for (const Case& c : cases) {
    prompter.messages.clear();
    const ScannedPicture before = V().pix;
    ScanScalePositionDialog* d = Dialog();
    d->CheckBox1->setChecked(false);
    d->TextField1->setText(QLatin1String(c.scale));
    d->TextField4->setText(QLatin1String(c.rotation));
    d->PushButton1->click();
    // A closed dialog is deleted by the event loop; it is looked at before.
    const bool open = d->isVisible();
    if (c.accepted) {
      EXPECT_TRUE(prompter.messages.isEmpty()) << c.scale;
      EXPECT_EQ(V().pix.scale, Val(c.scale) / 100.0) << c.scale;
      EXPECT_FALSE(open) << c.scale;
      QApplication::processEvents();
      // Drawn from its top-left corner on the drawing's origin, at half
      // opacity over white (a picture drawn smaller than a pixel is not seen).
      if (V().pix.scale * 6000 >= 20) {
        const QColor seen = canvas->grab().toImage().pixelColor(10, 10);
        EXPECT_TRUE(seen.red() > 240 && seen.green() < 160 && seen.blue() < 160)
            << c.scale << " " << seen.name().toStdString();
      }
      V().pix = before;
    } else {
      ASSERT_EQ(prompter.messages.size(), 1) << c.scale;
      EXPECT_EQ(prompter.messages[0], QString::fromLatin1(ScanScalePositionDialog::kBadScale));
      EXPECT_EQ(V().pix.scale, 1.5) << c.scale;
      EXPECT_EQ(V().pix.rotation, 0.25) << c.scale;
      EXPECT_EQ(V().pix.x, 3000.0) << c.scale;
      EXPECT_EQ(V().pix.y, 2250.0) << c.scale;
      EXPECT_TRUE(open) << c.scale;
      d->PushButton2->click();
    }
  }
}

TEST_F(Picture1, TheDialogKeepsItsSizeAndShowsEveryCaptionWhole) {
  Open(Save(Filled(40, 30, Qt::green), "a.png", "PNG"));
  ScanScalePositionDialog* d = Dialog();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  d->resize(600, 420);
  QApplication::processEvents();
  EXPECT_EQ(d->size(), QSize(347, 275));
  EXPECT_EQ(d->minimumSize(), d->maximumSize());
  for (QWidget* child : d->findChildren<QWidget*>()) {
    EXPECT_TRUE(d->rect().contains(child->geometry())) << child->objectName().toStdString();
    if (auto* label = qobject_cast<QLabel*>(child); label && label->wordWrap()) {
      EXPECT_LE(label->heightForWidth(label->width()), label->height()) << child->objectName().toStdString();
    } else if (qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child)) {
      EXPECT_LE(child->sizeHint().width(), child->width()) << child->objectName().toStdString();
    }
  }
  d->PushButton2->click();
}

TEST_F(Picture1, FitWindowWidthSpansTheCanvasFromTheTop) {
  Open(Save(Filled(2 * kCanvasWidth, 100, Qt::green), "wide.png", "PNG"));
  V().pix.x = 123;
  ScanScalePositionDialog* d = Dialog();
  d->RadioButton2->setChecked(true);
  d->TextField1->setText(QStringLiteral("300"));
  d->PushButton1->click();
  EXPECT_EQ(V().pix.scale, 0.5);
  EXPECT_EQ(V().pix.x, kCanvasWidth);
  EXPECT_EQ(V().pix.y, 50.0);
  EXPECT_FALSE(V().draggingScan);
  EXPECT_EQ(Dialog()->TextField1->text(), QStringLiteral("50.0"));
}

TEST_F(Picture1, AnArmedDragMovesThePictureOnceByTheDisplacementTimesTheScale) {
  Open(Save(Filled(40, 30, Qt::green), "a.png", "PNG"));
  G().scale = 2.0;
  ScanScalePositionDialog* d = Dialog();
  d->PushButton1->click();  // the drag option starts checked
  EXPECT_TRUE(V().draggingScan);
  EXPECT_EQ(canvas->cursor().shape(), Qt::OpenHandCursor);
  Press(100, 100);
  EXPECT_EQ(canvas->cursor().shape(), Qt::ClosedHandCursor);
  Drag(103, 98);
  EXPECT_EQ(V().pix.x, 20.0 + 6.0);
  Release(105, 96);
  EXPECT_EQ(V().pix.x, 20.0 + 10.0);
  EXPECT_EQ(V().pix.y, 15.0 - 8.0);
  EXPECT_FALSE(V().draggingScan);
  EXPECT_NE(canvas->cursor().shape(), Qt::ClosedHandCursor);
  // The next drag measures.
  DragOut(100, 100, 150, 150);
  EXPECT_EQ(V().pix.x, 30.0);
}

// An offset typed far beyond whole pixels (any finite number is taken): the
// drag starts from the nearest end of the range of whole pixels.
TEST_F(Picture1, ADragOfAPictureBeyondWholePixelsStartsAtTheNearestOne) {
  Open(Save(Filled(40, 30, Qt::green), "a.png", "PNG"));
  G().scale = 2.0;
  ScanScalePositionDialog* d = Dialog();
  d->CheckBox1->setChecked(false);
  d->TextField2->setText(QStringLiteral("1e300"));
  d->TextField3->setText(QStringLiteral("1e300"));
  d->PushButton1->click();
  QApplication::processEvents();
  ASSERT_EQ(V().pix.x, 20.0 + 5e299);
  Dialog()->PushButton1->click();  // the drag option starts checked
  ASSERT_TRUE(V().draggingScan);
  Press(100, 100);
  Drag(103, 98);
  EXPECT_EQ(V().pix.x, 2147483647.0 + 6.0);
  EXPECT_EQ(V().pix.y, -2147483648.0 - 4.0);
  Release(103, 98);
}

// ---------------------------------------------------------------------------
// Drawing

QImage Paint(ViewState& view) {
  Model m;
  SetDefaultValues(m, kCanvasHeight);
  m.G.nbeds = 0;
  m.G.nr = 0;
  view.plot = PlotSwitches{};
  view.plot.PlotBeds = view.plot.PlotFault = view.plot.PlotTrishearZone = view.plot.PlotKinkAxes = false;
  view.plot.PlotPicture = true;
  QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
  QPainter p(&canvas);
  PaintCrossSection(p, m, view, canvas.size());
  return canvas;
}

bool Red(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

TEST(PictureDrawing, ScaledFromTheTopLeftCornerAndTurnedAboutTheScaledCentre) {
  ViewState v;
  QImage red(400, 200, QImage::Format_RGB32);
  red.fill(Qt::red);
  v.pix.image = red;
  v.pix.x = 200 + 100;  // top-left corner at stored (100, 100)
  v.pix.y = 100 + 100;
  v.pix.opacity = 100;
  v.dx = 10;
  v.dy = 20;
  struct Case {
    double scale, rotation;
    QPoint inside, outside;
  };
  const Case cases[] = {
      {1.0, 0.0, {111, 121}, {109, 119}},   // top-left at the offsets plus (100, 100)
      {1.0, 0.0, {508, 318}, {512, 322}},   // bottom-right at (510, 320)
      {0.5, 0.0, {111, 121}, {109, 119}},   // the corner stays
      {0.5, 0.0, {308, 218}, {313, 223}},   // half the size
      {0.5, kPi / 2, {210, 260}, {150, 140}},  // a quarter turn about (210, 170)
  };
  for (const Case& c : cases) {
    v.pix.scale = c.scale;
    v.pix.rotation = c.rotation;
    const QImage canvas = Paint(v);
    EXPECT_TRUE(Red(canvas, c.inside.x(), c.inside.y())) << c.scale << " " << c.inside.x() << "," << c.inside.y();
    EXPECT_FALSE(Red(canvas, c.outside.x(), c.outside.y())) << c.scale << " " << c.outside.x() << "," << c.outside.y();
  }
}

TEST(PictureDrawing, NothingAtAScaleOfZeroOrBelowOrNotFinite) {
  ViewState v;
  QImage red(400, 200, QImage::Format_RGB32);
  red.fill(Qt::red);
  v.pix.image = red;
  v.pix.x = 200;
  v.pix.y = 100;
  v.pix.opacity = 100;
  for (double scale : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    v.pix.scale = scale;
    const QImage canvas = Paint(v);
    EXPECT_FALSE(Red(canvas, 5, 5)) << scale;
  }
}

TEST(PictureDrawing, ThePictureIsPreparedOncePerScaleAndKeepsThinLines) {
  ViewState v;
  QImage lines(4000, 1000, QImage::Format_RGB32);
  lines.fill(Qt::white);
  {
    QPainter p(&lines);
    p.setPen(QPen(Qt::black, 1));
    for (int x = 5; x < 4000; x += 50) p.drawLine(x, 0, x, 999);
  }
  v.pix.image = lines;
  v.pix.x = 2000;
  v.pix.y = 500;
  v.pix.opacity = 100;
  v.pix.scale = 0.12;
  QImage first = Paint(v);
  Paint(v);
  Paint(v);
  EXPECT_EQ(v.pix.cache->preparations(), 1);
  // Every line still shows as a grey column.
  int darkColumns = 0;
  for (int x = 0; x < 480; ++x)
    if (first.pixelColor(x, 60).lightness() < 235) ++darkColumns;
  EXPECT_GE(darkColumns, 80);
  v.pix.scale = 0.25;
  Paint(v);
  EXPECT_EQ(v.pix.cache->preparations(), 2);
  v.pix.scale = 2.0;
  Paint(v);
  EXPECT_EQ(v.pix.cache->preparations(), 2);
}

}  // namespace
}  // namespace brevan::digitizetest

// How long the window's event loop stalls while a large scan is opened: a
// 9000 x 6000 LZW TIFF, the size of a 600-dpi section scan, made once per run
// in a temporary folder. File > Open > Picture runs from the event loop of
// the shown main window; a probe timer ticks on the GUI thread whenever the
// loop is free, and the longest gap between two ticks from the command to the
// first paint of the picture is the stall (stall_ms). shown_ms is the time
// from the command to that paint. ReadOnGuiThread reads the same file on the
// GUI thread, as Open Picture once did, for comparison; IdleWindow is the
// stall of the window left alone, the machine's own share. QuitWhileReading
// times the end of the application while the scan is being read.
//
// Decode/* and Reader/* time one read of the same file in this process
// (DecodePictureFile, as the fuzz driver reads) and through a picture reader
// process started ahead (ReadPictureFile, as Open Picture reads); ReaderCold/*
// through a reader started for the read (Open Picture's first read). In the
// same run:
// a 2000 x 1500 JPEG and PNG, a 10000 x 10000 PNG and a one-page PDF.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/app.h"
#include "app/canvas.h"
#include "app/prompter.h"
#include "app/window1.h"
#include "digitize/digitizer.h"
#include "digitize/picture_reader.h"
#include "scan_like.h"

namespace {

using namespace brevan;

// The reader program of this build.
PictureReader Reader() { return PictureReader{QStringLiteral(BREVAN_PICTURE_READER)}; }
std::shared_ptr<PictureReadThreads> Reads() { return std::make_shared<PictureReadThreads>(Reader()); }

class AnswerPrompter : public Prompter {
 public:
  void Message(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
  QString OpenFile(QWidget*, const QString&, const QString&) override { return path; }
  QString path;
};

// A scan-like picture: smooth shading with a little grain, so that LZW
// packs it about as well as a real scan. BREVAN_BENCH_SCAN names another
// 9000 x 6000 picture to open instead (for instance one made by ImageMagick:
// convert -size 9000x6000 plasma: -compress lzw scan.tif).
QString LargeScan() {
  static QTemporaryDir dir;
  static const QString path = [] {
    if (const QString given = qEnvironmentVariable("BREVAN_BENCH_SCAN"); !given.isEmpty()) return given;
    const QImage image = ScanLike(9000, 6000);
    const QString file = dir.filePath(QStringLiteral("section-600dpi.tif"));
    QImageWriter writer(file, "tiff");
    writer.setCompression(1);  // LZW
    if (!writer.write(image)) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return file;
  }();
  return path;
}

// Ticks whenever the event loop is free and keeps the longest gap.
class StallProbe {
 public:
  StallProbe() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  void Tick() {
    const qint64 now = clock_.nsecsElapsed();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  double LongestMs() const { return longest_ / 1e6; }
  double ElapsedMs() const { return clock_.nsecsElapsed() / 1e6; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0, longest_ = 0;
};

// Runs `open` from the event loop of a shown main window and waits for the
// first paint of the canvas with the picture in place.
void Open(benchmark::State& state, const std::function<void(Window1&)>& open) {
  const QString path = LargeScan();
  double worstStall = 0.0, shown = 0.0;
  for (auto _ : state) {
    AnswerPrompter prompter;
    prompter.path = path;
    App app(Reads());
    app.SetPrompter(&prompter);
    app.Start();
    Window1& w = app.MainWindow();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) state.SkipWithError("the window was not shown");
    QApplication::processEvents();

    QEventLoop loop;
    bool painted = false;
    struct PaintWatch : QObject {
      std::function<void()> paint;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) paint();
        return false;
      }
    } watch;
    watch.paint = [&] {
      if (!painted && w.view().pix.width() == 9000) {
        painted = true;
        // The loop ends once this paint is over.
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
      }
    };
    w.Canvas1->installEventFilter(&watch);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(120000);

    StallProbe probe;
    QTimer::singleShot(0, &w, [&] { open(w); });
    loop.exec();
    w.Canvas1->removeEventFilter(&watch);
    if (!painted) state.SkipWithError("the picture was not shown");
    worstStall = std::max(worstStall, probe.LongestMs());
    shown = std::max(shown, probe.ElapsedMs());
  }
  state.counters["stall_ms"] = worstStall;
  state.counters["shown_ms"] = shown;
}

// The same window left alone for two seconds: the stall the machine itself
// causes (scheduling, other load), to read the others against.
void BM_IdleWindow(benchmark::State& state) {
  double worstStall = 0.0;
  for (auto _ : state) {
    App app(Reads());
    app.Start();
    Window1& w = app.MainWindow();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) state.SkipWithError("the window was not shown");
    QApplication::processEvents();
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    StallProbe probe;
    loop.exec();
    worstStall = std::max(worstStall, probe.LongestMs());
  }
  state.counters["stall_ms"] = worstStall;
}

void BM_OpenPictureCommand(benchmark::State& state) {
  Open(state, [](Window1& w) { w.Dispatch(QStringLiteral("OpenPicture")); });
}

void BM_ReadOnGuiThread(benchmark::State& state) {
  Open(state, [](Window1& w) {
    PictureFile file = ReadPictureFile(Reader(), LargeScan());
    w.digitizer()->PlacePicture(std::move(file.image));
  });
}

// Quitting while the scan is read: the time to destroy the application
// 300 ms into the read (the read is given up and not waited for). With
// BREVAN_BENCH_SCAN naming a 12000 x 9000 JPEG this is the quit during a JPEG
// read, whose decoder runs on to the end of the picture after a cancel.
void BM_QuitWhileReading(benchmark::State& state) {
  const QString path = LargeScan();
  double longest = 0.0;
  for (auto _ : state) {
    AnswerPrompter prompter;
    prompter.path = path;
    auto app = std::make_unique<App>(Reads());
    app->SetPrompter(&prompter);
    app->Start();
    app->MainWindow().Dispatch(QStringLiteral("OpenPicture"));
    QTest::qWait(300);
    if (!app->MainWindow().digitizer()->pictureLoader().busy()) state.SkipWithError("the read ended too soon");
    QElapsedTimer clock;
    clock.start();
    app.reset();
    longest = std::max(longest, clock.nsecsElapsed() / 1e6);
  }
  state.counters["quit_ms"] = longest;
}


// The files read by Decode/* and Reader/*, made once per run.
enum Kind { kJpeg, kPng, kLargePng, kPdf };
QString FileOf(Kind kind) {
  static QTemporaryDir dir;
  static const QStringList paths = [] {
    QStringList p;
    const QImage scan = ScanLike(2000, 1500);
    p << dir.filePath(QStringLiteral("scan.jpg")) << dir.filePath(QStringLiteral("scan.png"))
      << dir.filePath(QStringLiteral("large.png")) << dir.filePath(QStringLiteral("page.pdf"));
    scan.save(p[0], "JPEG", 90);
    scan.save(p[1], "PNG");
    ScanLike(10000, 10000).save(p[2], "PNG");
    QPdfWriter pdf(p[3]);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(150);
    QPainter painter(&pdf);
    painter.drawImage(QRect(100, 100, 1000, 750), scan.scaled(1000, 750));
    for (int i = 0; i < 200; ++i) painter.drawLine(100 + i * 5, 900, 600 + i * 3, 1600);
    return p;
  }();
  return paths[kind];
}

void BM_Decode(benchmark::State& state) {
  const QString path = FileOf(static_cast<Kind>(state.range(0)));
  for (auto _ : state) {
    PictureFile file = DecodePictureFile(path);
    if (file.image.isNull()) state.SkipWithError(qPrintable(file.error));
    benchmark::DoNotOptimize(file.image.constBits());
  }
}

// Through a reader started ahead and ready, as Open Picture reads from its
// second picture on.
// The CPU time the reader process has used (user and system), in ms.
double ProcessCpuMs(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0.0;
  const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
  if (fields.size() < 13) return 0.0;
  return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Children's CPU time reaped so far, in ms.
double ReapedCpuMs() {
  rusage use{};
  ::getrusage(RUSAGE_CHILDREN, &use);
  return (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
}

// Through a reader started ahead and ready, as Open Picture reads from its
// second picture on. reader_cpu_ms is the reader's CPU time for the read
// alone (its start-up left out), a figure that the machine's load leaves
// nearly alone, unlike the wall time.
void BM_Reader(benchmark::State& state) {
  const QString path = FileOf(static_cast<Kind>(state.range(0)));
  const PictureReader reader = Reader();
  double readerCpu = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<PictureReaderProcess> process = PictureReaderProcess::Start(reader);
    if (!process || !process->WaitReady(60000)) state.SkipWithError("the reader did not start");
    const double before = ReapedCpuMs() + (process ? ProcessCpuMs(process->pid()) : 0.0);
    state.ResumeTiming();
    PictureFile file = ReadPictureFile(reader, path, nullptr, {}, std::move(process));
    state.PauseTiming();
    readerCpu += ReapedCpuMs() - before;
    state.ResumeTiming();
    if (file.image.isNull()) state.SkipWithError(qPrintable(file.error));
    benchmark::DoNotOptimize(file.image.constBits());
  }
  state.counters["reader_cpu_ms"] = benchmark::Counter(readerCpu, benchmark::Counter::kAvgIterations);
}

// Through a reader started for the read, as the first picture is read.
void BM_ReaderCold(benchmark::State& state) {
  const QString path = FileOf(static_cast<Kind>(state.range(0)));
  const PictureReader reader = Reader();
  for (auto _ : state) {
    PictureFile file = ReadPictureFile(reader, path);
    if (file.image.isNull()) state.SkipWithError(qPrintable(file.error));
    benchmark::DoNotOptimize(file.image.constBits());
  }
}

// 0: JPEG 2000 x 1500, 1: PNG 2000 x 1500, 2: PNG 10000 x 10000, 3: PDF page.
BENCHMARK(BM_Decode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Reader)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReaderCold)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_IdleWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenPictureCommand)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadOnGuiThread)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QuitWhileReading)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

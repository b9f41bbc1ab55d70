// What it costs to write files whole: a run recorded as animation frames
// (one JPEG file per redraw, each written through a temporary file renamed
// over the frame's name) and a grid search's column statistics (written
// line by line for the whole search, renamed once at its end). The folder is
// the system's temporary folder: run it on a disk, not a memory file system,
// for the cost of putting each file on the disk to show.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <string>

#include "files/safe_write.h"
#include "plot/frame_recorder.h"

namespace brevan {
namespace {

namespace fs = std::filesystem;

fs::path BenchFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("brevan-write-bench-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A canvas of the usual window's size with beds drawn on it: a JPEG of some
// tens of kilobytes, as a recorded frame is.
QImage Canvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int bed = 0; bed < 40; ++bed) {
    p.setPen(QPen(QColor::fromHsv((bed * 37) % 360, 200, 200), 2));
    QPolygonF line;
    for (int x = 0; x <= width; x += 8)
      line << QPointF(x, 40 + bed * (height - 80) / 40.0 + 30.0 * std::tanh((x - width / 2.0) / 80.0));
    p.drawPolyline(line);
  }
  return image;
}

// One frame per iteration, each under the next number, as a recording's
// ticks write them; the folder keeps every frame as a recording's does.
// state.range(2): 0, as the recorder writes them (each frame on the disk
// before its name, the folder put there once, when the run ends); 1, the
// folder put on the disk after every frame as well.
void BM_RecordFrames(benchmark::State& state) {
  const fs::path dir = BenchFolder("frames");
  const QImage canvas = Canvas(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const bool folderEachFrame = state.range(2) != 0;
  FrameRecorder recorder;
  recorder.Start(QString::fromStdString(dir.string()));
  long n = 0;
  std::string problem;
  for (auto _ : state) {
    ++n;
    const bool written =
        folderEachFrame
            ? WriteFrameJpeg(dir / ("Pic" + std::to_string(n) + ".jpg"), [&] { return canvas; }, &problem, true)
            : recorder.Record([&] { return canvas; });
    if (!written) {
      state.SkipWithError("a frame could not be written");
      break;
    }
  }
  recorder.FlushFolder();
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
  state.counters["frame_kB"] =
      n > 0 ? static_cast<double>(fs::file_size(dir / "Pic1.jpg")) / 1000.0 : 0.0;
  fs::remove_all(dir);
}
BENCHMARK(BM_RecordFrames)
    ->Args({800, 600, 0})
    ->Args({800, 600, 1})
    ->Args({1600, 1000, 0})
    ->Args({1600, 1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A column statistics file of state.range(0) lines, written and committed
// over an earlier one.
void BM_ColumnStatistics(benchmark::State& state) {
  const fs::path dir = BenchFolder("columns");
  const fs::path target = dir / "Column Stats.txt";
  std::string problem;
  for (auto _ : state) {
    ReplacingFile file;
    if (!file.Open(target, &problem)) {
      state.SkipWithError(problem.c_str());
      break;
    }
    file.stream() << "nModel\tbedNo\tbedNoNull\tps\ttipx\ttipy\tphi\tdip\tslip\tstep\tchi2\n";
    for (long i = 0; i < state.range(0); ++i)
      file.stream() << i << "\t1\t0\t1.5\t498\t501\t30\t-2\t" << i % 20 << '\t' << i % 11 << "\t0.0123\n";
    if (!file.Commit(&problem)) {
      state.SkipWithError(problem.c_str());
      break;
    }
  }
  state.counters["file_MB"] = static_cast<double>(fs::file_size(target)) / 1e6;
  fs::remove_all(dir);
}
BENCHMARK(BM_ColumnStatistics)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace brevan

BENCHMARK_MAIN();

// What the check of a picture's bytes before decoding adds to its reading:
// a scan of 9000 x 6000 pixels (a section scanned at 600 dpi) in each kind
// whose check walks the file, made once per run in a temporary folder and
// read from the page cache. Check times the walk of the bytes alone; Decode
// the decoding of the same file by Qt's reader, for scale. Plain-text kinds
// (PGM, XPM) are made at 3000 x 2000: their checks count every number.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "digitize/picture_checks.h"
#include "scan_like.h"

namespace {

using namespace brevan;

class FileBytes : public PictureBytes {
 public:
  explicit FileBytes(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY)) {}
  ~FileBytes() override { ::close(fd_); }
  std::int64_t Size() const override { return ::lseek(fd_, 0, SEEK_END); }
  std::int64_t ReadAt(std::int64_t at, void* out, std::int64_t n) override { return ::pread(fd_, out, n, at); }

 private:
  int fd_;
};


// The file of `kind` ("png", "tiff", "bmp", "ppm", "pgm" plain, "xpm").
QString File(const std::string& kind) {
  static QTemporaryDir dir;
  static std::map<std::string, QString> made;
  if (auto it = made.find(kind); it != made.end()) return it->second;
  const bool text = kind == "pgm" || kind == "xpm";
  QImage image = ScanLike(text ? 3000 : 9000, text ? 2000 : 6000);
  if (kind == "xpm") image = image.convertToFormat(QImage::Format_Indexed8);
  const QString path = dir.filePath(QString::fromStdString("scan." + kind));
  if (kind == "pgm") {
    // Written by hand: Qt writes only binary ones.
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    QByteArray text = "P2\n" + QByteArray::number(image.width()) + " " + QByteArray::number(image.height()) + "\n255\n";
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) text += QByteArray::number(qGray(image.pixel(x, y))) + ' ';
      text += '\n';
    }
    out.write(text);
    return made[kind] = path;
  }
  QImageWriter writer(path, QByteArray::fromStdString(kind));
  if (kind == "tiff") writer.setCompression(1);  // LZW
  if (!writer.write(image)) std::fprintf(stderr, "%s: %s\n", kind.c_str(), qPrintable(writer.errorString()));
  return made[kind] = path;
}

const char* const kKinds[] = {"png", "tiff", "bmp", "ppm", "pgm", "xpm"};

void Check(benchmark::State& state) {
  const std::string kind = kKinds[state.range(0)];
  const QString path = File(kind);
  state.SetLabel(kind);
  for (auto _ : state) {
    FileBytes bytes(path);
    const PictureCheck check = CheckPictureBytes(kind, bytes);
    if (check != PictureCheck::kWhole) state.SkipWithError("the check refused the file");
    benchmark::DoNotOptimize(check);
  }
}
BENCHMARK(Check)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void Decode(benchmark::State& state) {
  const std::string kind = kKinds[state.range(0)];
  const QString path = File(kind);
  state.SetLabel(kind);
  for (auto _ : state) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(Decode)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QImageReader::setAllocationLimit(2048);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

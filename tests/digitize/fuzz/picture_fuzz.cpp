// Open Picture's reader fed damaged files: a mutation driver over small seed
// pictures of each kind the reader opens (JPEG, PNG, TIFF, GIF, BMP, PBM,
// PGM, PPM, XBM, XPM, WebP, WBMP, PDF).
//
//   picture_fuzz seeds DIR                   writes the seed pictures into DIR
//   picture_fuzz replay PATH...              reads each file (or each file of
//                                            each folder) as Open Picture does
//   picture_fuzz fuzz SECONDS SEEDS OUT [EXT [RNG]]
//                                            mutates the seeds (those named
//                                            *.EXT only, when given) and
//                                            reads each result, until the
//                                            reads have taken SECONDS of CPU
//
// Each file is read twice, the heap filled differently each time: two reads
// that differ show pixels that no decoder wrote. A fuzz run reads in a child
// process; when the child dies (a crash, a sanitizer's report, two reads that
// differ, or one read longer than PICTURE_FUZZ_TIMEOUT seconds, 30 by
// default), the file it was reading is kept in OUT as crash-EXT-HASH (or
// unwritten-EXT-HASH, slow-EXT-HASH) and a new child goes on. Run it with a
// dirty heap: MALLOC_PERTURB_=165, or under AddressSanitizer with
// ASAN_OPTIONS=malloc_fill_byte=165:max_malloc_fill_size=1048576.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>

#include <poppler-qt6.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "digitize/picture_decode.h"
#include "../picture_bytes.h"

namespace {

using brevan::DecodePictureFile;

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
void QuietPoppler(const QString&, const QVariant&) {}

void Silence() {
  qInstallMessageHandler(Quiet);
  Poppler::setDebugErrorFunction(QuietPoppler, QVariant());
}

// ---------------------------------------------------------------------------
// Seeds

QImage Pattern(int w, int h, QImage::Format format) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, qRgba((x * 255) / w, (y * 255) / h, ((x ^ y) * 37) & 0xff, x < w / 2 ? 255 : 128));
  return image.convertToFormat(format);
}

bool Write(const QString& path, const QImage& image, const char* format, int quality = -1, int compression = -1,
           bool progressive = false) {
  QImageWriter writer(path, format);
  if (quality >= 0) writer.setQuality(quality);
  if (compression >= 0) writer.setCompression(compression);
  if (progressive) writer.setProgressiveScanWrite(true);
  if (!writer.write(image)) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
  }
  return true;
}

int WriteSeeds(const QString& dir) {
  QDir().mkpath(dir);
  auto at = [&](const char* name) { return QDir(dir).filePath(QLatin1String(name)); };
  bool ok = true;
  ok &= Write(at("rgb.jpg"), Pattern(19, 13, QImage::Format_RGB32), "JPEG", 60);
  ok &= Write(at("grey.jpg"), Pattern(16, 16, QImage::Format_Grayscale8), "JPEG", 40);
  ok &= Write(at("progressive.jpg"), Pattern(24, 9, QImage::Format_RGB32), "JPEG", 50, -1, true);
  ok &= Write(at("rgb.png"), Pattern(12, 9, QImage::Format_RGB32), "PNG");
  ok &= Write(at("alpha.png"), Pattern(10, 7, QImage::Format_ARGB32), "PNG");
  ok &= Write(at("indexed.png"), Pattern(9, 9, QImage::Format_Indexed8), "PNG");
  ok &= Write(at("deep.png"), Pattern(6, 5, QImage::Format_RGBA64), "PNG");
  ok &= Write(at("mono.png"), Pattern(17, 5, QImage::Format_Mono), "PNG");
  ok &= Write(at("rgb.tiff"), Pattern(11, 8, QImage::Format_RGB32), "TIFF", -1, 0);
  ok &= Write(at("lzw.tiff"), Pattern(12, 10, QImage::Format_ARGB32), "TIFF", -1, 1);
  ok &= Write(at("indexed.tiff"), Pattern(9, 7, QImage::Format_Indexed8), "TIFF", -1, 1);
  ok &= Write(at("mono.tiff"), Pattern(21, 6, QImage::Format_Mono), "TIFF", -1, 0);
  ok &= Write(at("deep.tiff"), Pattern(5, 4, QImage::Format_Grayscale16), "TIFF", -1, 0);
  ok &= Write(at("rgb.bmp"), Pattern(7, 5, QImage::Format_RGB32), "BMP");
  ok &= Write(at("indexed.bmp"), Pattern(9, 6, QImage::Format_Indexed8), "BMP");
  ok &= Write(at("mono.bmp"), Pattern(13, 4, QImage::Format_Mono), "BMP");
  ok &= Write(at("mono.pbm"), Pattern(11, 5, QImage::Format_Mono), "PBM");
  ok &= Write(at("grey.pgm"), Pattern(8, 6, QImage::Format_Grayscale8), "PGM");
  ok &= Write(at("rgb.ppm"), Pattern(7, 6, QImage::Format_RGB32), "PPM");
  ok &= Write(at("mono.xbm"), Pattern(12, 5, QImage::Format_Mono), "XBM");
  ok &= Write(at("indexed.xpm"), Pattern(6, 5, QImage::Format_Indexed8), "XPM");
  ok &= Write(at("rgb.webp"), Pattern(9, 7, QImage::Format_RGB32), "WEBP", 80);
  ok &= Write(at("alpha.webp"), Pattern(8, 6, QImage::Format_ARGB32), "WEBP", 100);
  ok &= Write(at("mono.wbmp"), Pattern(10, 4, QImage::Format_Mono), "WBMP");
  {
    // Text that reads like an XBM's header, in the comment of another kind.
    QImage comment = Pattern(8, 6, QImage::Format_RGB32);
    comment.setText(QStringLiteral("Comment"), QStringLiteral("#define c_width 8"));
    ok &= Write(at("comment.png"), comment, "PNG");
    ok &= Write(at("comment.jpg"), comment, "JPEG", 60);
  }
  namespace bytes = brevan::digitizetest;
  bytes::GifLayout screen, interlaced;
  screen.screenW = 160, screen.screenH = 120;
  interlaced.interlaced = interlaced.transparent = true;
  std::vector<bytes::TiffTag> layers = bytes::TiffTags(10, 8, 1, 1, 1), tiles = bytes::TiffTags(32, 32, 1, 50000, 1),
                              planar = bytes::TiffTags(6, 5, 3, 1, 2);
  layers.push_back({37724, 7, bytes::Samples(300, 1)});
  tiles.push_back({322, 3, bytes::Shorts({16})});
  tiles.push_back({323, 3, bytes::Shorts({16})});
  planar.push_back({284, 3, bytes::Shorts({2})});
  const std::vector<std::pair<const char*, QByteArray>> written = {
      {"plain.gif", bytes::Gif(10, 6)},
      {"interlaced.gif", bytes::Gif(7, 11, interlaced)},
      {"screen.gif", bytes::Gif(8, 8, screen)},
      {"plain.webp", bytes::PlainWebp(300, 200, qRgb(250, 236, 212))},
      {"layers.tiff", bytes::TiffOf(layers, {bytes::Samples(10 * 8, 2)})},
      {"zstd.tiff", bytes::TiffOf(bytes::TiffTags(40, 30, 1, 50000, 1), {bytes::ZstdRun(40 * 30, '\x7f')})},
      {"zstd-tiles.tiff", bytes::TiffOf(tiles, std::vector<QByteArray>(4, bytes::ZstdRun(16 * 16, '\x20')), true)},
      {"no-counts.tiff", bytes::TiffOf(bytes::TiffTags(7, 5, 3, 1, 2), {bytes::Samples(7 * 5 * 3, 3)}, false, false)},
      {"no-counts-planar.tiff",
       bytes::TiffOf(planar, {bytes::Samples(30, 4), bytes::Samples(30, 5), bytes::Samples(30, 6)}, false, false)},
      {"ycbcr.tiff", bytes::TiffOf(bytes::TiffTags(8, 6, 3, 1, 6), {bytes::Samples(4 * 3 * 6, 7)})},
      {"plain.pbm", "P1\n# the last bit ends the file\n6 3\n0 1 1 0 0 1\n1 0 0 1 1 0\n0 1 0 1 0 1"},
      {"plain.pgm", "P2\n4 3\n255\n0 40 80 120\n160 200 240 255\n7 77 177 1"},
      {"plain.ppm", "P3\n2 2\n255\n255 0 0 0 255 0\n0 0 255 128 128 12"}};
  for (const auto& [name, file] : written) {
    QFile f(at(name));
    ok &= f.open(QIODevice::WriteOnly) && f.write(file) == file.size();
  }
  {
    QPdfWriter pdf(at("rects.pdf"));
    pdf.setPageSize(QPageSize(QSizeF(72, 36), QPageSize::Point));
    pdf.setResolution(72);
    QPainter p(&pdf);
    p.fillRect(QRect(0, 0, 30, 20), Qt::red);
    p.setPen(QPen(Qt::blue, 2));
    p.drawLine(0, 0, 60, 30);
  }
  {
    QPdfWriter pdf(at("image.pdf"));
    pdf.setPageSize(QPageSize(QSizeF(36, 36), QPageSize::Point));
    pdf.setResolution(72);
    QPainter p(&pdf);
    p.drawImage(QRect(2, 2, 30, 30), Pattern(8, 8, QImage::Format_RGB32));
  }
  return ok ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Replay

// A read whose picture holds pixels that no decoder wrote: the same file read
// twice, the heap filled with another byte each time, gave two pictures.
constexpr int kUnwrittenPixels = 77;

// Reads `path` as Open Picture does; false when it was refused. The file is
// read twice, the heap filled with 0xA5 and then 0x3C (glibc's allocator;
// under a sanitizer, whose allocator this leaves alone, the check sees
// nothing): a picture or a refusal that differs between the two came from
// memory the decoder never wrote, and ends the program with kUnwrittenPixels.
bool ReadOne(const QString& path) {
  brevan::PictureFile reads[2];
  const int fills[2] = {0xA5, 0x3C};
  for (int i = 0; i < 2; ++i) {
    mallopt(M_PERTURB, fills[i]);
    reads[i] = DecodePictureFile(path);
    const brevan::PictureFile& read = reads[i];
    // The reader gives a picture or a message, never both and never neither.
    if (read.image.isNull() == read.error.isEmpty()) {
      std::fprintf(stderr, "%s: picture %dx%d with message \"%s\"\n", qPrintable(path), read.image.width(),
                   read.image.height(), qPrintable(read.error));
      std::abort();
    }
  }
  mallopt(M_PERTURB, fills[0]);
  if (reads[0].error != reads[1].error || reads[0].image != reads[1].image) {
    std::fprintf(stderr, "%s: two reads gave %dx%d \"%s\" and %dx%d \"%s\"\n", qPrintable(path),
                 reads[0].image.width(), reads[0].image.height(), qPrintable(reads[0].error), reads[1].image.width(),
                 reads[1].image.height(), qPrintable(reads[1].error));
    std::fflush(nullptr);
    std::_Exit(kUnwrittenPixels);
  }
  return !reads[0].image.isNull();
}

int Replay(const QStringList& paths) {
  int n = 0, opened = 0;
  for (const QString& path : paths) {
    QStringList files;
    if (QFileInfo(path).isDir()) {
      for (const QString& name : QDir(path).entryList(QDir::Files, QDir::Name)) files << QDir(path).filePath(name);
    } else {
      files << path;
    }
    for (const QString& file : files) {
      opened += ReadOne(file);
      ++n;
    }
  }
  std::printf("%d files read, %d opened as pictures\n", n, opened);
  return n > 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Fuzz

struct Rng {
  uint64_t s;
  uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
};

// Most damage lands in the headers, where the decoders take their sizes and
// tables from.
size_t Position(Rng& rng, size_t size) {
  if (size == 0) return 0;
  return rng.Below(2) ? rng.Below(std::min<size_t>(size, 512)) : rng.Below(size);
}

void Mutate(Rng& rng, std::string& data, const std::vector<std::string>& seeds) {
  static const uint32_t kInteresting[] = {0, 1, 2, 7, 8, 15, 16, 255, 256, 0x7f, 0x80, 0x7fff, 0x8000,
                                          0xffff, 0x10000, 0x7fffffff, 0x80000000u, 0xffffffffu};
  const int steps = 1 + static_cast<int>(rng.Below(rng.Below(2) ? 3 : 10));
  for (int i = 0; i < steps; ++i) {
    const size_t at = Position(rng, data.size());
    switch (rng.Below(11)) {
      case 0:
        if (!data.empty()) data[at] = static_cast<char>(data[at] ^ (1 << rng.Below(8)));
        break;
      case 1:
        if (!data.empty()) data[at] = static_cast<char>(rng.Below(2) ? kInteresting[rng.Below(18)] : rng.Next());
        break;
      case 2:
        if (!data.empty()) data[at] = static_cast<char>(data[at] + static_cast<int>(rng.Below(33)) - 16);
        break;
      case 3:
      case 4: {  // a 16- or 32-bit number, either byte order
        const size_t width = rng.Below(2) ? 2 : 4;
        if (data.size() < width) break;
        const size_t p = std::min(at, data.size() - width);
        const uint32_t v = rng.Below(3) ? kInteresting[rng.Below(18)] : static_cast<uint32_t>(rng.Next());
        const bool big = rng.Below(2);
        for (size_t k = 0; k < width; ++k)
          data[p + k] = static_cast<char>(v >> (8 * (big ? width - 1 - k : k)));
        break;
      }
      case 5:
        if (!data.empty()) data.erase(at, 1 + rng.Below(std::min<size_t>(64, data.size() - at)));
        break;
      case 6: {
        std::string bytes(1 + rng.Below(16), '\0');
        for (char& c : bytes) c = static_cast<char>(rng.Next());
        data.insert(at, bytes);
        break;
      }
      case 7:
        if (!data.empty()) data.resize(at);
        break;
      case 8:
        if (!data.empty()) {  // a piece of the file copied over another place
          const size_t from = rng.Below(data.size());
          const size_t n = 1 + rng.Below(std::min<size_t>(32, data.size() - from));
          const std::string piece = data.substr(from, n);
          data.replace(at, std::min(n, data.size() - at), piece);
        }
        break;
      case 9:
        if (!data.empty()) {  // a piece repeated
          const size_t n = 1 + rng.Below(std::min<size_t>(64, data.size() - at));
          data.insert(at, data.substr(at, n));
        }
        break;
      default: {  // the tail of another seed of the same kind
        const std::string& other = seeds[rng.Below(seeds.size())];
        const size_t from = rng.Below(other.size());
        data = data.substr(0, at) + other.substr(from);
        break;
      }
    }
  }
}

struct Shared {
  std::atomic<uint64_t> executions;
};

std::string Slurp(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

[[noreturn]] void Child(Shared* shared, const std::vector<std::string>& seeds, const QString& input, uint64_t rngSeed,
                        double cpuBudget, unsigned timeout) {
  Rng rng{rngSeed | 1};
  while (CpuSeconds(RUSAGE_SELF) < cpuBudget) {
    std::string data = seeds[rng.Below(seeds.size())];
    Mutate(rng, data, seeds);
    {
      QFile f(input);
      if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::_Exit(3);
      f.write(data.data(), static_cast<qint64>(data.size()));
    }
    alarm(timeout);
    ReadOne(input);
    alarm(0);
    shared->executions.fetch_add(1, std::memory_order_relaxed);
  }
  std::_Exit(0);
}

int Fuzz(int argc, char** argv) {
  const int seconds = std::atoi(argv[2]);
  const QString seedDir = QString::fromLocal8Bit(argv[3]), out = QString::fromLocal8Bit(argv[4]);
  const QString ext = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
  uint64_t rngSeed = argc > 6 ? std::strtoull(argv[6], nullptr, 10) : static_cast<uint64_t>(::getpid()) * 2654435761u;
  const char* timeoutText = std::getenv("PICTURE_FUZZ_TIMEOUT");
  const unsigned timeout = timeoutText ? static_cast<unsigned>(std::atoi(timeoutText)) : 30u;
  std::vector<std::string> seeds;
  for (const QString& name : QDir(seedDir).entryList(QDir::Files, QDir::Name))
    if (ext.isEmpty() || name.endsWith(QLatin1Char('.') + ext)) seeds.push_back(Slurp(QDir(seedDir).filePath(name)));
  if (seeds.empty()) {
    std::fprintf(stderr, "no seeds in %s\n", argv[3]);
    return 2;
  }
  QDir().mkpath(out);
  const QString input = QDir(out).filePath(QStringLiteral(".input-%1").arg(::getpid()));
  auto* shared = static_cast<Shared*>(
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (shared == MAP_FAILED) return 2;
  new (shared) Shared{};
  int deaths = 0;
  while (CpuSeconds(RUSAGE_CHILDREN) < seconds) {
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      int qargc = 1;
      QCoreApplication app(qargc, argv);
      Silence();
      Child(shared, seeds, input, rngSeed, seconds - CpuSeconds(RUSAGE_CHILDREN), timeout);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    rngSeed = Rng{rngSeed + 0x9e3779b97f4a7c15ull}.Next();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) break;
    ++deaths;
    const std::string data = Slurp(input);
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : data) hash = (hash ^ c) * 1099511628211ull;
    const bool slow = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
    const bool unwritten = WIFEXITED(status) && WEXITSTATUS(status) == kUnwrittenPixels;
    const QString kept = QDir(out).filePath(QStringLiteral("%1-%2-%3")
                                                .arg(QLatin1String(slow ? "slow" : unwritten ? "unwritten" : "crash"))
                                                .arg(ext.isEmpty() ? QStringLiteral("any") : ext)
                                                .arg(hash, 16, 16, QLatin1Char('0')));
    QFile::remove(kept);
    QFile::copy(input, kept);
    std::fprintf(stderr, "child %s %d: kept %s\n", WIFSIGNALED(status) ? "signal" : "exit",
                 WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status), qPrintable(kept));
  }
  QFile::remove(input);
  const double cpu = CpuSeconds(RUSAGE_CHILDREN);
  std::printf("%s: %" PRIu64 " executions, %.1f CPU-minutes, %d kept\n", ext.isEmpty() ? "any" : qPrintable(ext),
              shared->executions.load(), cpu / 60.0, deaths);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "seeds" && argc == 3) {
    // The PDF seeds are painted, which takes a QGuiApplication: on the
    // offscreen platform, so that no display is needed, whatever the
    // environment says.
    char platform[] = "-platform", offscreen[] = "offscreen";
    char* guiArgv[] = {argv[0], platform, offscreen, nullptr};
    int guiArgc = 3;
    QGuiApplication app(guiArgc, guiArgv);
    return WriteSeeds(QString::fromLocal8Bit(argv[2]));
  }
  if (mode == "replay" && argc >= 3) {
    QCoreApplication app(argc, argv);
    Silence();
    QStringList paths;
    for (int i = 2; i < argc; ++i) paths << QString::fromLocal8Bit(argv[i]);
    return Replay(paths);
  }
  if (mode == "fuzz" && argc >= 5) return Fuzz(argc, argv);
  std::fprintf(stderr,
               "usage: %s seeds DIR | replay PATH... | fuzz SECONDS SEEDS OUT [EXT [RNG]]\n",
               argc > 0 ? argv[0] : "picture_fuzz");
  return 2;
}

#include "digitize/picture_decode.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <poppler-qt6.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "digitize/picture_checks.h"
#include "files/input_file.h"

namespace brevan {

namespace {

QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

QString CannotOpen(const QString& path, const QString& why) {
  return QStringLiteral("The file \"") + NameOf(path) + QStringLiteral("\" could not be opened as a picture") +
         (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QStringLiteral(")")) +
         QStringLiteral(". Nothing was changed.");
}

// A file read through plain reads (Qt's TIFF reader would map a plain file
// into memory, where a failing read could not be seen). A read of the file
// that fails ends the data: a decoder is never handed -1, which
// libtiff adds to its count of bytes read and then writes from one byte
// before its buffer. The failure is kept, and so is whether the file gave
// anything at all, for the message of a picture that was not read.
class WatchedFile : public QIODevice {
 public:
  explicit WatchedFile(QIODevice& file) : file_(file) {}
  bool open(OpenMode mode) override { return QIODevice::open(mode | QIODevice::Unbuffered); }
  bool isSequential() const override { return false; }
  qint64 size() const override { return file_.size(); }
  bool seek(qint64 pos) override { return QIODevice::seek(pos) && file_.seek(pos); }
  // A read of the file failed: a fault, or nothing yet where the read would
  // have waited for more.
  bool readFailed() const { return readFailed_; }
  bool gaveNothing() const { return !gaveSome_; }
  // Whether a read since the last forgetTheEnd() came to the end of the file.
  bool readToTheEnd() const { return readToTheEnd_; }
  void forgetTheEnd() { readToTheEnd_ = false; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (readFailed_) return 0;
    // A read that fails part way gives the bytes before the fault first and
    // fails only when asked again; Qt's BMP reader and libtiff never ask
    // again. A short count is followed up until the request is filled, the
    // file ends or the read fails.
    qint64 got = 0;
    while (got < maxSize) {
      const qint64 n = file_.read(data + got, maxSize - got);
      if (n < 0) {
        readFailed_ = true;
        return 0;
      }
      if (n == 0) break;
      got += n;
    }
    if (got > 0) gaveSome_ = true;
    // The file's size asked once: a decoder may read a byte at a time.
    if (end_ < 0) end_ = file_.size();
    if (got < maxSize || file_.pos() >= end_) readToTheEnd_ = true;
    return got;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QIODevice& file_;
  bool readFailed_ = false;
  bool gaveSome_ = false;
  bool readToTheEnd_ = false;
  qint64 end_ = -1;
};

// What the reader finds in a file before decoding it: its format's name, and
// the size and kind of image it announces. A decoder that could not read the
// header may leave the size unset and the kind any number at all (Qt's JPEG
// reader does): the size counts only when it has pixels, and the kind only
// when it is one of QImage's formats and the size counts too.
struct Announced {
  QByteArray format;
  QSize size;
  QImage::Format image = QImage::Format_Invalid;

  explicit Announced(const QImageReader& reader) : format(reader.format()), size(reader.size()) {
    if (size.width() <= 0 || size.height() <= 0) {
      size = QSize();
      return;
    }
    const int kind = static_cast<int>(reader.imageFormat());
    if (kind > QImage::Format_Invalid && kind < QImage::NImageFormats) image = static_cast<QImage::Format>(kind);
  }
};

const char* const kCouldNotBeRead = "the file could not be read";

// The bytes of the file as the decoder reads them, for the checks made
// before decoding; the decoder's place in the file is kept.
class DeviceBytes : public PictureBytes {
 public:
  explicit DeviceBytes(WatchedFile& device) : device_(device), start_(device.pos()) {}
  ~DeviceBytes() override { device_.seek(start_); }
  std::int64_t Size() const override { return device_.size(); }
  std::int64_t ReadAt(std::int64_t at, void* out, std::int64_t n) override {
    if (!device_.seek(at)) return device_.readFailed() ? -1 : 0;
    const qint64 got = device_.read(static_cast<char*>(out), n);
    return device_.readFailed() || got < 0 ? -1 : got;
  }

 private:
  WatchedFile& device_;
  qint64 start_;
};

QString FormatName(const Announced& announced) { return QString::fromLatin1(announced.format).toUpper(); }

bool TooLarge(const Announced& announced) {
  // The decoder refuses, whole as it may be, a picture whose image would
  // pass the allocation limit, reckoned at 32 bits a pixel or more.
  const int bits = announced.image == QImage::Format_Invalid
                       ? 32
                       : std::max<int>(32, QImage::toPixelFormat(announced.image).bitsPerPixel());
  return announced.size.isValid() &&
         static_cast<double>(announced.size.width()) * announced.size.height() * bits / 8.0 >
             kPictureAllocationLimitMB * 1048576.0;
}

// Why the bytes of a file of `format` will not make a whole picture, or
// nothing; `toItsEnd`, when given, tells whether the picture's data runs to
// the end of the file, of a size the file does not give.
QString WhyNotWhole(WatchedFile& device, const QByteArray& format, bool* toItsEnd = nullptr) {
  PictureCheck check;
  {
    DeviceBytes bytes(device);
    check = CheckPictureBytes(format.toLower().toStdString(), bytes);
  }
  if (toItsEnd) *toItsEnd = check == PictureCheck::kWholeToItsEnd;
  const QString name = QString::fromLatin1(format).toUpper();
  if (device.readFailed()) return QString::fromLatin1(kCouldNotBeRead);
  switch (check) {
    case PictureCheck::kWhole:
    case PictureCheck::kWholeToItsEnd: return {};
    case PictureCheck::kReadFailed: return QString::fromLatin1(kCouldNotBeRead);
    case PictureCheck::kUnsupported: return QStringLiteral("Unsupported image format");
    case PictureCheck::kUnreadable:
      return QStringLiteral("the ") + name + QStringLiteral(" picture is of a kind the program cannot read");
    case PictureCheck::kIncomplete: break;
  }
  return QStringLiteral("the ") + name + QStringLiteral(" picture is damaged or incomplete");
}

// Why the file's bytes will not make a whole picture, or nothing: checked
// before the decoder allocates the picture, for a file of a format the
// reader knows. A picture too large for the decoder is left to it.
QString WhyNotWhole(WatchedFile& device, const Announced& announced, bool* toItsEnd) {
  if (announced.format.isEmpty() || TooLarge(announced)) return {};
  return WhyNotWhole(device, announced.format, toItsEnd);
}

// Why a picture was not read, as near as the file and the decoder tell:
// Qt's own reason only where it knows no format for the file.
QString WhyNotRead(const WatchedFile& device, const QImageReader& reader, const Announced& announced,
                   bool checkedWhole, bool toItsEnd) {
  if (device.readFailed()) return QString::fromLatin1(kCouldNotBeRead);
  if (device.gaveNothing()) return QStringLiteral("the file is empty");
  if (reader.error() != QImageReader::InvalidDataError) return reader.errorString();
  if (TooLarge(announced)) return QStringLiteral("the picture is too large");
  const QString name = FormatName(announced);
  // libtiff refuses a whole file of a variety it does not decode (a CMYK
  // picture, a compression it was built without); the checks before
  // decoding have found every strip of it in the file. But a coded strip
  // whose size the file does not give runs to its end, wherever it was cut:
  // a decoder that read it to there and failed ran out of it.
  if (checkedWhole && (name == QLatin1String("TIFF") || name == QLatin1String("TIF")) &&
      !(toItsEnd && device.readToTheEnd()))
    return QStringLiteral("the TIFF picture is of a kind the program cannot read");
  return QStringLiteral("the ") + (name.isEmpty() ? QString() : name + QLatin1Char(' ')) +
         QStringLiteral("picture is damaged or incomplete");
}

// A PDF starts with the PDF mark; the file is left at its start. A pipe is
// none: it cannot go back to its start.
bool IsPdf(QIODevice& file) {
  const bool pdf = file.read(5) == QByteArrayLiteral("%PDF-");
  return file.seek(0) && pdf;
}

// Reads the PDF from `file`, which stays open as long as the document. A
// page drawn from a file whose read failed is refused, whatever the renderer
// made of what it got.
PictureFile ReadPdf(const QString& path, QIODevice& file) {
  WatchedFile device(file);
  device.open(QIODevice::ReadOnly);
  auto failed = [&](const char* why) {
    return PictureFile{QImage(), CannotOpen(path, QString::fromLatin1(device.readFailed() ? kCouldNotBeRead : why))};
  };
  std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(&device);
  if (!doc) return failed("damaged PDF");
  if (doc->isLocked()) return failed("the PDF is locked");
  if (doc->numPages() < 1) return failed("the PDF has no page");
  std::unique_ptr<Poppler::Page> page = doc->page(0);
  if (!page) return failed("damaged PDF");
  const QSizeF points = page->pageSizeF();
  const double w = points.width() / 72.0 * kPdfDpi, h = points.height() / 72.0 * kPdfDpi;
  if (!(w >= 1.0 && h >= 1.0) || w * h * 4.0 > kPictureAllocationLimitMB * 1048576.0)
    return failed("the page is too large");
  QImage image = page->renderToImage(kPdfDpi, kPdfDpi);
  if (image.isNull() || device.readFailed()) return failed("the page could not be drawn");
  // A page whose bitmap could not be allocated comes back as a picture of
  // one pixel, not as a failure. A page drawn whole measures its size at
  // 150 dpi (turned by its /Rotate, as the page's size is), give or take the
  // renderer's rounding.
  auto near = [](int got, double wanted) { return std::abs(got - wanted) <= 1.0; };
  if (!near(image.width(), w) || !near(image.height(), h))
    return {QImage(), CannotOpen(path, QStringLiteral("not enough memory")), true};
  return {image, QString()};
}

}  // namespace

PictureFile DecodePictureFile(const QString& path) {
  // Nothing is waited for, pipes included.
  std::string problem;
  const int fd = OpenForReading(QFile::encodeName(path).toStdString(), problem, PipeReads::WithoutWaiting);
  if (fd < 0) return {QImage(), CannotOpen(path, QString::fromLocal8Bit(problem))};
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return {QImage(), CannotOpen(path, file.errorString())};
  }
  return DecodePicture(path, file);
}

PictureFile DecodePicture(const QString& path, QIODevice& file, bool toPainter) {
  static std::once_flag limit;
  std::call_once(limit, [] {
    if (QImageReader::allocationLimit() < kPictureAllocationLimitMB)
      QImageReader::setAllocationLimit(kPictureAllocationLimitMB);
  });
  PictureFile out;
  if (IsPdf(file)) {
    out = ReadPdf(path, file);
  } else {
    WatchedFile device(file);
    device.open(QIODevice::ReadOnly);
    // The reader recognises an XBM by decoding it whole.
    bool xbm;
    {
      DeviceBytes bytes(device);
      xbm = MayBeXbm(bytes);
    }
    if (xbm) {
      const QString why = WhyNotWhole(device, QByteArrayLiteral("xbm"));
      if (!why.isEmpty()) return {QImage(), CannotOpen(path, why)};
    }
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const Announced announced(reader);
    bool toItsEnd = false;
    const QString notWhole = WhyNotWhole(device, announced, &toItsEnd);
    if (!notWhole.isEmpty()) return {QImage(), CannotOpen(path, notWhole)};
    device.forgetTheEnd();  // the checks' reads
    out.image = reader.read();
    // A read that failed part way leaves the rest of the picture to the
    // decoder's guess (a JPEG's lower part grey): the picture is refused.
    if (device.readFailed()) out.image = QImage();
    if (out.image.isNull())
      out.error = CannotOpen(path, WhyNotRead(device, reader, announced, !announced.format.isEmpty(), toItsEnd));
  }
  if (!out.image.isNull() && toPainter) {
    // The format the painter draws fastest; a failed conversion (no memory)
    // leaves an empty image.
    const QImage::Format f = out.image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (out.image.format() != f) out.image = std::move(out.image).convertToFormat(f);
    if (out.image.isNull()) out.error = CannotOpen(path, QStringLiteral("not enough memory"));
  }
  return out;
}

QString CannotOpenAsPicture(const QString& path, const QString& why) { return CannotOpen(path, why); }

}  // namespace brevan

#include "digitize/picture.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

#include <poppler-qt6.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "dialogs/dialog_util.h"
#include "files/input_file.h"
#include "model/numtext.h"
#include "plot/painter.h"
#include "widgets/font_growth.h"

namespace brevan {

namespace {

// A 10000 x 8000 colour scan needs about 320 MB; Qt refuses more than 128 MB
// by default.
constexpr int kAllocationLimitMB = 2048;

// The painter places the picture by its centre, a double that holds half the
// drawn size: past about 1e16 pixels across it no longer holds whole pixels,
// so the picture lands pixels away from its place (4 pixels at 6e16), and from
// about 2e18 across Qt draws it in part or not at all. A bound on the drawn
// diagonal, which no rotation exceeds, keeps the centre to a sixteenth of a
// pixel; a 10000-pixel scan at 100 times its size is 1e6 pixels across.
constexpr double kLargestDrawnDiagonal = 1e15;

bool Drawable(const ScannedPicture& pix, double scale) {
  return std::hypot(pix.width(), pix.height()) * scale <= kLargestDrawnDiagonal;
}

QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

QString CannotOpen(const QString& path, const QString& why) {
  return QStringLiteral("The file \"") + NameOf(path) + QStringLiteral("\" could not be opened as a picture") +
         (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QStringLiteral(")")) +
         QStringLiteral(". Nothing was changed.");
}

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// A file read through plain reads that find the end of the data once the
// read is cancelled, so that a decoder gives up at its next read. (Qt's TIFF
// reader maps a plain file into memory, which no flag could stop.) A read of
// the file that fails ends the data too: a decoder is never handed -1, which
// libtiff adds to its count of bytes read and then writes from one byte
// before its buffer. The failure is kept, and so is whether the file gave
// anything at all, for the message of a picture that was not read.
class CancellableFile : public QIODevice {
 public:
  CancellableFile(QIODevice& file, const std::atomic<bool>* cancel, const std::function<void()>& decoding)
      : file_(file), cancel_(cancel), decoding_(decoding) {}
  bool open(OpenMode mode) override { return QIODevice::open(mode | QIODevice::Unbuffered); }
  bool isSequential() const override { return false; }
  qint64 size() const override { return file_.size(); }
  bool seek(qint64 pos) override { return QIODevice::seek(pos) && file_.seek(pos); }
  // A read of the file failed: a fault, or nothing yet where the read would
  // have waited for more.
  bool readFailed() const { return readFailed_; }
  bool gaveNothing() const { return !gaveSome_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (decoding_ && !decodingCalled_ && pos() >= file_.size() / 2) {
      decodingCalled_ = true;
      decoding_();
    }
    if (Cancelled(cancel_) || readFailed_) return 0;
    const qint64 n = file_.read(data, maxSize);
    if (n < 0) {
      readFailed_ = true;
      return 0;
    }
    if (n > 0) gaveSome_ = true;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QIODevice& file_;
  const std::atomic<bool>* cancel_;
  const std::function<void()>& decoding_;
  bool decodingCalled_ = false;
  bool readFailed_ = false;
  bool gaveSome_ = false;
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

// Why a picture was not read, as near as the file and the decoder tell:
// Qt's own reason only where it knows no format for the file.
QString WhyNotRead(const CancellableFile& device, const QImageReader& reader, const Announced& announced) {
  if (device.readFailed()) return QString::fromLatin1(kCouldNotBeRead);
  if (device.gaveNothing()) return QStringLiteral("the file is empty");
  if (reader.error() != QImageReader::InvalidDataError) return reader.errorString();
  // The decoder refuses, whole as it may be, a picture whose image would
  // pass the allocation limit, reckoned at 32 bits a pixel or more.
  const int bits = announced.image == QImage::Format_Invalid
                       ? 32
                       : std::max<int>(32, QImage::toPixelFormat(announced.image).bitsPerPixel());
  if (announced.size.isValid() && static_cast<double>(announced.size.width()) * announced.size.height() * bits / 8.0 >
                                      kAllocationLimitMB * 1048576.0)
    return QStringLiteral("the picture is too large");
  const QString name = QString::fromLatin1(announced.format).toUpper();
  return QStringLiteral("the ") + (name.isEmpty() ? QString() : name + QLatin1Char(' ')) +
         QStringLiteral("picture is damaged or incomplete");
}

// A PDF starts with the PDF mark; the file is left at its start. A pipe is
// none: it cannot go back to its start.
bool IsPdf(QIODevice& file) {
  const bool pdf = file.read(5) == QByteArrayLiteral("%PDF-");
  return file.seek(0) && pdf;
}

// What the renderer's check for a cancel looks at.
struct RenderWatch {
  const std::atomic<bool>* cancel;
  const std::function<void()>& decoding;
  bool decodingCalled = false;
};

bool AbortRender(const QVariant& watchAddress) {
  auto* watch = reinterpret_cast<RenderWatch*>(watchAddress.value<quintptr>());
  if (watch->decoding && !watch->decodingCalled) {
    watch->decodingCalled = true;
    watch->decoding();
  }
  return Cancelled(watch->cancel);
}

// Reads the PDF from `file`, which stays open as long as the document. A
// page drawn from a file whose read failed is refused, whatever the renderer
// made of what it got.
PictureFile ReadPdf(const QString& path, QIODevice& file, const std::atomic<bool>* cancel,
                    const std::function<void()>& decoding) {
  // The renderer's check alone stops it: a cancel here would end the data
  // and make the document look damaged.
  const std::function<void()> none;
  CancellableFile device(file, nullptr, none);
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
  if (!(w >= 1.0 && h >= 1.0) || w * h * 4.0 > kAllocationLimitMB * 1048576.0) return failed("the page is too large");
  if (Cancelled(cancel)) return {};
  RenderWatch watch{cancel, decoding};
  QImage image = page->renderToImage(kPdfDpi, kPdfDpi, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr,
                                     cancel || decoding ? AbortRender : nullptr,
                                     QVariant::fromValue(reinterpret_cast<quintptr>(&watch)));
  if (Cancelled(cancel)) return {};
  if (image.isNull() || device.readFailed()) return failed("the page could not be drawn");
  return {image, QString()};
}

}  // namespace

PictureFile ReadPictureFile(const QString& path, const std::atomic<bool>* cancel,
                            const std::function<void()>& decoding) {
  // Nothing is waited for, pipes included: the read's thread could not be
  // stopped inside a read.
  std::string problem;
  const int fd = OpenForReading(QFile::encodeName(path).toStdString(), problem, PipeReads::WithoutWaiting);
  if (fd < 0) return {QImage(), CannotOpen(path, QString::fromLocal8Bit(problem))};
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return {QImage(), CannotOpen(path, file.errorString())};
  }
  return ReadPicture(path, file, cancel, decoding);
}

PictureFile ReadPicture(const QString& path, QIODevice& file, const std::atomic<bool>* cancel,
                        const std::function<void()>& decoding) {
  static std::once_flag limit;
  std::call_once(limit, [] {
    if (QImageReader::allocationLimit() < kAllocationLimitMB) QImageReader::setAllocationLimit(kAllocationLimitMB);
  });
  PictureFile out;
  if (IsPdf(file)) {
    out = ReadPdf(path, file, cancel, decoding);
  } else {
    CancellableFile device(file, cancel, decoding);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const Announced announced(reader);
    out.image = reader.read();
    if (Cancelled(cancel)) return {};
    // A read that failed part way leaves the rest of the picture to the
    // decoder's guess (a JPEG's lower part grey): the picture is refused.
    if (device.readFailed()) out.image = QImage();
    if (out.image.isNull()) out.error = CannotOpen(path, WhyNotRead(device, reader, announced));
  }
  if (!out.image.isNull()) {
    // The format the painter draws fastest; a failed conversion (no memory)
    // leaves an empty image.
    const QImage::Format f = out.image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (out.image.format() != f) out.image = std::move(out.image).convertToFormat(f);
    if (Cancelled(cancel)) return {};
    if (out.image.isNull()) out.error = CannotOpen(path, QStringLiteral("not enough memory"));
  }
  return out;
}

ScannedPicture FreshPicture(QImage image) {
  ScannedPicture pix;
  pix.image = std::move(image);
  pix.scale = 1.0;
  pix.opacity = 50.0;
  pix.x = pix.width() * 0.5;
  pix.y = pix.height() * 0.5;
  pix.rotation = 0.0;
  return pix;
}

// ---------------------------------------------------------------------------

const char* const ScanScalePositionDialog::kNotFinite =
    "The offset is too large for the present scale: the picture was not moved.";
const char* const ScanScalePositionDialog::kBadScale =
    "The scale must be a percentage above 0 and not too large a number: the picture was not changed.";
const char* const ScanScalePositionDialog::kBadRotation =
    "The rotation is too large a number: the picture was not changed.";

ScanScalePositionDialog::ScanScalePositionDialog(QWidget* parent, DigitizeContext& c)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::CustomizeWindowHint),
      c_(c) {
  setObjectName(QStringLiteral("ScanScalePositionDialog"));
  setWindowTitle(QStringLiteral("Set Picture Scale and Origin"));
  // Fixed in size like the sheets: the controls are placed for this size.
  setFixedSize(347, 275);
  setModal(false);

  Label1 = new QLabel(QStringLiteral("Enter the scale in % and the offset of the picture in the current units "
                                     "(alternatively, you can click and drag the mouse to define the offset):"),
                      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setGeometry(20, 14, 307, 65);
  RadioButton1 = new QRadioButton(QStringLiteral("scale ="), this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton1->setGeometry(20, 82, 72, 20);
  RadioButton1->setToolTip(QStringLiteral("Current scale shown. Make the % larger to increase the scale and smaller to reduce"));
  TextField1 = new QLineEdit(this);
  TextField1->setObjectName(QStringLiteral("TextField1"));
  TextField1->setGeometry(93, 82, 61, 22);
  Label6 = new QLabel(QStringLiteral("%"), this);
  Label6->setObjectName(QStringLiteral("Label6"));
  Label6->setGeometry(159, 83, 16, 20);
  RadioButton2 = new QRadioButton(QStringLiteral("fit window width"), this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton2->setGeometry(190, 83, 126, 20);
  RadioButton2->setToolTip(QStringLiteral("Will reposition the picture at the top of the window with a width equal to that of the current window"));
  Label4 = new QLabel(QStringLiteral("offset X ="), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setGeometry(28, 127, 62, 20);
  TextField2 = new QLineEdit(this);
  TextField2->setObjectName(QStringLiteral("TextField2"));
  TextField2->setGeometry(99, 126, 61, 22);
  Label5 = new QLabel(QStringLiteral("Y ="), this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setGeometry(179, 126, 27, 20);
  TextField3 = new QLineEdit(this);
  TextField3->setObjectName(QStringLiteral("TextField3"));
  TextField3->setGeometry(207, 125, 61, 22);
  CheckBox1 = new QCheckBox(QStringLiteral("set offset by clicking and dragging mouse"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(28, 154, 288, 20);
  CheckBox1->setChecked(true);
  CheckBox1->setToolTip(QStringLiteral("After pressing \"Okay\", click the mouse on a point in the scan, then drag the mouse to where you want the point to be"));
  Label7 = new QLabel(QStringLiteral("rotation ="), this);
  Label7->setObjectName(QStringLiteral("Label7"));
  Label7->setGeometry(22, 195, 62, 20);
  TextField4 = new QLineEdit(this);
  TextField4->setObjectName(QStringLiteral("TextField4"));
  TextField4->setGeometry(93, 194, 61, 22);
  TextField4->setToolTip(QStringLiteral("enter the rotation in degrees, counterclockwise positive"));
  PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
  PushButton2->setObjectName(QStringLiteral("PushButton2"));
  PushButton2->setGeometry(20, 235, 80, 20);
  PushButton1 = new QPushButton(QStringLiteral("Okay"), this);
  PushButton1->setObjectName(QStringLiteral("PushButton1"));
  PushButton1->setGeometry(247, 235, 80, 20);
  PushButton1->setDefault(true);
  PushButton1->setAutoDefault(true);
  PushButton2->setAutoDefault(false);

  setTabOrder(PushButton1, PushButton2);
  setTabOrder(PushButton2, TextField1);
  setTabOrder(TextField1, TextField2);
  setTabOrder(TextField2, CheckBox1);
  setTabOrder(CheckBox1, TextField3);
  setTabOrder(TextField3, RadioButton1);
  setTabOrder(RadioButton1, RadioButton2);
  setTabOrder(RadioButton2, TextField4);

  connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
  connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
  GrowWithFont(this);
}

void ScanScalePositionDialog::Event_Open() {
  const ScannedPicture& pix = c_.view.pix;
  if (c_.setTabPage) c_.setTabPage(0);
  TextField1->setText(QString::fromStdString(Format(pix.scale * 100.0, "#####.0#")));
  TextField2->setText(QStringLiteral("0"));
  TextField3->setText(QStringLiteral("0"));
  TextField4->setText(QString::fromStdString(Format(pix.rotation * -kDegPerRad, "###.0")));
  RadioButton1->setChecked(true);
  SelectForTyping(TextField1);
}

void ScanScalePositionDialog::PushButton1_Action() {
  ScannedPicture& pix = c_.view.pix;
  const GlobalModule& g = c_.model.G;
  auto val = [](QLineEdit* f) { return Val(f->text().toStdString()); };
  // The message belongs to the main window, which comes in front of this
  // window; this window comes back for the correction.
  auto refuse = [this](const char* text) {
    if (c_.message) c_.message(QString::fromLatin1(text));
    raise();
    activateWindow();
  };
  // Everything typed is checked before the picture changes.
  const bool fit = !RadioButton1->isChecked();
  const bool drag = !fit && CheckBox1->isChecked();
  const double scale = fit ? 0.0 : val(TextField1) / 100.0;
  if (!fit && !(std::isfinite(scale) && scale > 0.0 && Drawable(pix, scale))) return refuse(kBadScale);
  // A huge angle turns the picture by the angle it stands for within one
  // turn, and is shown as that angle.
  const double rotation = -WithinOneTurn(val(TextField4)) / kDegPerRad;
  if (!std::isfinite(rotation)) return refuse(kBadRotation);
  // The press that drags the picture would also be the next click of a fault
  // or a bed being drawn.
  if (drag && RefuseWhileDrawing(c_, "DigitizePictureScalePosition Okay, dragging")) {
    raise();
    activateWindow();
    return;
  }
  double x = pix.x, y = pix.y;
  if (!fit && !drag) {
    x = pix.x + val(TextField2) / g.scale;
    y = pix.y - val(TextField3) / g.scale;
    if (!std::isfinite(x) || !std::isfinite(y)) return refuse(kNotFinite);
  }

  if (fit) {
    // The width of the canvas as laid out: the picture's scale, and so where
    // its features lie in the drawing, is the same whatever size the window
    // has grown to with the desktop's font or the screen.
    if (pix.loaded()) pix.scale = static_cast<double>(kCanvasWidth) / static_cast<double>(pix.image.width());
    pix.x = pix.width() * 0.5;
    pix.y = pix.height() * 0.5;
  } else {
    pix.scale = scale;
    if (drag) {
      c_.view.draggingScan = true;
      if (c_.canvas) c_.canvas->setCursor(Qt::OpenHandCursor);
    } else {
      pix.x = x;
      pix.y = y;
    }
  }
  pix.rotation = rotation;
  accept();
  Call(c_.invalidate);
}

void ScanScalePositionDialog::PushButton2_Action() { reject(); }

}  // namespace brevan

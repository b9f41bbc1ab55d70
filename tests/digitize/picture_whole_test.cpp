// A picture is read whole or refused: files of every kind the reader opens,
// cut short; headers that announce more pixels than their file holds; reads
// of a file that fail part way, as on a disk with a bad sector; and a whole
// picture of a variety the program cannot decode. Every read goes through
// ReadPictureFile on a real file.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <lzma.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "digitize/picture.h"
#include "digitize/picture_reader.h"
#include "digitize/picture_reader_protocol.h"
#include "../support/test_picture_reader.h"
#include "picture_bytes.h"
#include "rerun_in_child.h"

namespace brevan::digitizetest {
namespace {

QImage Pattern(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  quint32 state = 2718;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      state = state * 1664525u + 1013904223u;
      // Bands of colour with noise in them, so that no format squeezes them
      // into almost nothing.
      image.setPixel(x, y, qRgb((x * 7 + (state >> 28)) & 0xff, (y * 5) & 0xff, (state >> 16) & 0xff));
    }
  return image;
}

QByteArray Saved(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return bytes;
}

void Be(QByteArray& out, quint64 v, int n) {
  for (int i = n - 1; i >= 0; --i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A BMP header of 54 bytes for a w x h picture of `bits` a pixel.
QByteArray BmpHeader(qint64 w, qint64 h, int bits, int compression, int colours, qint64 fileSize) {
  QByteArray out("BM");
  const qint64 offset = 54 + 4 * colours;
  Le(out, fileSize, 4);
  Le(out, 0, 4);
  Le(out, offset, 4);
  Le(out, 40, 4);
  Le(out, w, 4);
  Le(out, h, 4);
  Le(out, 1, 2);
  Le(out, bits, 2);
  Le(out, compression, 4);
  Le(out, 0, 4);
  Le(out, 2835, 4);
  Le(out, 2835, 4);
  Le(out, colours, 4);
  Le(out, 0, 4);
  return out;
}

// A BMP of 8 bits a pixel, coded in runs of 4 pixels, every pixel written.
QByteArray RunLengthBmp(int w, int h) {
  QByteArray rows;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; x += 4) {
      rows.append(static_cast<char>(std::min(4, w - x)));
      rows.append(static_cast<char>((x / 4 + y) % 256));
    }
    rows.append("\0\0", 2);
  }
  rows.append("\0\1", 2);
  QByteArray out = BmpHeader(w, h, 8, 1, 256, 54 + 1024 + rows.size());
  for (int i = 0; i < 256; ++i) Le(out, quint64(i) * 0x010203u & 0xffffff, 4);
  return out + rows;
}

// A TGA of truecolour rows, closed by the TrueVision footer.
QByteArray Tga(int w, int h) {
  QByteArray out;
  out.append("\0\0\x02", 3);
  Le(out, 0, 5);
  Le(out, 0, 4);
  Le(out, w, 2);
  Le(out, h, 2);
  out.append('\x18');
  out.append('\x20');
  const qint64 n = qint64(w) * h * 3;
  for (qint64 i = 0; i < n; ++i) out.append(static_cast<char>((i * 37) & 0xff));
  Le(out, 0, 8);
  out.append("TRUEVISION-XFILE.\0", 18);
  return out;
}

// The plain (ASCII) PBM, PGM or PPM of `kind` (1, 2 or 3), w x h pixels.
QByteArray PlainPnm(int kind, int w, int h) {
  QByteArray out = "P" + QByteArray::number(kind) + "\n# made by the test\n" + QByteArray::number(w) + " " +
                   QByteArray::number(h) + "\n" + (kind == 1 ? "" : "255\n");
  const int samples = kind == 3 ? 3 : 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w * samples; ++x)
      out += QByteArray::number(kind == 1 ? (x + y) % 2 : 10 + (x * 13 + y * 7) % 246) + ' ';
    out += '\n';
  }
  return out;
}

// A TIFF of w x h pixels of `samples` channels of `bits` bits, stored as
// they are in one strip, of the given photometric interpretation (and ink
// set, when given), with its tags in their order.
QByteArray Tiff(int w, int h, int samples, int bits, int photometric, int inkSet = 0) {
  QByteArray out("II*\0", 4);
  const quint32 entries = inkSet ? 10 : 9, ifd = 8, extra = ifd + 2 + entries * 12 + 4;
  Le(out, ifd, 4);
  Le(out, entries, 2);
  const quint32 bitsAt = extra, stripAt = extra + 2 * samples;
  const quint32 stripBytes = w * h * samples * bits / 8;
  auto entry = [&](int tag, int type, quint32 count, quint32 value) {
    Le(out, tag, 2);
    Le(out, type, 2);
    Le(out, count, 4);
    Le(out, value, 4);
  };
  entry(256, 3, 1, w);
  entry(257, 3, 1, h);
  entry(258, 3, samples, samples > 2 ? bitsAt : bits);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, photometric);
  entry(273, 4, 1, stripAt);
  entry(277, 3, 1, samples);
  entry(278, 3, 1, h);
  entry(279, 4, 1, stripBytes);
  if (inkSet) entry(332, 3, 1, inkSet);
  Le(out, 0, 4);
  for (int i = 0; i < samples; ++i) Le(out, bits, 2);
  for (quint32 i = 0; i < stripBytes; ++i) out.append(static_cast<char>((i * 29) & 0xff));
  return out;
}

quint32 Crc(const QByteArray& bytes) {
  quint32 crc = 0xffffffffu;
  for (char c : bytes) {
    crc ^= static_cast<quint8>(c);
    for (int b = 0; b < 8; ++b) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

QByteArray PngChunk(const char* type, const QByteArray& data) {
  QByteArray out;
  Be(out, data.size(), 4);
  const QByteArray body = QByteArray(type, 4) + data;
  out += body;
  Be(out, Crc(body), 4);
  return out;
}

// `bytes` compressed as an xz stream (LZMA2, no check), as libtiff's LZMA
// coding writes a strip.
QByteArray Xz(const QByteArray& bytes) {
  QByteArray out(bytes.size() / 2 + 4096, '\0');
  size_t written = 0;
  const lzma_ret ret = lzma_easy_buffer_encode(
      1, LZMA_CHECK_NONE, nullptr, reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(),
      reinterpret_cast<uint8_t*>(out.data()), &written, out.size());
  EXPECT_EQ(ret, LZMA_OK);
  out.resize(static_cast<qsizetype>(written));
  return out;
}

QString DamagedReason(const char* format) {
  return QStringLiteral("the %1 picture is damaged or incomplete").arg(QLatin1String(format));
}
const QString kUnsupported = QStringLiteral("Unsupported image format");

std::string Refusal(const QString& name, const QString& reason) {
  return "The file \"" + name.toStdString() + "\" could not be opened as a picture (" + reason.toStdString() +
         "). Nothing was changed.";
}

// Pixels of the colour a dirty heap leaves where nothing was written.
int DirtyPixels(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) n += (rgb.pixel(x, y) & 0xffffff) == 0x5a5a5a;
  return n;
}

// One file of each kind the reader opens (the JPEG aside, which opens cut
// short as far as its decoder takes it), with where its header ends and the
// cut one byte short of its last pixel's value.
struct Kind {
  std::string name;  // and file name
  QByteArray bytes;
  QSize size;
  QString cutReason;
  qint64 header;
  qint64 lastCut;
};

std::vector<Kind> EveryKind(int w, int h) {
  const QImage colour = Pattern(w, h);
  QImage indexed = colour.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  std::vector<Kind> kinds;
  auto add = [&](std::string name, QByteArray bytes, QSize size, QString reason, qint64 header, qint64 lastCut = -1) {
    const qint64 n = bytes.size();
    kinds.push_back(
        {std::move(name), std::move(bytes), size, std::move(reason), header, lastCut < 0 ? n - 1 : lastCut});
  };
  add("colour.png", Saved(colour, "PNG"), colour.size(), DamagedReason("PNG"), 33);
  add("colour.tiff", Saved(colour, "TIFF"), colour.size(), DamagedReason("TIFF"), 8);
  // Qt writes its directory after the pixels; this one comes before them.
  add("stored.tiff", Tiff(w, h, 3, 8, 2), QSize(w, h), DamagedReason("TIFF"), 8 + 2 + 9 * 12 + 4 + 6);
  // Qt writes the colour map after the pixels.
  add("indexed.tiff", Saved(indexed, "TIFF"), colour.size(), DamagedReason("TIFF"), 8);
  // Codings that bound nothing, and a strip whose size is not given, which
  // runs to the end of the file.
  for (const auto& [name, strip, compression, counts] : std::vector<std::tuple<std::string, QByteArray, int, bool>>{
           {"zstd.tiff", ZstdRun(w * h, '\x7f'), 50000, true},
           {"lzma.tiff", Xz(Samples(w * h, 9)), 34925, true},
           {"zstd no sizes.tiff", ZstdRun(w * h, '\x7f'), 50000, false}}) {
    const QByteArray tiff = TiffOf(TiffTags(w, h, 1, compression, 1), {strip}, false, counts);
    add(name, tiff, QSize(w, h), DamagedReason("TIFF"), tiff.size() - strip.size());
  }
  add("pattern.gif", Gif(w, h), QSize(w, h), DamagedReason("GIF"), 25);
  add("colour.bmp", Saved(colour, "BMP"), colour.size(), DamagedReason("BMP"), 54);
  add("indexed.bmp", Saved(indexed, "BMP"), colour.size(), DamagedReason("BMP"), 54 + 1024);
  add("runs.bmp", RunLengthBmp(w, h), QSize(w, h), DamagedReason("BMP"), 54 + 1024);
  // The reader starts the rows where its colour table ends when the header's
  // offset lies before that: inside the headers, or inside a table that
  // names more colours than the bits can index (the reader takes them all).
  {
    QByteArray bmp = BmpHeader(w, h, 24, 0, 0, 0);
    bmp[10] = 10;
    for (qint64 i = 0; i < (w * 3 + 3) / 4 * 4 * h; ++i) bmp.append(static_cast<char>(i * 7));
    add("offset-in-header.bmp", bmp, QSize(w, h), DamagedReason("BMP"), 54);
  }
  {
    QByteArray bmp = BmpHeader(w, h, 1, 0, 3, 0);
    bmp[10] = 54 + 8;
    for (quint64 colour : {0x000000u, 0xffffffu, 0x808080u}) Le(bmp, colour, 4);
    for (qint64 i = 0; i < (w + 31) / 32 * 4 * h; ++i) bmp.append(static_cast<char>(i * 5));
    add("three-colours.bmp", bmp, QSize(w, h), DamagedReason("BMP"), 54 + 12);
  }
  const QByteArray pbm = Saved(colour, "PBM"), pgm = Saved(colour, "PGM"), ppm = Saved(colour, "PPM");
  add("raw.pbm", pbm, colour.size(), DamagedReason("PBM"), pbm.size() - h * ((w + 7) / 8));
  add("raw.pgm", pgm, colour.size(), DamagedReason("PGM"), pgm.size() - h * w);
  add("raw.ppm", ppm, colour.size(), DamagedReason("PPM"), ppm.size() - h * w * 3);
  // Plain files: cut just before their last number, a number short. (Cut
  // inside its last number, a file cannot be told from a whole one whose
  // last number is shorter and ends the file.)
  for (int kind : {1, 2, 3}) {
    const QByteArray plain = PlainPnm(kind, w / 2, h / 2);
    const char* format = kind == 1 ? "PBM" : kind == 2 ? "PGM" : "PPM";
    add("plain." + QString::fromLatin1(format).toLower().toStdString(), plain, QSize(w / 2, h / 2),
        DamagedReason(format), plain.indexOf("test\n") + 11, plain.lastIndexOf(' ', plain.size() - 3) + 1);
  }
  const QByteArray xbm = Saved(colour, "XBM"), xpm = Saved(indexed, "XPM");
  add("pattern.xbm", xbm, colour.size(), DamagedReason("XBM"), xbm.indexOf("0x") + 4, xbm.lastIndexOf("0x") + 3);
  add("pattern.xpm", xpm, colour.size(), DamagedReason("XPM"), xpm.indexOf("\",\n") + 3, xpm.lastIndexOf('"'));
  add("pattern.webp", Saved(colour, "WEBP"), colour.size(), DamagedReason("WEBP"), 30);
  // A WBMP has no mark at its start: the reader knows it by its size, and
  // cut, does not know it at all.
  add("pattern.wbmp", Saved(colour, "WBMP"), colour.size(), kUnsupported, 6);
  return kinds;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Reads `path` as the reader program does, in this process, or by the reader
// program itself (which hands back what the same decoding gives).
PictureFile Read(const QString& path, bool throughReader) {
  return throughReader ? ReadPictureFile(testing::TestPictureReader(), path) : DecodePictureFile(path);
}

// Each kind, whole, opens at its size; cut just past its header, at a
// quarter, half and three quarters of it, or one byte short of its last
// value, it is refused, in a process with a dirty heap: a picture opened
// with rows its decoder never read would show them 0x5A5A5A. The reads are
// made in this process, but for the file cut one byte short, which the
// reader program reads: it refuses the picture just as well.
TEST(PictureWhole, AFileCutShortIsRefusedInEveryKindTheReaderOpens) {
  if (RanInAChildWithADirtyHeap()) return;
  QTemporaryDir dir;
  for (const Kind& kind : EveryKind(96, 64)) {
    const QString name = QString::fromStdString(kind.name), path = dir.filePath(name);
    WriteBytes(path, kind.bytes);
    const PictureFile whole = DecodePictureFile(path);
    EXPECT_TRUE(whole.error.isEmpty()) << kind.name << ": " << whole.error.toStdString();
    EXPECT_EQ(whole.image.size(), kind.size) << kind.name;
    const qint64 n = kind.bytes.size();
    for (const auto& [where, at] : std::vector<std::pair<std::string, qint64>>{{"just past its header", kind.header + 1},
                                                                              {"at a quarter", n / 4},
                                                                              {"half way", n / 2},
                                                                              {"at three quarters", n * 3 / 4},
                                                                              {"one byte short", kind.lastCut}}) {
      WriteBytes(path, kind.bytes.left(at));
      const bool throughReader = at == kind.lastCut;
      const PictureFile cut = Read(path, throughReader);
      const std::string how = throughReader ? " through the reader" : "";
      EXPECT_TRUE(cut.image.isNull()) << kind.name << " cut " << where << " (" << at << " of " << n << " bytes) opened"
                                      << how << ", with " << DirtyPixels(cut.image) << " pixels 0x5A5A5A";
      EXPECT_EQ(cut.error.toStdString(), Refusal(name, kind.cutReason)) << kind.name << " cut " << where << how;
    }
  }
}

// Whole pictures whose data is little for their pixels, or whose tags are
// large, open with the pixels their decoder gives read alone: lossless WebPs
// of plain areas, which take no bits; TIFFs of a blank page coded with zstd
// or LZMA (thousands of pixels a byte), of a tag of megabytes (a layered
// scan's layers, an XMP packet), without the sizes of their strips (libtiff
// reckons them), or of YCbCr colour taken once every 2 x 2 pixels; a GIF on
// a screen much larger than its picture; a PNG or JPEG whose comment reads
// like an XBM's header, or an XPM whose start defines an XBM's size; plain
// PBM, PGM and PPM files whose last number ends the file.
TEST(PictureWhole, WholePicturesOfLittleDataOrLargeTagsOpenAsTheirDecoderReadsThem) {
  QTemporaryDir dir;
  struct File {
    std::string name;
    QByteArray bytes;
    bool throughReader = false;  // read by the reader program as well
  };
  std::vector<File> files;
  {
    // A page holding one box, written by Qt's lossless coder.
    QImage page(1800, 1800, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).fillRect(600, 700, 400, 300, Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(100);
    EXPECT_TRUE(writer.write(page));
    files.push_back({"box.webp", bytes});
  }
  files.push_back({"blank page.webp", PlainWebp(2480, 3508, 0xffffffffu)});
  files.push_back({"tinted.webp", PlainWebp(3000, 2000, qRgb(250, 236, 212))});
  const qint64 page = qint64(2480) * 3508;
  {
    std::vector<TiffTag> tags = TiffTags(64, 48, 1, 1, 1);
    tags.push_back({37724, 7, Samples(5 * 1048576 + 3, 1)});
    files.push_back({"layers.tiff", TiffOf(tags, {Samples(64 * 48, 2)}), true});
  }
  {
    std::vector<TiffTag> tags = TiffTags(64, 48, 3, 1, 2);
    QByteArray xmp = "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>";
    xmp += QByteArray(5 * 1048576, ' ') + "<?xpacket end=\"w\"?>";
    tags.push_back({700, 1, xmp});
    files.push_back({"xmp.tiff", TiffOf(tags, {Samples(64 * 48 * 3, 3)})});
  }
  files.push_back({"blank zstd.tiff", TiffOf(TiffTags(2480, 3508, 1, 50000, 1), {ZstdRun(page, '\xff')})});
  {
    std::vector<TiffTag> tags = TiffTags(2480, 3508, 1, 50000, 1);
    tags.push_back({322, 3, Shorts({256})});
    tags.push_back({323, 3, Shorts({256})});
    files.push_back({"blank zstd tiles.tiff",
                     TiffOf(tags, std::vector<QByteArray>(10 * 14, ZstdRun(256 * 256, '\xff')), true)});
  }
  files.push_back({"blank lzma.tiff", TiffOf(TiffTags(2480, 3508, 1, 34925, 1), {Xz(QByteArray(page, '\xff'))})});
  files.push_back({"no counts.tiff", TiffOf(TiffTags(40, 30, 3, 1, 2), {Samples(40 * 30 * 3, 4)}, false, false)});
  {
    std::vector<TiffTag> tags = TiffTags(40, 30, 3, 1, 2);
    tags.push_back({284, 3, Shorts({2})});
    files.push_back({"no counts planar.tiff",
                     TiffOf(tags, {Samples(40 * 30, 5), Samples(40 * 30, 6), Samples(40 * 30, 7)}, false, false)});
  }
  // 20 x 15 blocks of 2 x 2 pixels, each of four brightnesses and two
  // colour samples.
  files.push_back({"ycbcr.tiff", TiffOf(TiffTags(40, 30, 3, 1, 6), {Samples(20 * 15 * 6, 8)})});
  files.push_back({"screen.gif", Gif(8, 8, {.screenW = 1600, .screenH = 1200}), true});
  for (const char* format : {"PNG", "JPEG"}) {
    QImage image = Pattern(24, 16);
    // Short enough for Qt's PNG writer to keep it as it is.
    image.setText(QStringLiteral("Comment"), QStringLiteral("#define c_width 24"));
    files.push_back({"comment." + QByteArray(format).toLower().toStdString(), Saved(image, format)});
  }
  for (int kind : {1, 2, 3}) {
    QByteArray plain = PlainPnm(kind, 9, 5);
    plain.chop(2);  // the last row's space and line's end
    files.push_back({"ends in a number.p" + std::string(1, "bgp"[kind - 1]) + "m", plain});
  }
  {
    // An XPM whose start defines an XBM's size, in a comment or on lines of
    // their own: the XBM reader, which Qt's reader asks first, finds no
    // bytes of an XBM after them and gives the file up.
    QByteArray rows;
    for (int y = 0; y < 16; ++y) rows += "\"" + QByteArray(24, "abc"[y % 3]) + (y < 15 ? "\",\n" : "\"\n");
    const QByteArray colours = "\"24 16 3 1\",\n\"a c #102030\",\n\"b c #a0c0e0\",\n\"c c #ffffff\",\n";
    const QByteArray defines = "#define section_width 24\n#define section_height 16\n";
    for (const auto& [name, head] : std::vector<std::pair<std::string, QByteArray>>{
             {"define in a comment.xpm", "/*\n" + defines + "*/\n"}, {"define lines.xpm", defines}})
      files.push_back({name, "/* XPM */\n" + head + "static char *section[] = {\n" + colours + rows + "};\n"});
  }

  for (const File& f : files) {
    const QString path = dir.filePath(QString::fromStdString(f.name));
    WriteBytes(path, f.bytes);
    QByteArray bytes = f.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader alone(&buffer);
    alone.setAutoTransform(true);
    const QImage expected = alone.read();
    ASSERT_FALSE(expected.isNull()) << f.name << ": Qt's reader alone: " << alone.errorString().toStdString();
    std::vector<std::pair<std::string, PictureFile>> reads;
    reads.emplace_back("decoded", DecodePictureFile(path));
    if (f.throughReader) reads.emplace_back("through the reader", ReadPictureFile(testing::TestPictureReader(), path));
    for (const auto& [how, read] : reads) {
      EXPECT_TRUE(read.error.isEmpty()) << f.name << " " << how << ": " << read.error.toStdString();
      EXPECT_EQ(read.image.size(), expected.size()) << f.name << " " << how;
      EXPECT_TRUE(read.image == expected.convertToFormat(read.image.format()))
          << f.name << " " << how << ": other pixels than Qt's reader alone gives";
    }
  }
}

// Headers that announce more pixels than their file can hold, within the
// decoder's limit of memory, are refused before the picture is made: read by
// a reader given less memory than any of the pictures takes, each is
// refused as damaged, where a reader that made its pixels would run out and
// be refused as needing more.
TEST(PictureWhole, AHeaderAnnouncingMorePixelsThanTheFileHoldsIsRefusedBeforeTheyAreMade) {
  if (!picture_reader::kMemoryLimited)
    GTEST_SKIP() << "a sanitizer build's reader has no memory limit: the sanitizers reserve terabytes of address "
                    "space and take over the allocation calls";
  constexpr std::size_t kReaderMB = 192;
  QTemporaryDir dir;
  struct Case {
    std::string name;
    QByteArray bytes;
    QString reason;
  };
  std::vector<Case> cases;
  {
    // 101 bytes announcing 13 x 16 777 220 pixels (870 MB).
    QByteArray bmp = BmpHeader(13, 16777220, 24, 0, 0, 101);
    bmp.append(QByteArray(101 - bmp.size(), '\x11'));
    cases.push_back({"tall.bmp", bmp, DamagedReason("BMP")});
    // 118 bytes announcing 16000 x 16000 (1000 MB).
    QByteArray square = BmpHeader(16000, 16000, 24, 0, 0, 118);
    square.append(QByteArray(118 - square.size(), '\x22'));
    cases.push_back({"square.bmp", square, DamagedReason("BMP")});
    // Coded in runs: a single run of 255 pixels, then the end (of 20000 x
    // 20000, 400 MB of colour indexes).
    QByteArray runs = BmpHeader(20000, 20000, 8, 1, 256, 0);
    runs.append(QByteArray(1024, '\x40'));
    runs.append("\xff\x01\0\1", 4);
    cases.push_back({"runs.bmp", runs, DamagedReason("BMP")});
  }
  {
    QByteArray header;
    Be(header, 20000, 4);
    Be(header, 20000, 4);
    header.append("\x08\0\0\0\0", 5);  // 8-bit grey
    // One row's worth of deflated zeros, far short of 400 MB.
    const QByteArray data = QByteArray::fromHex("789c636018050000000000");
    cases.push_back({"wide.png",
                     QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", data) +
                         PngChunk("IEND", {}),
                     DamagedReason("PNG")});
  }
  // 40 pixels of 9 million: its decoder, which fills its picture with the
  // background first, would open it whole (what it cannot make under the
  // limit it refuses as damaged).
  cases.push_back({"wide.gif", Gif(3000, 3000, {.pixels = 40}), DamagedReason("GIF")});
  {
    // 20000 x 20000 grey pixels, stored as they are in one strip of 100 bytes.
    QByteArray tiff = Tiff(10, 10, 1, 8, 1);
    tiff[10 + 8] = static_cast<char>(20000 & 0xff), tiff[10 + 9] = static_cast<char>(20000 >> 8);  // width
    tiff[22 + 8] = static_cast<char>(20000 & 0xff), tiff[22 + 9] = static_cast<char>(20000 >> 8);  // height
    tiff[94 + 8] = static_cast<char>(20000 & 0xff), tiff[94 + 9] = static_cast<char>(20000 >> 8);  // rows a strip
    cases.push_back({"wide.tiff", tiff, DamagedReason("TIFF")});
  }
  // 20000 x 20000 grey pixels in 16 bytes deflated, LZW- or PackBits-coded,
  // or of a bit each fax-coded: more than these codings give of any data.
  for (const auto& [name, compression] : std::vector<std::pair<std::string, int>>{
           {"deflated.tiff", 8}, {"lzw.tiff", 5}, {"packbits.tiff", 32773}, {"fax.tiff", 4}}) {
    std::vector<TiffTag> tags = TiffTags(20000, 20000, 1, compression, compression == 4 ? 0 : 1);
    if (compression == 4) tags.back() = {258, 3, Shorts({1})};
    cases.push_back({name, TiffOf(tags, {Samples(16, compression)}), DamagedReason("TIFF")});
  }
  cases.push_back({"wide.pgm", QByteArray("P5\n20000 20000\n255\n") + QByteArray(64, '\x7f'), DamagedReason("PGM")});
  cases.push_back({"wide.ppm", QByteArray("P3\n20000 20000\n255\n1 2 3 4 5 6\n"), DamagedReason("PPM")});
  // The largest XBM Qt reads (a bit a pixel, 128 MB): Qt's reader makes its
  // pixels to know it for an XBM, before anything else is asked of it, and
  // not knowing it when it cannot make them, finds no format for it.
  // The same marked as an XPM: Qt's reader asks its XBM reader first, and
  // an XBM so marked, cut short, is an XBM cut short.
  const QByteArray wideXbm = "#define wide_width 32767\n#define wide_height 32767\nstatic char wide_bits[] = {\n"
                             "0x00, 0x01, 0x02 };\n";
  cases.push_back({"wide.xbm", wideXbm, DamagedReason("XBM")});
  cases.push_back({"marked wide.xbm", "/* XPM */\n" + wideXbm, DamagedReason("XBM")});
  cases.push_back({"wide.xpm",
                   QByteArray("/* XPM */\nstatic char *wide[] = {\n\"20000 20000 1 1\",\n\"a c #102030\",\n"
                              "\"aaaa\"\n};\n"),
                   DamagedReason("XPM")});
  // The reader knows a WBMP by its size: this one it does not know.
  cases.push_back({"wide.wbmp", QByteArray("\0\0\x81\x9c\x20\x81\x9c\x20", 8) + QByteArray(64, '\x55'),
                   kUnsupported});

  const PictureReader reader{testing::TestPictureReader().program, kReaderMB};
  for (const Case& c : cases) {
    const QString name = QString::fromStdString(c.name), path = dir.filePath(name);
    WriteBytes(path, c.bytes);
    const PictureFile file = ReadPictureFile(reader, path);
    EXPECT_TRUE(file.image.isNull()) << c.name << " opened at " << file.image.width() << " x " << file.image.height();
    EXPECT_EQ(file.error.toStdString(), Refusal(name, c.reason)) << c.name;
  }
}

// Kinds of file that hold several pictures or draw one (icons, drawings)
// are no scans, and are not opened, whole as they are; nor is a TGA, which
// has no mark at its start to be known by.
TEST(PictureWhole, IconsAndDrawingsAreNotOpened) {
  QTemporaryDir dir;
  const QImage picture = Pattern(32, 32);
  const std::vector<std::pair<std::string, QByteArray>> files = {
      {"icon.ico", Saved(picture, "ICO")},
      {"pointer.cur", Saved(picture, "CUR")},
      {"icon.icns", Saved(picture, "ICNS")},
      {"drawing.svg", QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                                 "<rect width=\"40\" height=\"30\" fill=\"red\"/></svg>\n")},
      {"pattern.tga", Tga(50, 40)}};
  for (const auto& [name, bytes] : files) {
    const QString path = dir.filePath(QString::fromStdString(name));
    WriteBytes(path, bytes);
    const PictureFile file = ReadPictureFile(testing::TestPictureReader(), path);
    EXPECT_TRUE(file.image.isNull()) << name;
    EXPECT_EQ(file.error.toStdString(), Refusal(QString::fromStdString(name), kUnsupported)) << name;
  }
}

// A whole TIFF of a variety the decoder refuses, four channels of ink
// (CMYK) of 16 bits each (stored, or coded without its strip's size) or
// inks other than CMYK, is of a kind the program cannot read, not damaged;
// the same files of 8-bit CMYK or RGB open.
TEST(PictureWhole, AWholeTiffOfAVarietyTheDecoderRefusesIsOfAKindTheProgramCannotRead) {
  QTemporaryDir dir;
  const std::vector<std::pair<std::string, QByteArray>> opened = {{"rgb.tiff", Tiff(6, 4, 3, 8, 2)},
                                                                   {"cmyk.tiff", Tiff(6, 4, 4, 8, 5)}};
  for (const auto& [name, bytes] : opened) {
    const QString path = dir.filePath(QString::fromStdString(name));
    WriteBytes(path, bytes);
    const PictureFile file = ReadPictureFile(testing::TestPictureReader(), path);
    EXPECT_TRUE(file.error.isEmpty()) << name << ": " << file.error.toStdString();
    EXPECT_EQ(file.image.size(), QSize(6, 4)) << name;
  }
  // Coded, its strip's size not given: the strip runs to the end of the
  // file, which the decoder refuses before it reads it.
  std::vector<TiffTag> deepCoded = TiffTags(6, 4, 4, 50000, 5);
  deepCoded.back() = {258, 3, Shorts({16, 16, 16, 16})};
  const std::vector<std::pair<std::string, QByteArray>> refused = {
      {"deep cmyk.tiff", Tiff(6, 4, 4, 16, 5)},
      {"other inks.tiff", Tiff(6, 4, 4, 8, 5, 2)},
      {"deep cmyk without its strip's size.tiff", TiffOf(deepCoded, {ZstdRun(6 * 4 * 8, '\x40')}, false, false)}};
  for (const auto& [name, bytes] : refused) {
    const QString file = QString::fromStdString(name), path = dir.filePath(file);
    WriteBytes(path, bytes);
    const PictureFile read = ReadPictureFile(testing::TestPictureReader(), path);
    EXPECT_TRUE(read.image.isNull()) << name;
    EXPECT_EQ(read.error.toStdString(),
              Refusal(file, QStringLiteral("the TIFF picture is of a kind the program cannot read")))
        << name;
  }
}

// A whole picture whose decoder would leave pixels unwritten (read here
// with a dirty heap) is of a kind the program cannot read: a BMP coded in
// runs whose codes pass over pixels (a skip, a row ended short, the picture
// ended before its last row), a GIF whose first picture, of colours of its
// own, does not cover its screen when the file has colours for the whole
// too. Every pixel written, each opens, as Qt's reader alone reads it.
TEST(PictureWhole, APictureWhoseDecoderWouldLeavePixelsUnwrittenIsOfAKindTheProgramCannotRead) {
  if (RanInAChildWithADirtyHeap()) return;
  QTemporaryDir dir;
  // A 8 x 3 picture of 8 bits a pixel from its runs' codes.
  auto bmp = [](const QByteArray& codes) {
    QByteArray out = BmpHeader(8, 3, 8, 1, 256, 54 + 1024 + codes.size());
    for (int i = 0; i < 256; ++i) Le(out, quint64(i) * 0x010101u, 4);
    return out + codes;
  };
  const QByteArray row = QByteArray::fromHex("04200440"), rowEnd = QByteArray::fromHex("0000"),
                   end = QByteArray::fromHex("0001");
  std::vector<std::tuple<std::string, QByteArray, bool>> files = {
      {"every pixel.bmp", bmp(row + rowEnd + row + rowEnd + row + rowEnd + end), true},
      // 4 pixels, a skip of 2, 4 pixels: as many codes as a row has pixels.
      {"skip.bmp", bmp(row + rowEnd + QByteArray::fromHex("0420000202000440") + rowEnd + row + rowEnd + end), false},
      {"short row.bmp", bmp(row + rowEnd + QByteArray::fromHex("0420") + rowEnd + row + rowEnd + end), false},
      {"early end.bmp", bmp(row + rowEnd + row + rowEnd + end), false}};
  // A picture of 8 x 8 given colours of its own, on a screen of its size or
  // of 16 x 12, the file with colours of its own too or without.
  auto ownColours = [](int screenW, int screenH, bool fileColours) {
    return Gif(8, 8, {.screenW = screenW, .screenH = screenH, .fileColours = fileColours, .ownColours = true});
  };
  files.emplace_back("own colours.gif", ownColours(8, 8, true), true);
  files.emplace_back("own colours on a larger screen.gif", ownColours(16, 12, true), false);
  files.emplace_back("own colours alone.gif", ownColours(8, 8, false), true);
  files.emplace_back("own colours alone on a larger screen.gif", ownColours(16, 12, false), true);
  for (const auto& [name, bytes, opens] : files) {
    const QString file = QString::fromStdString(name), path = dir.filePath(file);
    WriteBytes(path, bytes);
    const PictureFile read = DecodePictureFile(path);
    if (opens) {
      EXPECT_TRUE(read.error.isEmpty()) << name << ": " << read.error.toStdString();
      EXPECT_EQ(DirtyPixels(read.image), 0) << name;
      QByteArray copy = bytes;
      QBuffer buffer(&copy);
      buffer.open(QIODevice::ReadOnly);
      const QImage expected = QImageReader(&buffer).read();
      EXPECT_TRUE(!expected.isNull() && read.image == expected.convertToFormat(read.image.format()))
          << name << ": other pixels than Qt's reader alone gives";
      continue;
    }
    EXPECT_TRUE(read.image.isNull()) << name << " opened, with " << DirtyPixels(read.image) << " pixels 0x5A5A5A";
    const QString kind = file.endsWith(QLatin1String(".gif")) ? QStringLiteral("GIF") : QStringLiteral("BMP");
    EXPECT_EQ(read.error.toStdString(),
              Refusal(file, QStringLiteral("the %1 picture is of a kind the program cannot read").arg(kind)))
        << name;
  }
}

// A TIFF damaged in its directory, which libtiff refuses too, is damaged,
// not of a kind the program cannot read: more entries than any directory
// has, a picture of no width, fewer strips than its rows make, fewer sizes
// of strips than strips.
TEST(PictureWhole, ATiffDamagedInItsDirectoryIsRefusedAsDamaged) {
  QTemporaryDir dir;
  std::vector<TiffTag> many = TiffTags(6, 4, 1, 1, 1), fewStrips = TiffTags(6, 4, 1, 1, 1),
                       fewSizes = TiffTags(6, 4, 1, 1, 1);
  for (int tag = 1000; tag < 6000; ++tag) many.push_back({tag, 7, {}});
  fewStrips.push_back({278, 3, Shorts({1})});  // a row a strip, one strip listed
  fewSizes.push_back({278, 3, Shorts({2})});   // two strips listed, one size
  fewSizes.push_back({279, 4, Longs({12})});
  const std::vector<std::pair<std::string, QByteArray>> files = {
      {"many entries.tiff", TiffOf(many, {Samples(24, 1)})},
      {"no width.tiff", TiffOf(TiffTags(0, 4, 1, 1, 1), {Samples(24, 2)})},
      {"few strips.tiff", TiffOf(fewStrips, {Samples(24, 3)})},
      {"few sizes.tiff", TiffOf(fewSizes, {Samples(12, 4), Samples(12, 5)}, false, false)}};
  for (const auto& [name, bytes] : files) {
    const QString file = QString::fromStdString(name), path = dir.filePath(file);
    WriteBytes(path, bytes);
    const PictureFile read = DecodePictureFile(path);
    EXPECT_TRUE(read.image.isNull()) << name << " opened";
    EXPECT_EQ(read.error.toStdString(), Refusal(file, DamagedReason("TIFF"))) << name;
  }
}

// A PDF of one page that draws a picture of w x h pixels, laid out as a
// linearized file: its cross-reference table comes first, right after the
// linearization's dictionary, where the renderer finds it without reading
// the end of the file, and the picture's pixels, stored as they are, come
// last, read only when the page is drawn.
QByteArray PdfOfAPicture(int w, int h, qsizetype* pixelsAt = nullptr) {
  const QByteArray content = "q 288 0 0 192 0 0 cm /Im0 Do Q\n";
  QByteArray pixels;
  for (int i = 0; i < w * h * 3; ++i) pixels.append(static_cast<char>((i * 7 + i / (w * 3)) & 0xff));
  const std::vector<QByteArray> objects = {
      "<< /Type /Catalog /Pages 3 0 R >>",
      "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 288 192] /Resources << /XObject << /Im0 6 0 R >> >> "
      "/Contents 5 0 R >>",
      "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
      "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(w) + " /Height " + QByteArray::number(h) +
          " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " + QByteArray::number(pixels.size()) +
          " >>\nstream\n" + pixels + "\nendstream"};
  const QByteArray head = "%PDF-1.4\n";
  auto linearization = [&](qint64 length) {
    return "1 0 obj\n<< /Linearized 1 /L " + QByteArray::number(length).rightJustified(12, '0') +
           " /H [0 0] /O 4 /E 0 /N 1 /T 0 >>\nendobj\n";
  };
  const qsizetype xrefAt = head.size() + linearization(0).size();
  const qsizetype xrefSize = 5 + 4 + 20 * 7 + 34;  // "xref\n", "0 7\n", the entries, the trailer
  QByteArray body;
  std::vector<qsizetype> offsets = {qsizetype(head.size())};
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(xrefAt + xrefSize + body.size());
    body += QByteArray::number(qulonglong(i + 2)) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  QByteArray xref = "xref\n0 7\n0000000000 65535 f\r\n";
  for (qsizetype at : offsets) xref += QByteArray::number(qlonglong(at)).rightJustified(10, '0') + " 00000 n\r\n";
  xref += "trailer\n<< /Size 7 /Root 2 0 R >>\n";
  EXPECT_EQ(xref.size(), xrefSize);
  const QByteArray tail = "startxref\n" + QByteArray::number(qlonglong(xrefAt)) + "\n%%EOF\n";
  const qint64 length = head.size() + linearization(0).size() + xref.size() + body.size() + tail.size();
  const QByteArray pdf = head + linearization(length) + xref + body + tail;
  if (pixelsAt) *pixelsAt = pdf.indexOf(pixels.left(64));
  return pdf;
}

// Runs the test going on in a child of this program into which the library
// is preloaded that fails the reads of one file, named by its device and
// inode and the offset of its bad sector in BREVAN_FAILING_READ.
bool RanInAChildWithFailingReads() {
  return RanInAChild("BREVAN_FAILING_READ_CHILD",
                     {{QStringLiteral("LD_PRELOAD"), QStringLiteral(BREVAN_FAILING_READ_SHIM)},
                      {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0")}});
}

void FailReadsOf(const QString& path, qint64 at) {
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  qputenv("BREVAN_FAILING_READ", QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) +
                                     ':' + QByteArray::number(at));
}

// A read that fails part way gives the bytes before the fault, and fails
// only when asked again: at 1 %, a fifth, half way or at its last byte, the
// picture of every kind is refused as a file that could not be read, not
// as damaged and not opened with what its decoder guessed. The PDF fails
// also inside the picture its page draws, which is read only when the page
// is drawn. Read whole, each opens. The reads are made in this process, but
// for the one failing half way, which the reader program makes.
TEST(PictureWhole, AReadThatFailsPartWayRefusesThePictureOfEveryKind) {
  if (RanInAChildWithFailingReads()) return;
  QTemporaryDir dir;
  struct File {
    std::string name;
    QByteArray bytes;
    std::vector<std::pair<std::string, qint64>> more;  // further places of the fault
  };
  std::vector<File> files;
  // Larger than the reader's first look at a file, 64 KB.
  for (const Kind& kind : EveryKind(400, 300)) files.push_back({kind.name, kind.bytes, {}});
  files.push_back({"colour.jpg", Saved(Pattern(400, 300), "JPEG"), {}});
  {
    qsizetype pixels = 0;
    const QByteArray pdf = PdfOfAPicture(300, 200, &pixels);
    ASSERT_GT(pixels, 0);
    files.push_back({"page.pdf", pdf, {{"inside the page's picture", pixels + 300 * 200 * 3 / 2}}});
  }

  // The library is in: a read at the fault fails.
  {
    const QString probe = dir.filePath(QStringLiteral("probe"));
    WriteBytes(probe, "some bytes");
    FailReadsOf(probe, 4);
    const int fd = ::open(QFile::encodeName(probe).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char buf[16];
    EXPECT_EQ(::read(fd, buf, sizeof buf), 4);
    errno = 0;
    EXPECT_EQ(::read(fd, buf, sizeof buf), -1);
    EXPECT_EQ(errno, EIO);
    ::close(fd);
  }

  for (const File& f : files) {
    const QString name = QString::fromStdString(f.name), path = dir.filePath(name);
    WriteBytes(path, f.bytes);
    const qint64 n = f.bytes.size();
    FailReadsOf(path, qint64(1) << 40);
    const PictureFile whole = DecodePictureFile(path);
    EXPECT_TRUE(whole.error.isEmpty()) << f.name << ": " << whole.error.toStdString();
    EXPECT_FALSE(whole.image.isNull()) << f.name;
    std::vector<std::pair<std::string, qint64>> faults = {
        {"at 1 %", n / 100}, {"at a fifth", n / 5}, {"half way", n / 2}, {"at its last byte", n - 1}};
    faults.insert(faults.end(), f.more.begin(), f.more.end());
    for (const auto& [where, at] : faults) {
      FailReadsOf(path, at);
      const bool throughReader = where == "half way";
      const PictureFile read = Read(path, throughReader);
      const std::string how = throughReader ? " through the reader" : "";
      EXPECT_TRUE(read.image.isNull()) << f.name << " failing " << where << " (byte " << at << " of " << n
                                       << ") opened" << how;
      EXPECT_EQ(read.error.toStdString(), Refusal(name, QStringLiteral("the file could not be read")))
          << f.name << " failing " << where << " (byte " << at << " of " << n << ")" << how;
    }
  }
  qunsetenv("BREVAN_FAILING_READ");
}

}  // namespace
}  // namespace brevan::digitizetest

// Decoding a picture file or a PDF page into a picture, in this process.
#pragma once

#include <QImage>
#include <QString>


class QIODevice;

namespace brevan {

// The picture of a file, or an empty image and a message naming the file.
// Pictures are recognised by their content (JPEG, PNG, TIFF, GIF, BMP, WebP,
// WBMP, PBM/PGM/PPM, XBM, XPM); a PDF's first page is rendered at 150 dpi.
// A picture's bytes are checked whole before it is decoded (see
// picture_checks.h): a file cut short, or whose header announces more pixels
// than it holds, is refused before its pixels are allocated; a JPEG cut short
// past its header is decoded as far as its data goes. The application never
// decodes in its own process: its picture reader (brevan-picture-reader,
// picture_reader.h) calls DecodePicture, and a read given up ends that
// process; the fuzz driver and the benchmarks decode in theirs.
// `outOfMemory` is set when a PDF page was refused because its bitmap could
// not be allocated (the reader then names its memory limit).
struct PictureFile {
  QImage image;
  QString error;
  bool outOfMemory = false;
};
PictureFile DecodePictureFile(const QString& path);
// The same read from `file`, open for reading and able to seek, named `path`
// in the messages (DecodePictureFile opens the file and reads it through this).
// A read of `file` that fails anywhere refuses the picture ("the file could
// not be read"), whatever its decoder made of the rest.
// `toPainter` false leaves the picture in the format it was decoded to (the
// picture's reader converts it itself, straight into the memory it hands back).
PictureFile DecodePicture(const QString& path, QIODevice& file, bool toPainter = true);

// "The file "NAME" could not be opened as a picture (WHY). Nothing was
// changed." (no brackets when `why` is empty).
QString CannotOpenAsPicture(const QString& path, const QString& why);

// The most memory a decoded picture may take, in MB: a 10000 x 8000 colour
// scan needs about 320 MB (Qt refuses more than 128 MB by default). The
// application takes no larger picture from its reader.
inline constexpr int kPictureAllocationLimitMB = 2048;

// The resolution of a PDF's first page.
inline constexpr double kPdfDpi = 150.0;

}  // namespace brevan

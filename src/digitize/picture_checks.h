// Checks of a picture file's bytes before it is decoded: is the file whole,
// and does it hold the pixels its header announces? Qt's decoders of several
// kinds (BMP, XBM, GIF, TIFF's colour map) take a file cut short for a whole
// one and leave the pixels they never read as the memory held them; a header
// can announce a picture of hundreds of megabytes in a file of a hundred
// bytes. These checks walk each kind's structure as far as it tells where the
// data lies and how much of it there must be. They use no Qt.
#pragma once

#include <cstdint>
#include <string_view>

namespace brevan {

// Random access to the bytes of a file.
class PictureBytes {
 public:
  virtual ~PictureBytes() = default;
  virtual std::int64_t Size() const = 0;
  // Reads up to `n` bytes at `at` into `out`: the count read (less than `n`
  // only at the end of the file), or -1 when the read failed.
  virtual std::int64_t ReadAt(std::int64_t at, void* out, std::int64_t n) = 0;
};

enum class PictureCheck {
  kWhole,        // every byte the picture needs is there
  // Whole as far as the bytes tell: a coded strip of it, whose size the file
  // does not give, runs to the end of the file.
  kWholeToItsEnd,
  kIncomplete,   // cut short, damaged, or announcing more than it holds
  kReadFailed,   // a read of the file failed
  kUnreadable,   // whole, but of a variety the program does not decode
  kUnsupported,  // a kind of file the program does not open at all
};

// The check of a file that Qt's reader names `format` ("png", "tiff", "bmp",
// "gif", "pbm", "pgm", "ppm", "xbm", "xpm", "webp", "wbmp", "jpeg"; a JPEG
// is left to its decoder, which reads one cut short as far as it goes, and
// a WBMP too, which Qt's reader knows only when its rows fill the file).
// Any other format is unsupported: a picture container (ICO, ICNS), an
// animation (MNG) or a drawing (SVG) is not a scan, and cannot be checked;
// a TGA, which has no mark at its start, is not one the reader recognises.
PictureCheck CheckPictureBytes(std::string_view format, PictureBytes& bytes);

// True for a file that Qt's reader may take for an XBM: one whose first
// kilobyte defines a width ("#define <name>_width"), unless it starts with
// the mark of a kind Qt's reader asks about first (JPEG, PNG, GIF, TIFF,
// WebP, BMP, PBM/PGM/PPM), or it starts with an XPM's mark and the XBM
// reader would give up on it (no "0x" and two hex digits where its bytes
// would start). Qt tells an XBM from other files only by decoding it whole,
// into a picture of the size its header announces, before anything else is
// asked of it: such a file is checked before the reader sees it.
bool MayBeXbm(PictureBytes& bytes);

}  // namespace brevan

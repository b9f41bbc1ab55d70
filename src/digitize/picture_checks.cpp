#include "digitize/picture_checks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace brevan {

namespace {

// How a walk of the bytes ends early; caught in CheckPictureBytes.
struct Stop {
  PictureCheck why;
};
[[noreturn]] void Incomplete() { throw Stop{PictureCheck::kIncomplete}; }
[[noreturn]] void Unreadable() { throw Stop{PictureCheck::kUnreadable}; }

// The file seen through a window of 64 KB, so that a walk of small blocks
// (a GIF's, an ASCII PNM's numbers) reads the file in large pieces. Any byte
// asked for past the end means the file was cut short.
class Bytes {
 public:
  explicit Bytes(PictureBytes& file) : file_(file), size_(file.Size()) {}
  std::int64_t size() const { return size_; }

  // `n` (at most the window's size) bytes at `at`.
  const std::uint8_t* At(std::int64_t at, std::int64_t n) {
    if (at < 0 || n < 0 || n > kWindow || at > size_ - n) Incomplete();
    if (at < start_ || at + n > start_ + length_) Fill(at);
    if (at + n > start_ + length_) Incomplete();  // the file is shorter than it said
    return window_.data() + (at - start_);
  }
  // The byte at `at`, or -1 past the end.
  int Peek(std::int64_t at) { return at < size_ ? At(at, 1)[0] : -1; }
  std::uint8_t U8(std::int64_t at) { return At(at, 1)[0]; }
  std::uint32_t LE(std::int64_t at, int n) {
    const std::uint8_t* p = At(at, n);
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
  }
  std::uint32_t BE(std::int64_t at, int n) {
    const std::uint8_t* p = At(at, n);
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
  }
  std::uint64_t LE64(std::int64_t at) { return LE(at, 4) | (std::uint64_t{LE(at + 4, 4)} << 32); }
  std::uint64_t BE64(std::int64_t at) { return (std::uint64_t{BE(at, 4)} << 32) | BE(at + 4, 4); }
  bool Matches(std::int64_t at, std::string_view text) {
    return at >= 0 && at <= size_ - static_cast<std::int64_t>(text.size()) &&
           std::memcmp(At(at, static_cast<std::int64_t>(text.size())), text.data(), text.size()) == 0;
  }

 private:
  static constexpr std::int64_t kWindow = 1 << 16;
  void Fill(std::int64_t at) {
    start_ = at;
    length_ = 0;
    while (length_ < kWindow && start_ + length_ < size_) {
      const std::int64_t n = file_.ReadAt(start_ + length_, window_.data() + length_, kWindow - length_);
      if (n < 0) throw Stop{PictureCheck::kReadFailed};
      if (n == 0) break;
      length_ += n;
    }
  }
  PictureBytes& file_;
  std::int64_t size_;
  std::array<std::uint8_t, kWindow> window_{};
  std::int64_t start_ = 0, length_ = 0;
};

// Pixels that a file's data can hold at most, with a margin for the smallest
// of pictures: `ratio` pixels (or bytes of raw rows) for each byte of data.
bool Holds(double needed, double dataBytes, double ratio) { return needed <= (dataBytes + 64.0) * ratio; }

// PNG: chunks, each of its length, type, data and CRC, from the header to
// the closing IEND. The image data, inflated (at most 1032 to 1), must hold
// the rows the header announces.
void CheckPng(Bytes& b) {
  if (!b.Matches(0, "\x89PNG\r\n\x1a\n")) Incomplete();
  std::int64_t at = 8;
  double idat = 0.0, rawBytes = 0.0;
  bool header = false;
  for (;;) {
    const std::uint32_t length = b.BE(at, 4);
    if (length > 0x7fffffffu) Incomplete();
    const std::uint8_t* type = b.At(at + 4, 4);
    const bool isHeader = std::memcmp(type, "IHDR", 4) == 0, isData = std::memcmp(type, "IDAT", 4) == 0,
               isEnd = std::memcmp(type, "IEND", 4) == 0;
    b.At(at + 8 + length, 4);  // the chunk ends in the file, CRC included
    if (at == 8) {
      if (!isHeader || length < 13) Incomplete();
      const double w = b.BE(at + 8, 4), h = b.BE(at + 12, 4);
      const int depth = b.U8(at + 16), colour = b.U8(at + 17);
      const int channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
      rawBytes = h * (1.0 + std::ceil(w * channels * depth / 8.0));
      header = true;
    }
    if (isData) idat += length;
    if (isEnd) break;
    at += 12 + std::int64_t{length};
  }
  if (!header || !Holds(rawBytes, idat, 1032.0)) Incomplete();
}

// TIFF: the first directory (the picture the reader reads), every value it
// keeps out of line (the colour map of a paletted picture comes after the
// pixels in Qt's own files), and every strip or tile of the picture.
PictureCheck CheckTiff(Bytes& b) {
  const bool little = b.Matches(0, "II");
  if (!little && !b.Matches(0, "MM")) Incomplete();
  auto u = [&](std::int64_t at, int n) -> std::uint64_t {
    if (n == 8) return little ? b.LE64(at) : b.BE64(at);
    return little ? b.LE(at, n) : b.BE(at, n);
  };
  const std::uint64_t magic = u(2, 2);
  if (magic != 42 && magic != 43) Incomplete();
  const bool big = magic == 43;
  const int offsetSize = big ? 8 : 4;
  const std::uint64_t ifd = u(big ? 8 : 4, offsetSize);
  const std::uint64_t entries = u(static_cast<std::int64_t>(ifd), big ? 8 : 2);
  if (ifd >= static_cast<std::uint64_t>(b.size()) || entries > 4096) Incomplete();
  const std::int64_t first = static_cast<std::int64_t>(ifd) + (big ? 8 : 2);
  const int entrySize = big ? 20 : 12;
  b.At(first + static_cast<std::int64_t>(entries) * entrySize, offsetSize);  // the next directory's offset

  std::uint64_t width = 0, height = 0, rowsPerStrip = 0, tileWidth = 0, tileLength = 0;
  std::uint64_t compression = 1, samples = 1, bits = 1, planar = 1, photometric = 1;
  std::uint64_t subsampling[2] = {2, 2};  // of a YCbCr picture's colour, across and down
  std::vector<std::uint64_t> offsets, counts;
  bool tiled = false;
  for (std::uint64_t e = 0; e < entries; ++e) {
    const std::int64_t at = first + static_cast<std::int64_t>(e) * entrySize;
    const auto tag = static_cast<std::uint32_t>(u(at, 2)), type = static_cast<std::uint32_t>(u(at + 2, 2));
    const std::uint64_t count = big ? u(at + 4, 8) : u(at + 4, 4);
    static constexpr int kTypeSize[19] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
    const int size = type < 19 ? kTypeSize[type] : 0;
    if (size == 0) continue;  // a type the reader skips
    // Values that the file cannot hold, each of a byte at least.
    if (count > static_cast<std::uint64_t>(b.size())) Incomplete();
    // No picture has millions of strips: a list of strips past that is
    // damage, and would take more memory than the file to list. Other tags
    // may hold megabytes (a layered scan's layers, an XMP packet).
    const bool stripList = tag == 273 || tag == 279 || tag == 324 || tag == 325;
    if (stripList && count > (1u << 22)) Incomplete();
    const std::uint64_t bytes = count * static_cast<std::uint64_t>(size);
    std::int64_t values = at + (big ? 12 : 8);
    if (bytes > static_cast<std::uint64_t>(offsetSize)) {
      const std::uint64_t where = u(values, offsetSize);
      if (where > static_cast<std::uint64_t>(b.size()) || bytes > static_cast<std::uint64_t>(b.size()) - where)
        Incomplete();
      values = static_cast<std::int64_t>(where);
    }
    auto value = [&](std::uint64_t i) -> std::uint64_t {
      const std::int64_t p = values + static_cast<std::int64_t>(i) * size;
      return size == 1 ? b.U8(p) : size == 2 ? u(p, 2) : size == 4 ? u(p, 4) : u(p, 8);
    };
    if (count == 0) continue;
    switch (tag) {
      case 256: width = value(0); break;
      case 257: height = value(0); break;
      case 258: bits = value(0); break;
      case 259: compression = value(0); break;
      case 262: photometric = value(0); break;
      case 277: samples = value(0); break;
      case 278: rowsPerStrip = value(0); break;
      case 284: planar = value(0); break;
      case 322: tileWidth = value(0); break;
      case 323: tileLength = value(0); break;
      case 530:
        subsampling[0] = value(0);
        if (count > 1) subsampling[1] = value(1);
        break;
      case 273:
      case 324:
        tiled = tag == 324;
        offsets.resize(count);
        for (std::uint64_t i = 0; i < count; ++i) offsets[i] = value(i);
        break;
      case 279:
      case 325:
        counts.resize(count);
        for (std::uint64_t i = 0; i < count; ++i) counts[i] = value(i);
        break;
      default: break;
    }
  }
  if (width == 0 || height == 0 || samples == 0 || bits == 0) Incomplete();
  // Colours of fewer samples than they are made of: the reader would take
  // each row's missing samples from memory no decoder wrote.
  if ((photometric == 2 || photometric == 6) && samples < 3) Incomplete();
  if (photometric == 5 && samples < 4) Incomplete();
  // The strips or tiles the picture is made of, each whole in the file.
  const bool separate = planar == 2;
  const double rows = rowsPerStrip == 0 || rowsPerStrip > height ? double(height) : double(rowsPerStrip);
  double pieces = 0.0;
  if (tiled) {
    if (tileWidth == 0 || tileLength == 0) Incomplete();
    pieces = std::ceil(double(width) / double(tileWidth)) * std::ceil(double(height) / double(tileLength));
  } else {
    pieces = std::ceil(double(height) / rows);
  }
  if (separate) pieces *= double(samples);
  if (offsets.empty() || double(offsets.size()) < pieces) Incomplete();
  // The bytes of `h` rows of `w` pixels stored as they are: the samples of
  // a pixel side by side (one a piece when separate), each row whole bytes;
  // a YCbCr picture's colour taken once a block of pixels, with the block's
  // brightness, and its rows by blocks.
  const bool blocks = photometric == 6 && !separate && samples == 3 && subsampling[0] > 0 && subsampling[1] > 0;
  auto rawBytes = [&](double w, double h) {
    if (blocks) {
      const double across = double(subsampling[0]), down = double(subsampling[1]);
      return std::ceil(h / down) * std::ceil(std::ceil(w / across) * (across * down + 2.0) * double(bits) / 8.0);
    }
    return h * std::ceil(w * double(separate ? 1 : samples) * double(bits) / 8.0);
  };
  const bool stored = compression == 1;
  const bool toItsEnd = counts.empty() && !stored;
  if (counts.empty()) {
    // libtiff reckons the sizes of strips a file does not give when there
    // is one strip (or one a sample, when they are separate): of stored
    // pixels, the strip's rows; of coded ones, as far as the file goes.
    if (pieces != (separate ? double(samples) : 1.0)) Incomplete();
    counts.resize(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      const double size = tiled ? rawBytes(double(tileWidth), double(tileLength)) : rawBytes(double(width), rows);
      const auto end = static_cast<std::uint64_t>(b.size());
      if (!stored) counts[i] = offsets[i] < end ? end - offsets[i] : 0;
      else if (size > double(b.size())) Incomplete();
      else counts[i] = static_cast<std::uint64_t>(size);
    }
  }
  if (counts.size() < offsets.size()) Incomplete();
  double data = 0.0;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const auto size = static_cast<std::uint64_t>(b.size());
    if (offsets[i] > size || counts[i] > size - offsets[i]) Incomplete();
    data += double(counts[i]);
  }
  // Raw rows at most `ratio` times the data, where the coding bounds it:
  // stored as they are, packed in runs of 128, deflated (1032 to 1) or LZW
  // (at most 4096 bytes a 9-bit code); a fax-coded picture takes at least a
  // bit a row. Other codings (JPEG, ZSTD, LZMA, WebP, ...) bound nothing: a
  // blank page of them takes a few bytes, and the reader's memory limit and
  // Cancel guard against a file made to swell.
  const double raw = separate ? double(samples) * rawBytes(double(width), double(height))
                              : rawBytes(double(width), double(height));
  switch (compression) {
    case 1:
      if (data < raw) Incomplete();
      break;
    case 32773:
      if (!Holds(raw, data, 64.0)) Incomplete();
      break;
    case 8:
    case 32946:
      if (!Holds(raw, data, 1032.0)) Incomplete();
      break;
    case 5:
      if (!Holds(raw, data, 4096.0 * 8.0 / 9.0)) Incomplete();
      break;
    case 2:
    case 3:
    case 4:
      if (double(height) > 8.0 * data + 64.0) Incomplete();
      break;
    default: break;
  }
  // Where such a file was cut, nothing here can tell: only its decoder,
  // which runs out of it.
  return toItsEnd ? PictureCheck::kWholeToItsEnd : PictureCheck::kWhole;
}

// GIF: the header and colour table, then extensions and pictures, each of
// sub-blocks up to an empty one, to the closing trailer. LZW gives at most
// 4096 pixels a 12-bit code. The screen may be far larger than its
// pictures: the reader fills it with the background before it draws them.
// A file with colours for the whole names a background among them; when
// its first picture has colours of its own, the reader takes that colour
// from the picture's table before it has read it, and the rest of the
// screen comes from memory no decoder wrote. A file without colours for
// the whole names no background, and every pixel of its screen is written.
void CheckGif(Bytes& b) {
  if (!b.Matches(0, "GIF87a") && !b.Matches(0, "GIF89a")) Incomplete();
  const std::uint32_t screenWidth = b.LE(6, 2), screenHeight = b.LE(8, 2);
  const int flags = b.U8(10);
  const bool fileColours = (flags & 0x80) != 0;
  std::int64_t at = 13 + (fileColours ? 3 * (2 << (flags & 7)) : 0);
  bool picture = false;
  auto subBlocks = [&]() {
    std::int64_t total = 0;
    for (int n; (n = b.U8(at)) != 0; at += 1 + n) total += n;
    ++at;
    return total;
  };
  for (;;) {
    const int block = b.U8(at);
    if (block == 0x3b) break;
    if (block == 0x21) {
      b.U8(at + 1);
      at += 2;
      subBlocks();
    } else if (block == 0x2c) {
      const std::uint32_t left = b.LE(at + 1, 2), top = b.LE(at + 3, 2), width = b.LE(at + 5, 2),
                          height = b.LE(at + 7, 2);
      const double pixels = double(width) * double(height);
      const int local = b.U8(at + 9);
      if (!picture && fileColours && (local & 0x80) &&
          (left > 0 || top > 0 || width < screenWidth || height < screenHeight))
        Unreadable();
      at += 10 + ((local & 0x80) ? 3 * (2 << (local & 7)) : 0);
      b.U8(at);  // the LZW code size
      ++at;
      const std::int64_t data = subBlocks();
      if (!Holds(pixels, double(data), 4096.0)) Incomplete();
      picture = true;
    } else {
      Incomplete();
    }
  }
  if (!picture) Incomplete();
}

// BMP: the headers, the colour table and the rows; a run-length coded
// picture is walked to its end, every pixel of it written (the reader leaves
// the pixels a run skips as its memory held them).
void CheckBmp(Bytes& b) {
  if (!b.Matches(0, "BM")) Incomplete();
  const std::uint32_t dataOffset = b.LE(10, 4), header = b.LE(14, 4);
  std::int64_t width, height;
  int bits;
  std::uint32_t compression = 0, colours = 0;
  int colourSize = 4;
  if (header == 12) {
    width = b.LE(18, 2);
    height = b.LE(20, 2);
    bits = static_cast<int>(b.LE(24, 2));
    colourSize = 3;
  } else if (header >= 40) {
    width = static_cast<std::int32_t>(b.LE(18, 4));
    height = static_cast<std::int32_t>(b.LE(22, 4));
    bits = static_cast<int>(b.LE(28, 2));
    compression = b.LE(30, 4);
    colours = b.LE(46, 4);
  } else {
    Incomplete();
  }
  b.At(14, header);
  height = height < 0 ? -height : height;
  if (width <= 0 || height <= 0) Incomplete();
  std::int64_t tableEnd = 14 + std::int64_t{header};
  if (header == 40 && (compression == 3 || compression == 6)) tableEnd += compression == 3 ? 12 : 16;
  // The reader takes as many colours as the header names, more than the
  // bits can index included, and the rows from the header's offset only when
  // that lies past the colour table: an offset inside the headers or the
  // table is ignored, and the rows start where the table ends.
  if (bits <= 8) {
    const std::int64_t n = colours == 0 ? (std::int64_t{1} << bits) : std::int64_t{colours};
    tableEnd += n * colourSize;
  }
  b.At(tableEnd - 1, 1);
  const std::int64_t start = std::max<std::int64_t>(dataOffset, tableEnd);
  if (compression == 0 || compression == 3 || compression == 6) {
    const double rowBytes = std::floor((double(width) * bits + 31.0) / 32.0) * 4.0;
    if (double(start) + rowBytes * double(height) > double(b.size())) Incomplete();
    return;
  }
  if (compression != 1 && compression != 2) Unreadable();
  // Run-length coded, 8 (1) or 4 (2) bits a pixel.
  if (2.0 * double(b.size()) * 255.0 < double(width) * double(height)) Incomplete();
  const bool four = compression == 2;
  std::int64_t at = start, x = 0, y = 0;
  for (;;) {
    const int count = b.U8(at), second = b.U8(at + 1);
    at += 2;
    if (count > 0) {
      x += count;
    } else if (second == 0) {  // the end of a row
      if (x < width) Unreadable();
      x = 0;
      ++y;
    } else if (second == 1) {  // the end of the picture
      if (y < height && !(y == height - 1 && x >= width)) Unreadable();
      return;
    } else if (second == 2) {  // a skip: pixels left unwritten
      Unreadable();
    } else {
      const std::int64_t bytes = four ? (second + 1) / 2 : second;
      at += bytes + (bytes & 1);
      x += second;
    }
  }
}

bool Space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The PBM, PGM and PPM family. Binary rows must all be there; the numbers of
// an ASCII picture are counted, the last of them ended by a space, a comment
// or the end of the file (a file cut inside its last number cannot be told
// from a whole one). Qt's reader takes the numbers as they are written: a
// plain PBM's bits written without spaces ("0101") are one number, which it
// refuses.
void CheckPnm(Bytes& b) {
  if (b.Peek(0) != 'P') Incomplete();
  const int kind = b.Peek(1) - '0';
  if (kind < 1 || kind > 6) Incomplete();
  std::int64_t at = 2;
  // The next number, past spaces and comments; `at` is left just after it.
  auto number = [&]() -> double {
    for (;;) {
      const int c = b.Peek(at);
      if (c < 0) Incomplete();
      if (Space(c)) {
        ++at;
      } else if (c == '#') {
        while (b.Peek(at) >= 0 && b.Peek(at) != '\n' && b.Peek(at) != '\r') ++at;
      } else {
        break;
      }
    }
    double v = 0.0;
    const std::int64_t from = at;
    for (int c; (c = b.Peek(at)) >= '0' && c <= '9'; ++at) v = v * 10.0 + (c - '0');
    if (at == from) Incomplete();
    return v;
  };
  const double w = number(), h = number();
  const bool bitmap = kind == 1 || kind == 4;
  const double maxValue = bitmap ? 1.0 : number();
  if (w <= 0 || h <= 0 || maxValue <= 0) Incomplete();
  const double samples = w * h * (kind == 3 || kind == 6 ? 3.0 : 1.0);
  if (kind >= 4) {
    // One space, then the rows.
    if (!Space(b.Peek(at))) Incomplete();
    ++at;
    const double rows = kind == 4 ? h * std::ceil(w / 8.0) : samples * (maxValue > 255 ? 2.0 : 1.0);
    if (double(at) + rows > double(b.size())) Incomplete();
    return;
  }
  for (double n = 0; n < samples; ++n) number();
}

// XBM: its width and height, then the bytes of its rows written as numbers
// in C, each ended by a comma, a space or the closing brace.
void CheckXbm(Bytes& b) {
  std::int64_t at = 0;
  double size[2] = {0, 0};
  int found = 0;
  const std::int64_t end = b.size();
  // The two #defines, each "#define <name>_width <n>" or "..._height <n>".
  while (found < 2 && at < end) {
    if (b.Matches(at, "#define")) {
      std::int64_t p = at + 7;
      while (Space(b.Peek(p))) ++p;
      const std::int64_t name = p;
      while (b.Peek(p) >= 0 && !Space(b.Peek(p))) ++p;
      const std::int64_t nameEnd = p;
      while (Space(b.Peek(p))) ++p;
      double v = 0;
      for (int c; (c = b.Peek(p)) >= '0' && c <= '9'; ++p) v = v * 10 + (c - '0');
      auto endsWith = [&](std::string_view s) {
        return nameEnd - name >= static_cast<std::int64_t>(s.size()) &&
               b.Matches(nameEnd - static_cast<std::int64_t>(s.size()), s);
      };
      if (endsWith("_width")) size[0] = v, ++found;
      else if (endsWith("_height")) size[1] = v, ++found;
      at = p;
    } else {
      ++at;
    }
  }
  if (found < 2 || size[0] <= 0 || size[1] <= 0) Incomplete();
  while (b.Peek(at) >= 0 && b.Peek(at) != '{') ++at;
  if (b.Peek(at) < 0) Incomplete();
  const double bytes = size[1] * std::ceil(size[0] / 8.0);
  for (double n = 0; n < bytes; ++n) {
    while (b.Peek(at) >= 0 && !(b.Peek(at) == '0' && (b.Peek(at + 1) == 'x' || b.Peek(at + 1) == 'X'))) ++at;
    if (b.Peek(at) < 0) Incomplete();
    at += 2;
    const std::int64_t from = at;
    while (std::isxdigit(b.Peek(at))) ++at;
    if (at == from) Incomplete();
  }
  const int after = b.Peek(at);
  if (after != ',' && after != '}' && !Space(after)) Incomplete();
}

// XPM: quoted strings, the first of them "<width> <height> <colours> <chars
// a pixel>", then a string for each colour and one for each row, each row of
// its width in pixels.
void CheckXpm(Bytes& b) {
  std::int64_t at = 0;
  // The next quoted string's length; `at` is left past its closing quote.
  auto next = [&]() -> std::int64_t {
    for (;;) {
      const int c = b.Peek(at);
      if (c < 0) Incomplete();
      if (c == '"') break;
      if (c == '/' && b.Peek(at + 1) == '*') {
        at += 2;
        while (!(b.Peek(at) == '*' && b.Peek(at + 1) == '/')) {
          if (b.Peek(at) < 0) Incomplete();
          ++at;
        }
        at += 2;
      } else {
        ++at;
      }
    }
    const std::int64_t from = ++at;
    for (int c; (c = b.Peek(at)) != '"'; ++at) {
      if (c < 0 || c == '\n') Incomplete();
    }
    ++at;
    return at - 1 - from;
  };
  // The header string, read number by number.
  const std::int64_t headerLength = next();
  double values[4] = {0, 0, 0, 0};
  std::int64_t p = at - 1 - headerLength;
  for (double& v : values) {
    while (Space(b.Peek(p))) ++p;
    const std::int64_t from = p;
    for (int c; (c = b.Peek(p)) >= '0' && c <= '9'; ++p) v = v * 10 + (c - '0');
    if (p == from) Incomplete();
  }
  const double w = values[0], h = values[1], colours = values[2], chars = values[3];
  if (w <= 0 || h <= 0 || chars <= 0) Incomplete();
  for (double i = 0; i < colours; ++i) next();
  for (double i = 0; i < h; ++i)
    if (double(next()) < w * chars) Incomplete();
}

// WebP: a RIFF file, of the length its header gives, made of whole chunks.
// Its pixels are not bounded by its size: a lossless picture codes a plain
// area in no bits at all.
void CheckWebp(Bytes& b) {
  if (!b.Matches(0, "RIFF") || !b.Matches(8, "WEBP")) Incomplete();
  const std::int64_t end = 8 + std::int64_t{b.LE(4, 4)};
  if (end > b.size() || end < 20) Incomplete();
  for (std::int64_t at = 12; at < end;) {
    b.At(at, 4);
    const std::int64_t length = b.LE(at + 4, 4);
    if (at + 8 + length > end) Incomplete();
    at += 8 + length + (length & 1);
  }
}

}  // namespace

PictureCheck CheckPictureBytes(std::string_view format, PictureBytes& file) {
  try {
    Bytes b(file);
    if (format == "png") CheckPng(b);
    else if (format == "tif" || format == "tiff") return CheckTiff(b);
    else if (format == "gif") CheckGif(b);
    else if (format == "bmp") CheckBmp(b);
    else if (format == "pbm" || format == "pgm" || format == "ppm") CheckPnm(b);
    else if (format == "xbm") CheckXbm(b);
    else if (format == "xpm") CheckXpm(b);
    else if (format == "webp") CheckWebp(b);
    // Qt's reader knows a WBMP only when its rows fill the rest of the file
    // exactly; a JPEG is read as far as its data goes.
    else if (format != "wbmp" && format != "jpeg" && format != "jpg") return PictureCheck::kUnsupported;
    return PictureCheck::kWhole;
  } catch (const Stop& stop) {
    return stop.why;
  }
}

bool MayBeXbm(PictureBytes& file) {
  using namespace std::string_view_literals;
  char head[1024];
  std::int64_t n = 0;
  while (n < static_cast<std::int64_t>(sizeof head)) {
    const std::int64_t got = file.ReadAt(n, head + n, static_cast<std::int64_t>(sizeof head) - n);
    if (got <= 0) break;
    n += got;
  }
  const std::string_view text(head, static_cast<std::size_t>(n));
  // Qt's reader asks its plugins (JPEG, GIF, TIFF, WebP, ...) and then its
  // own PNG, BMP and PBM/PGM/PPM readers before its XBM one: a file one of
  // them knows by its start is never taken for an XBM, whatever its
  // comments hold.
  auto starts = [&](std::string_view mark, std::size_t at = 0) {
    return at + mark.size() <= text.size() && text.substr(at, mark.size()) == mark;
  };
  const bool pnm = n >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6';
  if (pnm || starts("\xff\xd8") || starts("\x89PNG\r\n\x1a\n") || starts("GIF87a") || starts("GIF89a") ||
      starts("BM") || starts("II*\0"sv) || starts("MM\0*"sv) || (starts("RIFF") && starts("WEBP", 8)))
    return false;
  const std::size_t define = text.find("#define");
  const std::size_t width = define == std::string_view::npos ? define : text.find("_width", define);
  if (width == std::string_view::npos) return false;
  // Qt's reader asks its XBM reader before its XPM one, which knows an XPM by
  // the "/* XPM" it starts with. The XBM reader gives up on a file whose
  // first "0x" after its header is not followed by two hex digits, or that
  // has none: such a file, marked as an XPM, is the XPM reader's.
  if (!starts("/* XPM")) return true;
  try {
    Bytes b(file);
    for (std::int64_t at = static_cast<std::int64_t>(width) + 6; at + 1 < b.size(); ++at)
      if (b.U8(at) == '0' && b.U8(at + 1) == 'x') return std::isxdigit(b.Peek(at + 2)) && std::isxdigit(b.Peek(at + 3));
    return false;
  } catch (const Stop&) {
    return true;  // the XBM check finds the read that failed
  }
}

}  // namespace brevan

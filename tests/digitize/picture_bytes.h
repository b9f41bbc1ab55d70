// Picture files written byte by byte, of kinds and codings that Qt's
// writers do not make: TIFFs of any tags, strips and codings, zstd frames of
// plain runs, plain lossless WebPs, GIFs of any screen and colour tables.
// Shared by the picture tests and the fuzz driver's seeds.
#pragma once

#include <QByteArray>
#include <QRgb>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace brevan::digitizetest {

inline void Le(QByteArray& out, quint64 v, int n) {
  for (int i = 0; i < n; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The values of a TIFF tag, little-endian.
inline QByteArray Shorts(std::initializer_list<quint32> values) {
  QByteArray out;
  for (quint32 v : values) Le(out, v, 2);
  return out;
}
inline QByteArray Longs(const std::vector<quint32>& values) {
  QByteArray out;
  for (quint32 v : values) Le(out, v, 4);
  return out;
}

struct TiffTag {
  int tag;
  int type;  // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, 7 UNDEFINED
  QByteArray values;
};

// A little-endian TIFF of one directory: `tags`, and the strips (or tiles)
// of its pixels, `pieces`, written after the tags' values, their offsets
// listed in tag 273 (324 when tiled) and, with `counts`, their sizes in 279
// (325).
inline QByteArray TiffOf(std::vector<TiffTag> tags, const std::vector<QByteArray>& pieces, bool tiled = false,
                  bool counts = true) {
  const int offsetsTag = tiled ? 324 : 273, countsTag = tiled ? 325 : 279;
  std::vector<quint32> sizes;
  for (const QByteArray& piece : pieces) sizes.push_back(static_cast<quint32>(piece.size()));
  tags.push_back({offsetsTag, 4, Longs(std::vector<quint32>(pieces.size(), 0))});
  if (counts) tags.push_back({countsTag, 4, Longs(sizes)});
  std::sort(tags.begin(), tags.end(), [](const TiffTag& a, const TiffTag& b) { return a.tag < b.tag; });
  auto typeSize = [](int type) { return type == 3 ? 2 : type == 4 ? 4 : 1; };
  // Where the values kept out of line go, after the directory, and then
  // the pieces.
  const quint32 directoryEnd = 8 + 2 + 12 * static_cast<quint32>(tags.size()) + 4;
  quint32 at = directoryEnd;
  std::vector<quint32> valuesAt;
  for (const TiffTag& t : tags) {
    valuesAt.push_back(t.values.size() > 4 ? at : 0);
    if (t.values.size() > 4) at += static_cast<quint32>((t.values.size() + 1) / 2 * 2);
  }
  std::vector<quint32> piecesAt;
  for (const QByteArray& piece : pieces) {
    piecesAt.push_back(at);
    at += static_cast<quint32>(piece.size());
  }
  for (TiffTag& t : tags)
    if (t.tag == offsetsTag) t.values = Longs(piecesAt);
  QByteArray out("II*\0", 4);
  Le(out, 8, 4);
  Le(out, tags.size(), 2);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const TiffTag& t = tags[i];
    Le(out, t.tag, 2);
    Le(out, t.type, 2);
    Le(out, t.values.size() / typeSize(t.type), 4);
    if (t.values.size() > 4) Le(out, valuesAt[i], 4);
    else out += t.values + QByteArray(4 - t.values.size(), '\0');
  }
  Le(out, 0, 4);
  for (const TiffTag& t : tags)
    if (t.values.size() > 4) out += t.values + QByteArray(t.values.size() % 2, '\0');
  for (const QByteArray& piece : pieces) out += piece;
  return out;
}

// The tags of a w x h picture of `samples` samples of 8 bits a pixel.
inline std::vector<TiffTag> TiffTags(int w, int h, int samples, int compression, int photometric) {
  std::vector<TiffTag> tags = {{256, 4, Longs({quint32(w)})},
                               {257, 4, Longs({quint32(h)})},
                               {259, 3, Shorts({quint32(compression)})},
                               {262, 3, Shorts({quint32(photometric)})},
                               {277, 3, Shorts({quint32(samples)})}};
  tags.push_back({258, 3, samples == 1 ? Shorts({8}) : Shorts({8, 8, 8})});
  return tags;
}

// Bytes of samples that vary, so that any misplaced one shows.
inline QByteArray Samples(qint64 n, int seed) {
  QByteArray out(n, '\0');
  for (qint64 i = 0; i < n; ++i) out[i] = static_cast<char>((i * 29 + i / 97 + seed * 71) & 0xff);
  return out;
}

// A zstd frame of `n` bytes of `value`, in blocks of one byte repeated (up
// to 128 KB each), which is how zstd codes a plain run.
inline QByteArray ZstdRun(qint64 n, char value) {
  QByteArray out;
  Le(out, 0xfd2fb528u, 4);
  out.append('\xa0');  // a single segment, its size in 4 bytes, no checksum
  Le(out, n, 4);
  for (qint64 left = n; left > 0;) {
    const qint64 block = std::min<qint64>(left, 128 * 1024);
    left -= block;
    Le(out, (left == 0 ? 1 : 0) | (1 << 1) | (block << 3), 3);
    out.append(value);
  }
  return out;
}

// A lossless WebP of w x h pixels all of one colour: each of its five codes
// has a single symbol, which takes no bits, so that its pixels take none.
inline QByteArray PlainWebp(int w, int h, QRgb colour) {
  QByteArray data;
  quint64 bits = 0;
  int count = 0;
  auto put = [&](quint64 v, int n) {
    bits |= v << count;
    for (count += n; count >= 8; count -= 8, bits >>= 8) data.append(static_cast<char>(bits & 0xff));
  };
  put(0x2f, 8);
  put(quint64(w - 1), 14);
  put(quint64(h - 1), 14);
  put(0, 1);  // no alpha
  put(0, 3);  // version 0
  put(0, 1);  // no transform
  put(0, 1);  // no colour cache
  put(0, 1);  // one group of codes for the whole picture
  // Green, red, blue and alpha, each a single 8-bit symbol; the distance a
  // single 1-bit one.
  for (int channel : {8, 16, 0, 24}) {
    put(1, 1);  // a simple code
    put(0, 1);  // of one symbol
    put(1, 1);  // of 8 bits
    put((colour >> channel) & 0xff, 8);
  }
  put(1, 1);
  put(0, 1);
  put(0, 1);
  put(0, 1);
  put(0, 8);
  if (count > 0) data.append(static_cast<char>(bits & 0xff));
  data.append(QByteArray(4, '\0'));
  QByteArray out("RIFF");
  Le(out, 4 + 8 + data.size() + (data.size() & 1), 4);
  out += "WEBPVP8L";
  Le(out, data.size(), 4);
  out += data;
  if (data.size() & 1) out.append('\0');
  return out;
}

// How a GIF of Gif() is laid out.
struct GifLayout {
  int screenW = 0, screenH = 0;  // the size it announces for the whole (0: the picture's)
  int pixels = -1;               // the pixels coded (-1: all of them)
  bool interlaced = false;
  bool transparent = false;      // colour 2 transparent, named before the picture
  bool fileColours = true;       // a colour table for the whole file
  bool ownColours = false;       // a colour table of the picture's own
};

// A GIF of one picture of w x h pixels of 4 colours, its LZW codes kept at
// 3 bits by a clear code before every pair of pixels.
inline QByteArray Gif(int w, int h, const GifLayout& layout = {}) {
  QByteArray out("GIF89a");
  Le(out, layout.screenW ? layout.screenW : w, 2);
  Le(out, layout.screenH ? layout.screenH : h, 2);
  out.append(layout.fileColours ? '\x81' : '\0');  // a table of 4 colours, or none
  out.append("\0\0", 2);
  if (layout.fileColours) out.append(QByteArray::fromHex("000000ff000000a000ffffff"));
  if (layout.transparent) out.append(QByteArray::fromHex("21f9040100000200"));
  out.append(',');
  Le(out, 0, 4);
  Le(out, w, 2);
  Le(out, h, 2);
  out.append(static_cast<char>((layout.interlaced ? 0x40 : 0x00) | (layout.ownColours ? 0x81 : 0x00)));
  if (layout.ownColours) out.append(QByteArray::fromHex("ffffff204060a0c0e0000000"));
  out.append('\x02');  // the LZW codes' least size
  QByteArray data;
  quint32 bits = 0;
  int count = 0;
  auto code = [&](int c) {
    bits |= static_cast<quint32>(c) << count;
    for (count += 3; count >= 8; count -= 8, bits >>= 8) data.append(static_cast<char>(bits & 0xff));
  };
  const int n = layout.pixels < 0 ? w * h : layout.pixels;
  for (int i = 0; i < n; ++i) {
    if (i % 2 == 0) code(4);
    code(((i % w) / 2 + i / w) % 4);
  }
  code(5);
  if (count > 0) data.append(static_cast<char>(bits & 0xff));
  for (qsizetype at = 0; at < data.size(); at += 255) {
    const QByteArray block = data.mid(at, 255);
    out.append(static_cast<char>(block.size()));
    out.append(block);
  }
  out.append('\0');
  out.append(';');
  return out;
}

}  // namespace brevan::digitizetest

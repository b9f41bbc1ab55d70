// A scan-like picture for the picture benchmarks: smooth shading with a
// little grain, so that PNG, LZW and JPEG pack it about as well as a real
// scan.
#pragma once

#include <QImage>

#include <algorithm>
#include <cmath>

inline QImage ScanLike(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  quint32 state = 7;
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      state = state * 1664525u + 1013904223u;
      const int grain = static_cast<int>(state >> 29);
      const int v = 150 + static_cast<int>(60.0 * std::sin(x * 0.003 + 2.0 * std::sin(y * 0.002))) + grain;
      line[x] = qRgb(v, std::max(0, v - 20), std::max(0, v - 50));
    }
  }
  return image;
}
